/*
 * Search window over the current store's sites: load() first makes code 0 the current site, shows
 * the store's code and name in grey boxes and lists every site. Typing in the code box makes that
 * code the current site at once and lists the sites from that code on; typing in the description
 * box lists from that text on, and Enter there lists the descriptions containing it. One event
 * filter, installed on five widgets, handles the keys: Enter moves focus, runs a search or picks
 * the grid row, Down jumps to the grid, Esc closes, and gaining focus paints the widget yellow.
 */
#include "shop/sed03.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include "core/db/datasource.h"
#include "core/form_helpers.h"
#include "core/record_grid.h"
#include "shop/sites.h"
#include "core/state/modulo1.h"
#include "shop/store_settings.h"
#include "core/values/numbers.h"
#include "ui_sed03.h"

namespace brex::shop {

namespace {

// Only the text area: the grid's headers keep their colour.
void paintBase(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

// 200 twips at 15 twips per pixel gives a selector 13 pixels wide.
constexpr int kSelectorWidth = 200 / 15;

int keyOf(const QEvent *event)
{
    // Any event but a key press gives 0, which matches none of the keys the filter tests, so focus
    // and other events fail every key test.
    return event->type() == QEvent::KeyPress ? static_cast<const QKeyEvent *>(event)->key() : 0;
}

} // namespace

QWidget *sed03::create()
{
    return core::loadedWindow(new sed03, [](sed03 *w) { w->load(); });
}

sed03::sed03(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::sed03>())
{
    ui->setupUi(this);
    // No close box: the exit button or Esc closes it.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // The store's boxes are grey: they only show the store.
    paintBase(ui->codcw, QColor(0xc0, 0xc0, 0xc0));
    paintBase(ui->descli2w, QColor(0xc0, 0xc0, 0xc0));
    ui->flex2->verticalHeader()->setFixedWidth(kSelectorWidth);
    ui->flex2->verticalHeader()->setDefaultSectionSize(18);

    // textChanged fires on every edit, so each keystroke runs a new query.
    connect(ui->ricsedw, &QLineEdit::textChanged, this, [this] { ricsedw_Change(); });
    connect(ui->ricdesw, &QLineEdit::textChanged, this, [this] { ricdesw_Change(); });
    connect(ui->Command1, &QPushButton::clicked, this, &QWidget::close);
    // The window filters these five widgets' events itself; eventFilter depends on this list for
    // Enter, Down, Esc and focus painting.
    for (QWidget *w : {static_cast<QWidget *>(ui->codcw), static_cast<QWidget *>(ui->descli2w),
                       static_cast<QWidget *>(ui->ricsedw), static_cast<QWidget *>(ui->ricdesw),
                       static_cast<QWidget *>(ui->flex2)})
        w->installEventFilter(this);
}

sed03::~sed03() = default;

void sed03::load()
{
    Parneg &pn = mod().parneg;
    // Code 0 is made current before anything is shown, so a site chosen earlier does not survive
    // opening the search.
    chooseSite(core::perdat(), pn, 0);
    ui->codcw->setText(QString::number(pn.codcli));
    ui->descli2w->setText(pn.dsccli.isUnset() ? QString() : pn.dsccli.trimmedRight());
    showSites(siteSearchAll(pn.codcli));
}

void sed03::showSites(const QString &sql)
{
    // query runs the SQL on the database perdat and fills the grid; vedo2 then sets its four
    // column widths in twips.
    ui->flex2->records()->query(core::perdat(), sql);
    vedo2();
}

void sed03::vedo2()
{
    ui->flex2->setColumnWidthsTwips({800, 3200, 3500, 2000});
}

void sed03::chiaro()
{
    for (QWidget *w : {static_cast<QWidget *>(ui->flex2), static_cast<QWidget *>(ui->ricsedw),
                       static_cast<QWidget *>(ui->ricdesw)})
        paintBase(w, Qt::white);
}

void sed03::ricsedw_Change()
{
    Parneg &pn = mod().parneg;
    // The typed text is turned into a number by leadingNumber and toInt16; that one value is both
    // the new current site and the start of the search.
    const qint16 code = toInt16(leadingNumber(ui->ricsedw->text()));
    // Captured by reference: databaseStep runs the lambda before this method returns.
    core::databaseStep([&] {
        // The typed code becomes current even when no site has it; chooseSite then blanks dscsed
        // and sets ricsed to 0.
        chooseSite(core::perdat(), pn, code);
        showSites(siteSearchFromCode(pn.codcli, code));
    });
}

void sed03::ricdesw_Change()
{
    core::databaseStep([this] { showSites(siteSearchFromText(mod().parneg.codcli, ui->ricdesw->text())); });
}

void sed03::ricdesw_Enter()
{
    // Enter widens the description search from "sorting at or after the text" to "containing the
    // text"; the Change handler has already run for the same text.
    core::databaseStep([this] { showSites(siteSearchContaining(mod().parneg.codcli, ui->ricdesw->text())); });
}

void sed03::flex2_Enter()
{
    Parneg &pn = mod().parneg;
    // With no current row (-1) no site is chosen here, and the code set earlier from the code box,
    // or 0 from load, stays current.
    const int row = ui->flex2->currentRow();
    const bool ok = core::databaseStep([&] {
        if (row >= 0 && row < ui->flex2->rowCount())
            chooseSite(core::perdat(), pn, qint16(ui->flex2->records()->text(row, 0).toInt()));
        // The store name is read again whether or not a row was chosen.
        refreshStoreName(core::perdat(), pn);
    });
    // The window closes only when databaseStep reports that both steps succeeded; otherwise it
    // stays open.
    if (ok)
        close();
}

bool sed03::eventFilter(QObject *watched, QEvent *event)
{
    const int key = keyOf(event);
    // Esc closes only from the grid and the two store boxes; in the two search boxes it goes on to
    // the widget.
    if (key == Qt::Key_Escape && (watched == ui->flex2 || watched == ui->codcw || watched == ui->descli2w)) {
        close();
        return true;
    }
    // Enter moves focus from the code box to the name box to the grid; in the code search box it
    // is not handled here.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (watched == ui->codcw) {
            ui->descli2w->setFocus();
            return true;
        }
        if (watched == ui->descli2w) {
            ui->flex2->setFocus();
            return true;
        }
        if (watched == ui->ricdesw) {
            ricdesw_Enter();
            return true;
        }
        if (watched == ui->flex2) {
            flex2_Enter();
            return true;
        }
    }
    if (key == Qt::Key_Down && (watched == ui->codcw || watched == ui->ricsedw || watched == ui->ricdesw)) {
        ui->flex2->setFocus();
        return true;
    }
    // Focus events are not consumed: the widget is painted and the event then goes on to it.
    if (event->type() == QEvent::FocusIn
        && (watched == ui->codcw || watched == ui->descli2w || watched == ui->ricsedw || watched == ui->ricdesw
            || watched == ui->flex2)) {
        chiaro();
        paintBase(static_cast<QWidget *>(watched), Qt::yellow);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brex::shop

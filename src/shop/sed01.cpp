/*
 * Implements the delivery-site editor. create builds it and runs load through core::loadedWindow.
 * load fills the boxes from the site in mod().parneg, or numbers a new site, and keeps the store
 * and site pair in m_codcli and m_sedatt. creo gathers the boxes into SiteFields and passes them
 * to saveSite with that pair; when a check fails it shows the message and paints the named box. An
 * event filter moves focus on Enter and paints the box in work yellow, and chiaro clears the
 * others. Every close, whether by button or frame, opens the list sed02 again.
 */
#include "shop/sed01.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStyle>

#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "shop/sites.h"
#include "core/state/modulo1.h"
#include "shop/store_settings.h"
#include "ui_sed01.h"

namespace brex::shop {

using platform::MsgIcon;
using platform::msgBox;
using platform::windows;

QWidget *sed01::create()
{
    return core::loadedWindow(new sed01, [](sed01 *w) { w->load(); });
}

sed01::sed01(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::sed01>())
{
    ui->setupUi(this);
    // The flags give a title bar, close and minimise buttons, and no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // The store's boxes are grey: they show the store, and nothing typed there is saved.
    core::paint(ui->codcliw, QColor(0xc0, 0xc0, 0xc0));
    core::paint(ui->desclw, QColor(0xc0, 0xc0, 0xc0));

    // Each edit of the notes passes the box to core::limitLines with kSiteNoteMax.
    connect(ui->notew, &QPlainTextEdit::textChanged, this, [this] { core::limitLines(ui->notew, kSiteNoteMax); });
    // Choosing an item in DBCombo1 paints it, just as focusing a box does.
    connect(ui->DBCombo1, &QComboBox::activated, this, [this](int) { edited(ui->DBCombo1); });
    connect(ui->Command1, &QPushButton::clicked, this, &sed01::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &sed01::Command2_Click);

    // Enter moves along the boxes (and on the save button saves); focus and clicks paint the box in work.
    for (QWidget *w : {static_cast<QWidget *>(ui->codsedw), static_cast<QWidget *>(ui->DBCombo1),
                       static_cast<QWidget *>(ui->desedew), static_cast<QWidget *>(ui->indirw),
                       static_cast<QWidget *>(ui->capw), static_cast<QWidget *>(ui->cittaw),
                       static_cast<QWidget *>(ui->provw), static_cast<QWidget *>(ui->tel1w),
                       static_cast<QWidget *>(ui->tel2w), static_cast<QWidget *>(ui->faxw),
                       static_cast<QWidget *>(ui->notew), static_cast<QWidget *>(ui->Command1),
                       static_cast<QWidget *>(ui->desclw), static_cast<QWidget *>(ui->notew->viewport())})
        w->installEventFilter(this);
}

sed01::~sed01() = default;

void sed01::load()
{
    Parneg &pn = mod().parneg;
    // A non-zero sedatt edits a stored site; 0 asks nextSiteCode for the new site's number, which
    // is written back to the shared state.
    if (pn.sedatt != 0) {
        // A site that is no longer there (deleted in the list meanwhile) opens empty; saving stores it again.
        const std::optional<SiteFields> site = loadSite(core::perdat(), pn.codcli, pn.sedatt);
        QString ric;
        if (site) {
            ui->desedew->setText(site->dscsede);
            ui->indirw->setText(site->indirizzo);
            ui->capw->setText(site->cap);
            ui->cittaw->setText(site->citta);
            ui->provw->setText(site->provincia);
            ui->tel1w->setText(site->telefono1);
            ui->tel2w->setText(site->telefono2);
            ui->faxw->setText(site->fax);
            ui->notew->setPlainText(site->note);
            ui->codclicliw->setText(site->codfat);
            ric = site->ric;
        }
        // When the site is missing, ric stays empty; markupOnLoad sets the shared ricsed, while
        // the box shows ric as stored.
        pn.ricsed = markupOnLoad(ric);
        ui->ricw->setText(ric);
    } else {
        pn.sedatt = nextSiteCode(core::perdat(), pn.codcli);
    }
    // An unset store name shows as empty; otherwise trailing spaces are trimmed.
    ui->desclw->setText(pn.dsccli.isUnset() ? QString() : pn.dsccli.trimmedRight());
    ui->codcliw->setText(QString::number(pn.codcli));
    ui->codsedw->setText(QString::number(pn.sedatt));
    m_codcli = pn.codcli;
    m_sedatt = pn.sedatt;
}

void sed01::chiaro()
{
    // The grey store boxes and codsedw are not reset here, so their grey stays.
    for (QWidget *box : {static_cast<QWidget *>(ui->indirw), static_cast<QWidget *>(ui->capw),
                         static_cast<QWidget *>(ui->cittaw), static_cast<QWidget *>(ui->provw),
                         static_cast<QWidget *>(ui->desedew), static_cast<QWidget *>(ui->tel1w),
                         static_cast<QWidget *>(ui->tel2w), static_cast<QWidget *>(ui->faxw),
                         static_cast<QWidget *>(ui->notew)})
        box->setPalette(QPalette());
}

void sed01::edited(QWidget *box)
{
    // Clearing first leaves at most one of chiaro's boxes yellow at a time.
    chiaro();
    core::paint(box, Qt::yellow);
}

bool sed01::creo()
{
    SiteFields f;
    f.dscsede = ui->desedew->text();
    f.indirizzo = ui->indirw->text();
    f.cap = ui->capw->text();
    f.citta = ui->cittaw->text();
    f.provincia = ui->provw->text();
    f.telefono1 = ui->tel1w->text();
    f.telefono2 = ui->tel2w->text();
    f.fax = ui->faxw->text();
    f.note = ui->notew->toPlainText();
    f.ric = ui->ricw->text();
    f.codfat = ui->codclicliw->text();

    SiteSaveResult result;
    // A false from databaseStep ends the save with nothing further done here.
    if (!core::databaseStep([&] { result = saveSite(core::perdat(), m_codcli, m_sedatt, ui->desclw->text(), f); }))
        return false;
    if (!result.written) {
        msgBox(result.message, MsgIcon::Critical);
        // result.box is looked up as a child's object name; when no child has that name, focus
        // goes to the markup box.
        if (QWidget *box = findChild<QWidget *>(result.box)) {
            chiaro();
            core::paint(box, Qt::yellow);
        } else {
            ui->ricw->setFocus();
        }
        return false;
    }
    // The boxes show what was stored.
    if (ui->codclicliw->text().isEmpty())
        ui->codclicliw->setText(QStringLiteral("0"));
    if (ui->ricw->text().isEmpty())
        ui->ricw->setText(QString::number(kDefaultMarkup));
    return true;
}

void sed01::Command1_Click()
{
    // The window closes only after a successful save; a failed check leaves it open for
    // correction.
    if (creo())
        close();
}

void sed01::Command2_Click()
{
    close();
}

void sed01::closeEvent(QCloseEvent *event)
{
    // Back to the list: a new one loads afresh; one left open beside the editor comes to the front as it was.
    windows().open(QStringLiteral("sed02"));
    // The base handler still runs, so the close goes ahead.
    QWidget::closeEvent(event);
}

bool sed01::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *order[] = {ui->codsedw, ui->DBCombo1, ui->desedew, ui->indirw, ui->capw,   ui->cittaw,
                        ui->provw,   ui->tel1w,    ui->tel2w,   ui->faxw,   ui->notew, ui->Command1};
    // Enter on Command1 saves but does not close, unlike a click. Enter in notew moves to Command1
    // instead of starting a new line, because the key reaches the filter on the edit itself.
    if (core::isEnter(event)) {
        if (watched == ui->Command1) {
            creo();
            return true;
        }
        for (std::size_t i = 0; i + 1 < std::size(order); ++i)
            if (watched == order[i]) {
                order[i + 1]->setFocus(Qt::TabFocusReason);
                return true;
            }
        // Enter on watched widgets that are not in the order, such as desclw, gets its normal
        // handling.
        return false;
    }

    // Focus on codsedw paints nothing. Clicks are watched on the notes viewport because mouse
    // presses in a plain text edit go to its viewport, so a click there paints notew.
    if (event->type() == QEvent::FocusIn) {
        const QWidget *painted[] = {ui->DBCombo1, ui->desedew, ui->indirw, ui->capw, ui->cittaw,
                                    ui->provw,    ui->tel1w,   ui->tel2w,  ui->faxw, ui->notew};
        for (const QWidget *w : painted)
            if (watched == w)
                edited(const_cast<QWidget *>(w));
    } else if (event->type() == QEvent::MouseButtonPress) {
        QWidget *clicked[] = {ui->desclw, ui->indirw, ui->cittaw, ui->capw, ui->provw,
                              ui->tel1w,  ui->tel2w,  ui->faxw,   ui->notew->viewport()};
        for (QWidget *w : clicked)
            if (watched == w)
                edited(w == ui->notew->viewport() ? ui->notew : w);
    }
    // Events pass on to the base filter, so painting never consumes a focus or mouse event.
    return QWidget::eventFilter(watched, event);
}

} // namespace brex::shop

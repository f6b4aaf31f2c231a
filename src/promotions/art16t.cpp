/*
 * The promotions window resets the promotion in work in mod().promatt, shows "OFFERTE
 * PROMOZIONALI" as the offer type and runs the promotion import, then lists the promotion headers
 * from locte in flex1. A row click stores the year and number in promatt and fills the two date
 * boxes from that row. Typed dates pass through controllo_data by way of promatt.datinp and
 * datout. visualizza stores the parsed dates in datsoi and datsof and opens art19, which reads the
 * same promatt. m_settingDate marks text written by the code, so textChanged does not normalise it
 * a second time.
 */
#include "promotions/art16t.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>

#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "core/record_grid.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "orders/orders_common.h"
#include "promotions/customer_promotions.h"
#include "promotions/group_promotions.h"
#include "promotions/promotion_import.h"
#include "ui_art16t.h"

namespace brex::promotions {

using core::perdat;
using platform::MsgIcon;
using platform::msgBox;
using platform::windows;

namespace {

// Date boxes are light grey at rest; the box that has focus turns light green.
const QColor kLightGrey(224, 224, 224);
const QColor kLightGreen(128, 255, 128);

// Record source of the list after the promotion import.
const char *const kHeaders = "SELECT [Anno],[Numero] ,[Data1] as Sell_OutI,[Data2] as Sell_outF,"
                             "[dsccliente] as Descrizione,[codutente],[dataor],[cliente],[tipo] FROM locte "
                             "ORDER BY [numero] ";
// After the group import: the group promotions alone; after the customer import the same without the filter.
const char *const kGroupHeaders = "SELECT [Anno],[Numero] ,[Data1] as DataInz,[Data2] as DataFin,[codutente],"
                                  "[dataor],[cliente],[dsccliente],[tipo] FROM locte WHERE tipo = 'G' "
                                  "ORDER BY [numero] ";
// Same columns as the group query, so kColYear to kColEnd hold for both.
const char *const kCustomerHeaders = "SELECT [Anno],[Numero] ,[Data1] as DataInz,[Data2] as DataFin,[codutente],"
                                     "[dataor],[cliente],[dsccliente],[tipo] FROM locte ORDER BY [numero] ";

// Grid columns (the grid's own numbering, from 1): the same four places whatever import filled the list.
constexpr int kColYear = 1;
// Year and number set the promotion in work; start and end fill the two date boxes.
constexpr int kColNumber = 2;
constexpr int kColStart = 3;
constexpr int kColEnd = 4;

// The date of a cell as the boxes show it, empty when the cell holds no date.
QString cellDate(const QString &cell)
{
    // A cell that does not parse, or that holds the zero date, gives empty text, so a row without
    // dates clears its box.
    QDateTime moment;
    if (!parseItalianDateTime(cell.trimmed(), &moment) || moment.date() == zeroDate())
        return QString();
    return formatDate(moment.date());
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

QWidget *art16t::create()
{
    // load runs the whole import before the window is returned.
    auto *w = new art16t;
    w->load();
    return w;
}

art16t::art16t(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::art16t>())
{
    ui->setupUi(this);
    // No maximise and no close button: "Uscita" is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);

    // The window and its frames take the desktop's window colours, the two frames of choices the inactive one.
    setAutoFillBackground(true);
    // The two frames of choices take the inactive window colour of the current palette.
    QPalette framed = palette();
    framed.setColor(QPalette::Window, palette().color(QPalette::Inactive, QPalette::Window));
    for (QWidget *frame : {static_cast<QWidget *>(ui->Frame1), static_cast<QWidget *>(ui->Frame4)}) {
        frame->setAutoFillBackground(true);
        frame->setPalette(framed);
    }
    setStyleSheet(QStringLiteral("QGroupBox#Frame1 { color: #0000ff; font-weight: bold; }"
                                 "QGroupBox#Frame4 { color: #ff0000; font-weight: bold; }"));
    ui->flex1->verticalHeader()->setDefaultSectionSize(18);
    // Each date box is grey with blue text. The filter handles focus and Enter, and textChanged
    // normalises when the text reaches four characters.
    for (QLineEdit *box : {ui->data1w, ui->data2w}) {
        core::paint(box, kLightGrey);
        QPalette p = box->palette();
        p.setColor(QPalette::Text, Qt::blue);
        box->setPalette(p);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, box] { dateChanged(box); });
    }

    // cellClicked gives a 0-based row; flexClick turns it into the grid's 1-based numbering.
    connect(ui->flex1, &core::RecordGrid::cellClicked, this, [this](int row, int) { flexClick(row); });
    connect(ui->griglia, &QRadioButton::clicked, this, &art16t::elaborag);
    connect(ui->Command2, &QPushButton::clicked, this, &art16t::visualizza);
    connect(ui->Command6, &QPushButton::clicked, this, &QWidget::close);
}

art16t::~art16t() = default;

void art16t::load()
{
    // The previous promotion's filter, dates, description (45 blanks) and offer type are cleared
    // before the import.
    Promatt &p = mod().promatt;
    p.forafi = 0;
    p.datsoi = QDate();
    p.datsof = QDate();
    p.fordes = QString(45, QLatin1Char(' '));
    p.tipoff.clear();
    ui->flex1->hide();
    ui->ProgressBar1->hide();
    ui->DBCombo1->setEditText(QStringLiteral("OFFERTE PROMOZIONALI"));
    // tipoff takes whatever text the combo reports after the edit text has been set.
    p.tipoff = ui->DBCombo1->currentText();
    ui->vira->setChecked(true);
    elabora();
}

void art16t::elabora()
{
    core::WaitCursor wait;
    // The bar restarts at 0 for each import. When the import does not run, the list stays hidden
    // and the shop code is left as it was.
    core::databaseStep([this] {
        ui->ProgressBar1->setValue(0);
        ui->ProgressBar1->show();
        const PromotionImportResult r = promotions::elabora(promotionWindowFiles(), perdat(), [this](int value) {
            ui->ProgressBar1->setValue(value);
        });
        ui->ProgressBar1->hide();
        if (!r.ran)
            return;
        ui->codcliw->setText(QString::number(r.shopCode));
        showHeaders(QLatin1String(kHeaders));
    });
    // Hidden again after the step, which also covers a step that is left before its own hide.
    ui->ProgressBar1->hide();
}

void art16t::showHeaders(const QString &sql)
{
    // Query first, then show, then widths, so vedo sizes the columns of the new result.
    ui->flex1->records()->query(perdat(), sql);
    ui->flex1->show();
    vedo();
}

void art16t::vedo()
{
    // Twips go to pixels at 15 per pixel: 250 / 15 gives 16 pixels in integer division.
    ui->flex1->verticalHeader()->setFixedWidth(250 / 15);
    ui->flex1->setColumnWidthsTwips({800, 1000, 1500, 1500, 6500});
}

void art16t::chiaro()
{
    core::paint(ui->data1w, kLightGrey);
    core::paint(ui->data2w, kLightGrey);
}

bool art16t::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && (box == ui->data1w || box == ui->data2w)) {
        // On focus both boxes go grey and then this one green, so only the focused box is green.
        if (event->type() == QEvent::FocusIn) {
            chiaro();
            core::paint(box, kLightGreen);
        } else if (event->type() == QEvent::KeyPress && core::isEnter(event)) {
            mod().promatt.datinp = QString(10, QLatin1Char(' '));
            if (!box->text().isEmpty())
                normalise(box);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void art16t::dateChanged(QLineEdit *box)
{
    // The text the normaliser puts back changes the box again: that change does nothing.
    if (m_settingDate || box->text().size() != 4)
        return;
    normalise(box);
}

void art16t::normalise(QLineEdit *box)
{
    Promatt &p = mod().promatt;
    // controllo_data reads datinp and leaves its result in datout; see the rule below.
    p.datinp = box->text();
    controllo_data();
    // The normaliser clears its input when it accepts a date and copies a text that already holds both
    // separators; what it rejects it has already reported, and the box keeps what was typed.
    const bool accepted = isBlank(p.datinp) || p.datinp == p.datout;
    if (!accepted)
        return;
    // The flag makes the dateChanged fired by setText return at once, so the normalised text is
    // not processed again.
    m_settingDate = true;
    box->setText(p.datout.trimmedRight());
    m_settingDate = false;
}

void art16t::flexClick(int row)
{
    const core::RecordGridModel *grid = ui->flex1->records();
    // The 0-based row becomes the grid's row from 1; a row of -1 gives 0 and is ignored. Example:
    // the first data row, row 0, reads grid row 1.
    const int gridRow = row + 1;
    if (gridRow <= 0)
        return;
    Promatt &p = mod().promatt;
    const QString year = grid->cell(gridRow, kColYear);
    const QString number = grid->cell(gridRow, kColNumber);
    // A row with a blank year or number keeps the previous promotion in work, yet its dates still
    // replace the boxes.
    if (!isBlank(year) && !isBlank(number)) {
        p.annpro = toInt32(leadingNumber(year));
        p.numatt = toInt32(leadingNumber(number));
    }
    // Filling the boxes must not start normalisation, which a four-character date would otherwise
    // trigger.
    m_settingDate = true;
    ui->data1w->setText(cellDate(grid->cell(gridRow, kColStart)));
    ui->data2w->setText(cellDate(grid->cell(gridRow, kColEnd)));
    m_settingDate = false;
}

void art16t::visualizza()
{
    Promatt &p = mod().promatt;
    // Each non-empty box is normalised in turn, and datinp is blanked after each, empty or not.
    for (QLineEdit *box : {ui->data1w, ui->data2w}) {
        if (!box->text().isEmpty())
            normalise(box);
        p.datinp = QString(10, QLatin1Char(' '));
    }
    QDate start, end;
    // An empty box leaves datsoi as it was. A bad start date stops before the end date is checked
    // and before art19 opens.
    if (!ui->data1w->text().isEmpty()) {
        if (!parseItalianDate(ui->data1w->text(), &start)) {
            msgBox(QStringLiteral("La data iniziale inserita non è corretta !!!"), MsgIcon::Information);
            return;
        }
        p.datsoi = start;
    }
    if (!ui->data2w->text().isEmpty()) {
        if (!parseItalianDate(ui->data2w->text(), &end)) {
            msgBox(QStringLiteral("La data finale inserita non è corretta !!!"), MsgIcon::Information);
            return;
        }
        p.datsof = end;
    }
    // One of the two options is always selected, and either opens the offer window.
    windows().open(QStringLiteral("art19"));
}

void art16t::elaborag()
{
    core::WaitCursor wait;
    core::databaseStep([this] {
        // The list changes to group headers only when the group import ran.
        if (promotions::elaborag(groupPromotionFile(), perdat()).ran)
            showHeaders(QLatin1String(kGroupHeaders));
    });
}

void art16t::verifico_tipo(const QString &file, const QString &secondDb)
{
    // With no offer type chosen there is no import: the user is told and the combo gets focus.
    if (ui->DBCombo1->currentText().isEmpty()) {
        msgBox(QStringLiteral("ATTENZIONE !!! Occorre selezionare il tipo offerta"), MsgIcon::Information);
        ui->DBCombo1->setFocus();
        return;
    }
    elabora_orla(file, secondDb);
}

void art16t::elabora_orla(const QString &file, const QString &secondDb)
{
    core::WaitCursor wait;
    core::databaseStep([&] {
        ui->ProgressBar1->setValue(0);
        ui->ProgressBar1->show();
        const CustomerImportResult r = promotions::elabora_orla(file, secondDb, perdat(), [this](int value) {
            ui->ProgressBar1->setValue(value);
        });
        ui->ProgressBar1->hide();
        if (!r.ran)
            return;
        ui->codcliw->setText(QString::number(r.shopCode));
        // Customer import headers use the unfiltered query, so group and other promotions show
        // together.
        showHeaders(QLatin1String(kCustomerHeaders));
    });
    ui->ProgressBar1->hide();
}

} // namespace brex::promotions

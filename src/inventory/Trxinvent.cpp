/*
 * One window class serves four count imports, and the Kind given at construction decides which.
 * The constructor names the readings file from the shared perfil paths, loading the company record
 * first for Telxon and Store. Command1 checks the typed month and runs importCounts with the
 * layout layoutOf picks. It then shows the print and edit buttons, or, for Eacq, stores the month
 * in ordatt and opens the grid editor. Every button checks the boxes again through typedMonth, so
 * a month edited between clicks is the one used.
 */
#include "inventory/Trxinvent.h"

#include <QCoreApplication>
#include <QDate>
#include <QKeySequence>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include "core/db/datasource.h"
#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/printer.h"
#include "core/platform/printer_current.h"
#include "core/platform/prt01.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "inventory/count_import.h"
#include "inventory/inventory_grid.h"
#include "inventory/inventory_print.h"
#include "inventory/inventory_records.h"
#include "ui_Trxinvent.h"

namespace brex::inventory {

using platform::MsgIcon;

namespace {

CountLayout layoutOf(CountImportWindow::Kind kind)
{
    // Meteor's layout depends on the store code in parneg: the quantity is read at column 47 or
    // 44.
    switch (kind) {
    case CountImportWindow::Kind::Telxon:
        return telxonCountLayout();
    case CountImportWindow::Kind::Meteor:
        return meteorCountLayout(mod().parneg.codpdv);
    case CountImportWindow::Kind::Eacq:
        return eacqCountLayout();
    case CountImportWindow::Kind::Store:
        // Store breaks out of the switch to the final return, which also covers any value outside
        // the enum.
        break;
    }
    return storeCountLayout();
}

} // namespace

CountImportWindow::CountImportWindow(Kind kind, QWidget *parent)
    : QWidget(parent), m_kind(kind), ui(std::make_unique<Ui::Trxinvent>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    QFont title = ui->Label3->font();
    title.setPointSizeF(13.5);
    ui->Label3->setFont(title);

    connect(ui->Command1, &QPushButton::clicked, this, &CountImportWindow::Command1_Click);
    connect(ui->Command4, &QPushButton::clicked, this, &CountImportWindow::Command4_Click);
    connect(ui->Command5, &QPushButton::clicked, this, &CountImportWindow::Command5_Click);
    connect(ui->Annulla, &QPushButton::clicked, this, &QWidget::close);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, ui->Annulla, &QPushButton::click);

    // At first only "Crea Inventario" is offered. Print and edit appear after a successful import,
    // and the bar appears only during an Eacq import.
    ui->Command4->hide();
    ui->Command5->hide();
    ui->ProgressBar1->hide();
    const QDate today = Clock::today();
    ui->annow->setText(QString::number(today.year()));
    ui->mesew->setText(QString::number(today.month()));

    // One form serves the four windows; each carries its own name. The readings file is only named here; it is read when "Crea Inventario" is pressed.
    Modulo1 &m = mod();
    // Besides setting m_readings, the Telxon, Meteor and Eacq cases write perint, perinm or perlet
    // in the shared perfil.
    switch (kind) {
    case Kind::Telxon:
        loadRecazi();
        // The name is preinv, "00", the company code and ".DAT". An empty or unusable code gives
        // an empty path, which Command1 refuses.
        m.perfil.perint = telxonCountFile(m.perfil.disco, m.perfil.cartel, m.perfil.preinv, m.recazi.azicod.str());
        m_readings = m.perfil.perint;
        break;
    case Kind::Meteor:
        setObjectName(QStringLiteral("Trxinvmet"));
        ui->Label3->setText(QStringLiteral("Programma di acquisizione Dati inventario da terminalino METEOR"));
        m.perfil.perinm = meteorCountFile(m.perfil.disco, m.parneg.codpdv);
        m_readings = m.perfil.perinm;
        break;
    case Kind::Eacq:
        setObjectName(QStringLiteral("Trxinvme2"));
        ui->Label3->setText(
            QStringLiteral("Programma di acquisizione Dati inventario da terminalino METEOR da file EACQ.DAT"));
        m.perfil.perlet = m.perfil.pereac;
        m_readings = m.perfil.perlet;
        break;
    case Kind::Store:
        setObjectName(QStringLiteral("acqinvsmo"));
        setWindowTitle(QStringLiteral("Trasferimento Dati inventario Mercatore "));
        ui->Label3->setText(QStringLiteral("Programma di acquisizione Dati inventario da terminalino Meteor Mercatore"));
        loadRecazi();
        m_readings = m.perfil.permet;
        break;
    }
}

CountImportWindow::~CountImportWindow() = default;

bool CountImportWindow::typedMonth(int *anno, int *mese)
{
    switch (checkCountMonth(ui->annow->text(), ui->mesew->text(), anno, mese)) {
    case CountMonth::Ok:
        return true;
    case CountMonth::Empty:
        platform::msgBox(QLatin1String(kCountNoDateText));
        return false;
    case CountMonth::Invalid:
        break;
    }
    platform::msgBox(QLatin1String(kCountBadDateText), MsgIcon::Exclamation);
    return false;
}

void CountImportWindow::Command1_Click()
{
    int anno = 0;
    int mese = 0;
    if (!typedMonth(&anno, &mese))
        return;
    // Only Telxon builds its file name from a record field, so only there does an empty path mean
    // a missing store code. For the other kinds an empty path reaches readReadings, which reports
    // the file as not named.
    if (m_readings.isEmpty() && m_kind == Kind::Telxon) {
        platform::msgBox(QStringLiteral("Attenzione !!  Il codice negozio del file %1 manca o non è valido: "
                                        "il file dei dati del terminalino non si può cercare.")
                             .arg(mod().perfil.perazi),
                         MsgIcon::Exclamation);
        return;
    }

    // Command1 is hidden while the bar runs and is shown again only on failure.
    const bool withBar = m_kind == Kind::Eacq;
    if (withBar) {
        ui->ProgressBar1->setValue(0);
        ui->ProgressBar1->show();
        ui->Command1->hide();
    }
    CountImportResult result;
    {
        core::WaitCursor wait;
        QProgressBar *bar = ui->ProgressBar1;
        const int end = bar->maximum();
        // removeFile is true only for Store: importCounts sets that file aside inside the import's
        // transaction.
        result = importCounts(m_readings, layoutOf(m_kind), anno, mese, m_kind == Kind::Store,
                              [bar, end, withBar](int done, int total) {
                                  if (!withBar || total <= 0)
                                      return;
                                  // With a bar maximum of 100, 37 of 200 lines gives 100*37/200 =
                                  // 18. The qint64 product keeps end*done from overflowing int.
                                  // processEvents repaints the bar while user input stays queued.
                                  bar->setValue(int(qint64(end) * done / total));
                                  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                              });
    }
    // On failure the bar goes and "Crea Inventario" comes back, so the user can retry after
    // dealing with the reason shown.
    if (!result.ok) {
        ui->ProgressBar1->hide();
        ui->Command1->show();
        platform::msgBox(result.error, MsgIcon::Critical);
        return;
    }
    ui->ProgressBar1->setValue(ui->ProgressBar1->maximum());
    // Eacq goes straight to the grid editor with the imported month selected. The other kinds stay
    // open and offer print and edit.
    if (m_kind == Kind::Eacq) {
        mod().ordatt.annsel = qint16(anno);
        mod().ordatt.messel = qint16(mese);
        close();
        platform::windows().open(QStringLiteral("ord08b"));
        return;
    }
    ui->Command4->show();
    ui->Command5->show();
    ui->Command1->hide();
}

void CountImportWindow::Command4_Click()
{
    int anno = 0;
    int mese = 0;
    if (!typedMonth(&anno, &mese))
        return;
    // The listing's heading shows the month in annsel/messel; this button hands nothing over, so they are
    // put back afterwards.
    Ordatt &o = mod().ordatt;
    const qint16 annsel = o.annsel;
    const qint16 messel = o.messel;
    o.annsel = qint16(anno);
    o.messel = qint16(mese);
    db::DataSource rows;
    rows.setDatabaseName(mod().perfil.perinv);
    rows.setRecordSource(inventoryLoadSql(anno, mese));
    // databaseStep returns false when the query fails. The saved month is put back in either case,
    // because the restoring lines follow unconditionally.
    if (core::databaseStep([&] { rows.refresh(); })) {
        platform::Printer &printer = platform::currentPrinter();
        bool printed = true;
        {
            // The progress object lives only in this block, so it is gone before
            // reportPrintOutcome reports the result.
            platform::PrintProgress progress;
            printed = printInventory(printer, rows, GridKind::Store).printed;
        }
        platform::reportPrintOutcome(printed, printer);
    }
    o.annsel = annsel;
    o.messel = messel;
}

void CountImportWindow::Command5_Click()
{
    int anno = 0;
    int mese = 0;
    if (!typedMonth(&anno, &mese))
        return;
    // Unlike Command4, the month is left in ordatt for the grid editor opened next.
    mod().ordatt.annsel = qint16(anno);
    mod().ordatt.messel = qint16(mese);
    close();
    platform::windows().open(QStringLiteral("ord08b"));
}

} // namespace brex::inventory

/*
 * Builds the Telxon reader window. It finds the readings file through the store record, proposes
 * the year, the date and the first free number, and hands the file to the shared engine to make an
 * order. create builds the window and passes it to core::loadedWindow together with load, whose
 * result decides whether a window is returned. load fills process-wide state (the customer
 * description, the readings path, the current order's year and number) that the run and the order
 * editor read afterwards. Cancel, editing and progress are handled by the base through
 * shareControls.
 */
#include "terminals/readers/telxon_window.h"

#include <QProgressBar>
#include <QPushButton>

#include "core/db/open_source.h"
#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "orders/numbering.h"
#include "shop/store_record.h"
#include "terminals/readers/engine.h"
#include "terminals/readers/profiles.h"
#include "terminals/readers/reader_window.h"
#include "ui_Trxtelex.h"

namespace brex::readers {

using platform::MsgIcon;
using platform::msgBox;

QWidget *TelxonWindow::create()
{
    return core::loadedWindow(new TelxonWindow, [](TelxonWindow *w) { return w->load(); });
}

TelxonWindow::TelxonWindow() : ui(std::make_unique<Ui::Trxtelex>())
{
    ui->setupUi(this);
    // The object name is the Telxon profile's window name, the same name the window is registered
    // under.
    setObjectName(telxonProfile().window);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    connect(ui->Command1, &QPushButton::clicked, this, &TelxonWindow::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &TelxonWindow::Command2_Click);
    // The controls are given in SharedControls field order: cancel, edit order, year, number,
    // date, status, bar.
    shareControls({ui->Annulla, ui->Command5, ui->annow, ui->numerow, ui->datorw, ui->Text1, ui->ProgressBar1});
}

TelxonWindow::~TelxonWindow() = default;

bool TelxonWindow::load()
{
    Modulo1 &m = mod();
    ui->Command5->hide();
    ui->datorw->setText(formatDate(Clock::today()));
    ui->desclw->setText(fitLeft(QStringLiteral("KORAMEND ROMA"), 35));
    const db::DataSource store = db::openSource(m.perfil.perdat, QLatin1String(shop::store::kSelectStoreRow));
    // Without a store row there is no store code to name the readings file after, so the window is
    // refused.
    if (store.recordCount() == 0) {
        msgBox(QStringLiteral("Attenzione !!! Manca il record del punto vendita: il file dati del terminalino "
                              "non può essere cercato ..."),
               MsgIcon::Critical);
        return false;
    }
    m.parneg.dsccli = store.field(QStringLiteral("dsccliente")).toString();
    // The terminal's file lies in the install folder (the original's current folder), named after the store.
    const QString name = telxonReadingsName(m.perfil.pretlx, store.field(QStringLiteral("codfat")).toString());
    // An empty name gives an empty path, which is caught by the same missing-file message below.
    m_readings = name.isEmpty() ? QString() : m.perfil.disco + m.perfil.cartel + name;
    if (m_readings.isEmpty() || !platform::isFile(m_readings)) {
        msgBox(QStringLiteral("File Dati Terminalino non esiste ..."), MsgIcon::Critical);
        return false;
    }
    m.perfil.perlet = m_readings;

    Ordatt &o = m.ordatt;
    o.annatt = Clock::currentYear();
    ui->annow->setText(QString::number(o.annatt));
    // The number is shown first and numatt is then read back from the box, so the current order
    // takes the number exactly as shown.
    ui->numerow->setText(QString::number(orders::nextOrderNumber(m.perfil.perdat, o.annatt)));
    o.numatt = toInt32(leadingNumber(ui->numerow->text()));
    ui->ProgressBar1->hide();
    return true;
}

void TelxonWindow::Command2_Click()
{
    // Shows the number the order will take now; the run takes it again when it writes the order.
    const qint32 last = orders::lastOrderNumber(mod().perfil.perdat, mod().ordatt.annatt);
    // A last number of 0 or less leaves the box as it was.
    if (last > 0)
        ui->numerow->setText(QString::number(last + 1));
}

void TelxonWindow::Command1_Click()
{
    const Modulo1 &m = mod();
    // The date and number come from the boxes as the user left them, so changes made after load
    // count.
    RunRequest request = windowRequest(m_readings, ui->datorw->text(), ui->numerow->text());
    // Not-found entries go to the install folder, the same folder that holds the readings file.
    request.notFoundFolder = m.perfil.disco + m.perfil.cartel;
    // The window numbers its lines itself: the line counter is left as it is.
    if (const auto result = runReadings(telxonProfile(), request, ui->Command1))
        handOver(*result, request);
}

} // namespace brex::readers

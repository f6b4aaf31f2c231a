/*
 * Runs the `trxord` window. load copies the order handed over through the store record into the
 * process-wide order and the form, and chooses which buttons start enabled. "Crea file "
 * dispatches through m_routes to unico or unico_2 by modmail; "Invia ordine" dispatches to
 * sendmail2, sendBat or tramite_out by modmail and modinv. setBusy and closeEvent together refuse
 * a close while work runs, and every accepted close clears modges.
 */
#include "transmission/trxord.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>

#include "core/form_helpers.h"
#include "core/platform/launcher.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "transmission/handoff.h"
#include "transmission/transmission_window.h"
#include "ui_trxord.h"

namespace brex::transmission {

using platform::MsgIcon;

namespace {

const char *const kTotalMask = "###,###,##0.00";

} // namespace

QWidget *Trxord::create()
{
    return core::loadedWindow(new Trxord, [](Trxord *w) { w->load(); });
}

Trxord::Trxord(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::trxord>())
{
    ui->setupUi(this);
    setUpTransmissionWindow(this, ui->Command2);
    // Status lines go through m_pdf, so it must exist before anything calls scrivo_stato.
    m_pdf = new platform::PdfRoutines(ui->txtStatus, ui->nomefile, QLatin1String(kOrderPdfName), this);
    Timer1 = makeWaitTimer(this, [this](const QString &text) { scrivo_stato(text); });

    // The buttons call through these routes, not the methods directly, so a replaced route runs in
    // place of the method.
    m_routes.unico = [this] { unico(); };
    m_routes.unico_2 = [this] { unico_2(); };
    m_routes.sendmail2 = [this] { sendmail2(); };
    m_routes.sendBat = [this] { sendBat(); };
    m_routes.tramite_out = [this] { tramite_out(); };

    connect(ui->Command1, &QPushButton::clicked, this, &Trxord::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &Trxord::Command2_Click);
    connect(ui->Command3, &QPushButton::clicked, this, &Trxord::Command3_Click);
}

Trxord::~Trxord() = default;

void Trxord::load()
{
    Modulo1 &m = mod();
    Ordatt &o = m.ordatt;
    Perfil &f = m.perfil;

    if (f.perdat.trimmed().isEmpty())
        f.perdat = QLatin1String(kDefaultDatabase);
    // Defaults come before the hand-off: port 25 and send mode 1, which is the batch, unless the
    // store record gives its own values.
    m.parneg.porsmt = 25;
    m.trasm.modinv = 1;

    // No store record: the current order keeps the values it had.
    const StoreHandOff store = readStoreHandOff(f.perdat);
    if (store.found) {
        o.numatt = store.numord;
        o.annatt = store.annord;
        o.datatt = store.datord;
        o.totatt = store.totord;
        // A missing quantity means 0, which is no limit per line.
        m_qua = store.qua.value_or(0);
        if (store.cash)
            m.trasm.modinv = *store.cash;
        if (store.smtp)
            m.parneg.porsmt = *store.smtp;
    }

    ui->numerw->setText(QString::number(o.numatt));
    ui->annow->setText(QString::number(o.annatt));
    ui->dataw->setText(o.datatt.isValid() ? formatDate(o.datatt) : QString());

    // Command3 starts disabled in both branches; load itself never enables it.
    if (o.numatt != 0 && o.annatt != 0) {
        ui->Command1->setEnabled(true);
        ui->Command3->setEnabled(false);
    } else {
        // Nothing was handed over: printing "order 0" would make an empty PDF and file, so both stay off.
        ui->Command1->setEnabled(false);
        ui->Command3->setEnabled(false);
        scrivo_stato(QStringLiteral("Attenzione !!! Nessun ordine da trasmettere."));
    }

    ui->datcow->setText(formatDate(Clock::today()));
    ui->uni->setChecked(true);
    f.filord = f.disco + f.cartel + QStringLiteral("ord");
    m.trasm.numtic2 = 0;
    Timer1->stop();

    // Kind "O" shows ORTOFRUTTA, "V" shows VOLANTINO, and any other value, blank included, shows
    // GENERICO. Trailing blanks are ignored.
    const QString kind = m.ordatt.tipatt.trimmedRight();
    if (kind == QLatin1String("O"))
        ui->Label9->setText(QStringLiteral("ORTOFRUTTA"));
    else if (kind == QLatin1String("V"))
        ui->Label9->setText(QStringLiteral("VOLANTINO"));
    else
        ui->Label9->setText(QStringLiteral("GENERICO"));

    ui->totordw->setText(formatNumber(o.totatt.toDouble(), QLatin1String(kTotalMask)));

    // The extras are read even for number and year 0; when no header is found, the three boxes are
    // left as they are.
    const HeaderExtras header = readHeaderExtras(f.perdat, o.numatt, o.annatt);
    if (header.found) {
        ui->tipoordinew->setText(header.ordineTipo);
        ui->data1w->setText(header.data1);
        ui->data2w->setText(header.data2);
    }
}

void Trxord::Command1_Click()
{
    // modmail 2 uses unico_2 and any other value uses unico. The repaint then shows the status
    // lines at once.
    if (mod().parneg.modmail == 2)
        m_routes.unico_2();
    else
        m_routes.unico();
    repaint();
}

void Trxord::Command2_Click()
{
    close();
}

void Trxord::Command3_Click()
{
    // The button is disabled first and is not enabled again in this method.
    ui->Command3->setEnabled(false);
    const QString pdf = ui->nomefile->text();
    if (!platform::isFile(pdf)) {
        platform::msgBox(QStringLiteral("File PDF ") + pdf + QStringLiteral(" non esiste e non si può inviare al CEDI !!!"),
                         MsgIcon::Critical);
    } else {
        const qint16 modmail = mod().parneg.modmail;
        // modmail 0 chooses by modinv: 0 uses the SMTP sender and any other value the batch.
        // modmail 1 uses the desktop composer, and any other value sends nothing.
        if (modmail == 0) {
            if (mod().trasm.modinv == 0)
                m_routes.sendmail2();
            else
                m_routes.sendBat();
        } else if (modmail == 1) {
            m_routes.tramite_out();
        }
    }
    // "Esci" is enabled afterwards, whichever branch ran.
    ui->Command2->setEnabled(true);
    repaint();
}

void Trxord::tramite_out()
{
    // The desktop's mail composer stands in for the mail client: it opens a new message with the PDF attached.
    const QString client = QStringLiteral("xdg-email");
    const QString pdf = ui->nomefile->text();
    // A missing composer is reported before the PDF is checked, and in either case nothing is
    // started.
    if (!platform::launcher().isAvailable(client)) {
        scrivo_stato(QStringLiteral("Il file ") + client + QStringLiteral(" non esiste !!!"));
        return;
    }
    if (!platform::isFile(pdf)) {
        scrivo_stato(QStringLiteral("Il file ") + pdf + QStringLiteral(" non esiste !!!"));
        return;
    }
    // The path is one argument, blanks and all; nothing waits for the composer.
    platform::launcher().start(client, {QStringLiteral("--attach"), platform::hostPath(pdf)},
                               platform::WindowStyle::MaximizedFocus);
}

void Trxord::setBusy(bool busy)
{
    m_busy = busy;
    ui->Command2->setEnabled(!busy);
}

// Every accepted close, whether through "Esci", Esc or the system, clears modges.
void Trxord::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    mod().ordatt.modges = 0;
    event->accept();
}

} // namespace brex::transmission

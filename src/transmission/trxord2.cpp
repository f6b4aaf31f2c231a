/*
 * Runs the `trxord2` window, which only mails an order PDF that already exists. It shows the
 * process-wide order number, year and date on load, on show and each time it becomes active.
 * "Invia ordine" checks that the PDF exists and calls sendmail2. That method sends to the main
 * address and, only after that succeeds, marks the header and sends the copies. setBusy disables
 * both buttons during the send, and closeEvent refuses to close meanwhile.
 */
#include "transmission/trxord2.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>

#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "transmission/handoff.h"
#include "transmission/transmission_window.h"
#include "transmission/marking.h"
#include "transmission/order_mail.h"
#include "ui_trxord2.h"

namespace brex::transmission {

using platform::MsgIcon;

QWidget *Trxord2::create()
{
    // Unlike Trxord::create, this has no failure path: the window is always returned.
    auto *w = new Trxord2;
    w->load();
    return w;
}

Trxord2::Trxord2(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::trxord2>())
{
    ui->setupUi(this);
    setUpTransmissionWindow(this, ui->Command2);
    m_pdf = new platform::PdfRoutines(ui->txtStatus, ui->nomefile, QLatin1String(kOrderPdfName), this);
    Timer1 = makeWaitTimer(this, [this](const QString &text) { scrivo_stato(text); });

    connect(ui->Command2, &QPushButton::clicked, this, &Trxord2::Command2_Click);
    connect(ui->Command3, &QPushButton::clicked, this, &Trxord2::Command3_Click);
}

Trxord2::~Trxord2() = default;

void Trxord2::load()
{
    Modulo1 &m = mod();
    ui->datcow->setText(formatDate(Clock::today()));
    m.perfil.filord = m.perfil.disco + m.perfil.cartel + QStringLiteral("ord");
    m.trasm.numtic2 = 0;
    Timer1->stop();
    m_pdf->settoPdfReduced(QLatin1String(kProgramFolder));
    showOrder();
}

void Trxord2::showOrder()
{
    const Ordatt &o = mod().ordatt;
    ui->numerw->setText(QString::number(o.numatt));
    ui->annow->setText(QString::number(o.annatt));
    ui->dataw->setText(o.datatt.isValid() ? formatDate(o.datatt) : QString());
}

void Trxord2::showEvent(QShowEvent *event)
{
    showOrder();
    QWidget::showEvent(event);
}

// The boxes are refreshed each time the window is activated, so an order changed elsewhere while
// this window was open shows up.
void Trxord2::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showOrder();
    QWidget::changeEvent(event);
}

void Trxord2::Command2_Click()
{
    close();
}

void Trxord2::Command3_Click()
{
    const QString pdf = ui->nomefile->text();
    if (!platform::isFile(pdf))
        platform::msgBox(QStringLiteral("File PDF ") + pdf + QStringLiteral(" non esiste e non si può inviare al CEDI !!!"),
                         MsgIcon::Critical);
    else
        sendmail2();
    repaint();
}

void Trxord2::sendmail2()
{
    Modulo1 &m = mod();
    // Busy is set by hand, not through a guard. Every path of this method falls through to the
    // setBusy(false) at its end.
    setBusy(true);
    StoreMail store;
    if (readStoreMailForSend(&store)) {
        takeStoreMail(store);

        // Port 25 whatever the store holds; the login with the sender's account, without which the password
        // taken from the store would go unused.
        SmtpSettings settings;
        settings.server = m.trasm.srvsmt;
        settings.port = 25;
        settings.authenticate = true;
        settings.implicitTls = false;
        settings.user = m.trasm.posmit;
        settings.password = m.trasm.pasmai;

        const QString dsccli = m.parneg.dsccli.str();
        // Number 42 with store name "ROSSI" gives "Ordine nr. 42  ROSSI".
        const QString subject = QStringLiteral("Ordine nr. ") + QString::number(m.ordatt.numatt) + QStringLiteral("  ") + dsccli;
        const QString body = orderMailBody(dsccli, Clock::now());
        const QString pdf = ui->nomefile->text();
        const auto send = [&](const QString &to, QString *error) {
            error->clear();
            // Every address gets the same PDF, and a true result means the sender returned 0.
            const int rc = sendOrderMail(settings, m.trasm.posmit, to, subject, body, pdf, error);
            repaint();
            return rc == 0;
        };
        const QString sentTo = QStringLiteral("L'ORDINE  E  STATO INVIATO AL SEGUENTE INDIRIZZO ");

        QString error;
        if (!send(m.trasm.posdes, &error)) {
            scrivo_stato(error);
            scrivo_stato(QStringLiteral("ATTENZIONE.... L'ORDINE NON E' STATO INVIATO "));
        } else {
            // The header is marked once, right after the main address succeeds; a later copy
            // failure only adds status lines.
            core::databaseStep([&] { markHeaderTransmitted(m.perfil.perdat, m.ordatt.numatt, m.ordatt.annatt); });
            if (!store.telefono1.isEmpty()) {
                if (send(store.telefono1, &error)) {
                    scrivo_stato(QStringLiteral("L'ordine  è  stato inviato al seguente indirizzo ") + store.telefono1);
                } else {
                    scrivo_stato(error);
                    scrivo_stato(QStringLiteral("ATTENZIONE.... L'ORDINE NON E' STATO INVIATO"));
                }
            }
            if (!store.telefono2.isEmpty()) {
                if (send(store.telefono2, &error)) {
                    scrivo_stato(sentTo + store.telefono2);
                } else {
                    scrivo_stato(error);
                    scrivo_stato(QStringLiteral("ATTENZIONE.... L'ORDINE NON E' STATO INVIATO "));
                }
            }
            // The main address's line comes last, after the copies' lines.
            scrivo_stato(sentTo + m.trasm.posdes);
        }
    }
    setBusy(false);
}

void Trxord2::setBusy(bool busy)
{
    m_busy = busy;
    ui->Command2->setEnabled(!busy);
    ui->Command3->setEnabled(!busy);
}

// As in Trxord, a close is ignored while busy, and each accepted close clears modges.
void Trxord2::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    mod().ordatt.modges = 0;
    event->accept();
}

} // namespace brex::transmission

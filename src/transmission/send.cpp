// "Invia ordine" of the transmission window in mode 0: the order mailed through the SMTP sender
// (`sendmail2`) or through the batch of the command-line mail sender (`sendBat`), and the order marked
// transmitted once the mail went out.

#include "transmission/trxord.h"

#include "core/db/dbtypes.h"
#include "core/platform/launcher.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/smtp.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/textfile.h"
#include "transmission/invio_bat.h"
#include "transmission/marking.h"
#include "transmission/order_mail.h"
#include "ui_trxord.h"

namespace brex::transmission {

using platform::MsgIcon;

namespace {

// The status text of a failed send. The first copy address logs it trimmed; the main address and
// the second copy log it as it stands.
const char *const kNotSent = "ATTENZIONE.... L'ORDINE NON E' STATO INVIATO ";

} // namespace

// Marks the current order, by number and year from ordatt, as transmitted at `moment` in the
// database perdat. A DbError is shown and gives false, so the caller drops its success message.
bool Trxord::markSent(const QDateTime &moment)
{
    const Modulo1 &m = mod();
    try {
        markTransmitted(m.perfil.perdat, m.ordatt.numatt, m.ordatt.annatt, moment);
        return true;
    } catch (const db::DbError &e) {
        platform::msgBox(QStringLiteral("L'ordine è stato inviato ma non è stato segnato come trasmesso:\n") + e.text(),
                         MsgIcon::Critical);
        return false;
    }
}

// Sends to the main address first. Only when that succeeds is the order marked and are the copies
// to telefono1 and telefono2 tried. telefono1 gets the file named in fileTRXw, while the main
// address and telefono2 get the PDF in nomefile.
void Trxord::sendmail2()
{
    Modulo1 &m = mod();
    {
        Busy busy(*this);
        StoreMail store;
        // On false nothing is sent, close() is skipped and the window stays open.
        if (!readStoreMailForSend(&store))
            return;
        takeStoreMail(store);
        // A port kept in the store replaces the process-wide one before the settings are built,
        // and it stays so for the rest of the run.
        if (store.smtp)
            m.parneg.porsmt = *store.smtp;

        SmtpSettings settings;
        settings.server = m.trasm.srvsmt;
        settings.implicitTls = false;
        // Port 0 falls back to 25: for example, porsmt 0 gives 25 and 587 stays 587.
        settings.port = m.parneg.porsmt != 0 ? m.parneg.porsmt : 25;
        settings.authenticate = true;
        settings.user = m.trasm.posmit;
        settings.password = m.trasm.pasmai;

        const QDateTime now = Clock::now();
        const QString subject = orderMailSubject(ui->fileTRXw->text(), now, m.parneg.rifcli);
        const QString body = orderMailBody(m.parneg.dsccli.str(), now);
        // Each send clears the previous error, repaints the window after the blocking call and
        // returns the sender's code, where 0 means success.
        const auto send = [&](const QString &to, const QString &attachment, QString *error) {
            error->clear();
            const int rc = sendOrderMail(settings, m.trasm.posmit, to, subject, body, attachment, error);
            repaint();
            return rc;
        };

        QString error;
        if (send(m.trasm.posdes, ui->nomefile->text(), &error) != 0) {
            scrivo_stato(error);
            scrivo_stato(QLatin1String(kNotSent));
            platform::msgBox(QStringLiteral("ATTENZIONE......L'ORDINE NON E' STATO INVIATO "), MsgIcon::Critical);
        } else {
            // The order is marked right after the main send and before the copies, so a later copy
            // failure leaves it marked.
            const bool marked = markSent(now);
            QStringList refused;
            if (!store.telefono1.isEmpty()) {
                if (send(store.telefono1, ui->fileTRXw->text(), &error) != 0) {
                    scrivo_stato(error);
                    scrivo_stato(QLatin1String(kNotSent).trimmed());
                    refused << store.telefono1;
                } else {
                    scrivo_stato(QStringLiteral("L'ordine  è  stato inviato al seguente indirizzo ") + store.telefono1);
                }
            }
            if (!store.telefono2.isEmpty()) {
                if (send(store.telefono2, ui->nomefile->text(), &error) != 0) {
                    scrivo_stato(error);
                    scrivo_stato(QLatin1String(kNotSent));
                    refused << store.telefono2;
                } else {
                    scrivo_stato(QStringLiteral("L'ordine è stato inviato al seguente indirizzo ") + store.telefono2);
                }
            }
            scrivo_stato(QStringLiteral("L'ordine è stato inviato al seguente indirizzo  ") + m.trasm.posdes);
            // A refused copy gives the warning in place of the success box. The success box also
            // needs the marking to have held, since a marking failure has already shown its own
            // message.
            if (!refused.isEmpty())
                platform::msgBox(QStringLiteral("ATTENZIONE: l'ordine è stato inviato a ") + m.trasm.posdes
                                     + QStringLiteral(" ma non a: ") + refused.join(QStringLiteral(", ")),
                                 MsgIcon::Exclamation);
            else if (marked)
                platform::msgBox(QStringLiteral("L'ORDINE E' STATO INVIATO CON SUCCESSO"), MsgIcon::Information);
        }
    }
    close();
}

// Builds the batch kInvioBat from the store's mail data and runs it. Unlike sendmail2, the window
// stays open afterwards.
void Trxord::sendBat()
{
    Modulo1 &m = mod();
    Busy busy(*this);
    StoreMail store;
    if (!readStoreMailForSend(&store))
        return;

    InvioBat bat;
    // Without a store record, recipient, user and port are not set here.
    if (store.found) {
        takeStoreMail(store);
        bat.recipient = store.telefono1;
        bat.user = store.user;
        // A port of 0 means the mail sender's secure port, and stays so for the rest of the run.
        if (m.parneg.porsmt == 0)
            m.parneg.porsmt = 465;
        bat.port = QString::number(m.parneg.porsmt);
    }
    // Double quotes in the store name become blanks in the process-wide value itself, so the
    // change outlives this send.
    m.parneg.dsccli = QString(m.parneg.dsccli.str()).replace(QLatin1Char('"'), QLatin1Char(' '));
    bat.sender = m.trasm.posmit;
    bat.server = m.trasm.srvsmt;
    bat.attachment = ui->fileTRXw->text();
    const QDateTime now = Clock::now();
    bat.subject = orderMailSubject(bat.attachment, now, m.parneg.rifcli);

    QString problem;
    // An empty list means the batch could not be built, and `problem` then holds the reason shown.
    const QStringList lines = invioBatLines(bat, &problem);
    if (lines.isEmpty()) {
        platform::msgBox(problem, MsgIcon::Critical);
        return;
    }
    QString error;
    // A write failure shows the path and the error, and nothing runs.
    if (!writeTextLines(platform::hostPathForWrite(QLatin1String(kInvioBat)), lines, &error)) {
        platform::msgBox(QStringLiteral("Impossibile scrivere il file %1.\n%2").arg(QLatin1String(kInvioBat), error),
                         MsgIcon::Critical);
        return;
    }

    // The batch runs to its end while the window repaints; only a mail that went out marks the order.
    const platform::RunResult run =
        platform::launcher().run(QLatin1String(kInvioBat), {}, platform::WindowStyle::MaximizedFocus,
                                 {{QLatin1String(platform::kMailPasswordEnvironment), m.trasm.pasmai}});
    // A batch that did not start sent nothing, so the order stays unmarked.
    if (!run.started) {
        platform::msgBox(QStringLiteral("Impossibile avviare l'invio dell'ordine.\n") + run.error, MsgIcon::Critical);
        return;
    }
    // A zero exit with a failed marking writes no status line, because markSent has already shown
    // the error. A non-zero exit leaves the order unmarked.
    if (run.exitCode == 0 && markSent(now))
        scrivo_stato(QStringLiteral("§§§§§§§   TUTTI GLI ORDINI SONO STATI INVIATI     §§§§§§§"));
    else if (run.exitCode != 0)
        scrivo_stato(QLatin1String(kNotSent));
}

} // namespace brex::transmission

/*
 * Handles the order mail. It reads the store record's mail fields, copies the non-empty ones into
 * the shared state returned by mod(), and builds the subject and body. Sending goes through
 * sendOrderMail, which checks a replaceable hook on every call and otherwise uses smtpSend.
 * setOrderMailSend installs the hook, and an empty function brings back smtpSend.
 */
#include "transmission/order_mail.h"

#include "core/db/dbtypes.h"
#include "core/db/open_source.h"
#include "core/form_helpers.h"
#include "core/platform/smtp.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"

namespace brex::transmission {

namespace {

// A function-local static, created on first use and empty until setOrderMailSend fills it; every
// caller in the process shares it.
OrderMailSend &sendHook()
{
    static OrderMailSend hook;
    return hook;
}

} // namespace

StoreMail readStoreMail(const QString &perdat)
{
    StoreMail s;
    // Without the store record the result has found false and every field empty.
    db::DataSource store = db::openSource(perdat, QStringLiteral("SELECT * FROM clienti where codcliente = 1"));
    if (store.recordCount() == 0)
        return s;
    store.moveFirst();
    s.found = true;
    const auto text = [&store](const char *name) {
        const db::Value v = store.field(QLatin1String(name));
        return db::isNull(v) ? QString() : v.toString();
    };
    s.dsccliente = text("dsccliente");
    s.postad = text("postad");
    s.telefono1 = text("telefono1");
    s.telefono2 = text("telefono2");
    s.postam = text("postam");
    s.server = text("server");
    s.passm = text("passm");
    s.user = text("user");
    // The port is stored as a number and read through double; a Null leaves it absent.
    if (const db::Value v = store.field(QStringLiteral("smtp")); !db::isNull(v))
        s.smtp = toInt32(v.toDouble());
    return s;
}

bool readStoreMailForSend(StoreMail *store)
{
    Modulo1 &m = mod();
    // codcli is set before the read, so it stays 1 even when the read fails.
    m.parneg.codcli = 1;
    // *store is assigned only when readStoreMail returns without throwing.
    return core::databaseStep([&] { *store = readStoreMail(m.perfil.perdat); });
}

void takeStoreMail(const StoreMail &s)
{
    Modulo1 &m = mod();
    // Fields that are empty here do not overwrite: a store with no passm keeps the previous
    // pasmai. The phone numbers, the user and the port are not taken.
    if (!s.dsccliente.isEmpty())
        m.parneg.dsccli = s.dsccliente;
    if (!s.postad.isEmpty())
        m.trasm.posdes = s.postad;
    if (!s.postam.isEmpty())
        m.trasm.posmit = s.postam;
    if (!s.server.isEmpty())
        m.trasm.srvsmt = s.server;
    if (!s.passm.isEmpty())
        m.trasm.pasmai = s.passm;
}

QString orderMailSubject(const QString &orderFile, const QDateTime &now, const QString &rifcli)
{
    // Example: "c:\brex\O240315.012" gives "240315.012" from index 9, and the reference "X123"
    // gives "123"; the time keeps the first five characters of formatTime.
    return QStringLiteral("Ordine + ") + orderFile.mid(9, 11) + QStringLiteral(" - ") + formatDate(now.date())
           + QStringLiteral(" - ") + formatTime(now.time()).left(5) + QStringLiteral(" Negozio: ") + rifcli.mid(1, 3);
}

QString orderMailBody(const QString &dsccli, const QDateTime &now)
{
    return QStringLiteral("Questo ordine è stato inviato dal cliente ") + dsccli + QStringLiteral(" In data ")
           + formatDate(now.date()) + QStringLiteral("  alle ore ") + formatTime(now.time());
}

int sendOrderMail(const SmtpSettings &settings, const QString &from, const QString &to, const QString &subject,
                  const QString &body, const QString &attachment, QString *error)
{
    // The hook is checked on every send, so a replacement takes effect from the next message.
    if (sendHook())
        return sendHook()(settings, from, to, subject, body, attachment, error);
    return smtpSend(settings, from, to, subject, body, attachment, error);
}

int smtpSend(const SmtpSettings &settings, const QString &from, const QString &to, const QString &subject,
             const QString &body, const QString &attachment, QString *error)
{
    // A new sender is set up from the settings for each message; its result code and error are
    // passed back unchanged.
    platform::SmtpSender sender;
    sender.setServer(settings.server);
    sender.setPort(settings.port);
    sender.setAuthenticate(settings.authenticate);
    sender.setImplicitTls(settings.implicitTls);
    sender.setUsername(settings.user);
    sender.setPassword(settings.password);
    return sender.send(from, to, subject, body, attachment, error);
}

void setOrderMailSend(OrderMailSend send)
{
    sendHook() = std::move(send);
}

} // namespace brex::transmission

#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// The order's e-mails: the store record's mail settings, the subject and body every order mail carries, and
// the one place a message leaves the program (tests put a recording sender there).
namespace brex::transmission {

// The mail fields of the store record (codcliente 1). A Null or empty text field is absent (empty here).
struct StoreMail {
    bool found = false;
    QString dsccliente, postad, telefono1, telefono2, postam, server, passm, user;
    std::optional<qint32> smtp; // SMTP port, when not Null
};
StoreMail readStoreMail(const QString &perdat);
// The senders' first step: `codcli` 1 and the store's mail fields into *store; a database failure is shown to
// the user and gives false.
bool readStoreMailForSend(StoreMail *store);
// The store name and the mail settings of `trasm` from those fields that hold something; the others keep
// what they held.
void takeStoreMail(const StoreMail &s);

// "Ordine + " + the order file's name from its 10th character (date, point and number of
// "c:\brex\O<yymmdd>.<nnn>") + " - " + the date + " - " + hh:mm + " Negozio: " + characters 2 to 4 of the
// store reference.
QString orderMailSubject(const QString &orderFile, const QDateTime &now, const QString &rifcli);
// "Questo ordine è stato inviato dal cliente " + the store name as given + " In data " + the date +
// "  alle ore " + the time.
QString orderMailBody(const QString &dsccli, const QDateTime &now);

// What the sender is set up with.
struct SmtpSettings {
    QString server;
    int port = 25;
    QString user, password;
    bool authenticate = true; // log in with user and password
    bool implicitTls = false; // TLS from the first byte
};

// One message with one attachment (a Windows path) through the SMTP sender. 0: sent; otherwise *error says why.
int smtpSend(const SmtpSettings &settings, const QString &from, const QString &to, const QString &subject,
             const QString &body, const QString &attachment, QString *error);
// The same through the sending in use (smtpSend unless a test replaced it).
int sendOrderMail(const SmtpSettings &settings, const QString &from, const QString &to, const QString &subject,
                  const QString &body, const QString &attachment, QString *error);

// Replaces the sending (tests record the settings and send to their own server); empty: SmtpSender.
using OrderMailSend = std::function<int(const SmtpSettings &settings, const QString &from, const QString &to,
                                        const QString &subject, const QString &body, const QString &attachment,
                                        QString *error)>;
void setOrderMailSend(OrderMailSend send);

} // namespace brex::transmission

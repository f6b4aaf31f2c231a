#pragma once

#include <QString>
#include <QStringList>

// The batch "C:\brex\invio.bat" that mails the order file through the command-line mail sender. The mail
// password is never written into it: the "-pass" value stays empty and the password reaches the batch
// runner in its environment.
namespace brex::transmission {

inline constexpr const char *kInvioBat = "C:\\brex\\invio.bat";
inline constexpr const char *kMailLog = "c:\\brex\\log.txt";

struct InvioBat {
    QString recipient; // telefono1
    QString sender;    // posmit
    QString attachment; // the order file
    QString port;
    QString server;    // srvsmt
    QString subject;
    QString user;      // the store record's user; empty sends without a login
};

// The value that cannot stand in the batch, with why, as a message; empty when every value can. Recipient,
// sender and server must be there; they and the user name must hold no blank, double quote or control
// character (each would add arguments or lines to the batch); the attachment, the subject and the port no
// control character (a line end would start a new command).
QString invioBatProblem(const InvioBat &b);

// "cd..", "cd\brex" and the mail sender's command line. A double quote inside a quoted value becomes a blank.
// None when invioBatProblem refuses a value: *problem then says why.
QStringList invioBatLines(const InvioBat &b, QString *problem);

} // namespace brex::transmission

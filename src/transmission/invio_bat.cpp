/*
 * Builds the lines of the mail-sending batch and refuses any value that would break its command
 * line. invioBatProblem checks each field and returns the first problem it meets as a message.
 * invioBatLines calls it first and builds the command only when that message is empty, so no
 * unchecked value reaches the command. Values that stand in quotes pass through quoted, which
 * turns any double quote inside them into a blank.
 */
#include "transmission/invio_bat.h"

#include <algorithm>

namespace brex::transmission {

namespace {

// Counts only characters of the Unicode category Other_Control, which includes CR, LF and tab.
bool hasControl(const QString &value)
{
    return std::any_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// An empty value passes here; whether a field may be empty is the caller's check. A blank or a
// quote in a word that stands unquoted would split it into more arguments.
bool safeWord(const QString &value)
{
    for (const QChar c : value)
        if (c.isSpace() || c == QLatin1Char('"'))
            return false;
    return !hasControl(value);
}

// Quotes are replaced, not escaped: a"b becomes "a b".
QString quoted(QString value)
{
    value.replace(QLatin1Char('"'), QLatin1Char(' '));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

QString invioBatProblem(const InvioBat &b)
{
    // The entries refer into `b` and live only for this call; their order decides which message
    // comes first, so an empty recipient is reported before a bad sender.
    const struct {
        const char *field;
        const QString &value;
        bool required;
    } checks[] = {{"telefono1", b.recipient, true},
                  {"postam", b.sender, true},
                  {"server", b.server, true},
                  {"user", b.user, false}};
    for (const auto &c : checks) {
        // The user is the only optional entry: an empty user passes both checks.
        if (c.required && c.value.isEmpty())
            return QStringLiteral("Invio non eseguito: il campo %1 dei dati del negozio è vuoto.")
                .arg(QLatin1String(c.field));
        if (!safeWord(c.value))
            return QStringLiteral("Invio non eseguito: il campo %1 dei dati del negozio contiene spazi, virgolette "
                                  "o caratteri non ammessi.")
                .arg(QLatin1String(c.field));
    }
    // A line end in a quoted value would still end the batch line: what follows would run as a command.
    const struct {
        const char *what;
        const QString &value;
    } texts[] = {{"il nome del file dell'ordine", b.attachment}, {"l'oggetto del messaggio", b.subject},
                 {"la porta del server di posta", b.port}};
    for (const auto &t : texts)
        if (hasControl(t.value))
            return QStringLiteral("Invio non eseguito: %1 contiene un a capo o un carattere di controllo.")
                .arg(QLatin1String(t.what));
    return QString();
}

QStringList invioBatLines(const InvioBat &b, QString *problem)
{
    // On refusal *problem is set only when a pointer is given, and the list is empty.
    if (const QString why = invioBatProblem(b); !why.isEmpty()) {
        if (problem)
            *problem = why;
        return {};
    }
    // The password argument is always an empty quoted value; the port and the user stand unquoted,
    // while the attachment, the subject and the log path are quoted.
    const QString command = QStringLiteral("mailsend.exe -to ") + b.recipient + QStringLiteral(" -from ") + b.sender
                            + QStringLiteral(" -attach ") + quoted(b.attachment) + QStringLiteral(" -ssl -port ") + b.port
                            + QStringLiteral(" -auth-login -smtp ") + b.server + QStringLiteral(" -sub ")
                            + quoted(b.subject) + QStringLiteral(" -user ") + b.user + QStringLiteral(" -pass ")
                            + quoted(QString()) + QStringLiteral(" -log ") + quoted(QLatin1String(kMailLog));
    // "cd.." goes up one folder and "cd\brex" then enters \brex from the root of the current
    // drive, so the mail sender runs from there.
    return {QStringLiteral("cd.."), QStringLiteral("cd\\brex"), command};
}

} // namespace brex::transmission

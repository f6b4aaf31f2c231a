#include "transmission/invio_bat.h"

namespace brex::transmission {

namespace {

bool safeWord(const QString &value)
{
    for (const QChar c : value)
        if (c.isSpace() || c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString quoted(QString value)
{
    value.replace(QLatin1Char('"'), QLatin1Char(' '));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

QString invioBatProblem(const InvioBat &b)
{
    const struct {
        const char *field;
        const QString &value;
        bool required;
    } checks[] = {{"telefono1", b.recipient, true},
                  {"postam", b.sender, true},
                  {"server", b.server, true},
                  {"user", b.user, false}};
    for (const auto &c : checks) {
        if (c.required && c.value.isEmpty())
            return QStringLiteral("Invio non eseguito: il campo %1 dei dati del negozio è vuoto.")
                .arg(QLatin1String(c.field));
        if (!safeWord(c.value))
            return QStringLiteral("Invio non eseguito: il campo %1 dei dati del negozio contiene spazi, virgolette "
                                  "o caratteri non ammessi.")
                .arg(QLatin1String(c.field));
    }
    return QString();
}

QStringList invioBatLines(const InvioBat &b)
{
    const QString command = QStringLiteral("mailsend.exe -to ") + b.recipient + QStringLiteral(" -from ") + b.sender
                            + QStringLiteral(" -attach ") + quoted(b.attachment) + QStringLiteral(" -ssl -port ") + b.port
                            + QStringLiteral(" -auth-login -smtp ") + b.server + QStringLiteral(" -sub ")
                            + quoted(b.subject) + QStringLiteral(" -user ") + b.user + QStringLiteral(" -pass ")
                            + quoted(QString()) + QStringLiteral(" -log ") + quoted(QLatin1String(kMailLog));
    return {QStringLiteral("cd.."), QStringLiteral("cd\\brex"), command};
}

} // namespace brex::transmission

#include "core/db/sqlquote.h"

#include <QLocale>
#include <cmath>

namespace brex::db {

QString sqlText(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QString sqlLikePattern(const QString &typed)
{
    QString out;
    out.reserve(typed.size() + 8);
    for (QChar c : typed) {
        switch (c.unicode()) {
        case u'*':
        case u'?':
        case u'#':
        case u'[':
            out += u'[';
            out += c;
            out += u']';
            break;
        case u'\'':
            out += QStringLiteral("''");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString sqlNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("NULL");
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString sqlNumber(qint64 value) { return QString::number(value); }

QString sqlDate(const QDate &date)
{
    if (!date.isValid())
        return QStringLiteral("NULL");
    return u'\'' + date.toString(QStringLiteral("dd/MM/yyyy")) + u'\'';
}

} // namespace brex::db

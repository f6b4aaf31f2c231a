/*
 * Turns raw values into SQL literal text: sqlText and sqlLikePattern both remove NULs, and the
 * number and date helpers write NULL for NaN, infinity or an invalid date.
 */
#include "core/db/sqlquote.h"

#include <QLocale>
#include <cmath>

namespace brex::db {

QString withoutNul(const QString &text)
{
    if (!text.contains(QChar(u'\0')))
        return text;
    QString t = text;
    t.remove(QChar(u'\0'));
    return t;
}

QString sqlText(const QString &text)
{
    QString t = withoutNul(text);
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
        case u'\0':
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
    // Whole values under 1e15 fit a qint64 exactly and print without decimals (123.0 -> "123");
    // others take the shortest 'g' form (12.5 -> "12.5").
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString sqlNumber(qint64 value) { return QString::number(value); }

QString sqlDate(const QDate &date)
{
    if (!date.isValid())
        return QStringLiteral("NULL");
    // An invalid date never reaches here; a valid one is quoted, e.g. '05/03/2024'.
    return u'\'' + date.toString(QStringLiteral("dd/MM/yyyy")) + u'\'';
}

} // namespace brex::db

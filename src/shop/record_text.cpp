/*
 * Converts record columns to box text: Null becomes empty, and multi-line text moves between the
 * records' CR LF line ends and the boxes' LF.
 */
#include "shop/record_text.h"

namespace brex::shop {

QString fieldText(const db::Value &v)
{
    return db::isNull(v) ? QString() : db::displayText(v);
}

QString linesFromRecord(const QString &stored)
{
    QString s = stored;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

QString linesForRecord(const QString &boxText)
{
    // CR LF is first reduced to LF so existing pairs are not doubled: "a\r\nb\nc" becomes
    // "a\r\nb\r\nc".
    QString s = boxText;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

} // namespace brex::shop

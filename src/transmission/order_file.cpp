/*
 * Builds the order file's name and its fixed-column records, and clears the order folder before a
 * new order is made. The date and the order number decide the name. Each record is built from the
 * store reference, the point-of-sale code, the order number, the record's position, the line and
 * the moment, in a fixed field order. Clearing reports every step through the status callback.
 */
#include "transmission/order_file.h"

#include "core/platform/paths.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "transmission/waiting_files.h"

namespace brex::transmission {

QString orderFileName(const QDate &day, qint32 numatt)
{
    // Example: 15 March 2024 and number 12 give "240315" and "012".
    return QStringLiteral("c:\\brex\\O") + day.toString(QStringLiteral("yyMMdd")) + QLatin1Char('.')
           + padNumber(numatt, 3);
}

QString traordRecord(const QString &rifcli, qint32 codpdv, qint32 numatt, qint32 recordNumber,
                     const TraordLine &line, const QDateTime &moment)
{
    // The pieces follow in this order: ORD, the reference, 6 digits of codpdv, a fixed text, 18
    // blanks, the 14-digit moment, 9 and 12 digits, the article and the EAN in 13 each, 5 digits,
    // 9 zeros, the 8-digit date and 18 blanks. With a 4-character reference the moment starts at
    // column 50.
    QString r;
    r += QStringLiteral("ORD");
    r += rifcli.trimmed();
    r += padNumber(codpdv, 6);
    r += QStringLiteral("REP001000000000001");
    r += QString(18, QLatin1Char(' '));
    r += moment.toString(QStringLiteral("yyyyMMddHHmmss"));
    r += padNumber(numatt, 9);
    r += padNumber(recordNumber, 12);
    r += fitLeft(padNumber(line.article, 7), 13);
    r += fitLeft(line.ean, 13);
    // Packages 12 give "00012".
    r += formatNumber(line.packages, QStringLiteral("00000"));
    r += QStringLiteral("000000000");
    r += moment.date().toString(QStringLiteral("yyyyMMdd"));
    r += QString(18, QLatin1Char(' '));
    return r;
}

void clearWaitingOrderFiles(const QString &filord, qint16 flgcedi, const std::function<void(const QString &)> &status)
{
    // A nonzero type returns at once, with no status line at all.
    if (flgcedi != 0)
        return;
    const QString pattern = filord + QStringLiteral("*.*");
    status(QStringLiteral("Controllo cartella Ordini  ") + pattern);
    const WaitingFiles files(filord);
    QStringList waiting;
    // The comparison ignores case, so "ORDINE.XLS" is kept as well.
    for (const QString &name : files.names())
        if (name.compare(QLatin1String("ordine.xls"), Qt::CaseInsensitive) != 0)
            waiting.append(name);
    if (waiting.isEmpty())
        return;
    status(QStringLiteral("Cancello Ordine vecchio  ") + pattern);
    for (const QString &name : waiting) {
        // A failed delete is reported and the loop goes on with the next file.
        if (platform::removeFile(files.path(name)))
            status(QStringLiteral("Cancellato ") + files.path(name));
        else
            status(QStringLiteral("Impossibile cancellare il file ") + files.path(name));
    }
}

} // namespace brex::transmission

/*
 * Reads a fixed-column distribution file into record slots and holds the field helpers the imports
 * share. readRecords reads CR-ended lines and keeps those whose length is a record length. When
 * the last line is longer than any record, it cuts that line into pieces that overwrite the slots
 * from the first on, then counts the well-formed slots.
 */
#include "distribution/records.h"

#include <algorithm>

#include "core/platform/paths.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::distribution {

namespace {

// A slot counts when its length is a record length, or when it is a piece of exactly pieceLength
// characters ending in a line feed with pieceLength − 1 a record length (394 characters ending in
// LF, 393 being a record length).
bool isWellFormed(const QString &slot, const QList<int> &lengths, int pieceLength)
{
    if (lengths.contains(int(slot.size())))
        return true;
    // A piece: a record followed by the line feed that ended it in the file.
    return pieceLength > 1 && slot.size() == pieceLength && slot.back() == QLatin1Char('\n')
        && lengths.contains(pieceLength - 1);
}

} // namespace

RecordFile readRecords(const QString &windowsPath, const RecordLayout &layout)
{
    RecordFile file;
    const QString host = platform::hostPath(windowsPath);
    TextFileReader reader;
    reader.setLineEnds(TextFileReader::LineEnds::CarriageReturn);
    if (!reader.open(host)) {
        file.error = QStringLiteral("ATTENZIONE !!! Il file ") + windowsPath + QStringLiteral(" non può essere letto: ")
            + reader.errorText();
        return file;
    }
    // The longest record length decides whether the last line is a whole file read as one line;
    // with no lengths it stays 0 and nothing is cut.
    const int longest = layout.lengths.isEmpty() ? 0 : *std::max_element(layout.lengths.begin(), layout.lengths.end());
    const QString tooMany = QStringLiteral("ATTENZIONE !!! Il file ") + windowsPath
        + QStringLiteral(" contiene più di %1 record: non viene elaborato").arg(formatNumber(layout.maxRecords, QStringLiteral("#,##0")));
    QString line;
    bool any = false;
    while (reader.readLine(&line)) {
        any = true;
        if (layout.lengths.contains(int(line.size()))) {
            // The limit is checked before appending, so exactly maxRecords kept lines pass and one
            // more refuses the whole file.
            if (file.records.size() >= layout.maxRecords) {
                file.error = tooMany;
                return file;
            }
            file.records.append(line);
        }
        file.lastLine = line;
    }
    if (!reader.errorText().isEmpty()) {
        file.error = reader.errorText();
        return file;
    }
    if (any && longest > 0 && layout.pieceLength > 0 && file.lastLine.size() > longest) {
        const QString &last = file.lastLine;
        // Rounded up: a line of 787 characters with pieceLength 394 gives (787 + 393) / 394 = 2
        // pieces, the second 393 characters long without a line feed.
        const qsizetype pieces = (last.size() + layout.pieceLength - 1) / layout.pieceLength;
        if (pieces > layout.maxRecords) {
            file.error = tooMany;
            return file;
        }
        for (qsizetype k = 0; k < pieces; ++k) {
            const qsizetype start = k * layout.pieceLength;
            // Taken only when it starts before the last character of the line.
            if (start + 1 >= last.size())
                break;
            const QString piece = last.mid(start, layout.pieceLength);
            if (k < file.records.size())
                file.records[k] = piece;
            else
                file.records.append(piece);
        }
    }
    for (const QString &slot : std::as_const(file.records))
        if (isWellFormed(slot, layout.lengths, layout.pieceLength))
            ++file.wellFormed;
    return file;
}

bool digitField(QStringView field, qint64 *value)
{
    const QStringView t = field.trimmed();
    // At most 18 digits, so the accumulated value cannot leave the qint64 range.
    if (t.isEmpty() || t.size() > 18)
        return false;
    qint64 v = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    *value = v;
    return true;
}

QString thousandthsText(qint64 value)
{
    // The magnitude is taken as -(value + 1) + 1 in unsigned arithmetic so the most negative
    // qint64 does not overflow; -2500 gives 2500, "2,500", then "-2,500", and 5 gives "0,005".
    const quint64 size = value < 0 ? quint64(-(value + 1)) + 1 : quint64(value);
    const QString text = QString::number(size / 1000) + u',' + QString::number(size % 1000).rightJustified(3, u'0');
    return value < 0 ? u'-' + text : text;
}

QString noRecordsText(const QString &fileName)
{
    return QStringLiteral("ATTENZIONE !!! Il file ") + fileName + QStringLiteral(" non contiene record da elaborare");
}

} // namespace brex::distribution

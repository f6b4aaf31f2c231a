#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The fixed-column record files of the distribution centre. A line ends at a CR (an LF right after it belongs
// to the line end; an LF alone does not end a line), so a file whose lines end with LF alone reads as one long
// line. Such a line is recognised by its length and cut into records every record length + 1 characters.
namespace brex::distribution {

// How a distribution file is cut into records, given as data.
struct RecordLayout {
    QList<int> lengths;      // the line lengths that are records (other lines are dropped)
    int pieceLength = 0;     // a last line longer than the longest record is cut into pieces of this length
    int maxRecords = 100000; // a file with more records is refused before anything is written
};

struct RecordFile {
    // The records in file order (slot 1 first). The pieces of a long last line replace the slots from 1 on and
    // keep their line feed at the end.
    QStringList records;
    // The last line the file yielded (for a file read as one long line, that whole line).
    QString lastLine;
    // Records that are real records of the layout: a kept line, or a piece holding exactly a record followed by
    // its line feed (or the end of the file). A file without any is not a file of that layout.
    int wellFormed = 0;
    // Why the file cannot be used (not readable, too many records); empty when it can.
    QString error;
};

RecordFile readRecords(const QString &windowsPath, const RecordLayout &layout);

// A field that holds only digits, blanks around them allowed: true and its number. Anything else (empty,
// letters, a sign, a decimal point, digits beyond 18) is not a number.
bool digitField(QStringView field, qint64 *value);

// A number of thousandths as the import frames show it, as formatNumber's "##0.000" would (2500 is "2,500"),
// written from the whole number: formatting it as a decimal costs more than the rest of a record's import.
QString thousandthsText(qint64 value);

// The message of a distribution import that finds nothing to import in a file.
QString noRecordsText(const QString &fileName);

} // namespace brex::distribution

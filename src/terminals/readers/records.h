#pragma once

#include "core/values/numbers.h"

#include <QString>
#include <QVector>

// Readings files as the terminals write them: one or more readings per line, each a code and a quantity at
// fixed columns or found by their content. The parse functions turn one line into its readings; the record
// layouts are data, so the stock-taking imports read the same records with the same functions.
namespace brex::readers {

// A number read from a field of a readings file (src/core/values/numbers.h).
using brex::fieldNumber;

// The field with its blanks (space, tab, line feed) dropped wherever they stand, as a code number is read.
QString withoutBlanks(const QString &field);

// True when the field holds a number at all: after the blanks are dropped it is one or more digits (an EAN,
// an article code). A blank field or one with letters is no code.
bool isCodeNumber(const QString &field);

// One reading taken from a line.
struct Reading {
    QString code;          // the code as cut from the line, before any normalisation
    double quantity = 0;   // packages, carried as a number from the file to the order line
    QString prefix;        // text standing before a code found by its content, printed with a not-found entry
    bool articleCode = false; // the code field is an article code rather than an EAN (terminals that say so)
    bool quantityUnread = false; // the line has no quantity that can be read (a field missing or not a number)
    qint64 article = 0;    // the article code a line carries beside its EAN field (Meteor)
    QString record;        // the line as the layout took it (printed by entries that show the whole line)
};

// Where a reading stands in a line. Columns are 1-based characters.
struct RecordLayout {
    int record = 0;          // the line is cut or padded with blanks to this many characters; 0 = taken whole
    int codeColumn = 0;      // first column of the code and its width
    int codeWidth = 13;
    int quantityColumn = 0;  // first column of the quantity and its width
    int quantityWidth = 0;
    int slot = 0;            // readings repeat every `slot` characters from codeColumn on (0 = one per line)
    int articleColumn = 0;   // first column of an article code beside the code, and its width
    int articleWidth = 0;
    QChar kind = QChar();    // only lines beginning with this character hold a reading (none: every line)
    bool zeroIsOne = false;  // a quantity of 0 (missing, blank, letters) is one package
};

using ParseFn = void (*)(const QString &line, const RecordLayout &layout, QVector<Reading> &out);

// One reading per line at the layout's columns; with a slot width, one reading per slot from the code column
// on while the slot starts within the line (a slot cut short by the line's end is read from what is there),
// and slots whose quantity is 0 give nothing.
void parseFixed(const QString &line, const RecordLayout &layout, QVector<Reading> &out);

// A line of fields separated by ";" inside the layout's record (the first `record` characters): field 1 the
// code, field 2 the quantity, further fields ignored. A heading (first six characters exactly "Codice") and a
// blank record give nothing; so does a code that is no number or of value 0. A code field of more than 7
// characters is an EAN, of at most 7 an article code (the code is its digits). A record without a second
// field, or whose second field is no number, has quantity 0 and is marked as such.
void parseSemicolon(const QString &line, const RecordLayout &layout, QVector<Reading> &out);

// The reading found by its content: the code starts at the first run of eight digits (the prefix is what
// stands before it) and is `codeWidth` characters long (fewer at the line's end), the quantity is the
// `quantityWidth` characters after it. A line without such a run takes its last 7 characters as code with
// quantity 0; a line shorter than that without a run holds no reading.
void parseLocated(const QString &line, const RecordLayout &layout, QVector<Reading> &out);

// A line of an EAN field (the code, as read), a quantity and an article code at the layout's columns, inside
// the record: the quantity and the article code are the numbers their fields begin with (leading blanks
// skipped; the article code's whole part).
void parseEanAndArticle(const QString &line, const RecordLayout &layout, QVector<Reading> &out);

// The readings of a terminal that marks its lines by kind: only a line beginning with the layout's kind holds
// a reading, the code at the layout's columns; the quantity at its columns, or always one package when the
// layout has none (the terminal sends a line per scan).
void parseKind(const QString &line, const RecordLayout &layout, QVector<Reading> &out);

// The code of characters 1-7 when character 8 is a blank, else of characters 1-12, kept with its blanks; the
// quantity at the layout's columns.
void parseShortOrLongCode(const QString &line, const RecordLayout &layout, QVector<Reading> &out);

// The code and the quantity found by the places of "|" in the line (taken whole): the code is characters
// 16-28, or 16-23 when position 24 holds "|", or 19-31 when position 18 does (each later test winning); the
// quantity is character 30 when position 31 holds "|", 30-31 for position 32, 30-32 for position 33, 52-56
// for position 51 (again the later winning). No quantity, or one of 0, is one package.
void parseBars(const QString &line, const RecordLayout &layout, QVector<Reading> &out);

// Fields separated by commas inside the record: the code before the first comma, the quantity the number
// after it (within `quantityWidth` characters when the layout says so). A line without a comma is no reading.
void parseCommaFields(const QString &line, const RecordLayout &layout, QVector<Reading> &out);

} // namespace brex::readers

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include "terminals/readers/lookups.h"
#include "terminals/readers/records.h"

namespace brex::platform {
class Printer;
}

// The readings whose article is not found: entries printed after the order is stored, or lines of a
// not-found file. A profile names the entry style of its terminal; the entries of a run are collected and
// printed as one document (or written as one file) once the order is committed.
namespace brex::readers {

// The text every printed entry begins with.
inline constexpr const char *kNotFoundText = "Articolo non Trovato !!!!!!!  ->>";

// The text every line of the search-code readers begins with (a code the EAN map lacks).
inline constexpr const char *kNotFoundColonText = "Articolo non trovato:  ";

// The fonts of printed entries: "courier new" 12, the bar-code font "Code EAN13" 24, or the printer's current
// font as it stands (at size 12, or at its own size).
enum class Font { Courier12, Bars24, CurrentSize12, Current };

// One piece of a printed entry.
struct PrintRun {
    Font font = Font::Courier12;
    QString text;
    bool lineEnd = false;

    bool operator==(const PrintRun &) const = default;
};
using Entry = QVector<PrintRun>;

// What a run collected for the readings not found.
struct NotFound {
    QVector<Entry> printed;
    QStringList fileLines;
};

// What an entry style is told about the run.
struct EntryContext {
    qint16 stpnot = 0; // the store's not-found flag (1 = list them)
};

using EntryFn = void (*)(const Reading &reading, const Lookup &lookup, const EntryContext &context,
                         NotFound &notFound);

// The quantity as the entries print it: rounded, at least six digits ("000012").
QString entryQuantity(double quantity);

// The bar-code text of the first 12 characters of a code (EAN-13 with its check digit computed afresh);
// empty when they are not 12 digits.
QString ean13Bars(const QString &code);

// Every entry with bars prints, in their place, a code that draws none (letters, a code keyed wrong) as text in
// the list's text font ("courier new" 12), one blank after the quantity (right after the text the reader put
// before it, where there is one), so that every reading's code is on the list.

// Two layouts, always printed: A (an article code without article) - the text and quantity, the bars of the
// line EAN on the same line, the quantity again on a line of its own; B (no article code) - the text, then
// the text and the line EAN in the bar-code font (in the text font, one blank after the quantity, when the bars
// do not show exactly the line EAN: none, or those of another check digit), the bars on the next line, the
// quantity.
void entryLayoutsAB(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound);

// One line, always printed: the text and quantity, then the bars of the normalised code: EAN-8 of its
// characters 6 to 12 when it begins with five zeros and no article code was found, EAN-13 of its first 12
// characters otherwise.
void entryNormalised(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound);

// One line, printed only when the store lists the readings not found (stpnot 1): the text and quantity, then
// the bars of the code: EAN-8 of its characters 6 to 12 when it begins with five zeros, EAN-13 of its first
// 12 otherwise, zeros filled in on the left of a shorter piece. A reading with no article code and quantity 0
// gives nothing.
void entryStoreFlag(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound);

// One line, always printed: the text and quantity, then the EAN-13 bars of the code's first 12 characters
// (filled with zeros on the right), whatever the code looks like: no EAN-8 form.
void entryEan13(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound);
// The same, printed only when the store lists the readings not found (stpnot 1).
void entryEan13StoreFlag(const Reading &reading, const Lookup &lookup, const EntryContext &context,
                         NotFound &notFound);

// One line, always printed: the text and quantity, the text that stood before the code in the line, then the
// EAN-13 bars of the code's first 12 characters (zeros filled in on the left of a shorter code). A code that draws
// no bars follows that text as it was read, or, when none stood before it, one blank after the quantity.
void entryOneLine(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound);

// A line of the not-found file, only when the store lists the readings not found (stpnot 1): a reading without
// article code only when its quantity is not 0; a code whose article is missing always.
void entryFileLine(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound);

// One line, printed when the code is unknown to the EAN map (also when a line is written for it):
// "Articolo non trovato:  " and the code, in the printer's current font.
void entrySearchCode(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound);

// One line, always printed in the printer's current font at size 12: the text and at once the code as the
// chain left it, then its note.
void entrySize12(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound);
// The same in the printer's current font and size.
void entryCurrentFont(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound);
// One line, in the printer's current font: " Articolo non Trovato " and the line's record as read.
void entryWholeLine(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound);

// A line of the not-found file, always: the reading's record as read.
void entryRecordLine(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound);

// Nothing listed: the order's placeholder line shows the reading.
void entryNone(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound);

// Prints the entries as one document on the printer; nothing at all when there are none. Its page is as wide as
// its widest line, but the bar-code font line of an entry that draws its bars on a line of their own, and is
// scaled to the sheet no further than its bars still read. False when the printer failed (*error: its text).
[[nodiscard]] bool printEntries(platform::Printer &printer, const QVector<Entry> &entries, QString *error);

// The not-found file's name for a moment: "ARTNOT" + yyyymmdd + hhmm + ".txt".
QString notFoundFileName(const QDateTime &moment);
// One line of it: the 13-character code, ";", the quantity without leading zeros (decimal comma for a
// fraction).
QString notFoundFileLine(const QString &code, double quantity);
// Writes the lines (Windows-1252, CR LF) into the file of that name in the folder, creating the folder; a
// file already there (two runs in one minute) is extended, never emptied. False with *error when it cannot
// be written. *path receives the file's Windows path.
bool writeNotFoundFile(const QString &folder, const QDateTime &moment, const QStringList &lines, QString *path,
                       QString *error);

} // namespace brex::readers

#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/values/currency.h"

// The work of the quick-entry dialog `Ord01`: what a code typed in its code box stands for (an internal
// code, an article code, a short code or an EAN), and the saving of one order line.
//
// The dialog keeps the EAN being processed in the process-wide scratch value `eanapp`; these functions take
// it and give it back explicitly. dbPath is always the Windows path of the main database; database failures
// throw brex::db::DbError.
namespace brex::orders {

// The dialog's refusals.
QString articoloInesistenteText(); // "ATTENZIONE !!!! Articolo inesistente ..."
QString unitaNonValidaText();      // "ATTENZIONE !!!! Unità di misura non valida ..."
QString colliZeroText();           // "ATTENZIONE !!!! Il Numero Colli è zero ..."

// The shop's internal codes are numbers between 999,999,999 and 99,999,999,999 (both excluded); the
// article code is then the number in characters 3 to 11 of the text.
bool isInternalCode(const QString &typed);
std::optional<qint32> internalArticleCode(const QString &typed);

// A number that has to be an article code: rounded half to even, nothing outside the 32-bit range.
std::optional<qint32> articleCodeOf(double value);

// An EAN text as `eanapp` holds it: 13 characters, cut or padded with blanks on the right.
QString eanText(const QString &text);
// True when the text holds only blanks (or nothing, or the NULs of a value never set).
bool isBlankEan(const QString &eanapp);

// An article as the dialog shows it and the line takes it.
struct QuickArticle {
    qint32 code = 0;
    QString description; // desart
    QString unit;        // umart
};

struct CodeResolution {
    enum class Outcome {
        Found,          // the article exists: the dialog shows it
        UnknownEan,     // an EAN that the EAN map does not hold: the code box is emptied
        UnknownArticle, // no article with the code found: the code box keeps its text
    };
    Outcome outcome = Outcome::UnknownArticle;
    QuickArticle article;           // when found
    std::optional<QString> eanapp;  // the new `eanapp`, when the resolution set it
};

// Enter in the code box. An internal code gives its article directly; otherwise the text becomes the EAN
// being processed (8 to 12 characters: its number with 13 digits, zeros on the left). A text of at most 8
// characters is an article code: its first EAN in the EAN map becomes the EAN being processed, and a code
// with no EAN loses its last digit (the check digit of a short code). A longer text is an EAN looked up in
// the EAN map.
CodeResolution resolveCode(const QString &dbPath, const QString &typed);

// A click on the quantity box with a code that the dialog has not resolved yet. With no EAN being processed,
// a text of up to 7 characters is an article code and a longer one an EAN (8 characters: its number with 13
// digits); an EAN found in the EAN map gives its article. With an EAN being processed, that EAN decides, and
// a short code stands for itself when the EAN map does not hold it.
CodeResolution resolveForQuantity(const QString &dbPath, const QString &typed, const QString &eanapp);

// One save of the dialog.
struct QuickLine {
    qint32 year = 0;    // order receiving the line (bannoc)
    qint32 number = 0;  // (bnumer)
    QString code;       // text of the code box
    QString quantity;   // text of the quantity box (packages; a decimal point, halves rounded to even)
    QString unit;       // text of the unit box
    QString note;       // text of the note box
    QString eanapp;     // the EAN being processed, blank when none
    // The article the dialog shows for the code box as it stands (found by its resolution); it is the article
    // written. None: the code box is read as typed.
    std::optional<qint32> shownArticle;
    // A line handed over by the order editor: that line is changed. None (or a line no longer there): a new
    // line after the highest line of the order.
    std::optional<qint32> handedLine;
    QDate today;
};

struct QuickSave {
    enum class Outcome {
        Nothing,        // the code box is empty
        UnitMissing,    // no unit: refused before any search
        QuantityZero,   // no packages (0, not a number, or beyond the 32-bit range)
        ArticleMissing, // no such article: the quantity box is emptied
        Saved,
    };
    Outcome outcome = Outcome::Nothing;
    qint32 quantity = 0;      // packages read from the quantity box (qtacol)
    qint32 line = 0;          // bns of the line written
    bool changedExisting = false;
    QString eanrig;           // EAN written into the line
};

// The packages typed in the quantity box: the number it begins with (decimal point), rounded half to even;
// none beyond the 32-bit range.
std::optional<qint32> typedPackages(const QString &text);

// Writes the line: code, description, unit, package size, price (the offer price when above 0, otherwise the
// list price), packages, pieces (packages x package size), amount, VAT rate, EAN and note.
QuickSave saveQuickLine(const QString &dbPath, const QuickLine &line);

// Highest line number (bns) of the order; 0 for an order without lines.
qint32 highestLine(const QString &dbPath, qint32 year, qint32 number);

// Amount the quick entry writes: price x pieces for "CT", price x packages for any other unit. The editor's
// recomputation replaces it by the order's own rule right after the save.
Currency quickAmount(const QString &unit, Currency price, double pieces, double packages);

} // namespace brex::orders

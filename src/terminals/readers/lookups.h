#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "core/db/bulk.h"
#include "core/db/text_index.h"
#include "core/values/currency.h"
#include "terminals/readers/records.h"

namespace brex::db {
class Database;
}

// How a reading's code becomes an article: the code rules and the lookup chains of the terminals. Each chain
// is one function over the tables of the run; a profile names the chain its terminal uses.
namespace brex::readers {

// The article of an order line, as read from `articolo` (Null description or unit: blanks; Null pack, price
// or VAT rate: 0).
struct Article {
    qint32 code = 0;
    QString description; // desart
    QString unit;        // umart
    double pack = 0;     // imbart
    Currency price;      // przart
    qint16 vat = 0;      // ivart
    QString type;        // tipart
    QString group;       // desgru
    QString ownEan;      // ea1art
};

// The tables a run reads, through statements prepared once on the run's connection. Where a lookup takes "the
// first row" of several, rows come in the order they were stored (rowid), so a run always gives the same order.
class Tables {
public:
    explicit Tables(const std::shared_ptr<db::Database> &database);

    // These three never look up a code that names nothing (`namesNothing` below): they answer nothing for it,
    // whatever rows of blanks or zeros the tables hold.
    // `codare` of the first `codean` row with that EAN (index keyean); nothing when there is none. A Null
    // article code reads 0.
    std::optional<qint64> articleOfEan(const QString &ean);
    // `eanare` of the first `codean` row of that article (index codare).
    std::optional<QString> eanOfArticle(qint64 code);
    // `codart` of the first article whose own EAN (`ea1art`) is that code.
    std::optional<qint64> articleOfOwnEan(const QString &ean);
    // The article (index primary); nothing for a code that cannot be an article's (0, negative, beyond 32 bits).
    std::optional<Article> article(qint64 code);
    // `eanare` of the first `codean` row whose EAN contains the text, matched literally (a quote, "*", "?",
    // "#" or "[" is an ordinary character) and as the engine's like matches it.
    std::optional<QString> eanContaining(const QString &part);

    // The store program's database, read for descriptions only: absent, or one that cannot be read, gives
    // none. It is never written.
    void openStoreProgram(const QString &windowsPath);
    // `desart` of the store program's EAN row (empty when there is none or no database).
    QString storeDescription(const QString &ean);
    // The promotional price of an EAN on a day: the first of its `promozioni` rows (in stored order) whose
    // dates hold the day, both ends included (a row without both dates never does); 0 when none does.
    Currency promotionPrice(const QString &ean, const QDate &day);

private:
    std::shared_ptr<db::Database> m_database;
    QString m_dbPath;
    db::BulkLookup m_eans;     // codean by keyean
    db::BulkLookup m_byCode;   // codean by codare
    db::BulkLookup m_articles; // articolo by primary
    // Neither column has an index to search by, so each is read once, at the run's first search of it (a run
    // writes no article and no EAN row, so they hold for the whole run): a statement per reading would read
    // the whole table for every reading.
    std::unique_ptr<db::EqualsIndex> m_ownEans;    // articolo.ea1art -> codart
    std::unique_ptr<db::ContainsIndex> m_eanParts; // codean.eanare
    std::shared_ptr<db::Database> m_store;
    std::unique_ptr<db::BulkLookup> m_storeEans; // the store program's codean by keyean
};

// What the lookup made of a reading.
enum class Outcome {
    Found,     // an article: the reading becomes an order line
    NoArticle, // an article code was found or derived, but there is no such article
    NoCode,    // no article code at all
    Dropped,   // nothing to order and nothing to list
};

struct Lookup {
    Outcome outcome = Outcome::NoCode;
    qint64 articleCode = 0;
    QString lineEan = QString(13, QLatin1Char(' ')); // eanrig of the line
    QString code;                                    // the code as the chain left it (bars, not-found files)
    Article article;                                 // when Found
    bool listed = false;     // the code is unknown to the EAN map: listed even when a line is written for it
    bool noProgress = false; // the reading does not advance the bar
    QString note;            // printed after the code by the entries that show one
};

using LookupFn = Lookup (*)(Tables &tables, const Reading &reading);

// A code that is empty, blanks or zeros names nothing, and neither does an article field of 0. Every chain
// asks this before it looks a code up: such a code is never looked up (an EAN map may hold rows of blanks,
// which the package import stores, and "0000000000000", which stands for no EAN), and the reading goes as a
// code found nowhere goes; where the chain has an article field beside the EAN, that field decides.
bool namesNothing(const QString &code);
bool namesNothing(qint64 article);

// The code made 13 digits, then EAN and article-code fallbacks: the EAN map by the 13-digit code; for a code
// of fewer than 13 significant digits, the article codes formed by its first 12 and then its first 11 digits
// (line EAN: that article's first EAN); the first 12 digits taken as article code otherwise; an article code
// above 99,999,999 is none. A code field with no number or of value 0 is not looked up.
Lookup thirteenDigits(Tables &tables, const Reading &reading);
// The same without the 11-digit fallback, and a code of 13 significant digits is only an EAN.
Lookup thirteenDigitsTwelveOnly(Tables &tables, const Reading &reading);

// The code as read, through the EAN map then the article master; nothing normalised, no fallback.
Lookup codeAsRead(Tables &tables, const Reading &reading);

// The normalised code: cut at its first blank and filled with zeros on the left to 13 characters; a short
// significant part (fewer than 8 characters), or eight digits starting with 2 (the six after the 2), is an
// internal article code whose first EAN becomes the code; otherwise the code is an EAN.
QString normalisedCode(const QString &code13);
struct InternalCode {
    QString normalised;
    qint64 article = 0; // 0: the code is an EAN
};
InternalCode internalCode(const QString &code13);
Lookup normalised(Tables &tables, const Reading &reading);
// The same on the code as read, not filled to 13 characters first: a code without blank stays as long as it
// is (an 8-character EAN is sought as those 8 characters).
Lookup normalisedAsRead(Tables &tables, const Reading &reading);

// The code of a terminal that says which fields are article codes: an article code's first EAN becomes the
// code; an EAN is looked up in the map, then as the article code of its first 12 digits, then of its whole
// value (an article code reached that way with no EAN row keeps a blank line EAN); an article code above
// 999,999,999 is none. A reading whose quantity cannot be read is listed, never ordered.
Lookup articleOrEan(Tables &tables, const Reading &reading);

// Three lookups of the code made 13 digits: the EAN map; the articles' own EAN; the article code of its first
// 12 digits, whose first EAN becomes the code. No bound on the article code. A code field that is no number is
// not looked up (its 13 characters as read are the code listed).
Lookup threeStep(Tables &tables, const Reading &reading);

// The search code: the 13 characters cut at their first blank and filled with zeros on the left (the code as
// read when it has no blank or begins with one), looked up in the EAN map; a code the map lacks is listed.
// Before that, a code beginning with "1" whose first 10 characters are a whole number is tried as an article
// code with an EAN row: that EAN becomes the code, and the reading does not advance the bar. The line EAN is
// the code either way.
Lookup searchCode(Tables &tables, const Reading &reading);
// The same without the article-code attempt.
Lookup searchCodeOnly(Tables &tables, const Reading &reading);

// An EAN field beside an article code (Meteor): a field starting with a blank is no EAN, and the article
// code's first EAN row gives the code; otherwise the field cut at a blank among its first six characters and
// filled with zeros to 6 is sought in the EAN map, whose article replaces the line's. The article looked up
// is the one so reached; the line EAN is the code filled with zeros to 13.
Lookup eanOrArticleField(Tables &tables, const Reading &reading);
// The article code alone: its first EAN row gives the line EAN (blank when it has none).
Lookup articleField(Tables &tables, const Reading &reading);

// The first EAN containing the code as read (blanks included) decides the article; the line EAN is that EAN.
Lookup containsCode(Tables &tables, const Reading &reading);

// CipherLab 8000: the code, a number, made 13 digits; when no EAN contains it, the article code of its value
// with an EAN row gives the EAN (and the code printed); then the EAN map. An EAN the map lacks is noted with
// the store program's description of it.
Lookup cipherLab8000(Tables &tables, const Reading &reading);
// Its "Aggiunge a Ordine": the code as read (an 8-character code followed by "00000"), the first EAN
// containing it as the line EAN.
Lookup cipherLab8000Append(Tables &tables, const Reading &reading);

// CipherLab 8001: the code, a number, made 13 digits; the EAN map by that EAN, and only when it is absent the
// first EAN containing its first 12 digits (a whole shifted code could be another article's).
Lookup cipherLab8001(Tables &tables, const Reading &reading);

// Telxon: the 13 characters as read in the EAN map; otherwise, when its first 8 read as 0 and its last 5 as
// more, those 5 are an internal article code whose own EAN (`ea1art`) becomes the line's. Anything else is
// not found (the line EAN of a placeholder is the code as read).
Lookup headTail(Tables &tables, const Reading &reading);

} // namespace brex::readers

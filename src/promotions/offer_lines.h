#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

// The lines of one promotion as the offer window lists them: its select, the filter on the promotion in work and
// the searches. Typed text enters the SQL only through the quoting helpers, so an apostrophe or a wildcard
// character is searched as it stands.
namespace brex::promotions {

// The offer window's twenty columns, from `locmo`.
QString offerSelect();
// " WHERE bnumer= <number> and bannoc = <year> ".
QString promotionFilter(qint32 number, qint32 year);
// The order at opening.
QString offerOpeningOrder();

// The where and order-by pieces of a search.
struct Search {
    QString where;
    QString order;
};

// Description from the typed text on (each change of the alphabetical box).
Search fromDescription(qint32 number, qint32 year, const QString &typed);
// Description holding the typed text (Enter in the alphabetical box); every line for an empty text.
Search descriptionContaining(qint32 number, qint32 year, const QString &typed);
// EAN holding the typed text.
Search eanContaining(qint32 number, qint32 year, const QString &typed);
// Article code equal to a typed whole number; any other text finds no line, an empty one every line.
Search articleCode(qint32 number, qint32 year, const QString &typed);
// Group description holding the typed text, across every promotion; every line of every promotion for an empty
// text.
Search groupContaining(const QString &typed);
// Supplier article code holding the typed text.
Search supplierCodeContaining(qint32 number, qint32 year, const QString &typed);

// Whether a field value read from the database is a number (a text or no value is not).
bool isNumberValue(const QVariant &value);

// Grid columns of the offer window (from 1).
inline constexpr int kColQta = 1;
inline constexpr int kColUnit = 5;
inline constexpr int kColMargVen = 13;
inline constexpr int kColBns = 19;

} // namespace brex::promotions

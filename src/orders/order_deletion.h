#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Deleting a range of orders of one year and marking every order line as sent ("Sistema Ordini").
// dbPath is the Windows path of the main database; database failures throw brex::db::DbError.
namespace brex::orders {

// Messages of the range check.
inline constexpr const char *kFirstNumberZeroText = "Il numero iniziale ordini non può essere zero !!!";
inline constexpr const char *kLastNumberZeroText = "Il numero finale ordini non può essere zero !!!";
inline constexpr const char *kFirstAboveLastText = "Il numero iniziale non può essere maggiore del numero finale !!!";
inline constexpr const char *kFirstNotNumberText = "Il numero iniziale ordini deve essere un numero intero !!!";
inline constexpr const char *kLastNotNumberText = "Il numero finale ordini deve essere un numero intero !!!";
inline constexpr const char *kYearNotNumberText = "L'anno degli ordini deve essere un numero intero !!!";

// A box that must hold a whole number: digits only, blanks around allowed, at most 9 digits. Anything else
// (empty, a sign, a decimal, letters, "3 or 1=1") gives nothing, so what the user typed can never change
// which orders a deletion reaches.
std::optional<qint32> wholeNumber(const QString &text);

// The range the three boxes ask for, or the message that refuses it. The checks run in the order the user
// reads the boxes: first number, last number, their order, then the year.
struct DeletionRange {
    qint32 year = 0;
    qint32 first = 0;
    qint32 last = 0;
    QString refusal; // empty when the range may be deleted
};
DeletionRange checkDeletionRange(const QString &yearText, const QString &firstText, const QString &lastText);

// The queries of the headers and of the lines of the range (the window keeps the lines' pieces in sqlgri).
QString rangeHeadersQuery(qint32 year, qint32 first, qint32 last);
QString rangeLinesSelect();
QString rangeLinesWhere(qint32 year, qint32 first, qint32 last);
QString rangeLinesOrder();

// Deletes every header of `testa` and every line of `movimenti` of the year whose order number lies in
// first..last (both included), whatever the order's state, in one transaction: headers first, then lines.
// A range holding nothing deletes nothing.
struct DeletionCounts {
    int headers = 0;
    int lines = 0;
};
DeletionCounts deleteOrderRange(const QString &dbPath, qint32 year, qint32 first, qint32 last);

// Marks every line of every order as sent (`bflag3` true), in one transaction; the headers' states stay.
// Returns the number of lines.
int markAllLinesSent(const QString &dbPath);

} // namespace brex::orders

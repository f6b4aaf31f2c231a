#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

#include "core/values/currency.h"

// Work on the order header `testa`, the order as a whole and the store record's transmission hand-off.
// dbPath is always the Windows path of the main database; database failures throw brex::db::DbError.
namespace brex::orders {

// The header of an order as the editor reads it when it opens (Null fields stay invalid QVariants).
struct HeaderRow {
    bool exists = false;
    QVariant cliente, codsede, dsccliente, dscsede, fl3ts, fl1ts, codlis;
};
HeaderRow readHeader(const QString &dbPath, qint32 year, qint32 number);

// What the editor writes into the header of the order it shows.
struct HeaderValues {
    qint32 year = 0;
    qint32 number = 0;
    qint32 codcli = 0;   // customer (`cliente`)
    QString dsccli;      // store name (`dsccliente`)
    QString lisatt;      // price-list code (`codlis`)
    QString dscsed;      // delivery site description (`dscsede`)
    qint16 sedatt = 0;   // delivery site code (`codsede`)
    QDate today;         // `dataor` of a new header
};
enum class HeaderWrite { Skipped, Created, Updated };

// Creates the header (today's date, state "I", kind 1) or updates the existing one; both take the customer,
// price list and site given. Nothing is written when codcli or number is 0.
HeaderWrite testata(const QString &dbPath, const HeaderValues &values);

// Stores a chosen delivery site into the existing header; false when there is no header.
bool writeHeaderSite(const QString &dbPath, qint32 year, qint32 number, const QString &dscsed, qint16 sedatt);

// Mark-up percentage (`ric`) of a delivery site of a customer; nothing when the site does not exist.
std::optional<qint32> siteMarkup(const QString &dbPath, qint32 codcli, qint16 sedatt);

// True when the order has at least one line.
bool orderHasLines(const QString &dbPath, qint32 year, qint32 number);

// Deletes every line of the order and its header, in one transaction.
void deleteOrder(const QString &dbPath, qint32 year, qint32 number);

// Deletes the header of an order that has no line (an order opened and left empty); true when deleted.
bool deleteHeaderIfEmpty(const QString &dbPath, qint32 year, qint32 number);

// The order handed to the transmission program through the store record (`clienti`, codcliente 1).
struct HandOff {
    qint32 numtra = 0;   // -> numord
    qint16 anntra = 0;   // -> annord
    QString dattra;      // -> datord (the date text, dd/mm/yyyy)
    Currency totatt;     // -> totord
};
// false when the store record does not exist (nothing is written).
bool writeHandOff(const QString &dbPath, const HandOff &handOff);

// Sets a transmitted order back to "to be transmitted" (fl3ts "I"); false when the header does not exist.
// The lines keep their sent flags.
bool reactivateOrder(const QString &dbPath, qint32 year, qint32 number);

} // namespace brex::orders

#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The order made from the quantities typed on the lines of the promotion in work (`creo_off`).
namespace brex::promotions {

struct OfferOrder {
    bool created = false;  // false: no line with a quantity has an article of the master, nothing was written
    qint32 year = 0;       // the order's year and number
    qint32 number = 0;
    int lines = 0;         // order lines written
    QStringList missing;   // "code description" of each line with a quantity whose article is not in the master
};

// Builds a new order from the lines of the promotion in work (promatt numatt and annpro) that hold a quantity,
// in one transaction on the main database at `dbPath`: the header (numbered in the year of the current order,
// the current year when none is set; store name, customer and price list of the store settings; the order type
// from the promotion's kind; the sell-out dates as texts) and a line for each promotion line whose article is in
// the master, numbered from 1 without gaps. The quantity of every line taken is cleared. When no line has an
// article nothing at all is written and the quantities stay.
// When an order is made, the current order becomes it: ordatt annatt, numatt, datatt (today when not set) and
// numrig (lines written). Database failures throw db::DbError and change nothing.
OfferOrder creo_off(const QString &dbPath);

// The order type of a promotion kind: "VOLANTINO CASH" for "L", "GRAN RISPARMIO" for "V", none otherwise.
QString orderType(const QString &kind);

} // namespace brex::promotions

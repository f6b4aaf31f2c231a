#pragma once

#include <QString>
#include <QtGlobal>

// The group's order server keeps one entry per order it received, named "000000" + the store code in six
// digits + the day (8 characters) + the time (4 characters) + anything.
namespace brex::transmission {

// "Ordine Codice Cliente " + code + "   <RICEVUTO> il " + day + "  alle ore " + time for an entry of the
// store `storeCode` (six digits with leading zeros); empty for any other entry.
QString receivedOrderLine(const QString &entryName, const QString &storeCode);

} // namespace brex::transmission

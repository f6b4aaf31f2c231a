/*
 * Turns an entry name from the order server into a status line, but only when the first six
 * characters are zeros and the next six equal `storeCode`; any other entry gives an empty string.
 */
#include "transmission/received_orders.h"

namespace brex::transmission {

QString receivedOrderLine(const QString &entryName, const QString &storeCode)
{
    if (entryName.left(6) != QLatin1String("000000") || entryName.mid(6, 6) != storeCode)
        return QString();
    return QStringLiteral("Ordine Codice Cliente ") + entryName.mid(6, 6) + QStringLiteral("   <RICEVUTO> il ")
           + entryName.mid(12, 8) + QStringLiteral("  alle ore ") + entryName.mid(20, 4);
}

} // namespace brex::transmission

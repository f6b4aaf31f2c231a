/*
 * Builds the SQL record sources for the eanconv window: the load step is fixed on supplier 1, and
 * a supplier choice puts its number into the query through db::sqlNumber.
 */
#include "shop/conversion_factors.h"

#include "core/db/sqlquote.h"

namespace brex::shop {

QString eanconvLoadSource()
{
    return QStringLiteral(
        "SELECT  [CodFor] ,[Ean],[fatconv] as NXM,[Azione],[EanAlternativo] FROM eanconv  WHERE codfor "
        "= 1 ORDER BY [ean]");
}

QString eanconvSupplierSource(int supplier)
{
    return QStringLiteral("SELECT  * FROM eanconv  WHERE codfor = ") + db::sqlNumber(supplier)
           + QStringLiteral(" ORDER BY [ean]");
}

} // namespace brex::shop

/*
 * Builds the variations browser's SQL pieces and writes the tick and the department back through
 * the data source. searchPieces quotes texts with sqlText and numbers with sqlNumber. storeTick
 * and storeDepartment both select the row, call edit, set one field and call update, in that
 * order.
 */
#include "variations/variations_list.h"

#include "core/db/datasource.h"
#include "core/db/sqlquote.h"
#include "core/values/numbers.h"

#include <limits>

namespace brex::variations {

QString variationsSelect()
{
    // The aliases are the names the grid and the prints use for the fields.
    return QStringLiteral("SELECT [Sel],[codart] as Codice,[desart] as Descrizione,[umart] as UnitaM,[Przvec],"
                          "[MargV],[przpub] as Prezzo,[MargN],[Perc],[ea1art] as Ean,[codvar] as Cod_Az,"
                          "[codrep] as Reparto,[przart] as Costo FROM variazioni ");
}

QString descriptionOrder()
{
    return QStringLiteral(" ORDER BY [desart]");
}

SearchPieces searchPieces(SearchBox box, const QString &typed)
{
    switch (box) {
    case SearchBox::Description:
        // The key is only a lower bound, so the listing runs from it to the end of the table.
        return {QStringLiteral(" WHERE desart  >=") + db::sqlText(typed) + QStringLiteral(" "), descriptionOrder()};
    case SearchBox::Ean:
        return {QStringLiteral(" WHERE ea1art >=") + db::sqlText(typed) + QStringLiteral("  "),
                QStringLiteral(" ORDER BY [ea1art]")};
    case SearchBox::Supplier:
        // Rows without a supplier never compare: even an empty key lists only rows that have one.
        return {QStringLiteral(" WHERE desfor  >=") + db::sqlText(typed) + QStringLiteral(" "),
                QStringLiteral(" ORDER BY [desfor],[desart]")};
    case SearchBox::Code:
        // A code search is built after the switch.
        break;
    }
    // "12ab" searches from 12; text that does not begin with a number searches from 0.
    const qint32 code = toInt32(leadingNumber(typed));
    return {QStringLiteral(" WHERE codart  >= ") + db::sqlNumber(code) + QStringLiteral(" "),
            QStringLiteral(" ORDER BY [codart]")};
}

void storeTick(db::DataSource &listing, int row, bool ticked)
{
    listing.setCurrentRow(row);
    listing.edit();
    // The tick is stored as "X" and removed as an empty string.
    listing.setField(QStringLiteral("Sel"), ticked ? QStringLiteral("X") : QStringLiteral(""));
    listing.update();
}

DepartmentEntry storeDepartment(db::DataSource &listing, int row, const QString &typed)
{
    double department = 0;
    // Text that is not an Italian number writes nothing.
    if (!parseItalianNumber(typed, &department))
        return DepartmentEntry::NotANumber;
    // Refused rather than clamped: a department cut to the limit would be another department, silently.
    const qint64 whole = roundHalfEven(department);
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return DepartmentEntry::BeyondLimit;
    listing.setCurrentRow(row);
    listing.edit();
    listing.setField(QStringLiteral("Reparto"), qint32(whole));
    listing.update();
    return DepartmentEntry::Stored;
}

QString departmentLimitText()
{
    // Both limits are printed with thousands grouping.
    return QStringLiteral("Attenzione !!! Il reparto deve essere un numero compreso tra %1 e %2: non è stato "
                          "registrato.")
        .arg(formatNumber(std::numeric_limits<qint32>::min(), QStringLiteral("#,###,###,##0")),
             formatNumber(std::numeric_limits<qint32>::max(), QStringLiteral("#,###,###,##0")));
}

} // namespace brex::variations

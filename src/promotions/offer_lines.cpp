/*
 * Builds SQL text for listing one promotion's lines in the offer window. It supplies a fixed
 * select from `locmo`, a where clause on the promotion's number and year, and search builders that
 * return a where and order-by pair to append to that select. Typed text reaches the SQL only
 * through `db::sqlText`, `db::sqlLikePattern` or `db::sqlNumber`.
 */
#include "promotions/offer_lines.h"

#include "core/db/sqlquote.h"

namespace brex::promotions {

namespace {

QString containing(const QString &column, const QString &typed)
{
    // The `*` on both sides matches the typed text anywhere in the column; "ab" gives " and
    // descrizione like '*ab*'" when the pattern helper leaves it unchanged.
    return QStringLiteral(" and ") + column + QStringLiteral(" like '*") + db::sqlLikePattern(typed) +
           QStringLiteral("*'");
}

} // namespace

bool isNumberValue(const QVariant &value)
{
    // Only these three types count, so another numeric type such as an unsigned or a float returns
    // false.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QString offerSelect()
{
    // The order of the aliases fixes the grid columns: Qta is 1, UM 5, MargVen 13 and bns 19, as
    // the header's `kCol` constants expect. `taglia` appears twice, as Stato and as T_Off.
    return QStringLiteral("SELECT [Sel] as Qta,[articoli] as Cod_Int,") +
           QStringLiteral("[eanrig] as Ean,[Descrizione] ,[Unitam] as UM,[Imballo],[costof] as Costo,[Iva] ,") +
           QStringLiteral("[PrzPro],[Marg],[taglia] as Stato,[PrzPub] as PrzVen,[ric] as MargVen,[codafo] as "
                          "CodFor,[taglia] as T_Off,") +
           QStringLiteral("[codrep],[codfor] ,[desgru],[bns],[cosmp] as CosVen FROM LOCMO");
}

QString promotionFilter(qint32 number, qint32 year)
{
    // The trailing space lets callers append "and ..." directly, as the order builder does with
    // "and sel > 0".
    return QStringLiteral(" WHERE bnumer= ") + db::sqlNumber(number) + QStringLiteral(" and bannoc = ") +
           db::sqlNumber(year) + QStringLiteral(" ");
}

QString offerOpeningOrder()
{
    return QStringLiteral("ORDER BY bnumer,descrizione,taglia DESC ");
}

Search fromDescription(qint32 number, qint32 year, const QString &typed)
{
    // `>=` lists lines whose description sorts at or after the typed text, not only those
    // beginning with it.
    return {promotionFilter(number, year) + QStringLiteral(" and descrizione >=  ") + db::sqlText(typed),
            QStringLiteral(" ORDER BY [descrizione]")};
}

Search descriptionContaining(qint32 number, qint32 year, const QString &typed)
{
    QString where = promotionFilter(number, year);
    if (!typed.isEmpty())
        where += containing(QStringLiteral("descrizione"), typed);
    return {where, QStringLiteral(" ORDER BY [descrizione]")};
}

Search eanContaining(qint32 number, qint32 year, const QString &typed)
{
    QString where = promotionFilter(number, year);
    if (!typed.isEmpty())
        where += containing(QStringLiteral("eanrig"), typed);
    return {where, QStringLiteral(" ORDER BY [eanrig]")};
}

Search articleCode(qint32 number, qint32 year, const QString &typed)
{
    QString where = promotionFilter(number, year);
    if (!typed.isEmpty()) {
        bool whole = false;
        // The text is trimmed before conversion; "12a" fails and adds " and 1 = 0", which matches
        // no line.
        const qint64 code = typed.trimmed().toLongLong(&whole);
        where += whole ? QStringLiteral(" and articoli = ") + db::sqlNumber(code) : QStringLiteral(" and 1 = 0");
    }
    return {where, QStringLiteral(" ORDER BY [articoli]")};
}

Search groupContaining(const QString &typed)
{
    QString where;
    // No promotion filter is added, so the search spans every promotion; empty text leaves no
    // where clause at all.
    if (!typed.isEmpty())
        where = QStringLiteral(" WHERE desgru like '*") + db::sqlLikePattern(typed) + QStringLiteral("*'");
    return {where, QStringLiteral(" ORDER BY [desgru],[descrizione]")};
}

Search supplierCodeContaining(qint32 number, qint32 year, const QString &typed)
{
    QString where = promotionFilter(number, year);
    if (!typed.isEmpty())
        where += containing(QStringLiteral("codafo"), typed);
    return {where, QStringLiteral(" ORDER BY [codafo]")};
}

} // namespace brex::promotions

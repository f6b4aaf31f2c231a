/*
 * Binds the promotion header and line structs to bulk inserts on locte and locmo, empties both
 * tables, and reads the offer-type names. Each writer's constructor fixes its column list once.
 * Its add then passes the values in that same order, so a column added to one list must go in at
 * the same position in the other.
 */
#include "promotions/promotion_tables.h"

#include <QStringList>

#include "core/db/database.h"
#include "core/values/numbers.h"

namespace brex::promotions {

// The values given to add must follow this column order; codutente comes first.
HeaderWriter::HeaderWriter(std::shared_ptr<db::Database> database)
    : m_insert(std::move(database), QStringLiteral("locte"),
               {QStringLiteral("codutente"), QStringLiteral("numero"), QStringLiteral("anno"), QStringLiteral("dataor"),
                QStringLiteral("dsccliente"), QStringLiteral("cliente"), QStringLiteral("data1"),
                QStringLiteral("data2"), QStringLiteral("tipo"), QStringLiteral("sel")})
{
}

void HeaderWriter::add(const PromotionHeader &h)
{
    // The leading 1 fills codutente, and the mark goes into sel.
    m_insert.insert({1, h.number, h.year, h.recordDate, h.description, h.customer, h.start, h.end, h.kind, h.mark});
}

LineWriter::LineWriter(std::shared_ptr<db::Database> database)
    : m_insert(std::move(database), QStringLiteral("locmo"),
               {QStringLiteral("bnumer"),   QStringLiteral("bannoc"),      QStringLiteral("bdator"),
                QStringLiteral("bns"),      QStringLiteral("articoli"),    QStringLiteral("imballo"),
                QStringLiteral("prezzo"),   QStringLiteral("codute"),      QStringLiteral("costof"),
                QStringLiteral("cosmp"),    QStringLiteral("quantita"),    QStringLiteral("bflag2"),
                QStringLiteral("iva"),      QStringLiteral("przpub"),      QStringLiteral("unitam"),
                QStringLiteral("eanrig"),   QStringLiteral("colli"),       QStringLiteral("codafo"),
                QStringLiteral("sconto"),   QStringLiteral("scopro"),      QStringLiteral("przpro"),
                QStringLiteral("codpro"),   QStringLiteral("commesso"),    QStringLiteral("descrizione"),
                QStringLiteral("taglia"),   QStringLiteral("desfor"),      QStringLiteral("desgru"),
                QStringLiteral("tipmov"),   QStringLiteral("bflag1"),      QStringLiteral("marg"),
                QStringLiteral("ric"),      QStringLiteral("codrep"),      QStringLiteral("dsccolore"),
                QStringLiteral("desa100")})
{
}

void LineWriter::add(const PromotionLine &l)
{
    // These 34 values match the constructor's 34 names one by one. The literals are the fixed
    // columns: 1 for codute, "AR" for tipmov, and 0 for quantita, colli, sconto, scopro and
    // commesso. Moving any value shifts every column after it.
    m_insert.insert({l.number,      l.year,         l.recordDate,   l.bns,
                     l.article,     l.pack,         l.price,        1,
                     l.cost,        l.averageCost,  0,              l.flag2,
                     l.vat,         l.publicPrice,  l.unit,         l.ean,
                     0,             l.supplierCode, 0,              0,
                     l.promotionalPrice, l.offerCode, 0,            l.description,
                     l.offerText,   l.supplier,     l.group,        QStringLiteral("AR"),
                     l.flag1,       l.margin,       l.markUp,       l.department,
                     l.newEanMark,  l.longDescription});
}

void emptyPromotions(db::Database &database)
{
    // With no WHERE clause, every row goes, whatever its codutente.
    database.execute(QStringLiteral("DELETE FROM locte"));
    database.execute(QStringLiteral("DELETE FROM locmo"));
}

QHash<qint64, QString> offerTypes(const std::shared_ptr<db::Database> &database)
{
    QHash<qint64, QString> types;
    // The row order is whatever the scan yields, and that order decides which name counts as
    // first.
    db::BulkScan rows(database, QStringLiteral("offtab"), {QStringLiteral("codice"), QStringLiteral("descrizione")});
    while (rows.next()) {
        // A row missing its code or its name is skipped, so a code whose only names are null is
        // absent from the hash.
        if (db::isNull(rows.value(0)) || db::isNull(rows.value(1)))
            continue;
        // The code is rounded half to even, so 2.5 becomes 2 and shares its key with code 2.
        const qint64 code = roundHalfEven(rows.value(0).toDouble());
        // The first name kept wins; later rows for the same key, including codes that round to it,
        // are ignored.
        if (!types.contains(code))
            types.insert(code, rows.value(1).toString());
    }
    return types;
}

} // namespace brex::promotions

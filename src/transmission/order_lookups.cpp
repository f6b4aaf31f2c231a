/*
 * Helpers for the order prints. unitKey normalizes a line's unit code, newUnitDescription supplies
 * the default text for a new code, and orderLinesQuery assembles the query for the order lines.
 * OrderLookups opens the unit and article tables the first time it needs them, keeps them open for
 * later seeks by index and shares one database handle. unitText inserts a unit code it does not
 * find, while existingUnitText only reads.
 */
#include "transmission/order_lookups.h"

#include "core/db/database.h"
#include "core/db/dbtypes.h"
#include "core/state/sqlgri.h"
#include "core/values/textfile.h"

namespace brex::transmission {

QString unitKey(const QString &unitam)
{
    // Blanks are removed everywhere, not only at the ends: "P L" becomes "PL".
    QString code = unitam;
    code.remove(QLatin1Char(' '));
    return fitRight(code, 2);
}

QString newUnitDescription(const QString &key)
{
    static const struct {
        const char *code;
        const char *description;
    } known[] = {{"PL", "Platò"}, {"CA", "Cassa"}, {"BU", "Busta"}, {"VA", "Vassosio"}, {"SA", "Sacco"}};
    // The match is exact and case-sensitive, so "pl" gets no description.
    for (const auto &k : known)
        if (key == QLatin1String(k.code))
            return QString::fromUtf8(k.description);
    return QString();
}

QString orderLinesQuery(Sqlgri &q, qint32 numatt, qint32 annatt, bool des50)
{
    // The des50 column is inserted before FROM, so the select list stays valid with or without it.
    q.sqlsel = QStringLiteral("SELECT [Articoli],[Quantita]as Colli,[eanrig] as CodiceEan ,[Descrizione],[UnitaM]as UM,"
                              "[Imballo]as Imb,[Prezzo]as Prezzo_C,[Iva],[totrig] as Totale,[Colli]as Pezzi,"
                              "[bannoc] as anno, [bnumer] as numero,[bns],[desgru],[note]")
               + (des50 ? QStringLiteral(",[des50] FROM movimenti ") : QStringLiteral(" FROM movimenti "));
    // The numbers are written into the text as decimal literals.
    q.sqlwhe = QStringLiteral(" WHERE bnumer = %1 and  bannoc = %2 ").arg(numatt).arg(annatt);
    q.sqlord = QStringLiteral(" ORDER BY [bannoc],[bnumer],[bns]");
    // The three pieces stay in `q`, replacing what it held, and their concatenation is returned.
    return q.sqlsel + q.sqlwhe + q.sqlord;
}

OrderLookups::OrderLookups(std::shared_ptr<db::Database> database) : m_db(std::move(database)) {}

bool OrderLookups::seekUnit(const QString &key)
{
    // The table is opened and indexed on "codice" only on the first seek; later seeks reuse it.
    if (!m_units.isOpen()) {
        m_units = m_db->openTable(QStringLiteral("unita"));
        m_units.setIndex(QStringLiteral("codice"));
    }
    // After the seek the matched row is current; unitDescription reads that row, so it is called
    // only after a successful seek.
    m_units.seek(QStringLiteral("="), key);
    return !m_units.noMatch();
}

QString OrderLookups::unitDescription() const
{
    const db::Value v = m_units.field(QStringLiteral("descrizione"));
    return db::isNull(v) ? QString() : v.toString();
}

QString OrderLookups::unitText(const QString &unitam)
{
    const QString key = unitKey(unitam);
    if (seekUnit(key))
        return unitDescription();
    const QString description = newUnitDescription(key);
    // An unknown code is stored even when its description is empty; the next call then finds it
    // and returns empty without adding it again.
    m_units.addNew();
    m_units.setField(QStringLiteral("codice"), key);
    m_units.setField(QStringLiteral("descrizione"), description);
    m_units.update();
    return description;
}

QString OrderLookups::existingUnitText(const QString &unitam)
{
    return seekUnit(unitKey(unitam)) ? unitDescription() : QString();
}

QString OrderLookups::description(qint32 article, const QString &lineDescription)
{
    // The article table is opened once in the same way, on its "primary" index.
    if (!m_articles.isOpen()) {
        m_articles = m_db->openTable(QStringLiteral("articolo"));
        m_articles.setIndex(QStringLiteral("primary"));
    }
    m_articles.seek(QStringLiteral("="), article);
    // Only a missing article falls back to the line's text; a found article with a Null desart
    // gives an empty string.
    if (m_articles.noMatch())
        return lineDescription;
    const db::Value v = m_articles.field(QStringLiteral("desart"));
    return db::isNull(v) ? QString() : v.toString();
}

} // namespace brex::transmission

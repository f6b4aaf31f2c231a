/*
 * Builds the SQL pieces of the price-list ordering grid and does that grid's database work:
 * marking articles already on unsent order lines, reading a price list's description, finding an
 * article by part of its EAN, storing typed packages on the article, and confirming them as order
 * lines. Typed packages live in articolo.colli until writeTypedArticles turns each such article
 * into a new movimenti line and clears the packages in the same transaction. The caller appends
 * the WHERE and ORDER BY pieces to pricelistSelect's text. typedArticles and writeTypedArticles
 * append pricelistSelectedWhere themselves, so the select they are given must be the bare SELECT
 * ... FROM piece.
 */
#include "orders/pricelist_order.h"

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/recordset.h"
#include "core/db/sqlquote.h"
#include "core/db/transaction.h"
#include "core/values/numbers.h"
#include "orders/order_lines.h"

namespace brex::orders {

QString pricelistSelect(const QString &tabatt)
{
    // The aliases are the names read back later: writeTypedArticles reads Codice, UnitaM, Imballo,
    // Prezzo, Iva, Gruppo, Ean and Descrizione, plus the unaliased Colli and przoff, and
    // typedArticles reads Codice, Descrizione and marchio.
    return QStringLiteral("SELECT [Colli],[quantiuo] as Ord,[codart] as Codice,[desart] as Descrizione,"
                          "[umart] as UnitaM,[imbart] as Imballo,[przart] as Prezzo,[ivart] as Iva, "
                          "[desgru] as Gruppo,[ea1art] as Ean,[desfor] as Fornitore,[marchio],[fl1art] as Off,"
                          "[przoff] FROM ")
           + tabatt;
}

QString pricelistWhere(const QString &gesatt)
{
    // gesatt enters only through sqlText quoting, and the trailing blank keeps it apart from an
    // ORDER BY appended next.
    return QStringLiteral(" WHERE tipges= ") + db::sqlText(gesatt) + QLatin1Char(' ');
}

QString pricelistDescriptionWhere(const QString &typed, const QString &gesatt)
{
    // A text that withoutNul leaves empty gives only the management-type filter, so an empty box
    // lists every article of that type.
    if (db::withoutNul(typed).isEmpty())
        return QStringLiteral(" WHERE   tipges= ") + db::sqlText(gesatt) + QLatin1Char(' ');
    // The '*' on both sides let the typed text stand anywhere in the description, e.g. typed
    // "olio" matches "bottiglia olio extra".
    return QStringLiteral(" WHERE  desart  like '*") + db::sqlLikePattern(typed) + QStringLiteral("*' and tipges= ")
           + db::sqlText(gesatt) + QLatin1Char(' ');
}

QString pricelistEanWhere(std::optional<qint32> article, const QString &gesatt)
{
    // With no article from the EAN search the condition is never true, so the grid shows no rows
    // instead of every row.
    if (!article)
        return QStringLiteral(" WHERE 1 = 0 ");
    return QStringLiteral(" WHERE [codart] = ") + db::sqlNumber(qint64(*article)) + QStringLiteral("  and tipges = ")
           + db::sqlText(gesatt) + QLatin1Char(' ');
}

QString pricelistSelectedWhere()
{
    // A Null colli, as the confirmation leaves it, fails this test just like 0, so confirmed
    // articles drop out of the selection.
    return QStringLiteral(" WHERE colli  <> 0 ");
}

QString pricelistOpeningOrder()
{
    // Larger typed packages come first, and ties, including the untyped articles, fall back to
    // description order.
    return QStringLiteral(" ORDER BY [colli]DESC ,[desart] ASC");
}

QString pricelistDescriptionOrder()
{
    return QStringLiteral(" ORDER BY [desart]");
}

QString pricelistEanOrder()
{
    return QStringLiteral(" ORDER BY [ea1art]");
}

QString pricelistPriceOrder(const QString &direction)
{
    return QStringLiteral(" ORDER BY [przart] ") + direction;
}

QString nextPriceDirection(const QString &verord)
{
    // Only an exact "DESC" gives "ASC ". Any other value, an empty one on the first sort or "ASC "
    // itself, gives "DESC", so the direction alternates from click to click.
    return verord == QLatin1String("DESC") ? QStringLiteral("ASC ") : QStringLiteral("DESC");
}

void markOrderedArticles(const QString &dbPath, std::optional<qint32> year)
{
    auto database = db::Database::open(dbPath);
    // Clearing the marks and setting them again share this transaction, which is committed only
    // after both passes.
    db::Transaction tr(database);

    db::DataSource marked;
    marked.setDatabaseName(dbPath);
    // Only the articles that carry a mark are read and set back to 0, rather than every article.
    marked.setRecordSource(QStringLiteral("SELECT * FROM articolo WHERE quantiuo <>  0"));
    marked.refresh();
    for (marked.moveFirst(); !marked.eof(); marked.moveNext()) {
        marked.edit();
        marked.setField(QStringLiteral("quantiuo"), 0);
        marked.update();
    }

    db::DataSource unsent;
    unsent.setDatabaseName(dbPath);
    QString sql = QStringLiteral("SELECT * FROM movimenti WHERE bflag3 = 0");
    // Without a year, the unsent lines of every year mark their articles.
    if (year)
        sql += QStringLiteral(" and bannoc = ") + db::sqlNumber(qint64(*year));
    unsent.setRecordSource(sql);
    unsent.refresh();
    db::Recordset articles = database->openTable(QStringLiteral("articolo"));
    articles.setIndex(QStringLiteral("primary"));
    for (unsent.moveFirst(); !unsent.eof(); unsent.moveNext()) {
        const db::Value code = unsent.field(QStringLiteral("articoli"));
        // A line without an article code marks nothing.
        if (db::isNull(code))
            continue;
        articles.seek(QStringLiteral("="), code);
        // A code missing from articolo is skipped rather than stopping the pass.
        if (articles.noMatch())
            continue;
        articles.edit();
        // The value is overwritten, not summed: if the lines met hold 3 and then 5 packages of the
        // same article, the mark is 5. quantita holds the packages, while the line's Colli holds
        // pieces.
        articles.setField(QStringLiteral("quantiuo"), numericValue(unsent.field(QStringLiteral("quantita"))));
        articles.update();
    }
    tr.commit();
}

QString priceListDescription(const QString &dbPath, const QString &lisatt)
{
    auto database = db::Database::open(dbPath);
    db::Recordset lists = database->openTable(QStringLiteral("listini"));
    lists.setIndex(QStringLiteral("codlis"));
    lists.seek(QStringLiteral("="), lisatt);
    // A code missing from listini gives an empty description rather than an error.
    if (lists.noMatch())
        return QString();
    return lists.field(QStringLiteral("dsclistino")).toString();
}

std::optional<qint32> articleByEanPart(const QString &dbPath, const QString &typed)
{
    if (db::withoutNul(typed).isEmpty())
        return std::nullopt;
    db::DataSource map;
    map.setDatabaseName(dbPath);
    // No ORDER BY is given, so when several rows of the EAN map contain the text, the row read is
    // whichever one the source returns first.
    map.setRecordSource(QStringLiteral("SELECT  * FROM codean WHERE  eanare  like '*") + db::sqlLikePattern(typed)
                        + QStringLiteral("*'   "));
    map.refresh();
    if (map.recordCount() == 0)
        return std::nullopt;
    map.moveFirst();
    const db::Value code = map.field(QStringLiteral("codare"));
    // A matched row that has no article code counts as not found.
    if (db::isNull(code))
        return std::nullopt;
    return toInt32(code.toDouble());
}

bool setTypedPackages(const QString &dbPath, qint32 article, const QString &text)
{
    auto database = db::Database::open(dbPath);
    db::Recordset articles = database->openTable(QStringLiteral("articolo"));
    articles.setIndex(QStringLiteral("primary"));
    articles.seek(QStringLiteral("="), article);
    // False only when the article is absent; a text that is not a number still returns true, with
    // nothing written.
    if (articles.noMatch())
        return false;
    double ignored = 0;
    // The parsed value is thrown away: parseItalianNumber only decides whether to write, and colli
    // takes leadingNumber(text) instead.
    if (parseItalianNumber(text, &ignored)) {
        articles.edit();
        articles.setField(QStringLiteral("colli"), leadingNumber(text));
        articles.update();
    }
    return true;
}

Currency orderedPrice(Currency listPrice, qint32 markupPercent, double offerPrice)
{
    // A positive offer price wins outright and gets no mark-up; an offer price of 0 or below falls
    // back to the list price.
    if (offerPrice > 0)
        return Currency::fromDouble(offerPrice);
    // E.g. a list price of 10.00 with markupPercent 15 gives 10.00 + 1.50 = 11.50, and a mark-up
    // of 0 leaves the list price.
    return listPrice + listPrice * (double(markupPercent) / 100.0);
}

QList<TypedArticle> typedArticles(const QString &dbPath, const QString &select)
{
    db::DataSource rows;
    rows.setDatabaseName(dbPath);
    // This is the same filter the confirmation applies, so the list names the rows
    // writeTypedArticles will write, provided nothing changes between the two calls.
    rows.setRecordSource(select + pricelistSelectedWhere());
    rows.refresh();
    QList<TypedArticle> list;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        TypedArticle a;
        // Codice may arrive as a number or as text; numericValue accepts either before toInt32
        // turns it into the code.
        a.code = toInt32(numericValue(rows.field(QStringLiteral("Codice"))));
        a.description = rows.field(QStringLiteral("Descrizione")).toString();
        a.marchio = rows.field(QStringLiteral("marchio")).toString();
        list.append(a);
    }
    return list;
}

QString marchioWarning(const QString &description)
{
    return QStringLiteral("Attenzione !!!  Questo prodotto ") + description
           + QStringLiteral(" potrebbe non  essere disponibile o non ordinabile a Magazzino");
}

ConfirmedLines writeTypedArticles(const QString &dbPath, const QString &select, qint32 year, qint32 number,
                                  qint32 markupPercent, const QDate &today)
{
    auto database = db::Database::open(dbPath);
    db::Transaction tr(database);

    db::DataSource rows; // the articles with packages typed
    rows.setDatabaseName(dbPath);
    rows.setRecordSource(select + pricelistSelectedWhere());
    rows.refresh();

    db::DataSource lines; // the lines of the order
    lines.setDatabaseName(dbPath);
    // lineOrder puts the highest line last, which moveLast reads below.
    lines.setRecordSource(QStringLiteral("SELECT * FROM movimenti") + allLinesWhere(year, number) + lineOrder());
    lines.refresh();

    // Numbered after the highest line as it is now: lines added meanwhile (the quick entry stays usable
    // beside this window) are never overwritten or doubled.
    ConfirmedLines result;
    // An order with no lines keeps lastLine at 0, so its first new line is 1.
    if (lines.recordCount() > 0) {
        lines.moveLast();
        result.lastLine = qint32(roundHalfEven(numericValue(lines.field(QStringLiteral("bns")))));
    }

    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // Lines are numbered in sequence: with 12 as the highest line and three articles typed,
        // the new lines are 13, 14 and 15.
        ++result.lastLine;
        const Currency price = orderedPrice(db::toCurrency(rows.field(QStringLiteral("Prezzo"))), markupPercent,
                                            numericValue(rows.field(QStringLiteral("przoff"))));
        const double packages = numericValue(rows.field(QStringLiteral("Colli")));
        const double packageSize = numericValue(rows.field(QStringLiteral("Imballo")));
        // E.g. 4 packages of 6 give 24 pieces; the amount below is price x pieces whatever the
        // unit.
        const double pieces = packages * packageSize;

        lines.addNew();
        lines.setField(QStringLiteral("bns"), result.lastLine);
        lines.setField(QStringLiteral("bannoc"), year);
        lines.setField(QStringLiteral("bnumer"), number);
        lines.setField(QStringLiteral("bdator"), today);
        lines.setField(QStringLiteral("articoli"), rows.field(QStringLiteral("Codice")));
        lines.setField(QStringLiteral("unitam"), rows.field(QStringLiteral("UnitaM")));
        lines.setField(QStringLiteral("imballo"), packageSize);
        lines.setField(QStringLiteral("prezzo"), price.toDouble());
        // These columns are crossed: quantita takes the packages and Colli the pieces, matching
        // the aliases the order grid uses.
        lines.setField(QStringLiteral("quantita"), packages);
        lines.setField(QStringLiteral("Colli"), pieces);
        // The amount is computed in Currency before it is stored as a double, e.g. 11.50 x 24 =
        // 276.00.
        lines.setField(QStringLiteral("totrig"), (price * pieces).toDouble());
        lines.setField(QStringLiteral("descrizione"), rows.field(QStringLiteral("Descrizione")));
        lines.setField(QStringLiteral("iva"), rows.field(QStringLiteral("Iva")));
        lines.setField(QStringLiteral("eanrig"), rows.field(QStringLiteral("Ean")));
        lines.setField(QStringLiteral("desgru"), rows.field(QStringLiteral("Gruppo")));
        lines.update();

        rows.edit();
        // Setting colli to Null takes the article out of pricelistSelectedWhere, so a later
        // confirmation does not write it again.
        rows.setField(QStringLiteral("Colli"), db::Value());
        rows.update();
        ++result.written;
    }
    // The new lines and the cleared packages are committed together.
    tr.commit();
    return result;
}

} // namespace brex::orders

/*
 * Turns packages typed in a price-list grid into lines of an order. storePackages and
 * clearPackages write the typed figure on an article; creo_off and writeSelectedArticles then read
 * the rows of a caller's query, append one order line per row after the order's highest line, and
 * clear each handled row's packages to Null. Each writer works inside one transaction opened on
 * the database and commits only after its loop; creo_off may take a new order number and adds a
 * header only then, while writeSelectedArticles always checks the header. The numerator texts are
 * the warnings for a missing numerator.
 */
#include "consultation/order_from_pricelist.h"

#include <QSet>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/recordset.h"
#include "core/db/transaction.h"
#include "core/values/currency.h"
#include "core/values/numbers.h"
#include "orders/numbering.h"
#include "orders/order_lines.h"
#include "orders/pricelist_order.h"
#include "orders/quick_entry.h"

namespace brex::consultation {

using orders::numericValue;

namespace {

QString numeratorText(const QString &what)
{
    return QStringLiteral("ATTENZIONE !!! i dati ") + what
           + QStringLiteral(" non possono essere registrati perchè manca l'attivazione del numeratore.Cliccare su "
                            "Tabelle/Numeratori/Crea Numeratori/OK .Il programma deve dare il seguente messaggio: I "
                            "NUMERATORI PER IL NUOVO ANNO SONO STATI CREATI");
}

// Adds the order's header when the order has none; true when it was added.
bool addHeaderIfMissing(const QString &dbPath, qint32 year, qint32 number, const OrderStore &store, const QDate &today)
{
    db::DataSource headers;
    headers.setDatabaseName(dbPath);
    headers.setRecordSource(QStringLiteral("SELECT * FROM testa"));
    headers.refresh();
    // The header is matched on number and year together; an existing one is left untouched, so the
    // store's customer and list never overwrite it.
    headers.findFirst(QStringLiteral(" numero = ") + QString::number(number) + QStringLiteral(" and  anno = ")
                      + QString::number(year) + QLatin1Char(' '));
    if (!headers.noMatch())
        return false;
    headers.addNew();
    orders::setNewHeaderFields(headers, year, number, today);
    // The customer description is padded or cut to exactly 35 characters, and only the first two
    // characters of the list code are kept.
    headers.setField(QStringLiteral("dsccliente"), store.dsccli.leftJustified(35, QLatin1Char(' '), true));
    headers.setField(QStringLiteral("cliente"), store.codcli);
    headers.setField(QStringLiteral("codlis"), store.lisatt.left(2));
    headers.setField(QStringLiteral("codsede"), 0);
    headers.setField(QStringLiteral("dscsede"), QStringLiteral(" "));
    headers.update();
    return true;
}

db::DataSource orderLines(const QString &dbPath, qint32 year, qint32 number)
{
    db::DataSource lines;
    lines.setDatabaseName(dbPath);
    lines.setRecordSource(QStringLiteral("SELECT * FROM movimenti") + orders::allLinesWhere(year, number));
    lines.refresh();
    return lines;
}

} // namespace

QString numeratorMessage()
{
    return numeratorText(QStringLiteral("della promozione"));
}

QString orderNumeratorMessage()
{
    return numeratorText(QStringLiteral("dell'ordine"));
}

bool storePackages(const QString &dbPath, qint32 article, const QString &gesatt, const QString &text)
{
    {
        auto database = db::Database::open(dbPath);
        db::Recordset articles = database->openTable(QStringLiteral("articolo"));
        articles.setIndex(QStringLiteral("primary"));
        articles.seek(QStringLiteral("="), article);
        // Compared as the engine compares the type in the window's queries: case and trailing blanks ignored.
        if (articles.noMatch()
            || articles.field(QStringLiteral("tipges")).toString().trimmed().compare(gesatt.trimmed(), Qt::CaseInsensitive)
                   != 0)
            return false;
    }
    // Reached only for an existing article of the window's management type; a missing or different
    // article returns false with nothing written.
    return orders::setTypedPackages(dbPath, article, text);
}

bool clearPackages(const QString &dbPath, qint32 article)
{
    // Clearing writes the text "0", not the Null that the order writers leave in the grid rows.
    return orders::setTypedPackages(dbPath, article, QStringLiteral("0"));
}

OrderFromPriceList creo_off(const QString &dbPath, const QString &gridQuery, qint32 year, qint32 currentNumber,
                            const OrderStore &store, const QDate &today)
{
    auto database = db::Database::open(dbPath);
    // The number is taken inside the transaction, so no other writer can give it to a second order meanwhile.
    db::Transaction tr(database);

    OrderFromPriceList result;
    // A non-zero current number extends that order; 0 asks for the year's next number, and a 0
    // back from it means the numerator is missing.
    result.number = currentNumber != 0 ? currentNumber : orders::nextOrderNumber(dbPath, year);
    if (result.number == 0) {
        result.numeratorMissing = true;
        return result;
    }

    if (currentNumber == 0)
        addHeaderIfMissing(dbPath, year, result.number, store, today);

    result.lastLine = orders::highestLine(dbPath, year, result.number);

    db::DataSource rows;
    rows.setDatabaseName(dbPath);
    rows.setRecordSource(gridQuery);
    rows.refresh();

    db::DataSource lines = orderLines(dbPath, year, result.number);

    db::Recordset articles = database->openTable(QStringLiteral("articolo"));
    articles.setIndex(QStringLiteral("primary"));

    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const qint32 code = toInt32(numericValue(rows.field(QStringLiteral("Codice"))));
        articles.seek(QStringLiteral("="), code);
        // A row whose article no longer exists writes no line and uses no line number.
        if (!articles.noMatch()) {
            const double packages = numericValue(rows.field(QStringLiteral("Colli")));
            const double packageSize = numericValue(rows.field(QStringLiteral("Imb")));
            // Packages times package size gives pieces: 3 packages of 12 give 36, stored in the
            // line's Colli while quantita keeps the 3.
            const double pieces = packages * packageSize;
            const Currency cost = db::toCurrency(rows.field(QStringLiteral("Costo")));
            const double offer = numericValue(rows.field(QStringLiteral("przoff")));

            ++result.lastLine;
            lines.addNew();
            lines.setField(QStringLiteral("bnumer"), result.number);
            lines.setField(QStringLiteral("bannoc"), year);
            lines.setField(QStringLiteral("bdator"), today);
            lines.setField(QStringLiteral("bns"), result.lastLine);
            lines.setField(QStringLiteral("articoli"), rows.field(QStringLiteral("Codice")));
            lines.setField(QStringLiteral("imballo"), rows.field(QStringLiteral("Imb")));
            lines.setField(QStringLiteral("quantita"), rows.field(QStringLiteral("Colli")));
            lines.setField(QStringLiteral("iva"), rows.field(QStringLiteral("Iva")));
            // A positive offer price wins over the cost and is passed through Currency first; an
            // offer of 0 or less falls back to the cost.
            lines.setField(QStringLiteral("prezzo"), offer > 0 ? Currency::fromDouble(offer).toDouble() : cost.toDouble());
            lines.setField(QStringLiteral("unitam"), rows.field(QStringLiteral("UM")));
            lines.setField(QStringLiteral("eanrig"), rows.field(QStringLiteral("ea1art")));
            lines.setField(QStringLiteral("Colli"), pieces);
            lines.setField(QStringLiteral("descrizione"), rows.field(QStringLiteral("Descrizione")));
            // The amount stays at the cost even when the offer price is the line's price; the editor
            // recomputes every amount when it opens the order.
            lines.setField(QStringLiteral("totrig"), (cost * pieces).toDouble());
            lines.update();
            ++result.written;
        }
        // Cleared (Null, not 0) whether or not the article still exists.
        rows.edit();
        rows.setField(QStringLiteral("Colli"), db::Value());
        rows.update();
    }
    // Committed only after every row has been written and cleared, so the lines and the cleared
    // packages are stored together.
    tr.commit();
    return result;
}

SelectedLines writeSelectedArticles(const QString &dbPath, const QString &rowsQuery, qint32 year, qint32 number,
                                    const OrderStore &store, const QDate &today)
{
    auto database = db::Database::open(dbPath);
    db::Transaction tr(database);

    SelectedLines result;
    // Unlike creo_off, the number comes from the caller, the header check always runs, and whether
    // a header was added is returned.
    result.headerAdded = addHeaderIfMissing(dbPath, year, number, store, today);
    result.lastLine = orders::highestLine(dbPath, year, number);

    db::DataSource rows;
    rows.setDatabaseName(dbPath);
    rows.setRecordSource(rowsQuery);
    rows.refresh();
    db::DataSource lines = orderLines(dbPath, year, number);

    QSet<qint64> ordered;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // An article has a row per EAN: its first row orders it, once.
        const qint64 code = roundHalfEven(numericValue(rows.field(QStringLiteral("codart"))));
        if (ordered.contains(code))
            continue;
        ordered.insert(code);
        // These are the raw article columns (colli, imbart, przart), not the grid aliases that
        // creo_off reads.
        const double packages = numericValue(rows.field(QStringLiteral("colli")));
        const double packageSize = numericValue(rows.field(QStringLiteral("imbart")));
        const Currency cost = db::toCurrency(rows.field(QStringLiteral("przart")));

        ++result.lastLine;
        lines.addNew();
        lines.setField(QStringLiteral("bnumer"), number);
        lines.setField(QStringLiteral("bannoc"), year);
        lines.setField(QStringLiteral("bdator"), today);
        lines.setField(QStringLiteral("bns"), result.lastLine);
        lines.setField(QStringLiteral("quantita"), rows.field(QStringLiteral("colli")));
        lines.setField(QStringLiteral("Colli"), packages * packageSize);
        lines.setField(QStringLiteral("articoli"), rows.field(QStringLiteral("codart")));
        lines.setField(QStringLiteral("eanrig"), rows.field(QStringLiteral("ea1art")));
        lines.setField(QStringLiteral("descrizione"), rows.field(QStringLiteral("desart")));
        lines.setField(QStringLiteral("unitam"), rows.field(QStringLiteral("umart")));
        lines.setField(QStringLiteral("imballo"), rows.field(QStringLiteral("imbart")));
        lines.setField(QStringLiteral("prezzo"), cost.toDouble());
        // The price is always the cost, with no offer price: 2 packages of 6 at 1.50 give prezzo
        // 1.50 and totrig 18.00.
        lines.setField(QStringLiteral("totrig"), (cost * (packages * packageSize)).toDouble());
        lines.setField(QStringLiteral("iva"), rows.field(QStringLiteral("ivart")));
        lines.setField(QStringLiteral("desfor"), rows.field(QStringLiteral("desfor")));
        lines.update();
        ++result.written;

        // Only the first row of each article reaches this point, so its other EAN rows keep their
        // packages.
        rows.edit();
        rows.setField(QStringLiteral("colli"), db::Value());
        rows.update();
    }
    tr.commit();
    return result;
}

} // namespace brex::consultation

/*
 * Turns an order file from another point of sale into a new order of this shop, all inside one
 * database transaction. readShopOrderFile checks the file's shape and parses its header before the
 * database is opened. importShopOrder then takes the next order number inside the transaction,
 * writes the testa header, and writes one movimenti line per remaining record, with article data
 * found through codean for "B" records or through articolo for "C" records. Finally it sets the
 * file aside and commits. The progress callback receives the bar value after each line.
 */
#include "orders/shop_order_import.h"


#include "core/db/database.h"
#include "core/db/recordset.h"
#include "core/db/set_aside.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"
#include "core/values/currency.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "orders/numbering.h"

namespace brex::orders {

namespace {

QString record(const QString &line)
{
    // Fixing every record to 49 characters keeps the fixed-column mid() and at(0) reads inside the
    // string.
    return fitLeft(line, kShopOrderRecordWidth);
}

QChar kindOf(const QString &rec)
{
    return rec.at(0);
}

// The defaults make up the not-found line: a pack of 0 gives 0 pieces, the VAT is 0 and the unit
// is "00".
struct Article {
    bool found = false;
    qint32 code = kArticleNotFound;
    QString description = QString::fromUtf8(kArticleNotFoundText);
    double pack = 0;
    Currency price;
    QVariant vat = 0;
    QString unit = QStringLiteral("00");
};

Article findArticle(db::Recordset &articles, const db::Value &key)
{
    Article a;
    articles.seek(QStringLiteral("="), key);
    if (articles.noMatch())
        return a;
    a.found = true;
    a.code = articles.field(QStringLiteral("codart")).toInt();
    a.description = articles.field(QStringLiteral("desart")).toString();
    a.pack = articles.field(QStringLiteral("imbart")).toDouble();
    a.price = db::toCurrency(articles.field(QStringLiteral("przart")));
    const db::Value vat = articles.field(QStringLiteral("ivart"));
    // A null VAT becomes 0, so the line never receives a null iva.
    a.vat = db::isNull(vat) ? db::Value(0) : vat;
    a.unit = articles.field(QStringLiteral("umart")).toString();
    return a;
}

} // namespace

QString shopOrderFolder(const QString &disco)
{
    // Example: "C:" gives "C:\programmi\vaku\".
    return disco + QStringLiteral("\\programmi\\vaku\\");
}

int shopOrderProgressStep(int recordCount)
{
    // A count of zero or less gives 0 instead of dividing by zero.
    if (recordCount <= 0)
        return 0;
    return int(roundHalfEven(1000.0 / double(recordCount)));
}

bool readShopOrderFile(const QString &windowsPath, qint32 year, ShopOrderFile *out, QString *error)
{
    QStringList lines;
    QString readError;
    // The existence check uses the Windows path, while the read goes through the host path.
    if (!platform::isFile(windowsPath) || !readTextLines(platform::hostPath(windowsPath), &lines, &readError)) {
        *error = QStringLiteral("Attenzione !!! Il file ordine non può essere letto ...");
        if (!readError.isEmpty())
            *error += QLatin1Char('\n') + readError;
        return false;
    }
    if (lines.isEmpty()) {
        *error = QStringLiteral("Attenzione !!! Il file ordine è vuoto: nessun ordine acquisito ...");
        return false;
    }
    const QString header = record(lines.first());
    if (kindOf(header) != QLatin1Char('A')) {
        *error = QStringLiteral("Attenzione !!! Il file non inizia con la testata dell'ordine (record A): "
                                "nessun ordine acquisito ...");
        return false;
    }
    ShopOrderFile file;
    // The header is left out of lines, and a second "A" record anywhere rejects the whole file.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString rec = record(lines.at(i));
        if (kindOf(rec) == QLatin1Char('A')) {
            *error = QStringLiteral("Attenzione !!! Il file contiene più di un ordine (più record A): "
                                    "nessun ordine acquisito ...");
            return false;
        }
        file.lines.append(rec);
    }
    // The header carries day and month only; the year is the one the order is imported in.
    if (!parseItalianDate(header.mid(1, 6) + QString::number(year).rightJustified(4, QLatin1Char('0')),
                          &file.orderDate)) {
        *error = QStringLiteral("Attenzione !!! La data dell'ordine nel file (\"") + header.mid(1, 6)
                 + QStringLiteral("\") non è corretta: nessun ordine acquisito ...");
        return false;
    }
    // The customer is the number at the start of columns 10-14, and the site the number at the
    // start of columns 15-16.
    file.customer = toInt32(leadingNumber(header.mid(9, 5)));
    file.site = toInt16(leadingNumber(header.mid(14, 2)));
    // The count includes the header. Example: 4 records give a step of 250 but only 3 lines, so
    // the bar stops at 750.
    file.recordCount = int(lines.size());
    *out = file;
    return true;
}

ShopOrderResult importShopOrder(const ShopOrderImport &import, const std::function<void(int)> &progress)
{
    ShopOrderResult result;
    ShopOrderFile file;
    if (!readShopOrderFile(import.filePath, import.year, &file, &result.error))
        return result;

    std::shared_ptr<db::Database> database = db::Database::open(import.dbPath);
    db::Transaction tr(database);
    // Taken inside the transaction: nothing can write another order of the year before this one is stored.
    const qint32 number = nextOrderNumber(import.dbPath, import.year);

    // Both indexes are set once, before the loop seeks them on every record.
    db::Recordset articles = database->openTable(QStringLiteral("articolo"));
    articles.setIndex(QStringLiteral("primary"));
    db::Recordset eans = database->openTable(QStringLiteral("codean"));
    eans.setIndex(QStringLiteral("keyean"));

    db::Recordset headers = database->openTable(QStringLiteral("testa"));
    headers.addNew();
    // The header is written before any line, with placeholder descriptions. The price-list code is
    // written only when one is given.
    setNewHeaderFields(headers, import.year, number, file.orderDate);
    headers.setField(QStringLiteral("dsccliente"), QStringLiteral("*************"));
    headers.setField(QStringLiteral("cliente"), file.customer);
    headers.setField(QStringLiteral("codsede"), file.site);
    headers.setField(QStringLiteral("dscsede"), QStringLiteral("******"));
    if (!import.lisatt.isEmpty())
        headers.setField(QStringLiteral("codlis"), import.lisatt);
    headers.update();

    const int step = shopOrderProgressStep(file.recordCount);
    int bar = 0;
    db::Recordset lines = database->openTable(QStringLiteral("movimenti"));
    // bns restarts at 1 because the order is new.
    int bns = 0;
    for (const QString &rec : file.lines) {
        const QChar kind = kindOf(rec);
        // For a "C" record, the internal code is the last five characters of the 13 read for a "B"
        // record.
        const QString code = rec.mid(1, 13);
        const QString internalCode = rec.mid(9, 5);
        const double quantity = leadingNumber(rec.mid(14, 5));

        // The bar stops at its end: a file of many lines would otherwise push it past its range.
        bar = std::min(bar + step, kShopOrderProgressMax);
        // progress is optional, and the bar's value is still kept for the result.
        if (progress)
            progress(bar);

        Article article;
        // The EAN stays blank only when a "C" record finds its article.
        QString ean = QString(13, QLatin1Char(' '));
        if (kind == QLatin1Char('B')) {
            eans.seek(QStringLiteral("="), code);
            // An EAN found in the map goes into the line even when its article is then missing.
            if (!eans.noMatch()) {
                const db::Value codare = eans.field(QStringLiteral("codare"));
                ean = code;
                if (!db::isNull(codare))
                    article = findArticle(articles, codare);
            }
        } else if (kind == QLatin1Char('C')) {
            article = findArticle(articles, internalCode);
        }
        // A line whose article is not found, including one of any kind other than "B" or "C",
        // carries the file's columns 2-14 as its EAN.
        if (!article.found)
            ean = code;

        ++bns;
        lines.addNew();
        lines.setField(QStringLiteral("bannoc"), import.year);
        lines.setField(QStringLiteral("bnumer"), number);
        lines.setField(QStringLiteral("bns"), bns);
        lines.setField(QStringLiteral("articoli"), article.code);
        // The unit, the description and the EAN are fitted to 2, 35 and 13 characters.
        lines.setField(QStringLiteral("unitam"), fitLeft(article.unit, 2));
        lines.setField(QStringLiteral("imballo"), article.pack);
        lines.setField(QStringLiteral("prezzo"), article.price.toDouble());
        lines.setField(QStringLiteral("quantita"), quantity);
        lines.setField(QStringLiteral("Colli"), article.pack * quantity);
        lines.setField(QStringLiteral("descrizione"), fitLeft(article.description, 35));
        lines.setField(QStringLiteral("iva"), article.vat);
        lines.setField(QStringLiteral("eanrig"), fitLeft(ean, 13));
        // The amount is price times pieces whatever the unit.
        lines.setField(QStringLiteral("totrig"), (article.price * (article.pack * quantity)).toDouble());
        lines.update();
    }

    // The file goes aside before the commit, recorded in the same transaction: an order is stored once and its
    // file is gone, or nothing is stored and the file is still there, even when the program dies in between.
    db::SetAsideFile aside;
    QString why;
    // If the file cannot be set aside, the transaction is rolled back, so neither the header nor
    // any line is stored.
    if (!aside.setAside(database, import.filePath, &why)) {
        tr.rollback();
        result.error = QStringLiteral("Attenzione !!! Il file ordine non può essere eliminato: "
                                      "nessun ordine acquisito ...");
        return result;
    }
    // The commit comes before committed(), so the file is dropped only once the order is stored.
    tr.commit();
    aside.committed();

    result.done = true;
    result.number = number;
    result.orderDate = file.orderDate;
    result.customer = file.customer;
    result.site = file.site;
    // The line count equals the last bns written.
    result.lines = bns;
    result.progress = bar;
    return result;
}

} // namespace brex::orders

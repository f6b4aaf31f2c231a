/*
 * Applies the variazioni rows ticked with 'X' to the shop's own article and EAN tables. When the
 * store program's database file exists, the same rows are applied to it too, and all writes go
 * through one transaction committed at the end. Each row is read into a Variation. OwnTables
 * inserts, updates or deletes the shop's rows, and only a row it did not delete goes on to
 * StoreTables. StoreTables creates a missing article with its supplier line, list header and EAN
 * row, then reprices the article's EAN rows and article row. Counts come back in ApplyResult, and
 * progress is reported after each row.
 */
#include "variations/apply_variations.h"

#include <QHash>
#include <QList>

#include <optional>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/open_source.h"
#include "core/db/recordset.h"
#include "core/db/transaction.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "core/values/currency.h"
#include "core/values/numbers.h"

namespace brex::variations {

namespace {

using db::isNull;
using db::Value;

const QString kNoEan = QStringLiteral("0000000000000");

// The columns of one ticked variation that the application reads.
struct Variation {
    qint32 codart = 0;
    QString ean;          // 13 characters, blank-padded
    QString desart;
    Value przart, przpub, imbart, umart, desgru, codrep, pezzatura, codgru, codsot, tipart;
    QString ivart;        // as stored
    QString ivaapp;       // two digits
    // Set from codvar 10 or 15; any other value, or Null, makes the row an insert or an update.
    bool deleting = false;

    Currency price() const { return db::toCurrency(przpub); }
    // A Null department reads as 0. Then no department description is looked up for a new article,
    // and the article row is priced without department columns.
    qint32 department() const { return isNull(codrep) ? 0 : toInt32(codrep.toDouble()); }
    // "0000000000000" (and a blank EAN) is no EAN: nothing is written, deleted or searched for it.
    bool hasEan() const { return ean != kNoEan && !ean.trimmed().isEmpty(); }
};

// The EAN is cut or padded to 13 characters. ivaapp is the leading number of ivart written with
// two digits, so 4 gives "04".
Variation readVariation(const db::DataSource &rows, int row)
{
    auto f = [&](const char *name) { return rows.value(row, QLatin1String(name)); };
    Variation v;
    v.codart = toInt32(f("codart").toDouble());
    v.ean = FixedText<13>(f("ea1art").toString()).str();
    v.desart = f("desart").toString();
    v.przart = f("przart");
    v.przpub = f("przpub");
    v.imbart = f("imbart");
    v.umart = f("umart");
    v.desgru = f("desgru");
    v.codrep = f("codrep");
    v.pezzatura = f("pezzatura");
    v.codgru = f("codgru");
    v.codsot = f("codsot");
    v.tipart = f("tipart");
    v.ivart = f("ivart").toString();
    v.ivaapp = formatNumber(leadingNumber(v.ivart), QStringLiteral("00"));
    const Value codvar = f("codvar");
    v.deleting = !isNull(codvar) && (codvar.toInt() == 10 || codvar.toInt() == 15);
    return v;
}

// The shop's own article and EAN tables.
class OwnTables {
public:
    // The three article writers differ only in przart: the insert and the costed update write it,
    // while the plain update leaves the stored cost alone.
    explicit OwnTables(const std::shared_ptr<db::Database> &main)
        : m_articles(main, QStringLiteral("articolo"), QStringLiteral("primary"), {}),
          m_eans(main, QStringLiteral("codean"), QStringLiteral("keyean"), {}),
          m_addArticle(main, QStringLiteral("articolo"), withCost(articleColumns())),
          m_editArticle(main, QStringLiteral("articolo"), articleColumns()),
          m_editArticleCost(main, QStringLiteral("articolo"), withCost(articleColumns())),
          m_deleteArticle(main, QStringLiteral("articolo")),
          m_addEan(main, QStringLiteral("codean"), {QStringLiteral("codare"), QStringLiteral("eanare")}),
          m_deleteEan(main, QStringLiteral("codean"))
    {
    }

    // False when the variation deleted what the shop had of it: the store program is left alone then.
    bool apply(const Variation &v)
    {
        // Looked up before the deletion branch, so the rowid from this find serves both the delete
        // and the updates below.
        const bool found = m_articles.find(v.codart);
        if (v.deleting) {
            if (found)
                m_deleteArticle.deleteRow(m_articles.rowid());
            if (v.hasEan() && m_eans.find(v.ean))
                m_deleteEan.deleteRow(m_eans.rowid());
            // Returning false keeps the store program untouched for every deletion, even when the
            // shop had neither the article nor the EAN.
            return false;
        }
        // A zero or Null cost inserts a new article with cost 0, and leaves an existing article's
        // cost as it is.
        const bool withCost = db::toCurrency(v.przart) != Currency();
        if (!found)
            m_addArticle.insert(withCost ? values(v, v.przart) : values(v, 0));
        else if (withCost)
            m_editArticleCost.update(m_articles.rowid(), values(v, v.przart));
        else
            m_editArticle.update(m_articles.rowid(), values(v));
        // An EAN that codean already holds is left as it is, whichever article it belongs to.
        if (v.hasEan() && !m_eans.find(v.ean))
            m_addEan.insert({v.codart, v.ean});
        return true;
    }

private:
    static QStringList articleColumns()
    {
        return {QStringLiteral("codart"), QStringLiteral("ea1art"), QStringLiteral("ivart"),
                QStringLiteral("imbart"), QStringLiteral("desart"), QStringLiteral("desgru"),
                QStringLiteral("tipges"), QStringLiteral("tipart"), QStringLiteral("colli"),
                QStringLiteral("umart"), QStringLiteral("codrep"), QStringLiteral("pezzatura"),
                QStringLiteral("przpub")};
    }
    static QStringList withCost(QStringList columns)
    {
        columns << QStringLiteral("przart");
        return columns;
    }
    // The article's columns (in articleColumns() order), then the cost when one is given.
    static QList<Value> values(const Variation &v, const std::optional<Value> &cost = std::nullopt)
    {
        // In column order: tipges is always "M", tipart is 1, colli is Null, ivart takes the
        // two-digit ivaapp, and the description is cut to 30 characters.
        QList<Value> out{v.codart,  v.ean,    v.ivaapp,           v.imbart,  v.desart.left(30),
                         v.desgru,  "M",      1,                  Value(),   v.umart,
                         v.department(), v.pezzatura, v.przpub};
        if (cost)
            out << *cost;
        return out;
    }

    db::BulkLookup m_articles, m_eans;
    db::BulkInsert m_addArticle;
    db::BulkUpdate m_editArticle, m_editArticleCost;
    db::BulkDelete m_deleteArticle;
    db::BulkInsert m_addEan;
    db::BulkDelete m_deleteEan;
};

// The store program's database: prices of its EAN and article rows, and the articles it lacks.
class StoreTables {
public:
    // Every lookup and writer works on the store connection. The caches below are filled here, so
    // construction must come before the first apply.
    StoreTables(const std::shared_ptr<db::Database> &store, const ApplyRun &run, Promatt &promo)
        : m_run(run), m_promo(promo),
          m_departments(store, QStringLiteral("reparti"), QStringLiteral("reparto"), {QStringLiteral("descrizione")}),
          m_eans(store, QStringLiteral("codean"), QStringLiteral("keyean"), {QStringLiteral("codare")}),
          m_articles(store, QStringLiteral("listi01"), QStringLiteral("primary"), {}),
          m_users(store, QStringLiteral("utenti"), QStringLiteral("codutente"), {QStringLiteral("codfor_affil")}),
          m_lists(store, QStringLiteral("fistini"), QStringLiteral("codlis"), {}),
          m_units(store, QStringLiteral("unitam"), QStringLiteral("coduni"),
                  {QStringLiteral("fatxmul"), QStringLiteral("umrife")}),
          m_priceEan(store, QStringLiteral("codean"),
                     {QStringLiteral("prezzo"), QStringLiteral("prezzox"), QStringLiteral("flagean"),
                      QStringLiteral("codafo")}),
          m_priceArticle(store, QStringLiteral("listi01"),
                         {QStringLiteral("przpub"), QStringLiteral("datagg"), QStringLiteral("codafo")}),
          m_priceArticleDepartment(store, QStringLiteral("listi01"),
                                   {QStringLiteral("przpub"), QStringLiteral("datagg"), QStringLiteral("codrep"),
                                    QStringLiteral("desrep"), QStringLiteral("codafo")}),
          m_addSupplierLine(store, QStringLiteral("listi02"), supplierLineColumns()),
          m_addList(store, QStringLiteral("fistini"),
                    {QStringLiteral("dsclistino"), QStringLiteral("codlis"), QStringLiteral("datval")}),
          m_addArticle(store, QStringLiteral("listi01"), articleColumns()),
          m_addEan(store, QStringLiteral("codean"), eanColumns())
    {
        // The price pass walks an article's EAN rows and a new article looks for its supplier line: the
        // store's tables have no index on either key, so both are read once into maps kept up to date here.
        db::BulkScan eans(store, QStringLiteral("codean"),
                          {QStringLiteral("codare"), QStringLiteral("prezzo"), QStringLiteral("pezzix")});
        // EAN rows with a Null codare are not cached, so no price pass ever reaches them.
        while (eans.next())
            if (!isNull(eans.value(0)))
                m_eansOf[eans.value(0).toLongLong()].append({eans.rowid(), eans.value(1), eans.value(2)});
        db::BulkScan lines(store, QStringLiteral("listi02"), {QStringLiteral("codafo"), QStringLiteral("codlis"),
                                                               QStringLiteral("codart")});
        // Only the first supplier line read for a key is kept, and later lines with the same key
        // are ignored.
        while (lines.next()) {
            const QString key = lineKey(lines.value(0).toString().trimmed(), lines.value(1).toString());
            if (!m_lineCodes.contains(key))
                m_lineCodes.insert(key, toInt32(lines.value(2).toDouble()));
        }
        // The last row by primary key gives the highest code. An empty table leaves 0, so the
        // first new article gets code 1.
        db::Recordset articles = store->openTable(QStringLiteral("listi01"));
        articles.setIndex(QStringLiteral("primary"));
        articles.moveLast();
        if (!articles.eof())
            m_highest = articles.field(QStringLiteral("codart")).toLongLong();
    }

    // The department description defaults to "." when the department is not found.
    void apply(const Variation &v, ApplyResult &result)
    {
        QString department = QStringLiteral(".");
        if (m_departments.find(v.department()))
            department = m_departments.value(0).toString();

        qint64 artmer = 0;
        bool existingArticle = false; // an article created here already carries the new price
        // A known EAN gives the article code from its codare; otherwise the article is created, or
        // found through its supplier line. Only a newly inserted article row counts as created.
        if (v.hasEan() && m_eans.find(v.ean))
            artmer = m_eans.value(0).toLongLong();
        else {
            artmer = creo_art_nuovo(v, &existingArticle);
            if (artmer != 0 && !existingArticle)
                ++result.created;
        }
        // Code 0 means nothing was created, and nothing is priced.
        if (artmer == 0)
            return;

        // With flgtut "S" every EAN row of the article is repriced, including rows already at the
        // new price.
        const bool all = m_run.flgtut == QLatin1String("S");
        const Currency price = v.price();
        bool articlePriced = false;
        // operator[] adds an empty list for an article with no cached rows, and the loop then does
        // nothing.
        for (EanRow &row : m_eansOf[artmer]) {
            // A Null price is never equal to the new one.
            if (!all && !isNull(row.prezzo) && db::toCurrency(row.prezzo) == price)
                continue;
            // The row's total is the unit price times pezzix: 1.50 × 6 gives 9.00. A Null pezzix
            // stores a Null total.
            const Value total = isNull(row.pezzix) ? Value() : Value((price * row.pezzix.toDouble()).toDouble());
            m_priceEan.update(row.rowid, {price.toDouble(), total, QStringLiteral("S"), v.codart});
            // The cache takes the new price, so a later variation of the same article in this run
            // compares against it.
            row.prezzo = price.toDouble();
            ++result.pricedEans;
            // The call comes first in the expression, so it runs for every repriced row; the flag
            // records whether the article row was ever found.
            articlePriced = priceArticle(artmer, v, department) || articlePriced;
        }
        // The article row that the supplier line pointed at is priced like a known article's, also when
        // its only EAN row is the one just created at the new price.
        if (existingArticle && !articlePriced)
            priceArticle(artmer, v, department);
    }

private:
    struct EanRow {
        qint64 rowid;
        Value prezzo, pezzix;
    };

    // Makes the key for comparing supplier lines. codafo arrives already trimmed, trailing blanks
    // come off codlis, and both are upper-cased. The 0x1f separator keeps "AB"+"C" apart from
    // "A"+"BC".
    static QString lineKey(const QString &codafo, const QString &codlis)
    {
        // The text columns compare without regard to case and trailing blanks.
        QString list = codlis;
        while (list.endsWith(QLatin1Char(' ')))
            list.chop(1);
        return codafo.toUpper() + QChar(u'\x1f') + list.toUpper();
    }

    // Returns false when listi01 has no row for the code. A non-zero department also writes the
    // department code and description.
    bool priceArticle(qint64 code, const Variation &v, const QString &department)
    {
        if (!m_articles.find(code))
            return false;
        const double price = v.price().toDouble();
        if (v.department() != 0)
            m_priceArticleDepartment.update(m_articles.rowid(),
                                            {price, m_run.today, v.department(), department, v.codart});
        else
            m_priceArticle.update(m_articles.rowid(), {price, m_run.today, v.codart});
        return true;
    }

    // The article the store program lacks: its code (the supplier line's, else the highest + 1), the supplier
    // line and list header, the article row and the EAN row. Returns the code, 0 when it got none.
    qint64 creo_art_nuovo(const Variation &v, bool *existingArticle)
    {
        qint64 code = m_highest + 1;
        const QString supplierCode = padNumber(v.codart, 9);
        // tippro is set to 1 on the shared promo, and forafi comes from user 1's codfor_affil.
        // When that user is missing, forafi keeps its earlier value.
        m_promo.tippro = 1;
        if (m_users.find(m_promo.tippro))
            m_promo.forafi = toInt16(m_users.value(0).toDouble());
        // forafi 12 gives list code "000012".
        const QString listCode = formatNumber(m_promo.forafi, QStringLiteral("000000"));
        const QString key = lineKey(supplierCode, listCode);
        const bool lineFound = m_lineCodes.contains(key);
        // An existing supplier line with a non-zero codart supplies the code; otherwise highest +
        // 1 stays.
        if (lineFound && m_lineCodes.value(key) != 0)
            code = m_lineCodes.value(key);
        // Checked before anything is written: a code 0 creates nothing at all.
        if (code == 0) {
            platform::msgBox(zeroArticleCodeText(), platform::MsgIcon::Critical);
            return 0;
        }
        // An unset fordes becomes 45 blanks, and that text fills the supplier, list and EAN
        // descriptions.
        const QString fordes = m_promo.fordes.isUnset() ? QString(45, QLatin1Char(' ')) : m_promo.fordes.str();
        const QString unit = isNull(v.umart) ? QString() : v.umart.toString();
        // A "CT" unit is written as "PZ" on the supplier line and on the article.
        const bool carton = unit == QLatin1String("CT");
        if (!lineFound) {
            m_addSupplierLine.insert({code, v.desart, listCode, v.przart, v.przart, supplierCode, v.ivart,
                                      carton ? QStringLiteral("PZ") : unit, fordes, fordes, m_promo.forafi,
                                      m_run.today});
            // Caching the new line makes a later variation with the same key reuse this code
            // instead of taking highest + 1 again.
            m_lineCodes.insert(key, qint32(code));
        }
        QString departmentText;
        const qint32 department = v.department();
        if (department > 0 && m_departments.find(department))
            departmentText = m_departments.value(0).toString();
        // The list header is added only when the list code is missing, with fordes cut to 20
        // characters.
        if (!m_lists.find(listCode))
            m_addList.insert({fordes.left(20), listCode, m_run.today});

        double factor = 0;
        QString reference;
        if (m_units.find(unit)) {
            factor = m_units.value(0).toDouble();
            reference = m_units.value(1).toString();
        }
        // A unit that is missing, or has no reference unit, falls back to "PZ".
        if (reference.trimmed().isEmpty())
            reference = QStringLiteral("PZ");

        *existingArticle = m_articles.find(code);
        if (!*existingArticle) {
            // The cost is the public price without VAT: 12.20 with a leading 22 in ivart gives
            // 10.00.
            const double vat = leadingNumber(v.ivart);
            const Currency price = v.price();
            const double size = isNull(v.pezzatura) ? 0 : v.pezzatura.toDouble();
            Value unitPrice;
            // Given only when the size is positive and the factor non-zero: price 3.00, size 500
            // and factor 1000 give 6.00.
            if (size > 0 && factor != 0)
                unitPrice = price.scaledTo2(factor, size); // przpub / (size / factor), rounded once
            // tipart 2 gives colore 5; anything else, Null included, gives 1.
            const int colour = !isNull(v.tipart) && v.tipart.toDouble() == 2 ? 5 : 1;
            m_addArticle.insert({code, v.desart, carton ? QStringLiteral("PZ") : reference, v.imbart, v.ivaapp,
                                 supplierCode, fordes, m_promo.forafi, v.desgru, QStringLiteral("."), v.codgru,
                                 v.codsot, m_run.today, m_run.today,
                                 Currency::fromDouble(price.toDouble() / (1 + vat / 100)).toDouble(), v.pezzatura,
                                 v.umart, unitPrice, 1, m_run.today.year(),
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 department > 0 ? Value(department) : Value(), departmentText, v.desart.left(30), 0,
                                 QStringLiteral(" "), v.przart, v.przart, v.przpub, 0, colour});
            // The maximum guards against a supplier-line code below the current highest.
            m_highest = std::max(m_highest, code);
        }
        if (v.hasEan() && !m_eans.find(v.ean)) {
            // The new EAN row already carries the new price, with pezzix 1.
            m_addEan.insert({v.ean, code, v.desart.left(35), fordes.left(35), supplierCode, QStringLiteral("A"), 1,
                             v.przpub, v.price().toDouble(), 1, QStringLiteral("S")});
            // Found again only to get the new row's rowid, so the price pass in apply can reach it
            // through the cache.
            if (m_eans.find(v.ean))
                m_eansOf[code].append({m_eans.rowid(), v.przpub, 1});
        }
        return code;
    }

    static QStringList supplierLineColumns()
    {
        return {QStringLiteral("codart"), QStringLiteral("desart"), QStringLiteral("codlis"),
                QStringLiteral("cobart"), QStringLiteral("cofart"), QStringLiteral("codafo"),
                QStringLiteral("ivart"),  QStringLiteral("umart"),  QStringLiteral("desfor"),
                QStringLiteral("dsclistino"), QStringLiteral("codfor"), QStringLiteral("datval")};
    }
    static QStringList articleColumns()
    {
        return {QStringLiteral("codart"), QStringLiteral("desart"), QStringLiteral("umart"),
                QStringLiteral("imbart"), QStringLiteral("ivart"),  QStringLiteral("codafo"),
                QStringLiteral("desfor"), QStringLiteral("codfor"), QStringLiteral("desgru"),
                QStringLiteral("dessot"), QStringLiteral("codgru"), QStringLiteral("codsot"),
                QStringLiteral("datreg"), QStringLiteral("datagg"), QStringLiteral("przart"),
                QStringLiteral("quaco"),  QStringLiteral("umquaco"), QStringLiteral("prztot"),
                QStringLiteral("tipart"), QStringLiteral("annoco"),
                QStringLiteral("qinv"),   QStringLiteral("qacq"),   QStringLiteral("qres"),
                QStringLiteral("qven"),   QStringLiteral("qgia"),   QStringLiteral("cosmp"),
                QStringLiteral("scopro"), QStringLiteral("przpro"), QStringLiteral("scosal"),
                QStringLiteral("valgia"), QStringLiteral("q1"),     QStringLiteral("sq1"),
                QStringLiteral("q2"),     QStringLiteral("sq2"),    QStringLiteral("scomi"),
                QStringLiteral("codrep"), QStringLiteral("desrep"), QStringLiteral("descas"),
                QStringLiteral("fl1art"), QStringLiteral("fl2art"), QStringLiteral("cobart"),
                QStringLiteral("cofart"), QStringLiteral("przpub"), QStringLiteral("ricart"),
                QStringLiteral("colore")};
    }
    static QStringList eanColumns()
    {
        return {QStringLiteral("eanare"), QStringLiteral("codare"), QStringLiteral("desart"),
                QStringLiteral("desfor"), QStringLiteral("codafo"), QStringLiteral("aggi"),
                QStringLiteral("pezzix"), QStringLiteral("prezzo"), QStringLiteral("prezzox"),
                QStringLiteral("neti"),   QStringLiteral("flagean")};
    }

    const ApplyRun &m_run;
    Promatt &m_promo;
    db::BulkLookup m_departments, m_eans, m_articles, m_users, m_lists, m_units;
    db::BulkUpdate m_priceEan, m_priceArticle, m_priceArticleDepartment;
    db::BulkInsert m_addSupplierLine, m_addList, m_addArticle, m_addEan;
    QHash<qint64, QList<EanRow>> m_eansOf;   // codare -> its EAN rows
    QHash<QString, qint32> m_lineCodes;      // supplier code + list code -> codart of the first such line
    qint64 m_highest = 0;
};

} // namespace

QString zeroArticleCodeText()
{
    return QStringLiteral("Attenzione....., codice articolo =0");
}

// storePresent needs a non-empty path and an existing file; otherwise only the shop's tables are
// changed.
ApplyResult applyVariations(const ApplyRun &run, Promatt &promo)
{
    ApplyResult result;
    result.storePresent = !run.storeDb.isEmpty() && platform::isFile(run.storeDb);

    auto main = db::Database::open(run.mainDb);
    // Every ticked row is read before any write, and the count is used both for progress and for
    // the loop.
    db::DataSource ticked = db::openSource(run.mainDb, QStringLiteral("SELECT * FROM variazioni WHERE sel = 'X' "));
    result.ticked = ticked.rowCount();
    if (run.progress)
        run.progress(0, result.ticked);

    // The store program's file on the main one's connection: the one commit at the end writes both or neither.
    std::shared_ptr<db::Database> store;
    // The store file is attached to the main connection, so the one commit below covers both
    // databases.
    if (result.storePresent)
        store = main->attach(run.storeDb);
    // Started before any writer is built, so every insert, update and delete below belongs to this
    // transaction.
    db::Transaction writes(main);
    OwnTables own(main);
    std::optional<StoreTables> storeTables;
    if (store)
        storeTables.emplace(store, run, promo);
    for (int row = 0; row < result.ticked; ++row) {
        const Variation v = readVariation(ticked, row);
        // Rows with codart 0 are skipped entirely, and a deletion stops at the shop's tables.
        if (v.codart != 0 && own.apply(v) && storeTables)
            storeTables->apply(v, result);
        // Progress goes from (0, total) before the loop to (total, total) after the last row.
        if (run.progress)
            run.progress(row + 1, result.ticked);
    }
    writes.commit();
    return result;
}

} // namespace brex::variations

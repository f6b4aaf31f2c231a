/*
 * Applies a variation file straight to the article tables. The file is read with the travar
 * layout, one group code is chosen for it, and the run stops early when no record has an article
 * code. Otherwise the main database is opened, the store program's database is attached when
 * present, and every slot is walked in one transaction. Each slot adds, edits or deletes articolo
 * and codean rows through writeArticle, and a record with a price also reprices the store
 * program's codean and listi01 rows.
 */
#include "distribution/variation_apply.h"

#include <optional>

#include "core/db/database.h"
#include "core/db/recordset.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"
#include "core/values/currency.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "distribution/classification.h"
#include "distribution/variation_record.h"

namespace brex::distribution {

namespace {

using db::isNull;
using db::Value;

// The pass always goes over at least this many slots; the slots past the file's records are empty.
constexpr qint64 kShownSlots = 5000;

db::Recordset keyed(const std::shared_ptr<db::Database> &database, const QString &table, const QString &index)
{
    db::Recordset rs = database->openTable(table);
    rs.setIndex(index);
    return rs;
}

// The article's columns from the record. A field that is not a number leaves its column as it was.
void writeArticle(db::Recordset &article, const QString &record, const TravarValues &v)
{
    // The columns set unconditionally are overwritten on every write. Pack, size, cost and price
    // are set only when their field holds digits, so a 121-character record, which ends before
    // those fields, leaves them as they were.
    auto set = [&article](const char *name, const Value &value) { article.setField(QLatin1String(name), value); };
    set("ea1art", v.ean);
    set("ivart", v.vat);
    if (const auto pack = travarNumber(record, Travar::Pack))
        set("imbart", *pack);
    set("desart", v.description.left(30));
    if (v.cost)
        set("przart", v.cost->toDouble());
    set("desgru", QStringLiteral("."));
    set("tipges", QStringLiteral("M"));
    set("tipart", 1);
    set("colli", Value());
    set("umart", travarField(record, Travar::Unit));
    set("codrep", toInt32(leadingNumber(travarField(record, Travar::Department))));
    if (const auto size = travarNumber(record, Travar::PieceSize))
        set("pezzatura", *size);
    if (v.price)
        set("przpub", v.price->toDouble());
}

} // namespace

ApplyFileResult applyVariationFile(const ApplyFileRun &run)
{
    ApplyFileResult result;
    // An empty or missing store path only leaves the store program out; it is not a refusal.
    result.storePresent = !run.storeDb.isEmpty() && platform::isFile(run.storeDb);
    const RecordFile file = readRecords(run.fileWindowsPath, travarLayout());
    if (!file.error.isEmpty()) {
        result.refusal = file.error;
        return result;
    }
    // One test for the whole file, on the last line it yielded.
    const qint64 groupCode = fixedField(file.lastLine, 61, 3) == QLatin1String("Z00") ? 999 : 1;
    bool anyArticle = false;
    for (const QString &record : file.records)
        anyArticle = anyArticle || travarValues(record).code != 0;

    ReviewStep step;
    // With 3 records the pass covers 5000 slots; with 7000 records it covers 7000.
    step.total = std::max<qint64>(kShownSlots, file.records.size());
    // Nothing is opened and no transaction begins; the callback gets one step with the counter
    // already at the total.
    if (!anyArticle) {
        step.counter = step.total;
        if (run.progress)
            run.progress(step);
        result.counter = step.total;
        return result;
    }

    auto main = db::Database::open(run.mainDb);
    // The store program's file on the main one's connection: the one commit at the end writes both or neither.
    std::shared_ptr<db::Database> store;
    if (result.storePresent)
        store = main->attach(run.storeDb);
    db::Transaction writes(main);
    MainClassification(main).addGroup(groupCode, QStringLiteral("."));
    db::Recordset articles = keyed(main, QStringLiteral("articolo"), QStringLiteral("primary"));
    db::Recordset eans = keyed(main, QStringLiteral("codean"), QStringLiteral("keyean"));
    std::optional<db::Recordset> storeEans, storeArticles;
    if (store) {
        storeEans = keyed(store, QStringLiteral("codean"), QStringLiteral("keyean"));
        storeArticles = keyed(store, QStringLiteral("listi01"), QStringLiteral("primary"));
    }

    for (qint64 slot = 0; slot < step.total; ++slot) {
        step.counter = slot + 1;
        // A slot past the records reads as an empty record, whose code is 0, so it only advances
        // the progress.
        const QString record = slot < file.records.size() ? file.records.at(slot) : QString();
        const TravarValues v = travarValues(record);
        showRecord(step, record, v);
        if (run.progress)
            run.progress(step);
        if (!step.hasArticle)
            continue;

        // A deleting record removes the article found by code and the codean row of its own EAN,
        // then moves to the next slot.
        articles.seek(QStringLiteral("="), v.code);
        if (!articles.noMatch() && v.deleting) {
            articles.deleteCurrent();
            eans.seek(QStringLiteral("="), v.ean);
            if (!eans.noMatch())
                eans.deleteCurrent();
            continue;
        }
        if (articles.noMatch()) {
            articles.addNew();
            articles.setField(QStringLiteral("codart"), v.code);
        } else {
            articles.edit();
        }
        writeArticle(articles, record, v);
        articles.update();
        ++result.articles;

        // An EAN row is only added here, never changed: an EAN already present keeps its codare
        // even when the record names another article.
        eans.seek(QStringLiteral("="), v.ean);
        if (eans.noMatch()) {
            eans.addNew();
            eans.setField(QStringLiteral("codare"), v.code);
            eans.setField(QStringLiteral("eanare"), v.ean);
            eans.update();
        }

        // Without a new price the store program's prices stay as they are.
        if (!store || !v.price)
            continue;
        storeEans->seek(QStringLiteral("="), v.ean);
        if (storeEans->noMatch())
            continue;
        const Currency price = *v.price;
        const Value current = storeEans->field(QStringLiteral("prezzo"));
        // A row without a price differs from any price.
        if (!run.all && !isNull(current) && db::toCurrency(current) == price)
            continue;
        // pezzix is read before the edit. prezzox becomes price × pezzix (1.20 × 6 gives 7.20), or
        // Null when pezzix is Null.
        const Value pieces = storeEans->field(QStringLiteral("pezzix"));
        storeEans->edit();
        storeEans->setField(QStringLiteral("prezzo"), price.toDouble());
        storeEans->setField(QStringLiteral("prezzox"),
                            isNull(pieces) ? Value() : Value((price * pieces.toDouble()).toDouble()));
        storeEans->setField(QStringLiteral("flagean"), QStringLiteral("S"));
        storeEans->update();
        // The store article is found through the EAN row's codare; an EAN row without a matching
        // article still keeps its new price.
        storeArticles->seek(QStringLiteral("="), storeEans->field(QStringLiteral("codare")));
        if (storeArticles->noMatch())
            continue;
        storeArticles->edit();
        storeArticles->setField(QStringLiteral("przpub"), price.toDouble());
        storeArticles->setField(QStringLiteral("datagg"), run.today);
        storeArticles->update();
    }
    // The loop always ends with the counter equal to the total.
    result.counter = step.counter;
    // The only commit comes after the last slot, so an exception from a database call or from the
    // callback before it leaves both databases unchanged.
    writes.commit();
    return result;
}

} // namespace brex::distribution

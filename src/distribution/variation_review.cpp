#include "distribution/variation_review.h"

#include <QFile>
#include <QHash>
#include <QList>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"
#include "core/values/currency.h"
#include "core/values/numbers.h"
#include "distribution/classification.h"
#include "distribution/variation_record.h"

namespace brex::distribution {

namespace {

using db::isNull;
using db::Value;

constexpr qint64 kShownSlots = 5000;

const QStringList kColumns = {
    QStringLiteral("codart"), QStringLiteral("ea1art"),    QStringLiteral("sel"),    QStringLiteral("ivart"),
    QStringLiteral("imbart"), QStringLiteral("desart"),    QStringLiteral("przart"), QStringLiteral("desgru"),
    QStringLiteral("tipges"), QStringLiteral("tipart"),    QStringLiteral("colli"),  QStringLiteral("umart"),
    QStringLiteral("codrep"), QStringLiteral("pezzatura"), QStringLiteral("przpub"), QStringLiteral("codvar"),
    QStringLiteral("przvec"), QStringLiteral("codgru"),    QStringLiteral("perc"),   QStringLiteral("margv"),
    QStringLiteral("margn")};

Value number(const std::optional<qint64> &n)
{
    return n ? Value(*n) : Value();
}

} // namespace

QString storeDatabaseMissingText()
{
    return QStringLiteral("Archivio Merca non esiste");
}

void showRecord(ReviewStep &step, const QString &record, const TravarValues &v)
{
    step.hasArticle = v.code != 0;
    if (!step.hasArticle)
        return;
    step.ean = travarField(record, Travar::Ean);
    step.description = v.description;
    // A field that is no number shows empty, not the previous record's figure.
    step.cost = v.cost ? plainText(*v.cost) : QString();
    step.vat = travarField(record, Travar::Vat);
    step.price = v.price ? plainText(*v.price) : QString();
}

ReviewResult importVariationsForReview(const ReviewRun &run)
{
    ReviewResult result;
    if (!platform::isFile(run.storeDb)) {
        result.refusal = storeDatabaseMissingText();
        return result;
    }
    const RecordFile file = readRecords(run.fileWindowsPath, travarLayout());
    if (!file.error.isEmpty()) {
        result.refusal = file.error;
        return result;
    }

    auto main = db::Database::open(run.mainDb);
    auto store = db::Database::open(run.storeDb);
    db::Transaction tr(main);
    main->execute(QStringLiteral("DELETE FROM variazioni"));
    CodeTable groups(main, QStringLiteral("gruppi"),
                     {QStringLiteral("codice"), QStringLiteral("descrizione"), QStringLiteral("reparto")});
    db::BulkLookup storeEans(store, QStringLiteral("codean"), QStringLiteral("keyean"), {QStringLiteral("codare")});
    db::BulkLookup storePrices(store, QStringLiteral("listi01"), QStringLiteral("primary"),
                               {QStringLiteral("przpub"), QStringLiteral("cosiva")});

    // The rows in the order they were begun; the table was emptied, so they are written at the end.
    QList<QList<Value>> rows;
    QHash<QString, qsizetype> rowOfEan;

    ReviewStep step;
    step.total = std::max<qint64>(kShownSlots, file.records.size());
    for (qint64 slot = 0; slot < step.total; ++slot) {
        step.counter = slot + 1;
        const QString record = slot < file.records.size() ? file.records.at(slot) : QString();
        const TravarValues v = travarValues(record);
        showRecord(step, record, v);
        if (step.hasArticle)
            step.price = plainText(v.price.value_or(Currency())); // a missing price counts as 0 here
        if (run.progress)
            run.progress(step);
        if (v.code == 0)
            continue;

        // The group gives the department and its description only when its department is set.
        const qint64 groupCode = travarNumber(record, Travar::Group).value_or(0);
        qint32 department = 0;
        QString groupDescription = QStringLiteral(".");
        if (const QList<Value> *group = groups.find(groupCode); group && !isNull(group->at(2))) {
            department = group->at(2).toInt();
            groupDescription = db::displayText(group->at(1));
        }
        if (department == 0)
            department = 1;

        const qsizetype existing = rowOfEan.value(v.ean, -1);
        // A deleting record whose EAN already has a row leaves that row as the earlier record wrote it.
        if (existing >= 0 && v.deleting)
            continue;
        QList<Value> row = existing >= 0 ? rows.at(existing) : QList<Value>(kColumns.size());
        if (existing < 0) {
            row[0] = v.code;
            row[1] = v.ean;
        }

        // The cost in currency units: the file's field is read as units already, while the store program
        // keeps `cosiva` in hundredths. Dividing both would store a new article's cost at one hundredth.
        Value oldPrice = 0.0;
        std::optional<Currency> cost = v.cost;
        if (storeEans.find(v.ean) && storePrices.find(storeEans.value(0))) {
            oldPrice = storePrices.value(0);
            cost = isNull(storePrices.value(1)) ? Currency() : db::toCurrency(storePrices.value(1)).dividedBy(100);
        }
        // No cost, or a cost of 0, counts as 0.01.
        Currency unitCost = cost.value_or(Currency());
        if (unitCost == Currency())
            unitCost = Currency::fromUnits(100);
        const Currency newPrice = v.price.value_or(Currency());

        row[2] = QStringLiteral("X");
        row[3] = v.vat;
        row[4] = number(travarNumber(record, Travar::Pack));
        row[5] = v.description.left(30);
        row[6] = unitCost.toDouble();
        row[7] = groupDescription.left(20);
        row[8] = QStringLiteral("M");
        row[9] = 1;
        row[10] = Value();
        row[11] = travarField(record, Travar::Unit);
        row[12] = department;
        row[13] = number(travarNumber(record, Travar::PieceSize));
        row[14] = newPrice.toDouble();
        row[15] = number(travarNumber(record, Travar::VariationCode));
        row[16] = oldPrice;
        row[17] = groupCode;

        // A Null store price makes every comparison false: no change, margins 0, and not "changed".
        // Each percentage is rounded once, from the exact quotient of the amounts: 54,954954... is 54,95, where
        // a rounding to four decimals first would make it the half 54,9550 and give 54,96.
        double margv = 0, margn = 0;
        const bool oldKnown = !isNull(oldPrice);
        const Currency old = oldKnown ? db::toCurrency(oldPrice) : Currency();
        if (oldKnown && old != Currency()) {
            margv = (old - unitCost).percentOf(old, 2);
            if (newPrice != Currency())
                margn = (newPrice - unitCost).percentOf(newPrice, 2);
            row[18] = (newPrice - old).percentOf(old, 0);
        }
        row[19] = margv;
        row[20] = margn;

        const bool save = run.flgtut != QLatin1String("N")
                          || (oldKnown && old != newPrice);
        if (!save)
            continue;
        if (existing >= 0)
            rows[existing] = row;
        else {
            rowOfEan.insert(v.ean, rows.size());
            rows.append(row);
        }
    }
    result.counter = step.counter;

    db::BulkInsert insert(main, QStringLiteral("variazioni"), kColumns);
    for (const QList<Value> &row : std::as_const(rows))
        insert.insert(row);
    result.saved = int(rows.size());
    tr.commit();
    // Only a complete run lets the file go.
    QFile::remove(platform::hostPath(run.fileWindowsPath));
    return result;
}

} // namespace brex::distribution

/*
 * Imports a supplier price list into the article master articolo and the EAN table codean, in one
 * of three modes. Replace empties both tables first. Update rewrites articles without codgru and
 * umconf. Complete adds new articles, and for existing ones only fills in near-zero costs and
 * missing EANs. The whole file is read and checked before the transaction opens. Each record then
 * becomes an insert or an update through bulk writers, with the lookups deciding which. The column
 * lists and the value lists built in the loop must stay in the same order.
 */
#include "distribution/price_list.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/recordset.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"
#include "core/values/currency.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "distribution/classification.h"

namespace brex::distribution {

namespace {

// The minimum number of progress steps per mode. Slots beyond the file's records only advance the
// counter.
constexpr int kReplaceSlots = 20000;
constexpr int kUpdateSlots = 10000;

const TralidColumn &columnOf(Tralid field)
{
    for (const TralidColumn &c : kTralidLayout)
        if (c.field == field)
            return c;
    Q_UNREACHABLE();
}

// The columns an import writes, in the order of the statements. The first six may stay unwritten when their
// field is not a number: a new row then leaves them Null, an existing row keeps its value.
const QStringList kKeptWhenNotNumber = {QStringLiteral("ea1art"), QStringLiteral("ivart"), QStringLiteral("imbart"),
                                        QStringLiteral("przart"), QStringLiteral("przpub"), QStringLiteral("pezzatura")};

// The loop appends its values in this order: 13 columns in Update mode, ending with umart, and 15
// otherwise, ending with umart, codgru and umconf.
QStringList writtenColumns(PriceListMode mode)
{
    QStringList cols = kKeptWhenNotNumber;
    cols << QStringLiteral("desart") << QStringLiteral("desgru") << QStringLiteral("codrep") << QStringLiteral("tipges")
         << QStringLiteral("tipart") << QStringLiteral("colli") << QStringLiteral("umart");
    if (mode != PriceListMode::Update)
        cols << QStringLiteral("codgru") << QStringLiteral("umconf");
    return cols;
}

// A value of thousandths as a currency amount (exact).
Currency thousandths(qint64 value) { return Currency::fromUnits(value * 10); }

} // namespace

QString tralidField(const QString &record, Tralid field)
{
    const TralidColumn &c = columnOf(field);
    return fixedField(record, c.column, c.width);
}

RecordLayout tralidLayout()
{
    // Every record has the one length kTralidLength, each piece of the file is one character
    // longer, and at most 100000 records are read.
    RecordLayout layout;
    layout.lengths = {kTralidLength};
    layout.pieceLength = kTralidLength + 1;
    layout.maxRecords = 100000;
    return layout;
}

void stampUpdate(const QString &dbPath, qint32 codcli, const QDate &today)
{
    // Opens its own handle on the database by path. A missing list "01" or customer row is simply
    // passed over.
    auto database = db::Database::open(dbPath);
    db::Recordset lists = database->openTable(QStringLiteral("listini"));
    lists.setIndex(QStringLiteral("codlis"));
    lists.seek(QStringLiteral("="), QStringLiteral("01"));
    if (!lists.noMatch()) {
        lists.edit();
        lists.setField(QStringLiteral("note"), formatDate(today));
        // note gets today's date as text, and datafine gets the date seven days later.
        lists.setField(QStringLiteral("datafine"), formatDate(today.addDays(7)));
        lists.update();
    }
    db::Recordset stores = database->openTable(QStringLiteral("clienti"));
    stores.setIndex(QStringLiteral("primary"));
    stores.seek(QStringLiteral("="), codcli);
    if (!stores.noMatch()) {
        stores.edit();
        stores.setField(QStringLiteral("dataagg"), today);
        stores.setField(QStringLiteral("flagagg"), QStringLiteral("S"));
        stores.update();
    }
}

PriceListResult importPriceList(const QString &dbPath, const QString &fileWindowsPath, PriceListMode mode, qint32 codcli,
                                const QDate &today, const std::function<void(const PriceListStep &)> &progress)
{
    PriceListResult result;
    if (!platform::isFile(fileWindowsPath)) {
        result.refusal = QStringLiteral("ATTENZIONE !!! Il file ") + fileWindowsPath + QStringLiteral(" non esiste ...");
        return result;
    }
    // Read and judge the whole file before anything is written: the replacing import empties the article
    // master, and a file that is not a price list must not leave the shop without articles.
    const RecordFile file = readRecords(fileWindowsPath, tralidLayout());
    if (!file.error.isEmpty()) {
        result.refusal = file.error;
        return result;
    }
    // No record of the right shape means there is nothing to import, and nothing has been written
    // yet.
    if (file.wellFormed == 0) {
        result.refusal = noRecordsText(fileWindowsPath);
        return result;
    }
    // One test for the whole file, on the last line it yielded.
    const bool groupMark = tralidField(file.lastLine, Tralid::GroupMark) == QLatin1String("Z00");

    auto database = db::Database::open(dbPath);
    db::Transaction tr(database);
    stampUpdate(dbPath, codcli, today);
    if (mode == PriceListMode::Replace) {
        // Runs inside the transaction, so a failure before the commit below keeps the old
        // articles.
        database->execute(QStringLiteral("DELETE FROM articolo"));
        database->execute(QStringLiteral("DELETE FROM codean"));
    }

    // Inserts carry codart first. In Complete mode they also carry three columns that mark the
    // article as changed, with this run's date and time.
    const QStringList columns = writtenColumns(mode);
    QStringList insertColumns = columns;
    insertColumns.prepend(QStringLiteral("codart"));
    const bool complete = mode == PriceListMode::Complete;
    if (complete)
        insertColumns << QStringLiteral("artvariato") << QStringLiteral("datagg") << QStringLiteral("ora");
    const QTime now = Clock::now().time();
    db::BulkUpdate fillCost(database, QStringLiteral("articolo"), {QStringLiteral("przart")});
    db::BulkInsert addArticle(database, QStringLiteral("articolo"), insertColumns);
    db::BulkUpdate changeArticle(database, QStringLiteral("articolo"), columns);
    // The lookup returns the six kept columns, so value(i) lines up with kept[i] below and
    // value(3) is the stored przart.
    db::BulkLookup findArticle(database, QStringLiteral("articolo"), QStringLiteral("primary"), kKeptWhenNotNumber);
    db::BulkInsert addEan(database, QStringLiteral("codean"), {QStringLiteral("codare"), QStringLiteral("eanare")});
    db::BulkLookup findEan(database, QStringLiteral("codean"), QStringLiteral("keyean"), {QStringLiteral("codare")});
    MainClassification groups(database);

    // After the emptying only this run's rows exist: the codes and EANs written are known without a search.
    const bool emptied = mode == PriceListMode::Replace;
    QSet<qint64> codesWritten;
    QSet<QString> eansWritten;
    // An EAN field that was not digits adds nothing. eansWritten also covers EANs inserted earlier
    // in this run, so the same EAN is never inserted twice.
    auto addMissingEan = [&](qint64 code, const db::Value &ean) {
        if (!ean.isValid())
            return;
        const QString eanText = ean.toString();
        const bool known = emptied ? eansWritten.contains(eanText) : (eansWritten.contains(eanText) || findEan.find(eanText));
        if (!known) {
            addEan.insert({code, eanText});
            eansWritten.insert(eanText);
        }
    };

    // For example, a Replace file of 1500 records gives 20000 steps, and one of 25000 records
    // gives 25000.
    const qint64 slotCount = std::max<qint64>(mode == PriceListMode::Update ? kUpdateSlots : kReplaceSlots,
                                          file.records.size());
    PriceListStep step;
    step.total = slotCount;
    QList<db::Value> values;
    for (qint64 slot = 0; slot < slotCount; ++slot) {
        step.counter = slot + 1;
        step.hasArticle = false;
        if (slot >= file.records.size()) {
            // Slots the file did not fill only move the counter.
            if (progress)
                progress(step);
            continue;
        }
        const QString &record = file.records.at(slot);
        qint64 code = 0;
        // A code that is not digits, or is 0, is skipped with a progress step that carries no
        // article.
        if (!digitField(tralidField(record, Tralid::Code), &code) || code == 0) {
            if (progress)
                progress(step);
            continue;
        }

        qint64 groupCode = 0;
        QString groupDescription = QStringLiteral(".");
        qint32 department = 0;
        if (mode != PriceListMode::Update) {
            if (!digitField(tralidField(record, Tralid::Group), &groupCode))
                groupCode = 0;
            if (groupMark)
                groupCode = 999;
            // Group 0 keeps the description "." and department 0.
            if (groupCode != 0) {
                const GroupInfo g = groups.group(groupCode);
                groupDescription = g.description;
                department = g.department;
            }
        } else {
            // Update does not write codgru, but still makes sure group 1, or 999, exists in the
            // classification. Its rows get description "." and department 0.
            groupCode = groupMark ? 999 : 1;
            groups.addGroup(groupCode, QStringLiteral("."));
        }

        // Fields that are numbers; the others are not written.
        qint64 number = 0;
        db::Value ean, vat, package, cost, price, size;
        // Each field is converted only when it is all digits. An EAN is zero-padded to 13, so
        // 8001234 becomes 0000008001234.
        if (digitField(tralidField(record, Tralid::Ean), &number))
            ean = padNumber(number, 13);
        if (digitField(tralidField(record, Tralid::Vat), &number))
            vat = number;
        if (digitField(tralidField(record, Tralid::Package), &number))
            package = number;
        QString costText;
        if (digitField(tralidField(record, Tralid::Cost), &number)) {
            // Cost is stored as a Currency value and price as a double, both from thousandths, so
            // 1250 is 1.25. The texts shown in progress come from thousandthsText.
            cost = QVariant::fromValue(thousandths(number));
            costText = thousandthsText(number);
        }
        QString priceText;
        if (digitField(tralidField(record, Tralid::Price), &number)) {
            price = thousandths(number).toDouble();
            priceText = thousandthsText(number);
        }
        if (digitField(tralidField(record, Tralid::Size), &number))
            size = number;

        step.hasArticle = true;
        // The progress EAN and description are the raw columns, blanks included, whether or not
        // they were numbers.
        step.ean = fixedField(record, columnOf(Tralid::Ean).column, 13);
        step.description = fixedField(record, columnOf(Tralid::Description).column, 35);
        step.cost = costText;
        step.vat = tralidField(record, Tralid::Vat);
        step.package = tralidField(record, Tralid::Package);
        step.code = code;
        step.price = priceText;

        // After the emptying, a code not yet written in this run cannot exist, so the lookup is
        // skipped. Otherwise find is still called, because it positions rowid() and value() for
        // the steps below.
        const bool exists = emptied ? codesWritten.contains(code) && findArticle.find(code) : findArticle.find(code);
        if (complete && exists) {
            // Only a cost of 0.01 or less is filled in; a Null cost stays Null, and nothing else is touched.
            const db::Value stored = findArticle.value(3);
            // fromUnits(100) is 0.01: a stored 0.005 is replaced by the file's cost, while a
            // stored 0.02 is kept.
            if (stored.isValid() && cost.isValid() && db::toCurrency(stored) <= Currency::fromUnits(100))
                fillCost.update(findArticle.rowid(), {cost});
            // An existing article in Complete mode ends here and is not counted in
            // result.articles.
            addMissingEan(code, ean);
            if (progress)
                progress(step);
            continue;
        }
        QList<db::Value> kept = {ean, vat, package, cost, price, size};
        // For an existing row, a field that was not a number takes the stored value, so the update
        // rewrites it unchanged. A new row leaves that field Null.
        if (exists)
            for (int i = 0; i < kept.size(); ++i)
                if (!kept.at(i).isValid())
                    kept[i] = findArticle.value(i);
        values = kept;
        // Next come the description, the group description, the department (codrep), tipges "M",
        // tipart "1" and an empty colli, matching writtenColumns.
        values << tralidField(record, Tralid::Description) << groupDescription << department << QStringLiteral("M")
               << QStringLiteral("1") << db::Value();
        if (mode != PriceListMode::Update)
            values << tralidField(record, Tralid::Unit) << groupCode << tralidField(record, Tralid::UnitCode);
        else
            values << tralidField(record, Tralid::UnitCode);
        if (exists) {
            changeArticle.update(findArticle.rowid(), values);
        } else {
            // codart goes first to match insertColumns. codesWritten lets a later duplicate of the
            // code in a Replace run take the existing-row path.
            values.prepend(code);
            if (complete)
                values << QStringLiteral("S") << today << now;
            addArticle.insert(values);
            codesWritten.insert(code);
        }
        // Counts both inserts and full updates.
        ++result.articles;

        addMissingEan(code, ean);
        if (progress)
            progress(step);
    }
    tr.commit();
    // The counter reports the slots stepped, not the records read.
    result.counter = slotCount;
    return result;
}

} // namespace brex::distribution

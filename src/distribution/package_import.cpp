/*
 * Imports the distribution file acq_var.txt into the article master and the store program's
 * classification tables. It refuses before touching anything when the store database is missing,
 * the file cannot be read, or the file has neither article lines nor classification lines.
 * Otherwise it opens the main database, attaches the store one and writes the update stamp. It
 * then makes two passes over the lines: classification entries first, then the four article kinds
 * through bulk lookups, inserts and updates, reporting progress after each article line. The
 * packages are deleted after the commit; printNewStoreGroups prints the group lines collected on
 * the way.
 */
#include "distribution/package_import.h"

#include <optional>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"
#include "core/platform/printer.h"
#include "core/values/currency.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "distribution/classification.h"
#include "distribution/package_records.h"
#include "distribution/price_list.h"
#include "distribution/records.h"

namespace brex::distribution {

namespace {

const QString kFileName = QLatin1String(kPackageFileName);

// The four kinds counted as article records and shown in the frame; of these, only MDA, MHA and
// MHE write to the database.
bool isArticleKind(const QString &kind)
{
    return kind == QLatin1String("MDA") || kind == QLatin1String("MHA") || kind == QLatin1String("MHE")
        || kind == QLatin1String("MHN");
}

// A TAB line belongs to the classification only when its table field names kClassificationTable.
bool isClassification(const QString &line)
{
    return traacqKind(line) == QLatin1String("TAB")
        && traacqField(line, Traacq::Table) == QLatin1String(kClassificationTable);
}

// A number field, or nothing. Read in place: the import reads several of them on each of its many lines.
std::optional<qint64> number(const QString &line, int column, int width)
{
    // The column is 1-based, so number(line, 47, 7) reads characters 47 to 53; nothing is returned
    // when digitField rejects the slice.
    qint64 value = 0;
    if (digitField(QStringView(line).mid(column - 1, width), &value))
        return value;
    return std::nullopt;
}

// A description of the store program's tables: blank becomes ".", Null stays Null.
db::Value storeDescription(const QString &text)
{
    if (text.isNull())
        return {};
    // Only the first 20 characters are kept, and the cut is returned untrimmed; a cut of blanks
    // only, such as "    ", becomes ".".
    const QString cut = text.left(20);
    return cut.trimmed().isEmpty() ? QStringLiteral(".") : cut;
}

// The first pass: the classification entries, add-only, in both databases.
void importClassification(const QStringList &lines, MainClassification &main, StoreClassification &store,
                          QStringList *newStoreGroups)
{
    // Runs over every line before any article is written, ahead of the article pass, which reads
    // storeClasses.
    for (const QString &line : lines) {
        if (!isClassification(line))
            continue;
        // Characters 93-94 choose the level: 01 is a subgroup (code at 51-56, its group at 95-97),
        // 02 is a group (its department at 95-97), 03 is a department (code at 51-53).
        const QString type = fixedField(line, 93, 2);
        const QString description = fixedField(line, 63, 20);
        if (type == QLatin1String("01")) {
            const auto subgroup = number(line, 51, 6);
            const auto group = number(line, 95, 3);
            // An entry whose code or parent is not a number is skipped silently.
            if (!subgroup || !group)
                continue;
            main.addSubgroup(*subgroup, description, *group);
            store.addSubgroup(*subgroup, description, *group);
        } else if (type == QLatin1String("02")) {
            const auto group = number(line, 51, 6);
            const auto department = number(line, 95, 3);
            if (!group || !department)
                continue;
            main.addGroup(*group, description, *department);
            // Only the store's addGroup result is reported: each group it reports as new adds one
            // line to be printed.
            if (store.addGroup(*group, description, *department))
                newStoreGroups->append(QStringLiteral("Creato Nuovo Gruppo :") + QString::number(*group) + u' '
                                       + description);
        } else if (type == QLatin1String("03")) {
            if (const auto department = number(line, 51, 3))
                main.addDepartment(*department, description);
        }
    }
}

} // namespace

PackageImportResult importPackage(const QString &dbPath, const QString &storeDbPath, const QString &installFolder,
                                  qint32 codcli, const QDateTime &now,
                                  const std::function<void(const PackageImportStep &)> &progress)
{
    PackageImportResult result;
    if (!platform::isFile(storeDbPath)) {
        result.refusal = QStringLiteral("Archivio Merca non esiste");
        return result;
    }
    const QString file = installFolder + kFileName;
    QStringList lines;
    if (!readPackageFile(file, &lines)) {
        result.refusal = QStringLiteral("Attenzione ... File ") + file + QStringLiteral(" non esiste");
        return result;
    }
    // Counts the article lines for the progress bar's total; a classification line alone is enough
    // to let a file with no articles proceed.
    qint64 total = 0;
    bool anyClassification = false;
    for (const QString &line : std::as_const(lines)) {
        if (isArticleKind(traacqKind(line)))
            ++total;
        else if (isClassification(line))
            anyClassification = true;
    }
    if (total == 0 && !anyClassification) {
        result.refusal = noRecordsText(file);
        return result;
    }

    auto mainDb = db::Database::open(dbPath);
    // The store program's file on the main one's connection: the one commit at the end writes both or neither.
    auto storeDb = mainDb->attach(storeDbPath);
    db::Transaction writes(mainDb);
    stampUpdate(dbPath, codcli, now.date());

    MainClassification mainClasses(mainDb);
    StoreClassification storeClasses(storeDb);
    importClassification(lines, mainClasses, storeClasses, &result.newStoreGroups);

    // Position by position these names match the values list built for each MDA line; the insert
    // adds codart and przart after them, which the two values appended for a new article fill.
    const QStringList mdaColumns = {
        QStringLiteral("ea1art"), QStringLiteral("ivart"),  QStringLiteral("imbart"),     QStringLiteral("desart"),
        QStringLiteral("tipges"), QStringLiteral("tipart"), QStringLiteral("colli"),      QStringLiteral("umart"),
        QStringLiteral("codrep"), QStringLiteral("pezzatura"), QStringLiteral("przpub"),  QStringLiteral("codgru"),
        QStringLiteral("desgru"), QStringLiteral("codsot"), QStringLiteral("dessot"),     QStringLiteral("desrep"),
        QStringLiteral("umconf"), QStringLiteral("artvariato"), QStringLiteral("datagg"), QStringLiteral("ora")};
    QStringList mdaInsert = mdaColumns;
    mdaInsert << QStringLiteral("codart") << QStringLiteral("przart");
    // Looked up by the primary key with pezzatura returned, so an MDA line can keep an existing
    // size and an MHE line can find its article's row.
    db::BulkLookup findArticle(mainDb, QStringLiteral("articolo"), QStringLiteral("primary"), {QStringLiteral("pezzatura")});
    db::BulkInsert addArticle(mainDb, QStringLiteral("articolo"), mdaInsert);
    db::BulkUpdate changeArticle(mainDb, QStringLiteral("articolo"), mdaColumns);
    db::BulkInsert addPriced(mainDb, QStringLiteral("articolo"),
                             {QStringLiteral("codart"), QStringLiteral("przart"), QStringLiteral("przpub")});
    db::BulkUpdate setPrice(mainDb, QStringLiteral("articolo"), {QStringLiteral("przpub")});
    // EAN rows by the keyean key, returning the article code codare they point to.
    db::BulkLookup findEan(mainDb, QStringLiteral("codean"), QStringLiteral("keyean"), {QStringLiteral("codare")});
    db::BulkInsert addEan(mainDb, QStringLiteral("codean"), {QStringLiteral("codare"), QStringLiteral("eanare")});
    db::BulkUpdate moveEan(mainDb, QStringLiteral("codean"), {QStringLiteral("codare")});
    // The przart of every article this import creates, whether from an MDA or an MHE line.
    const QVariant newCost = QVariant::fromValue(Currency::fromUnits(10)); // 0.001

    PackageImportStep step;
    step.total = total;
    for (const QString &line : std::as_const(lines)) {
        const QString kind = traacqKind(line);
        if (!isArticleKind(kind))
            continue;
        // Counts every article line, skipped ones included, so the counter ends at step.total.
        ++step.counter;
        ++result.articleRecords;
        // The frame shows the last value read of each kind of field.
        step.price = QStringLiteral("0");
        if (kind == QLatin1String("MDA")) {
            step.description = fixedField(line, 54, 30);
            step.vat = fixedField(line, 189, 2);
        } else if (kind == QLatin1String("MHA")) {
            step.ean = fixedField(line, 60, 13);
        } else if (kind == QLatin1String("MHN")) {
            if (const auto cost = number(line, 68, 12))
                step.cost = thousandthsText(*cost);
        } else if (const auto price = number(line, 54, 12)) {
            step.price = thousandthsText(*price);
        }
        // The article code sits at 47-53; a missing or zero code shows the step and writes
        // nothing.
        const auto code = number(line, 47, 7);
        step.code = code.value_or(0);
        if (!code || *code == 0) {
            if (progress)
                progress(step);
            continue;
        }
        const qint64 article = *code;

        if (kind == QLatin1String("MDA")) {
            // The classification as the store program keeps it.
            const auto subgroupCode = number(line, 100, 6);
            // An MDA line without a numeric subgroup at 100-105 is shown but not written.
            if (!subgroupCode) {
                if (progress)
                    progress(step);
                continue;
            }
            // Each link of subgroup, group and department is looked up from the previous one; an
            // unknown subgroup leaves group 0, which then leads to the lookup of group 0, and each
            // missing text stays ".".
            qint64 group = 0;
            db::Value subgroupText = QStringLiteral(".");
            if (const auto s = storeClasses.subgroup(*subgroupCode)) {
                group = s->group;
                subgroupText = storeDescription(s->description);
            }
            qint64 department = 0;
            db::Value groupText = QStringLiteral(".");
            if (const auto g = storeClasses.group(group)) {
                department = g->department;
                groupText = storeDescription(g->description);
            }
            db::Value departmentText = QStringLiteral(".");
            // A Null department description also keeps ".".
            if (const auto d = storeClasses.departmentDescription(department); d && !d->isNull())
                departmentText = storeDescription(*d);

            const QString unit = fixedField(line, 88, 2);
            const QString packageUnit = fixedField(line, 90, 2);
            const QString type = fixedField(line, 112, 1);
            const auto vat = number(line, 189, 2);
            const auto pieces = number(line, 263, 4);
            // An existing article keeps its pezzatura unless characters 92-95 give a number.
            const bool exists = findArticle.find(article);
            db::Value size = exists ? findArticle.value(0) : db::Value();
            if (const auto s = number(line, 92, 4))
                size = *s;
            // przpub is written as 0 here, so an MHE line for the same article sets the price only
            // when it comes after the MDA line; tipart takes one digit from 1 to 9, otherwise "1",
            // and a blank unit becomes "PZ".
            QList<db::Value> values = {
                QStringLiteral("."),
                vat.value_or(0), // the column holds the code as a number
                pieces.value_or(1),
                fixedField(line, 54, 30),
                QStringLiteral("M"),
                type.size() == 1 && type >= QLatin1String("1") && type <= QLatin1String("9") ? type : QStringLiteral("1"),
                db::Value(),
                unit.trimmed().isEmpty() ? QStringLiteral("PZ") : unit,
                department,
                size,
                0,
                group,
                groupText,
                *subgroupCode,
                subgroupText,
                departmentText,
                packageUnit.trimmed().isEmpty() ? QStringLiteral("PZ") : packageUnit,
                QStringLiteral("S"),
                now.date(),
                now.time(),
            };
            // The update goes to the row that findArticle has just found.
            if (exists) {
                changeArticle.update(findArticle.rowid(), values);
            } else {
                values << article << newCost;
                addArticle.insert(values);
            }
        } else if (kind == QLatin1String("MHA")) {
            // The EAN at 60-72; a non-numeric one is stored as 13 blanks.
            const auto ean = number(line, 60, 13);
            const QString text = ean ? padNumber(*ean, 13) : QString(13, u' ');
            // A new EAN is added for this article; an existing one is moved here when it points to
            // another article or to Null.
            if (!findEan.find(text))
                addEan.insert({article, text});
            else if (findEan.value(0).toLongLong() != article || db::isNull(findEan.value(0)))
                moveEan.update(findEan.rowid(), {article});
        } else if (kind == QLatin1String("MHE")) {
            const auto price = number(line, 54, 12);
            // The field is in thousandths and Currency units are ten-thousandths, so 1500 becomes
            // 15000 units, which is 1.5.
            const double value = price ? Currency::fromUnits(*price * 10).toDouble() : 0.0;
            // An article not yet present is created with only its code, the placeholder cost and
            // this price.
            if (findArticle.find(article))
                setPrice.update(findArticle.rowid(), {value});
            else
                addPriced.insert({article, newCost, value});
        }
        if (progress)
            progress(step);
    }
    writes.commit();

    // Only the packages go, and only now that their content is in.
    for (const QString &package : platform::listFiles(installFolder, QStringLiteral("acq_*.zip")))
        platform::removeFile(installFolder + package);
    return result;
}

// Prints every line and then returns endDoc's result; an empty list still ends the document.
bool printNewStoreGroups(platform::Printer &printer, const QStringList &lines)
{
    for (const QString &line : lines)
        printer.printLine(line);
    return printer.endDoc();
}

} // namespace brex::distribution

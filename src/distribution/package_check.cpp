#include "distribution/package_check.h"

#include <QSet>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/transaction.h"
#include "core/platform/batch.h"
#include "core/platform/paths.h"
#include "core/values/textfile.h"
#include "distribution/package_records.h"
#include "distribution/price_list.h"

namespace brex::distribution {

namespace {

const QString kPackagePattern = QStringLiteral("acq_*.zip");
const QString kFileName = QLatin1String(kPackageFileName);
const QString kInvoiceFolder = QStringLiteral("fatture");

// A path as one argument of a batch line: quoted when it holds a blank.
QString batchArgument(const QString &path)
{
    return path.contains(QLatin1Char(' ')) ? QLatin1Char('"') + path + QLatin1Char('"') : path;
}

// The codes of every article, read once instead of one query per record.
QSet<qint64> articleCodes(const QString &dbPath)
{
    db::DataSource articles;
    articles.setDatabaseName(dbPath);
    articles.setRecordSource(QStringLiteral("SELECT codart FROM articolo WHERE codart IS NOT NULL"));
    articles.refresh();
    QSet<qint64> codes;
    codes.reserve(articles.rowCount());
    for (int r = 0; r < articles.rowCount(); ++r)
        codes.insert(articles.value(r, 0).toLongLong());
    return codes;
}

// acq_var.txt and its copy in the invoices folder.
void removeDistributionFiles(const QString &installFolder)
{
    for (const QString &file : {installFolder + kInvoiceFolder + u'\\' + kFileName, installFolder + kFileName})
        if (platform::isFile(file))
            platform::removeFile(file);
}

} // namespace

QStringList packageBatchLines(const QString &installFolder)
{
    QString folder = installFolder;
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    return {
        QStringLiteral("REM echo off"),
        QStringLiteral("cd ") + batchArgument(folder.chopped(1)),
        // Only the distribution file and the price lists come out of the package: nothing in it can replace a
        // database, a program or a batch file of the folder.
        QStringLiteral("c:\\programmi\\winzip\\wzunzip ") + batchArgument(folder + kPackagePattern) + u' ' + kFileName
            + QStringLiteral(" L*.txt"),
        QStringLiteral("copy ") + batchArgument(folder + kFileName) + u' '
            + batchArgument(folder + kInvoiceFolder + u'\\' + kFileName),
    };
}

PackageUnpack unpackPackage(const QString &installFolder, const QString &permer)
{
    PackageUnpack result;
    if (!platform::isFile(permer)) {
        result.message = QStringLiteral("Archivio Merca non esiste");
        return result;
    }
    const QString invoices = installFolder + kInvoiceFolder + u'\\';
    removeDistributionFiles(installFolder);
    if (platform::listFiles(installFolder, kPackagePattern).isEmpty()) {
        result.outcome = PackageUnpack::Outcome::NoPackage;
        result.message = QStringLiteral("File divulgazioni non esiste");
        return result;
    }

    result.outcome = PackageUnpack::Outcome::Failed;
    const QString batch = installFolder + QStringLiteral("agglis.bat");
    QString error;
    // The batch copies the file into the invoices folder, which a fresh install does not have yet.
    if (platform::makeFolder(invoices).isEmpty()) {
        result.message = QStringLiteral("Attenzione ... Impossibile creare la cartella ") + invoices;
        return result;
    }
    if (!writeTextLines(platform::hostPathForWrite(batch), packageBatchLines(installFolder), &error)) {
        result.message = QStringLiteral("Attenzione ... Impossibile scrivere il file ") + batch + QStringLiteral(": ") + error;
        return result;
    }
    // Run here, to its end, and its result checked: the steps after it rely on what it extracted.
    platform::BatchRunner runner;
    QStringList problems;
    runner.setErrorOutput([&problems](const QString &line) { problems << line; });
    if (runner.runFile(platform::hostPath(batch)) != 0) {
        // A refused archive extracts nothing, but with several packages an earlier one may have brought its
        // distribution file: none stays for the import to read.
        removeDistributionFiles(installFolder);
        result.message = QStringLiteral("Attenzione ... Il pacchetto non è stato estratto:\n") + problems.join(u'\n');
        return result;
    }
    result.outcome = PackageUnpack::Outcome::Unpacked;
    return result;
}

PackageCount countPackage(const QString &dbPath, const QString &installFolder, qint32 codcli, const QDate &today,
                          const std::function<void(const PackageCounts &)> &progress)
{
    PackageCount result;
    const QString file = installFolder + kFileName;
    QStringList lines;
    if (!readPackageFile(file, &lines)) {
        result.refusal = QStringLiteral("Attenzione ... File ") + file + QStringLiteral(" non esiste");
        return result;
    }

    {
        auto database = db::Database::open(dbPath);
        db::Transaction stamp(database);
        stampUpdate(dbPath, codcli, today);
        stamp.commit();
    }
    // The first package by name (case ignored); a later one stays for the next run.
    const QStringList packages = platform::listFiles(installFolder, kPackagePattern);
    if (!packages.isEmpty())
        platform::removeFile(installFolder + packages.first());

    const QSet<qint64> articles = articleCodes(dbPath);
    PackageCounts &c = result.counts;
    c.lines = lines.size();
    QString lastDocument;
    bool anyDocument = false;
    for (const QString &record : std::as_const(lines)) {
        ++c.records;
        c.date = traacqDate(record);
        const QString kind = traacqKind(record);
        if (kind == QLatin1String("TAB")) {
            if (traacqField(record, Traacq::Table) == QLatin1String(kClassificationTable))
                ++c.tables;
        } else if (kind == QLatin1String("MDA")) {
            ++(articles.contains(traacqArticle(record)) ? c.existing : c.fresh);
        } else if (kind == QLatin1String("OFT")) {
            ++c.promotions;
        } else if (kind == QLatin1String("BLE")) {
            const QString document = traacqField(record, Traacq::Document);
            if (!anyDocument || document != lastDocument)
                ++c.documents;
            anyDocument = true;
            lastDocument = document;
        }
        if (progress)
            progress(c);
    }
    return result;
}

} // namespace brex::distribution

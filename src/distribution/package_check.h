#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// The first treatment of the distribution package `acq_*.zip` ("Importa" of lis06c): unpacking it through the
// batch file agglis.bat, then, after the user's OK, the update stamp, the deletion of the package and the count
// of acq_var.txt's records by kind. No article is changed here.
namespace brex::distribution {

// The four lines of agglis.bat for the install folder ("C:\Brex\"): the extractor takes only the two kinds of
// member the program reads, and the distribution file is copied into the invoices folder.
QStringList packageBatchLines(const QString &installFolder);

struct PackageUnpack {
    enum class Outcome {
        StoreMissing, // the store program's database is missing: nothing done
        NoPackage,    // no acq_*.zip: the old acq_var.txt and its copy deleted
        Failed,       // the batch could not be written or a command of it failed: `message` says why
        Unpacked,
    } outcome = Outcome::StoreMissing;
    QString message; // the text to show (critical icon) for every outcome but Unpacked
};

// Steps up to the extraction: the store database `permer` must exist; acq_var.txt and its copy in the invoices
// folder are deleted; the batch is written (replacing an earlier one) and run to its end in this process, and its
// result is checked.
PackageUnpack unpackPackage(const QString &installFolder, const QString &permer);

// The counts of the panel's boxes.
struct PackageCounts {
    qint64 records = 0;    // "Record Elaborati": every line
    qint64 tables = 0;     // "TABELLE": TAB lines of the classification table
    qint64 existing = 0;   // "Totale ": MDA lines of an article already in articolo
    qint64 fresh = 0;      // "Nuovi/Modificati": MDA lines of an article not in articolo
    qint64 promotions = 0; // "Numero Promozioni": OFT lines
    qint64 documents = 0;  // "Numero Documenti": BLE lines whose document differs from the previous BLE line's
    qint64 lines = 0;      // lines of the file (for the progress bar)
    QString date;          // the date of the last line read, "dd/mm/yyyy"
};

struct PackageCount {
    // Why nothing was counted (acq_var.txt missing or unreadable): no stamp written, no package deleted.
    QString refusal;
    PackageCounts counts;
};

// After the user's OK: acq_var.txt is read, the update stamp written in one transaction, the first package by
// name deleted, and every line counted. `progress` is called after each line. A database failure throws
// db::DbError before the package is deleted.
PackageCount countPackage(const QString &dbPath, const QString &installFolder, qint32 codcli, const QDate &today,
                          const std::function<void(const PackageCounts &)> &progress = {});

} // namespace brex::distribution

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace brex::platform {
class Printer;
}

// The package import ("Prosegui" of lis06c's ARTICOLI frame): acq_var.txt's merchandise classification into the
// classification tables of the main and of the store program's database, then its article records into
// articolo and codean of the main database.
namespace brex::distribution {

// The record in work as the "Dati file" frame shows it: each field the last one read from a record of its kind.
struct PackageImportStep {
    qint64 counter = 0; // article records read
    qint64 total = 0;   // article records of the file
    qint64 code = 0;
    QString ean;         // 13 characters as read
    QString description;
    QString cost;        // the last numeric cost, in the Italian form
    QString vat;         // 2 characters as read
    QString price;       // this record's public price when it is an MHE record with a number, else "0"
};

struct PackageImportResult {
    // Why nothing was written (the store database or acq_var.txt missing, a file with nothing to import).
    QString refusal;
    // The lines printed for the groups new to the store program's database.
    QStringList newStoreGroups;
    qint64 articleRecords = 0;
};

// Both databases change in one transaction, committed with the update stamp by one commit at the end: a failure
// or the program dying at any point, the commit included, leaves both as they were or both with the whole
// import; a failure throws db::DbError. After the commit the packages acq_*.zip of the install folder
// are deleted.
PackageImportResult importPackage(const QString &dbPath, const QString &storeDbPath, const QString &installFolder,
                                  qint32 codcli, const QDateTime &now,
                                  const std::function<void(const PackageImportStep &)> &progress = {});

// Prints the lines of the new store groups, one a line in the printer's font, as one document. Returns false
// when the printer failed (its error() says why).
[[nodiscard]] bool printNewStoreGroups(platform::Printer &printer, const QStringList &lines);

} // namespace brex::distribution

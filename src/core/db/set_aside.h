#pragma once

// A readings or order file that an import turns into rows must never make those rows twice, whenever the
// program dies. The file is renamed aside (a hidden name beside it, so no file list offers it meanwhile) inside
// the import's transaction, and the same transaction records the aside name in the table of imported files:
//
//     db::Transaction tr(database);
//     ... write the order ...
//     db::SetAsideFile aside;
//     if (!aside.setAside(database, filePath, &why)) { tr.rollback(); ...report why...; return; }
//     tr.commit();            // a failure here: the destructor of `aside` puts the file back
//     aside.committed();      // removes the file (and its record)
//
// After a crash the two can disagree only in one way: the file is still aside. restoreSetAsideFiles(), run
// before a folder's files are offered, then asks the database: a name recorded by a committed import is
// removed (its rows exist), any other is put back under its own name (its import was rolled back).

#include <QString>
#include <memory>

namespace brex::db {

class Database;

// The table of imported files: `nome` (the aside name, unique by a random part), `data` (when).
inline constexpr const char *kImportedFilesTable = "importati";
// The statement that creates it (the shipped schema holds the table; the start-up upgrade runs this on an
// older database that lacks it).
QString importedFilesTableDdl();

class SetAsideFile {
public:
    SetAsideFile() = default;
    // A file still aside and not committed goes back under its name.
    ~SetAsideFile();
    SetAsideFile(const SetAsideFile &) = delete;
    SetAsideFile &operator=(const SetAsideFile &) = delete;

    // Inside the transaction open on `db`: renames the file at `windowsPath` aside and records the aside name.
    // False with an Italian reason when the file cannot be renamed (nothing recorded, the file where it was).
    // No transaction open, or the record refused: DbError, after the file was put back.
    bool setAside(const std::shared_ptr<Database> &db, const QString &windowsPath, QString *why);

    // After the outermost commit: removes the file set aside and forgets its record. Called while the
    // transaction is still open it would lose the file if the commit then failed: DbError, nothing removed.
    void committed();

    // Puts the file back under its own name now (the import gave up).
    void putBack();

    // Host path of the file while it is aside (empty otherwise).
    QString asideHostPath() const { return m_pending ? m_aside : QString(); }

private:
    std::shared_ptr<Database> m_db;
    QString m_original; // host paths
    QString m_aside;
    bool m_pending = false;
};

// Settles the files that imports left aside in a folder (a Windows path) after the program died: removes those
// a committed import of the database at `dbWindowsPath` recorded, puts the others back under their names. A
// file of the same name that has arrived since wins: the one aside then stays where it is. Runs in a write
// transaction, so an import still running in another program is waited for rather than second-guessed.
void restoreSetAsideFiles(const QString &windowsFolder, const QString &dbWindowsPath);

} // namespace brex::db

// The database backup and the path-picking windows.

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "shop/back01.h"
#include "shop/back02.h"
#include "shop/backup.h"
#include "core/db/database.h"
#include "core/db/recordset.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::shop {
namespace {

using platform::MsgIcon;
using platform::windows;

// The same program-form path the other shop tests use for the main database.
const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");

// Each test gets three articles (10, 20, 30) and an existing C:\Copie folder on the emulated
// drive.
class BackupTest : public test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        test::installMainDatabase();
        // The drive letter goes into the profile along with the data path.
        mod().perfil.disco = QStringLiteral("C:");
        mod().perfil.perdat = kDb;
        for (int code : {10, 20, 30})
            test::addRow(kDb, QStringLiteral("articolo"),
                         {{"codart", code}, {"desart", QStringLiteral("ARTICOLO %1").arg(code)}});
        // hostPath maps a program path to the host folder behind drive C. C:\Manca is never
        // created, so the "non esiste" case holds.
        QDir().mkpath(hostPath(QStringLiteral("c/Copie")));
    }

    void TearDown() override
    {
        windows().reset();
        db::resetConnectionCache();
        persfo().reset();
        BrexTest::TearDown();
    }

    // The article codes of a database file, read with SQLite itself (the copy must be a database on its own).
    static QList<int> articles(const QString &hostFile)
    {
        QList<int> codes;
        sqlite3 *db = nullptr;
        // Opened read-only so checking a copy cannot change it. If opening fails the list stays
        // empty. sqlite3_close is still called because sqlite3_open_v2 can hand back a handle on
        // failure, and closing a null handle is harmless.
        if (sqlite3_open_v2(QFile::encodeName(hostFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT codart FROM articolo ORDER BY codart", -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    codes << sqlite3_column_int(st, 0);
            // sqlite3_finalize on a null statement does nothing, so it is called even if prepare
            // failed.
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return codes;
    }

    // Returns SQLite's own lower-case name for the journal mode, or "" if the file cannot be read.
    static QString journalMode(const QString &hostFile)
    {
        QString mode;
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(hostFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK
                && sqlite3_step(st) == SQLITE_ROW)
                mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return mode;
    }
};

TEST_F(BackupTest, CopiesTheDatabaseToTheTypedPathAsADatabaseWithTheSameRows)
{
    const BackupResult r = backupDatabase(kDb, QStringLiteral("C:\\Copie\\dati_backup.mdb"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString copy = hostPath(QStringLiteral("c/Copie/dati_backup.mdb"));
    EXPECT_EQ(articles(copy), (QList<int>{10, 20, 30}));
    // With the rollback "delete" journal the copy is one self-contained file, with no write-ahead
    // log that would have to sit beside it.
    EXPECT_EQ(journalMode(copy), QStringLiteral("delete"));
    // The program's own layer opens it like any of its databases.
    auto db = db::Database::open(QStringLiteral("C:\\Copie\\dati_backup.mdb"));
    EXPECT_EQ(db->openTable(QStringLiteral("articolo")).recordCount(), 3);
    // Only the copy is left in the folder: nothing half-written beside it.
    EXPECT_EQ(QDir(hostPath(QStringLiteral("c/Copie"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("dati_backup.mdb")});
}

TEST_F(BackupTest, AnExistingFileIsReplacedAndALaterCopyHoldsLaterRows)
{
    // The target holds text, not a database. It is replaced, not refused.
    writeHostFile(QStringLiteral("c/Copie/vecchio.mdb"), "non un database");
    ASSERT_TRUE(backupDatabase(kDb, QStringLiteral("C:\\Copie\\vecchio.mdb")).ok);
    EXPECT_EQ(articles(hostPath(QStringLiteral("c/Copie/vecchio.mdb"))), (QList<int>{10, 20, 30}));

    // A row added after the first copy must appear in the second copy made over the same file.
    test::addRow(kDb, QStringLiteral("articolo"), {{"codart", 40}});
    ASSERT_TRUE(backupDatabase(kDb, QStringLiteral("C:\\Copie\\vecchio.mdb")).ok);
    EXPECT_EQ(articles(hostPath(QStringLiteral("c/Copie/vecchio.mdb"))), (QList<int>{10, 20, 30, 40}));
}

TEST_F(BackupTest, RefusesTargetsThatCannotHoldACopyAndNeverTheDatabaseItself)
{
    // The source's bytes before any refused attempt. They are compared at the end to show that no
    // case touched the database.
    const QByteArray before = readHostFile(QStringLiteral("c/Brex/dati.mdb"));
    struct Case {
        QString target;
        QString says;
    };
    // Blank targets, the database named with other letter case or with a "." step, a folder, and a
    // file in a missing folder. That folder must not be created as a side effect.
    const Case cases[] = {
        {QString(), QStringLiteral("Indicare il percorso del file di backup.")},
        {QStringLiteral("   "), QStringLiteral("Indicare il percorso del file di backup.")},
        {kDb, QStringLiteral("database in uso")},
        {QStringLiteral("c:\\BREX\\DATI.MDB"), QStringLiteral("database in uso")},
        {QStringLiteral("C:\\Brex\\.\\dati.mdb"), QStringLiteral("database in uso")},
        {QStringLiteral("C:\\Copie"), QStringLiteral("è una cartella")},
        {QStringLiteral("C:\\Manca\\copia.mdb"), QStringLiteral("non esiste")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const BackupResult r = backupDatabase(kDb, c.target);
        EXPECT_FALSE(r.ok);
        // Only a fragment is matched, so each message may carry more text around it.
        EXPECT_TRUE(r.error.contains(c.says)) << r.error.toStdString();
    }
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/dati.mdb")), before);
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/Manca"))));
    EXPECT_EQ(articles(hostPath(QStringLiteral("c/Brex/dati.mdb"))), (QList<int>{10, 20, 30}));
}

TEST_F(BackupTest, PickedFilesJoinFolderAndNameWithOneBackslash)
{
    // A root folder already ends in a backslash, so the join adds none. Any other folder gets
    // exactly one.
    EXPECT_EQ(pickedFilePath(QStringLiteral("C:\\"), QStringLiteral("dati.mdb")), QStringLiteral("C:\\dati.mdb"));
    EXPECT_EQ(pickedFilePath(QStringLiteral("C:\\Brex"), QStringLiteral("dati.mdb")),
              QStringLiteral("C:\\Brex\\dati.mdb"));
    EXPECT_EQ(parentFolder(QStringLiteral("C:\\Brex\\Copie")), QStringLiteral("C:\\Brex"));
    EXPECT_EQ(parentFolder(QStringLiteral("C:\\Brex")), QStringLiteral("C:\\"));
    // The parent of a drive root is the root itself, not an empty path.
    EXPECT_EQ(parentFolder(QStringLiteral("C:\\")), QStringLiteral("C:\\"));
    EXPECT_EQ(childFolder(QStringLiteral("C:\\"), QStringLiteral("Brex")), QStringLiteral("C:\\Brex"));
    // A trailing backslash is dropped from a folder that is not a root.
    EXPECT_EQ(normalFolder(QStringLiteral("C:\\Brex\\")), QStringLiteral("C:\\Brex"));
}

TEST_F(BackupTest, TheWindowCopiesToAPickedOrTypedPathAndReportsTheOutcome)
{
    // A file already at the root, to show that the window's copy replaces it.
    writeHostFile(QStringLiteral("c/radice.mdb"), "vecchio");
    auto *w = windows().open<Back01>(QStringLiteral("back01"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Creazione copia di Backup"));
    auto *text1 = w->findChild<QLineEdit *>(QStringLiteral("Text1"));
    auto *file1 = w->findChild<QListWidget *>(QStringLiteral("File1"));
    auto *dir1 = w->findChild<QListWidget *>(QStringLiteral("Dir1"));
    EXPECT_TRUE(text1->text().isEmpty());
    // The box cannot be typed into until the browse button (Command1) has been pressed.
    EXPECT_TRUE(text1->isReadOnly());
    EXPECT_FALSE(file1->isVisible());

    // "OK" with the box still empty: nothing can be copied, and the user is told.
    w->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);

    w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(file1->isVisible());
    EXPECT_TRUE(dir1->isVisible());
    EXPECT_FALSE(text1->isReadOnly());

    // The lists start in the install folder, showing its databases only.
    EXPECT_EQ(w->browser()->folder(), QStringLiteral("C:\\Brex"));
    // The note is written after the lists were filled, so the folder is set again to refresh them.
    // Only the .mdb file is listed.
    writeHostFile(QStringLiteral("c/Brex/note.txt"), "x");
    w->browser()->setFolder(QStringLiteral("C:\\Brex"));
    ASSERT_EQ(file1->count(), 1);
    EXPECT_EQ(file1->item(0)->text(), QStringLiteral("dati.mdb"));

    // Up to the drive's root and a file there: one backslash only.
    ASSERT_EQ(dir1->item(0)->text(), QStringLiteral(".."));
    // Emitting itemActivated acts like a double-click on "..", moving the lists up one folder.
    emit dir1->itemActivated(dir1->item(0));
    EXPECT_EQ(w->browser()->folder(), QStringLiteral("C:\\"));
    const QList<QListWidgetItem *> found = file1->findItems(QStringLiteral("radice.mdb"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    emit file1->itemClicked(found.first());
    EXPECT_EQ(text1->text(), QStringLiteral("C:\\radice.mdb"));

    messages().clear();
    w->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).text, QStringLiteral("Copia di backup eseguita nel file C:\\radice.mdb"));
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Information);
    EXPECT_EQ(articles(hostPath(QStringLiteral("c/radice.mdb"))), (QList<int>{10, 20, 30}));

    // A path typed by hand is used as typed; the window stays open for another copy.
    text1->setText(QStringLiteral("C:\\Copie\\a mano.mdb"));
    w->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
    EXPECT_EQ(articles(hostPath(QStringLiteral("c/Copie/a mano.mdb"))), (QList<int>{10, 20, 30}));
    EXPECT_TRUE(windows().isOpen(QStringLiteral("back01")));

    // The database itself is refused with a message.
    messages().clear();
    // The database's own path is refused, whether it was picked or typed.
    text1->setText(kDb);
    w->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(messages().records().at(0).text.contains(QStringLiteral("database in uso")));
    EXPECT_EQ(articles(hostPath(QStringLiteral("c/Brex/dati.mdb"))), (QList<int>{10, 20, 30}));

    w->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
    // Lets posted events run, so the window has finished closing before the registry is asked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("back01")));
}

// Back02 hands its result back through persfo, a value fixed at 40 characters.
TEST_F(BackupTest, TheBrowseWindowHandsTheChosenPathOverInPersfo)
{
    struct Case {
        const char *button;
        QString typed;
        QString persfo;
    };
    // Longer than 40 characters, so the hand-back has to cut it.
    const QString longPath = QStringLiteral("C:\\una cartella dal nome molto lungo\\file.txt");
    // OK without typing returns the preset path padded to 40. OK with the long path returns its
    // first 40 characters. Command2 leaves 40 blanks.
    const Case cases[] = {
        {"cmdok", QString(), QStringLiteral("C:\\Koramend\\prove.txt").leftJustified(40)},
        {"cmdok", longPath, longPath.left(40)},
        {"Command2", longPath, QString(40, QLatin1Char(' '))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // A non-blank start value shows that opening the window blanks persfo.
        persfo() = QStringLiteral("prima");
        auto *w = windows().open<Back02>(QStringLiteral("back02"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Sfoglia risorse"));
        auto *text1 = w->findChild<QLineEdit *>(QStringLiteral("Text1"));
        EXPECT_EQ(text1->text(), QStringLiteral("C:\\Koramend\\prove.txt"));
        // Cleared to 40 blanks on opening, which is why the Command2 case ends blank.
        EXPECT_EQ(persfo().str(), QString(40, QLatin1Char(' ')));
        if (!c.typed.isEmpty())
            text1->setText(c.typed);
        w->findChild<QPushButton *>(QLatin1String(c.button))->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(persfo().str(), c.persfo);
        EXPECT_FALSE(windows().isOpen(QStringLiteral("back02")));
    }
}

} // namespace
} // namespace brex::shop

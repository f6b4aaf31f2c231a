// "Importa" of lis06c: the package unpacked through agglis.bat, the update stamp, the package deleted and the
// records of acq_var.txt counted by kind, on the fixture's main and store databases.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/platform/paths.h"
#include "core/platform/window_registry.h"
#include "distribution/package_check.h"
#include "distribution_fixture.h"
#include "support/zip_writer.h"

namespace brex::distribution::test {

using platform::MsgIcon;
using platform::windows;

namespace {

const QString kFolder = QStringLiteral("C:\\Brex\\");
const QString kReady = QStringLiteral("File pronto per l'elaborazione,Cliccare su OK per proseguire");
// The exact bytes agglis.bat must hold after Importa, each line ended by CRLF. The first test
// packs an agglis.bat of its own into the package, so this comparison shows that the package's
// copy never replaces the batch. For a folder without blanks no path is quoted;
// PathsWithBlanksAreQuoted shows the quoted form.
const QByteArray kBatch = "REM echo off\r\n"
                          "cd C:\\Brex\r\n"
                          "c:\\programmi\\winzip\\wzunzip C:\\Brex\\acq_*.zip acq_var.txt L*.txt\r\n"
                          "copy C:\\Brex\\acq_var.txt C:\\Brex\\fatture\\acq_var.txt\r\n";

// A record of acq_var.txt: the kind at 11, the document at 14, the date at 20 and the key at 47.
QString record(const char *kind, const char *key = "", const char *date = "20240314", const char *document = "")
{
    // Ten fixed digits fill columns 1-10, so the kind takes 11-13, the document 14-19 and the date
    // 20-27. leftJustified pads but does not cut, so a value longer than its width would push
    // every later field to the right.
    QString line = QStringLiteral("0000000001") + QString::fromLatin1(kind).leftJustified(3)
        + QString::fromLatin1(document).leftJustified(6) + QString::fromLatin1(date).leftJustified(8);
    // Padding to 46 characters puts the key at 0-based index 46, column 47. The key is then padded
    // to 20, so each record is 66 characters long.
    return line.leftJustified(46) + QString::fromLatin1(key).leftJustified(20, u' ');
}

// Every record, the last one included, is followed by end and encoded as Latin-1. The default is
// CRLF; RecordsAreCountedByKind passes "\n" to show that LF alone does not split records.
QByteArray lines(const QStringList &records, const char *end = "\r\n")
{
    QByteArray bytes;
    for (const QString &r : records)
        bytes += r.toLatin1() + end;
    return bytes;
}

} // namespace

// Adds client 1 and article 5 to the fixture's main database. The "existing" count and the flagagg
// update need these rows.
class PackageCheck : public DistributionTest {
protected:
    void SetUp() override
    {
        DistributionTest::SetUp();
        // Importa sets this client's flagagg to "S".
        brex::test::addRow(kDb, u"clienti"_qs, {{u"codcliente"_qs, 1}});
        // The only article already in the database: an MDA record keyed 0000005 counts as
        // existing, and any other MDA key counts as fresh.
        brex::test::addRow(kDb, u"articolo"_qs, {{u"codart"_qs, 5}, {u"desart"_qs, u"OLIO"_qs}});
        // Called after rows are written directly, so that the next connection the code opens reads
        // the database with those rows.
        db::resetConnectionCache();
    }

    void package(const QString &name, const QList<QPair<QString, QByteArray>> &members) const
    {
        // The package goes into the host folder behind kFolder, with its members in the order
        // given.
        brex::test::writeZip(hostPath(u"c/Brex/"_qs + name), members);
    }
    // The path is relative to the fixture's host root, as the "c/Brex/..." arguments show.
    bool has(const QString &relative) const { return QFile::exists(hostPath(relative)); }

    // "Importa" clicked in a freshly opened window.
    QWidget *importa()
    {
        // Each call opens a new lis06c window and presses Command4. The window is returned so that
        // its boxes and heading can be read.
        QWidget *w = windows().open(QStringLiteral("lis06c"));
        child<QPushButton>(w, "Command4")->click();
        return w;
    }
    // The note of price list 01. It stays empty until a count finishes; after that it holds the
    // fixture clock's day.
    QString stamp() const { return value(kDb, u"SELECT * FROM listini WHERE codlis = '01'"_qs, u"note"_qs).toString(); }
    QString box(QWidget *w, const char *name) { return child<QLineEdit>(w, name)->text(); }
    static QString heading(QWidget *w) { return w->findChild<QLabel *>(QStringLiteral("Label2"))->text(); }
    static bool headingPainted(QWidget *w)
    {
        const auto *label = w->findChild<QLabel *>(QStringLiteral("Label2"));
        // The closing step both enables fill and sets this exact colour. Checking both tells a
        // painted heading from a heading that merely has its text set.
        return label->autoFillBackground() && label->palette().color(QPalette::Window) == QColor(214, 255, 0);
    }
};

TEST_F(PackageCheck, ThePackageIsUnpackedStampedDeletedAndCounted)
{
    // One record of each counted kind: a table 0127 entry, the existing article 5, the fresh
    // article 77, a promotion and a document. The last record's date is the one the heading must
    // show.
    const QByteArray file = lines({record("TAB", "0127"), record("MDA", "0000005"), record("MDA", "0000077"),
                                   record("OFT", "00001"), record("BLE", "", "20240316", "A")});
    const QByteArray intruder("not a database");
    package(u"acq_20240316.zip"_qs, {{u"acq_var.txt"_qs, file},
                                     {u"L0001.txt"_qs, "listino"},
                                     {u"dati.mdb"_qs, intruder},
                                     {u"agglis.bat"_qs, "del *.*"}});
    QWidget *w = importa();

    // The batch is rewritten before unpacking, so the package's own agglis.bat member is left in
    // neither form.
    EXPECT_EQ(readHostFile(u"c/Brex/agglis.bat"_qs), kBatch);
    EXPECT_EQ(readHostFile(u"c/Brex/acq_var.txt"_qs), file);
    // The copy into fatture is the batch's copy line at work.
    EXPECT_EQ(readHostFile(u"c/Brex/fatture/acq_var.txt"_qs), file);
    EXPECT_EQ(readHostFile(u"c/Brex/L0001.txt"_qs), QByteArray("listino"));
    EXPECT_NE(readHostFile(u"c/Brex/dati.mdb"_qs), intruder);
    // On success the package is deleted.
    EXPECT_FALSE(has(u"c/Brex/acq_20240316.zip"_qs));

    // Exactly one message, kReady, with no icon. A success raises nothing else.
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, kReady);
    EXPECT_EQ(messages().records().first().icon, MsgIcon::None);
    // The stamp is the clock's day, not the file's last date.
    EXPECT_EQ(stamp(), u"15/03/2024"_qs);
    EXPECT_EQ(value(kDb, u"SELECT * FROM clienti WHERE codcliente = 1"_qs, u"flagagg"_qs).toString(), u"S"_qs);

    // artw expects the total of five records. Each other box expects 1, since the file holds one
    // record of each kind.
    const std::pair<const char *, const char *> boxes[] = {{"artw", "5"},  {"cnttw", "1"}, {"cntaw", "1"},
                                                           {"cntcw", "1"}, {"cntow", "1"}, {"cntbw", "1"}};
    for (const auto &[name, count] : boxes)
        EXPECT_EQ(box(w, name), QLatin1String(count)) << name;
    // Two blanks follow "del", then the last record's yyyymmdd date written as dd/MM/yyyy.
    EXPECT_EQ(heading(w), u"Divulgazioni del  16/03/2024"_qs);
    EXPECT_TRUE(headingPainted(w));
}

TEST_F(PackageCheck, WhatStopsTheImportLeavesTheStampAndThePackage)
{
    // Each case breaks one condition of a state that would otherwise import. The four expectations
    // locate where the check stopped: the store check comes before the old files are deleted, the
    // package search comes after, and a failed extraction skips the closing step.
    struct Case {
        const char *what;
        std::function<void()> arrange;
        QString message;     // the start of the message shown
        bool heading;        // the closing step ran
        bool oldFileDeleted; // the old acq_var.txt and its copy
        // Whether the zip is still on disk afterwards.
        bool packageKept;
    };
    const QString old = u"c/Brex/acq_var.txt"_qs;
    const QString oldCopy = u"c/Brex/fatture/acq_var.txt"_qs;
    // With no package, the zip check is false only because the arrange step removed it.
    const Case cases[] = {
        {"store database missing", [&] { platform::removeFile(kStoreDb); }, u"Archivio Merca non esiste"_qs, true, false,
         true},
        {"no package", [&] { platform::removeFile(kFolder + u"acq_1.zip"_qs); }, u"File divulgazioni non esiste"_qs,
         true, true, false},
        {"package without acq_var.txt", [&] { package(u"acq_1.zip"_qs, {{u"L0001.txt"_qs, "listino"}}); },
         u"Attenzione ... Il pacchetto non è stato estratto:\n"_qs, false, true, true},
        {"damaged package", [&] { writeHostFile(u"c/Brex/acq_1.zip"_qs, "PK\x03\x04 rotto"); },
         u"Attenzione ... Il pacchetto non è stato estratto:\n"_qs, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the store database, which the first case removes.
        brex::test::installStoreDatabase();
        package(u"acq_1.zip"_qs, {{u"acq_var.txt"_qs, lines({record("MDA", "0000005")})}});
        writeHostFile(old, "vecchio");
        writeHostFile(oldCopy, "vecchio");
        // Clears the messages left by the previous pass.
        messages().clear();
        c.arrange();
        QWidget *w = importa();

        ASSERT_EQ(messages().records().size(), 1);
        // startsWith is used because extraction failures add their reason after the newline.
        EXPECT_TRUE(messages().records().first().text.startsWith(c.message)) << messages().texts().join(u'|').toStdString();
        EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
        // No failing case writes the stamp, including those where the closing step runs.
        EXPECT_TRUE(stamp().isEmpty());
        EXPECT_EQ(has(old), !c.oldFileDeleted);
        EXPECT_EQ(has(oldCopy), !c.oldFileDeleted);
        EXPECT_EQ(has(u"c/Brex/acq_1.zip"_qs), c.packageKept);
        // When the closing step runs with nothing counted it leaves the heading with an empty
        // date. Otherwise the window keeps its opening caption.
        EXPECT_EQ(heading(w), c.heading ? u"Divulgazioni del  "_qs : u"Importa file Divulgazioni"_qs);
        EXPECT_EQ(headingPainted(w), c.heading);
        EXPECT_TRUE(box(w, "artw").isEmpty());
        // Closing the window and settling lets the next pass open a fresh one.
        w->close();
        settle();
    }
}

TEST_F(PackageCheck, ARefusedPackageLeavesNothingOffersNoProseguiAndKeepsItsZip)
{
    // Its distribution file would bring article 777; its price list would land outside the install folder.
    package(u"acq_0001.zip"_qs, {{u"acq_var.txt"_qs, lines({record("MDA", "0000777")})}, {u"../L0001.txt"_qs, "listino"}});
    // The database bytes are captured before the refusal. The asserts below ensure the comparison
    // at the end has something to compare.
    const QByteArray mainBefore = readHostFile(u"c/Brex/dati.mdb"_qs);
    const QByteArray storeBefore = readHostFile(u"c/merca/dati.mdb"_qs);
    ASSERT_FALSE(mainBefore.isEmpty());
    ASSERT_FALSE(storeBefore.isEmpty());
    QWidget *w = importa();

    ASSERT_EQ(messages().records().size(), 1);
    const QString message = messages().records().first().text;
    EXPECT_TRUE(message.startsWith(u"Attenzione ... Il pacchetto non è stato estratto:\n"_qs)) << message.toStdString();
    // The refusal names the rejected member.
    EXPECT_TRUE(message.contains(u"Elemento dell'archivio rifiutato: ../L0001.txt"_qs)) << message.toStdString();
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    // c/L0001.txt is where the climbing member would have landed.
    for (const char *file : {"c/Brex/acq_var.txt", "c/Brex/fatture/acq_var.txt", "c/Brex/L0001.txt", "c/L0001.txt"})
        EXPECT_FALSE(has(QLatin1String(file))) << file;
    EXPECT_TRUE(has(u"c/Brex/acq_0001.zip"_qs));
    // After a refusal, neither the frame nor the Prosegui button is shown.
    EXPECT_FALSE(child(w, "Frame4")->isVisibleTo(w));
    EXPECT_FALSE(child(w, "Command5")->isVisibleTo(w));

    // Even "Prosegui" pressed by other means finds nothing of the package to import.
    messages().clear();
    // Clicking the hidden button directly still runs Prosegui. With no acq_var.txt extracted it
    // finds nothing, so article 777 never arrives and both database files are byte-for-byte
    // unchanged.
    child<QPushButton>(w, "Command5")->click();
    EXPECT_TRUE(has(u"c/Brex/acq_0001.zip"_qs));
    EXPECT_TRUE(value(kDb, u"SELECT * FROM articolo WHERE codart = 777"_qs, u"codart"_qs).isNull());
    // Connections are dropped before the database files are read back.
    db::resetConnectionCache();
    EXPECT_EQ(readHostFile(u"c/Brex/dati.mdb"_qs), mainBefore);
    EXPECT_EQ(readHostFile(u"c/merca/dati.mdb"_qs), storeBefore);
}

TEST_F(PackageCheck, AMissingFileAfterTheUnpackingWritesNoStamp)
{
    // A zip with no acq_var.txt beside it. countPackage is called directly, with no window.
    writeHostFile(u"c/Brex/acq_1.zip"_qs, "x");
    const PackageCount result = countPackage(kDb, kFolder, 1, Clock::today());
    // The refusal carries the full path, built as kFolder followed by the file name.
    EXPECT_EQ(result.refusal, u"Attenzione ... File C:\\Brex\\acq_var.txt non esiste"_qs);
    EXPECT_TRUE(stamp().isEmpty());
    EXPECT_TRUE(has(u"c/Brex/acq_1.zip"_qs));
}

TEST_F(PackageCheck, RecordsAreCountedByKind)
{
    struct Case {
        const char *what;
        QByteArray file;
        qint64 records, tables, existing, fresh, promotions, documents;
        QString date;
    };
    // "documents A, A, B, A" gives 3 because a document is counted each time the document field
    // changes from the previous line (A, then B, then A). A count of distinct values would give 2.
    // "//" comes from a short last line: its empty date slice still gets its two separators. Only
    // MDA counts toward existing and fresh, only OFT toward promotions, and only key 0127 toward
    // tables. Without CR the whole file is one record, whose kind and key are the first line's. An
    // empty file has no last line, so its date is empty.
    const Case cases[] = {
        {"documents A, A, B, A",
         lines({record("BLE", "", "20240301", "A"), record("BLE", "", "20240301", "A"),
                record("BLE", "", "20240301", "B"), record("BLE", "", "20240302", "A")}),
         4, 0, 0, 0, 0, 3, u"02/03/2024"_qs},
        {"other tables, other kinds and short lines count only as records",
         lines({record("TAB", "0127"), record("TAB", "0128"), record("XYZ", "0127"), u"0000000001TA"_qs}), 4, 1, 0,
         0, 0, 0, u"//"_qs},
        {"articles: existing, missing, blank and not a number",
         lines({record("MDA", "0000005"), record("MDA", "0000006"), record("MDA", ""), record("MDA", "12A4567"),
                record("MHA", "0000005")}),
         5, 0, 1, 3, 0, 0, u"14/03/2024"_qs},
        {"promotions and the date of the last line whatever its kind",
         lines({record("OFT", "00001"), record("OFD", "X00001"), record("OFT", "00002"),
                record("ZZZ", "", "20240320")}),
         4, 0, 0, 0, 2, 0, u"20/03/2024"_qs},
        {"lines ended by LF alone are one record", lines({record("MDA", "0000005"), record("OFT", "1")}, "\n"), 1, 0,
         1, 0, 0, 0, u"14/03/2024"_qs},
        {"an empty file", QByteArray(), 0, 0, 0, 0, 0, 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeHostFile(u"c/Brex/acq_var.txt"_qs, c.file);
        int calls = 0;
        const PackageCount result = countPackage(kDb, kFolder, 1, Clock::today(), [&](const PackageCounts &) { ++calls; });
        EXPECT_TRUE(result.refusal.isEmpty()) << result.refusal.toStdString();
        const PackageCounts &n = result.counts;
        EXPECT_EQ((std::vector<qint64>{n.records, n.tables, n.existing, n.fresh, n.promotions, n.documents}),
                  (std::vector<qint64>{c.records, c.tables, c.existing, c.fresh, c.promotions, c.documents}));
        EXPECT_EQ(n.date, c.date);
        EXPECT_EQ(calls, c.records);
        // The stamp is written after every count without a refusal, an empty file included.
        EXPECT_EQ(stamp(), u"15/03/2024"_qs);
    }
}

TEST_F(PackageCheck, AnEmptyFileLeavesTheBoxesAndTwoPackagesLoseOnlyTheFirst)
{
    package(u"acq_2.zip"_qs, {{u"acq_var.txt"_qs, QByteArray()}});
    package(u"ACQ_1.zip"_qs, {{u"acq_var.txt"_qs, lines({record("MDA", "0000005")})}});
    QWidget *w = importa();
    EXPECT_EQ(messages().texts(), QStringList{kReady});
    // Both unpacked, the later by name last: its empty file is the one counted.
    EXPECT_TRUE(readHostFile(u"c/Brex/acq_var.txt"_qs).isEmpty());
    EXPECT_FALSE(has(u"c/Brex/ACQ_1.zip"_qs));
    EXPECT_TRUE(has(u"c/Brex/acq_2.zip"_qs));
    // An empty file leaves the boxes blank and the heading date empty. The stamp and kReady still
    // follow.
    EXPECT_TRUE(box(w, "artw").isEmpty());
    EXPECT_EQ(heading(w), u"Divulgazioni del  "_qs);
    EXPECT_EQ(stamp(), u"15/03/2024"_qs);
}

TEST(PackageBatch, PathsWithBlanksAreQuoted)
{
    // Paths with a blank are quoted. cd gets the folder without its trailing backslash, and the
    // member names stay unquoted. These lines carry no line endings; kBatch shows the CRLF they
    // get when written.
    EXPECT_EQ(packageBatchLines(u"D:\\Negozio Uno\\"_qs),
              (QStringList{u"REM echo off"_qs, u"cd \"D:\\Negozio Uno\""_qs,
                           u"c:\\programmi\\winzip\\wzunzip \"D:\\Negozio Uno\\acq_*.zip\" acq_var.txt L*.txt"_qs,
                           u"copy \"D:\\Negozio Uno\\acq_var.txt\" \"D:\\Negozio Uno\\fatture\\acq_var.txt\""_qs}));
}

} // namespace brex::distribution::test

// A variation file applied at once by lis06b: articles added, edited and deleted, EAN rows, the store program's
// prices in both modes, the file's group, and failures that leave both databases as they were.

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/db/open_source.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_recording.h"
#include "distribution/variation_apply.h"
#include "variation_fixture.h"

namespace brex::distribution {
namespace {

using namespace brex::distribution::test;
using platform::windows;

// Each test writes vara01.txt into the install folder and applies it to both kDb and kStoreDb. The
// static helpers then read single fields back from one database. The tests treat an invalid
// QVariant from them as a missing row or a null field.
class VariationApply : public DistributionTest {
protected:
    // Joins the lines with CRLF, adds any raw `tail` bytes and applies the file with today fixed
    // at 15/03/2024. The progress callback throws a DbError when a step's counter equals m_failAt,
    // so a test can make the run fail partway through. With m_failAt left at 0 the callback never
    // throws.
    ApplyFileResult run(const QStringList &lines, bool all = false, const QByteArray &tail = {})
    {
        putFile(QStringLiteral("vara01.txt"), crlf(lines) + tail);
        ApplyFileRun r;
        r.mainDb = kDb;
        r.storeDb = kStoreDb;
        r.fileWindowsPath = QStringLiteral("C:\\Brex\\vara01.txt");
        r.all = all;
        r.today = QDate(2024, 3, 15);
        r.progress = [this](const ReviewStep &s) {
            if (m_failAt && s.counter == m_failAt)
                throw db::DbError(QStringLiteral("guasto di prova"));
        };
        return applyVariationFile(r);
    }
    static QVariant article(int code, const char *field)
    {
        return value(kDb, QStringLiteral("SELECT * FROM articolo WHERE codart = %1").arg(code), QLatin1String(field));
    }
    static QVariant storeEan(const char *field)
    {
        return value(kStoreDb, QStringLiteral("SELECT * FROM codean WHERE eanare = '8000000000010'"), QLatin1String(field));
    }
    static QVariant storeArticle(const char *field)
    {
        return value(kStoreDb, QStringLiteral("SELECT * FROM listi01 WHERE codart = 500"), QLatin1String(field));
    }
    // Gives the store program EAN 8000000000010 as item 500 at `price`, with `pieces` per pack (6
    // unless given). It also adds a listi01 row for item 500 at the same price, and storeEan and
    // storeArticle read both rows back.
    void storeRows(double price, double pieces = 6)
    {
        brex::test::addRow(kStoreDb, QStringLiteral("codean"),
                           {{"eanare", "8000000000010"}, {"codare", 500}, {"prezzo", price}, {"pezzix", pieces}});
        brex::test::addRow(kStoreDb, QStringLiteral("listi01"), {{"codart", 500}, {"przpub", price}});
    }
    // The progress counter at which run() fails. The value 0 lets every run finish.
    qint64 m_failAt = 0;
};

TEST_F(VariationApply, ArticlesAreAddedEditedAndDeleted)
{
    brex::test::addRow(kDb, QStringLiteral("articolo"),
                       {{"codart", 42}, {"desart", "VECCHIO"}, {"codgru", 77}, {"marchio", "S"}, {"przart", 3.3}});
    brex::test::addRow(kDb, QStringLiteral("articolo"), {{"codart", 43}, {"desart", "DA TOGLIERE"}});
    brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", 43}, {"eanare", "8000000000043"}});
    brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", 42}, {"eanare", "8000000000010"}});
    storeRows(2.0);
    // The deleted article's EAN is known to the store program at another price: a deletion leaves it alone.
    brex::test::addRow(kStoreDb, QStringLiteral("codean"),
                       {{"eanare", "8000000000043"}, {"codare", 543}, {"prezzo", 3.0}, {"pezzix", 1}});
    brex::test::addRow(kStoreDb, QStringLiteral("listi01"), {{"codart", 543}, {"przpub", 3.0}});
    Rec edited; // article 42, EAN 8000000000010
    Rec deleted;
    deleted.code = QStringLiteral("00000000000043");
    deleted.ean = QStringLiteral("8000000000043");
    deleted.variation = QStringLiteral("10");
    Rec added;
    added.code = QStringLiteral("00000000000044");
    added.ean = QStringLiteral("8000000000044");
    added.variation = QStringLiteral("15");
    Rec shortOne;
    shortOne.code = QStringLiteral("00000000000045");
    shortOne.ean = QStringLiteral("8000000000045");
    shortOne.length = kTravarShortLength;
    // The store's codean row count before the run. Comparing it afterwards shows the apply neither
    // adds nor removes store EAN rows.
    const QString storeBefore = [] {
        return value(kStoreDb, QStringLiteral("SELECT count(*) AS n FROM codean"), QStringLiteral("n")).toString();
    }();

    const ApplyFileResult r = run({line(edited), line(deleted), line(added), line(shortOne)});
    EXPECT_EQ(r.counter, 5000);
    struct Case {
        int code;
        const char *field;
        QVariant expected;
    };
    // Article 42 keeps the fields the file does not carry (group 77, marchio S) and takes the
    // file's cost and price in place of 3.3. Article 44 is new, with its description padded to 30
    // characters and no group.
    const Case cases[] = {
        {42, "ea1art", "8000000000010"}, {42, "desgru", "."}, {42, "codrep", 7}, {42, "codgru", 77},
        {42, "marchio", "S"}, {42, "przart", 8.0}, {42, "przpub", 11.0}, {42, "imbart", 6.0}, {42, "pezzatura", 500},
        {42, "ivart", 22}, {42, "tipges", "M"}, {42, "colli", QVariant()},
        {44, "desart", QStringLiteral("ACQUA MINERALE").leftJustified(30)}, {44, "codgru", QVariant()},
        // A short record: no cost, price, pack or department field to write.
        {45, "przart", QVariant()}, {45, "przpub", QVariant()}, {45, "imbart", QVariant()}, {45, "codrep", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(article(c.code, c.field), c.expected) << c.code << " " << c.field;
    EXPECT_FALSE(article(43, "codart").isValid());
    EXPECT_EQ(count(kDb, QStringLiteral("SELECT * FROM codean WHERE eanare = '8000000000043'")), 0);
    // The EAN already there is not added twice; the new ones are.
    EXPECT_EQ(count(kDb, QStringLiteral("SELECT * FROM codean WHERE eanare = '8000000000010'")), 1);
    // Three rows remain: 42's existing row, plus the new rows for 44 and 45. Row 43 is removed
    // with its article.
    EXPECT_EQ(count(kDb, QStringLiteral("SELECT * FROM codean")), 3);
    EXPECT_EQ(value(kStoreDb, QStringLiteral("SELECT count(*) AS n FROM codean"), QStringLiteral("n")).toString(),
              storeBefore);
    const QString deletedEan = QStringLiteral("SELECT * FROM codean WHERE eanare = '8000000000043'");
    EXPECT_EQ(value(kStoreDb, deletedEan, QStringLiteral("prezzo")), 3.0);
    EXPECT_EQ(value(kStoreDb, deletedEan, QStringLiteral("flagean")), QVariant());
    EXPECT_EQ(value(kStoreDb, QStringLiteral("SELECT * FROM listi01 WHERE codart = 543"), QStringLiteral("przpub")),
              3.0);
}

TEST_F(VariationApply, TheStoreProgramGetsTheNewPriceInEitherMode)
{
    struct Case {
        const char *what;
        double storePrice;
        bool all;
        bool rewritten;
    };
    // Price 2.0 differs from the file's 11.0, so it is rewritten. A price already at 11.0 is
    // skipped unless `all` is set, which forces the rewrite.
    const Case cases[] = {
        {"changed", 2.0, false, true},
        {"same price", 11.0, false, false},
        {"same price, Tutti", 11.0, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a freshly installed store database, so storeRows can add item 500
        // again.
        db::resetConnectionCache();
        brex::test::installStoreDatabase();
        storeRows(c.storePrice);
        run({line(Rec{})}, c.all);
        EXPECT_EQ(storeEan("prezzo"), 11.0);
        // When rewritten, prezzox is 66.0, which is the new price 11.0 times the 6 pieces
        // storeRows gives. It stays null otherwise.
        EXPECT_EQ(storeEan("prezzox"), c.rewritten ? QVariant(66.0) : QVariant());
        EXPECT_EQ(storeEan("flagean"), c.rewritten ? QVariant("S") : QVariant());
        EXPECT_EQ(storeArticle("przpub"), c.rewritten ? 11.0 : c.storePrice);
        // The date of the update is the run's today, 15/03/2024, and only a rewrite sets it.
        EXPECT_EQ(db::displayText(storeArticle("datagg")), c.rewritten ? "15/03/2024" : "");
    }
}

TEST_F(VariationApply, TheFileGivesOneGroup)
{
    Rec r;
    // A line holding Z00 after 60 spaces marks the file. The group written is then code 999
    // instead of 1.
    const QString marked = QString(60, u' ') + QStringLiteral("Z00");
    for (const bool z00 : {false, true}) {
        SCOPED_TRACE(z00);
        // A fresh main database on each pass, so the group count starts empty and exactly one
        // group can be checked.
        brex::test::installMainDatabase();
        db::resetConnectionCache();
        const QStringList lines = z00 ? QStringList{line(r), marked} : QStringList{line(r)};
        run(lines);
        EXPECT_EQ(value(kDb, QStringLiteral("SELECT * FROM gruppi WHERE codice = %1").arg(z00 ? 999 : 1),
                        QStringLiteral("descrizione")),
                  ".");
        EXPECT_EQ(count(kDb, QStringLiteral("SELECT * FROM gruppi")), 1);
        EXPECT_FALSE(article(42, "codgru").isValid());
    }
}

TEST_F(VariationApply, WithoutTheStoreDatabaseOnlyTheMainOneChanges)
{
    // With the store file gone, only the main database is written. No message is shown, and
    // c/merca stays empty, so the apply creates no store database.
    QFile::remove(hostPath(QStringLiteral("c/merca/dati.mdb")));
    const ApplyFileResult r = run({line(Rec{})});
    EXPECT_FALSE(r.storePresent);
    EXPECT_EQ(article(42, "przpub"), 11.0);
    EXPECT_TRUE(messages().texts().isEmpty());
    EXPECT_TRUE(QDir(hostPath(QStringLiteral("c/merca"))).entryList(QDir::Files).isEmpty());
}

TEST_F(VariationApply, NoRecordOrAFailureChangesNeitherDatabase)
{
    storeRows(2.0);
    brex::test::addRow(kDb, QStringLiteral("articolo"), {{"codart", 41}, {"desart", "PRIMA"}});
    // Article and group counts plus both store prices. A partial write to either database would
    // change this text.
    const auto snapshot = [] {
        return value(kDb, QStringLiteral("SELECT count(*) AS n FROM articolo"), QStringLiteral("n")).toString() + u'/'
               + value(kDb, QStringLiteral("SELECT count(*) AS n FROM gruppi"), QStringLiteral("n")).toString() + u'/'
               + storeEan("prezzo").toString() + u'/' + storeArticle("przpub").toString();
    };
    const QString before = snapshot();
    // A lone line too short to be a record: nothing is applied.
    run({QStringLiteral("RIGA CORTA")});
    EXPECT_EQ(snapshot(), before);

    Rec second;
    second.code = QStringLiteral("00000000000043");
    second.ean = QStringLiteral("8000000000043");
    // Makes the progress callback throw at counter 2, while the two records are being applied. The
    // DbError must reach the caller, and both databases must stay as they were.
    m_failAt = 2;
    EXPECT_THROW(run({line(Rec{}), line(second)}), db::DbError);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(VariationApply, Lis06bDatesTheStoreArticleByTheProgramsClockKeepsTheFileAndStaysOpen)
{
    // The recording printer replaces the current one, and the raw pointer is kept so the test can
    // count documents after ownership moves.
    auto recorder = std::make_unique<platform::RecordingPrinter>();
    platform::RecordingPrinter *printer = recorder.get();
    platform::setCurrentPrinter(std::move(recorder));
    // The last record is a short one: it has no cost or price of its own to show.
    Rec shortOne;
    shortOne.code = QStringLiteral("00000000000045");
    shortOne.ean = QStringLiteral("8000000000045");
    shortOne.length = kTravarShortLength;
    putFile(QStringLiteral("vara01.txt"), crlf({line(Rec{}), line(shortOne)}));
    storeRows(2.0);
    // The store program's article is dated by the program's clock, not by the machine's.
    Clock::setFixed(QDateTime(QDate(2023, 11, 7), QTime(9, 0)));
    QWidget *w = windows().open(QStringLiteral("lis06b"));
    ASSERT_NE(w, nullptr);
    child<QLineEdit>(w, "numfatw")->setText(QStringLiteral("vara01.txt"));
    child<QRadioButton>(w, "tpr")->setChecked(true);
    // With tpr checked, Command4 starts the apply. settle() lets the queued work finish before the
    // checks.
    child<QPushButton>(w, "Command4")->click();
    settle();
    EXPECT_EQ(article(42, "przpub"), 11.0);
    EXPECT_EQ(storeArticle("przpub"), 11.0);
    EXPECT_EQ(db::displayText(storeArticle("datagg")), "07/11/2023");
    // The variation file is left in place, and the window remains open after the apply.
    EXPECT_TRUE(QFile::exists(hostPath(QStringLiteral("c/Brex/vara01.txt"))));
    EXPECT_TRUE(windows().isOpen(QStringLiteral("lis06b")));
    // The fields show the last record processed, which is the short one. It has its EAN but no
    // cost or price, so c4w and c6w are empty.
    EXPECT_EQ(child<QLineEdit>(w, "artw")->text(), "5000");
    EXPECT_EQ(child<QLineEdit>(w, "c2w")->text(), "8000000000045");
    EXPECT_EQ(child<QLineEdit>(w, "c4w")->text(), "");
    EXPECT_EQ(child<QLineEdit>(w, "c6w")->text(), "");
    EXPECT_TRUE(messages().texts().isEmpty());
    // Applying prints nothing, and no message box appears.
    EXPECT_EQ(printer->documentCount(), 0);
}

} // namespace
} // namespace brex::distribution

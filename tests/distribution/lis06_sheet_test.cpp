/*
 * Checks the spreadsheet import run by the for2 of windows lis06a, lis06b and lis06c. Each test
 * writes a small workbook into the install folder, opens a window, fills its boxes and runs for2.
 * Afterwards it reads the main database, the window's boxes, the recorded messages and the shared
 * module state. A successful import replaces the seeded article, EAN code and group with those of
 * the sheet. A refusal or a failure shows one critical message and leaves them as they were. The
 * install folder and database are the ones set in mod().perfil.
 */
#include <QLineEdit>
#include <gtest/gtest.h>

#include "core/platform/paths.h"
#include "core/platform/workbook.h"
#include "distribution/lis06.h"
#include "distribution_fixture.h"

namespace brex::distribution::test {

using brex::test::addRow;
using brex::test::execRaw;
using platform::MsgIcon;
using platform::windows;

namespace {

// A small price sheet: a group row, two articles of it (the second with a code already written), one more.
void writeSheet(const QString &windowsPath)
{
    // ASSERT_TRUE in this void helper only returns from the helper, so a failed setup surfaces as
    // later mismatches.
    platform::Workbook book = platform::Workbook::create();
    auto sheet = book.worksheet(QStringLiteral("Foglio1"));
    ASSERT_TRUE(sheet);
    // Row 1 holds the group: code 3 in column 6 and its description in column 7. The import
    // creates group 3 and gives DOLCIUMI to both articles.
    sheet->setValue(1, 6, 3.0);
    sheet->setValue(1, 7, QStringLiteral("DOLCIUMI"));
    // Article columns: EAN in 2, description in 4, then cost, VAT and pieces. Column 13 holds the
    // article code that becomes codart.
    const struct {
        int row;
        const char *ean;
        const char *description;
        double cost, vat, pieces, code;
    } rows[] = {{2, "8001234567890", "BISCOTTI FROLLINI", 1.25, 4, 6, 100},
                {3, "8001234567906", "BISCOTTI AL CACAO", 1.5, 4, 6, 100},
                {4, "8001234567913", "CIOCCOLATO FONDENTE 100 G", 0.95, 22, 20, 101}};
    for (const auto &r : rows) {
        sheet->setValue(r.row, 2, QString::fromLatin1(r.ean));
        sheet->setValue(r.row, 4, QString::fromLatin1(r.description));
        sheet->setValue(r.row, 9, r.cost);
        sheet->setValue(r.row, 10, r.vat);
        sheet->setValue(r.row, 12, r.pieces);
        sheet->setValue(r.row, 13, r.code);
    }
    // The Windows path is mapped to a host path, and the workbook's error text is printed if
    // saving fails.
    ASSERT_TRUE(book.saveAs(platform::hostPathForWrite(windowsPath))) << book.errorText().toStdString();
}

// The information message after an import in which row 3 was skipped for repeating code 100.
const QString kSkipped = QStringLiteral("Importazione terminata. Alcune righe del foglio non sono state scritte perché "
                                        "il loro codice era già su una riga precedente:\n"
                                        "codice articolo già scritto, righe 3");

} // namespace

class Lis06Sheet : public DistributionTest {
protected:
    void SetUp() override
    {
        DistributionTest::SetUp();
        // One article, its EAN and one group exist before each import. A successful run removes
        // them, and a refused or failed run must leave them.
        addRow(kDb, QStringLiteral("articolo"), {{"codart", 900}, {"desart", "VECCHIO ARTICOLO"}});
        addRow(kDb, QStringLiteral("codean"), {{"codare", 900}, {"eanare", "8000000000009"}});
        addRow(kDb, QStringLiteral("gruppi"), {{"codice", 1}, {"descrizione", "VECCHIO GRUPPO"}});
    }
    QString text(QWidget *w, const char *box) { return child<QLineEdit>(w, box)->text(); }
    // Runs the import of the window, as a caller of its `for2` would.
    void for2(QWidget *w)
    {
        // lis06a and lis06b are Lis06File windows. Any other window is taken to be a Lis06c.
        if (auto *file = qobject_cast<Lis06File *>(w))
            file->for2();
        else
            qobject_cast<Lis06c *>(w)->for2();
    }
    // Lists "codart desgru" pairs in code order, joined by commas. After the import this is "100
    // DOLCIUMI,101 DOLCIUMI".
    static QString articles(const QString &db = kDb)
    {
        QStringList codes;
        db::DataSource src;
        src.setDatabaseName(db);
        src.setRecordSource(QStringLiteral("SELECT * FROM articolo ORDER BY codart"));
        src.refresh();
        for (int r = 0; r < src.rowCount(); ++r)
            codes << src.value(r, QStringLiteral("codart")).toString() + QLatin1Char(' ')
                         + src.value(r, QStringLiteral("desgru")).toString();
        return codes.join(QLatin1Char(','));
    }
};

TEST_F(Lis06Sheet, EachWindowImportsTheSheetNamedInItsBoxOverItsRowRange)
{
    writeSheet(QStringLiteral("C:\\Brex\\listino.xlsx"));
    const struct {
        const char *window;
        const char *counter; // rows visited: the boxes' range, or lis06c's own 1 to 13500
    } cases[] = {{"lis06a", "6"}, {"lis06b", "6"}, {"lis06c", "13500"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        // Messages and sqlgri are reset for each window, so each check reflects only that window's
        // run.
        messages().clear();
        mod().sqlgri = Sqlgri();
        QWidget *w = windows().open(QLatin1String(c.window));
        ASSERT_NE(w, nullptr);
        child<QLineEdit>(w, "numfatw")->setText(QStringLiteral("listino.xlsx"));
        // lis06c has no finew box, so it scans its own fixed range.
        if (auto *finew = child<QLineEdit>(w, "finew"))
            finew->setText(QStringLiteral("6"));
        for2(w);

        // Article 900 is gone: the import replaced the table instead of adding to it.
        EXPECT_EQ(articles(), QStringLiteral("100 DOLCIUMI,101 DOLCIUMI"));
        EXPECT_EQ(count(kDb, QStringLiteral("SELECT * FROM codean")), 2);
        // Only group 3 is left; the seeded group 1 was removed.
        EXPECT_EQ(count(kDb, QStringLiteral("SELECT * FROM gruppi WHERE codice = 3")), 1);
        EXPECT_EQ(count(kDb, QStringLiteral("SELECT * FROM gruppi")), 1);
        // The counter and the last article written.
        EXPECT_EQ(text(w, "artw"), QLatin1String(c.counter));
        // The boxes show row 4, the last article written. Its cost is shown with a decimal comma.
        EXPECT_EQ(QStringList({text(w, "c2w"), text(w, "c3w"), text(w, "c4w"), text(w, "c5w"), text(w, "c6w")}),
                  QStringList({"8001234567913", "CIOCCOLATO FONDENTE 100 G", "0,95", "22", "20"}));
        ASSERT_EQ(messages().texts(), QStringList{kSkipped});
        EXPECT_EQ(messages().records().first().icon, MsgIcon::Information);
        // The main database stays the one the start-up found.
        EXPECT_EQ(mod().perfil.perdat, kDb);
        // The module state points at the last article, through its EAN and its code 101.
        EXPECT_EQ(mod().sqlgri.sqlsel, QStringLiteral("SELECT * FROM articolo"));
        EXPECT_EQ(mod().sqlgri.sqlwhe, QStringLiteral(" WHERE eanare = '8001234567913' "));
        EXPECT_EQ(mod().artapp, 101);
        w->close();
        // settle processes the deferred delete of the closed window before the next case opens its
        // own.
        settle();
    }
}

TEST_F(Lis06Sheet, ARefusalOrAFailureIsShownAndChangesNothing)
{
    writeSheet(QStringLiteral("C:\\Brex\\listino.xlsx"));
    // Snapshot taken after the sheet is written and before any run, to compare with after each
    // refusal.
    const QString before = articles();
    const struct {
        const char *label;
        const char *file;
        const char *first;
        bool failing; // the database refuses the second article
        const char *message;
    } cases[] = {
        {"first row 0", "listino.xlsx", "0", false,
         "Attenzione !!! La riga iniziale da elaborare deve essere almeno 1. Articoli, codici EAN e gruppi restano "
         "come erano."},
        {"missing workbook", "listino.xls", "1", false,
         "Attenzione !!! Il file \"listino.xls\" non esiste. Articoli, codici EAN e gruppi restano come erano."},
        {"failure half-way", "listino.xlsx", "1", true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        messages().clear();
        // The trigger aborts only the insert of article 101, after article 100 has already been
        // handled. That makes the failure occur half-way through the sheet.
        if (c.failing)
            execRaw(kDb, QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON articolo WHEN NEW.codart = 101 "
                                        "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
        QWidget *w = windows().open(QStringLiteral("lis06a"));
        child<QLineEdit>(w, "numfatw")->setText(QString::fromLatin1(c.file));
        // A first row of 0 is refused before the workbook is opened.
        child<QLineEdit>(w, "inizw")->setText(QString::fromLatin1(c.first));
        child<QLineEdit>(w, "finew")->setText(QStringLiteral("6"));
        qobject_cast<Lis06File *>(w)->for2();
        // Every case, including the database failure, must produce exactly one critical message.
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
        if (c.message)
            EXPECT_EQ(messages().records().first().text, QString::fromUtf8(c.message));
        else
            EXPECT_TRUE(messages().records().first().text.contains(QStringLiteral("disco pieno")))
                << messages().records().first().text.toStdString();
        // Even after the half-way failure, no article from the sheet is left and article 900 is
        // still there.
        EXPECT_EQ(articles(), before);
        EXPECT_EQ(count(kDb, QStringLiteral("SELECT * FROM codean WHERE codare = 900")), 1);
        EXPECT_EQ(count(kDb, QStringLiteral("SELECT * FROM gruppi WHERE codice = 1")), 1);
        EXPECT_EQ(mod().perfil.perdat, kDb);
        w->close();
        settle();
    }
}

// A shop installed elsewhere than "C:\Brex\": the workbook and the database are those of its install folder.
TEST_F(Lis06Sheet, UsesTheInstallFolderAndDatabaseTheStartUpBuilt)
{
    const QString otherDb = QStringLiteral("D:\\Negozio\\dati.mdb");
    brex::test::installDatabase(otherDb);
    mod().perfil.disco = QStringLiteral("D:");
    mod().perfil.cartel = QStringLiteral("\\Negozio\\");
    mod().perfil.perdat = otherDb;
    writeSheet(QStringLiteral("D:\\Negozio\\listino.xlsx"));
    // kDb is captured so the test can show that the import never touched it.
    const QString before = articles(kDb);

    QWidget *w = windows().open(QStringLiteral("lis06b"));
    child<QLineEdit>(w, "numfatw")->setText(QStringLiteral("listino.xlsx"));
    // finew keeps its default of 13500, which is why the counter ends at that value.
    qobject_cast<Lis06File *>(w)->for2();

    EXPECT_EQ(articles(otherDb), QStringLiteral("100 DOLCIUMI,101 DOLCIUMI"));
    // The import wrote into otherDb only, following perdat.
    EXPECT_EQ(articles(kDb), before);
    EXPECT_EQ(mod().perfil.perdat, otherDb);
    EXPECT_EQ(text(w, "artw"), QStringLiteral("13500"));
}

} // namespace brex::distribution::test

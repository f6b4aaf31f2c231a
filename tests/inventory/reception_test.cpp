// The stock-taking reception and month-selection windows, the store heading record, the month's line number
// and the net cost of the store program's articles.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/db/database.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "inventory/Ord07.h"
#include "inventory/Ord09.h"
#include "inventory/inventory_records.h"
#include "inventory/reception.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::inventory {
namespace {

using platform::windows;

// Each test gets the profile paths of the inventory database, the heading file and the three
// transfer programs. The launch tests expect exactly these strings back.
class InventoryTest : public test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        Perfil &p = mod().perfil;
        p.perinv = QStringLiteral("C:\\Brex\\datinv.mdb");
        // The heading-file tests write this file at the host path c/Brex/datiazi.txt.
        p.perazi = QStringLiteral("c:\\Brex\\datiazi.txt");
        p.batcom = QStringLiteral("C:\\Telxon\\dati\\tcom.bat");
        p.exersf = QStringLiteral("C:\\programmi\\RSFTer~1\\RSFTer~1.exe");
        p.batago = QStringLiteral("C:\\Brex\\aggo.bat");
    }
    void TearDown() override
    {
        // Windows and cached connections are dropped before the base TearDown, so none carries
        // into the next test.
        windows().reset();
        db::resetConnectionCache();
        BrexTest::TearDown();
    }
    QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); }
    QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    // Esc as the user presses it: the window is the active one.
    static void pressEsc(QWidget *w)
    {
        // Keys go to the active window, and the ASSERT returns only from pressEsc.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_Escape);
    }
};

// ---- Ord07 ---------------------------------------------------------------------------------------------------

TEST_F(InventoryTest, ReceptionStartsTheTransferProgramOfTheStoreKindOnceMaximised)
{
    struct Case {
        const char *rifter;
        const char *rifacq;
        const char *program;
        bool byEsc;
    };
    // METEOR with EACQ runs exersf, METEOR with any other rifacq runs batago, and any other rifter
    // runs batcom. That includes lowercase "meteor" and blanks, so the match is case-sensitive.
    // Esc starts the program as OK does.
    const Case cases[] = {
        {"METEOR", "EACQ", "C:\\programmi\\RSFTer~1\\RSFTer~1.exe", false},
        {"METEOR", "    ", "C:\\Brex\\aggo.bat", false},
        {"METEOR", "EAC1", "C:\\Brex\\aggo.bat", true},
        {"TELXON", "    ", "C:\\Telxon\\dati\\tcom.bat", false},
        {"meteor", "eacq", "C:\\Telxon\\dati\\tcom.bat", true},
        {"      ", "EACQ", "C:\\Telxon\\dati\\tcom.bat", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rifter) + "-" + c.rifacq);
        // Cleared so that each case counts only its own start.
        launches().clear();
        mod().parneg.rifter = QLatin1String(c.rifter);
        mod().parneg.rifacq = QLatin1String(c.rifacq);
        auto *w = windows().open<Ord07>(QStringLiteral("Ord07"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ricezione Inventario"));
        if (c.byEsc)
            pressEsc(w);
        else
            button(w, "OKButton")->click();
        ASSERT_EQ(launches().starts().size(), 1);
        EXPECT_EQ(launches().starts().at(0).program, QLatin1String(c.program));
        EXPECT_TRUE(launches().starts().at(0).args.isEmpty());
        // Exactly one start, with no arguments, maximised with focus.
        EXPECT_EQ(launches().starts().at(0).style, platform::WindowStyle::MaximizedFocus);
        // OK hides once the program starts, so a later Esc starts nothing.
        EXPECT_TRUE(button(w, "OKButton")->isHidden());
        // A second Esc with "OK" gone starts nothing more.
        pressEsc(w);
        EXPECT_EQ(launches().starts().size(), 1);
        EXPECT_TRUE(messages().records().isEmpty());
        // Closed before the next case sets other store values.
        w->close();
    }
}

TEST_F(InventoryTest, AProgramThatCannotStartIsReportedAndOkStays)
{
    mod().parneg.rifter = QStringLiteral("TELXON");
    // The start fails, the message quotes programNotFoundText for that path, and OK stays visible
    // to try again.
    launches().setMissing(QStringLiteral("C:\\Telxon\\dati\\tcom.bat"));
    auto *w = windows().open<Ord07>(QStringLiteral("Ord07"));
    button(w, "OKButton")->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).text, platform::programNotFoundText(QStringLiteral("C:\\Telxon\\dati\\tcom.bat")));
    EXPECT_FALSE(button(w, "OKButton")->isHidden());
    // Cancel closes and unregisters the window.
    button(w, "CancelButton")->click();
    EXPECT_EQ(windows().find(QStringLiteral("Ord07")), nullptr);
}

// ---- Ord09 ---------------------------------------------------------------------------------------------------

TEST_F(InventoryTest, MonthSelectionAcceptsYears2000To2049AndMonths1To12)
{
    // Fixed at 3 June 2026 so that the boxes open on 2026 and 6.
    Clock::setFixed(QDateTime(QDate(2026, 6, 3), QTime(9, 0)));
    test::installInventoryDatabase();
    struct Case {
        const char *anno;
        const char *mese;
        bool accepted;
    };
    // Bounds are years 2000 to 2049 and months 1 to 12, and "24", empty and letters fail. A
    // rejected entry raises no message: the window stays with the typed text and leaves
    // mod().ordatt untouched.
    const Case cases[] = {
        {"2049", "12", true}, {"2000", "1", true},  {"2050", "12", false}, {"1999", "6", false},
        {"2024", "0", false}, {"2024", "13", false}, {"24", "6", false},   {"", "", false},
        {"anno", "6", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.anno) + "/" + c.mese);
        // 7 is a sentinel that an accepted case must overwrite and a rejected one must leave.
        mod().ordatt.annsel = 7;
        mod().ordatt.messel = 7;
        auto *w = windows().open<Ord09>(QStringLiteral("Ord09"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(box(w, "annow")->text(), QStringLiteral("2026"));
        EXPECT_EQ(box(w, "mesew")->text(), QStringLiteral("6"));
        box(w, "annow")->setText(QLatin1String(c.anno));
        box(w, "mesew")->setText(QLatin1String(c.mese));
        button(w, "OKButton")->click();
        EXPECT_TRUE(messages().records().isEmpty());
        if (c.accepted) {
            EXPECT_EQ(windows().find(QStringLiteral("Ord09")), nullptr);
            // Accepting closes Ord09 and opens ord08b.
            EXPECT_NE(windows().find(QStringLiteral("ord08b")), nullptr);
            EXPECT_EQ(mod().ordatt.annsel, QString::fromLatin1(c.anno).toInt());
            EXPECT_EQ(mod().ordatt.messel, QString::fromLatin1(c.mese).toInt());
        } else {
            EXPECT_EQ(windows().find(QStringLiteral("Ord09")), w);
            EXPECT_EQ(box(w, "annow")->text(), QLatin1String(c.anno));
            EXPECT_EQ(mod().ordatt.annsel, 7);
            EXPECT_EQ(mod().ordatt.messel, 7);
        }
        // Reset per case so that the next open starts on the clock's defaults.
        windows().reset();
    }
    Clock::reset();
}

TEST_F(InventoryTest, MonthSelectionEsciLeavesYearAndMonthAtZero)
{
    // Esc clears the chosen year and month to 0 and opens no ord08b.
    mod().ordatt.annsel = 2024;
    mod().ordatt.messel = 5;
    auto *w = windows().open<Ord09>(QStringLiteral("Ord09"));
    pressEsc(w);
    EXPECT_EQ(mod().ordatt.annsel, 0);
    EXPECT_EQ(mod().ordatt.messel, 0);
    EXPECT_EQ(windows().find(QStringLiteral("Ord09")), nullptr);
    EXPECT_EQ(windows().find(QStringLiteral("ord08b")), nullptr);
}

// ---- Records -------------------------------------------------------------------------------------------------

TEST_F(InventoryTest, TheStoreHeadingRecordIsCutIntoItsFields)
{
    // The record is 3 bytes of code, two 35-byte fields and 41 filler bytes, followed by text that
    // no checked field contains. The byte \xC8 must come out as È.
    const QByteArray record = QByteArray("042") + QByteArray("SUPERMERCATO CAFF\xC8").leftJustified(35, ' ') +
                              QByteArray("VIA ROMA 1").leftJustified(35, ' ') + QByteArray(41, 'x') +
                              QByteArray("second record");
    writeHostFile(QStringLiteral("c/Brex/datiazi.txt"), record);
    loadRecazi();
    const Recazi &r = mod().recazi;
    EXPECT_EQ(r.azicod.str(), QStringLiteral("042"));
    EXPECT_EQ(r.azirs1.str(), QStringLiteral("SUPERMERCATO CAFFÈ").leftJustified(35, QLatin1Char(' ')));
    EXPECT_EQ(r.azirs2.str(), QStringLiteral("VIA ROMA 1").leftJustified(35, QLatin1Char(' ')));
    // azifil5 holds only two of the filler bytes.
    EXPECT_EQ(r.azifil5.str(), QStringLiteral("xx"));
}

TEST_F(InventoryTest, AMissingOrShortHeadingFileGivesBlanksAndIsNotCreated)
{
    // With no file, each field is blanks of its width, and loading does not create the file.
    loadRecazi();
    EXPECT_EQ(mod().recazi.azicod.str(), QStringLiteral("   "));
    EXPECT_EQ(mod().recazi.azirs1.str(), QString(35, QLatin1Char(' ')));
    EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/Brex/datiazi.txt"))));

    // A two-byte file gives azicod "12 " and leaves the other fields blank.
    writeHostFile(QStringLiteral("c/Brex/datiazi.txt"), "12");
    loadRecazi();
    EXPECT_EQ(mod().recazi.azicod.str(), QStringLiteral("12 "));
    EXPECT_EQ(mod().recazi.azirs2.str(), QString(35, QLatin1Char(' ')));
}

// lastInventoryNs gives the highest ns of a year and month, or 0 when there is none.
TEST_F(InventoryTest, TheMonthsLastLineNumberIgnoresOtherMonthsAndRowsWithoutNumber)
{
    const QString inv = test::installInventoryDatabase();
    Q_UNUSED(inv);
    const QString db = mod().perfil.perinv;
    EXPECT_EQ(lastInventoryNs(db, 2024, 5), 0);
    test::addRow(db, QStringLiteral("inventario"), {{"anno", 2024}, {"mese", 5}, {"ns", 3}});
    // A row without ns must not disturb the maximum.
    test::addRow(db, QStringLiteral("inventario"), {{"anno", 2024}, {"mese", 5}});
    test::addRow(db, QStringLiteral("inventario"), {{"anno", 2024}, {"mese", 5}, {"ns", 7}});
    test::addRow(db, QStringLiteral("inventario"), {{"anno", 2024}, {"mese", 6}, {"ns", 40}});
    test::addRow(db, QStringLiteral("inventario"), {{"anno", 2023}, {"mese", 5}, {"ns", 50}});
    // The result is the larger of 3 and 7. The 40 of June and the 50 of 2023 are larger but
    // excluded.
    EXPECT_EQ(lastInventoryNs(db, 2024, 5), 7);
    test::addRow(db, QStringLiteral("inventario"), {{"anno", 2024}, {"mese", 7}});
    // A month whose only row lacks ns still gives 0.
    EXPECT_EQ(lastInventoryNs(db, 2024, 7), 0);
}

// Each present discount applies to what is left: 100 less 10% is 90, less 5% is 85,5, wherever the
// null sits. Five discounts of 50% take 80 to 80/32 = 2,5. Zeros and all-null discounts leave the
// cost unchanged.
TEST(InventoryNetCost, DiscountsApplyInTurnSkippingNull)
{
    struct Case {
        double costo;
        QVariant a, d1, d2, d3, d4;
        double expected;
    };
    const QVariant null;
    const Case cases[] = {
        {100.0, 10, null, 5, null, null, 85.5},
        {100.0, 10, 5, null, null, null, 85.5},
        {100.0, 0, 0, 0, 0, 0, 100.0},
        {100.0, null, null, null, null, null, 100.0},
        {2.5, null, null, null, null, null, 2.5},
        {80.0, 50, 50, 50, 50, 50, 2.5},
    };
    for (const Case &c : cases) {
        // The cost comes first, then discounts a and d1 to d4.
        const ArticleCost a{c.costo, c.a, c.d1, c.d2, c.d3, c.d4};
        EXPECT_DOUBLE_EQ(netCost(a), c.expected);
        // For these values, the currency form equals the double result.
        EXPECT_EQ(netCostCurrency(a), Currency::fromDouble(c.expected));
    }
    // The currency form rounds to four decimals after each discount; the double form does not.
    const ArticleCost third{1.0, 33.33333, 33.33333, QVariant(), QVariant(), QVariant()};
    // (1 -> 0,6667 -> 0,4445 in currency; 0,66666670 -> 0,44444449 as a double.)
    EXPECT_EQ(netCostCurrency(third), Currency::fromDouble(0.4445));
    // A tolerance is used because 0.44444449 is only a rounded rendering of the double.
    EXPECT_NEAR(netCost(third), 0.44444449, 1e-8);
}

} // namespace
} // namespace brex::inventory

// The month's listing of the inventory grid editors, on the recording printer and once as a real PDF.

#include <QFileInfo>
#include <QPushButton>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_pdf.h"
#include "core/platform/printer_recording.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "inventory/inventory_grid.h"
#include "inventory/inventory_print.h"
#include "inventory/ord08b.h"
#include "support/fixture.h"
#include "support/program_output.h"
#include "support/test_database.h"
#include "support/watching_printer.h"
#include "support/pdf_target.h"
#include "inventory_fixture.h"

namespace brex::inventory {
namespace {

using namespace invtest;
using platform::RecordingPrinter;
using platform::windows;

// Store listings here default to March 2024; the fixture supplies the inventory database, the
// store records and a recording printer.
class PrintoutTest : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        mod().ordatt.annsel = 2024;
        mod().ordatt.messel = 3;
    }

    // iva is a QVariant so a row can carry any VAT code, 0 included.
    struct Row {
        QString desc;
        QString ean;
        double qty;
        double price;
        double amount;
        QVariant iva;
    };
    // Every row has pack 1, unit PZ and Colli equal to the quantity, which is what rowTail lays
    // out.
    static void add(int mese, int ns, const Row &r)
    {
        test::addRow(kInv, QStringLiteral("inventario"),
                     {{"anno", 2024}, {"mese", mese}, {"ns", ns}, {"ean", r.ean}, {"descrizione", r.desc},
                      {"quantita", r.qty}, {"imballo", 1}, {"Colli", r.qty}, {"unitam", "PZ"}, {"prezzo", r.price},
                      {"totrig", r.amount}, {"iva", r.iva}});
    }
    // This is the data source printInventory reads: the month's rows as loaded by
    // inventoryLoadSql.
    static db::DataSource month(int mese)
    {
        db::DataSource s;
        s.setDatabaseName(kInv);
        s.setRecordSource(inventoryLoadSql(2024, mese));
        s.refresh();
        return s;
    }
    // Prints month `mese` on a recording printer and returns it.
    RecordingPrinter &print(int mese, GridKind kind = GridKind::Store)
    {
        // Cleared so that tests which print twice check only the latest document.
        m_rec->clear();
        const InventoryPrintResult printed = printInventory(*m_rec, month(mese), kind);
        EXPECT_TRUE(printed.printed);
        m_total = printed.total;
        return *m_rec;
    }
    // The row as the listing lays it out, column by column.
    static QString expectedRow(const QString &desc, const QString &ean, const QString &qty, const QString &price,
                               const QString &amount, const QString &iva)
    {
        // The code column prints as "    0", and the description is cut or padded to 30. That is 5
        // + 1 + 30 = 36 characters, and rowTail adds 82 more, giving the 118 the first test
        // checks.
        return QStringLiteral("    0") + spc(1) + desc.leftJustified(30, u' ', true) + rowTail(ean, qty, price, amount, iva);
    }
    // Pages are counted from 1 within document 0.
    QStringList lines(int page) const { return m_rec->printedLines(0, page); }

    Currency m_total;
};

TEST_F(PrintoutTest, TheFirstPageCarriesTheHeadingAndEachRowLaidOutByColumns)
{
    add(3, 1, {"CAFFE MOKA", "8001234567890", 3, 2.5, 7.5, 22});
    add(3, 2, {"AAA Articolo non Trovato !!!!", "8000000000017", 2, 0, 0, 0});
    // Prices print with three decimals and amounts with two, with a dot for thousands (1.234,500);
    // a zero quantity prints blank.
    add(3, 3, {"DETERSIVO LIQUIDO LAVATRICE 40", "8000000000024", 0, 1234.5, 1234.5, 4});
    print(3);
    const QStringList page = lines(1);
    // (Empty lines leave no text.)
    ASSERT_GE(page.size(), 8);
    EXPECT_EQ(page.at(0), title());
    // In the store variant the second line is the store code 4242 and name from parneg, not the
    // datiazi record.
    EXPECT_EQ(page.at(1), "Cliente:4242 " + QStringLiteral("ROSSI SRL").leftJustified(35));
    EXPECT_EQ(page.at(2), spc(7));
    EXPECT_EQ(page.at(3), spc(16) + "Inventario     mese  3  Anno  2024" + spc(18) + "Pag. 1");
    EXPECT_EQ(page.at(4), QLatin1String(kInventoryColumnHeading));
    EXPECT_EQ(page.at(5), expectedRow("CAFFE MOKA", "8001234567890", "3", "2,500", "7,50", "22"));
    EXPECT_EQ(page.at(6), expectedRow("AAA Articolo non Trovato !!!!", "8000000000017", "2", "0,000", "0,00", "0"));
    EXPECT_EQ(page.at(7), expectedRow("DETERSIVO LIQUIDO LAVATRICE 40", "8000000000024", "",
                                      "1.234,500", "1.234,50", "4"));
    EXPECT_EQ(page.at(5).size(), 118);
    // The quantity of the row without article goes apart.
    EXPECT_TRUE(page.contains(spc(3) + "Totale Pezzi = " + QStringLiteral("3").leftJustified(11) +
                              "  Totale Pezzi non valorizzati  = 2"));
    // Fonts: courier new, 16 bold italic for the title, 8 regular for the rows.
    for (const platform::RecordedText &t : m_rec->texts()) {
        EXPECT_EQ(t.font.name, QStringLiteral("courier new"));
        if (t.text.startsWith(spc(18) + "***")) {
            EXPECT_EQ(t.font.size, 16);
            EXPECT_TRUE(t.font.bold && t.font.italic);
        }
        if (t.text.startsWith(QStringLiteral("    0 "))) {
            EXPECT_EQ(t.font.size, 8);
            EXPECT_FALSE(t.font.bold || t.font.italic);
        }
    }
    // 7,50 + 0 + 1.234,50 = 1.242.
    EXPECT_EQ(m_total, Currency::fromDouble(1242.0));
}

TEST_F(PrintoutTest, TotalsByVatRate)
{
    struct Case {
        const char *name;
        int mese;
        QList<Row> rows;
        QStringList rateLines;
        QString finalLine;
    };
    QList<Row> eight;
    QStringList eightLines;
    for (int i = 0; i < 8; ++i) {
        // Eight rows of 100 with codes 10 to 17, each with its own rate line; their tax is 10 + 11
        // + … + 17 = 108.
        eight << Row{"R", "1", 1, 100, 100, 10 + i};
        eightLines << " Aliquota " + QString::number(10 + i) + "%   Imponibile 100   Imposta    " +
                          QString::number(10 + i) + " ";
    }
    // 150,50 at 22% is 33,11. A code 0 row takes no rate line, but its 100 still enters Totale
    // Imponibile (110,00). 10 at 4% prints as ",4", and the one-digit rate is padded to "4 %".
    const Case cases[] = {
        {"two rows of one code", 4, {{"A", "1", 1, 100, 100, 22}, {"B", "2", 1, 50.5, 50.5, 22}},
         {" Aliquota 22%   Imponibile 150,5   Imposta    33,11 "},
         "   Totale Imponibile = 150,50   Totale Iva = 33,11   Totale generale = 183,61"},
        {"a code 0 takes no line", 5, {{"A", "1", 1, 100, 100, 0}, {"B", "2", 1, 10, 10, 4}},
         {" Aliquota 4 %   Imponibile 10   Imposta    ,4 "},
         "   Totale Imponibile = 110,00   Totale Iva = 0,4   Totale generale = 110,4"},
        {"eight codes", 6, eight, eightLines,
         "   Totale Imponibile = 800,00   Totale Iva = 108   Totale generale = 908"},
        {"no rows", 7, {}, {}, "   Totale Imponibile = 0,00   Totale Iva = 0,00   Totale generale = 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // ns restarts for each case, and each case has a month of its own.
        int ns = 0;
        for (const Row &r : c.rows)
            add(c.mese, ++ns, r);
        print(c.mese);
        const QStringList page = lines(1);
        QStringList rates;
        for (const QString &l : page)
            if (l.startsWith(QStringLiteral(" Aliquota ")))
                rates << l;
        EXPECT_EQ(rates, c.rateLines);
        // The grand-total line is the last line of page 1.
        EXPECT_EQ(page.last(), c.finalLine);
    }
    // The empty month: heading, rule and totals, the quantity text empty.
    EXPECT_TRUE(lines(1).contains(spc(3) + "Totale Pezzi = " + spc(11) + "  Totale Pezzi non valorizzati  = 0"));
    // After the loop these checks refer to the last case, the empty month.
    EXPECT_EQ(m_total, Currency());
}

TEST_F(PrintoutTest, SixtyFiveRowsFillAPageAndTheNextStartsWithTheContinuationHeading)
{
    // Month 8 gets rows 1 to 65; month 9 gets row 66 here plus rows 1 to 65 below, 66 rows in all.
    for (int i = 1; i <= 66; ++i)
        add(i <= 65 ? 8 : 9, i, {QStringLiteral("RIGA %1").arg(i), "1", 1, 1, 1, 22});
    for (int i = 1; i <= 65; ++i)
        add(9, i, {QStringLiteral("RIGA %1").arg(i), "1", 1, 1, 1, 22});
    const QString continuation = recordCustomer();

    print(8); // 65 rows
    // 65 rows fill page 1, so the totals move to a second page that opens with the title, the
    // datiazi customer line and "Pag. 2" but no rows.
    ASSERT_EQ(m_rec->pageCount(0), 2);
    EXPECT_EQ(lines(1).filter(QStringLiteral("    0 RIGA")).size(), 65);
    QStringList second = lines(2);
    EXPECT_EQ(second.at(0), title());
    EXPECT_EQ(second.at(1), continuation);
    EXPECT_TRUE(second.at(3).endsWith(QStringLiteral("Pag. 2")));
    EXPECT_TRUE(second.filter(QStringLiteral("    0 RIGA")).isEmpty());
    EXPECT_TRUE(second.last().startsWith(QStringLiteral("   Totale Imponibile = 65,00")));

    print(9); // 66 rows: the last one alone on page 2, in regular weight
    second = lines(2);
    ASSERT_EQ(second.filter(QStringLiteral("    0 RIGA")).size(), 1);
    for (const platform::RecordedText &t : m_rec->texts()) {
        if (t.page == 2 && t.text.startsWith(QStringLiteral("    0 RIGA"))) {
            EXPECT_FALSE(t.font.bold);
        }
    }
}

TEST_F(PrintoutTest, TheGenericVariantTaxesRowByRowWithoutRateLines)
{
    add(10, 1, {"A", "1", 1, 100, 100, 22});
    add(10, 2, {"B", "2", 1, 1000, 1000, 4});
    // In the own variant the customer line comes from datiazi and VAT is taken row by row: 100 ×
    // 22% + 1.000 × 4% = 22 + 40 = 62, and the total is 1.162.
    print(10, GridKind::Own);
    const QStringList page = lines(1);
    EXPECT_EQ(page.at(1), recordCustomer());
    EXPECT_TRUE(page.filter(QStringLiteral(" Aliquota")).isEmpty());
    EXPECT_EQ(page.last(), "   Totale Imponibile = 1.100,00   Totale Iva = 62,00   Totale generale = 1162");
}

TEST_F(PrintoutTest, StampaPrintsEveryRowShowsTheTotalAndClosesThePrintWindow)
{
    add(3, 1, {"A", "1", 1, 10, 10, 22});
    add(3, 2, {"B", "2", 1, 20.5, 20.5, 22});
    auto *w = windows().open<InventoryGridWindow>(QStringLiteral("ord08b"));
    ASSERT_NE(w, nullptr);
    // Command4 prints the month once, puts 10 + 20,5 in txttot and leaves prt01 closed.
    w->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
    ASSERT_EQ(m_rec->documentCount(), 1);
    EXPECT_EQ(m_rec->printedLines(0, 1).filter(QStringLiteral("    0 ")).size(), 2);
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("txttot"))->text(), QStringLiteral("30,5"));
    EXPECT_EQ(windows().find(QStringLiteral("prt01")), nullptr);
    EXPECT_TRUE(messages().records().isEmpty());
}

TEST_F(PrintoutTest, ThePrintWindowIsOnScreenWhileTheListingPrints)
{
    add(3, 1, {"A", "1", 1, 10, 10, 22});
    bool shown = false;
    // The callback notes whether prt01 is open when the watching printer calls it.
    auto printer = std::make_unique<test::WatchingPrinter>(
        [&] { shown = windows().find(QStringLiteral("prt01")) != nullptr; });
    test::WatchingPrinter *watching = printer.get();
    platform::setCurrentPrinter(std::move(printer));
    auto *w = windows().open<InventoryGridWindow>(QStringLiteral("ord08a"));
    ASSERT_NE(w, nullptr);
    w->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
    // One document ended, and prt01 is gone afterwards.
    EXPECT_EQ(watching->ended(), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(windows().find(QStringLiteral("prt01")), nullptr);
}

TEST_F(PrintoutTest, TheListingAsAPdfReadsBack)
{
    add(3, 1, {"CAFFE MOKA", "8001234567890", 3, 2.5, 7.5, 22});
    // resetPrinters drops the recording printer so the PDF printer can be selected.
    platform::resetPrinters(); // the real printers, not the recording one
    ASSERT_TRUE(brex::test::selectPdfPrinterWritingTo(QStringLiteral("C:\\Brex"), QStringLiteral("inventario")));
    EXPECT_TRUE(printInventory(platform::currentPrinter(), month(3), GridKind::Store).printed);
    // C:\Brex maps to the host folder c/Brex.
    const QString pdf = hostPath(QStringLiteral("c/Brex/inventario.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QStringList read = test::pdfLayoutLines(pdf);
    // The text read back has runs of blanks collapsed to one space.
    EXPECT_TRUE(read.contains(QStringLiteral("*** STAMPA INVENTARIO ***"))) << read.join(u'\n').toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("0 CAFFE MOKA 8001234567890 1 PZ 3 3 2,500 7,50 22")));
    // 7,50 × 22% = 1,65, making 9,15 in all.
    EXPECT_TRUE(read.contains(QStringLiteral("Totale Imponibile = 7,50 Totale Iva = 1,65 Totale generale = 9,15")));
}

} // namespace
} // namespace brex::inventory

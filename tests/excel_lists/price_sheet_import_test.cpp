#include <QFile>
#include <QVariant>
#include <gtest/gtest.h>

#include <functional>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/dbtypes.h"
#include "core/platform/paths.h"
#include "core/platform/workbook.h"
#include "core/state/modulo1.h"
#include "excel_lists/price_sheet_import.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::excel_lists::test {

using brex::test::addRow;
using brex::test::execRaw;

namespace {

const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");

// A cell of a test sheet: a double is a number cell, a QString a text cell. Rows and columns from 1.
struct Cell {
    int row;
    int column;
    QVariant value;
};

QVariant n(double v) { return v; }
QVariant t(const char *v) { return QString::fromUtf8(v); }

// The price list every format is tested on; tests/fixtures/spreadsheet/listino.xls holds the same cells
// (make_listino.py). Columns: 2 EAN, 4 description, 6 group code, 7 group name, 9 cost, 10 VAT, 12 pieces,
// 13 article code.
const QList<Cell> kListino = {
    // A heading row: a group name without a group code, an article code that is no number.
    {1, 2, t("EAN")}, {1, 4, t("Descrizione")}, {1, 6, t("Cod.")}, {1, 7, t("Gruppo")}, {1, 9, t("Costo")},
    {1, 10, t("Iva")}, {1, 12, t("Pezzi")}, {1, 13, t("Codice")},
    // An article before any group row.
    {2, 2, t("8001234567890")}, {2, 4, t("BISCOTTI FROLLINI")}, {2, 9, n(1.25)}, {2, 10, n(4)}, {2, 12, n(6)},
    {2, 13, n(100)},
    // A group row without an article, then articles without group cells.
    {3, 6, n(5)}, {3, 7, t("BEVANDE")},
    {4, 2, n(8001234567906.0)}, {4, 4, t("ACQUA NATURALE 1,5 L")}, {4, 9, n(0.19)}, {4, 10, n(22)}, {4, 12, n(12.5)},
    {4, 13, n(101)},
    // The same EAN again; an empty VAT cell.
    {5, 2, n(8001234567906.0)}, {5, 4, t("ACQUA FRIZZANTE 1,5 L")}, {5, 9, n(0.21)}, {5, 12, n(12)}, {5, 13, n(102)},
    // A group code without a name; an empty EAN; VAT 100.
    {6, 6, n(7)}, {6, 4, t("ARANCIATA")}, {6, 9, n(0.8)}, {6, 10, n(100)}, {6, 12, n(24)}, {6, 13, n(103)},
    // A group name with code 0; a second empty EAN.
    {7, 6, n(0)}, {7, 7, t("SENZA CODICE")}, {7, 4, t("GAZZOSA")}, {7, 9, n(0.7)}, {7, 10, n(22)}, {7, 12, n(24)},
    {7, 13, n(104)},
    // A group and an article on one row: a group code with a fraction, a 25-character group name, an
    // 8-character EAN, a 45-character description, texts for cost, pieces and a code with an exact half.
    {8, 6, n(9.7)}, {8, 7, t("CONSERVE ALIMENTARI VARIE")}, {8, 2, t("80012345")},
    {8, 4, t("POMODORI PELATI INTERI IN SUCCO 400 G CONF.X3")}, {8, 9, t("1,5")}, {8, 10, n(22.9)}, {8, 12, t("6")},
    {8, 13, t("106.5")},
    // An EAN with a quote; a VAT text; a code with a fraction.
    {9, 2, t("80'12345")}, {9, 4, t("OLIO EXTRA VERGINE")}, {9, 9, n(5.75)}, {9, 10, t("4")}, {9, 12, n(6)},
    {9, 13, n(107.9)},
    // An article code already written, then a group code already written.
    {10, 2, t("8009999999999")}, {10, 4, t("DOPPIONE")}, {10, 9, n(9)}, {10, 10, n(4)}, {10, 12, n(1)},
    {10, 13, n(100)},
    {11, 6, n(5)}, {11, 7, t("ACQUE MINERALI")},
    {12, 2, t("8001111111111")}, {12, 4, t("ACQUA OLIGOMINERALE")}, {12, 9, n(0.25)}, {12, 10, n(22)}, {12, 12, n(6)},
    {12, 13, n(108)},
    // Rows 13 to 16 are empty.
};

// The rows of a query, one text per row: the fields' texts joined by "|", Null written "NULL".
QStringList rowsOf(const QString &sql, const QStringList &fields)
{
    db::DataSource src;
    src.setDatabaseName(kDb);
    src.setRecordSource(sql);
    src.refresh();
    QStringList rows;
    for (int r = 0; r < src.rowCount(); ++r) {
        QStringList texts;
        for (const QString &f : fields) {
            const db::Value v = src.value(r, f);
            texts << (db::isNull(v) ? QStringLiteral("NULL") : db::displayText(v));
        }
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

const QStringList kArticleFields = {"codart", "ea1art", "ivart",  "imbart", "desart", "przart",
                                    "desgru", "codrep", "tipges", "tipart", "colli",  "umart"};

QStringList articles() { return rowsOf(QStringLiteral("SELECT * FROM articolo ORDER BY codart"), kArticleFields); }
QStringList eans() { return rowsOf(QStringLiteral("SELECT * FROM codean ORDER BY codare"), {"codare", "eanare"}); }
QStringList groups()
{
    return rowsOf(QStringLiteral("SELECT * FROM gruppi ORDER BY codice"), {"codice", "descrizione", "reparto"});
}

const QString kUnchanged = QStringLiteral(" Articoli, codici EAN e gruppi restano come erano.");

} // namespace

class PriceSheet : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        brex::test::installShopOnMainDatabase();
        // What the shop had before: every refused or failed import must leave exactly this.
        addRow(kDb, QStringLiteral("articolo"),
               {{"codart", 900}, {"desart", "VECCHIO ARTICOLO"}, {"ea1art", "8000000000009"}, {"codrep", 1}});
        addRow(kDb, QStringLiteral("codean"), {{"codare", 900}, {"eanare", "8000000000009"}});
        addRow(kDb, QStringLiteral("gruppi"), {{"codice", 1}, {"descrizione", "VECCHIO GRUPPO"}, {"reparto", 3}});
        m_before = {articles(), eans(), groups()};
    }
    void TearDown() override
    {
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // Writes an .xlsx into the install folder through the workbook layer.
    void writeXlsx(const QString &name, const QList<Cell> &cells)
    {
        platform::Workbook book = platform::Workbook::create();
        auto sheet = book.worksheet(1);
        ASSERT_TRUE(sheet);
        for (const Cell &c : cells) {
            const bool ok = c.value.typeId() == QMetaType::QString ? sheet->setValue(c.row, c.column, c.value.toString())
                                                                   : sheet->setValue(c.row, c.column, c.value.toDouble());
            ASSERT_TRUE(ok) << sheet->errorText().toStdString();
        }
        ASSERT_TRUE(book.saveAs(platform::hostPathForWrite(QStringLiteral("C:\\Brex\\") + name)))
            << book.errorText().toStdString();
    }
    // Copies a checked-in fixture into the install folder.
    void copyFixture(const QString &name)
    {
        const QString target = platform::hostPathForWrite(QStringLiteral("C:\\Brex\\") + name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(BREX_FIXTURES_DIR "/spreadsheet/") + name, target));
    }

    PriceSheetResult run(const QString &name, qint64 first, qint64 last, QList<PriceSheetStep> *steps = nullptr)
    {
        PriceSheetImport in;
        in.dbPath = kDb;
        in.folder = QStringLiteral("C:\\Brex\\");
        in.fileName = name;
        in.firstRow = first;
        in.lastRow = last;
        return importPriceSheet(in, [steps](const PriceSheetStep &s) {
            if (steps)
                steps->append(s);
        });
    }

    void expectUnchanged()
    {
        EXPECT_EQ(articles(), m_before.at(0));
        EXPECT_EQ(eans(), m_before.at(1));
        EXPECT_EQ(groups(), m_before.at(2));
    }

private:
    QList<QStringList> m_before;
};

// The same price list as an .xlsx the test writes and as the checked-in old .xls.
class PriceSheetFormats : public PriceSheet, public ::testing::WithParamInterface<const char *> {
protected:
    QString prepare()
    {
        if (QLatin1String(GetParam()) == QLatin1String("xlsx")) {
            writeXlsx(QStringLiteral("listino.xlsx"), kListino);
            return QStringLiteral("listino.xlsx");
        }
        copyFixture(QStringLiteral("listino.xls"));
        return QStringLiteral("listino.xls");
    }
};

TEST_P(PriceSheetFormats, ReplacesArticlesEansAndGroupsWithTheSheetRows)
{
    const QString name = prepare();
    QList<PriceSheetStep> steps;
    const PriceSheetResult result = run(name, 1, 16, &steps);
    ASSERT_TRUE(result.refusal.isEmpty()) << result.refusal.toStdString();

    const QString blanks(13, u' ');
    EXPECT_EQ(articles(),
              (QStringList{
                  "100|8001234567890|4|6|BISCOTTI FROLLINI|1,25|NULL|NULL|M|NULL|NULL|CT",
                  "101|8001234567906|22|12|ACQUA NATURALE 1,5 L|0,19|BEVANDE|5|M|NULL|NULL|CT",
                  "102|8001234567906|0|12|ACQUA FRIZZANTE 1,5 L|0,21|BEVANDE|5|M|NULL|NULL|CT",
                  "103|" + blanks + "|10|24|ARANCIATA|0,8|BEVANDE|5|M|NULL|NULL|CT",
                  "104|" + blanks + "|22|24|GAZZOSA|0,7|BEVANDE|5|M|NULL|NULL|CT",
                  "106|80012345     |22|6|POMODORI PELATI INTERI IN SUCC|1,5|CONSERVE ALIMENTARI |9|M|NULL|NULL|CT",
                  "107|80'12345     |4|6|OLIO EXTRA VERGINE|5,75|CONSERVE ALIMENTARI |9|M|NULL|NULL|CT",
                  "108|8001111111111|22|6|ACQUA OLIGOMINERALE|0,25|ACQUE MINERALI|5|M|NULL|NULL|CT",
              }));
    // One row per EAN, pointing to the first article that had it; only the first empty EAN gets one.
    EXPECT_EQ(eans(), (QStringList{"100|8001234567890", "101|8001234567906", "103|" + blanks, "106|80012345     ",
                                   "107|80'12345     ", "108|8001111111111"}));
    EXPECT_EQ(groups(), (QStringList{"5|BEVANDE|NULL", "9|CONSERVE ALIMENTARI |NULL"}));

    EXPECT_EQ(result.skippedArticleRows, (QList<qint64>{10}));
    EXPECT_EQ(result.skippedGroupRows, (QList<qint64>{11}));
    EXPECT_EQ(result.notice, QStringLiteral("Importazione terminata. Alcune righe del foglio non sono state scritte "
                                            "perché il loro codice era già su una riga precedente:\n"
                                            "codice articolo già scritto, righe 10\n"
                                            "codice gruppo già scritto, righe 11"));

    // Every row of the range is visited and counted, the empty ones below the data too.
    ASSERT_EQ(steps.size(), 16);
    for (int i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps.at(i).counter, i + 1);
        EXPECT_EQ(steps.at(i).total, 16);
    }
    const PriceSheetStep &row8 = steps.at(7);
    ASSERT_TRUE(row8.hasArticle);
    EXPECT_EQ(row8.description, QStringLiteral("POMODORI PELATI INTERI IN SUCCO 400 G CONF.X3"));
    EXPECT_EQ(QStringList({row8.ean, row8.cost, row8.vat, row8.package}),
              QStringList({"80012345     ", "1,5", "22", "6"}));
    const PriceSheetStep &row4 = steps.at(3);
    EXPECT_EQ(QStringList({row4.cost, row4.vat, row4.package}), QStringList({"0,19", "22", "12"}));
    // The VAT codes as the window shows them: 4, empty, 100 and the text "4" give 04, 00, 10 and 04.
    EXPECT_EQ(QStringList({steps.at(1).vat, steps.at(4).vat, steps.at(5).vat, steps.at(8).vat}),
              QStringList({"04", "00", "10", "04"}));
    EXPECT_FALSE(steps.at(9).hasArticle);  // the repeated article code
    EXPECT_FALSE(steps.at(12).hasArticle); // an empty row
    EXPECT_EQ(result.lastCode, 108);
    EXPECT_EQ(result.lastEan, QStringLiteral("8001111111111"));
}

INSTANTIATE_TEST_SUITE_P(Workbooks, PriceSheetFormats, ::testing::Values("xlsx", "xls"));

TEST_F(PriceSheet, RefusesBeforeTouchingTheTables)
{
    writeXlsx(QStringLiteral("listino.xlsx"), kListino);
    writeXlsx(QStringLiteral("vuoto.xlsx"), {});
    writeXlsx(QStringLiteral("costo.xlsx"), {{2, 13, n(5)}, {2, 9, n(1)}, {3, 13, n(6)}, {3, 9, t("n.d.")}});
    copyFixture(QStringLiteral("listino_senza_foglio1.xls"));
    writeHostFile(QStringLiteral("c/Brex/rotto.xlsx"), "PK\x03\x04 non un archivio");

    struct Case {
        const char *label;
        QString file;
        qint64 first, last;
        QString message;
    };
    const QList<Case> cases = {
        {"no name", QString(), 1, 16, "Attenzione !!! Non è stato indicato il file Excel da importare."},
        {"a path, not a name", "..\\dati.mdb", 1, 16,
         "Attenzione !!! Il nome del file \"..\\dati.mdb\" non è valido: indicare un file della cartella del programma."},
        {"missing workbook", "manca.xlsx", 1, 16, "Attenzione !!! Il file \"manca.xlsx\" non esiste."},
        {"damaged workbook", "rotto.xlsx", 1, 16,
         "Attenzione !!! Il file \"rotto.xlsx\" è danneggiato o non è una cartella di lavoro di Excel."},
        {"no foglio1", "listino_senza_foglio1.xls", 1, 16,
         "Attenzione !!! Il foglio di lavoro \"foglio1\" non esiste nella cartella di lavoro "
         "\"listino_senza_foglio1.xls\"."},
        {"first row 0", "listino.xlsx", 0, 16, "Attenzione !!! La riga iniziale da elaborare deve essere almeno 1."},
        {"first above last", "listino.xlsx", 12, 11,
         "Attenzione !!! La riga iniziale da elaborare (12) viene dopo la riga finale (11)."},
        {"last beyond a sheet", "listino.xlsx", 1, 1048577,
         "Attenzione !!! La riga finale da elaborare (1048577) è oltre l'ultima riga di un foglio (1048576)."},
        {"rows without articles", "listino.xlsx", 13, 16,
         "Attenzione !!! Nelle righe da 13 a 16 del foglio \"foglio1\" non c'è nessun articolo (codice nella "
         "colonna 13)."},
        {"only the heading and a group", "listino.xlsx", 1, 1,
         "Attenzione !!! Nelle righe da 1 a 1 del foglio \"foglio1\" non c'è nessun articolo (codice nella "
         "colonna 13)."},
        {"empty sheet", "vuoto.xlsx", 1, 13500,
         "Attenzione !!! Nelle righe da 1 a 13500 del foglio \"foglio1\" non c'è nessun articolo (codice nella "
         "colonna 13)."},
        {"cost that is no number", "costo.xlsx", 1, 5,
         "Attenzione !!! Alla riga 3 del foglio il costo (colonna 9) \"n.d.\" non è un numero."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QList<PriceSheetStep> steps;
        const PriceSheetResult result = run(c.file, c.first, c.last, &steps);
        EXPECT_EQ(result.refusal, c.message + kUnchanged);
        EXPECT_TRUE(steps.isEmpty());
        expectUnchanged();
    }
}

TEST_F(PriceSheet, AFailureHalfWayLeavesEveryTableAsItWas)
{
    writeXlsx(QStringLiteral("listino.xlsx"), kListino);
    execRaw(kDb, QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON articolo WHEN NEW.codart = 104 "
                                "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    QList<PriceSheetStep> steps;
    EXPECT_THROW(run(QStringLiteral("listino.xlsx"), 1, 16, &steps), db::DbError);
    EXPECT_EQ(steps.size(), 6); // rows 1 to 6 went through before row 7 failed
    db::resetConnectionCache();
    expectUnchanged();
}

TEST_F(PriceSheet, ManySkippedRowsAreCountedPastTheTwentiethNamed)
{
    QList<Cell> cells;
    for (int r = 1; r <= 23; ++r)
        cells << Cell{r, 13, n(1)} << Cell{r, 2, t("8000000000016")};
    writeXlsx(QStringLiteral("doppi.xlsx"), cells);
    const PriceSheetResult result = run(QStringLiteral("doppi.xlsx"), 1, 23);
    ASSERT_TRUE(result.refusal.isEmpty());
    EXPECT_EQ(articles().size(), 1);
    EXPECT_EQ(result.skippedArticleRows.size(), 22);
    EXPECT_TRUE(result.notice.endsWith(QStringLiteral("codice articolo già scritto, righe 2, 3, 4, 5, 6, 7, 8, 9, 10, "
                                                      "11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21 e altre 2")))
        << result.notice.toStdString();
}

TEST(SheetRowNumber, ReadsTheNumberABoxBeginsWith)
{
    const struct {
        const char *box;
        qint64 row;
    } cases[] = {{"1", 1}, {" 13 500", 13500}, {"20 righe", 20}, {"", 0}, {"abc", 0}, {"2.5", 2}, {"3.5", 4},
                 {"-4", -4}};
    for (const auto &c : cases)
        EXPECT_EQ(sheetRowNumber(QString::fromUtf8(c.box)), c.row) << c.box;
}

} // namespace brex::excel_lists::test

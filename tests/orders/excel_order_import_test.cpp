/*
 * Covers the import of order spreadsheets: readOrderSheet turns a range of one sheet into
 * OrderSheetRow values, and importOrderSheet resolves each code to an article and writes a new
 * order or raises the last one. The lis06d window drives both, then prints the unknown codes and
 * opens Ord03. The fixture class seeds the profile, price list and warehouse in mod(), installs a
 * RecordingPrinter as the current printer, and copies fixture workbooks into the host folder
 * behind "C:\Brex\". Each test can then check database rows, recorded messages and printed lines.
 */
#include <QElapsedTimer>
#include <csignal>
#include <iostream>

#include "core/platform/workbook_backend.h"
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/platform/printer_current.h"
#include "core/platform/printer_recording.h"
#include "orders/excel_order_import.h"
#include "orders_fixture.h"

namespace brex::orders::test {
namespace {

using platform::CellValue;
using platform::MsgAnswer;
using platform::MsgIcon;
using platform::RecordingPrinter;

// One expected order line, looked up by its line number bns; packages and pieces are compared with
// the quantita and Colli fields, amount with totrig.
struct Expected {
    int bns;
    int article;
    const char *ean;
    double packages;
    double pieces;
    double amount;
};

// What the order sheet of the fixtures becomes (see tests/fixtures/orders/README.md): the repeated code is
// one line of 2 + 4 packages, the empty and the zero quantity count 1, amounts are rounded half to even.
const Expected kSheetLines[] = {
    {1, 8001234, "8001234000019", 6, 6, 15.00},  // 80012345: internal code, 8th digit dropped
    {2, 123456, "8000001234565", 1, 2, 2.02},    // 1234567: 0123456; empty quantity; 2 x 1.0125 = 2.025
    {3, 555, "8005550000017", 3, 36, 18.00},     // an EAN code
    {4, 777, "2123456012345", 1, 1, 3.00},       // begins with 2: first seven digits; keeps its own EAN
    {5, 4242, "0000123456789", 1, 6, 0.60},      // 123456789 is the EAN 0000123456789; quantity 0 counts 1
    {6, 103, "8000000001031", 1, 2, 2.08},       // 1037: article 103; 2 x 1.0375 = 2.075
};
// The two "not present" lines expected from the fixture sheet, in the order the import reports
// them; the second names 9999, a code for which addArticles makes an article but no codean row.
const QStringList kSheetNotFound = {QStringLiteral("Codice non presente :8009999999999"),
                                    QStringLiteral("Codice non presente :9999")};

class ExcelOrderImportTest : public OrdersTest {
protected:
    // Runs the base setup first so the database exists, then sets what the window reads: disk and
    // folder make the "C:\Brex\" paths the tests expect, and price list, seat code and seat name
    // match those newOrder passes directly.
    void SetUp() override
    {
        OrdersTest::SetUp();
        mod().perfil.disco = QStringLiteral("C:");
        mod().perfil.cartel = QStringLiteral("\\Brex\\");
        mod().parneg.lisatt = QStringLiteral("01");
        mod().parneg.sedatt = 2;
        mod().parneg.dscsed = QStringLiteral("MAGAZZINO NORD");
        // The raw pointer is kept before ownership moves to setCurrentPrinter, so tests can query
        // the recorder while the platform owns it.
        auto recorder = std::make_unique<RecordingPrinter>();
        printer = recorder.get();
        platform::setCurrentPrinter(std::move(recorder));
    }

    // Seeds the articles the fixture sheet refers to, each with VAT 10 and group DROGHERIA; pack
    // sizes give the pieces, e.g. article 555 with 12 turns 3 packages into 36 pieces.
    void addArticles()
    {
        article(8001234, 1, 2.50, "8001234000019");
        article(123456, 2, 1.0125, "8000001234565");
        article(555, 12, 0.50, "8005550000017");
        // 777 and 778 share the first seven EAN digits 2123456; kSheetLines expects 777 for the
        // code beginning with 2.
        article(777, 1, 3.00, "2123456000000");
        article(778, 1, 9.00, "2123456999999");
        article(9999, 1, 1.00, nullptr);     // exists, but the EAN map has no code for it
        article(4242, 6, 0.10, "0000123456789");
        article(103, 2, 1.0375, "8000000001031");
        brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", 4444}, {"eanare", "8000000044440"}}); // no article
    }
    void article(int code, double pack, double price, const char *ean)
    {
        brex::test::addRow(kDb, QStringLiteral("articolo"),
                           {{"codart", code}, {"desart", QStringLiteral("ARTICOLO %1").arg(code)}, {"umart", "PZ"},
                            {"imbart", pack}, {"przart", price}, {"ivart", 10}, {"desgru", "DROGHERIA"}});
        if (ean)
            brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", code}, {"eanare", QString::fromLatin1(ean)}});
    }

    // Copies a fixture workbook into the install folder under a name; returns its host path.
    QString installWorkbook(const QString &fixture, const QString &name)
    {
        // A fixture that fails to open only fails the expectation; the test goes on and an empty
        // file is written.
        QFile f(QStringLiteral(BREX_FIXTURES_DIR "/orders/") + fixture);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // The relative path "c/Brex/" is the host side of the "C:\Brex\" folder set in SetUp; the
        // returned host path is what readOrderSheet takes.
        return writeHostFile(QStringLiteral("c/Brex/") + name, f.readAll());
    }

    // Builds the import request directly rather than through the window: year 2024 and today 15
    // March 2024 show up as "15/03/2024" in header and lines, and the mode left at its default
    // creates a new order.
    SheetImport newOrder() const
    {
        SheetImport s;
        s.dbPath = kDb;
        s.year = 2024;
        s.today = QDate(2024, 3, 15);
        s.codcli = 1;
        s.dsccli = QStringLiteral("MARKET ROSSI");
        s.lisatt = QStringLiteral("01");
        s.dscsed = QStringLiteral("MAGAZZINO NORD");
        s.sedatt = 2;
        return s;
    }

    static void expectLines(int number, const Expected *begin, const Expected *end)
    {
        // Asserting the count first stops the loop from checking lines of a wrongly sized order;
        // the trace names the article of a failing line.
        ASSERT_EQ(lineCount(2024, number), int(end - begin));
        for (const Expected *e = begin; e != end; ++e) {
            SCOPED_TRACE(e->article);
            EXPECT_EQ(lineField(2024, number, e->bns, "articoli").toInt(), e->article);
            EXPECT_EQ(lineField(2024, number, e->bns, "eanrig").toString(), QLatin1String(e->ean));
            EXPECT_EQ(lineField(2024, number, e->bns, "quantita").toDouble(), e->packages);
            EXPECT_EQ(lineField(2024, number, e->bns, "Colli").toDouble(), e->pieces);
            EXPECT_DOUBLE_EQ(lineField(2024, number, e->bns, "totrig").toDouble(), e->amount);
        }
    }

    // A sheet row built in place: numbers as numbers, texts as texts, "" as an empty cell.
    static OrderSheetRow sheetRow(int r, const CellValue &code, const QString &codeText, const CellValue &quantity,
                                  const QString &quantityText)
    {
        return OrderSheetRow{r, code, codeText, quantity, quantityText};
    }
    // Both cells are numeric and the quantity's shown text is its default formatting; the code's
    // shown text is passed separately because it can differ from the number, as in the
    // exponent-form rows below.
    static OrderSheetRow numbers(int r, double code, const QString &codeText, double quantity)
    {
        return sheetRow(r, CellValue::ofNumber(code), codeText, CellValue::ofNumber(quantity),
                        QString::number(quantity));
    }

    // Opens the import window by name through the platform window registry; a null result fails
    // the expectation, and callers assert on it before use.
    QWidget *openImport()
    {
        QWidget *w = platform::windows().open(QStringLiteral("lis06d"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    static QPushButton *button(QWidget *w, const char *name)
    {
        return w->findChild<QPushButton *>(QLatin1String(name));
    }

    RecordingPrinter *printer = nullptr;
};

// Runs the same tests on the .xls and the .xlsx fixture, which must yield identical rows and
// orders.
class ExcelOrderSheetFormats : public ExcelOrderImportTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(ExcelOrderSheetFormats, AnOrderSheetBecomesANewOrder)
{
    addArticles();
    // Existing orders 4 of 2024 and 90 of 2023 make the new number 5: the next after the highest
    // of the import year only.
    addHeader(2024, 4);
    addHeader(2023, 90);
    const QString path = installWorkbook(QLatin1String(GetParam()), QLatin1String(GetParam()));

    QList<OrderSheetRow> rows;
    QString error;
    // The arguments are the sheet number, then the first and last row; the heading row 1 comes
    // back as text and every row up to 1000 is returned, empty ones included.
    ASSERT_TRUE(readOrderSheet(path, 1, 1, 1000, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 1000);
    EXPECT_EQ(rows.at(0).codeText, "Codice Ean");
    EXPECT_EQ(rows.at(1).code, CellValue::ofNumber(80012345));

    const SheetImportResult result = importOrderSheet(newOrder(), rows);
    ASSERT_EQ(result.status, SheetImportResult::Status::Done);
    // Six lines come from 1000 rows examined; linesRaised is 1 because the repeated code adds its
    // 4 packages to the existing line of 2 instead of making a seventh.
    EXPECT_EQ(result.number, 5);
    EXPECT_EQ(result.rowsExamined, 1000);
    EXPECT_EQ(result.numrig, 6);
    EXPECT_EQ(result.linesAdded, 6);
    EXPECT_EQ(result.linesRaised, 1);
    EXPECT_EQ(result.notFound, kSheetNotFound);
    expectLines(5, std::begin(kSheetLines), std::end(kSheetLines));

    // The lines carry the article and the flags of a line not yet sent.
    EXPECT_EQ(lineField(2024, 5, 1, "descrizione").toString(), "ARTICOLO 8001234");
    // The unit is CT although the article's umart is PZ, and the size is the article's pack of 1.
    EXPECT_EQ(lineField(2024, 5, 1, "unitam").toString(), "CT");
    EXPECT_EQ(lineField(2024, 5, 1, "imballo").toDouble(), 1);
    EXPECT_EQ(lineField(2024, 5, 1, "prezzo").toDouble(), 2.5);
    EXPECT_EQ(lineField(2024, 5, 1, "iva").toDouble(), 10);
    EXPECT_EQ(lineField(2024, 5, 1, "desgru").toString(), "DROGHERIA");
    EXPECT_EQ(lineField(2024, 5, 1, "desfor").toString(), " ");
    EXPECT_EQ(lineField(2024, 5, 1, "bflag1").toInt(), 0);
    EXPECT_EQ(lineField(2024, 5, 1, "bflag2").toInt(), 0);
    EXPECT_EQ(lineField(2024, 5, 1, "bflag3").toInt(), 0);
    EXPECT_EQ(db::displayText(lineField(2024, 5, 1, "bdator")), "15/03/2024");

    // The header of the new order.
    EXPECT_EQ(db::displayText(headerField(2024, 5, "dataor")), "15/03/2024");
    // The header stores fl3ts "I" and the customer, price list and warehouse given in the request.
    EXPECT_EQ(headerField(2024, 5, "fl3ts").toString(), "I");
    EXPECT_EQ(headerField(2024, 5, "cliente").toInt(), 1);
    EXPECT_EQ(headerField(2024, 5, "dsccliente").toString(), "MARKET ROSSI");
    EXPECT_EQ(headerField(2024, 5, "codlis").toString(), "01");
    EXPECT_EQ(headerField(2024, 5, "dscsede").toString(), "MAGAZZINO NORD");
    EXPECT_EQ(headerField(2024, 5, "codsede").toInt(), 2);
}

TEST_P(ExcelOrderSheetFormats, TheWindowImportsPrintsTheCodesNotFoundAndShowsTheOrderList)
{
    addArticles();
    // The window takes the customer from mod().parneg.codcli, where the direct import took it from
    // the request.
    mod().parneg.codcli = 1;
    installWorkbook(QLatin1String(GetParam()), QStringLiteral("ordine.xls"));
    installWorkbook(QLatin1String(GetParam()), QStringLiteral("altro.xlsx"));
    QWidget *w = openImport();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Elaborazione files Excel");
    // The workbook box starts on ordine.xls, although the list shows altro.xlsx first; sheet 1,
    // rows 1 to 1000 and the new-order choice are the defaults.
    EXPECT_EQ(box(w, "numfatw")->text(), "C:\\Brex\\ordine.xls");
    EXPECT_EQ(box(w, "inizw")->text(), "1");
    EXPECT_EQ(box(w, "finew")->text(), "1000");
    EXPECT_EQ(box(w, "nrfogliow")->text(), "1");
    EXPECT_TRUE(w->findChild<QRadioButton *>("nuovo")->isChecked());
    // No spreadsheet program runs for the import, so none is ended.
    EXPECT_TRUE(terminations().names().isEmpty());

    auto *list = w->findChild<QListWidget *>(QStringLiteral("File1"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "C:\\Brex\\altro.xlsx");
    EXPECT_EQ(list->item(1)->text(), "C:\\Brex\\ordine.xls");
    // Setting the current row and emitting itemClicked stands in for a mouse click; the handler
    // copies the item into the workbook box.
    list->setCurrentRow(0);
    emit list->itemClicked(list->item(0));
    EXPECT_EQ(box(w, "numfatw")->text(), "C:\\Brex\\altro.xlsx");
    // Rows 1 to 13 still give the same six lines as 1000 rows, so the sheet's codes all lie within
    // its first 13 rows.
    box(w, "finew")->setText(QStringLiteral("13"));

    // Command4 runs the import; settle lets queued window changes happen before the checks, by
    // which time the import window is closed and Ord03 is open on the new order 1.
    button(w, "Command4")->click();
    settle();
    EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(" | ").toStdString();
    EXPECT_EQ(openWindow("lis06d"), nullptr);
    EXPECT_NE(openWindow("Ord03"), nullptr);
    expectLines(1, std::begin(kSheetLines), std::end(kSheetLines));
    // mod().ordatt follows the imported order, and artapp holds 4444, the code of the codean row
    // that has no article.
    EXPECT_EQ(mod().ordatt.numrig, 6);
    EXPECT_EQ(mod().artapp, 4444);

    // The unknown codes are printed as one document whose lines match the import's notFound list.
    ASSERT_EQ(printer->documentCount(), 1);
    EXPECT_EQ(printer->printedLines(0, 1), kSheetNotFound);
    // The workbook stays until the user deletes it.
    EXPECT_FALSE(readHostFile(QStringLiteral("c/Brex/altro.xlsx")).isEmpty());
}

// Test names may not contain dots, so the generator turns "ordine.xls" into "ordinexls".
INSTANTIATE_TEST_SUITE_P(Workbooks, ExcelOrderSheetFormats, ::testing::Values("ordine.xls", "ordine.xlsx"),
                         [](const auto &info) { return QString::fromLatin1(info.param).remove('.').toStdString(); });

TEST_F(ExcelOrderImportTest, AddingToTheLastOrderRaisesItsLinesAndNumbersNewOnesAfterTheHighest)
{
    addArticles();
    addHeader(2024, 3);
    // Order 5 is the last order of 2024, so its lines are raised; order 3 must stay without lines.
    addHeader(2024, 5);
    // The last order has lines 1 and 4 (2 and 3 were deleted).
    brex::test::addRow(kDb, QStringLiteral("movimenti"),
                       {{"bannoc", 2024}, {"bnumer", 5}, {"bns", 1}, {"articoli", 8001234}, {"eanrig", "8001234000019"},
                        {"unitam", "CT"}, {"imballo", 4}, {"prezzo", 1.1}, {"quantita", 2}, {"Colli", 8}, {"totrig", 8.8}});
    brex::test::addRow(kDb, QStringLiteral("movimenti"),
                       {{"bannoc", 2024}, {"bnumer", 5}, {"bns", 4}, {"articoli", 555}, {"unitam", "CT"},
                        {"imballo", 12}, {"prezzo", 0.5}, {"quantita", 1}, {"Colli", 12}, {"totrig", 6}});
    SheetImport import = newOrder();
    import.mode = SheetImportMode::AddToLast;
    const QList<OrderSheetRow> rows = {
        numbers(1, 80012345, QStringLiteral("80012345"), 3), // in the order: 2 + 3 packages at its own price
        numbers(2, 1037, QStringLiteral("1037"), 2),         // new: line 5
        numbers(3, 80012345, QStringLiteral("80012345"), 1), // again: 6 packages
    };
    const SheetImportResult result = importOrderSheet(import, rows);
    ASSERT_EQ(result.status, SheetImportResult::Status::Done);
    EXPECT_EQ(result.number, 5);
    // numrig is the highest line number after the import, 5; both rows for 80012345 count as
    // raises, while only 1037 adds a line.
    EXPECT_EQ(result.numrig, 5);
    EXPECT_EQ(result.linesAdded, 1);
    EXPECT_EQ(result.linesRaised, 2);
    ASSERT_EQ(lineCount(2024, 5), 3);
    EXPECT_EQ(lineField(2024, 5, 1, "quantita").toDouble(), 6);
    EXPECT_EQ(lineField(2024, 5, 1, "Colli").toDouble(), 24);
    EXPECT_DOUBLE_EQ(lineField(2024, 5, 1, "totrig").toDouble(), 26.4);
    EXPECT_EQ(lineField(2024, 5, 1, "eanrig").toString(), "8001234000019");
    EXPECT_EQ(lineField(2024, 5, 4, "quantita").toDouble(), 1);
    EXPECT_EQ(lineField(2024, 5, 5, "articoli").toInt(), 103);
    EXPECT_EQ(lineField(2024, 5, 5, "quantita").toDouble(), 2);
    EXPECT_DOUBLE_EQ(lineField(2024, 5, 5, "totrig").toDouble(), 4.15);
    // The order keeps its header; no other order appears.
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM testa")), 2);
    EXPECT_EQ(lineCount(2024, 3), 0);
}

TEST_F(ExcelOrderImportTest, AddingWithoutAnOpenLastOrderIsRefusedAndWritesNothing)
{
    struct Case {
        const char *name;
        int lastOrder;       // 0: no order in the year
        const char *state;
        const char *message;
    };
    const Case cases[] = {
        {"no order this year", 0, "",
         "Attenzione !!! Non esiste ancora un ordine dell'anno a cui aggiungere le righe: scegliere \"Crea nuovo\" ..."},
        {"last order sent", 6, "T",
         "Attenzione !!! L'ultimo ordine dell'anno è già stato trasmesso: le righe non possono essere aggiunte. "
         "Scegliere \"Crea nuovo\" ..."},
    };
    addArticles();
    installWorkbook(QStringLiteral("ordine.xlsx"), QStringLiteral("ordine.xls"));
    // An order of 2023 does not count: only orders of the import year can be the last one.
    addHeader(2023, 12);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages().clear();
        // The second case adds orders 2 and 6 of 2024; the last by number, 6, is marked "T", and
        // that alone decides the refusal.
        if (c.lastOrder) {
            addHeader(2024, 2);
            addHeader(2024, c.lastOrder, QLatin1String(c.state));
        }
        QWidget *w = openImport();
        ASSERT_NE(w, nullptr);
        w->findChild<QRadioButton *>("aggiunge")->setChecked(true);
        button(w, "Command4")->click();
        settle();
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().at(0).text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
        EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM movimenti")), 0);
        // Refusal comes before any writing: no lines appear, and the 2024 headers are only those
        // the case added.
        EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM testa WHERE anno = 2024")), c.lastOrder ? 2 : 0);
        EXPECT_EQ(printer->documentCount(), 0);
        EXPECT_EQ(openWindow("lis06d"), w);
        EXPECT_EQ(openWindow("Ord03"), nullptr);
        // Closing and settling before the next case lets openImport create a fresh window.
        w->close();
        settle();
    }
}

TEST_F(ExcelOrderImportTest, ImportaNeedsALastRowAndAWorkbook)
{
    struct Case {
        const char *lastRow;
        bool deleteFirst; // "Elimina file" empties the workbook box
        const char *message;
    };
    const Case cases[] = {
        {"0", false, "ATTENZIONE !!!! Inserire il numero della riga finale da elaborare ..."},
        {"", false, "ATTENZIONE !!!! Inserire il numero della riga finale da elaborare ..."},
        {"fine", false, "ATTENZIONE !!!! Inserire il numero della riga finale da elaborare ..."},
        {"1000", true, "ATTENZIONE !!!! Non è stato selezionato un file da elaborare ..."},
    };
    addArticles();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lastRow);
        // The workbook is installed again each round because the last case deletes it.
        installWorkbook(QStringLiteral("ordine.xls"), QStringLiteral("ordine.xls"));
        QWidget *w = openImport();
        ASSERT_NE(w, nullptr);
        // Command3 with a queued Yes deletes the selected workbook and empties the box, so the
        // import then finds no file chosen.
        if (c.deleteFirst) {
            messages().pushAnswer(MsgAnswer::Yes);
            button(w, "Command3")->click();
        }
        // Clearing after the delete leaves only the import's own message to check, which shows
        // that a last row of 0, an empty one or a non-numeric one is rejected.
        messages().clear();
        box(w, "finew")->setText(QLatin1String(c.lastRow));
        button(w, "Command4")->click();
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().at(0).text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
        EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM testa")), 0);
        w->close();
        settle();
    }
}

TEST_F(ExcelOrderImportTest, EliminaFileDeletesTheChosenWorkbookAfterAYes)
{
    installWorkbook(QStringLiteral("ordine.xls"), QStringLiteral("ordine.xls"));
    installWorkbook(QStringLiteral("ordine.xlsx"), QStringLiteral("vecchio.xlsx"));
    QWidget *w = openImport();
    ASSERT_NE(w, nullptr);
    auto *list = w->findChild<QListWidget *>(QStringLiteral("File1"));

    // No: nothing happens.
    messages().pushAnswer(MsgAnswer::No);
    // Command3 asks for confirmation first; the queued No answers it and the file stays, so the
    // list still has two entries.
    button(w, "Command3")->click();
    ASSERT_EQ(messages().records().size(), 1);
    const platform::MessageRecord &q = messages().records().at(0);
    EXPECT_EQ(q.text, "Attenzione  !!  Sei sicuro di voler Eliminare il file selezionato ?");
    EXPECT_EQ(q.title, "Elimina file");
    EXPECT_EQ(q.icon, MsgIcon::Information);
    EXPECT_EQ(q.buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(q.defaultButton, MsgAnswer::No);
    EXPECT_EQ(list->count(), 2);

    // Yes on the workbook chosen in the list: exactly that file goes.
    list->setCurrentRow(1);
    emit list->itemClicked(list->item(1));
    ASSERT_EQ(box(w, "numfatw")->text(), "C:\\Brex\\vecchio.xlsx");
    messages().pushAnswer(MsgAnswer::Yes);
    button(w, "Command3")->click();
    EXPECT_TRUE(readHostFile(QStringLiteral("c/Brex/vecchio.xlsx")).isEmpty());
    EXPECT_FALSE(readHostFile(QStringLiteral("c/Brex/ordine.xls")).isEmpty());
    // After a deletion the box is emptied and the list shows only the remaining workbook.
    EXPECT_EQ(box(w, "numfatw")->text(), QString());
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "C:\\Brex\\ordine.xls");

    // With no workbook chosen it says so.
    messages().clear();
    messages().pushAnswer(MsgAnswer::Yes);
    button(w, "Command3")->click();
    // Two messages are recorded with the box empty, and the notice that a file must first be
    // chosen is the second of them.
    ASSERT_EQ(messages().records().size(), 2);
    EXPECT_EQ(messages().records().at(1).text, "Attenzione !!! Devi prima selezionare il file ...");
    EXPECT_EQ(messages().records().at(1).buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(messages().records().at(1).icon, MsgIcon::None);
}

TEST_F(ExcelOrderImportTest, AWorkbookThatCannotBeReadIsReportedAndNothingIsWritten)
{
    installWorkbook(QStringLiteral("ordine.xls"), QStringLiteral("ordine.xls"));
    QList<OrderSheetRow> rows;
    QString error;
    // Reading sheet 3 of the fixture fails, as does reading a file that is not there, and both
    // give a non-empty error.
    EXPECT_FALSE(readOrderSheet(hostPath("c/Brex/ordine.xls"), 3, 1, 10, &rows, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(readOrderSheet(hostPath("c/Brex/manca.xls"), 1, 1, 10, &rows, &error));
    EXPECT_FALSE(error.isEmpty());

    QWidget *w = openImport();
    ASSERT_NE(w, nullptr);
    // The window reports the same failure as one critical message, writes no header and stays
    // open.
    box(w, "nrfogliow")->setText(QStringLiteral("3"));
    button(w, "Command4")->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM testa")), 0);
    EXPECT_EQ(openWindow("lis06d"), w);
}

TEST_F(ExcelOrderImportTest, AWorkbookWhoseReaderCrashesIsReportedAsDamagedAndTheProgramGoesOn)
{
    installWorkbook(QStringLiteral("ordine.xls"), QStringLiteral("ordine.xls"));
    const QByteArray before = readHostFile(QStringLiteral("c/Brex/ordine.xls"));
    // The reading child dies as FreeXL does on some damaged files.
    platform::detail::setXlsChildFault([] { ::raise(SIGSEGV); });
    QWidget *w = openImport();
    ASSERT_NE(w, nullptr);
    button(w, "Command4")->click();
    // The fault hook is cleared right after the click, so the later read here and reads in other
    // tests run a child that does not crash.
    platform::detail::setXlsChildFault(nullptr);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(messages().records().at(0).text.contains(
        QStringLiteral("Il file \"ordine.xls\" è danneggiato o non è una cartella di lavoro di Excel.")))
        << messages().records().at(0).text.toStdString();
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM testa")), 0);
    // The crash leaves the workbook's bytes as they were.
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/ordine.xls")), before);
    EXPECT_EQ(openWindow("lis06d"), w);

    // The same workbook, read again, imports; the child costs little (timing note in the test's output).
    messages().clear();
    // The timer measures a successful read in the child process; the time is printed, not
    // asserted.
    QElapsedTimer timer;
    timer.start();
    QList<OrderSheetRow> rows;
    QString error;
    ASSERT_TRUE(readOrderSheet(hostPath("c/Brex/ordine.xls"), 1, 1, 10, &rows, &error)) << error.toStdString();
    std::cout << "[ timing ] ordine.xls read in a child process: " << timer.elapsed() << " ms" << std::endl;
    EXPECT_FALSE(rows.isEmpty());
}

TEST_F(ExcelOrderImportTest, AnImportThatFindsNoCodeStillCreatesTheOrderAndPrintsNothingWhenAllAreKnown)
{
    addArticles();
    // Rows holding a heading and empty cells give no line and no unknown code, yet the header of
    // order 1 is still written.
    const QList<OrderSheetRow> none = {
        sheetRow(1, CellValue::ofText("Codice"), "Codice", CellValue::ofText("Qua.tà"), QStringLiteral("Qua.tà")),
        sheetRow(2, CellValue::empty(), "", CellValue::empty(), ""),
    };
    const SheetImportResult result = importOrderSheet(newOrder(), none);
    ASSERT_EQ(result.status, SheetImportResult::Status::Done);
    EXPECT_EQ(result.number, 1);
    EXPECT_TRUE(headerExists(2024, 1));
    EXPECT_EQ(lineCount(2024, 1), 0);
    QString error;
    // With no unknown codes printNotFound succeeds and sends no document to the printer.
    EXPECT_TRUE(printNotFound(*printer, result.notFound, &error));
    EXPECT_EQ(printer->documentCount(), 0);
}

TEST_F(ExcelOrderImportTest, QuantitiesAreReadAsTheNumbersTheCellsHold)
{
    addArticles();
    const QList<OrderSheetRow> rows = {
        // A number with thousands shown: all of it.
        sheetRow(1, CellValue::ofNumber(1037), "1037", CellValue::ofNumber(1000), QStringLiteral("1.000")),
        // A quantity written as text.
        sheetRow(2, CellValue::ofText("8005550000017"), "8005550000017", CellValue::ofText(" 4 "),
                 QStringLiteral(" 4 ")),
        // A text that is no number: the row is left out.
        sheetRow(3, CellValue::ofNumber(80012345), "80012345", CellValue::ofText("due"), QStringLiteral("due")),
    };
    // Number cells are taken by value, so "1.000" shown gives 1000, and text cells are parsed, so
    // " 4 " gives 4. The row with "due" gets no line, and the two lines are numbered 1 and 2 with
    // no gap.
    const SheetImportResult result = importOrderSheet(newOrder(), rows);
    ASSERT_EQ(result.status, SheetImportResult::Status::Done);
    ASSERT_EQ(lineCount(2024, 1), 2);
    EXPECT_EQ(lineField(2024, 1, 1, "articoli").toInt(), 103);
    EXPECT_EQ(lineField(2024, 1, 1, "quantita").toDouble(), 1000);
    EXPECT_EQ(lineField(2024, 1, 2, "articoli").toInt(), 555);
    EXPECT_EQ(lineField(2024, 1, 2, "quantita").toDouble(), 4);
}

TEST_F(ExcelOrderImportTest, ALongCodeShownInExponentFormIsStillAnEanCode)
{
    addArticles();
    // A narrow column shows 8005550000017 as "8,01E+12": eight characters, yet no internal code.
    // Typed as text in that form the code has lost its last digits: it is an unknown EAN code.
    const QList<OrderSheetRow> rows = {
        numbers(1, 8005550000017, QStringLiteral("8,01E+12"), 2),
        sheetRow(2, CellValue::ofText("8,00555E+12"), "8,00555E+12", CellValue::ofNumber(1), "1"),
    };
    // The numeric cell resolves from its value, 8005550000017, to article 555 despite its
    // eight-character shown text; the text cell can only give 8005550000000, which no codean row
    // holds.
    const SheetImportResult result = importOrderSheet(newOrder(), rows);
    ASSERT_EQ(result.status, SheetImportResult::Status::Done);
    EXPECT_EQ(result.notFound, QStringList{"Codice non presente :8005550000000"});
    ASSERT_EQ(lineCount(2024, 1), 1);
    EXPECT_EQ(lineField(2024, 1, 1, "articoli").toInt(), 555);
    EXPECT_EQ(lineField(2024, 1, 1, "quantita").toDouble(), 2);
}

TEST(ExcelOrderNumbers, TextsReadAsNumbersTheWayTheSheetShowsThem)
{
    // Accepted texts include comma decimals, dot thousands, exponents, a sign and surrounding
    // spaces.
    for (const char *yes : {"12", " 12 ", "1,5", "1.234", "1.234,5", "-3", "8,00555E+12", "1E+15", "0"})
        EXPECT_TRUE(isNumericText(QString::fromLatin1(yes))) << yes;
    // Rejected are empty or blank text, letters, more than one comma, a bare exponent, a lone dot
    // and inner spaces.
    for (const char *no : {"", " ", "abc", "12a", "1,2,3", "E+12", ".", "12 34", "3 or 1=1"})
        EXPECT_FALSE(isNumericText(QString::fromLatin1(no))) << no;
}

} // namespace
} // namespace brex::orders::test

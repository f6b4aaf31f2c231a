/*
 * Tests the import of an order file from another shop: a header record A followed by B (EAN) and C
 * (code) records, written in Windows-1252 with CR LF into a waiting folder. importShopOrder is
 * driven directly, with a callback that collects progress values, and through the arc04 window,
 * which lists the files, proposes the next order number and opens the ord02 editor on the new
 * order. The tests check the stored header and lines, removal of the file, recovery of files moved
 * aside, refusals that store nothing, and rollback when a write fails halfway.
 */
#include <QDir>
#include <QListWidget>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/values/textfile.h"
#include "orders/shop_order_import.h"
#include "orders_fixture.h"

namespace brex::orders::test {
namespace {

using platform::MsgIcon;

// The host folder behind the Windows path C:\programmi\vaku\. SetUp sets the disk to "C:", and
// writeOrderFile returns paths in that Windows form.
const QString kFolder = QStringLiteral("c/programmi/vaku/");

// The records of an order file: kind, then the columns as the other shop writes them.
QString headerRecord(const QString &dayMonth, const QString &customer, const QString &site)
{
    // Date as dd/mm/, two spaces, a five-digit customer and a two-digit site. "A05/03/  0004207"
    // is read as 5 March of the import's year, customer 42, site 7, as the first test checks.
    return QStringLiteral("A") + dayMonth + QStringLiteral("  ") + customer + site;
}
QString eanRecord(const QString &ean, const QString &quantity)
{
    // A thirteen-digit EAN followed by a five-digit quantity. "00003" becomes a quantity of 3.
    return QStringLiteral("B") + ean + quantity;
}
QString codeRecord(const QString &code, const QString &quantity)
{
    // Eight filler characters come before the code. The code "01234" is read as article 1234.
    return QStringLiteral("C") + QStringLiteral("XXXXXXXX") + code + quantity;
}

class ShopOrderImportTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        mod().perfil.disco = QStringLiteral("C:");
        // The import and the window read articles and store orders in the test database.
        mod().perfil.perdat2 = kDb;
        // The shop's price list. The first test expects "03" in the header's codlis.
        mod().parneg.lisatt = QStringLiteral("03");
        // An article found by its EAN, one by its internal code.
        brex::test::addRow(kDb, QStringLiteral("articolo"),
                           {{"codart", 555}, {"desart", "CAFFE MOKA 250G"}, {"umart", "CT"}, {"imbart", 6},
                            {"przart", 1.5}, {"ivart", 22}});
        // Has no EAN row, so only a C record can reach it.
        brex::test::addRow(kDb, QStringLiteral("articolo"),
                           {{"codart", 1234}, {"desart", "ACQUA NATURALE"}, {"umart", "FR"}, {"imbart", 12},
                            {"przart", 0.25}, {"ivart", 4}});
        // The only EAN known. The example file's 8009999999999 has no row and becomes a not-found
        // line.
        brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", 555}, {"eanare", "8001234567890"}});
    }

    // Writes an order file into the waiting folder, Windows-1252 with CR LF; returns its Windows path.
    QString writeOrderFile(const QString &name, const QStringList &records)
    {
        QByteArray bytes;
        // Each record is encoded on its own and ended with CR LF, the layout the import reads.
        for (const QString &r : records)
            bytes += toWin1252(r) + "\r\n";
        writeHostFile(kFolder + name, bytes);
        // The Windows form that the import and perfil.perlet use, as the window test shows.
        return QStringLiteral("C:\\programmi\\vaku\\") + name;
    }
    QStringList waitingFiles() const
    {
        // Hidden is included so that dot-prefixed files moved aside also count. An empty list
        // therefore means nothing was left aside either.
        return QDir(hostPath(kFolder)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The file of the examples: a header, a line by EAN, one by internal code and an EAN nobody knows.
    QString writeExampleFile(const QString &name = QStringLiteral("ord00042.txt"))
    {
        // Four records: the header, then three line records, one of which cannot be found.
        return writeOrderFile(name, {headerRecord("05/03/", "00042", "07"), eanRecord("8001234567890", "00003"),
                                     codeRecord("01234", "00002"), eanRecord("8009999999999", "00004")});
    }

    static QString lineText(int number, int bns, const char *field)
    {
        // Reads a field of line bns of order 2024/number.
        return lineField(2024, number, bns, QLatin1String(field)).toString();
    }
    static double lineNumber(int number, int bns, const char *field)
    {
        return lineField(2024, number, bns, QLatin1String(field)).toDouble();
    }

    QWidget *openImport()
    {
        // arc04 is the import window.
        QWidget *w = platform::windows().open(QStringLiteral("arc04"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    static QPushButton *button(QWidget *w, const char *name)
    {
        return w->findChild<QPushButton *>(QLatin1String(name));
    }
    static void choose(QWidget *w, const QString &name)
    {
        auto *list = w->findChild<QListWidget *>(QStringLiteral("File1"));
        // Matches the whole name, so the helper fails unless exactly one entry carries it.
        const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items.first());
    }
};

TEST_F(ShopOrderImportTest, AFileBecomesANewOrderAsTheOtherShopWroteIt)
{
    addHeader(2024, 7);
    // Database, file path, order year and the shop's price list.
    ShopOrderImport import{kDb, writeExampleFile(), 2024, QStringLiteral("03")};
    QList<int> bar;
    const ShopOrderResult result = importShopOrder(import, [&](int v) { bar << v; });
    ASSERT_TRUE(result.done) << result.error.toStdString();
    // The next number after the existing order 7.
    EXPECT_EQ(result.number, 8);
    EXPECT_EQ(result.orderDate, QDate(2024, 3, 5));
    EXPECT_EQ(result.customer, 42);
    EXPECT_EQ(result.site, 7);
    EXPECT_EQ(result.lines, 3);
    // Four records: a step of 250 for each of the three lines.
    EXPECT_EQ(bar, (QList<int>{250, 500, 750}));
    EXPECT_EQ(result.progress, 750);

    // The header: the file's customer and site, the shop's price list, state "I", no totals.
    EXPECT_EQ(db::displayText(headerField(2024, 8, "dataor")), "05/03/2024");
    // The customer and site descriptions are written as fixed asterisks, not looked up.
    EXPECT_EQ(headerField(2024, 8, "dsccliente").toString(), "*************");
    EXPECT_EQ(headerField(2024, 8, "cliente").toInt(), 42);
    EXPECT_EQ(headerField(2024, 8, "codsede").toInt(), 7);
    EXPECT_EQ(headerField(2024, 8, "dscsede").toString(), "******");
    EXPECT_EQ(headerField(2024, 8, "codlis").toString(), "03");
    EXPECT_EQ(headerField(2024, 8, "fl3ts").toString(), "I");
    // The first flag and the totals are left null.
    EXPECT_FALSE(headerField(2024, 8, "fl1ts").isValid());
    EXPECT_FALSE(headerField(2024, 8, "totale").isValid());
    EXPECT_FALSE(headerField(2024, 8, "Impon").isValid());

    ASSERT_EQ(lineCount(2024, 8), 3);
    struct Line {
        const char *what;
        int articoli;
        QString descrizione;
        QString eanrig;
        const char *unitam;
        double imballo, prezzo, quantita, colli, totrig, iva;
    };
    // Colli is quantity times package size (3 × 6 = 18, 2 × 12 = 24). The total is price times
    // colli: 1.5 × 18 = 27 and 0.25 × 24 = 6.
    const Line expected[] = {
        // By EAN: the article's data, its EAN, packages and pieces.
        {"by EAN", 555, QStringLiteral("CAFFE MOKA 250G").leftJustified(35), QStringLiteral("8001234567890"), "CT", 6,
         1.5, 3, 18, 27, 22},
        // By internal code: 01234 is article 1234, and the line has no EAN.
        {"by internal code", 1234, QStringLiteral("ACQUA NATURALE").leftJustified(35), QString(13, QLatin1Char(' ')),
         "FR", 12, 0.25, 2, 24, 6, 4},
        // Not found: still a line, carrying the file's code and quantity.
        {"not found", 999999, QStringLiteral("Articolo non Trovato !!!!!!!").leftJustified(35),
         QStringLiteral("8009999999999"), "00", 0, 0, 4, 0, 0, 0},
    };
    // Lines are numbered 1 to 3 in the file's order, the header excluded.
    for (int bns = 1; bns <= int(std::size(expected)); ++bns) {
        const Line &e = expected[bns - 1];
        SCOPED_TRACE(e.what);
        EXPECT_EQ(lineNumber(8, bns, "articoli"), e.articoli);
        EXPECT_EQ(lineText(8, bns, "descrizione"), e.descrizione);
        EXPECT_EQ(lineText(8, bns, "eanrig"), e.eanrig);
        EXPECT_EQ(lineText(8, bns, "unitam"), e.unitam);
        EXPECT_EQ(lineNumber(8, bns, "imballo"), e.imballo);
        EXPECT_EQ(lineNumber(8, bns, "prezzo"), e.prezzo);
        EXPECT_EQ(lineNumber(8, bns, "quantita"), e.quantita);
        EXPECT_EQ(lineNumber(8, bns, "Colli"), e.colli);
        EXPECT_EQ(lineNumber(8, bns, "totrig"), e.totrig);
        EXPECT_EQ(lineNumber(8, bns, "iva"), e.iva);
    }

    // The file is gone, nothing is left aside.
    EXPECT_TRUE(waitingFiles().isEmpty());
}

TEST_F(ShopOrderImportTest, TheWindowImportsTheChosenFileAndOpensTheEditorOnIt)
{
    addHeader(2024, 7);
    writeExampleFile();
    // altro.txt has only a header. The list below shows it is not offered.
    writeOrderFile(QStringLiteral("ord00043.txt"), {headerRecord("06/03/", "00043", "01"), codeRecord("01234", "00001")});
    writeOrderFile(QStringLiteral("altro.txt"), {headerRecord("06/03/", "00043", "01")});
    QWidget *w = openImport();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Acquisizione Ordini da altri Punti Vendita");
    auto *list = w->findChild<QListWidget *>(QStringLiteral("File1"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "ord00042.txt");
    EXPECT_EQ(list->item(1)->text(), "ord00043.txt");
    // The window proposes year 2024, number 8 (last number 7 plus one) and shows 7 as the last
    // number.
    EXPECT_EQ(box(w, "annow")->text(), "2024");
    EXPECT_EQ(box(w, "numerow")->text(), "8");
    EXPECT_EQ(box(w, "numulw")->text(), "7");
    // The bar stays hidden until an import runs.
    EXPECT_FALSE(w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisible());

    // Another window takes number 8 while this one is open: the import takes the next free number.
    addHeader(2024, 8);
    choose(w, QStringLiteral("ord00042.txt"));
    // Choosing a file stores its Windows path in perfil.perlet.
    EXPECT_EQ(mod().perfil.perlet, "C:\\programmi\\vaku\\ord00042.txt");
    button(w, "Command1")->click();
    settle();

    EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(" | ").toStdString();
    // A successful import closes arc04 and opens ord02 on the new order. ordatt and parneg take
    // the file's date, customer and site.
    EXPECT_EQ(openWindow("arc04"), nullptr);
    QWidget *editor = openWindow("ord02");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLineEdit *>("numerw")->text(), "9");
    EXPECT_EQ(editor->findChild<QLineEdit *>("dataw")->text(), "05/03/2024");
    EXPECT_EQ(mod().ordatt.annatt, 2024);
    EXPECT_EQ(mod().ordatt.numatt, 9);
    EXPECT_EQ(mod().ordatt.datatt, QDate(2024, 3, 5));
    EXPECT_EQ(mod().parneg.codcli, 42);
    EXPECT_EQ(mod().parneg.sedatt, 7);
    EXPECT_EQ(lineCount(2024, 9), 3);
    EXPECT_EQ(lineCount(2024, 8), 0);
    // Only the imported file is removed; altro.txt and ord00043.txt stay.
    EXPECT_EQ(waitingFiles(), (QStringList{"altro.txt", "ord00043.txt"}));
}

TEST_F(ShopOrderImportTest, AFileLeftAsideByAnImportThatNeverFinishedIsOfferedAgain)
{
    // The program stopped after moving the file aside and before storing the order.
    writeHostFile(kFolder + ".ord00042.txt.in-acquisizione", "A05/03/  0004207\r\n");
    // Here a new file of the same name has arrived since: it is kept, the old one stays aside.
    writeHostFile(kFolder + ".ord00050.txt.in-acquisizione", "vecchio");
    // A file of the same name already waits, so the copy moved aside is not put back over it.
    writeHostFile(kFolder + "ord00050.txt", "nuovo");
    QWidget *w = openImport();
    ASSERT_NE(w, nullptr);
    auto *list = w->findChild<QListWidget *>(QStringLiteral("File1"));
    // The file moved aside with no rival gets its name back and is listed with ord00050.txt.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "ord00042.txt");
    EXPECT_EQ(readHostFile(kFolder + "ord00042.txt"), "A05/03/  0004207\r\n");
    EXPECT_EQ(readHostFile(kFolder + "ord00050.txt"), "nuovo");
    EXPECT_EQ(readHostFile(kFolder + ".ord00050.txt.in-acquisizione"), "vecchio");
}

TEST_F(ShopOrderImportTest, AnOrderStoredJustBeforeTheProgramDiedIsNotOfferedAgain)
{
    // An empty price list; this stores the one order that must stay the only one.
    const ShopOrderResult result = importShopOrder({kDb, writeExampleFile(), 2024, QString()});
    ASSERT_TRUE(result.done);
    // What dying between the commit and the removal leaves: the file aside, its name recorded with the order.
    const QString aside = QStringLiteral(".ord00042.txt.0123456789abcdef.in-acquisizione");
    writeHostFile(kFolder + aside, "A05/03/  0004207\r\n");
    // Records the name as imported, as a committed import would have done.
    brex::test::addRow(kDb, QStringLiteral("importati"), {{"nome", aside}});

    QWidget *w = openImport();
    ASSERT_NE(w, nullptr);
    // Because the name is recorded, opening the window deletes the file and its record instead of
    // offering the file again.
    EXPECT_EQ(w->findChild<QListWidget *>(QStringLiteral("File1"))->count(), 0);
    EXPECT_TRUE(waitingFiles().isEmpty());
    // Still only the order from the first import.
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM testa")), 1);
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM importati")), 0);
}

TEST_F(ShopOrderImportTest, AYearWithoutOrdersProposesOne)
{
    // Only 2023 has orders, so 2024 starts afresh.
    addHeader(2023, 250);
    QWidget *w = openImport();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(box(w, "numerow")->text(), "1");
    EXPECT_EQ(box(w, "numulw")->text(), "0");
    EXPECT_EQ(mod().ordatt.numatt, 1);
    EXPECT_EQ(mod().ordatt.annatt, 2024);
}

TEST_F(ShopOrderImportTest, AMissingOrderNumberOrFileIsAskedForAndNothingIsRead)
{
    struct Case {
        const char *number;
        bool chooseFile;
        const char *message;
        MsgIcon icon;
    };
    // An order number of 0 or empty is refused without an icon. Having no file chosen is refused
    // with an exclamation icon.
    const Case cases[] = {
        {"0", true, " Attenzione !!     Devi Inserire il numero dell' Ordine ", MsgIcon::None},
        {"", true, " Attenzione !!     Devi Inserire il numero dell' Ordine ", MsgIcon::None},
        {"8", false, "Attenzione !!! Devi prima selezionare un ordine dall'elenco ...", MsgIcon::Exclamation},
    };
    writeExampleFile();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        messages().clear();
        QWidget *w = openImport();
        ASSERT_NE(w, nullptr);
        box(w, "numerow")->setText(QString::fromUtf8(c.number));
        if (c.chooseFile)
            choose(w, QStringLiteral("ord00042.txt"));
        button(w, "Command1")->click();
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().at(0).text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages().records().at(0).icon, c.icon);
        EXPECT_EQ(messages().records().at(0).buttons, platform::MsgButtons::Ok);
        // The window stays usable after the refusal; no order is stored and the file is not
        // touched.
        EXPECT_TRUE(button(w, "Command1")->isVisible());
        EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM testa")), 0);
        EXPECT_EQ(waitingFiles(), (QStringList{"ord00042.txt"}));
        w->close();
        settle();
    }
}

TEST_F(ShopOrderImportTest, FilesOfTheWrongShapeAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char *name;
        QStringList records;
        const char *message;
    };
    // Empty file, first record not A, a second A record, and a date that does not exist (31/02).
    const Case cases[] = {
        {"empty", {}, "Attenzione !!! Il file ordine è vuoto: nessun ordine acquisito ..."},
        {"no header",
         {eanRecord("8001234567890", "00003")},
         "Attenzione !!! Il file non inizia con la testata dell'ordine (record A): nessun ordine acquisito ..."},
        {"two orders",
         {headerRecord("05/03/", "00042", "07"), codeRecord("01234", "00002"), headerRecord("06/03/", "00042", "07"),
          codeRecord("01234", "00001")},
         "Attenzione !!! Il file contiene più di un ordine (più record A): nessun ordine acquisito ..."},
        {"no such day",
         {headerRecord("31/02/", "00042", "07"), codeRecord("01234", "00002")},
         "Attenzione !!! La data dell'ordine nel file (\"31/02/\") non è corretta: nessun ordine acquisito ..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages().clear();
        writeOrderFile(QStringLiteral("ord00042.txt"), c.records);
        QWidget *w = openImport();
        ASSERT_NE(w, nullptr);
        choose(w, QStringLiteral("ord00042.txt"));
        button(w, "Command1")->click();
        settle();
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().at(0).text, QString::fromUtf8(c.message));
        // Each refusal is critical, and no header or line is written before the check.
        EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
        EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM testa")), 0);
        EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM movimenti")), 0);
        EXPECT_EQ(waitingFiles(), (QStringList{"ord00042.txt"}));
        // The window stays, ready for another file; the editor is not opened.
        ASSERT_EQ(openWindow("arc04"), w);
        EXPECT_TRUE(button(w, "Command1")->isVisible());
        EXPECT_EQ(openWindow("ord02"), nullptr);
        w->close();
        settle();
    }
}

TEST_F(ShopOrderImportTest, AFailureHalfWayStoresNothingAndKeepsTheFile)
{
    // The lines' table has lost a column the import writes: the first line fails after the header was written.
    brex::test::dropColumn(kDb, QStringLiteral("movimenti"), QStringLiteral("eanrig"));
    writeExampleFile();
    QWidget *w = openImport();
    ASSERT_NE(w, nullptr);
    choose(w, QStringLiteral("ord00042.txt"));
    button(w, "Command1")->click();
    settle();
    ASSERT_EQ(messages().records().size(), 1);
    // The database error is reported with this prefix.
    EXPECT_TRUE(messages().records().at(0).text.startsWith("Errore nell'accesso al database:"));
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM testa")), 0);
    EXPECT_EQ(queryCount(QStringLiteral("SELECT * FROM movimenti")), 0);
    // The file stays in place, so the import can be tried again.
    EXPECT_EQ(waitingFiles(), (QStringList{"ord00042.txt"}));
    EXPECT_EQ(openWindow("ord02"), nullptr);
}

TEST_F(ShopOrderImportTest, LinesAreNumberedInFileOrderAndACodeLineNeverKeepsTheEanBeforeIt)
{
    const QString file = writeOrderFile(
        QStringLiteral("ord1.txt"),
        {headerRecord("05/03/", "00042", "07"), eanRecord("8001234567890", "00001"), codeRecord("01234", "00001"),
         QStringLiteral("X8001234567890") + QStringLiteral("00005"), eanRecord("8001234567890", "00002")});
    const ShopOrderResult result = importShopOrder({kDb, file, 2024, QString()});
    ASSERT_TRUE(result.done);
    // No orders exist in 2024 here, so the number is 1.
    EXPECT_EQ(result.number, 1);
    ASSERT_EQ(lineCount(2024, 1), 4);
    EXPECT_EQ(lineNumber(1, 1, "articoli"), 555);
    EXPECT_EQ(lineNumber(1, 2, "articoli"), 1234);
    // A C record gets a blank EAN even right after a B record.
    EXPECT_EQ(lineText(1, 2, "eanrig"), QString(13, QLatin1Char(' ')));
    // A record of an unknown kind comes out as not found.
    EXPECT_EQ(lineNumber(1, 3, "articoli"), 999999);
    EXPECT_EQ(lineNumber(1, 3, "quantita"), 5);
    EXPECT_EQ(lineNumber(1, 4, "articoli"), 555);
    // Without a price list of the shop the header has none.
    EXPECT_FALSE(headerField(2024, 1, "codlis").isValid());
}

TEST_F(ShopOrderImportTest, TheBarStepsByRecordCountAndNeverPassesItsEnd)
{
    // The step is 1000 divided by the record count (header included): 1000/3 gives 333, 1000/8
    // gives 125, and 2000 records give 0.
    EXPECT_EQ(shopOrderProgressStep(4), 250);
    EXPECT_EQ(shopOrderProgressStep(3), 333);
    EXPECT_EQ(shopOrderProgressStep(8), 125);
    EXPECT_EQ(shopOrderProgressStep(2000), 0);

    // 602 records: a step of 2 for 601 lines would reach 1202.
    QStringList records{headerRecord("05/03/", "00042", "07")};
    // The header plus 601 code records make 602 records.
    for (int i = 0; i < 601; ++i)
        records << codeRecord("01234", "00001");
    const QString file = writeOrderFile(QStringLiteral("ordlungo.txt"), records);
    int highest = 0;
    // Keeps only the highest value reported.
    const ShopOrderResult result = importShopOrder({kDb, file, 2024, QString()}, [&](int v) { highest = std::max(highest, v); });
    ASSERT_TRUE(result.done);
    EXPECT_EQ(result.lines, 601);
    // 601 steps of 2 would reach 1202, but neither the values reported nor the final progress go
    // past 1200.
    EXPECT_EQ(highest, 1200);
    EXPECT_EQ(result.progress, 1200);
}

} // namespace
} // namespace brex::orders::test

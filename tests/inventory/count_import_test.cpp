// The stock-taking count imports: Telxon, Meteor and eacq readings priced from the program's own articles, and
// Meteor counts priced from the store program's articles, into one month of the inventory database.

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/db/datasource.h"
#include "core/platform/settings.h"
#include "core/values/dates.h"
#include "core/values/textfile.h"
#include "inventory/Trxinvent.h"
#include "inventory/count_import.h"
#include "inventory/ord08b.h"
#include "inventory_fixture.h"
#include "shop/article_pickers.h"

namespace brex::inventory {
namespace {

using namespace invtest;
using platform::MsgIcon;
using platform::windows;

// Exercises the stock-count imports end to end against a main database of articles and EAN codes,
// a separate store-program article database and an inventory database seeded with row 12 of May
// 2024 and row 40 of June 2024. Most tests write terminal readings as host files, open an import
// window by its form name, type a year and month and press Command1 through crea(). They then read
// the month back with month() and compare it against strings built by row() and notFound(). Other
// tests call importCounts and telxonCountFile directly with a layout and a progress callback. The
// clock is fixed at 20 May 2024, and the first test expects the window to offer year 2024 and
// month 5.
const QString kMain = QStringLiteral("C:\\Brex\\dati.mdb");
const QString kArticles = QStringLiteral("C:\\Trav\\articoli.mdb");
// This is 30 characters including the trailing blank, so the padding to 30 in row() leaves it
// unchanged.
const QString kNotFound = QStringLiteral("AAA Articolo non Trovato !!!! ");

class CountImportTest : public InventoryFixture {
protected:
    // Runs the base fixture first, then installs the databases and profile that every window reads
    // while it is opening.
    void SetUp() override
    {
        InventoryFixture::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        test::installMainDatabase();
        test::installDatabase(kArticles, db::SchemaKind::Articles);
        // Points the store-program import at the second database, where storeArticle() puts its
        // rows.
        platform::setSetting(QLatin1String(shop::kExternalArticlesKey), kArticles);
        Perfil &p = mod().perfil;
        // Drive and folder combine with the store code into the Telxon file name, which the first
        // test expects to be C:\Brex\00042.DAT.
        p.disco = QStringLiteral("C:");
        p.cartel = QStringLiteral("\\Brex\\");
        p.perdat = kMain;
        p.pereac = QStringLiteral("C:\\Brex\\eacq.dat");
        p.permet = QStringLiteral("C:\\meteor\\dati1.dat");
        // Store code 42 gives 00042.DAT for Telxon. The Meteor test shows that 809 reads dati1.dat
        // with the quantity at column 47, while 42 reads inve1.dat with it at column 44.
        mod().parneg.codpdv = 42;

        // The program's own articles.
        article(123456, "ACQUA MINERALE", "CT", 2.5, 22);
        ean("8001234567897", 123456);
        article(200, "PANE", "K", 1.2, 4);
        // An EAN-8 stored without blanks, which the Telxon test still finds from a 13-column field
        // padded with blanks.
        ean("80012343", 200);
        // The eacq import keeps 999 as the article of such a row, while Telxon and Meteor write 0.
        ean("8000000000017", 999); // an EAN whose article is gone
        article(300, "CAFFE", "PZ", 3.0, 10);
        // The eacq import zero-fills the short code 1234567 to this value, which is how CAFFE is
        // found.
        ean("0000001234567", 300);
        // A month that already holds rows up to 12, and another month.
        count(2024, 5, 12);
        // Row 40 belongs to June, so May's numbering must not continue from it.
        count(2024, 6, 40);
    }
    void TearDown() override
    {
        // Undoes the fixed clock before the base fixture tears down, which is the reverse of the
        // order in SetUp.
        Clock::reset();
        InventoryFixture::TearDown();
    }

    // Every article has imbart 6, yet row() expects imballo 1 in each imported row.
    static void article(int code, const char *desc, const char *unit, double price, int vat)
    {
        test::addRow(kMain, QStringLiteral("articolo"),
                     {{"codart", code}, {"desart", desc}, {"umart", unit}, {"imbart", 6}, {"przart", price}, {"ivart", vat}});
    }
    static void ean(const char *code, int article)
    {
        test::addRow(kMain, QStringLiteral("codean"), {{"eanare", code}, {"codare", article}});
    }
    // The three discounts are QVariant so that a test can leave any of them null. The store import
    // prices at net cost, for example 100 less 10% less 5% gives 85,50.
    static void storeArticle(const char *id, const char *desc, double cost, QVariant a, QVariant s1, QVariant s2,
                             const char *unit, int vat)
    {
        test::addRow(kArticles, QStringLiteral("articoli"),
                     {{"IDArticolo", id}, {"Descrizione", desc}, {"costo", cost}, {"scontoa", a}, {"sconto1", s1},
                      {"sconto2", s2}, {"Unità_misura", unit}, {"iva", vat}});
    }
    // A placeholder counted row with EAN "1" and quantity 1, used only to occupy a row number.
    static void count(int anno, int mese, int ns)
    {
        test::addRow(kInv, QStringLiteral("inventario"),
                     {{"anno", anno}, {"mese", mese}, {"ns", ns}, {"ean", "1"}, {"descrizione", "GIA' CONTATO"},
                      {"quantita", 1}});
    }
    // Writes readings as the terminals do: Windows-1252, CR LF; `relative` under the drives root ("c/...").
    void readings(const QString &relative, const QStringList &lines)
    {
        QByteArray bytes;
        for (const QString &l : lines)
            bytes += toWin1252(l) + "\r\n";
        writeHostFile(relative, bytes);
    }
    // A line with the code at 1-13 and the quantity right-aligned in 5 columns from `column`.
    static QString at(const QString &code, int quantity, int column, int width)
    {
        // The code is padded to column-1 characters and the quantity is zero-padded to 5 digits.
        // For example, at("1234567", 2, 36, 40) gives the 7 digits, 28 blanks and "00002", which
        // is exactly 40 characters. A code longer than column-1 is not cut, so it would shift the
        // quantity.
        return (code.leftJustified(column - 1) + QString::number(quantity).rightJustified(5, u'0')).leftJustified(width);
    }
    // The month's rows, "ns|articolo|ean|descrizione|quantita|imballo|Colli|prezzo|iva|unitam|totrig".
    static QStringList month(int anno = 2024, int mese = 5, int fromNs = 13)
    {
        db::DataSource s;
        s.setDatabaseName(kInv);
        // Selects by year, month and ns ≥ fromNs, ordered by ns, so the seeded row is left out and
        // the rows come back in import order.
        s.setRecordSource(QStringLiteral("SELECT * FROM inventario WHERE anno = %1 AND mese = %2 AND ns >= %3 ORDER BY ns")
                              .arg(anno)
                              .arg(mese)
                              .arg(fromNs));
        s.refresh();
        QStringList out;
        for (int r = 0; r < s.rowCount(); ++r) {
            QStringList f;
            for (const char *c : {"ns", "articolo", "ean", "descrizione", "quantita", "imballo", "Colli", "prezzo", "iva",
                                  "unitam", "totrig"})
                f << db::displayText(s.value(r, QLatin1String(c)));
            out << f.join(u'|');
        }
        return out;
    }
    static int rowCount()
    {
        // Counts across all months, so tests can prove that nothing was written anywhere.
        return test::queryValue(kInv, QStringLiteral("SELECT count(*) AS n FROM inventario"), QStringLiteral("n")).toInt();
    }
    static QString row(int ns, int articolo, const QString &ean, const QString &desc, const QString &qty,
                       const QString &pieces, const QString &price, int iva, const QString &unit, const QString &amount)
    {
        // The description is padded to 30 and imballo is always "1", as every imported row is
        // expected to have.
        return QStringList{QString::number(ns), QString::number(articolo), ean, desc.leftJustified(30), qty,
                           QStringLiteral("1"), pieces, price, QString::number(iva), unit, amount}
            .join(u'|');
    }
    static QString notFound(int ns, int articolo, const QString &ean, const QString &qty)
    {
        // An unmatched code keeps its quantity, but gets 0 pieces, price, VAT and amount, and the
        // unit "00".
        return row(ns, articolo, ean, kNotFound, qty, QStringLiteral("0"), QStringLiteral("0"), 0, QStringLiteral("00"),
                   QStringLiteral("0"));
    }

    CountImportWindow *open(const char *name)
    {
        // Windows are opened by form name: Trxinvent is Telxon, Trxinvmet is Meteor, Trxinvme2 is
        // eacq and acqinvsmo is the store program.
        auto *w = windows().open<CountImportWindow>(QLatin1String(name));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // findChild returns null when no child has that name, so a renamed widget makes the calling
    // test crash rather than fail cleanly.
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); }
    static QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    // Types the month and presses "Crea Inventario".
    static void crea(QWidget *w, const QString &anno = QStringLiteral("2024"), const QString &mese = QStringLiteral("5"))
    {
        box(w, "annow")->setText(anno);
        box(w, "mesew")->setText(mese);
        // The fields are filled before the click because the import reads the year and month from
        // them.
        button(w, "Command1")->click();
    }
};

TEST_F(CountImportTest, TelxonWritesARowForEveryLineNumberedAfterTheMonthsRows)
{
    // Telxon lines hold the code in columns 1-13 and the quantity in 14-17. Every line gives a
    // row, even one whose quantity is missing or zero.
    readings(QStringLiteral("c/Brex/00042.DAT"),
             {QStringLiteral("80012345678970003"),        // found
              QStringLiteral("99999999999990002"),        // EAN unknown
              QStringLiteral("80000000000170001"),        // EAN whose article is missing
              QStringLiteral("80012343     0005"),        // EAN-8: sought and stored with its blanks
              QStringLiteral("80012345678970004XYZ 9999"), // past column 17: ignored
              QStringLiteral("8001234567897"),            // no quantity: 0, still a row
              QStringLiteral("8001234567897 012")});      // blanks and leading zeros: 12
    QWidget *w = open("Trxinvent");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Trasferimento Dati inventario da Telxon "));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label3"))->text(),
              QStringLiteral("Programma di acquisizione Dati inventario da terminalino Telxon"));
    EXPECT_EQ(box(w, "annow")->text(), QStringLiteral("2024"));
    EXPECT_EQ(box(w, "mesew")->text(), QStringLiteral("5"));
    // Print and Modify stay hidden until an import has succeeded.
    EXPECT_FALSE(button(w, "Command4")->isVisibleTo(w));
    EXPECT_FALSE(button(w, "Command5")->isVisibleTo(w));
    // Opening the window already stores the file name built from the disk, the folder and store
    // code 42.
    EXPECT_EQ(mod().perfil.perint, QStringLiteral("C:\\Brex\\00042.DAT"));

    crea(w);
    EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(u'\n').toStdString();
    const QString acqua = QStringLiteral("ACQUA MINERALE");
    // Seven lines become rows 13 to 19. Found rows still carry article 0 in the Telxon import. The
    // amount is quantity times price, for example 3 × 2,5 = 7,5 and 12 × 2,5 = 30. The unit K is
    // stored padded to two characters.
    EXPECT_EQ(month(), (QStringList{
                           row(13, 0, "8001234567897", acqua, "3", "3", "2,5", 22, "CT", "7,5"),
                           notFound(14, 0, "9999999999999", "2"),
                           notFound(15, 0, "8000000000017", "1"),
                           row(16, 0, "80012343     ", "PANE", "5", "5", "1,2", 4, "K ", "6"),
                           row(17, 0, "8001234567897", acqua, "4", "4", "2,5", 22, "CT", "10"),
                           row(18, 0, "8001234567897", acqua, "0", "0", "2,5", 22, "CT", "0"),
                           row(19, 0, "8001234567897", acqua, "12", "12", "2,5", 22, "CT", "30"),
                       }));
    // After success, Crea is hidden and the print and edit buttons take its place.
    EXPECT_FALSE(button(w, "Command1")->isVisibleTo(w));
    EXPECT_TRUE(button(w, "Command4")->isVisibleTo(w));
    EXPECT_TRUE(button(w, "Command5")->isVisibleTo(w));
    // The readings stay where they were.
    EXPECT_TRUE(QFileInfo::exists(hostPath(QStringLiteral("c/Brex/00042.DAT"))));

    // "Stampa Inventario" prints the month imported, "Modifica Inventario" opens it in the grid editor.
    button(w, "Command4")->click();
    // Exactly one document goes to the print recorder.
    ASSERT_EQ(m_rec->documentCount(), 1);
    const QStringList page = m_rec->printedLines(0, 1);
    EXPECT_EQ(page.at(3), spc(16) + "Inventario     mese  5  Anno  2024" + spc(18) + "Pag. 1");
    // The expected 8 is the seeded row plus the seven imported rows.
    EXPECT_EQ(page.filter(QStringLiteral("    0 ")).size(), 8); // the row already there and the seven imported
    // Modify closes the Telxon window and opens the grid editor, which receives the imported month
    // through ordatt.
    button(w, "Command5")->click();
    EXPECT_EQ(windows().find(QStringLiteral("Trxinvent")), nullptr);
    EXPECT_NE(windows().find(QStringLiteral("ord08b")), nullptr);
    EXPECT_EQ(mod().ordatt.annsel, 2024);
    EXPECT_EQ(mod().ordatt.messel, 5);
}

TEST_F(CountImportTest, MeteorReadsTheStoresFileAndSkipsQuantityZero)
{
    struct Case {
        qint32 codpdv;
        const char *file;
        int quantityColumn;
    };
    // Each case pairs a store code with the file and quantity column that the Meteor window is
    // expected to use for it.
    for (const Case &c : {Case{809, "c/meteor/dati1.dat", 47}, Case{42, "c/meteor/inve1.dat", 44}}) {
        SCOPED_TRACE(c.file);
        // Clears earlier passes so that each case again starts numbering at 13.
        test::execRaw(kInv, QStringLiteral("DELETE FROM inventario WHERE ns >= 13"));
        mod().parneg.codpdv = c.codpdv;
        readings(QLatin1String(c.file), {at("8001234567897", 7, c.quantityColumn, 57),
                                         at("80012343", 0, c.quantityColumn, 57),
                                         at("9999999999999", 2, c.quantityColumn, 57)});
        QWidget *w = open("Trxinvmet");
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label3"))->text(),
                  QStringLiteral("Programma di acquisizione Dati inventario da terminalino METEOR"));
        crea(w);
        // Unlike Telxon, the Meteor import writes no row for the quantity-0 line, so the unknown
        // code becomes row 14. The amount here is 7 × 2,5 = 17,5.
        EXPECT_EQ(month(), (QStringList{row(13, 0, "8001234567897", "ACQUA MINERALE", "7", "7", "2,5", 22, "CT", "17,5"),
                                        notFound(14, 0, "9999999999999", "2")}));
        // For "c/meteor/dati1.dat" this gives C:\meteor\dati1.dat, the path the window records as
        // read.
        EXPECT_EQ(mod().perfil.perinm, QStringLiteral("C:") + QString(QLatin1String(c.file)).mid(1).replace(u'/', u'\\'));
        // Closing lets the next case open a fresh window with the new store code.
        w->close();
    }
}

TEST_F(CountImportTest, EacqZeroFillsShortCodesKeepsTheArticleCodeAndOpensTheGridEditor)
{
    // eacq lines put the quantity at column 36 in a 40-column record.
    readings(QStringLiteral("c/Brex/eacq.dat"), {at("1234567", 2, 36, 40),       // seven digits, then blanks
                                                 at("8001234567897", 1, 36, 40), // a full code as it stands
                                                 at(" 234567890123", 4, 36, 40), // a blank at position 1
                                                 at("8000000000017", 3, 36, 40), // EAN known, article missing
                                                 at("80012343", 0, 36, 40)});    // quantity 0: no row
    QWidget *w = open("Trxinvme2");
    // The progress bar is hidden until an import runs.
    EXPECT_FALSE(w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisibleTo(w));
    crea(w);
    EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(u'\n').toStdString();
    EXPECT_EQ(mod().perfil.perlet, QStringLiteral("C:\\Brex\\eacq.dat"));
    // Found rows keep their article code here (300, 123456). A code with a leading blank is not
    // zero-filled, so it is not found. Quantity 0 writes nothing, so the rows stop at 16.
    EXPECT_EQ(month(), (QStringList{row(13, 300, "0000001234567", "CAFFE", "2", "2", "3", 10, "PZ", "6"),
                                    row(14, 123456, "8001234567897", "ACQUA MINERALE", "1", "1", "2,5", 22, "CT", "2,5"),
                                    notFound(15, 0, " 234567890123", "4"),
                                    notFound(16, 999, "8000000000017", "3")}));
    // After success the eacq window closes itself and opens the grid editor directly, set to the
    // imported month.
    EXPECT_EQ(windows().find(QStringLiteral("Trxinvme2")), nullptr);
    auto *grid = windows().find<InventoryGridWindow>(QStringLiteral("ord08b"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(mod().ordatt.annsel, 2024);
    EXPECT_EQ(mod().ordatt.messel, 5);
}

// A shop's EAN map may hold rows of blanks (the package import stores them) and "0000000000000" (no EAN): a
// count whose code is empty, blanks or zeros names no article, as the store-program import already holds.
TEST_F(CountImportTest, ACodeOfBlanksOrZerosIsCountedAsNotFoundWhateverRowsTheMapHolds)
{
    // These map rows would match if a blank or zero code were looked up, and the expected
    // not-found rows show that they are not.
    ean("             ", 123456);
    ean("0000000000000", 300);
    struct Case {
        const char *name;
        CountLayout layout;
        QString file;
        QStringList lines;
        QStringList rows;
    };
    // Telxon writes an empty line as 13 blanks with quantity 0. eacq stores an empty code as
    // blanks and zero-fills "0" to 13 zeros.
    const Case cases[] = {
        {"Telxon", telxonCountLayout(), QStringLiteral("Brex/00042.DAT"),
         {QStringLiteral("             0003"), QStringLiteral("00000000000000002"), QString()},
         {notFound(13, 0, "             ", "3"), notFound(14, 0, "0000000000000", "2"),
          notFound(15, 0, "             ", "0")}},
        {"eacq", eacqCountLayout(), QStringLiteral("Brex/eacq.dat"),
         {at(QString(), 3, 36, 40), at("0000000000000", 2, 36, 40), at("0", 4, 36, 40)},
         {notFound(13, 0, "             ", "3"), notFound(14, 0, "0000000000000", "2"),
          notFound(15, 0, "0000000000000", "4")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::execRaw(kInv, QStringLiteral("DELETE FROM inventario WHERE ns >= 13"));
        readings(QStringLiteral("c/") + c.file, c.lines);
        // Calls the import without a window, passing an empty progress callback. The path
        // C:\Brex\… is the host file written above.
        const CountImportResult r =
            importCounts(QStringLiteral("C:\\") + QString(c.file).replace(u'/', u'\\'), c.layout, 2024, 5, false, {});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(month(), c.rows);
    }
}

TEST_F(CountImportTest, EacqProgressEndsAtTheBarsEndWhateverTheNumberOfLines)
{
    for (int lines : {1, 3, 650, 2500}) {
        SCOPED_TRACE(lines);
        QStringList file;
        for (int i = 0; i < lines; ++i)
            file << at("8001234567897", i % 2, 36, 40);
        readings(QStringLiteral("c/Brex/eacq.dat"), file);
        int last = -1;
        int calls = 0;
        bool beyond = false;
        const CountImportResult r = importCounts(mod().perfil.pereac, eacqCountLayout(), 2024, 7, false,
                                                 [&](int done, int total) {
                                                     ++calls;
                                                     // Records whether progress ever went past the total
                                                     // or backwards.
                                                     beyond = beyond || done > total || done < last;
                                                     last = done;
                                                     EXPECT_EQ(total, lines);
                                                 });
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.rows, lines / 2);
        // The callback fires once per line, and the last call reports done equal to total.
        EXPECT_EQ(calls, lines);
        EXPECT_EQ(last, lines);
        EXPECT_FALSE(beyond);
        // Month 7 holds no seeded rows, and clearing it lets each pass start empty.
        test::execRaw(kInv, QStringLiteral("DELETE FROM inventario WHERE mese = 7"));
    }
}

TEST_F(CountImportTest, AnEmptyOrMissingFileWritesNothingAndTheWindowStays)
{
    const int before = rowCount();
    // An existing but empty file must be refused with the message below.
    writeHostFile(QStringLiteral("c/Brex/eacq.dat"), QByteArray());
    QWidget *w = open("Trxinvme2");
    crea(w);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).text,
              QStringLiteral("Il file dei dati del terminalino C:\\Brex\\eacq.dat è vuoto: nessun conteggio da importare."));
    EXPECT_EQ(rowCount(), before);
    // A failed import keeps the window open, opens no grid and leaves Crea available.
    EXPECT_NE(windows().find(QStringLiteral("Trxinvme2")), nullptr);
    EXPECT_EQ(windows().find(QStringLiteral("ord08b")), nullptr);
    EXPECT_TRUE(button(w, "Command1")->isVisibleTo(w));

    messages().clear();
    QWidget *telxon = open("Trxinvent"); // 00042.DAT was never written
    crea(telxon);
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("File Dati Terminalino C:\\Brex\\00042.DAT non esiste ...")});
    EXPECT_EQ(rowCount(), before);
    // The button that opens the grid editor stays hidden because nothing was imported.
    EXPECT_FALSE(button(telxon, "Command5")->isVisibleTo(telxon));
}

TEST_F(CountImportTest, TheStoreImportPricesAtNetCostRetriesWithALeadingZeroAndRemovesOnlyItsFile)
{
    storeArticle("12345678", "BISCOTTI", 100.0, 10, QVariant(), 5, "PZ", 22); // 100 less 10% less 5% = 85,50
    storeArticle("0123456789012", "OLIO", 4.0, QVariant(), QVariant(), QVariant(), "LT", 4);
    storeArticle("8009999999999", "NON CERCATO", 1.0, QVariant(), QVariant(), QVariant(), "PZ", 4);
    // The store import strips leading zeros and pads the rest to 13 blanks on the right. A
    // 12-digit result is retried with one zero, as OLIO shows. When neither attempt matches, the
    // last code sought (098765432) is stored. Zero quantity still writes a row here.
    readings(QStringLiteral("c/meteor/dati1.dat"),
             {at("0000012345678", 2, 47, 57),  // leading zeros stripped, found at once
              at("0123456789012", 3, 47, 57),  // stripped to 12 digits: found on the retry with one zero
              at("0000098765432", 1, 47, 57),  // found by neither: the last code sought is kept
              at("0000000000000", 4, 47, 57),  // zeros only
              at("8009999999998", 5, 47, 57),  // 13 digits: no retry, nothing cut off
              at("0000012345678", 0, 47, 57)}); // quantity 0 still a row
    // A second file in the same folder, which must survive the import.
    readings(QStringLiteral("c/meteor/dati1b.dat"), {QStringLiteral("non importato")});
    // These values are set so that the test can show the import leaves them alone.
    mod().ordatt.annatt = 2023;
    mod().ordatt.numatt = 77;

    QWidget *w = open("acqinvsmo");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Trasferimento Dati inventario Mercatore "));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label3"))->text(),
              QStringLiteral("Programma di acquisizione Dati inventario da terminalino Meteor Mercatore"));
    crea(w);
    EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(u'\n').toStdString();
    // BISCOTTI costs 85,5, so 2 pieces come to 171. OLIO is 3 × 4 = 12.
    EXPECT_EQ(month(), (QStringList{row(13, 0, "12345678     ", "BISCOTTI", "2", "2", "85,5", 22, "PZ", "171"),
                                    row(14, 0, "0123456789012", "OLIO", "3", "3", "4", 4, "LT", "12"),
                                    notFound(15, 0, "098765432    ", "1"),
                                    notFound(16, 0, "0000000000000", "4"),
                                    notFound(17, 0, "8009999999998", "5"),
                                    row(18, 0, "12345678     ", "BISCOTTI", "0", "0", "85,5", 22, "PZ", "0")}));
    // A successful store import deletes the file it read.
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/meteor/dati1.dat"))));
    // Nothing left aside either: only the file never imported is there.
    EXPECT_EQ(QDir(hostPath(QStringLiteral("c/meteor"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("dati1b.dat")});
    EXPECT_EQ(mod().ordatt.annatt, 2023);
    EXPECT_EQ(mod().ordatt.numatt, 77);
    EXPECT_TRUE(button(w, "Command5")->isVisibleTo(w));
}

TEST_F(CountImportTest, AMissingOrWrongMonthIsRefusedBeforeAnythingIsRead)
{
    readings(QStringLiteral("c/Brex/00042.DAT"), {QStringLiteral("80012345678970003")});
    struct Case {
        const char *anno;
        const char *mese;
        const char *text;
        MsgIcon icon;
    };
    // An empty field gives the no-date text with no icon. An out-of-range or non-numeric value
    // gives the bad-date text with an exclamation icon.
    const Case cases[] = {
        {"", "5", kCountNoDateText, MsgIcon::None},
        {"2024", "", kCountNoDateText, MsgIcon::None},
        {"2024", "13", kCountBadDateText, MsgIcon::Exclamation},
        {"2024", "0", kCountBadDateText, MsgIcon::Exclamation},
        {"1999", "5", kCountBadDateText, MsgIcon::Exclamation},
        {"2024", "5a", kCountBadDateText, MsgIcon::Exclamation},
        {"duemila", "5", kCountBadDateText, MsgIcon::Exclamation},
    };
    // The readings file is valid, so any refusal comes from the month alone.
    const int before = rowCount();
    QWidget *w = open("Trxinvent");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.anno) + "/" + c.mese);
        messages().clear();
        crea(w, QLatin1String(c.anno), QLatin1String(c.mese));
        ASSERT_EQ(messages().records().size(), 1);
        EXPECT_EQ(messages().records().at(0).text, QLatin1String(c.text));
        EXPECT_EQ(messages().records().at(0).icon, c.icon);
        // The message box is shown without a title.
        EXPECT_TRUE(messages().records().at(0).title.isEmpty());
        EXPECT_EQ(rowCount(), before);
        EXPECT_TRUE(button(w, "Command1")->isVisibleTo(w));
    }
}

TEST_F(CountImportTest, ARowRefusedHalfWayLeavesTheMonthAndTheReadingsAsTheyWere)
{
    storeArticle("12345678", "BISCOTTI", 1.0, QVariant(), QVariant(), QVariant(), "PZ", 22);
    // The trigger rejects the second line only. Because the count afterwards equals the count
    // before, the first row was not kept either.
    test::execRaw(kInv, QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON inventario WHEN NEW.quantita = 99 "
                                       "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END"));
    const QStringList lines = {at("0000012345678", 2, 47, 57), at("0000012345678", 99, 47, 57),
                               at("0000012345678", 3, 47, 57)};
    readings(QStringLiteral("c/meteor/dati1.dat"), lines);
    const QByteArray before = readHostFile(QStringLiteral("c/meteor/dati1.dat"));
    const int rows = rowCount();
    QWidget *w = open("acqinvsmo");
    crea(w);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
    EXPECT_TRUE(messages().records().at(0).text.contains(QStringLiteral("riga rifiutata")));
    EXPECT_EQ(rowCount(), rows);
    // A refused import leaves the readings file byte for byte as it was.
    EXPECT_EQ(readHostFile(QStringLiteral("c/meteor/dati1.dat")), before);
    EXPECT_TRUE(button(w, "Command1")->isVisibleTo(w));
    // Failure keeps Crea available and the grid editor unavailable.
    EXPECT_FALSE(button(w, "Command5")->isVisibleTo(w));
}

TEST_F(CountImportTest, TheTelxonFileNameComesFromASafeStoreCode)
{
    // The store code is zero-padded on the left to five characters, so "042" becomes 00042 and "7
    // " becomes 007 followed by its blanks.
    EXPECT_EQ(telxonCountFile("C:", "\\Brex\\", QString(), "042"), QStringLiteral("C:\\Brex\\00042.DAT"));
    EXPECT_EQ(telxonCountFile("D:", "\\Negozio\\", QString(), "7  "), QStringLiteral("D:\\Negozio\\007  .DAT"));
    // A code of only blanks, or one holding path or drive separators, yields an empty name.
    for (const char *bad : {"   ", "..\\", "a/b", "x:y"})
        EXPECT_TRUE(telxonCountFile("C:", "\\Brex\\", QString(), QLatin1String(bad)).isEmpty()) << bad;
    // A heading file without store code: the window says so when asked to import.
    writeHostFile(QStringLiteral("c/Brex/datiazi.txt"), QByteArray());
    // With an empty heading file, asking to import must report that file's path.
    QWidget *w = open("Trxinvent");
    crea(w);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(messages().records().at(0).text.contains(QStringLiteral("c:\\Brex\\datiazi.txt")));
}

} // namespace
} // namespace brex::inventory

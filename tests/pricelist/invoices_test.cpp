// The shop's invoices for the store program: invoice lines turned into the store program's records, the
// download from the group's FTP server (a real server on 127.0.0.1) with its clean-up, extraction and
// deletions, and the rebuild window on the files left in the rebuild folder.

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "core/db/database.h"
#include "core/platform/archive.h"
#include "core/platform/paths.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/textfile.h"
#include "pricelist/TrxLis.h"
#include "pricelist/Trxfat.h"
#include "pricelist/invoices.h"
#include "pricelist/pricelist_download.h"
#include "support/fixture.h"
#include "support/ftp_server.h"
#include "support/ftp_setup.h"
#include "support/test_database.h"
#include "support/zip_writer.h"

namespace brex::pricelist::test {
namespace {

using platform::windows;

const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");
// One password serves both the test server's account and the FTP profile the program reads, so
// logins succeed unless a test tells the server to refuse them.
const QString kPassword = QStringLiteral("Fatture-2024");

// One invoice line in the group's columns; the defaults give the line of the usual example.
struct Line {
    // The defaults form the line that gives kExampleRecord; each test changes only the fields it
    // probes.
    QString doc = QStringLiteral("00123");
    QString date = QStringLiteral("20231105"); // yyyymmdd
    QString invoice = QStringLiteral("04567");
    QString article = QStringLiteral("012345");
    QString description = QStringLiteral("ACQUA MINERALE NATURALE 1,5L");
    QString carried = QStringLiteral("PZ");
    QString vat = QStringLiteral("22");
    // Hundredths of a unit: 001240 is 12,40, which the record gives rounded to whole units as 0012
    // and in thousandths as 0012400.
    QString price = QStringLiteral("001240");
    QString quantity = QStringLiteral("000006000");
    // Divides the price for the record's eighth field: 012000 (120,00) over 000012 gives 0010; a
    // zero or blank divisor gives 0000 there.
    QString divisor = QStringLiteral("000001");

    QString text() const
    {
        // Fixed columns add up to 139 characters: C(1) doc(5) date(8) blank(1) invoice(5) 5
        // blanks, article(6) 6 blanks, description(30) carried(2) VAT(2) 6 blanks, price(6) 2
        // blanks, quantity(9) 39 blanks, divisor(6). leftJustified pads but does not cut, so a
        // description over 30 characters would shift every later column.
        return QStringLiteral("C") + doc + date + u' ' + invoice + QString(5, u' ') + article + QString(6, u' ')
            + description.leftJustified(30) + carried + vat + QString(6, u' ') + price + QString(2, u' ') + quantity
            + QString(39, u' ') + divisor;
    }
};

// Builds a default line that differs only in invoice number, article and description, so that
// several invoices in one file can be told apart.
Line invoice(const QString &number, const QString &article, const QString &description)
{
    Line l;
    l.invoice = number;
    l.article = article;
    l.description = description;
    return l;
}

// Prepends `before` as raw bytes, such as a header line. Each line is then encoded to Windows-1252
// and ended with CR LF, the form the conversion reads.
QByteArray fileOf(const QList<Line> &lines, const QByteArray &before = {})
{
    QByteArray bytes = before;
    for (const Line &l : lines)
        bytes += toWin1252(l.text()) + "\r\n";
    return bytes;
}

// The fourteen fields of the default line: the year from the date, the document number padded to
// six digits, the invoice, the date as dd/mm/yy, the article, 13 blanks for an article without
// EAN, the description, the price rounded (12,40 gives 0012), PZ, VAT 22, the divisor as read, the
// price in thousandths, the quantity, and forty zeros.
const QString kExampleRecord = QStringLiteral("2023;000123;04567;05/11/23;012345;") + QString(13, u' ')
    + QStringLiteral(";ACQUA MINERALE NATURALE 1,5L  ;0012;PZ;22;000001;0012400;000006000;") + QString(40, u'0');

class InvoiceTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        brex::test::installShopOnMainDatabase();
        QDir().mkpath(hostPath(QStringLiteral("c/merca")));
    }
    void TearDown() override
    {
        // Windows are closed first, while the server they may talk to still exists. The database
        // connection cache is emptied before the base teardown, which runs last.
        windows().reset();
        m_server.reset();
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // Rows are added in order. The conversion takes only an article's first codean row, so the
    // order of calls decides which EAN a record gets.
    void addEan(int article, const QString &ean)
    {
        brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", article}, {"eanare", ean}});
    }

    InvoiceConversion convert(const QByteArray &joined)
    {
        // Always overwrites the same C:\Brex\totfatture.txt. The records land in c/merca, named
        // after the file's first invoice.
        const QString path = writeHostFile(QStringLiteral("c/Brex/totfatture.txt"), joined);
        return convertInvoices(path, QStringLiteral("C:"), kDb);
    }

    // The records of a store program's file, checked to be Windows-1252 lines ending in CR LF.
    QStringList records(const QString &name)
    {
        const QByteArray bytes = readHostFile(QStringLiteral("c/merca/") + name);
        // An empty file passes, since it has no line to end.
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << name.toStdString();
        QStringList lines = fromWin1252(bytes).split(QStringLiteral("\r\n"));
        // Splitting "a\r\n" gives "a" and an empty element; dropping the last element leaves only
        // the records. An empty file gives [""], which becomes an empty list.
        lines.removeLast();
        return lines;
    }

    QStringList mercaFiles() const { return QDir(hostPath(QStringLiteral("c/merca"))).entryList(QDir::Files); }

    // ---- the group's server ----

    void startServer(const std::function<void(brex::test::FtpServer &)> &setUp = {})
    {
        m_server = std::make_unique<brex::test::FtpServer>(tempPath(QStringLiteral("gruppo")), QStringLiteral("ordini"),
                                                           kPassword);
        // The callback runs before start, so refusal settings such as acceptLogins or
        // refuseDeletion are in place before the first connection.
        if (setUp)
            setUp(*m_server);
        QString error;
        // A fatal assertion inside a helper returns only from the helper, so the calling test
        // keeps running after a server that failed to start.
        ASSERT_TRUE(m_server->start(&error)) << error.toStdString();
        // Points the "group" profile at this server's port. A second startServer in one test
        // replaces the server and must repoint the profile, which this line does.
        brex::test::configureFtpProfile(QStringLiteral("group"), m_server->port(), QStringLiteral("ordini"), kPassword);
    }
    // Only plain files of the login folder, sorted by name; subfolders such as gruppo/ordini and
    // their contents are not listed.
    QStringList serverFiles() const { return QDir(m_server->home()).entryList(QDir::Files, QDir::Name); }
    QByteArray zip(const QList<QPair<QString, QByteArray>> &members)
    {
        // Every call writes the same temporary path and reads it back, so the bytes returned
        // belong only to this call's members.
        const QString path = tempPath(QStringLiteral("archivio.zip"));
        brex::test::writeZip(path, members);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    TrxLis *openTrxLis()
    {
        auto *w = windows().open<TrxLis>(QStringLiteral("TrxLis"));
        EXPECT_NE(w, nullptr);
        // The window is the context object, so the connection ends when the window is destroyed.
        // Statuses accumulate across runs until a test clears m_statuses.
        QObject::connect(w, &TrxLis::statusShown, w, [this](const QString &t) { m_statuses << t; });
        return w;
    }
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); }

    std::unique_ptr<brex::test::FtpServer> m_server;
    QStringList m_statuses;
};

// ---- the conversion --------------------------------------------------------------------------------------------

TEST_F(InvoiceTest, ExampleLineGivesTheStoreProgramRecord)
{
    // 139 is the sum of the column widths traced in text().
    ASSERT_EQ(Line().text().size(), 139);
    // An old file of the same name is replaced as a whole.
    writeHostFile(QStringLiteral("c/merca/F04567.txt"), QByteArray(500, 'x'));
    const InvoiceConversion out = convert(fileOf({Line()}));
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(out.output, u"C:\\merca\\F04567.txt");
    EXPECT_EQ(out.records, 1);
    EXPECT_EQ(readHostFile(QStringLiteral("c/merca/F04567.txt")), toWin1252(kExampleRecord) + "\r\n");
}

TEST_F(InvoiceTest, FieldsOfTheRecord)
{
    addEan(777, QStringLiteral("80012345"));
    // Article 777 has two rows. Only the first, 80012345, is expected, left-aligned in 13 columns.
    addEan(777, QStringLiteral("8001234567895"));
    // A first row without its code counts as no EAN, whatever the later rows hold.
    brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", 778}, {"eanare", QVariant()}});
    addEan(778, QStringLiteral("8001234567895"));
    struct Case {
        const char *what;
        std::function<void(Line &)> change;
        int field; // 1-based
        QString expected;
    };
    // Each case changes one field of the default line and checks one 1-based field of the single
    // record. For example, price 000150 is 1,50, which rounds to 0002, and in thousandths it is
    // 0001500.
    const Case cases[] = {
        {"divisor 000000", [](Line &l) { l.divisor = QStringLiteral("000000"); }, 8, QStringLiteral("0000")},
        {"divisor of blanks", [](Line &l) { l.divisor = QStringLiteral("      "); }, 8, QStringLiteral("0000")},
        {"divisor of blanks as read", [](Line &l) { l.divisor = QStringLiteral("      "); }, 11, QStringLiteral("      ")},
        {"price 1,50 rounds up", [](Line &l) { l.price = QStringLiteral("000150"); }, 8, QStringLiteral("0002")},
        {"price 1,49 rounds down", [](Line &l) { l.price = QStringLiteral("000149"); }, 8, QStringLiteral("0001")},
        {"price divided", [](Line &l) { l.price = QStringLiteral("012000"); l.divisor = QStringLiteral("000012"); }, 8,
         QStringLiteral("0010")},
        {"price in thousandths", [](Line &l) { l.price = QStringLiteral("000150"); }, 12, QStringLiteral("0001500")},
        {"price not a number", [](Line &l) { l.price = QStringLiteral("ABCDEF"); }, 8, QStringLiteral("0000")},
        {"VAT of blanks", [](Line &l) { l.vat = QStringLiteral("  "); }, 10, QStringLiteral("00")},
        {"VAT 4 and a blank", [](Line &l) { l.vat = QStringLiteral("4 "); }, 10, QStringLiteral("04")},
        {"VAT not a number", [](Line &l) { l.vat = QStringLiteral("X4"); }, 10, QStringLiteral("00")},
        {"first EAN row, left-aligned", [](Line &l) { l.article = QStringLiteral("000777"); }, 6,
         QStringLiteral("80012345     ")},
        {"first EAN row empty", [](Line &l) { l.article = QStringLiteral("000778"); }, 6, QString(13, u' ')},
        {"article without EAN", [](Line &l) { l.article = QStringLiteral("000779"); }, 6, QString(13, u' ')},
        {"article code blank-led", [](Line &l) { l.article = QStringLiteral("   777"); }, 5, QStringLiteral("000777")},
        {"article code blank-led keeps its EAN", [](Line &l) { l.article = QStringLiteral("   777"); }, 6,
         QStringLiteral("80012345     ")},
        {"article code not a number", [](Line &l) { l.article = QStringLiteral("A12345"); }, 5, QStringLiteral("000000")},
        {"document number padded", [](Line &l) { l.doc = QStringLiteral("  123"); }, 2, QStringLiteral("000123")},
        {"document number not a number", [](Line &l) { l.doc = QStringLiteral("12A45"); }, 2, QStringLiteral("12A45")},
        {"date dd/mm/yy", [](Line &l) { l.date = QStringLiteral("19990731"); }, 4, QStringLiteral("31/07/99")},
        {"description as read", [](Line &l) { l.description = QStringLiteral("CAFFÈ"); }, 7,
         QStringLiteral("CAFFÈ").leftJustified(30)},
    };
    // Each conversion overwrites totfatture.txt and F04567.txt, so no case sees the records of an
    // earlier one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Line l;
        c.change(l);
        const InvoiceConversion out = convert(fileOf({l}));
        ASSERT_TRUE(out.ok) << out.error.toStdString();
        const QStringList lines = records(QStringLiteral("F04567.txt"));
        ASSERT_EQ(lines.size(), 1);
        const QStringList fields = lines[0].split(u';');
        // Fourteen fields, as in kExampleRecord; a different count means the separators or field
        // widths moved.
        ASSERT_EQ(fields.size(), 14);
        EXPECT_EQ(fields[c.field - 1], c.expected);
    }
}

TEST_F(InvoiceTest, ALineWithoutItsTrailingBlanksKeepsTheFieldWidths)
{
    // A blank divisor at the end of the line, dropped by whatever handled the file on its way.
    Line l;
    // With a blank divisor, the last 45 characters (39 blanks and 6 blank divisor) are all blanks.
    l.divisor = QStringLiteral("      ");
    QString cut = l.text();
    while (cut.endsWith(u' '))
        cut.chop(1);
    // 139 minus 45 trailing blanks leaves 94 characters, ending at the quantity.
    ASSERT_EQ(cut.size(), 94);
    ASSERT_TRUE(convert(toWin1252(cut) + "\r\n").ok);
    const QStringList lines = records(QStringLiteral("F04567.txt"));
    ASSERT_EQ(lines.size(), 1);
    // The short line reads like a full one with a blank divisor: the rounded price becomes 0000
    // and the divisor field becomes six blanks.
    const QString expected = QStringLiteral("2023;000123;04567;05/11/23;012345;") + QString(13, u' ')
        + QStringLiteral(";ACQUA MINERALE NATURALE 1,5L  ;0000;PZ;22;      ;0012400;000006000;") + QString(40, u'0');
    EXPECT_EQ(lines[0], expected);
}

TEST_F(InvoiceTest, OneFileForEveryInvoiceNamedAfterTheFirst)
{
    // Lines of other kinds, an empty line and a line ended by CR alone; an LF alone does not end a line.
    QByteArray joined = "T testata\r\n\r\n";
    // This invoice line is ended by CR alone, which still ends a line.
    joined += toWin1252(invoice(QStringLiteral("00031"), QStringLiteral("000001"), QStringLiteral("PRIMA")).text()) + "\r";
    // One line only, since the lone LF does not end it; it starts with B, so it is not an invoice
    // line and yields no record.
    joined += "B bolla\nC dentro la riga\r\n";
    joined += fileOf({invoice(QStringLiteral("00032"), QStringLiteral("000002"), QStringLiteral("SECONDA"))});
    const InvoiceConversion out = convert(joined);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    // Both invoices share one output file, named after the first invoice met (00031); the second
    // invoice does not get a file of its own.
    EXPECT_EQ(mercaFiles(), QStringList{QStringLiteral("F00031.txt")});
    const QStringList lines = records(QStringLiteral("F00031.txt"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("2023;000123;00031;05/11/23;000001;")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2023;000123;00032;05/11/23;000002;")));

    // No invoice line at all: an empty F.txt.
    const InvoiceConversion none = convert("T testata\r\nB bolla\r\n");
    ASSERT_TRUE(none.ok) << none.error.toStdString();
    EXPECT_EQ(none.output, u"C:\\merca\\F.txt");
    EXPECT_TRUE(QFile::exists(hostPath(QStringLiteral("c/merca/F.txt"))));
    EXPECT_TRUE(readHostFile(QStringLiteral("c/merca/F.txt")).isEmpty());
}

TEST_F(InvoiceTest, NothingWrittenForABadNameOrAMissingFolder)
{
    struct Case {
        const char *what;
        QString number;
    };
    // Invoice numbers that are not five digits; the conversion must refuse them by name, before
    // writing any file.
    for (const Case &c : {Case{"blanks inside", QStringLiteral("  123")}, Case{"a path", QStringLiteral("..\\x")},
                          Case{"letters", QStringLiteral("0A567")}}) {
        SCOPED_TRACE(c.what);
        Line l;
        l.invoice = c.number;
        const InvoiceConversion out = convert(fileOf({l}));
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.error.contains(c.number)) << out.error.toStdString();
        EXPECT_TRUE(mercaFiles().isEmpty());
    }
    // The path-like number wrote nothing under c, not even a file beginning with x.
    EXPECT_TRUE(QDir(hostPath(QStringLiteral("c"))).entryList({QStringLiteral("x*")}).isEmpty());

    QDir(hostPath(QStringLiteral("c/merca"))).removeRecursively();
    const InvoiceConversion out = convert(fileOf({Line()}));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QStringLiteral("C:\\merca\\"))) << out.error.toStdString();
    EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/merca"))));
}

TEST_F(InvoiceTest, JoiningKeepsEveryLineOfEveryFile)
{
    // A file without a final line end and one with a DOS end-of-file mark: the next file's line stays whole.
    const QString a = writeHostFile(QStringLiteral("c/x/a"), toWin1252(invoice(QStringLiteral("00001"), QStringLiteral("000001"), QStringLiteral("A")).text()));
    // The DOS end-of-file byte 0x1A follows b's last CR LF. a has no final line end, so a join
    // that simply concatenated would merge a's line with b's.
    const QString b = writeHostFile(QStringLiteral("c/x/b"), fileOf({invoice(QStringLiteral("00002"), QStringLiteral("000002"), QStringLiteral("B"))}) + "\x1a");
    const QString c = writeHostFile(QStringLiteral("c/x/c"), fileOf({invoice(QStringLiteral("00003"), QStringLiteral("000003"), QStringLiteral("C"))}));
    QString error;
    // The joined file's path is given in drive notation, while convertInvoices then reads it
    // through the host path of the same file.
    ASSERT_TRUE(joinInvoiceFiles({a, b, c}, QStringLiteral("C:\\x\\tot.txt"), &error)) << error.toStdString();
    const InvoiceConversion out = convertInvoices(hostPath(QStringLiteral("c/x/tot.txt")), QStringLiteral("C:"), kDb);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    const QStringList lines = records(QStringLiteral("F00001.txt"));
    ASSERT_EQ(lines.size(), 3);
    // Field 3 (section index 2) is the invoice number, so the three records keep the order of the
    // three files.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].section(u';', 2, 2), QStringLiteral("0000%1").arg(i + 1));
}

// ---- the download from the group's server ------------------------------------------------------------------

class InvoiceDownloadTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        // Shop code 809: its files on the server start with 000809, the code padded to six digits.
        mod().parneg.codpdv = 809;
    }

    // The shop's usual documents: two archives of invoices (one also holding a database), a delivery note,
    // and files of other shops.
    void putShopFiles()
    {
        // The first archive also holds a dati.mdb whose bytes are m_foreignDb, to check that
        // extraction never puts it on disk, where it could replace the shop's database of the same
        // name.
        brex::test::writeServerFile(
            *m_server, QStringLiteral("000809_01.zip"),
            zip({{QStringLiteral("ibbe0001.000809"),
                  fileOf({invoice(QStringLiteral("00011"), QStringLiteral("000001"), QStringLiteral("UNO"))})},
                 {QStringLiteral("dati.mdb"), m_foreignDb}}));
        brex::test::writeServerFile(
            *m_server, QStringLiteral("000809_02.zip"),
            zip({{QStringLiteral("IBBE0002.000809"),
                  fileOf({invoice(QStringLiteral("00012"), QStringLiteral("000002"), QStringLiteral("DUE"))})},
                 {QStringLiteral("leggimi.txt"), "C non una fattura\r\n"}}));
        brex::test::writeServerFile(*m_server, QStringLiteral("000809.bol"), "bolla\r\n");
        // 000810 is another shop, and x000809.zip does not start with the code, so both must stay
        // on the server.
        brex::test::writeServerFile(*m_server, QStringLiteral("000810_01.zip"), "altro negozio");
        brex::test::writeServerFile(*m_server, QStringLiteral("x000809.zip"), "altro");
    }
    // Sorted by name, in the same order as serverFiles().
    const QStringList kShopNames{QStringLiteral("000809.bol"), QStringLiteral("000809_01.zip"), QStringLiteral("000809_02.zip")};
    const QStringList kOthers{QStringLiteral("000810_01.zip"), QStringLiteral("x000809.zip")};
    const QByteArray m_foreignDb = "archivio estraneo che non deve finire su disco";

    QStringList sorted(QStringList l) const
    {
        l.sort();
        return l;
    }
    QStringList statuses(std::initializer_list<const char *> texts) const
    {
        QStringList out;
        for (const char *t : texts)
            out << QString::fromUtf8(t);
        return out;
    }
};

TEST_F(InvoiceDownloadTest, DownloadsConvertsAndDeletesTheShopsFiles)
{
    startServer();
    putShopFiles();
    // Leftovers of an earlier run: an archive and an extracted file of this shop, the joined file. Another
    // shop's extracted file stays.
    writeHostFile(QStringLiteral("c/Brex/000809_99.zip"),
                  zip({{QStringLiteral("ibbe0099.000809"),
                        fileOf({invoice(QStringLiteral("00099"), QStringLiteral("000099"), QStringLiteral("VECCHIA"))})}}));
    writeHostFile(QStringLiteral("c/Brex/ibbe0098.000809"), "vecchio");
    writeHostFile(QStringLiteral("c/Brex/IBBE0097.000809"), "vecchio");
    writeHostFile(QStringLiteral("c/Brex/totfatture.txt"), fileOf({invoice(QStringLiteral("00099"), QStringLiteral("000099"), QStringLiteral("VECCHIA"))}));
    writeHostFile(QStringLiteral("c/Brex/ibbe0001.000810"), "altro negozio");
    // nomfat is refilled by the run with the names fetched this time, not appended to.
    mod().nomfat = QStringList{QStringLiteral("000809_vecchio.zip")}; // an earlier run's names are forgotten

    TrxLis *w = openTrxLis();
    w->scarico_fatture();

    // Connecting, connected, downloading, received, done: the status sequence of a run that
    // fetched, converted and deleted.
    EXPECT_EQ(m_statuses, statuses({kInvoiceConnecting, kStatusConnected, kInvoiceDownloading, kStatusReceived,
                                    kInvoiceDone}));
    // Sorted because only the set of names is fixed, not the order of listing.
    EXPECT_EQ(sorted(mod().nomfat), kShopNames);
    EXPECT_EQ(serverFiles(), kOthers);
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().texts().join(u'\n').toStdString();

    // Both invoices, in the order of their files' names whatever their letter case, nothing of the old run.
    EXPECT_EQ(mercaFiles(), QStringList{QStringLiteral("F00011.txt")});
    const QStringList lines = records(QStringLiteral("F00011.txt"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral(";00011;05/11/23;000001;")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(";00012;05/11/23;000002;")));

    // Hidden entries and folders are included so that a leftover scratch folder would be found
    // too.
    const QStringList local = QDir(hostPath(QStringLiteral("c/Brex"))).entryList(QDir::Files | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot);
    for (const char *gone : {"000809_99.zip", "ibbe0098.000809", "IBBE0097.000809"})
        EXPECT_FALSE(local.contains(QLatin1String(gone))) << gone;
    // The downloaded files stay in C:\Brex; dati.mdb here is the shop's own database.
    for (const char *kept : {"ibbe0001.000810", "000809.bol", "000809_01.zip", "000809_02.zip", "totfatture.txt", "dati.mdb"})
        EXPECT_TRUE(local.contains(QLatin1String(kept))) << kept;
    EXPECT_EQ(local.filter(QStringLiteral(".fatture")), QStringList()); // the scratch folder went
    EXPECT_FALSE(readHostFile(QStringLiteral("c/Brex/totfatture.txt")).contains("VECCHIA"));

    // The archive's database was written nowhere; the shop's own is still a database.
    QDirIterator it(drivesRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_NE(f.readAll(), m_foreignDb) << it.filePath().toStdString();
    }
    EXPECT_NO_THROW(db::Database::open(kDb)->tableNames());
}

TEST_F(InvoiceDownloadTest, NothingToFetchOrNothingToConvert)
{
    // Not one file of the shop: said, the exit button usable again, nothing written.
    startServer();
    brex::test::writeServerFile(*m_server, QStringLiteral("000810_01.zip"), "altro negozio");
    TrxLis *w = openTrxLis();
    // Disabled first, so the check after the run proves the run turned it back on.
    button(w, "Command1")->setEnabled(false);
    w->scarico_fatture();
    EXPECT_EQ(m_statuses, statuses({kInvoiceConnecting, kStatusConnected, kInvoiceDownloading, kInvoiceNothing}));
    EXPECT_TRUE(button(w, "Command1")->isEnabled());
    EXPECT_TRUE(mod().nomfat.isEmpty());
    EXPECT_TRUE(mercaFiles().isEmpty());

    // Files of the shop but no archive: nothing converted, nothing deleted, no message.
    brex::test::writeServerFile(*m_server, QStringLiteral("000809.bol"), "bolla\r\n");
    m_statuses.clear();
    w->scarico_fatture();
    // With no archive, the run stops at received: no done status, and the .bol stays on the
    // server.
    EXPECT_EQ(m_statuses, statuses({kInvoiceConnecting, kStatusConnected, kInvoiceDownloading, kStatusReceived}));
    EXPECT_EQ(serverFiles(), (QStringList{QStringLiteral("000809.bol"), QStringLiteral("000810_01.zip")}));
    EXPECT_TRUE(mercaFiles().isEmpty());
    EXPECT_TRUE(messages().texts().isEmpty());

    // An archive without invoice files: a message instead of a wait, nothing deleted.
    brex::test::writeServerFile(*m_server, QStringLiteral("000809_01.zip"), zip({{QStringLiteral("leggimi.txt"), "x"}}));
    m_statuses.clear();
    w->scarico_fatture();
    EXPECT_EQ(m_statuses.last(), QString::fromUtf8(kStatusReceived));
    ASSERT_EQ(messages().texts().size(), 1);
    EXPECT_TRUE(messages().texts()[0].contains(QStringLiteral("ibbe")));
    EXPECT_EQ(serverFiles().size(), 3);
    EXPECT_TRUE(mercaFiles().isEmpty());
}

TEST_F(InvoiceDownloadTest, NoStoreProgramFolderDeletesNothing)
{
    startServer();
    putShopFiles();
    // The download itself still happens, but nothing is converted, so deleting the server's copies
    // would lose the invoices.
    QDir(hostPath(QStringLiteral("c/merca"))).removeRecursively();
    TrxLis *w = openTrxLis();
    w->scarico_fatture();
    ASSERT_EQ(messages().texts().size(), 1);
    EXPECT_TRUE(messages().texts()[0].contains(QStringLiteral("C:\\merca\\")));
    EXPECT_FALSE(m_statuses.contains(QString::fromUtf8(kInvoiceDone)));
    EXPECT_EQ(serverFiles(), sorted(kShopNames + kOthers));
    EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/merca"))));
}

TEST_F(InvoiceDownloadTest, RefusedConnections)
{
    // Before the download: said, nothing fetched, the local leftovers gone all the same.
    startServer([](brex::test::FtpServer &s) { s.acceptLogins(0); });
    putShopFiles();
    writeHostFile(QStringLiteral("c/Brex/000809_99.zip"), "vecchio");
    TrxLis *w = openTrxLis();
    w->scarico_fatture();
    EXPECT_EQ(m_statuses, statuses({kInvoiceConnecting, kInvoiceConnectFailed}));
    EXPECT_TRUE(platform::listFiles(QStringLiteral("C:\\Brex\\"), QStringLiteral("000809*.*")).isEmpty());
    EXPECT_EQ(serverFiles(), sorted(kShopNames + kOthers));
    w->close();
    // Lets the closing window finish before the same window name is opened again.
    QCoreApplication::processEvents();

    // Before the deletion: said, the exit button usable, the file complete, everything still on the server.
    m_statuses.clear();
    // One login accepted: the download's connection succeeds and the later one for the deletion is
    // refused, so the conversion is complete but nothing is deleted.
    startServer([](brex::test::FtpServer &s) { s.acceptLogins(1); });
    putShopFiles();
    w = openTrxLis();
    button(w, "Command1")->setEnabled(false);
    w->scarico_fatture();
    EXPECT_EQ(m_statuses, statuses({kInvoiceConnecting, kStatusConnected, kInvoiceDownloading, kStatusReceived,
                                    kInvoiceReconnectFailed}));
    EXPECT_TRUE(button(w, "Command1")->isEnabled());
    EXPECT_EQ(records(QStringLiteral("F00011.txt")).size(), 2);
    EXPECT_EQ(serverFiles(), sorted(kShopNames + kOthers));
}

TEST_F(InvoiceDownloadTest, TheShopsFilesAreTakenFromTheFolderTheSettingsName)
{
    startServer();
    const QString folder = QStringLiteral("gruppo/ordini");
    brex::test::writeServerFile(
        *m_server, folder + QStringLiteral("/000809_01.zip"),
        zip({{QStringLiteral("ibbe0001.000809"),
              fileOf({invoice(QStringLiteral("00011"), QStringLiteral("000001"), QStringLiteral("UNO"))})}}));
    brex::test::writeServerFile(*m_server, QStringLiteral("000809_05.zip"), "nella cartella di login");
    // The extra argument names the folder, relative to the login folder, where the shop's files
    // are looked for and deleted.
    brex::test::configureFtpProfile(QStringLiteral("group"), m_server->port(), QStringLiteral("ordini"), kPassword,
                                    folder);

    TrxLis *w = openTrxLis();
    w->scarico_fatture();
    EXPECT_EQ(m_statuses, statuses({kInvoiceConnecting, kStatusConnected, kInvoiceDownloading, kStatusReceived,
                                    kInvoiceDone}));
    EXPECT_EQ(mod().nomfat, QStringList{QStringLiteral("000809_01.zip")});
    EXPECT_EQ(records(QStringLiteral("F00011.txt")).size(), 1);
    // Deleted in the folder; the login folder's file is left alone.
    EXPECT_TRUE(QDir(m_server->home() + QLatin1Char('/') + folder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(serverFiles(), QStringList{QStringLiteral("000809_05.zip")});

    // A folder that cannot be entered is a failed connection: nothing fetched from anywhere else.
    m_statuses.clear();
    mod().nomfat.clear();
    // A folder that does not exist on the server.
    brex::test::configureFtpProfile(QStringLiteral("group"), m_server->port(), QStringLiteral("ordini"), kPassword,
                                    QStringLiteral("gruppo/mancante"));
    w->scarico_fatture();
    // Failing to enter the folder ends the run as a failed connection; it does not fall back to
    // the login folder, whose 000809_05.zip is still there.
    EXPECT_EQ(m_statuses, statuses({kInvoiceConnecting, kInvoiceConnectFailed}));
    EXPECT_TRUE(mod().nomfat.isEmpty());
    EXPECT_EQ(serverFiles(), QStringList{QStringLiteral("000809_05.zip")});
}

TEST_F(InvoiceDownloadTest, RefusedDeletionStopsThere)
{
    // The second deletion is refused.
    startServer([](brex::test::FtpServer &s) { s.refuseDeletion(2); });
    putShopFiles();
    TrxLis *w = openTrxLis();
    w->scarico_fatture();
    EXPECT_EQ(m_statuses.last(), QString::fromUtf8(kInvoiceDeleteFailed));
    EXPECT_EQ(records(QStringLiteral("F00011.txt")).size(), 2);
    // The first name went, the refused one and those after it were left.
    ASSERT_EQ(mod().nomfat.size(), 3);
    // nomfat's order is the deletion order: the first name went, and the refused second and the
    // third were left.
    EXPECT_EQ(serverFiles(), sorted(mod().nomfat.mid(1) + kOthers));
    // Two DELE commands, so no deletion is tried after the refusal.
    EXPECT_EQ(m_server->receivedCommands().count(QStringLiteral("DELE")), 2);
}

TEST_F(InvoiceDownloadTest, AJoinedFileThatWouldNotFitTheDiskIsNeitherWrittenNorConverted)
{
    // The disk holds the archive's invoice file once, not twice: extracted, it leaves too little room for the
    // joined copy. The free space shrinks by what lies in the extraction's scratch folder, as a disk's would.
    constexpr qint64 MB = 1024 * 1024;
    startServer();
    brex::test::writeServerFile(*m_server, QStringLiteral("000809_01.zip"),
                                zip({{QStringLiteral("ibbe0001.000809"), QByteArray(4 * MB, 'x')}}));
    const QString folder = hostPath(QStringLiteral("c/Brex"));
    // Free space is margin + 6 MB minus what the scratch folder holds. Before extraction 6 MB is
    // free over the margin; after the 4 MB file is extracted, 2 MB is left, too little for the 4
    // MB joined copy.
    platform::setFreeDiskSpaceForTests([folder](const QString &) {
        qint64 scratch = 0;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (const QString path = it.next(); path.contains(QStringLiteral("/.fatture-")))
                scratch += QFileInfo(path).size();
        // The message's 18,0 MB free is the margin plus those 2 MB, and 16,0 MB is what must stay
        // free.
        return platform::kFreeSpaceMargin + 6 * MB - scratch;
    });
    TrxLis *w = openTrxLis();
    button(w, "Command1")->setEnabled(false);
    w->scarico_fatture();

    EXPECT_EQ(messages().texts(),
              QStringList{QStringLiteral("Spazio insufficiente sul disco per scrivere C:\\Brex\\totfatture.txt: i file "
                                         "occupano 4,0 MB, liberi 18,0 MB (ne restano liberi almeno 16,0 MB). Nessun "
                                         "file è stato scritto.")});
    EXPECT_FALSE(m_statuses.contains(QString::fromUtf8(kInvoiceDone)));
    EXPECT_TRUE(button(w, "Command1")->isEnabled());
    EXPECT_TRUE(mercaFiles().isEmpty());
    // Nothing was converted, so the archive stays on the server.
    EXPECT_EQ(serverFiles(), QStringList{QStringLiteral("000809_01.zip")});
    const QStringList local = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_FALSE(local.contains(QStringLiteral("totfatture.txt")));
    EXPECT_EQ(local.filter(QStringLiteral(".fatture")), QStringList());
}

TEST_F(InvoiceDownloadTest, ADamagedArchiveIsNamedOnceAndNothingOfItIsConverted)
{
    // The invoice file's headers say 200 of its bytes: read whole, its data are found of another size.
    startServer();
    const QByteArray invoices = fileOf({invoice(QStringLiteral("00011"), QStringLiteral("000001"), QStringLiteral("DANNEGGIATA"))});
    const QString damaged = tempPath(QStringLiteral("danneggiato.zip"));
    // The file is 141 bytes (139 plus CR LF) while its header declares 200, so extraction finds
    // the sizes differ.
    brex::test::writeZipDeclaring(damaged, QStringLiteral("ibbe0001.000809"), invoices, 200);
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    brex::test::writeServerFile(*m_server, QStringLiteral("000809_01.zip"), f.readAll());
    TrxLis *w = openTrxLis();
    w->scarico_fatture();

    // One message for the one damaged archive, naming both the archive and the damaged file in it.
    EXPECT_EQ(messages().texts(),
              QStringList{QStringLiteral("L'archivio 000809_01.zip non si può estrarre: il file ibbe0001.000809 è "
                                         "danneggiato (la dimensione non corrisponde a quella registrata "
                                         "nell'archivio). Nessun file è stato estratto.")});
    EXPECT_FALSE(m_statuses.contains(QString::fromUtf8(kInvoiceDone)));
    EXPECT_TRUE(mercaFiles().isEmpty());
    const QStringList local = QDir(hostPath(QStringLiteral("c/Brex"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Not even the damaged file's partial bytes are left in C:\Brex.
    EXPECT_FALSE(local.contains(QStringLiteral("ibbe0001.000809")));
    EXPECT_FALSE(local.contains(QStringLiteral("totfatture.txt")));
    EXPECT_EQ(local.filter(QStringLiteral(".fatture")), QStringList());
}

TEST_F(InvoiceDownloadTest, TheRunFetchesInvoicesOnlyWithDocumentsTicked)
{
    startServer();
    putShopFiles();
    mod().parneg.modftp = 1; // no price-list download
    // The window is opened afresh for each pass, so both passes start from the same state of the
    // check boxes.
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        m_statuses.clear();
        TrxLis *w = openTrxLis();
        w->findChild<QCheckBox *>(QStringLiteral("lis"))->setChecked(false);
        // The window never lets the user tick it.
        w->findChild<QCheckBox *>(QStringLiteral("doc"))->setChecked(ticked);
        // The run button fetches invoices only with doc ticked. Ticked, the shop's three files go
        // and leave 2 on the server; unticked, all 5 stay.
        button(w, "Cmd_ric")->click();
        EXPECT_EQ(m_statuses.contains(QString::fromUtf8(kInvoiceDone)), ticked);
        EXPECT_EQ(serverFiles().size(), ticked ? 2 : 5);
        EXPECT_TRUE(button(w, "Command1")->isEnabled());
        w->close();
        QCoreApplication::processEvents();
    }
}

// ---- the rebuild window ------------------------------------------------------------------------------------

class TrxfatTest : public InvoiceTest {
protected:
    Trxfat *open()
    {
        auto *w = windows().open<Trxfat>(QStringLiteral("Trxfat"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    static QLabel *title(QWidget *w) { return w->findChild<QLabel *>(QStringLiteral("Label4")); }
};

TEST_F(TrxfatTest, OpensReadyAndCountsSeconds)
{
    // A non-zero start shows that opening the window resets the count.
    mod().numtic = 40;
    Trxfat *w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"Ricre");
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(title(w)->text(), u"Ricreo fattura da ultimo scarico");
    EXPECT_TRUE(title(w)->isVisible());
    EXPECT_EQ(button(w, "Command1")->text(), u"Esci");
    EXPECT_TRUE(button(w, "Cmd_ric")->isEnabled());
    EXPECT_EQ(mod().numtic, 0);
    // About 2.3 seconds give 2 or 3, one per second, with room for a late timer.
    QTest::qWait(2300);
    EXPECT_GE(mod().numtic, 2);
    EXPECT_LE(mod().numtic, 3);
    // The count stops at its largest value.
    mod().numtic = 32767;
    w->diecisec_Timer();
    EXPECT_EQ(mod().numtic, 32767);

    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("Trxfat")));
}

TEST_F(TrxfatTest, RebuildsTheSameFileEachTime)
{
    writeHostFile(QStringLiteral("c/programmi/vaku/ibbe0001.000809"),
                  fileOf({invoice(QStringLiteral("00021"), QStringLiteral("000001"), QStringLiteral("UNO"))}, "T testata\r\n"));
    writeHostFile(QStringLiteral("c/programmi/vaku/IBBE0002.000809"),
                  fileOf({invoice(QStringLiteral("00022"), QStringLiteral("000002"), QStringLiteral("DUE"))}));
    // A joined file of an earlier rebuild is made again, never joined itself.
    writeHostFile(QStringLiteral("c/programmi/vaku/totfatture.txt"),
                  fileOf({invoice(QStringLiteral("00099"), QStringLiteral("000099"), QStringLiteral("VECCHIA"))}));

    QByteArray first;
    // Two rebuilds from the same folder must give byte-identical files; the second pass compares
    // with the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Trxfat *w = open();
        ASSERT_TRUE(w);
        button(w, "Cmd_ric")->click();
        EXPECT_TRUE(messages().texts().isEmpty()) << messages().texts().join(u'\n').toStdString();
        // One file named after 00021, the first invoice of the first file by name, even though
        // totfatture.txt holds 00099.
        EXPECT_EQ(mercaFiles(), QStringList{QStringLiteral("F00021.txt")});
        const QStringList lines = records(QStringLiteral("F00021.txt"));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].contains(QStringLiteral(";00021;")));
        EXPECT_TRUE(lines[1].contains(QStringLiteral(";00022;")));
        if (round == 0)
            first = readHostFile(QStringLiteral("c/merca/F00021.txt"));
        else
            EXPECT_EQ(readHostFile(QStringLiteral("c/merca/F00021.txt")), first);
        // Done: only "Esci" usable, the title gone; the files of the folder stay.
        EXPECT_FALSE(button(w, "Cmd_ric")->isEnabled());
        EXPECT_TRUE(button(w, "Command1")->isEnabled());
        EXPECT_FALSE(title(w)->isVisible());
        EXPECT_TRUE(QFile::exists(hostPath(QStringLiteral("c/programmi/vaku/ibbe0001.000809"))));
        // The window is opened afresh in the next round, so each round starts ready.
        button(w, "Command1")->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(windows().isOpen(QStringLiteral("Trxfat")));
    }
}

TEST_F(TrxfatTest, AnEmptyFolderIsSaid)
{
    QDir().mkpath(hostPath(QStringLiteral("c/programmi/vaku")));
    // The folder holds only an earlier rebuild's joined file, which does not count as an invoice
    // file.
    writeHostFile(QStringLiteral("c/programmi/vaku/totfatture.txt"), fileOf({Line()}));
    Trxfat *w = open();
    ASSERT_TRUE(w);
    button(w, "Cmd_ric")->click();
    ASSERT_EQ(messages().texts().size(), 1);
    EXPECT_TRUE(messages().texts()[0].contains(QStringLiteral("C:\\programmi\\vaku\\"))) << messages().texts()[0].toStdString();
    EXPECT_TRUE(mercaFiles().isEmpty());
    // The old joined file is removed even though nothing was rebuilt.
    EXPECT_FALSE(QFile::exists(hostPath(QStringLiteral("c/programmi/vaku/totfatture.txt"))));
    EXPECT_TRUE(button(w, "Command1")->isEnabled());
    // Like a finished rebuild, only Esci stays usable.
    EXPECT_FALSE(button(w, "Cmd_ric")->isEnabled());
}

} // namespace
} // namespace brex::pricelist::test

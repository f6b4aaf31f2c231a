// The order workbook export and its upload to a real FTP server on 127.0.0.1.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

#include <zip.h>

#include <functional>
#include <memory>

#include "core/platform/settings.h"
#include "core/platform/workbook.h"
#include "orders/order_export.h"
#include "orders_fixture.h"
#include "support/ftp_server.h"
#include "support/ftp_setup.h"

namespace brex::orders {
namespace {

using platform::CellValue;
using platform::MsgAnswer;
using platform::MsgIcon;

// The FTP server accepts only these credentials. The wrong-password case below shows that the
// export fails to connect when a different password is configured.
const QString kUser = QStringLiteral("vaku@produttore.it");
const QString kPassword = QStringLiteral("Pw-ordini_5");
// This is the host-relative path of the filled workbook: orderWorkbookName(1234) under the folder
// set in perfil.cartel.
const QString kWorkbook = QStringLiteral("c/Brex/001234ordexc.xlsx");

// One part of an xlsx package, read as it lies in the file.
QByteArray packagePart(const QString &hostFile, const char *part)
{
    // Reads one zip entry of the xlsx through libzip. If the archive, the entry's stat, the entry
    // itself or the full read of st.size bytes fails, the result is an empty array.
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(hostFile).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray bytes;
    zip_stat_t st;
    if (zip_stat(zip, part, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(zip, part, 0)) {
            bytes.resize(qsizetype(st.size));
            // A short read clears the buffer, so a truncated part is never compared as if it were
            // complete.
            if (zip_fread(f, bytes.data(), st.size) != zip_int64_t(st.size))
                bytes.clear();
            zip_fclose(f);
        }
    }
    // zip_close runs on every path after a successful open, including when the part is missing.
    zip_close(zip);
    return bytes;
}

class OrderExportTest : public test::OrdersTest {
protected:
    void SetUp() override
    {
        // This sets the module state the export reads: folder \Brex\, store code 1234 and order
        // 2024/7. It then seeds articles and lines and starts the server; the ASSERT stops the
        // test if the server cannot start.
        OrdersTest::SetUp();
        mod().perfil.cartel = QStringLiteral("\\Brex\\");
        mod().parneg.codpdv = 1234;
        mod().ordatt.annatt = 2024;
        mod().ordatt.numatt = 7;

        // 100 has only its own EAN, 200 two codean rows, 300 is in neither table.
        brex::test::addRow(test::kDb, QStringLiteral("articolo"), {{"codart", 100}, {"ea1art", "8000000000100"}});
        brex::test::addRow(test::kDb, QStringLiteral("articolo"), {{"codart", 200}, {"ea1art", "8000000000200"}});
        // Article 200 has its own ea1art, yet its expected row carries 8000000000999, the first
        // codean EAN. For that article, codean wins over articolo.
        brex::test::addRow(test::kDb, QStringLiteral("codean"), {{"codare", 200}, {"eanare", "8000000000999"}});
        brex::test::addRow(test::kDb, QStringLiteral("codean"), {{"codare", 200}, {"eanare", "8000000000888"}});
        // Written out of line order; a line of another order is left out.
        addLine(2024, 7, line(3, 200, QStringLiteral("BIRRA"), 0.85, 6));
        addLine(2024, 7, line(1, 300, QStringLiteral("ARTICOLO SPARITO"), 1.5, 2));
        addLine(2024, 7, line(2, 100, QStringLiteral("ACQUA"), 0.2, 10));
        addLine(2024, 8, line(1, 100, QStringLiteral("ALTRO ORDINE"), 1, 1));

        // The upload lands in web/ under the server home (see uploaded()), so that folder is
        // created here.
        m_server = std::make_unique<brex::test::FtpServer>(tempPath(QStringLiteral("ftphome")), kUser, kPassword);
        QString error;
        ASSERT_TRUE(m_server->start(&error)) << error.toStdString();
        QDir().mkpath(m_server->home() + QStringLiteral("/web"));
        configureMaker(m_server->port(), kPassword);
    }

    void TearDown() override
    {
        // The server is destroyed before the base class tears down the rest.
        m_server.reset();
        OrdersTest::TearDown();
    }

    // Fills only the fields the export needs, and always uses unit CT.
    static test::Line line(int bns, int article, const QString &description, double price, double packages)
    {
        test::Line l;
        l.bns = bns;
        l.article = article;
        l.description = description;
        l.price = price;
        l.packages = packages;
        l.unit = QStringLiteral("CT");
        return l;
    }

    static void configureMaker(int port, const QString &password)
    {
        brex::test::configureMakerServer(port, kUser, password);
    }

    // Copies the fixture workbook into the host folder as origine.xlsx. Tests that skip this call
    // run with no template present.
    void useTemplate() const
    {
        QFile::copy(QStringLiteral(BREX_FIXTURES_DIR "/spreadsheet/origine.xlsx"),
                    hostPath(QStringLiteral("c/Brex/origine.xlsx")));
    }

    // The uploaded file keeps the local workbook's name and sits under web/.
    QString uploaded() const { return m_server->home() + QStringLiteral("/web/001234ordexc.xlsx"); }

    // The cells of rows 1-4, columns 1-5 of "Foglio1" of a workbook file.
    static QList<QList<CellValue>> cells(const QString &hostFile)
    {
        // Returns an empty list if the file does not open or has no Foglio1, so a missing workbook
        // fails the comparison instead of crashing on a null sheet.
        QList<QList<CellValue>> rows;
        platform::Workbook book;
        if (!book.open(hostFile))
            return rows;
        const auto sheet = book.worksheet(QStringLiteral("Foglio1"));
        if (!sheet)
            return rows;
        for (int r = 1; r <= 4; ++r) {
            QList<CellValue> row;
            for (int c = 1; c <= 5; ++c)
                row << sheet->value(r, c);
            rows << row;
        }
        return rows;
    }

    // The rows come in bns order 1, 2, 3 although they were written 3, 1, 2. Row 4 stays empty
    // because the line of order 8 is not exported. Article 300 has no EAN, so column 1 of the
    // first row keeps whatever the template had there, which is why the caller passes it in.
    static QList<QList<CellValue>> expectedLines(const CellValue &firstEan)
    {
        const CellValue none;
        return {
            {firstEan, CellValue::ofNumber(300), CellValue::ofText("ARTICOLO SPARITO"), CellValue::ofNumber(1.5),
             CellValue::ofNumber(2)},
            {CellValue::ofText("8000000000100"), CellValue::ofNumber(100), CellValue::ofText("ACQUA"),
             CellValue::ofNumber(0.2), CellValue::ofNumber(10)},
            {CellValue::ofText("8000000000999"), CellValue::ofNumber(200), CellValue::ofText("BIRRA"),
             CellValue::ofNumber(0.85), CellValue::ofNumber(6)},
            {none, none, none, none, none},
        };
    }

    // The fixture owns the server, so it lives through each test and stops in TearDown.
    std::unique_ptr<brex::test::FtpServer> m_server;
};

// The store code is zero-padded to six digits, while longer codes keep every digit. The folder,
// given with backslashes, gets a C: drive prefix.
TEST_F(OrderExportTest, WorkbookIsNamedAfterTheStoreCodeInSixDigits)
{
    EXPECT_EQ(orderWorkbookName(1234), QStringLiteral("001234ordexc.xlsx"));
    EXPECT_EQ(orderWorkbookName(0), QStringLiteral("000000ordexc.xlsx"));
    EXPECT_EQ(orderWorkbookName(12345678), QStringLiteral("12345678ordexc.xlsx"));
    EXPECT_EQ(orderWorkbookPath(QStringLiteral("\\Vaku\\"), 1234), QStringLiteral("C:\\Vaku\\001234ordexc.xlsx"));
    EXPECT_EQ(orderTemplatePath(QStringLiteral("\\Vaku\\")), QStringLiteral("C:\\Vaku\\origine.xlsx"));
}

TEST_F(OrderExportTest, FillsACopyOfTheTemplateAndUploadsTheFilledWorkbookOnYes)
{
    useTemplate();
    const QByteArray templateBytes = readHostFile(QStringLiteral("c/Brex/origine.xlsx"));
    // Yes is queued before the export, so the single question it asks receives Yes.
    messages().pushAnswer(MsgAnswer::Yes);

    EXPECT_TRUE(order_export());

    // The article missing from both tables leaves the template's heading cell in column 1.
    const auto expected = expectedLines(CellValue::ofText("Ordine"));
    EXPECT_EQ(cells(hostPath(kWorkbook)), expected);
    // The file on the server is the filled order.
    ASSERT_TRUE(QFile::exists(uploaded()));
    EXPECT_EQ(cells(uploaded()), expected);
    QFile local(hostPath(kWorkbook));
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    QFile remote(uploaded());
    ASSERT_TRUE(remote.open(QIODevice::ReadOnly));
    EXPECT_EQ(remote.readAll(), local.readAll());

    // The template's formats and second sheet are kept; the template itself is untouched.
    EXPECT_EQ(packagePart(hostPath(kWorkbook), "xl/styles.xml"),
              packagePart(hostPath(QStringLiteral("c/Brex/origine.xlsx")), "xl/styles.xml"));
    // Cell A1 keeps style index 1 from the template, which shows the sheet is written into a copy
    // of the template rather than rebuilt.
    EXPECT_TRUE(packagePart(hostPath(kWorkbook), "xl/worksheets/sheet1.xml").contains(R"(<c r="A1" s="1")"));
    platform::Workbook book;
    ASSERT_TRUE(book.open(hostPath(kWorkbook)));
    EXPECT_EQ(book.worksheetNames(), (QStringList{"Foglio1", "Note"}));
    EXPECT_EQ(book.worksheet(QStringLiteral("Note"))->value(1, 1), CellValue::ofText("Da non toccare"));
    // The template's bytes are unchanged, so the export writes only to its copy.
    EXPECT_EQ(readHostFile(QStringLiteral("c/Brex/origine.xlsx")), templateBytes);

    // Exactly two messages are expected: the Yes/No question first, then the success notice.
    ASSERT_EQ(messages().records().size(), 2);
    const platform::MessageRecord &question = messages().records().at(0);
    EXPECT_EQ(question.text, QStringLiteral("Sei sicuro di voler trasmettere l'ordine ?"));
    EXPECT_EQ(question.title, QStringLiteral("Vaku"));
    EXPECT_EQ(question.icon, MsgIcon::None);
    EXPECT_EQ(question.buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MsgAnswer::Yes);
    const platform::MessageRecord &done = messages().records().at(1);
    EXPECT_EQ(done.text, QStringLiteral("FILE INVIATO CON SUCCESSO"));
    EXPECT_EQ(done.icon, MsgIcon::Information);
    EXPECT_EQ(done.title, QStringLiteral("Vaku"));

    // The filled workbook was shown with the desktop's spreadsheet program before the question.
    ASSERT_EQ(launches().starts().size(), 1);
    EXPECT_EQ(launches().starts().at(0).program, QStringLiteral("xdg-open"));
    EXPECT_EQ(launches().starts().at(0).args, QStringList{hostPath(kWorkbook)});
}

TEST_F(OrderExportTest, NoLeavesTheFilledWorkbookAndUploadsNothing)
{
    useTemplate();
    // A stale file holding plain text sits at the workbook path. It is replaced by the filled
    // workbook even though the answer is No; only the upload and the success message are skipped.
    writeHostFile(kWorkbook, "esportazione precedente");
    messages().pushAnswer(MsgAnswer::No);
    EXPECT_FALSE(order_export());
    EXPECT_EQ(cells(hostPath(kWorkbook)), expectedLines(CellValue::ofText("Ordine")));
    EXPECT_FALSE(QFile::exists(uploaded()));
    EXPECT_EQ(messages().records().size(), 1);
}

TEST_F(OrderExportTest, AMissingTemplateIsCreatedEmptyAndAnEmptyOrderIsStillSent)
{
    mod().ordatt.numatt = 99; // an order without lines
    // Without origine.xlsx, the export creates one with a single empty Foglio1, fills nothing for
    // order 99, and still returns true after uploading.
    EXPECT_TRUE(order_export());
    EXPECT_TRUE(QFile::exists(hostPath(QStringLiteral("c/Brex/origine.xlsx"))));
    platform::Workbook book;
    ASSERT_TRUE(book.open(uploaded()));
    EXPECT_EQ(book.worksheetNames(), QStringList{QStringLiteral("Foglio1")});
    EXPECT_TRUE(book.worksheet(1)->value(1, 1).isEmpty());

    // The next export, of the order with lines, starts from the template made then.
    mod().ordatt.numatt = 7;
    EXPECT_TRUE(order_export());
    EXPECT_EQ(cells(uploaded()), expectedLines(CellValue()));
}

TEST_F(OrderExportTest, FailedConnectionsAndUploadsAreReportedAndTheEditorStays)
{
    // A server is started and destroyed inside the block, leaving a port that was just free. That
    // gives a refused connection without picking a port number.
    int closedPort = 0;
    {
        brex::test::FtpServer gone(tempPath(QStringLiteral("gone")), kUser, kPassword);
        ASSERT_TRUE(gone.start());
        closedPort = gone.port();
    }
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString text;
        QString title;
    };
    const QString noConnection = QStringLiteral("ATTENZIONE !!! CONNESSIONE NON DISPONIBILE ....");
    // The two connection failures carry a different title from the upload failure. Every case must
    // leave no file at the upload path.
    const Case cases[] = {
        {"connessione rifiutata", [&] { configureMaker(closedPort, kPassword); }, noConnection,
         QStringLiteral("Merca")},
        {"password sbagliata", [&] { configureMaker(m_server->port(), QStringLiteral("errata")); }, noConnection,
         QStringLiteral("Merca")},
        // The server cannot store the file: a folder has its name.
        {"invio rifiutato", [&] { QDir().mkpath(uploaded()); },
         QStringLiteral("ATTENZIONE !!! Invio file non riuscito ...."), QStringLiteral("Vaku")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the working configuration, so an earlier case's port or password
        // cannot carry over.
        configureMaker(m_server->port(), kPassword);
        c.arrange();
        messages().clear();
        EXPECT_FALSE(order_export());
        ASSERT_EQ(messages().records().size(), 2);
        EXPECT_EQ(messages().records().at(1).text, c.text);
        EXPECT_EQ(messages().records().at(1).icon, MsgIcon::Critical);
        EXPECT_EQ(messages().records().at(1).title, c.title);
        // isFile is used rather than exists because, in the last case, a folder stands at that
        // path.
        EXPECT_FALSE(QFileInfo(uploaded()).isFile());
    }
}

TEST_F(OrderExportTest, TheEditorsEsportaUploadsTheOrderAndClosesTheEditorOnly)
{
    addStoreRecord();
    addHeader(2024, 7);
    useTemplate();
    mod().ordatt.datatt = QDate(2024, 3, 1);
    QWidget *editor = platform::windows().open(QStringLiteral("ord02"));
    ASSERT_NE(editor, nullptr);
    // codpdv is set again after the editor opens, so the export uses 1234 whatever the editor
    // loaded.
    mod().parneg.codpdv = 1234;
    auto *esporta = editor->findChild<QPushButton *>(QStringLiteral("Command9"));
    ASSERT_NE(esporta, nullptr);
    EXPECT_EQ(esporta->toolTip(), QStringLiteral("Esporta Ordine in formato EXCEL"));

    // Answered No: the editor stays.
    messages().pushAnswer(MsgAnswer::No);
    esporta->click();
    settle();
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("ord02")));
    EXPECT_FALSE(QFile::exists(uploaded()));

    messages().pushAnswer(MsgAnswer::Yes);
    esporta->click();
    // settle lets the click's consequences run before the checks, including the closing of the
    // editor.
    settle();
    EXPECT_EQ(cells(uploaded()), expectedLines(CellValue::ofText("Ordine")));
    EXPECT_EQ(messages().texts().last(), QStringLiteral("FILE INVIATO CON SUCCESSO"));
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("ord02")));
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("Ord03")));
}

} // namespace
} // namespace brex::orders

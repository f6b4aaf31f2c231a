// Printing through a real print queue: a private CUPS scheduler with two queues whose backend keeps every job,
// the order print and the not-found list sent to them, and what the user is told when a queue is stopped or gone.

#include "order_print_fixture.h"
#include "orders/excel_order_import.h"

#include "core/platform/printer.h"
#include "core/platform/printer_queue.h"
#include "support/barcode_text.h"
#include "support/cups_scheduler.h"

namespace brex::orders::test {
namespace {

using brex::test::CupsScheduler;
using brex::test::runProgram;

// The non-blank lines of a PDF as pdftotext lays them out, without the indentation they all share (the two
// devices' pages have different margins).
QStringList layoutLines(const QString &pdf)
{
    QStringList lines;
    for (const QString &l : runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                .split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << l;
    qsizetype indent = std::numeric_limits<qsizetype>::max();
    for (const QString &l : lines)
        indent = std::min(indent, l.size() - QString(l).remove(QRegularExpression(QStringLiteral("^\\s+"))).size());
    for (QString &l : lines)
        l = l.mid(indent);
    return lines;
}

QString scannedBarCodes(const QString &pdf)
{
    const QString png = pdf + QStringLiteral("-scan");
    runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), pdf, png});
    return runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png + QStringLiteral(".png")});
}

enum class Queue { Default, Second, Stopped, Removed };
enum class Document { Order, NotFoundList, BarCode, Nothing };

struct QueueCase {
    const char *name;
    Queue queue;
    Document document;
    int defaultJobs; // jobs the default queue prints
    int secondJobs;  // jobs the second queue prints
    // What the user is told: printer_queue.h's text for the queue, or none.
    std::optional<QString> (*told)(const QString &queue);
};

std::optional<QString> nothingTold(const QString &)
{
    return std::nullopt;
}
std::optional<QString> stoppedTold(const QString &queue)
{
    return QStringLiteral("La stampante \"%1\" è ferma: il documento resta in coda e sarà stampato quando la stampante "
                          "verrà riattivata.")
        .arg(queue);
}
std::optional<QString> removedTold(const QString &queue)
{
    return platform::printerNotInstalledText(queue);
}

class PrintQueueTest : public OrderPrintTest {
protected:
    void SetUp() override
    {
        OrderPrintTest::SetUp();
        m_cups = std::make_unique<CupsScheduler>(tempPath(QStringLiteral("cups")));
    }
    void TearDown() override
    {
        platform::resetPrinters();
        m_cups.reset();
        OrderPrintTest::TearDown();
    }

    // Order 7 with one line more than a page holds: two pages.
    void addTwoPageOrder()
    {
        for (int i = 1; i <= 66; ++i)
            addLine(2024, 7, {.bns = i, .article = 1000 + i, .unit = "CT", .price = 1.25, .packages = 2, .size = 6,
                              .amount = 15, .ean = QStringLiteral("80012345%1").arg(i, 5, 10, QLatin1Char('0')),
                              .description = QStringLiteral("RIGA %1").arg(i)});
    }

    // Prints the document on the current printer; returns what the user was told (the window's message, or
    // the error a caller shows).
    QStringList print(Document document)
    {
        platform::Printer &p = platform::currentPrinter();
        QString error;
        switch (document) {
        case Document::Order:
            printCurrentOrder();
            return messages().texts();
        case Document::NotFoundList:
            if (!printNotFound(p, {QStringLiteral("Codice non presente :7")}, &error))
                return {error};
            return {};
        case Document::BarCode:
            p.setFontName(QStringLiteral("courier new"));
            p.setFontSize(12);
            p.setPosition(720, 720);
            p.printLine(QStringLiteral("Articolo non Trovato !!!!!!!  ->>") + brex::test::withCheckDigit(kEan12));
            p.setFontName(QStringLiteral("Code EAN13"));
            p.setFontSize(24);
            p.printLine(brex::test::ean13Text(kEan12));
            break;
        case Document::Nothing:
            p.setFontName(QStringLiteral("courier new"));
            p.newPage();
            break;
        }
        if (!p.endDoc())
            return {p.error().text};
        return {};
    }

    static inline const QString kEan12 = QStringLiteral("800123456789");
    std::unique_ptr<CupsScheduler> m_cups;
};

TEST_F(PrintQueueTest, ReportsReachTheChosenQueueAsOneJobEach)
{
    QString why;
    if (!m_cups->start(&why))
        GTEST_SKIP() << "no private print scheduler on this machine: " << why.toStdString();
    const QString first = CupsScheduler::defaultQueue();
    const QString second = CupsScheduler::secondQueue();

    // The printers the program offers: both queues, then the PDF printer; the default queue is current.
    EXPECT_EQ(platform::printerDeviceNames(), QStringList({first, second, platform::pdfPrinterName()}));
    EXPECT_EQ(platform::currentPrinter().deviceName(), first);

    const QueueCase cases[] = {
        {"the order print on the default queue", Queue::Default, Document::Order, 1, 0, nothingTold},
        {"a bar code on the default queue", Queue::Default, Document::BarCode, 1, 0, nothingTold},
        {"a document with nothing printed", Queue::Default, Document::Nothing, 0, 0, nothingTold},
        {"the not-found list on the second queue chosen", Queue::Second, Document::NotFoundList, 0, 1, nothingTold},
        {"the order print on a stopped queue", Queue::Stopped, Document::Order, 1, 0, stoppedTold},
        {"the order print on a queue removed after it was chosen", Queue::Removed, Document::Order, 0, 0,
         removedTold},
    };
    addTwoPageOrder();
    int seenFirst = 0, seenSecond = 0; // jobs of the earlier cases
    for (const QueueCase &c : cases) {
        SCOPED_TRACE(c.name);
        messages().clear();
        platform::resetPrinters();
        QString target = first;
        if (c.queue == Queue::Second || c.queue == Queue::Removed) {
            target = second;
            ASSERT_TRUE(platform::selectPrinter(platform::findPrinter(second)));
        }
        if (c.queue == Queue::Stopped) {
            ASSERT_TRUE(m_cups->stopQueue(first));
        }
        if (c.queue == Queue::Removed) {
            ASSERT_TRUE(m_cups->removeQueue(second));
        }

        const QStringList told = print(c.document);
        if (const auto expected = c.told(target)) {
            EXPECT_EQ(told, QStringList{*expected});
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
        }

        if (c.queue == Queue::Stopped) {
            // Held, not lost: it prints once the queue is started again.
            EXPECT_EQ(m_cups->jobs(first, CupsScheduler::Wait::No).size(), seenFirst);
            EXPECT_EQ(m_cups->unfinishedJobs(), 1);
            ASSERT_TRUE(m_cups->resumeQueue(first));
        }
        const auto firstJobs = m_cups->jobs(first);
        const auto secondJobs = m_cups->jobs(second);
        ASSERT_EQ(firstJobs.size(), seenFirst + c.defaultJobs) << m_cups->log().toStdString();
        ASSERT_EQ(secondJobs.size(), seenSecond + c.secondJobs) << m_cups->log().toStdString();
        seenFirst = int(firstJobs.size());
        seenSecond = int(secondJobs.size());
        if (c.defaultJobs + c.secondJobs == 0)
            continue;
        const CupsScheduler::Job job = c.defaultJobs ? firstJobs.last() : secondJobs.last();
        EXPECT_EQ(job.title, QStringLiteral("Brex"));
        EXPECT_TRUE(job.data.startsWith("%PDF-"));

        switch (c.document) {
        case Document::Order: {
            // Every page in the one job, the lines at the columns the PDF printer puts them.
            EXPECT_EQ(pdfPages(job.file), 2);
            const QStringList printed = layoutLines(job.file);
            EXPECT_TRUE(printed.join(QLatin1Char('\n')).contains(QLatin1String("RIGA 66")));
            EXPECT_EQ(printed, layoutLines(printPdf()));
            break;
        }
        case Document::NotFoundList:
            EXPECT_EQ(layoutLines(job.file), QStringList{"Codice non presente :7"});
            break;
        case Document::BarCode:
            EXPECT_TRUE(scannedBarCodes(job.file).contains(QStringLiteral("EAN-13:")
                                                           + brex::test::withCheckDigit(kEan12)));
            break;
        case Document::Nothing:
            break;
        }
    }
}

} // namespace
} // namespace brex::orders::test

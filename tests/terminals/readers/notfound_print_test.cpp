// The readers' not-found list on paper, printed by the PDF printer and measured on a raster of the PDF: the bars
// the staff scan keep their size whatever else stands on the list.

#include <QFileInfo>

#include "core/platform/printer_current.h"
#include "core/platform/printer_device.h"
#include "support/bar_modules.h"
#include "support/fixture.h"
#include "support/pdf_target.h"
#include "terminals/readers/notfound.h"

namespace brex::readers::test {
namespace {

// The EAN of a reading whose article is not found, and its 13 digits.
const QString kCode = QStringLiteral("8001234567897");

// The narrowest module scanners are specified to read (80 % of the EAN nominal 0.33 mm).
constexpr double kReadableModuleMm = 0.264;

Reading reading(const QString &code, const QString &prefix = QString())
{
    Reading r;
    r.code = code;
    r.quantity = 12;
    r.prefix = prefix;
    return r;
}

Lookup lookup(Outcome outcome, const QString &code)
{
    Lookup l;
    l.outcome = outcome;
    l.code = code;
    l.lineEan = code;
    return l;
}

// The entries of readings not found, as the readers' entry styles print them.
QVector<Entry> layoutA(const QString &code)
{
    NotFound nf;
    entryLayoutsAB(reading(code), lookup(Outcome::NoArticle, code), {}, nf);
    return nf.printed;
}
QVector<Entry> layoutB(const QString &lineEan)
{
    NotFound nf;
    entryLayoutsAB(reading(lineEan), lookup(Outcome::NoCode, lineEan), {}, nf);
    return nf.printed;
}
QVector<Entry> oneLine(const QString &prefix)
{
    NotFound nf;
    entryOneLine(reading(kCode, prefix), lookup(Outcome::NoArticle, kCode), {}, nf);
    return nf.printed;
}

class NotFoundPrintTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        platform::resetPrinters();
    }
    void TearDown() override
    {
        platform::resetPrinters();
        BrexTest::TearDown();
    }

    // Prints the entries on the PDF printer; the PDF's host path.
    QString printPdf(const QVector<Entry> &entries, const QString &name)
    {
        EXPECT_TRUE(brex::test::selectPdfPrinterWritingTo(QStringLiteral("C:\\Brex\\prove"), name));
        QString error;
        EXPECT_TRUE(printEntries(platform::currentPrinter(), entries, &error)) << error.toStdString();
        return hostPath(QStringLiteral("c/Brex/prove/%1.pdf").arg(name));
    }
};

TEST_F(NotFoundPrintTest, TheBarsKeepTheirSizeWhateverElseStandsOnTheList)
{
    // The right edge of the PDF printer's printable area, in mm from the page's left edge.
    const double printableRightMm = (12 + platform::DevicePrinter::pdfPrintableSizeTwips().width() / 20) * 25.4 / 72;
    const QString longText = QStringLiteral("TESTO DAVANTI AL CODICE ").repeated(2);
    struct Case {
        const char *name;
        QVector<Entry> entries;
        bool ownSize; // the bars as large as on a list of their own (else: no smaller than scanners read)
    };
    const Case cases[] = {
        {"alone", layoutA(kCode), true},
        {"beside a reading whose code is ABC", layoutA(kCode) + layoutB(QStringLiteral("ABC")), true},
        {"beside a 13-character code that is no number", layoutB(QStringLiteral("ABCDEFGHIJKLM")) + layoutA(kCode),
         true},
        // The readers that put the line's own text before the bars: the page is scaled for a longer text, but no
        // further than the bars still read; a text longer still is cut before the bars.
        {"after a text that needs the page scaled", oneLine(longText), false},
        {"after a text past the smallest readable scale", oneLine(longText.repeated(4)), false},
    };
    double alone = 0;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = printPdf(c.entries, QStringLiteral("lista%1").arg(++n));
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const QVector<brex::test::PrintedSymbol> symbols = brex::test::printedSymbols(pdf, kCode);
        ASSERT_EQ(symbols.size(), 1);
        const brex::test::PrintedSymbol &bars = symbols.first();
        if (alone == 0)
            alone = bars.moduleMm;
        if (c.ownSize) {
            EXPECT_NEAR(bars.moduleMm, alone, 0.002) << "alone: " << alone;
        }
        EXPECT_GE(bars.moduleMm, kReadableModuleMm);
        EXPECT_LE(bars.rightMm, printableRightMm);
    }
    // The 24-point bars: one point a module.
    EXPECT_NEAR(alone, 25.4 / 72, 0.002);
}

} // namespace
} // namespace brex::readers::test

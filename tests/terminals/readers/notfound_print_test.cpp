// The readers' not-found list on paper, printed by the PDF printer, read back with pdftotext and measured on a
// raster of the PDF: every reading's code is on the list, the bars the staff scan keep their size whatever else
// stands on it, and they are scaled with the page only as far as scanners still read them.

#include <QFileInfo>
#include <QRegularExpression>

#include "core/platform/printer_current.h"
#include "core/platform/printer_device.h"
#include "readers_fixture.h"
#include "support/bar_modules.h"
#include "support/pdf_target.h"
#include "support/program_output.h"
#include "terminals/readers/notfound.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

// The EAN of a reading whose article is not found, and its 13 digits.
const QString kCode = QStringLiteral("8001234567897");

// The module of the 24-point bars: one point.
constexpr double kOwnModuleMm = 25.4 / 72;
// The module of the smallest bars the list prints, 18 points (0.2646 mm): scanners are specified to read 80 % of
// the EAN nominal 0.33 mm. It is measured within a pixel of the 600 dpi raster across the 95 modules.
constexpr double kSmallestModuleMm = 18.0 / 24 * kOwnModuleMm;
constexpr double kMeasureMm = 25.4 / 600 / 95;

// The size the bars print at: as on a list of their own, or scaled with the page (never under the module
// scanners read).
// A 13-character code printed as text beside the lead, one blank after its quantity, widens the page so that A4
// takes it at about 90 %.
enum class Bars { OwnSize, Scaled, ScaledForA13CharacterCode };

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

class NotFoundPrintTest : public ReadersTest {
protected:
    void SetUp() override
    {
        ReadersTest::SetUp();
        // The program's own printers in place of the recording one: the PDF printer is selected on them.
        platform::resetPrinters();
        printer = nullptr;
    }

    // Makes the PDF printer current, writing the next document as <name>.pdf; the PDF's host path.
    QString selectPdf(const QString &name)
    {
        EXPECT_TRUE(brex::test::selectPdfPrinterWritingTo(QStringLiteral("C:\\Brex\\prove"), name));
        return hostPath(QStringLiteral("c/Brex/prove/%1.pdf").arg(name));
    }

    // Prints the entries on the PDF printer; the PDF's host path.
    QString printPdf(const QVector<Entry> &entries, const QString &name)
    {
        const QString pdf = selectPdf(name);
        QString error;
        EXPECT_TRUE(printEntries(platform::currentPrinter(), entries, &error)) << error.toStdString();
        return pdf;
    }

    // Reads the printed list back: each of the texts stands on it whole, and the bars of the symbol with these
    // digits are printed once, at the size given, and end on the printable area. A blank in a text stands for
    // the blanks `pdftotext -layout` puts between words, one or more as their places give them.
    static void expectList(const QString &pdf, const QString &digits, Bars size, const QStringList &texts)
    {
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const QString text = brex::test::pdfLayoutLines(pdf).join(u'\n');
        for (const QString &t : texts) {
            QStringList words = t.split(u' ', Qt::SkipEmptyParts);
            for (QString &w : words)
                w = QRegularExpression::escape(w);
            const QRegularExpression whole(words.join(QStringLiteral(" +")));
            EXPECT_TRUE(text.contains(whole)) << t.toStdString() << " not in:\n" << text.toStdString();
        }
        // The right edge of the PDF printer's printable area, in mm from the page's left edge.
        const double printableRightMm =
            (12 + platform::DevicePrinter::pdfPrintableSizeTwips().width() / 20) * 25.4 / 72;
        const QVector<brex::test::PrintedSymbol> symbols = brex::test::printedSymbols(pdf, digits);
        ASSERT_EQ(symbols.size(), 1);
        const brex::test::PrintedSymbol &bars = symbols.first();
        if (size == Bars::OwnSize) {
            EXPECT_NEAR(bars.moduleMm, kOwnModuleMm, 0.002);
        } else if (size == Bars::ScaledForA13CharacterCode) {
            EXPECT_NEAR(bars.moduleMm, 0.90 * kOwnModuleMm, 0.004);
        } else {
            EXPECT_LT(bars.moduleMm, kOwnModuleMm - 0.002);
        }
        EXPECT_GE(bars.moduleMm, kSmallestModuleMm - kMeasureMm);
        EXPECT_LE(bars.rightMm, printableRightMm);
    }
};

TEST_F(NotFoundPrintTest, TheBarsKeepTheirSizeWhateverElseStandsOnTheList)
{
    const QString longText = QStringLiteral("TESTO DAVANTI AL CODICE ").repeated(2);
    struct Case {
        const char *name;
        QVector<Entry> entries;
        Bars size;
        QStringList texts; // the codes printed as text
    };
    const Case cases[] = {
        {"alone", layoutA(kCode), Bars::OwnSize, {}},
        // A reading without code repeats its text in the bar-code font beside its lead, its bars under it: that
        // line is cut at the sheet's edge rather than shrink the bars.
        {"beside a reading without code that repeats its bars",
         layoutB(QStringLiteral("0000000000000")) + layoutA(kCode), Bars::OwnSize, {}},
        // A code that draws no bars is printed as text beside the lead: a short one fits the sheet, a long one
        // scales the whole list with it.
        {"beside a reading whose code is ABC", layoutA(kCode) + layoutB(QStringLiteral("ABC")), Bars::OwnSize,
         {QStringLiteral("->>ABC")}},
        {"beside a 13-character code that is no number", layoutB(QStringLiteral("ABCDEFGHIJKLM")) + layoutA(kCode),
         Bars::ScaledForA13CharacterCode, {QStringLiteral("->>ABCDEFGHIJKLM")}},
        // The readers that put the line's own text before the bars: the page is scaled for a longer text, but no
        // further than the bars still read; a text longer still is cut before the bars.
        {"after a text that needs the page scaled", oneLine(longText), Bars::Scaled, {}},
        {"after a text past the smallest readable scale", oneLine(longText.repeated(4)), Bars::Scaled, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectList(printPdf(c.entries, QStringLiteral("lista%1").arg(++n)), kCode, c.size, c.texts);
    }
}

// Readings files of readers of each entry style, with a code that draws no bars, or bars of another code, beside
// an EAN that no article has: the list prints every code as read (and the whole line the code was read from),
// apart from the quantity before it, and the bars of the EAN.
TEST_F(NotFoundPrintTest, EveryReadingsCodeIsOnTheListAndTheBarsStillRead)
{
    const QString unknown = QStringLiteral("8009999999991");
    // A PDT3100 record: 17 characters not read, the code in columns 18-30, the quantity in 31-36, 4 not read.
    const auto pdt3100 = [](const QString &code, const QString &quantity) {
        return QStringLiteral("RIGA DI TESTA 01 ") + fitLeft(code, 13) + quantity + QStringLiteral("ZZZZ");
    };
    // A Honeywell record: the code in columns 1-13, the quantity in 18-22.
    const auto honeywell = [](const QString &code, const QString &quantity) { return fitLeft(code, 17) + quantity; };
    // A Vesparino record: 5 characters not read, the code in columns 6-18, the quantity in 27-30.
    const auto vesparino = [](const QString &code, const QString &quantity) {
        return QStringLiteral("VVVVV") + fitLeft(code, 13) + QStringLiteral("........") + quantity
               + QStringLiteral("5555555555");
    };
    const QString order = QStringLiteral("ORDINE NEGOZIO 42 DEL 15/03 OPERATORE ROSSI MARIO REPARTO SALUMI");
    const QString lead = QLatin1String(kNotFoundText);
    struct Case {
        const char *name;
        const Profile &profile;
        QString file;
        QStringList lines;
        QString digits; // the EAN whose bars are measured
        Bars size;
        QStringList texts;
        QString otherBars = {}; // the digits of bars that must not be printed
    };
    const Case cases[] = {
        // Codes that are no number have no code: their text line beside the lead is the only print of them, and
        // a 13-character one scales the page to about 90 %.
        {"the PDT3100 reader", pdt3100Profile(), QStringLiteral("\\PDT3100\\dati.txt"),
         {pdt3100(unknown, QStringLiteral("000003")), pdt3100(QStringLiteral("ART-4711"), QStringLiteral("000001")),
          pdt3100(QStringLiteral("12A4567890123"), QStringLiteral("000002"))},
         unknown, Bars::ScaledForA13CharacterCode,
         {QStringLiteral("000001 ") + lead + QStringLiteral("ART-4711"),
          QStringLiteral("000002 ") + lead + QStringLiteral("12A4567890123")}},
        // The normalised code of letters draws no bars: printed where they would stand, apart from the quantity.
        {"a Honeywell reader", honey2Profile(), QStringLiteral("\\krordini\\ordini.txt"),
         {honeywell(unknown, QStringLiteral("00003")), honeywell(QStringLiteral("ART-4711"), QStringLiteral("00001")),
          honeywell(QStringLiteral("XYZ-ABCD"), QStringLiteral("00003"))},
         unknown, Bars::OwnSize, {QStringLiteral("000001 00000ART-4711"), QStringLiteral("000003 00000XYZ-ABCD")}},
        // A line with no run of eight digits: its last 7 characters are the code, the rest is printed before it,
        // joined to the quantity and the code as it was read.
        {"the ordine.txt reader", pdtxxxProfile(), QStringLiteral("\\pralo\\ordine.txt"),
         {QStringLiteral("X;") + unknown + QStringLiteral("000005"), order}, unknown, Bars::Scaled,
         {QStringLiteral("000000") + order}},
        // A reading without code whose bars show another code than the one read (a check digit keyed wrong, a
        // short code filled with zeros): its line prints the code as read, and scales the page as a 13-character
        // code does.
        {"the Vesparino reader with a check digit keyed wrong", vespariProfile(),
         QStringLiteral("\\mc-controller\\3867600001.TXT"),
         {vesparino(QStringLiteral("8001234567890"), QStringLiteral("0001"))},
         QStringLiteral("8001234567897"), Bars::ScaledForA13CharacterCode,
         {QStringLiteral("000001 ") + lead + QStringLiteral("8001234567890")}},
        {"the PDT3100 reader with a code of one digit", pdt3100Profile(), QStringLiteral("\\PDT3100\\dati.txt"),
         {pdt3100(QStringLiteral("5"), QStringLiteral("000004"))}, QStringLiteral("0000000000000"),
         Bars::ScaledForA13CharacterCode, {QStringLiteral("000004 ") + lead + QStringLiteral("0000000000005")}},
        // A code of 20 digits is no whole number: its bars are of its own first 12 digits.
        {"the MemorX3 reader with a code of 20 digits", memorx3Profile(), QStringLiteral("\\prova\\letture.csv"),
         {QStringLiteral("12345678901234567890;3")}, QStringLiteral("1234567890128"), Bars::OwnSize, {},
         QStringLiteral("9223372036854")},
        // A code of 17 digits keeps every one: its last digits are never rounded up into the 12 its bars show.
        {"the MemorX3 reader with a code of 17 digits", memorx3Profile(), QStringLiteral("\\prova\\letture.csv"),
         {QStringLiteral("12345678901299999;3")}, QStringLiteral("1234567890128"), Bars::OwnSize, {},
         QStringLiteral("1234567890135")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeReadings(c.file, c.lines);
        const QString pdf = selectPdf(QStringLiteral("lettura%1").arg(++n));
        RunRequest rq = request(c.file);
        rq.stpnot = 1; // a store that lists the readings not found
        const RunResult r = run(c.profile, rq);
        ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
        EXPECT_EQ(r.notFound, c.lines.size());
        expectList(pdf, c.digits, c.size, c.texts);
        if (!c.otherBars.isEmpty()) {
            EXPECT_TRUE(brex::test::printedSymbols(pdf, c.otherBars).isEmpty());
        }
    }
}

} // namespace
} // namespace brex::readers::test

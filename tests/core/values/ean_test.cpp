// Bar-code texts of EAN-13 and EAN-8 codes: the check digit appended to the caller's code, the symbol text the
// bar-code font draws, the refusals; and the symbols printed to a real PDF, rendered and scanned back.

#include "core/values/ean.h"

#include <QDir>
#include <QFileInfo>

#include "core/platform/printer_barcode.h"
#include "core/platform/printer_device.h"
#include "core/platform/printer_pdf.h"
#include "support/fixture.h"
#include "support/program_output.h"

namespace brex {
namespace {

struct Case {
    const char *code;      // the caller's text before the call
    bool eight;            // ean8 (else ean13)
    const char *extended;  // the caller's text after the call (unchanged when refused)
    const char *text;      // the symbol text ("" when refused)
};

TEST(Ean, CheckDigitAndSymbolText)
{
    const Case cases[] = {
        {"800123456789", false, "8001234567897", "8AKBMNE*fghijh+"},
        {"000000123456", false, "0000001234565", "0AAAAAB*cdefgf+"},
        {"000000000000", false, "0000000000000", "0AAAAAA*aaaaaa+"},
        {"1234567", true, "12345670", ":BCDE*fgha+"},
        {"9638507", true, "96385074", ":JGDI*fahe+"},
        // Refused: the code stays as it was.
        {"80012345678", false, "80012345678", ""},     // 11 characters
        {"8001234567897", false, "8001234567897", ""}, // already complete
        {"80012345678 ", false, "80012345678 ", ""},   // a blank
        {"80012345678A", false, "80012345678A", ""},   // a letter
        {"", false, "", ""},
        {"123456", true, "123456", ""},
        {"12345670", true, "12345670", ""},
        {"800123456789", true, "800123456789", ""},    // 12 digits are no EAN-8
        {"12345 7", true, "12345 7", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.eight ? " ean8" : " ean13"));
        QString code = QLatin1String(c.code);
        const QString text = c.eight ? ean8(code) : ean13(code);
        EXPECT_EQ(code, QString::fromLatin1(c.extended));
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

TEST(Ean, EveryFirstDigitSelectsItsParityPattern)
{
    // The printer's decoder reads the digits back from the sets alone: the first digit of an EAN-13 is only
    // visible through the parity pattern of digits 2 to 7.
    for (int first = 0; first <= 9; ++first) {
        SCOPED_TRACE(first);
        QString code = QString::number(first) + QStringLiteral("12345678901");
        const QString text = ean13(code);
        ASSERT_EQ(code.size(), 13);
        const auto symbol = platform::decodeBarcodeText(text);
        ASSERT_TRUE(symbol.has_value()) << text.toStdString();
        EXPECT_EQ(symbol->kind, platform::BarcodeSymbol::Kind::Ean13);
        EXPECT_EQ(symbol->digits, code);
    }
    QString eight = QStringLiteral("5512345");
    const auto symbol = platform::decodeBarcodeText(ean8(eight));
    ASSERT_TRUE(symbol.has_value());
    EXPECT_EQ(symbol->digits, QStringLiteral("55123457"));
}

TEST(Ean, ASecondCallOnTheSameCodeIsRefused)
{
    QString code = QStringLiteral("590123412345");
    EXPECT_EQ(ean13(code), QStringLiteral("5JKLCDO*bcdefh+"));
    EXPECT_EQ(code, QStringLiteral("5901234123457"));
    EXPECT_TRUE(ean13(code).isEmpty());
    EXPECT_EQ(code, QStringLiteral("5901234123457"));

    QString eight = QStringLiteral("9638507");
    EXPECT_FALSE(ean8(eight).isEmpty());
    EXPECT_TRUE(ean8(eight).isEmpty());
    EXPECT_EQ(eight, QStringLiteral("96385074"));
}

class EanPdf : public test::BrexTest {};

TEST_F(EanPdf, BothSymbolsPrintedToAPdfScanBack)
{
    platform::PdfConverter settings;
    platform::PdfConverterOptions o = settings.options();
    o.autoSaveDirectory = QStringLiteral("C:\\Brex");
    o.autoSaveFilename = QStringLiteral("ean");
    settings.setOptions(o);

    QString thirteen = QStringLiteral("800123456789");
    QString eight = QStringLiteral("9638507");
    {
        platform::DevicePrinter printer(QStringLiteral("PDFCreator"));
        printer.setFontName(QStringLiteral("Code EAN13"));
        printer.setFontSize(24);
        printer.setPosition(720, 720);
        printer.printLine(ean13(thirteen));
        printer.setPosition(720, 4320);
        printer.printLine(ean8(eight));
        ASSERT_TRUE(printer.endDoc()) << printer.error().text.toStdString();
    }
    const QString pdf = hostPath(QStringLiteral("c/Brex/ean.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf));

    const QString prefix = tempPath(QStringLiteral("scan"));
    test::runProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), pdf, prefix});
    ASSERT_TRUE(QFileInfo::exists(prefix + QStringLiteral(".png")));
    const QString scanned =
        test::runProgram(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), prefix + QStringLiteral(".png")});
    EXPECT_TRUE(scanned.contains(QStringLiteral("EAN-13:8001234567897"))) << scanned.toStdString();
    EXPECT_TRUE(scanned.contains(QStringLiteral("EAN-8:96385074"))) << scanned.toStdString();
}

} // namespace
} // namespace brex

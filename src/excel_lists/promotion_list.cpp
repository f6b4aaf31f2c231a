#include "excel_lists/promotion_list.h"

#include <QLineEdit>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/printer.h"
#include "core/platform/printer_barcode.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_fonts.h"
#include "core/platform/workbook.h"
#include "core/state/modulo1.h"
#include "core/values/ean.h"
#include "core/values/numbers.h"
#include "excel_lists/sheet_cells.h"

namespace brex::excel_lists {

using platform::CellValue;
using platform::Printer;

namespace {

const QString kHeadingFont = QStringLiteral("ZEMA regular");
const QString kLineFont = QStringLiteral("zema_light");
const QString kBarcodeFont = QStringLiteral("code ean13");
constexpr quint32 kBoxColour = 1; // the boxes' colour value: red 1, green 0, blue 0

// The list's scale: the sheet's printable area is 520 units across and 680 down.
constexpr double kScaleWidth = 520;
constexpr double kScaleHeight = 680;
// The left edge of every band, heading and line.
constexpr qint32 kLeft = 5;

// A row or band that starts at this Y or lower goes to a new page.
constexpr qint32 kPageBottom = 660;
constexpr qint32 kLineHeight = 20;

struct Column {
    const char *title;
    qint32 width;
    qint32 textOffset;
    bool endsLine;
};

// The fourteen columns of the widest heading, in printing order.
constexpr std::array<Column, 14> kColumns{{
    {"Codpro", 50, 2, false},
    {"Descrizione", 150, 2, false},
    {"Pez", 20, 2, false},
    {"Iva", 15, 2, false},
    {"Gramm", 40, 2, false},
    {"Cessione N", 40, 2, false},
    {"Cessione P", 40, 2, false},
    {"P.V.Cons.", 40, 2, false},
    {"Promo Ven.", 45, 2, false},
    {"Vendita Off.", 40, 1, false},
    {"Sconto %", 40, 2, false},
    {"M.P.V.", 30, 2, true},
    {"EAN", 80, 2, true},
    {"Codice ZEMA", 40, 2, true},
}};

// The ten columns of the article lines: the fourteen without the three extra prices and "M.P.V.".
constexpr std::array<std::size_t, 10> kTenColumns{0, 1, 2, 3, 4, 5, 6, 10, 12, 13};
constexpr std::array<std::size_t, 14> kAllColumns{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// An article line has a box under each of the ten columns; its contents stand at these offsets.
constexpr std::array<qint32, 10> kArticleTextOffsets{2, 2, 2, 2, 3, 3, 3, 3, 2, 4};

// The right edge of the fourteen-column heading, and of the section bands.
constexpr qint32 kFullRight = [] {
    qint32 x = kLeft;
    for (const Column &column : kColumns)
        x += column.width;
    return x;
}();

// The list's page. Its scale puts 520 units across the sheet, but the section bands and the fourteen-column
// heading run to X 675, and that heading's last title a little past it: on the sheet they would fall off its
// right edge. The page is declared as wide as that title's end with the left margin again on its right, in units
// of the same size across and down, and the printer scales it whole to the sheet. Every position of the list
// stays where it was laid out, and a page still breaks at Y 660, so it keeps its rows.
void setListPage(Printer &p)
{
    const double twipsPerUnit = p.sheetPrintableTwips().width() / kScaleWidth;
    double width = kScaleWidth;
    if (twipsPerUnit > 0) {
        platform::PrinterFont headingFont;
        headingFont.name = kHeadingFont;
        headingFont.size = 8;
        const Column &last = kColumns.back();
        const double titleEnd = kFullRight - last.width + last.textOffset +
                                platform::measureText(headingFont, QString::fromUtf8(last.title)).width / twipsPerUnit;
        width = std::max<double>(kFullRight, titleEnd) + kLeft;
        p.setPageSizeTwips(QSizeF(width * twipsPerUnit, 0));
    }
    p.scale(0, 0, width, kScaleHeight * width / kScaleWidth);
}

// The size the bars are drawn at: the page is scaled to the sheet, and the bars come out there at the smallest
// size scanners read, never smaller.
double barcodeSize(const Printer &p)
{
    return platform::smallestReadableBarcodeSize() / p.pageScale();
}

// The width of the last box of the article lines and of their ten-column heading, "Codice ZEMA": the bars at their
// size with their quiet zones, from the box's text offset on, in whole units (the column's own width at least).
// The lines have room for it on the right: the page is as wide as the fourteen-column heading.
qint32 barcodeBoxWidth(const Printer &p)
{
    platform::PrinterFont font;
    font.name = kBarcodeFont;
    font.size = barcodeSize(p);
    QString sample = QStringLiteral("2000000");
    const double bars = platform::measureText(font, ean8(sample)).width / p.twipsPerUnitX();
    return std::max(kColumns.back().width, kArticleTextOffsets.back() + qint32(std::ceil(bars - 1e-6)));
}

// A column's width in a row of the article lines' ten columns.
qint32 tenColumnWidth(const Printer &p, std::size_t i)
{
    return i + 1 == kTenColumns.size() ? barcodeBoxWidth(p) : kColumns[kTenColumns[i]].width;
}

template <std::size_t N>
void columnHeading(Printer &p, Posstp &c, const std::array<std::size_t, N> &which)
{
    // Only the first heading of the run stands where the caller left the cursor (under the first band);
    // every later one starts its page at the top left.
    if (c.countPage() > 1) {
        c.stpy = 5;
        c.stpx = 5;
        p.setFontName(kHeadingFont);
    }
    p.setFontSize(8);
    c.rowStart(c.stpy, c.stpx, kColumns[which.front()].width, 10);
    for (std::size_t i = 0; i < N; ++i) {
        const Column &column = kColumns[which[i]];
        if (i > 0)
            c.nextBox(N == kTenColumns.size() ? tenColumnWidth(p, i) : column.width);
        p.box(c.stpx, c.stpy, c.stpx2, c.stpy2, Printer::colorFromValue(kBoxColour));
        p.setPosition(c.stpx + column.textOffset, c.stpy + 1);
        const QString title = QString::fromUtf8(column.title);
        if (column.endsLine)
            p.printLine(title);
        else
            p.printInline(title);
    }
    p.setFontSize(5);
}

void pageHeading(Printer &p, Posstp &c, ColumnHeading heading)
{
    if (heading == ColumnHeading::Fourteen)
        testap2(p, c);
    else
        testap3(p, c);
}

// A new page, headed by its column titles. The cursor is put at the top left first: the first heading of a
// run takes the cursor's position, which here would still be the foot of the last page.
void newPage(Printer &p, Posstp &c, ColumnHeading heading)
{
    p.newPage();
    c.stpx = 5;
    c.stpy = 5;
    pageHeading(p, c, heading);
}

// A row box's number: digits only (blanks dropped), from 1 to the last row a sheet has.
std::optional<int> rowNumber(const QString &text)
{
    QString digits;
    for (QChar ch : text) {
        if (ch.isSpace())
            continue;
        if (!ch.isDigit() || ch.unicode() > 127)
            return std::nullopt;
        digits += ch;
    }
    if (digits.isEmpty() || digits.size() > 7)
        return std::nullopt;
    const int row = digits.toInt();
    if (row < 1 || row > kMaxSheetRow)
        return std::nullopt;
    return row;
}

// A cell taken as the spreadsheet hands it over, where a number is expected: empty counts as 0, a text that
// reads as a number counts as that number; nothing for other texts and errors.
std::optional<double> storedNumber(const CellValue &value)
{
    switch (value.kind) {
    case CellValue::Kind::Empty:
        return 0.0;
    case CellValue::Kind::Number:
    case CellValue::Kind::Boolean:
        return value.number;
    case CellValue::Kind::Text: {
        double number = 0;
        if (parseItalianNumber(value.text, &number))
            return number;
        return std::nullopt;
    }
    case CellValue::Kind::Error:
        break;
    }
    return std::nullopt;
}

QString priceText(const CellValue &value)
{
    const std::optional<double> number = storedNumber(value);
    return number ? formatNumber(*number, QStringLiteral("##0.000")) : value.toString();
}

QString discountText(const CellValue &value)
{
    const std::optional<double> number = storedNumber(value);
    return number ? formatNumber(100 * *number, QStringLiteral("##0")) + QLatin1Char('%') : value.toString();
}

void sectionRow(Printer &p, Posstp &c, const PromotionSection &section)
{
    c.stpy = Posstp::line(p.currentY());
    if (c.stpy >= kPageBottom) {
        newPage(p, c, section.afterBreak);
        // The band's top as the list always set it; testap takes its top from the printer's position
        // anyway, which is just under the heading.
        c.stpy = 15;
    }
    testap(p, c, section.title);
    if (section.columnsWhileUncounted && c.pageNumber() == 0)
        testap3(p, c);
}

void articleLine(Printer &p, Posstp &c, const std::array<QString, 10> &contents)
{
    c.stpy = Posstp::line(p.currentY());
    if (c.stpy >= kPageBottom) {
        newPage(p, c, ColumnHeading::Ten);
        c.stpy = 20;
    }
    c.stpx = 5;
    p.setFontName(kLineFont);
    p.setFontSize(10);
    c.rowStart(c.stpy, c.stpx, kColumns[kTenColumns.front()].width, kLineHeight);
    for (std::size_t i = 0; i < kTenColumns.size(); ++i) {
        if (i > 0)
            c.nextBox(tenColumnWidth(p, i));
        p.box(c.stpx, c.stpy, c.stpx2, c.stpy2, Printer::colorFromValue(kBoxColour));
        const bool barcode = i + 1 == kTenColumns.size();
        const double x = c.stpx + kArticleTextOffsets[i];
        if (barcode) {
            // The bars keep their own size on the sheet, whatever the page's scale; their box holds them.
            p.setFontName(kBarcodeFont);
            p.setFontSize(barcodeSize(p));
        }
        // The bars start at the line's top: at 5 lower they would run into the next line. At their own size the
        // digits under them still reach a little past the line's bottom rule.
        p.setPosition(x, barcode ? c.stpy : c.stpy + 5);
        p.printInline(contents[i]);
    }
    p.setFontName(kLineFont);
    p.setFontSize(10);
    p.setCurrentY(c.stpy2);
    p.setForeColor(Qt::black);
}

} // namespace

// --- Page headings ----------------------------------------------------------------------------------------

void testap(Printer &p, Posstp &c, const QString &title)
{
    p.setDrawWidth(4);
    c.stpx = 5;
    c.stpy = Posstp::line(p.currentY());
    if (c.stpy == 0)
        c.stpy = 5;
    p.setFontName(kHeadingFont);
    p.setFontSize(8);
    p.setFontBold(true);
    p.box(kLeft, c.stpy, kFullRight, c.stpy + 15);
    p.setPosition(c.stpx + (title == QLatin1String("ZEMA VALLOSA") ? 250 : 150), c.stpy + 3);
    p.printInline(title);
    c.stpy += 15;
    p.setCurrentY(c.stpy);
    p.setFontBold(false);
}

void testap2(Printer &p, Posstp &c)
{
    columnHeading(p, c, kAllColumns);
}

void testap3(Printer &p, Posstp &c)
{
    columnHeading(p, c, kTenColumns);
}

// --- Sections ---------------------------------------------------------------------------------------------

std::optional<PromotionSection> promotionSection(const QString &firstCellText)
{
    struct Keyword {
        QLatin1String text;
        PromotionSection section;
    };
    static const Keyword keywords[] = {
        {QLatin1String("ZEMA VALLOSA"), {QStringLiteral("ZEMA VALLOSA"), ColumnHeading::Ten, false}},
        {QLatin1String("Taglio"), {QStringLiteral("Taglio"), ColumnHeading::Ten, true}},
        {QLatin1String("taglio"), {QStringLiteral("Taglio"), ColumnHeading::Ten, true}},
        {QLatin1String("Volantino"), {QStringLiteral("Taglio"), ColumnHeading::Ten, true}},
        {QLatin1String("volantino"), {QStringLiteral("Taglio"), ColumnHeading::Ten, true}},
        {QLatin1String("Rifatturazione"), {QStringLiteral("Rifatturazione"), ColumnHeading::Fourteen, false}},
    };
    // The keyword that begins earliest decides, whatever follows it in the cell.
    for (qsizetype at = 0; at < firstCellText.size(); ++at)
        for (const Keyword &k : keywords)
            if (QStringView(firstCellText).mid(at).startsWith(k.text, Qt::CaseSensitive))
                return k.section;
    return std::nullopt;
}

// --- The list ---------------------------------------------------------------------------------------------

QString promotionFolder()
{
    return QStringLiteral("C:\\zema\\promozioni\\");
}

PromotionListResult for3(Printer &p, Posstp &c, const PromotionListRun &run)
{
    PromotionListResult result;
    const QString name = run.fileName.trimmed();
    if (name.isEmpty()) {
        result.error = QStringLiteral("ATTENZIONE !!!! Non è stato selezionato il file della promozione da stampare ...");
        return result;
    }
    if (!isBareFileName(name)) {
        result.error = QStringLiteral("ATTENZIONE !!!! \"%1\" non è il nome di un file della cartella %2 ...")
                           .arg(name, promotionFolder());
        return result;
    }
    const std::optional<int> first = rowNumber(run.firstRow);
    if (!first) {
        result.error = QStringLiteral("ATTENZIONE !!!! La riga iniziale deve essere un numero intero da 1 in su ...");
        return result;
    }
    const std::optional<int> last = rowNumber(run.lastRow);
    if (!last) {
        result.error = QStringLiteral("ATTENZIONE !!!! La riga finale deve essere un numero intero da 1 in su ...");
        return result;
    }

    const QString path = promotionFolder() + name;
    if (!platform::isFile(path)) {
        result.error = QStringLiteral("ATTENZIONE !!!! Il file %1 non esiste ...").arg(path);
        return result;
    }
    // The workbook is let go when this function returns, however it returns.
    platform::Workbook book;
    if (!book.open(platform::hostPath(path))) {
        result.error = book.errorText();
        return result;
    }
    const std::optional<platform::Worksheet> sheet = book.worksheet(QStringLiteral("promozione"));
    if (!sheet) {
        result.error = QStringLiteral("ATTENZIONE !!!! Il file %1 non contiene il foglio promozione ...").arg(path);
        return result;
    }

    setListPage(p);
    Modulo1 &m = mod();
    for (int row = *first; row <= *last; ++row) {
        if (const std::optional<PromotionSection> section = promotionSection(sheet->value(row, 1).toString())) {
            sectionRow(p, c, *section);
            continue;
        }

        const qint64 code = roundHalfEven(cellNumber(*sheet, row, 2));
        const QString description = sheet->value(row, 3).toString();
        const double pieces = cellNumber(*sheet, row, 4);
        const QString vat = formatNumber(cellNumber(*sheet, row, 5), QStringLiteral("00")).left(2);
        const double grams = cellNumber(*sheet, row, 6);
        const CellValue firstPrice = sheet->value(row, run.variazioni ? 8 : 7);
        const CellValue secondPrice = sheet->value(row, run.variazioni ? 7 : 8);
        const CellValue discount = sheet->value(row, 9);
        const QString ean = sheet->text(row, 10).leftJustified(13, QLatin1Char(' '), true);

        // The internal code: "2", the article code in six digits, zeros.
        const QString internal = (QStringLiteral("2") + formatNumber(double(code), QStringLiteral("000000")) +
                                  QStringLiteral("000000"))
                                     .left(13);
        m.artapp = toInt32(double(code));
        m.eanapp = internal;
        m.ivaapp = vat;
        if (run.showCode)
            run.showCode(QString::number(code));
        if (run.showDescription)
            run.showDescription(description);

        // Only a code of one to six digits has a bar code: the first six digits of a longer code would be
        // another article's.
        QString seven = internal.left(7);
        const QString barcode = code >= 1 && code <= 999999 ? ean8(seven) : QString();
        if (code == 0)
            continue;
        articleLine(p, c,
                    {Printer::numberText(double(code)), description.left(30), Printer::numberText(pieces), vat,
                     Printer::numberText(grams), priceText(firstPrice), priceText(secondPrice),
                     discountText(discount), ean, barcode});
        ++result.lines;
    }

    c.stpx = 5;
    p.setFontSize(8);
    if (!p.endDoc())
        result.error = p.error().text;
    return result;
}

std::function<void(const QString &)> shownIn(QLineEdit *box)
{
    return [box](const QString &text) {
        box->setText(text);
        box->repaint();
    };
}

void printPromotionList(const PromotionListRun &run)
{
    PromotionListResult result;
    {
        core::WaitCursor wait;
        result = for3(platform::currentPrinter(), mod().posstp, run);
    }
    if (!result.error.isEmpty())
        platform::msgBox(result.error, platform::MsgIcon::Critical);
}

} // namespace brex::excel_lists

/*
 * Draws the order PDF on a Printer scaled to 520 by 680 units. The first page gets the full
 * heading, then each order line takes a 20-unit band. When y reaches kPageEnd, the page gets its
 * footer, a new page starts and a shorter heading is drawn. drawOrderPdf gets each line's content
 * from steps.line(i), and the optional afterLeftBlock and afterLine hooks let the caller act
 * between steps. The footer's "of N" count comes from orderPageCount.
 */
#include "transmission/order_pdf.h"

#include <cmath>

#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::transmission {

using platform::Printer;

namespace {

// The y at which a page counts as full; the last page's footer is drawn at a fixed 640.
constexpr double kPageEnd = 630;
const QColor kBandGrey(233, 233, 233);

// Any code other than O, 1, 2 or 3 leaves the kind box without text.
QString kindText(const QString &tipatt)
{
    if (tipatt == QLatin1String("O"))
        return QStringLiteral("ORTOFRUTTA");
    if (tipatt == QLatin1String("1"))
        return QStringLiteral("SECCHI");
    if (tipatt == QLatin1String("2"))
        return QStringLiteral("FRESCHI");
    if (tipatt == QLatin1String("3"))
        return QStringLiteral("NON FOOD");
    return QString();
}

} // namespace

// All five attributes are set on every call, so no setting carries over from the previous text.
void setFont(Printer &p, const QString &name, double size, bool bold, bool italic, bool underline)
{
    p.setFontName(name);
    p.setFontSize(size);
    p.setFontBold(bold);
    p.setFontItalic(italic);
    p.setFontUnderline(underline);
}

void orderLineFont(Printer &p)
{
    setFont(p, QStringLiteral("tahoma"), 10, true);
}

// With lineEnd the text goes through printLine, and drawOrderPdf then reads currentY to place the
// next band.
void printAt(Printer &p, double x, double y, const QString &text, bool lineEnd)
{
    p.setPosition(x, y);
    if (lineEnd)
        p.printLine(text);
    else
        p.printInline(text);
}

void band(Printer &p, double x1, double y1, double x2, double y2)
{
    p.filledBox(x1, y1, x2, y2, kBandGrey);
    p.box(x1, y1, x2, y2);
}

// The rule spans the full 680 width, and the texts sit 5 units below it. The font is left at
// pageNumberSize; the next print resets it through orderLineFont.
void orderFooter(Printer &p, const QString &dataw, const QString &name, double rule, int page, int pages,
                 double pageNumberSize)
{
    p.line(0, rule, 680, rule);
    orderLineFont(p);
    printAt(p, 30, rule + 5, dataw, false);
    p.setFontSize(13);
    p.setFontItalic(true);
    printAt(p, 100, rule + 5, QStringLiteral("Cliente : ") + name, false);
    p.setFontItalic(false);
    p.setFontSize(pageNumberSize);
    printAt(p, 400, rule + 5,
       QStringLiteral("Pagina  ") + Printer::numberText(page) + QStringLiteral(" di ") + Printer::numberText(pages),
       false);
}

// Pages after the first get this heading band, which ends at 30; that is why y restarts at 30.
void orderFurtherHeading(Printer &p)
{
    band(p, 10, 10, 510, 30);
    orderLineFont(p);
    printAt(p, 70, 13, QStringLiteral("Descrizione"), true);
    printAt(p, 400, 13, QStringLiteral("Quantità"), true);
    printAt(p, 450, 13, QStringLiteral("Tipo"), true);
}

// 26 lines fit on the first page and 30 on each further page. Examples: 1 to 26 lines give 1 page,
// because (26-26)/30+0.999 truncates to 0; 27 lines give trunc(1.032)+1 = 2; 57 lines give
// trunc(2.032)+1 = 3.
int orderPageCount(int lines)
{
    if (lines <= 0)
        return 0;
    return int(std::trunc((lines - 26) / 30.0 + 0.999)) + 1;
}

void drawOrderPdf(Printer &p, const OrderPdfHeading &h, int lines, const OrderPdfSteps &steps)
{
    // The page count is needed before drawing, because every footer prints "Pagina n di pages".
    const int pages = orderPageCount(lines);
    p.scale(0, 0, 520, 680);
    p.setForeColor(Qt::black);

    // First page, left block.
    setFont(p, QStringLiteral("ARIAL"), 18, true, false, true);
    printAt(p, 10, 0, QStringLiteral("BREX'"), true);
    setFont(p, QStringLiteral("ARIAL"), 10, false);
    printAt(p, 10, 30, QStringLiteral("DISCOUNT"), true);
    setFont(p, QStringLiteral("ARIAL"), 15, true);
    printAt(p, 10, 50, h.tipoOrdine, false);
    if (!h.data1.trimmed().isEmpty()) {
        setFont(p, QStringLiteral("ARIAL"), 10, false);
        printAt(p, 10, 65, QStringLiteral("Valido dal ") + h.data1 + QStringLiteral(" Al ") + h.data2, false);
    }
    if (steps.afterLeftBlock)
        steps.afterLeftBlock();

    // The rest of the heading.
    setFont(p, QStringLiteral("ARIAL"), 12, false);
    printAt(p, 200, 10, QStringLiteral("Cliente: ") + formatNumber(h.codpdv, QStringLiteral("000000")) + QStringLiteral(" Ag. ")
                       + h.disage,
       true);
    setFont(p, QStringLiteral("ARIAL"), 12, true, true);
    printAt(p, 200, 30, h.dsccli, true);
    setFont(p, QStringLiteral("ARIAL"), 12, false);
    printAt(p, 200, 50, h.indirizzo, true);
    printAt(p, 200, 65, h.cap + QLatin1Char(' ') + h.citta + QLatin1Char(' ') + h.provincia, true);
    band(p, 390, 5, 510, 70);
    setFont(p, QStringLiteral("ARIAL"), 30, true);
    printAt(p, 400, 10, QStringLiteral("Ordine"), false);
    setFont(p, QStringLiteral("ARIAL"), 15, true);
    printAt(p, 400, 35, kindText(h.tipatt), false);
    setFont(p, QStringLiteral("ARIAL"), 10, false);
    printAt(p, 10, 85, QStringLiteral("Numero Ordine  ") + QString::number(h.numatt), true);
    printAt(p, 100, 85, QStringLiteral("Data Ordine  ") + h.dataw, true);
    printAt(p, 250, 85, QStringLiteral("Data di consegna: ") + h.datcow, true);
    // The band is placed from the y where the order-number row ended, while the column titles
    // inside it use a fixed y of 100.
    const double b = p.currentY() + 1;
    band(p, 10, b, 510, b + 20);
    p.setFontBold(true);
    printAt(p, 10, 100, QStringLiteral("Codice"), true);
    printAt(p, 80, 100, QStringLiteral("Descrizione"), true);
    printAt(p, 400, 100, QStringLiteral("Quantità"), true);
    printAt(p, 450, 100, QStringLiteral("Tipo"), true);
    p.setFontBold(false);
    double y = p.currentY();

    const QColor rule = Printer::colorFromValue(5);
    int page = 0;
    // When y reaches kPageEnd, the footer's rule is drawn 3 units below y and the page number is
    // incremented before it is printed.
    auto pageFull = [&] {
        if (y >= kPageEnd) {
            orderFooter(p, h.dataw, h.footerName, y + 3, ++page, pages, 8);
            p.newPage();
            orderFurtherHeading(p);
            y = 30;
        }
    };
    for (int i = 0; i < lines; ++i) {
        // Each line takes 20 units: its text row at y, then its rules and note at y + 10.
        y += 10;
        const OrderPdfLine l = steps.line(i);
        orderLineFont(p);
        printAt(p, 10, y, l.article, false);
        printAt(p, 50, y, l.description, false);
        p.line(10, y + 10, 370, y + 10, rule);
        // The packages are grouped by thousands and right-aligned in 9 characters.
        printAt(p, 400, y, fitRight(formatNumber(l.packages, QStringLiteral("###,###,###")), 9), false);
        p.line(390, y + 10, 440, y + 10, rule);
        printAt(p, 450, y, l.unitText, true);
        p.setFontSize(7);
        printAt(p, 220, y + 10, l.note, false);
        p.setFontSize(10);
        p.line(450, y + 10, 470, y + 10, rule);
        if (steps.afterLine)
            steps.afterLine(i);
        y += 10;
        pageFull();
    }
    pageFull();

    orderLineFont(p);
    // The three total rows follow at y + 10, + 20 and + 30, on the page where the lines ended; the
    // two later rows are printed as given.
    printAt(p, 80, y + 10, QStringLiteral("TOTALE ORDINE €  ") + h.totordw + QStringLiteral(" (Imponibile + iva)"), true);
    printAt(p, 80, y + 20, h.rigaw, true);
    printAt(p, 80, y + 30, h.riga2w, true);
    // The last footer is drawn only when the totals end above kPageEnd. With y at 610, 640 is not
    // below 630, and no final footer is drawn.
    if (y + 30 < kPageEnd)
        orderFooter(p, h.dataw, h.footerName, 640, ++page, pages, 8);
}

} // namespace brex::transmission

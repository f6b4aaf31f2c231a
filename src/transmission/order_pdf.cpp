#include "transmission/order_pdf.h"

#include <cmath>

#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::transmission {

using platform::Printer;

namespace {

constexpr double kPageEnd = 630;
const QColor kBandGrey(233, 233, 233);

void font(Printer &p, const QString &name, double size, bool bold, bool italic = false, bool underline = false)
{
    p.setFontName(name);
    p.setFontSize(size);
    p.setFontBold(bold);
    p.setFontItalic(italic);
    p.setFontUnderline(underline);
}

void lineFont(Printer &p)
{
    font(p, QStringLiteral("tahoma"), 10, true);
}

void at(Printer &p, double x, double y, const QString &text, bool lineEnd)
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

void footer(Printer &p, const OrderPdfHeading &h, double c, int page, int pages)
{
    p.line(0, c, 680, c);
    lineFont(p);
    at(p, 30, c + 5, h.dataw, false);
    p.setFontSize(13);
    p.setFontItalic(true);
    at(p, 100, c + 5, QStringLiteral("Cliente : ") + h.footerName, false);
    p.setFontItalic(false);
    p.setFontSize(8);
    at(p, 400, c + 5,
       QStringLiteral("Pagina  ") + Printer::numberText(page) + QStringLiteral(" di ") + Printer::numberText(pages),
       false);
}

void furtherHeading(Printer &p)
{
    band(p, 10, 10, 510, 30);
    lineFont(p);
    at(p, 70, 13, QStringLiteral("Descrizione"), true);
    at(p, 400, 13, QStringLiteral("Quantità"), true);
    at(p, 450, 13, QStringLiteral("Tipo"), true);
}

} // namespace

int orderPageCount(int lines)
{
    if (lines <= 0)
        return 0;
    return int(std::trunc((lines - 26) / 30.0 + 0.999)) + 1;
}

void drawOrderPdf(Printer &p, const OrderPdfHeading &h, int lines, const OrderPdfSteps &steps)
{
    const int pages = orderPageCount(lines);
    p.scale(0, 0, 520, 680);
    p.setForeColor(Qt::black);

    // First page, left block.
    font(p, QStringLiteral("ARIAL"), 18, true, false, true);
    at(p, 10, 0, QStringLiteral("BREX'"), true);
    font(p, QStringLiteral("ARIAL"), 10, false);
    at(p, 10, 30, QStringLiteral("DISCOUNT"), true);
    font(p, QStringLiteral("ARIAL"), 15, true);
    at(p, 10, 50, h.tipoOrdine, false);
    if (!h.data1.trimmed().isEmpty()) {
        font(p, QStringLiteral("ARIAL"), 10, false);
        at(p, 10, 65, QStringLiteral("Valido dal ") + h.data1 + QStringLiteral(" Al ") + h.data2, false);
    }
    if (steps.afterLeftBlock)
        steps.afterLeftBlock();

    // The rest of the heading.
    font(p, QStringLiteral("ARIAL"), 12, false);
    at(p, 200, 10, QStringLiteral("Cliente: ") + formatNumber(h.codpdv, QStringLiteral("000000")) + QStringLiteral(" Ag. ")
                       + h.disage,
       true);
    font(p, QStringLiteral("ARIAL"), 12, true, true);
    at(p, 200, 30, h.dsccli, true);
    font(p, QStringLiteral("ARIAL"), 12, false);
    at(p, 200, 50, h.indirizzo, true);
    at(p, 200, 65, h.cap + QLatin1Char(' ') + h.citta + QLatin1Char(' ') + h.provincia, true);
    band(p, 390, 5, 510, 70);
    font(p, QStringLiteral("ARIAL"), 30, true);
    at(p, 400, 10, QStringLiteral("Ordine"), false);
    font(p, QStringLiteral("ARIAL"), 15, true);
    at(p, 400, 35, kindText(h.tipatt), false);
    font(p, QStringLiteral("ARIAL"), 10, false);
    at(p, 10, 85, QStringLiteral("Numero Ordine  ") + QString::number(h.numatt), true);
    at(p, 100, 85, QStringLiteral("Data Ordine  ") + h.dataw, true);
    at(p, 250, 85, QStringLiteral("Data di consegna: ") + h.datcow, true);
    const double b = p.currentY() + 1;
    band(p, 10, b, 510, b + 20);
    p.setFontBold(true);
    at(p, 10, 100, QStringLiteral("Codice"), true);
    at(p, 80, 100, QStringLiteral("Descrizione"), true);
    at(p, 400, 100, QStringLiteral("Quantità"), true);
    at(p, 450, 100, QStringLiteral("Tipo"), true);
    p.setFontBold(false);
    double y = p.currentY();

    const QColor rule = Printer::colorFromValue(5);
    int page = 0;
    auto pageFull = [&] {
        if (y >= kPageEnd) {
            footer(p, h, y + 3, ++page, pages);
            p.newPage();
            furtherHeading(p);
            y = 30;
        }
    };
    for (int i = 0; i < lines; ++i) {
        y += 10;
        const OrderPdfLine l = steps.line(i);
        lineFont(p);
        at(p, 10, y, l.article, false);
        at(p, 50, y, l.description, false);
        p.line(10, y + 10, 370, y + 10, rule);
        at(p, 400, y, fitRight(formatNumber(l.packages, QStringLiteral("###,###,###")), 9), false);
        p.line(390, y + 10, 440, y + 10, rule);
        at(p, 450, y, l.unitText, true);
        p.setFontSize(7);
        at(p, 220, y + 10, l.note, false);
        p.setFontSize(10);
        p.line(450, y + 10, 470, y + 10, rule);
        if (steps.afterLine)
            steps.afterLine(i);
        y += 10;
        pageFull();
    }
    pageFull();

    lineFont(p);
    at(p, 80, y + 10, QStringLiteral("TOTALE ORDINE €  ") + h.totordw + QStringLiteral(" (Imponibile + iva)"), true);
    at(p, 80, y + 20, h.rigaw, true);
    at(p, 80, y + 30, h.riga2w, true);
    if (y + 30 < kPageEnd)
        footer(p, h, 640, ++page, pages);
}

} // namespace brex::transmission

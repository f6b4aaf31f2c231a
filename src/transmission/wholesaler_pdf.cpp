/*
 * Draws the mode-2 order on a Printer: a sender block chosen by the agent field, then the customer
 * and order identity and a column band. After that comes one ruled row per line, fetched with
 * steps.line and followed by steps.afterLine. Each row moves y down by 20 units. When y reaches
 * kPageEnd, the page gets a footer and the next page starts at y 30 under a shorter heading. The
 * last footer is drawn at 640, and the document is left open.
 */
#include "transmission/wholesaler_pdf.h"

#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "transmission/order_pdf.h"

namespace brex::transmission {

using platform::Printer;

namespace {

constexpr double kPageEnd = 630;

QString senderLine(const char *text)
{
    return fitLeft(QString::fromUtf8(text), 31);
}

} // namespace

// Compares the first six characters exactly, case included; a shorter field is compared whole, so
// it cannot match.
bool isAgentStore(const QString &disage)
{
    return disage.left(6) == QLatin1String("TOBIEL");
}

void drawWholesalerPdf(Printer &p, const WholesalerHeading &h, int lines, const WholesalerSteps &steps)
{
    const int pages = orderPageCount(lines);
    p.scale(0, 0, 520, 680);
    p.setForeColor(Qt::black);

    const QString arial = QStringLiteral("ARIAL");
    const bool agent = isAgentStore(h.disage);
    setFont(p, arial, 18, true, false, true);
    // Agent stores get the single agent line; all others also get the street and town lines.
    printAt(p, 10, 0, senderLine(agent ? kSenderAgent : kSenderCompany), true);
    setFont(p, arial, 10, false);
    if (!agent) {
        printAt(p, 10, 20, senderLine(kSenderStreet), true);
        printAt(p, 10, 30, senderLine(kSenderTown), true);
    }
    setFont(p, arial, 12, false);
    printAt(p, 200, 10,
            QStringLiteral("Cliente: ") + formatNumber(h.codpdv, QStringLiteral("000000")) + QStringLiteral(" Ag. ")
                + h.disage,
            true);
    setFont(p, arial, 12, true, true);
    printAt(p, 200, 30, h.customerName, true);
    setFont(p, arial, 12, false);
    printAt(p, 200, 50, h.indirizzo, true);
    printAt(p, 200, 65, h.cap + QLatin1Char(' ') + h.citta + QLatin1Char(' ') + h.provincia, true);
    setFont(p, arial, 30, true);
    printAt(p, 130, 50, QStringLiteral("Ordine"), false);
    setFont(p, arial, 10, false);
    printAt(p, 10, 70, QStringLiteral("Numero Ordine  ") + QString::number(h.numatt), true);
    printAt(p, 10, 80, QStringLiteral("Data Ordine  ") + h.dataw, true);
    printAt(p, 200, 85, QStringLiteral("Data di consegna: ") + h.datcow, true);
    // The band starts just below wherever the last heading text ended.
    const double b = p.currentY() + 1;
    band(p, 10, b, 510, b + 20);
    setFont(p, arial, 10, true);
    printAt(p, 70, 100, QStringLiteral("Descrizione"), true);
    printAt(p, 400, 100, QStringLiteral("Quantità"), true);
    printAt(p, 450, 100, QStringLiteral("Tipo"), true);
    double y = p.currentY();

    const QColor rule = Printer::colorFromValue(5);
    // Counts the footers drawn, so each footer shows its own number against the total from
    // orderPageCount.
    int page = 0;
    for (int i = 0; i < lines; ++i) {
        const WholesalerLine l = steps.line(i);
        y += 10;
        orderLineFont(p);
        printAt(p, 50, y, fitLeft(l.description, 50), false);
        // Each row's rules sit 10 units below its text, and the next row's text starts 10 units
        // below that.
        const double u = y + 10;
        p.line(50, u, 350, u, rule);
        printAt(p, 400, y, fitRight(formatNumber(l.packages, QStringLiteral("###,###,###")), 9), false);
        p.line(390, u, 440, u, rule);
        if (!l.unitText.isEmpty())
            printAt(p, 450, y, l.unitText, true);
        p.setFontSize(7);
        printAt(p, 220, y, l.note, false);
        p.setFontSize(10);
        p.line(450, u, 470, u, rule);
        y = u;
        // Runs after the row is drawn and before the page check, so the caller's cursor advances
        // on every row, including one that ends a page.
        if (steps.afterLine)
            steps.afterLine(i);
        // The check comes after the row, so the row that crosses the limit stays on its page and
        // its footer sits 3 units below it.
        if (y >= kPageEnd) {
            orderFooter(p, h.dataw, h.customerName, y + 3, ++page, pages, 8);
            p.newPage();
            orderFurtherHeading(p);
            y = 30;
        }
    }
    orderFooter(p, h.dataw, h.customerName, 640, ++page, pages, 10);
}

} // namespace brex::transmission

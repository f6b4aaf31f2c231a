#include "orders/order_print.h"

#include <QList>
#include <QStringList>

#include <algorithm>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/recordset.h"
#include "core/platform/messages.h"
#include "core/platform/printer.h"
#include "core/platform/printer_current.h"
#include "core/platform/prt01.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "orders/order_lines.h"
#include "orders/orders_common.h"

namespace brex::orders {

namespace {

constexpr int kLinesPerPage = 65;
constexpr double kRuleEnd = 16000; // twips; beyond a portrait page, the printer clips it

const char *const kFont = "courier new";
const char *const kQuantityMask = "###,###,###";
const char *const kPriceMask = "###,##0.0000";
const char *const kAmountMask = "#,###,##0.00";
const char *const kTaxableMask = "#,###,###.00";

const QString kColumnHeading = QStringLiteral(
    "Codice           Descrizione               Codice Ean      Imb.  U.M.   Colli    Pezzi      Prezzo      "
    "Importo    Iva  ");

// A field of fixed width: a longer value keeps its leftmost characters.
QString field(const QString &value, int width, bool rightAligned)
{
    if (value.size() >= width)
        return value.left(width);
    return rightAligned ? value.rightJustified(width, QLatin1Char(' ')) : value.leftJustified(width, QLatin1Char(' '));
}

// A fixed-width text of the process-wide records at its full width; characters never set print as blanks.
QString fullWidth(QString text, int width)
{
    text.replace(QChar(u'\0'), QLatin1Char(' '));
    return field(text, width, false);
}

struct ReadLine {
    OrderPrintLine line;
    double vatRate = 0; // percent
    bool risen = false;
};

void rule(platform::Printer &p)
{
    const double y = p.currentY() + 1;
    p.line(0, y, kRuleEnd, y);
}

// The customer's line of the heading: the first page gives the customer's code.
QString customerLine(const OrderPrintData &data, bool firstPage)
{
    const QString name = fullWidth(data.dsccli, 35);
    const QString site = fullWidth(data.dscsed, 35);
    if (firstPage)
        return QStringLiteral("Cliente:--") + QString::number(data.codcli) + QStringLiteral("--") + name
               + QLatin1Char(' ') + site;
    return QStringLiteral("Cliente:  ") + name + QStringLiteral("  ") + site;
}

// Width in twips of the ink of a text (its closing blanks draw nothing) in Courier of the size given.
double inkWidth(platform::Printer &p, double size, bool bold, QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    p.setFontName(QLatin1String(kFont));
    p.setFontSize(size);
    p.setFontBold(bold);
    return p.textWidth(text);
}

const QString kTitle = QString(20, QLatin1Char(' ')) + QStringLiteral("***   STAMPA ORDINE   ***");

// The heading's line of the order, its dates and the page.
QString orderLine(const OrderPrintData &data, int page)
{
    return QStringLiteral("        Ordine numero ") + QString::number(data.number) + QStringLiteral(" Anno ")
           + QString::number(data.year) + QStringLiteral(" del ") + fullWidth(data.datsel, 10)
           + QStringLiteral("        Richiesta il ") + formatDate(data.today) + QStringLiteral("         Pag. ")
           + QString::number(page);
}

void heading(platform::Printer &p, const OrderPrintData &data, bool firstPage)
{
    p.setFontName(QLatin1String(kFont));
    p.setFontSize(16);
    p.setFontBold(false);
    p.printLine(kTitle);

    p.setFontSize(12);
    p.printLine(customerLine(data, firstPage));
    p.printLine(QStringLiteral("       "));

    p.setFontSize(10);
    p.printLine(orderLine(data, p.page()));
    rule(p);
    p.printLine();

    p.setFontSize(8);
    p.setFontBold(true);
    p.printLine(kColumnHeading);
    rule(p);
    p.printLine();
    p.setFontBold(false);
}

// The totals under the lines, printed in bold 10 points.
QStringList totalLines(const QList<ReadLine> &lines)
{
    double packages = 0;
    Currency taxable;
    double vat = 0;
    for (const ReadLine &r : lines) {
        packages += r.line.packages;
        const Currency amount = Currency::fromDouble(r.line.amount);
        taxable += amount;
        vat += amount.toDouble() * (r.vatRate / 100.0);
    }
    return {QStringLiteral("   Totale Colli = ") + field(formatNumber(packages, QLatin1String(kQuantityMask)), 11, false),
            QStringLiteral("   Totale Imponibile = ") + formatNumber(taxable.toDouble(), QLatin1String(kTaxableMask))
                + QStringLiteral("   Totale Iva = ") + formatNumber(vat, QLatin1String(kAmountMask))
                + QStringLiteral("   Totale generale = ") + plainTotal(taxable.toDouble() + vat)};
}

// The number of the last page: a page holds kLinesPerPage lines, and the one after a full page is begun with its
// heading even when no line follows.
int lastPage(const QList<ReadLine> &lines)
{
    return int(lines.size() / kLinesPerPage) + 1;
}

// The page is as wide as its widest text line: the title, the customer's and site's names in 12 points, the
// order's line with the last page's number (the widest), the column heading, a row or a total. Wider than the
// sheet, it is scaled to it whole; the rules, drawn to 16000, are cut at its edge.
double pageWidth(platform::Printer &p, const OrderPrintData &data, const QList<ReadLine> &lines,
                 const QStringList &totals)
{
    double width = std::max({inkWidth(p, 16, false, kTitle), inkWidth(p, 12, false, customerLine(data, true)),
                             inkWidth(p, 12, false, customerLine(data, false)),
                             inkWidth(p, 10, false, orderLine(data, lastPage(lines))),
                             inkWidth(p, 8, true, kColumnHeading)});
    for (const ReadLine &r : lines)
        width = std::max(width, inkWidth(p, 8, r.risen, orderPrintText(r.line)));
    for (const QString &total : totals)
        width = std::max(width, inkWidth(p, 10, true, total));
    return width;
}

// The order's lines with their price rises, read before anything is printed.
QList<ReadLine> readLines(const OrderPrintData &data)
{
    db::DataSource lines;
    lines.setDatabaseName(data.dbPath);
    lines.setRecordSource(linesSelect() + allLinesWhere(data.year, data.number) + lineOrder());
    lines.refresh();

    auto database = db::Database::open(data.dbPath);
    db::Recordset variations = database->openTable(QStringLiteral("variazioni"));
    variations.setIndex(QStringLiteral("primary"));

    QList<ReadLine> read;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        ReadLine r;
        const db::Value code = lines.field(QStringLiteral("Articoli"));
        r.line.code = db::displayText(code);
        r.line.description = lines.field(QStringLiteral("Descrizione")).toString();
        r.line.ean = lines.field(QStringLiteral("CodiceEan")).toString();
        r.line.packageSize = db::displayText(lines.field(QStringLiteral("Imb")));
        r.line.unit = lines.field(QStringLiteral("UM")).toString();
        r.line.packages = numericValue(lines.field(QStringLiteral("Colli")));
        r.line.pieces = numericValue(lines.field(QStringLiteral("Pezzi")));
        r.line.price = numericValue(lines.field(QStringLiteral("Prezzo_C")));
        r.line.amount = numericValue(lines.field(QStringLiteral("Totale")));
        r.line.vat = db::displayText(lines.field(QStringLiteral("Iva")));
        r.vatRate = numericValue(lines.field(QStringLiteral("Iva")));

        if (!db::isNull(code)) {
            // The variation's key is the code right-aligned in 9 characters, as the line's code field holds it.
            variations.seek(QStringLiteral("="), field(r.line.code, 9, true));
            if (!variations.noMatch()) {
                const double perc = numericValue(variations.field(QStringLiteral("perc")));
                if (perc > 0) {
                    r.risen = true;
                    r.line.variation = formatNumber(perc, QStringLiteral("###"));
                }
            }
        }
        read.append(r);
    }
    return read;
}

} // namespace

QString orderPrintText(const OrderPrintLine &line)
{
    const QString blank(1, QLatin1Char(' '));
    return field(line.code, 9, true) + blank + field(line.description, 30, false) + QStringLiteral("   ")
           + field(line.ean, 13, false) + QStringLiteral("  ") + field(line.packageSize, 3, true)
           + QStringLiteral("   ") + field(line.unit, 3, true) + blank
           + field(formatNumber(line.packages, QLatin1String(kQuantityMask)), 9, true) + blank
           + field(formatNumber(line.pieces, QLatin1String(kQuantityMask)), 9, true) + QStringLiteral("  ")
           + field(formatNumber(line.price, QLatin1String(kPriceMask)), 9, true) + QStringLiteral("  ")
           + line.variation + blank + field(formatNumber(line.amount, QLatin1String(kAmountMask)), 11, true)
           + QStringLiteral("  ") + field(line.vat, 3, true);
}

QString plainTotal(double total)
{
    double rounded = 0;
    if (!parseItalianNumber(formatNumber(total, QLatin1String(kAmountMask)), &rounded))
        rounded = 0;
    return plainText(Currency::fromDouble(rounded));
}

bool printOrder(platform::Printer &p, const OrderPrintData &data)
{
    const QList<ReadLine> lines = readLines(data);

    // The printer is one for the whole run: a scale, colour or line width left by an earlier report must not
    // move or restyle this one, which is laid out in twips in the default colour and width.
    p.setScaleMode(platform::ScaleMode::Twips);
    p.setForeColor(Qt::black);
    p.setDrawWidth(1);
    p.setFontItalic(false);
    p.setFontUnderline(false);
    p.setPosition(0, 0);
    const QStringList totals = totalLines(lines);
    p.setPageSizeTwips(QSizeF(pageWidth(p, data, lines, totals), 0));
    heading(p, data, true);

    int onPage = 0;
    for (const ReadLine &r : lines) {
        p.setFontName(QLatin1String(kFont));
        p.setFontSize(8);
        p.setFontBold(r.risen);
        p.printLine(orderPrintText(r.line));

        if (++onPage == kLinesPerPage) {
            rule(p);
            p.newPage();
            p.printLine();
            heading(p, data, false);
            onPage = 0;
        }
    }

    rule(p);
    p.printLine();
    p.setFontSize(10);
    p.setFontBold(true);
    for (const QString &total : totals)
        p.printLine(total);
    p.setFontBold(false);
    return p.endDoc();
}

void printCurrentOrder()
{
    const Ordatt &o = mod().ordatt;
    const Parneg &pn = mod().parneg;
    OrderPrintData data;
    data.dbPath = mod().perfil.perdat;
    data.year = o.annatt;
    data.number = o.numatt;
    data.datsel = o.datsel.str();
    data.codcli = pn.codcli;
    data.dsccli = pn.dsccli.str();
    data.dscsed = pn.dscsed.str();
    data.today = Clock::today();

    platform::Printer &printer = platform::currentPrinter();
    bool printed = true;
    {
        platform::PrintProgress progress;
        guarded([&] { printed = printOrder(printer, data); });
    }
    platform::reportPrintOutcome(printed, printer);
}

} // namespace brex::orders

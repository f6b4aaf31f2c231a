#include "inventory/inventory_print.h"

#include "core/db/datasource.h"
#include "core/platform/printer.h"
#include "core/state/modulo1.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "inventory/inventory_records.h"

#include <QStringList>

#include <algorithm>

namespace brex::inventory {

using platform::Printer;

namespace {

const QString kCourier = QStringLiteral("courier new");

QString spc(int n) { return QString(n, QLatin1Char(' ')); }

// A field as text: Null prints as nothing.
QString fieldText(const db::DataSource &rows, int row, const char *name)
{
    const db::Value v = rows.value(row, QLatin1String(name));
    return db::isNull(v) ? QString() : db::displayText(v);
}

double fieldNumber(const db::DataSource &rows, int row, const char *name)
{
    return rows.value(row, QLatin1String(name)).toDouble();
}

// A whole number of ten-thousandths divided by `divisor`, half to the even neighbour.
qint64 divideHalfEven(qint64 value, qint64 divisor)
{
    qint64 q = value / divisor;
    const qint64 r = value % divisor;
    const qint64 twice = 2 * (r < 0 ? -r : r);
    if (twice > divisor || (twice == divisor && (q % 2) != 0))
        q += value < 0 ? -1 : 1;
    return q;
}

void rule(Printer &p)
{
    const double y = p.currentY() + 1;
    p.line(0, y, 16000, y);
}

// The customer's line of the heading: the store's code and names from its record on the following pages (and
// on every page of the listing), the shop's code and name on the first page of the store's printout.
QString customerLine(bool continuation)
{
    const Modulo1 &m = mod();
    if (continuation)
        return QStringLiteral("Cliente:") + m.recazi.azicod.str() + QLatin1Char(' ') + m.recazi.azirs1.str()
               + QLatin1Char(' ') + m.recazi.azirs2.str();
    return QStringLiteral("Cliente:") + QString::number(m.parneg.codpdv) + QLatin1Char(' ') + m.parneg.dsccli.str();
}

const QString kTitle = spc(18) + QStringLiteral("***   STAMPA INVENTARIO   ***");

// The heading's line of the month and the page.
QString monthLine(int page)
{
    const Modulo1 &m = mod();
    return QStringLiteral("                Inventario     mese  ") + QString::number(m.ordatt.messel) +
           QStringLiteral("  Anno  ") + QString::number(m.ordatt.annsel) + QStringLiteral("                  Pag. ") +
           QString::number(page);
}

// A printout's rows and what it prints under them, in bold 10 points.
struct Body {
    QStringList rows;
    QStringList totals;
};

// The number of the last page: a page holds 65 rows, and the one after a full page is begun with its heading
// even when no row follows.
int lastPage(const Body &body)
{
    return int(body.rows.size() / 65) + 1;
}

// The printout's page is as wide as its widest text line: the title, the customer's line and the month's line
// with the last page's number in 12 points (names as long as their fields reach past an A4 sheet), the column
// heading, 119 characters of 8-point Courier (a hair wider than an A4 sheet's printable area), a row or a total.
// The printer scales it to the sheet; the rules, drawn to 16000, are cut at its edge.
void declarePage(Printer &p, bool continuation, const Body &body)
{
    const platform::PrinterFont font = p.font();
    const auto inkWidth = [&p](double size, bool bold, bool italic, const QString &text) {
        p.setFontName(kCourier);
        p.setFontSize(size);
        p.setFontBold(bold);
        p.setFontItalic(italic);
        QString ink = text;
        while (!ink.isEmpty() && ink.back().isSpace())
            ink.chop(1);
        return p.textWidth(ink) * p.twipsPerUnitX();
    };
    double width = std::max({inkWidth(16, true, true, kTitle), inkWidth(12, true, true, monthLine(lastPage(body))),
                             inkWidth(8, true, false, QString::fromLatin1(kInventoryColumnHeading))});
    for (const bool later : {continuation, true})
        width = std::max(width, inkWidth(12, true, true, customerLine(later)));
    for (const QString &row : body.rows)
        width = std::max(width, inkWidth(8, false, false, row));
    for (const QString &total : body.totals)
        width = std::max(width, inkWidth(10, true, false, total));
    p.setPageSizeTwips(QSizeF(width, 0));
    p.setFont(font);
}

void heading(Printer &p, bool continuation)
{
    p.setFontName(kCourier);
    p.setFontBold(true);
    p.setFontItalic(true);
    p.setFontSize(16);
    p.printLine(kTitle);
    p.setFontSize(12);
    p.printLine(customerLine(continuation));
    p.printLine(spc(7));
    p.printLine(monthLine(p.page()));
    p.setFontItalic(false);
    p.setFontSize(8);
    rule(p);
    p.printLine();
    p.printLine(QLatin1String(kInventoryColumnHeading));
    rule(p);
    p.setFontBold(false);
    p.printLine();
}

// Row by row: amount x (rate / 100), both kept to four decimals.
Currency rowTax(Currency amount, const QString &iva)
{
    const Currency rate = Currency::fromDouble(leadingNumber(iva));
    const Currency perHundred = Currency::fromUnits(divideHalfEven(rate.units(), 100));
    return Currency::fromUnits(divideHalfEven(amount.units() * perHundred.units(), Currency::scale));
}

// Amount plus tax as the two-decimal text reads back (so the grand total carries two decimals).
Currency grandTotal(Currency amount, Currency tax)
{
    Currency grand;
    Currency::parse(formatNumber((amount + tax).toDouble(), QStringLiteral("#,###,##0.00")), &grand);
    return grand;
}

// A row in the rows' font (bold and italic stay as the heading left them).
void printRow(Printer &p, const QString &line)
{
    p.setFontName(kCourier);
    p.setFontSize(8);
    p.printLine(line);
}

QString finalLine(const QString &amountText, const QString &taxText, Currency grand)
{
    return spc(3) + QStringLiteral("Totale Imponibile = ") + amountText + QStringLiteral("   ") +
           QStringLiteral("Totale Iva = ") + taxText + QStringLiteral("   ") + QStringLiteral("Totale generale = ") +
           plainText(grand);
}

// Prints a printout: the heading, the rows 65 a page with the heading again on every later page, the totals.
// The printer window's listing closes a full page with a blank line and a rule; the grid editors' printout
// opens the next page with a blank line.
bool printBody(Printer &p, bool continuation, const Body &body, bool listing)
{
    declarePage(p, continuation, body);
    heading(p, continuation);
    int counter = 0;
    for (const QString &row : body.rows) {
        printRow(p, row);
        if (++counter == 65) {
            if (listing) {
                p.printLine();
                rule(p);
                p.newPage();
            } else {
                p.newPage();
                p.printLine();
            }
            heading(p, true);
            counter = 0;
        }
    }
    rule(p);
    p.printLine();
    p.setFontSize(10);
    p.setFontBold(true);
    for (const QString &total : body.totals)
        p.printLine(total);
    return p.endDoc();
}

} // namespace

QString printerWindowSql(int anno, int mese)
{
    return QStringLiteral("SELECT [Articolo],[Quantita],[Ean],[Descrizione],[UnitaM],[Imballo],[Prezzo],[Iva],[totrig],"
                          "[Colli]as Pezzi,[Anno],[Mese] FROM inventario ") +
           QStringLiteral(" WHERE anno = ") + QString::number(anno) + QStringLiteral(" AND mese =") +
           QString::number(mese) + QStringLiteral(" ORDER BY Descrizione");
}

QString inventoryPrintRow(const db::DataSource &rows, int row, bool withArticle)
{
    const double quantita = fieldNumber(rows, row, "Quantita");
    const double pezzi = fieldNumber(rows, row, "Pezzi");
    const Currency prezzo = db::toCurrency(rows.value(row, QStringLiteral("Prezzo")));
    const Currency totrig = db::toCurrency(rows.value(row, QStringLiteral("totrig")));
    const QString article = withArticle ? fieldText(rows, row, "Articolo") : QStringLiteral("0");
    const QString description = fieldText(rows, row, "Descrizione");
    return fitRight(article, 5) + spc(1) + (withArticle ? fitRight(description, 30) : fitLeft(description, 30)) + spc(7) +
           fitLeft(fieldText(rows, row, "Ean"), 13) + spc(2) + fitRight(fieldText(rows, row, "Imballo"), 3) +
           spc(3) + fitRight(fieldText(rows, row, "UnitaM"), 3) + spc(1) +
           fitRight(formatNumber(quantita, QStringLiteral("###,###,###")), 9) + spc(1) +
           fitRight(formatNumber(pezzi, QStringLiteral("###,###,###")), 9) + spc(2) +
           fitRight(formatNumber(prezzo.toDouble(), QStringLiteral("###,##0.000")), 9) + spc(3) +
           fitRight(formatNumber(totrig.toDouble(), QStringLiteral("#,###,##0.00")), 11) + spc(3) +
           fitRight(fieldText(rows, row, "Iva"), 3);
}

void VatTable::calc_iva(const QString &ivaapp, Currency impapp)
{
    const qint64 rate = toInt16(leadingNumber(ivaapp));
    const Currency tax = Currency::fromUnits(divideHalfEven(impapp.units() * rate, 100));
    for (Entry &e : m_entries)
        if (e.ivacod == ivaapp) {
            e.ivaimp = e.ivaimp + impapp;
            e.ivatot = e.ivatot + tax;
            return;
        }
    m_entries.append({ivaapp, impapp, tax});
}

InventoryPrintResult printInventory(Printer &p, const db::DataSource &rows, GridKind kind)
{
    loadRecazi();
    const bool store = kind == GridKind::Store;
    VatTable vat;
    Body body;
    Currency amount;
    Currency taxTotal;
    double valued = 0;
    qint32 notValued = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        body.rows << inventoryPrintRow(rows, r);
        const double quantita = fieldNumber(rows, r, "Quantita");
        if (fitLeft(fieldText(rows, r, "Descrizione"), 30).startsWith(QLatin1String("AAA")))
            notValued = toInt32(notValued + quantita);
        else
            valued += quantita;
        const Currency totrig = db::toCurrency(rows.value(r, QStringLiteral("totrig")));
        const QString iva = fieldText(rows, r, "Iva");
        if (store) {
            vat.calc_iva(fitLeft(iva, 2), totrig);
        } else {
            taxTotal = taxTotal + rowTax(totrig, iva);
        }
        amount = amount + totrig;
    }

    const QString amountText = formatNumber(amount.toDouble(), QStringLiteral("#,###,##0.00"));
    const QString valuedText = fitLeft(formatNumber(valued, QStringLiteral("###,###,###")), 11);
    Currency grand;
    Currency::parse(amountText, &grand);
    body.totals << spc(3) + QStringLiteral("Totale Pezzi = ") + valuedText +
                       QStringLiteral("  Totale Pezzi non valorizzati  = ") + QString::number(notValued);
    QString taxText = formatNumber(0, QStringLiteral("#,###,##0.00"));
    if (store) {
        bool anyLine = false;
        for (const VatTable::Entry &e : vat.entries()) {
            if (e.ivatot == Currency())
                continue;
            taxTotal = taxTotal + e.ivatot;
            anyLine = true;
            body.totals << QStringLiteral(" Aliquota ") + e.ivacod + QLatin1Char('%') + spc(3) +
                               QStringLiteral("Imponibile ") + plainText(e.ivaimp) + spc(3) + QStringLiteral("Imposta ") +
                               spc(2) + Printer::numberText(e.ivatot.toDouble());
        }
        if (anyLine)
            taxText = plainText(taxTotal);
        grand = grand + taxTotal;
    } else {
        taxText = formatNumber(taxTotal.toDouble(), QStringLiteral("#,###,##0.00"));
        grand = grandTotal(amount, taxTotal);
    }
    body.totals << finalLine(amountText, taxText, grand);
    const bool printed = printBody(p, !store, body, false);
    return {amount, printed};
}

bool printInventoryListing(Printer &p, const db::DataSource &rows)
{
    loadRecazi();
    Body body;
    Currency amount;
    Currency taxTotal;
    double quantity = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        body.rows << inventoryPrintRow(rows, r, true);
        quantity += fieldNumber(rows, r, "Quantita");
        const Currency totrig = db::toCurrency(rows.value(r, QStringLiteral("totrig")));
        taxTotal = taxTotal + rowTax(totrig, fieldText(rows, r, "Iva"));
        amount = amount + totrig;
    }
    body.totals << spc(3) + QStringLiteral("Totale Colli = ") +
                       fitLeft(formatNumber(quantity, QStringLiteral("###,###,###")), 11);
    body.totals << finalLine(formatNumber(amount.toDouble(), QStringLiteral("#,###,##0.00")),
                             formatNumber(taxTotal.toDouble(), QStringLiteral("#,###,##0.00")),
                             grandTotal(amount, taxTotal));
    return printBody(p, true, body, true);
}

} // namespace brex::inventory

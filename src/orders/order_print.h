#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include "core/values/currency.h"

namespace brex::platform {
class Printer;
}

// The order print: a fixed-pitch list in "courier new" with a heading (customer, order number, year and date,
// print date, page), one line per order line in fixed columns, and the totals of packages, taxable amount,
// VAT and order total. Lines of articles whose price has risen in the pending price variations are printed
// in bold with the percentage of the rise. A page holds 65 order lines; the heading is repeated on each new
// page.
namespace brex::orders {

// What the print shows besides the lines.
struct OrderPrintData {
    QString dbPath;      // Windows path of the main database
    qint32 year = 0;     // annatt
    qint32 number = 0;   // numatt
    QString datsel;      // date text of the order as chosen in the order list (blank for a new order)
    qint32 codcli = 0;   // customer code
    QString dsccli;      // customer name, printed at its 35 characters
    QString dscsed;      // delivery site, printed at its 35 characters
    QDate today;         // print date
};

// One order line as the print lays it out.
struct OrderPrintLine {
    QString code;        // Articoli
    QString description; // Descrizione
    QString ean;         // CodiceEan
    QString packageSize; // Imb
    QString unit;        // UM
    double packages = 0; // Colli (packages)
    double pieces = 0;   // Pezzi
    double price = 0;    // Prezzo_C
    QString variation;   // the rise in percent, whole ("12"); empty when none
    double amount = 0;   // Totale
    QString vat;         // Iva
};

// The printed text of a line: fixed fields, numbers right-aligned, texts left-aligned, each cut to its
// field; the variation stands between price and amount and shifts the fields after it.
QString orderPrintText(const OrderPrintLine &line);

// The order total as the print writes it: rounded to 2 decimals, then a plain number with a decimal comma,
// no thousands separator and no trailing zeros (1234.5 -> "1234,5", 0 -> "0").
QString plainTotal(double total);

// Draws the order on the printer and ends the document. Reads the order's lines (in line order) and the
// price variations; changes nothing. An order without lines prints its heading and zero totals.
// Returns false when the printer failed (printer.error() says why). Database failures throw
// brex::db::DbError before anything is printed.
[[nodiscard]] bool printOrder(platform::Printer &printer, const OrderPrintData &data);

// The editor's "Stampa": the current order (ordatt) on the process's current printer, with the window
// "Stampa In Corso..." shown while it runs. Failures are shown to the user.
void printCurrentOrder();

} // namespace brex::orders

/*
 * Prints the variation lists from the browser's data source. inList decides whether a row belongs
 * to a kind; stampa collects the matching row indexes first, then draws testap's heading and one
 * ruled row per match, starting a new page after every 37 rows. kColumns serves both the column
 * titles and the cells, so titles and rows share their boxes. The cursor c is shared state: stampa
 * resets c.stpy from the printer's current Y after each heading and advances it by 15 for each
 * row.
 */
#include "variations/variation_lists.h"

#include <QList>

#include <array>

#include "core/db/datasource.h"
#include "core/platform/printer.h"
#include "core/state/posstp.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"

namespace brex::variations {

namespace {

using db::Value;

// 37 rows of 15 units take 555 of the scale's 650.
constexpr int kRowsPerPage = 37;

// Box edges are in the user scale; each column's right edge is the next column's left edge, from
// 10 to 450.
struct Column {
    qint32 left, right;
    const char *heading;
    const char *field; // listing field, none for the last box
    const char *mask;  // display mask, none for the text as stored
};

const std::array<Column, 11> kColumns = {{
    {10, 40, "Codice", "codice", nullptr},
    {40, 150, " Descrizione", "descrizione", nullptr},
    {150, 200, " Barcode", "ean", nullptr},
    {200, 235, "Prezzo V.", "przvec", "##,##0.0000"},
    {235, 270, "Prezzo N.", "prezzo", "##,##0.0000"},
    {270, 290, "% Var.", "perc", "##0.00"},
    {290, 320, "Rep.", "reparto", nullptr},
    {320, 350, "Azi.", "cod_az", nullptr},
    {350, 380, "MargV", "margv", nullptr},
    {380, 410, "MargN", "margn", nullptr},
    {410, 450, "", nullptr, nullptr},
}};

// Empty for the last box and for Null fields; masked columns are formatted as numbers, the others
// shown as stored.
QString cellText(const db::DataSource &listing, int row, const Column &column)
{
    if (!column.field)
        return QString();
    const Value v = listing.value(row, QLatin1String(column.field));
    if (db::isNull(v))
        return QString();
    return column.mask ? formatNumber(v.toDouble(), QLatin1String(column.mask)) : db::displayText(v);
}

// A comparison with a Null field never leaves the row out.
bool is(const Value &v, bool (*test)(double))
{
    // A Null value makes this false, and the "N" and "R" tests negate it, so a Null keeps the row
    // in the list.
    return !db::isNull(v) && test(v.toDouble());
}

// An empty box is written back as "0" before parsing, so the caller's text changes; only the
// number the text begins with counts.
double thresholdValue(QString *threshold)
{
    if (threshold->isEmpty())
        *threshold = QStringLiteral("0");
    return leadingNumber(*threshold);
}

} // namespace

QString listQuestion(const QString &kind)
{
    if (kind == QLatin1String("N"))
        return QStringLiteral("Attenzione  !!  Sei sicuro di voler Stampare solo i prodotti nuovi ?");
    if (kind == QLatin1String("+"))
        return QStringLiteral("Attenzione  !!  Sei sicuro di voler Stampare solo i prodotti aumentati di prezzo ?");
    if (kind == QLatin1String("-"))
        return QStringLiteral("Attenzione  !!  Sei sicuro di voler Stampare solo prodotti con margine negativo?");
    // Any other kind, "R" included, gets the department question.
    return QStringLiteral("Attenzione  !!  Sei sicuro di voler Stampare solo i prodotti a reparto = 0  ?");
}

QString listTitle(const QString &kind)
{
    if (kind == QLatin1String("N"))
        return QStringLiteral("LISTA ARTICOLI NUOVI");
    if (kind == QLatin1String("+"))
        return QStringLiteral("LISTA ARTICOLI MARGINE POS.");
    if (kind == QLatin1String("-"))
        return QStringLiteral("LISTA ARTICOLI MARGINE NEG.");
    // "R" and unknown kinds print no title.
    return QString();
}

bool inList(const QString &kind, const db::DataSource &listing, int row, QString *threshold)
{
    // Fields are addressed by the result names of the listing's select.
    const Value oldPrice = listing.value(row, QStringLiteral("przvec"));
    const Value perc = listing.value(row, QStringLiteral("perc"));
    if (kind == QLatin1String("N"))
        return !is(oldPrice, [](double v) { return v != 0; });
    if (kind == QLatin1String("R"))
        return !is(listing.value(row, QStringLiteral("reparto")), [](double v) { return v != 0; });
    // Example: with przvec 2, perc 5 and threshold "3", the row is in because 5 >= 3; perc 100
    // puts it out, and a Null perc keeps it in. The threshold is read only once the old price
    // passes.
    if (kind == QLatin1String("+")) {
        if (is(oldPrice, [](double v) { return v <= 0; }))
            return false;
        const double limit = thresholdValue(threshold);
        if (is(perc, [](double v) { return v == 100; }))
            return false;
        return db::isNull(perc) || perc.toDouble() >= limit;
    }
    // Only rows whose old margin is negative or Null pass, and then only if perc is at most the
    // threshold, 100 excepted.
    if (kind == QLatin1String("-")) {
        if (is(listing.value(row, QStringLiteral("margv")), [](double v) { return v >= 0; }))
            return false;
        const double limit = thresholdValue(threshold);
        if (is(perc, [](double v) { return v == 100; }))
            return false;
        return db::isNull(perc) || perc.toDouble() <= limit;
    }
    // "R" is decided above; any other kind lists every row.
    return true;
}

void testap(platform::Printer &p, Posstp &c, const QString &kind, const QDate &today)
{
    // Heading boxes are drawn 3 wide; the width goes back to 1 at the end.
    p.setDrawWidth(3);
    p.setPosition(10, 20);
    c.stpy = Posstp::line(p.currentY());
    c.stpx = 10;
    c.stpx2 = 100;
    c.stpy += 5;
    c.stpy2 = c.stpy + 20;
    p.box(c.stpx, c.stpy, c.stpx2, c.stpy2);
    p.setPosition(c.stpx + 25, c.stpy + 5);
    p.setFontSize(10);
    p.setFontBold(false);
    // The date of the first page comes out in the printer's face: the heading font is named only after it.
    p.printInline(formatDate(today));
    p.setFontName(QStringLiteral("times new roman"));

    c.stpx = 100;
    c.stpx2 = 300;
    p.box(c.stpx, c.stpy, c.stpx2, c.stpy2);
    p.setPosition(c.stpx + 5, c.stpy + 5);
    p.setFontSize(14);
    p.setFontBold(true);
    p.printInline(listTitle(kind));

    c.stpx = 300;
    c.stpx2 = 450;
    p.box(c.stpx, c.stpy, c.stpx2, c.stpy2);
    p.setPosition(c.stpx + 5, c.stpy + 5);
    p.setFontSize(10);
    p.printLine(QStringLiteral("TARVO"));

    p.setFontBold(false);
    p.setCurrentX(10);
    p.setFontSize(8);
    // The title row starts 5 units below the heading boxes, at x 10.
    c.rowStart(Posstp::line(p.currentY()) + 5, 10, 30, 15);
    p.setFontBold(true);
    // Each title box is followed by a move of the next column's width; the last uses printLine, so
    // the position ends below the titles.
    for (size_t i = 0; i < kColumns.size(); ++i) {
        p.box(c.stpx, c.stpy, c.stpx2, c.stpy2);
        p.setPosition(c.stpx + 2, c.stpy + 2);
        const QString heading = QString::fromUtf8(kColumns[i].heading);
        if (i + 1 == kColumns.size())
            p.printLine(heading);
        else {
            p.printInline(heading);
            c.nextBox(kColumns[i + 1].right - kColumns[i + 1].left);
        }
    }
    p.setFontBold(false);
    p.setDrawWidth(1);
}

bool stampa(platform::Printer &p, Posstp &c, const QString &kind, const db::DataSource &listing, QString *threshold,
            const QDate &today)
{
    // An empty listing ends the document with nothing drawn.
    if (listing.rowCount() == 0)
        return p.endDoc();
    // The rows first: a page is started only for a row that follows.
    QList<int> rows;
    // The threshold box can turn into "0" during this pass.
    for (int row = 0; row < listing.rowCount(); ++row)
        if (inList(kind, listing, row, threshold))
            rows << row;

    p.scale(0, 0, 450, 650);
    testap(p, c, kind, today);
    // Starts 5 above the current Y; each row adds 15 before drawing, so the first row sits 10
    // below.
    c.stpy = Posstp::line(p.currentY()) - 5;
    int counter = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A page is started only when another row follows, so exactly 37 rows leave no empty page.
        if (counter == kRowsPerPage) {
            p.newPage();
            testap(p, c, kind, today);
            c.stpy = Posstp::line(p.currentY()) - 5;
            counter = 0;
        }
        c.stpy += 15;
        c.stpy2 = c.stpy + 15;
        for (const Column &column : kColumns) {
            p.box(column.left, c.stpy, column.right, c.stpy2);
            p.setPosition(column.left + 2, c.stpy + 2);
            // rows[i] maps the list position back to the listing's own row.
            p.printInline(cellText(listing, rows[i], column));
        }
        ++counter;
    }
    return p.endDoc();
}

} // namespace brex::variations

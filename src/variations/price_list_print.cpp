/*
 * Prints one section of a fixed-column price file as boxed article rows under group headings, and
 * then an index of the groups. printPriceList keeps the lines of run.tipsez and skips a line whose
 * code equals the line just before it. Whenever the group text changes, it prints a heading and
 * records the group's page in table indice. The Posstp box coordinates (stpx, stpy, stpx2, stpy2)
 * are shared by every helper, and testap redraws the page heading after each page break. The index
 * rows are emptied and written in one transaction, which is committed before printIndex reads them
 * back. readValidity scans such a file for its validity dates.
 */
#include "variations/price_list_print.h"

#include "core/db/database.h"
#include "core/db/open_source.h"
#include "core/db/transaction.h"
#include "core/platform/printer.h"
#include "core/state/posstp.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"

#include <QFileInfo>

namespace brex::variations {

namespace {

const QString kHeadingFont = QStringLiteral("times new roman");
const QString kBodyFont = QStringLiteral("Palatino linotype");
// Measured in the units set by p.scale(0, 0, 450, 650): pages are 650 high, so the last 50 are
// kept free.
constexpr qint32 kPageEnd = 600; // a row starting at or below this line goes to the next page

// The column titles of the price list with their box widths, from x 5 to 445.
struct Column {
    const char *title;
    qint32 width;
};
// The widths add up to 440, so the boxes run from x 5 to 445.
constexpr Column kColumns[] = {
    {"Codice", 30}, {" Descrizione", 150}, {"UM", 15},   {"Imb.", 20}, {"Iva", 15},       {"Prz.Vendita", 50},
    {"Barcode", 45}, {"q.1", 15},          {"q.2", 15}, {"q.3", 15},  {"q.4", 15},       {"PV.Cons.", 35},
    {"Mar.", 20},
};

// One line of lipralo.txt; a field past the end of a short line reads as blanks.
class SourceLine {
public:
    explicit SourceLine(const QString &text) : m_text(text) {}

    // Padding to the width makes a short or missing field read as blanks.
    QString field(int col, int width) const { return fixedField(m_text, col, width).leftJustified(width); }
    // The number the field begins with, blanks anywhere in it ignored.
    double number(int col, int width) const { return leadingNumber(field(col, width).remove(QLatin1Char(' '))); }

    QString code() const { return field(1, 9); }
    QString description() const { return field(10, 30); }
    QString unit() const { return field(40, 2); }
    QString pack() const { return field(42, 3); }
    QString vat() const { return field(45, 2); }
    // The price carries four implied decimals: "0012500" gives 12500 / 10000 = 1.25.
    double price() const { return number(47, 7) / 10000.0; }
    QString ean() const { return field(54, 13); }
    QString group() const { return field(67, 20); }
    QString secondGroup() const { return field(87, 20); }
    double groupNumber() const { return number(148, 3); }
    // The subgroup number starts at 150, the group number's last position, as the file's readers always did.
    qint32 subgroupNumber() const { return toInt32(number(150, 3)); }
    QString firstDay() const { return field(154, 10); }
    QString lastDay() const { return field(164, 10); }
    QString section() const { return field(182, 1); }
    // An offer line is printed bold and gets an "Offerta Speciale" note.
    bool onOffer() const { return field(202, 1) == QLatin1String("*"); }

private:
    QString m_text;
};

// A strict dd/mm/yyyy date (the file's form); anything else is no date.
bool fileDate(const QString &text, QDate *out)
{
    // The text is trimmed, and then both day and month need two digits, so "1/2/…" is no date.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return false;
    *out = d;
    return true;
}

// The title row both page headings open with, in the thick line: its first box (5, 10)-(100, 30).
void titleRowStart(platform::Printer &p, Posstp &c)
{
    // Width 3 draws the thick heading lines. testap and testai set it back to 1 at their end.
    p.setDrawWidth(3);
    p.setFontName(kHeadingFont);
    p.setFontSize(10);
    p.setPosition(10, 5);
    // From y 10 and x 5, width 95 and height 20 give the box (5, 10)-(100, 30).
    c.rowStart(10, 5, 95, 20);
    p.box(c.stpx, c.stpy, c.stpx2, c.stpy2);
}

// The next box of the title row, the print position dx into it, its text in bold of that size.
void titleBox(platform::Printer &p, Posstp &c, qint32 width, qint32 dx, double size)
{
    c.nextBox(width);
    p.box(c.stpx, c.stpy, c.stpx2, c.stpy2);
    p.setPosition(c.stpx + dx, c.stpy + 5);
    p.setFontSize(size);
    p.setFontBold(true);
}

// Below the title row: one empty line, then 10-point regular at x 10.
void titleRowEnd(platform::Printer &p)
{
    p.printLine();
    p.setFontBold(false);
    p.setCurrentX(10);
    p.setFontSize(10);
}

void groupHeading(platform::Printer &p, Posstp &c, const SourceLine &line, const PriceListPrint &run,
                  db::DataSource &indice)
{
    // The heading starts at the rounded line of the printer's current position.
    c.stpy = Posstp::line(p.currentY());
    if (c.stpy >= kPageEnd) {
        p.newPage();
        testap(p, c, run.tipsez, run.datvai, run.datvaf);
    }
    // Each heading adds one index row, written after any page break so it holds the page the
    // heading actually lands on.
    indice.addNew();
    indice.setField(QStringLiteral("gruppo"), line.groupNumber());
    indice.setField(QStringLiteral("sottogruppo"), line.subgroupNumber());
    indice.setField(QStringLiteral("descrizione"), line.group());
    indice.setField(QStringLiteral("descrizioneb"), line.secondGroup());
    indice.setField(QStringLiteral("pagine"), c.pageNumber());
    indice.update();

    p.setFontName(kBodyFont);
    p.setFontSize(14);
    p.setFontBold(true);
    // The heading box is 15 high and spans the full width, from 5 to 445.
    c.stpy2 = c.stpy + 15;
    c.stpx = 7;
    p.setPosition(7, c.stpy + 2);
    p.printInline(QStringLiteral("Gruppo :   ") + platform::Printer::numberText(line.groupNumber())
                  + QStringLiteral("  ") + line.group());
    p.box(5, c.stpy, 445, c.stpy2);
    c.stpy = Posstp::line(p.currentY());
}

void articleRow(platform::Printer &p, Posstp &c, const SourceLine &line, const PriceListPrint &run)
{
    c.stpy = Posstp::line(p.currentY());
    p.setFontName(kBodyFont);
    p.setFontBold(false);
    p.setFontSize(10);
    // For an offer, bold stays on through the code, description, unit, pack, VAT and price. It is
    // turned off just before the EAN.
    if (line.onOffer())
        p.setFontBold(true);
    // Each article box is 17 high.
    c.stpy2 = c.stpy + 17;

    p.setFontSize(8);
    c.stpx = 7;
    p.setPosition(c.stpx, c.stpy + 3);
    p.printInline(line.code());
    p.setFontSize(10);
    // The text x positions run 7, 42, 187, 202, 222, 237 and 287. Each sits 2 inside its box: code
    // 5-35, description 35-185, up to barcode 285-330.
    c.stpx += 35;
    p.setPosition(c.stpx, c.stpy + 3);
    p.printInline(line.description());
    if (line.onOffer()) {
        // The note goes at x 237 on the row's bottom edge. printLine then moves the current
        // position below it.
        p.setPosition(c.stpx + 195, c.stpy + 17);
        p.printLine(QStringLiteral("Offerta Speciale"));
    }
    p.setFontSize(10);
    c.stpx += 145;
    p.setPosition(c.stpx, c.stpy + 5);
    p.printInline(line.unit());
    c.stpx += 15;
    p.setPosition(c.stpx, c.stpy + 5);
    p.printInline(line.pack());
    c.stpx += 20;
    p.setPosition(c.stpx, c.stpy + 5);
    p.printInline(line.vat());
    p.setFontSize(12);
    c.stpx += 15;
    p.setPosition(c.stpx, c.stpy + 5);
    p.printInline(QStringLiteral("€ ") + formatNumber(line.price(), QStringLiteral("#,##0.0000")));
    // The line's own EAN, never bold: the bar-code column shows each article's code.
    p.setFontSize(10);
    p.setFontBold(false);
    c.stpx += 50;
    p.setPosition(c.stpx, c.stpy + 2);
    p.printInline(line.ean());

    p.setFontName(kBodyFont);
    p.setFontSize(12);
    qint32 left = 5;
    // Draws all 13 column boxes side by side, so the quantity, consumer price and margin columns
    // stay empty.
    for (const Column &column : kColumns) {
        p.box(left, c.stpy, left + column.width, c.stpy2);
        left += column.width;
    }
    if (Posstp::line(p.currentY()) >= kPageEnd) {
        p.newPage();
        testap(p, c, run.tipsez, run.datvai, run.datvaf);
    }
}

void printIndex(platform::Printer &p, Posstp &c, const QString &dbPath)
{
    // This opens its own source, which is why the rows must already be committed.
    const db::DataSource indice = db::openSource(dbPath, QStringLiteral("SELECT * FROM indice"));
    testai(p, c);
    std::optional<double> lastGroup;
    for (int row = 0; row < indice.rowCount(); ++row) {
        const double group = indice.value(row, QStringLiteral("gruppo")).toDouble();
        // Only a group number equal to the row just before is skipped. A group that comes back
        // after another group is listed again.
        if (lastGroup && *lastGroup == group)
            continue;
        // The unrounded position, as the index always tested it.
        if (p.currentY() >= kPageEnd)
            testai(p, c);
        c.stpx = 10;
        // Each index entry sits 20 below the previous one.
        c.stpy += 20;
        p.setFontBold(true);
        p.setPosition(10, c.stpy);
        p.printInline(QStringLiteral("Gruppo   ") + platform::Printer::numberText(group) + QStringLiteral("  ")
                      + indice.value(row, QStringLiteral("descrizione")).toString());
        // "Pag." is printed at x 370 and the page number at x 400.
        p.setPosition(c.stpx + 360, c.stpy);
        p.printInline(QStringLiteral("Pag."));
        p.setPosition(c.stpx + 390, c.stpy);
        p.printLine(platform::Printer::numberText(indice.value(row, QStringLiteral("pagine")).toDouble()));
        p.setFontBold(false);
        lastGroup = group;
    }
}

} // namespace

QString sectionTitle(const QString &tipsez)
{
    if (tipsez == QLatin1String("1"))
        return QStringLiteral("FOOD SECCHI");
    if (tipsez == QLatin1String("2"))
        return QStringLiteral("FOOD FRESCHI");
    if (tipsez == QLatin1String("3"))
        return QStringLiteral("NON FOOD");
    // Any other section code gives an empty title, so the heading reads "Listino  valido dal …".
    return {};
}

void testap(platform::Printer &p, Posstp &c, const QString &tipsez, const QDate &datvai, const QDate &datvaf)
{
    const qint32 page = c.countPage();
    titleRowStart(p, c); // its first box stays empty
    p.setFontBold(false);
    titleBox(p, c, 290, 5, 14);
    p.printLine(QStringLiteral("Listino ") + sectionTitle(tipsez) + QStringLiteral(" valido dal ") + formatDate(datvai)
                + QStringLiteral(" al ") + formatDate(datvaf));
    titleBox(p, c, 55, 10, 10);
    p.printLine(QStringLiteral("Pag. ") + platform::Printer::numberText(page));
    titleRowEnd(p);

    // The column-title row is 12 high, starting at x 5 with the first column's width.
    c.rowStart(Posstp::line(p.currentY()), 5, kColumns[0].width, 12);
    p.setFontBold(true);
    bool first = true;
    for (const Column &column : kColumns) {
        if (!first)
            c.nextBox(column.width);
        first = false;
        p.box(c.stpx, c.stpy, c.stpx2, c.stpy2);
        p.setPosition(c.stpx + 2, c.stpy + 2);
        const QString title = QString::fromUtf8(column.title);
        // Only the last title ends the line, so all the titles share one row.
        if (&column == &kColumns[std::size(kColumns) - 1])
            p.printLine(title);
        else
            p.printInline(title);
    }
    c.stpy = Posstp::line(p.currentY());
    p.setFontBold(false);
    // The body boxes are drawn with thin lines.
    p.setDrawWidth(1);
}

void testai(platform::Printer &p, Posstp &c)
{
    // Every index heading starts a new page of its own.
    p.newPage();
    titleRowStart(p, c);
    p.setPosition(c.stpx + 2, c.stpy + 5);
    // The label only: the index heading never had a value after it.
    p.printLine(QStringLiteral("Listino: "));
    p.setFontBold(false);
    titleBox(p, c, 290, 25, 14);
    p.printInline(QStringLiteral("INIDICE DEI GRUPPI E SOTTOGRUPPI"));
    titleBox(p, c, 55, 10, 10);
    p.printLine(QStringLiteral("."));
    titleRowEnd(p);
    c.stpy = Posstp::line(p.currentY());
    p.setDrawWidth(1);
}

bool readValidity(const QString &hostPath, const QString &windowsPath, QDate *datvai, QDate *datvaf,
                  QString *status)
{
    TextFileReader reader;
    // hostPath is the file read. windowsPath only appears in the messages.
    if (!QFileInfo(hostPath).isFile() || !reader.open(hostPath)) {
        *status = QStringLiteral("Il file %1 non esiste: nessun pdf creato").arg(windowsPath);
        return false;
    }
    bool found = false;
    QString text;
    while (reader.readLine(&text)) {
        const SourceLine line(text);
        QDate first, last;
        // A line counts only when both dates parse. The loop reads to the end, so the last such
        // line wins.
        if (fileDate(line.firstDay(), &first) && fileDate(line.lastDay(), &last)) {
            *datvai = first;
            *datvaf = last;
            found = true;
        }
    }
    // A read error fails the call even when dates were found before it.
    if (!reader.errorText().isEmpty()) {
        *status = QStringLiteral("Errore nella lettura del file %1: %2").arg(windowsPath, reader.errorText());
        return false;
    }
    if (!found) {
        *status = QStringLiteral("Il file %1 non contiene date di validità (gg/mm/aaaa): nessun pdf creato")
                      .arg(windowsPath);
        return false;
    }
    return true;
}

void emptyIndice(const QString &dbPath)
{
    db::DataSource indice = db::openSource(dbPath, QStringLiteral("SELECT * FROM indice"));
    db::deleteAllRows(indice);
}

PriceListResult printPriceList(platform::Printer &p, Posstp &c, const PriceListPrint &run)
{
    // The index rows of one document are one write: emptied and filled in one transaction, committed before
    // the index is printed from them.
    db::Transaction transaction(db::Database::open(run.dbPath));
    // Each document's index lists only its own groups.
    emptyIndice(run.dbPath);
    db::DataSource indice = db::openSource(run.dbPath, QStringLiteral("SELECT * FROM indice"));

    // Page coordinates become 450 by 650 units for everything printed after this.
    p.scale(0, 0, 450, 650);
    testap(p, c, run.tipsez, run.datvai, run.datvaf);
    c.stpy = Posstp::line(p.currentY());

    PriceListResult result;
    QString previousCode;
    QString lastGroup; // empty: the first printed row always opens a group, even one of 20 blanks
    TextFileReader reader(run.hostPath);
    QString text;
    while (reader.readLine(&text)) {
        const SourceLine line(text);
        const QString code = line.code();
        // previousCode is updated on every line, so a line of this section is also skipped when it
        // follows another section's line with the same code.
        if (line.section() == run.tipsez && code != previousCode) {
            // Groups are compared by their text. A change of the group text alone opens a new
            // heading.
            if (line.group() != lastGroup) {
                groupHeading(p, c, line, run, indice);
                ++result.groups;
            }
            articleRow(p, c, line, run);
            lastGroup = line.group();
            ++result.rows;
            // Reports the count of rows printed so far after each row.
            if (run.rowPrinted)
                run.rowPrinted(result.rows);
        }
        previousCode = code;
    }
    // A read error is returned, not thrown. The rows printed before it stay, and their index rows
    // are still committed.
    result.readError = reader.errorText();
    transaction.commit();

    // With no group printed, no index pages are added.
    if (result.groups > 0)
        printIndex(p, c, run.dbPath);
    return result;
}

} // namespace brex::variations

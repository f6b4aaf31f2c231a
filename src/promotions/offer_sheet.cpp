/*
 * Prints the offer sheet. stampa2 sets the 450 x 650 scale and draws the heading through testap2.
 * It then boxes one ruled row for each line-source row whose article the master holds, taking
 * unit, pack, last cost and VAT from one bulk lookup. Heading and rows both set and read the
 * process-wide cursor posstp, and each row starts at the bottom edge the step before left. A row
 * past the page limit is followed by a new page and a fresh heading.
 */
#include "promotions/offer_sheet.h"

#include <cmath>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/platform/printer.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "promotions/offer_lines.h"
#include "promotions/promotion_records.h"

namespace brex::promotions {

namespace {

// One ruled cell: its left and right edges on the 450-wide user scale and its band label.
struct Column {
    int left;
    int right;
    const char *label;
};

// The grid shared by the column band and every row.
constexpr Column kColumns[] = {
    {10, 70, "Codice Ean"}, {70, 220, " Descrizione"}, {220, 240, " UM "}, {240, 260, "Imb."},
    {260, 295, "Ult.Cos."}, {295, 315, "Iva"}, {315, 350, "Cos.off."}, {350, 370, "Marg"},
    {370, 405, "Prezzo V."}, {405, 430, "Q.tà"},
};

constexpr int kRowHeight = 12;
// A row whose top + 2 passes this opens a new page after it.
constexpr int kLastRowTop = 624;

// A value written without a mask, as the printer writes a bare value: a number with a blank on either side,
// a text as it stands, nothing for no value.
QString bare(const db::Value &v)
{
    if (db::isNull(v))
        return QString();
    if (isNumberValue(v))
        return platform::Printer::numberText(v.toDouble());
    return v.toString();
}

QString amount(const db::Value &v)
{
    // No value gives an empty cell rather than a zero amount.
    return db::isNull(v) ? QString() : alignedAmount(v.toDouble());
}

QString shortDate(const QDate &date)
{
    // An unset date prints as the zero date.
    return formatDate(date.isValid() ? date : zeroDate());
}

} // namespace

QString alignedAmount(double value)
{
    // For 12.5 the whole part "12" has 2 characters, giving 4 blanks; for 1234.5 it has 4, giving
    // 1 blank, since the mask's group separator adds a character from four digits on.
    const int whole = QString::number(qint64(std::floor(value))).size();
    const int blanks = qMax(0, whole <= 3 ? 6 - whole : 5 - whole);
    return QString(blanks, QLatin1Char(' ')) + formatNumber(value, QStringLiteral("###,##0.00"));
}

void testap2(platform::Printer &p)
{
    Posstp &c = mod().posstp;
    const Promatt &promotion = mod().promatt;
    // Counted before band 2 prints pageNumber(), so the number shown includes this page.
    c.countPage();
    p.setDrawWidth(3);

    // Band 1: the date, the promotion and its sell-out dates.
    p.setPosition(10, 20);
    const qint32 y1 = Posstp::line(p.currentY());
    c.rowStart(y1 + 5, 10, 90, 20);
    p.box(c.stpx, c.stpy, c.stpx2, c.stpy2);
    p.setPosition(25, c.stpy + 5);
    p.printInline(formatDate(Clock::today()));
    // The date above keeps the font the printer had on entry; the text from here on is times new
    // roman.
    p.setFontName(QStringLiteral("times new roman"));
    p.setFontSize(10);
    p.setFontBold(false);
    c.stpx = 100;
    c.stpx2 = 430;
    p.box(c.stpx, c.stpy, c.stpx2, c.stpy2);
    p.setPosition(105, c.stpy + 5);
    p.setFontSize(14);
    p.setFontBold(true);
    p.printInline(QStringLiteral("OFFERTA SPECIALE Nr. "));
    p.printInline(platform::Printer::numberText(promotion.numatt));
    p.setFontSize(12);
    p.printInline(QString(3, QLatin1Char(' ')));
    p.printInline(QStringLiteral("Valida Dal"));
    p.printInline(QString(2, QLatin1Char(' ')));
    p.printInline(shortDate(promotion.datsoi));
    p.printInline(QString(2, QLatin1Char(' ')));
    p.printInline(QStringLiteral("Al"));
    p.printInline(QString(2, QLatin1Char(' ')));
    p.printLine(shortDate(promotion.datsof));

    // Band 2: the company (nothing supplies its name) and the page.
    p.setFontSize(10);
    const qint32 y2 = Posstp::line(p.currentY());
    c.rowStart(y2 + 5, 10, 290, 20);
    p.box(c.stpx, c.stpy, c.stpx2, c.stpy2);
    p.setPosition(15, c.stpy + 5);
    p.printInline(QStringLiteral("Societa:"));
    c.stpx = 300;
    c.stpx2 = 430;
    p.box(c.stpx, c.stpy, c.stpx2, c.stpy2);
    p.setPosition(325, c.stpy + 5);
    p.printInline(QStringLiteral("Pag."));
    p.printInline(QStringLiteral(" "));
    p.printLine(platform::Printer::numberText(c.pageNumber()));
    p.printLine();

    // Band 3: the column labels.
    p.setFontBold(false);
    p.setCurrentX(10);
    p.setFontSize(10);
    const qint32 y3 = Posstp::line(p.currentY());
    c.rowStart(y3 + 7, 10, 60, 17);
    p.setFontBold(true);
    // Each label box takes its column's x edges while its top and bottom stay as rowStart set
    // them.
    for (const Column &column : kColumns) {
        c.stpx = column.left;
        c.stpx2 = column.right;
        p.box(c.stpx, c.stpy, c.stpx2, c.stpy2);
        p.setPosition(column.left + 2, c.stpy + 2);
        p.printInline(QString::fromUtf8(column.label));
    }
    // After the loop, stpx is the last column's left edge and stpy2 is the band's bottom, where
    // stampa2 starts the first row.
    p.setPosition(c.stpx, c.stpy2);
    p.setFontBold(false);
    p.setDrawWidth(1);
}

bool stampa2(platform::Printer &p, db::DataSource &lines, const QString &dbPath)
{
    auto database = db::Database::open(dbPath);
    db::BulkLookup article(database, QStringLiteral("articolo"), QStringLiteral("primary"),
                           {QStringLiteral("umart"), QStringLiteral("imbart"), QStringLiteral("przart"),
                            QStringLiteral("ivart")});
    Posstp &c = mod().posstp;
    // The scale must precede testap2, whose positions are user-scale units.
    p.scale(0, 0, 450, 650);
    testap2(p);
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        c.stpy = Posstp::line(p.currentY());
        p.setFontSize(8);
        c.rowStart(c.stpy, 10, 60, kRowHeight);
        // mod().artapp is left holding the last row's article code.
        mod().artapp = toInt32(leadingNumber(db::displayText(lines.field(QStringLiteral("Cod_Int")))));
        // A row without a master article draws nothing and leaves the position, so no gap appears.
        if (!article.find(mod().artapp))
            continue;
        const db::Value margin = lines.field(QStringLiteral("marg"));
        const QString texts[] = {
            db::displayText(lines.field(QStringLiteral("Ean"))),
            db::displayText(lines.field(QStringLiteral("descrizione"))),
            bare(article.value(0)),
            bare(article.value(1)),
            amount(article.value(2)),
            bare(article.value(3)),
            amount(lines.field(QStringLiteral("Costo"))),
            db::isNull(margin) ? QString() : formatNumber(roundTo2(margin.toDouble()), QStringLiteral("#0.00")),
            amount(lines.field(QStringLiteral("PrzVen"))),
            QString(),
        };
        for (int i = 0; i < int(std::size(kColumns)); ++i) {
            // Only the EAN prints at size 8; from the description on it is 10, until the next row
            // sets 8 again.
            if (i == 1)
                p.setFontSize(10);
            c.stpx = kColumns[i].left;
            c.stpx2 = kColumns[i].right;
            p.box(c.stpx, c.stpy, c.stpx2, c.stpy2);
            p.setPosition(c.stpx + 2, c.stpy + 2);
            p.printInline(texts[i]);
        }
        // Tested after drawing: a row with top 623 (625 > 624) is printed, and then the new page
        // and heading follow.
        if (c.stpy + 2 > kLastRowTop) {
            p.newPage();
            testap2(p);
        }
        // After a new page, stpy2 is the column band's bottom as testap2 left it; otherwise it is
        // this row's bottom.
        p.setPosition(c.stpx, c.stpy2);
    }
    return p.endDoc();
}

} // namespace brex::promotions

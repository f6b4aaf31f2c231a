// Every report of the program printed on the sheets a shop uses, A4 and US Letter, through the recording printer
// (and on A4 through a real print queue): nothing of it runs past the printable area of the sheet, and each page
// holds the rows the report's layout gives it. A report whose page is as wide as its widest line counts every
// text line it prints in that width (headings with the last page's number, rows and totals); only a rule drawn
// to a fixed length is cut at the sheet's edge, and, on the readers' not-found list alone, a line in the
// bar-code font that repeats the code its entry's bars show (a reading without code repeats its text in that
// font): the printer cuts it at the edge, so that the bars keep their own size. So the reports print the widest
// value of every field: names as long as their fields, and short names, where the other lines are the widest; a
// four-digit order number, dates of ten characters, the month of two digits, amounts as wide as their columns (so
// the totals of hundreds of millions) and pages enough for a two-digit page number.

#include <QRegularExpression>

#include <functional>

#include "consultation/linked_eans.h"
#include "core/db/datasource.h"
#include "core/platform/printer_barcode.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_device.h"
#include "core/platform/printer_fonts.h"
#include "core/platform/printer_recording.h"
#include "core/platform/paths.h"
#include "core/platform/printer_pdf.h"
#include "core/values/textfile.h"
#include "distribution/package_import.h"
#include "excel_lists/promotion_list.h"
#include "inventory/inventory_grid.h"
#include "inventory/inventory_print.h"
#include "orders/excel_order_import.h"
#include "orders/order_print.h"
#include "orders/orders_fixture.h"
#include "promotions/offer_lines.h"
#include "promotions/offer_sheet.h"
#include "support/cups_scheduler.h"
#include "support/program_output.h"
#include "support/xlsx_writer.h"
#include "terminals/readers/lookups.h"
#include "terminals/readers/notfound.h"
#include "variations/variation_lists.h"
#include "variations/variations_file_listing.h"
#include "variations/variations_list.h"

namespace brex::orders::test {
namespace {

using platform::Printer;
using platform::RecordedLine;
using platform::RecordedText;
using platform::RecordingPrinter;

const QString kInv = QStringLiteral("C:\\Brex\\datinv.mdb");
// A customer's, a site's and a store's address as long as their 35-character fields.
const QString kLongName = QStringLiteral("SUPERMERCATO ROSSI & FIGLI S.R.L. X");
const QString kLongSite = QStringLiteral("VIA GIUSEPPE GARIBALDI 123 MILANO X");
const QString kShortName = QStringLiteral("BAR SPORT");
const QString kShortSite = QStringLiteral("VIA ROMA 1");
// An order and a listing of eleven pages: a page number of two digits.
constexpr int kOrder = 1234;
// An order of as many lines that all cost 1: its totals are narrow, so its widest line is the heading's line with
// the last page's number.
constexpr int kCheapOrder = 4321;
constexpr int kManyRows = 10 * 65 + 1;
// The widest amount a row's column holds, "999.999,99".
constexpr double kWidestAmount = 999999.99;

struct Sheet {
    const char *name;
    QSizeF printable; // twips
};
// A4 as the PDF printer has it (1/6 inch margins); US Letter with the quarter-inch margins of a common printer.
const Sheet kSheets[] = {
    {"A4", platform::DevicePrinter::pdfPrintableSizeTwips()},
    {"Letter", QSizeF((612 - 36) * 20.0, (792 - 36) * 20.0)},
};

struct Report {
    const char *name;
    // Prints the report on the printer given (its data were written by prepare()).
    std::function<bool(Printer &)> print;
    // A text that is one of the report's rows.
    std::function<bool(const RecordedText &)> isRow;
    int rows;        // rows it prints
    int rowsPerPage; // rows on every page but the last, as the layout gives them; 0: as many as the sheet holds
    // The readers' not-found list alone may have a line that repeats its entry's bars (a text in the bar-code font,
    // the entry's bars printed next) cut at the edge; any other text that the printer cut is a line the report
    // left out of its width.
    bool cutsRepeatedBarLines = false;
};

// What runs past the printable area of a sheet, one text per finding; empty when everything is on it. A text's
// blanks at its end draw nothing, so its ink ends at its last character that is not a blank. Nothing runs past
// the sheet but a line that repeats its entry's bars, which the printer cut at its right edge (bars keep their
// size, so that line does not shrink them): such a line is printed up to the edge, its next character would not
// be. Only a report that may have such lines (cutsRepeatedBarLines) may have a text cut, and only one in the
// bar-code font whose whole text ends with the 13 digits of the bars that follow it; a cut anywhere else is a line
// the report left out of its page's width, or a code as read that is lost.
QStringList pastTheSheet(const RecordingPrinter &p, QSizeF sheet, bool cutsRepeatedBarLines)
{
    constexpr double slack = 1; // twips: a twentieth of a point, rounding of measures and scaled positions
    QStringList found;
    const QVector<RecordedText> &texts = p.texts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const RecordedText &t = texts.at(i);
        // A line that repeats the bars after it: its whole text, what was printed and what was cut off, ends with
        // the 13 digits they encode, so the cut leaves nothing that the bars do not show.
        const auto repeatsTheBarsAfterIt = [&] {
            if (i + 1 >= texts.size() || !platform::isBarcodeFont(texts.at(i + 1).font.name))
                return false;
            const auto bars = platform::decodeBarcodeText(texts.at(i + 1).text);
            return bars && bars->digits.size() == 13 && (t.text + t.cutOff).endsWith(bars->digits);
        };
        if (!t.cutOff.isEmpty()
            && !(cutsRepeatedBarLines && platform::isBarcodeFont(t.font.name) && repeatsTheBarsAfterIt()))
            found << QStringLiteral("text \"%1\" on page %2 cut at the edge, \"%3\" left off")
                         .arg(t.text.trimmed())
                         .arg(t.page)
                         .arg(t.cutOff);
        if (!t.cutOff.isEmpty()) {
            const double next = t.topLeftTwips.x()
                                + platform::measureText(t.font, t.text + t.cutOff.left(1)).width * t.sheetScale;
            if (next <= sheet.width())
                found << QStringLiteral("text \"%1\" on page %2 cut before the edge, at %3")
                             .arg(t.text.trimmed())
                             .arg(t.page)
                             .arg(t.topLeftTwips.x() + t.widthTwips);
        }
        QString ink = t.text;
        while (!ink.isEmpty() && ink.back().isSpace())
            ink.chop(1);
        if (ink.isEmpty())
            continue;
        const double right = t.topLeftTwips.x() + platform::measureText(t.sheetFont(), ink).width;
        const double bottom = t.topLeftTwips.y() + t.heightTwips;
        if (t.topLeftTwips.x() < -slack || t.topLeftTwips.y() < -slack || right > sheet.width() + slack
            || bottom > sheet.height() + slack)
            found << QStringLiteral("text \"%1\" on page %2 from (%3, %4) to (%5, %6)")
                         .arg(t.text.trimmed())
                         .arg(t.page)
                         .arg(t.topLeftTwips.x())
                         .arg(t.topLeftTwips.y())
                         .arg(right)
                         .arg(bottom);
    }
    for (const RecordedLine &l : p.lines()) {
        const QRectF r = QRectF(l.fromTwips, l.toTwips).normalized();
        if (r.left() < -slack || r.top() < -slack || r.right() > sheet.width() + slack
            || r.bottom() > sheet.height() + slack)
            found << QStringLiteral("line on page %1 from (%2, %3) to (%4, %5)")
                         .arg(l.page)
                         .arg(r.left())
                         .arg(r.top())
                         .arg(r.right())
                         .arg(r.bottom());
    }
    return found;
}

// The words of a PDF that stand outside the printable area of its pages, as `pdftotext -bbox` places them; the
// area is the page less its margins, taken as even on both sides.
QStringList wordsPastTheSheet(const QString &pdf, QSizeF printableTwips)
{
    constexpr double slack = 0.5; // points
    const QString boxes = brex::test::runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)<"));
    const QRegularExpressionMatch size = page.match(boxes);
    if (!size.hasMatch())
        return {QStringLiteral("no page in %1").arg(pdf)};
    const double marginX = (size.captured(1).toDouble() - printableTwips.width() / 20) / 2;
    const double marginY = (size.captured(2).toDouble() - printableTwips.height() / 20) / 2;
    const double right = size.captured(1).toDouble() - marginX;
    const double bottom = size.captured(2).toDouble() - marginY;
    QStringList found;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch w = it.next();
        if (w.captured(1).toDouble() < marginX - slack || w.captured(2).toDouble() < marginY - slack
            || w.captured(3).toDouble() > right + slack || w.captured(4).toDouble() > bottom + slack)
            found << QStringLiteral("%1 at (%2, %3)-(%4, %5)")
                         .arg(w.captured(5), w.captured(1), w.captured(2), w.captured(3), w.captured(4));
    }
    return found;
}

// The rows on each page of the (only) document.
QList<int> rowsByPage(const RecordingPrinter &p, const Report &r)
{
    QList<int> rows(p.pageCount(0), 0);
    for (const RecordedText &t : p.texts())
        if (t.document == 0 && r.isRow(t) && t.page >= 1 && t.page <= rows.size())
            ++rows[t.page - 1];
    return rows;
}

class ReportFitTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        platform::resetPrinters();
        brex::test::installInventoryDatabase();
        mod().perfil.perinv = kInv;
        mod().perfil.perazi = QStringLiteral("c:\\Brex\\datiazi.txt");
        // Names as long as their fields: the headings' widest lines.
        useNames(kLongName, kLongSite);
        mod().parneg.codpdv = 4242;
        mod().ordatt.annsel = 2024;
        mod().ordatt.messel = 12;
        mod().promatt.numatt = 30;
        mod().promatt.annpro = 2024;
        mod().promatt.datsoi = QDate(2024, 4, 1);
        mod().promatt.datsof = QDate(2024, 4, 15);
    }
    void TearDown() override
    {
        platform::resetPrinters();
        OrdersTest::TearDown();
    }

    // The customer's and site's names of the shop and of the store record.
    void useNames(const QString &customer, const QString &site)
    {
        mod().parneg.dsccli = customer;
        mod().parneg.dscsed = site;
        writeHostFile(QStringLiteral("c/Brex/datiazi.txt"),
                      "042" + customer.leftJustified(35).toLatin1() + site.leftJustified(35).toLatin1()
                          + QByteArray(41, ' '));
    }

    // A description of row i as long as its 30-character field.
    static QString description(const QString &lead, int i)
    {
        return (lead + QStringLiteral("RIGA %1 DESCRIZIONE ARTICOLO XXXX").arg(i)).left(30);
    }

    // Data for every report: long descriptions and large amounts, so the widest rows the layouts allow print.
    void prepare()
    {
        // The order's first line is of an article whose price has risen by 100 % (a variation below): bold, with
        // the rise in three digits. Every tenth inventory row is counted without a value ("AAA").
        for (int i = 1; i <= kManyRows; ++i) {
            addLine(2024, kOrder, {.bns = i, .article = i == 1 ? 200001 : 100000 + i, .unit = "CT", .price = 1234.5,
                                   .packages = 1234, .size = 24, .amount = kWidestAmount, .vat = 22,
                                   .ean = QStringLiteral("80012345%1").arg(i, 5, 10, QLatin1Char('0')),
                                   .description = description(QString(), i)});
            addLine(2024, kCheapOrder, {.bns = i, .article = 100000 + i, .unit = "CT", .price = 1, .packages = 1,
                                        .size = 1, .amount = 1, .vat = 4,
                                        .ean = QStringLiteral("80012345%1").arg(i, 5, 10, QLatin1Char('0')),
                                        .description = description(QString(), i)});
            brex::test::addRow(kInv, QStringLiteral("inventario"),
                               {{"anno", 2024}, {"mese", 12}, {"ns", i}, {"articolo", 100000 + i},
                                {"ean", QStringLiteral("80012345%1").arg(i, 5, 10, QLatin1Char('0'))},
                                {"descrizione", description(QLatin1String(i % 10 ? "" : "AAA "), i)},
                                {"quantita", 123456}, {"imballo", 24}, {"Colli", 123456}, {"unitam", "PZ"},
                                {"prezzo", 1234.5}, {"totrig", kWidestAmount}, {"iva", 22}});
        }
        for (int i = 1; i <= 38; ++i)
            brex::test::addRow(kDb, QStringLiteral("variazioni"),
                               {{"sel", "X"}, {"codart", 200000 + i},
                                {"desart", QStringLiteral("RIGA %1 DESCRIZIONE ARTICOLO X").arg(i, 2, 10, QLatin1Char('0'))},
                                {"ea1art", "8000000000001"}, {"przpub", 99999.99}, {"przvec", 0}, {"perc", 100},
                                {"margn", 12.5}, {"margv", 0}, {"codvar", 1}, {"umart", "PZ"}, {"codrep", 1}});
        for (int i = 1; i <= 60; ++i) {
            brex::test::addRow(kDb, QStringLiteral("articolo"),
                               {{"codart", 300000 + i}, {"desart", QStringLiteral("ARTICOLO %1").arg(i)},
                                {"umart", "CT"}, {"imbart", 24}, {"przart", 12345.5}, {"ivart", 22}});
            brex::test::addRow(kDb, QStringLiteral("locmo"),
                               {{"bannoc", 2024}, {"bnumer", 30}, {"bns", i}, {"articoli", 300000 + i},
                                {"descrizione", QStringLiteral("RIGA %1 DESCRIZIONE ARTICOLO X").arg(i)},
                                {"eanrig", "8000000000100"}, {"unitam", "CT"}, {"imballo", 24}, {"costof", 12345.5},
                                {"iva", "22"}, {"przpro", 23456.75}, {"przpub", 23456.75}, {"ric", 25}, {"marg", 12.5},
                                {"taglia", "Consegna CEDI"}, {"codafo", "000000100"}, {"bflag1", 0}, {"codute", 1}});
        }
        brex::test::addRow(kDb, QStringLiteral("locte"),
                           {{"anno", 2024}, {"numero", 30}, {"codutente", 1}, {"tipo", "L"}, {"dsccliente", "VOLANTINO"},
                            {"data1", QDate(2024, 4, 1)}, {"data2", QDate(2024, 4, 15)}});
        // A promotion list of three pages: a band over one page of lines, then a "Rifatturazione" band that
        // opens the next page under the fourteen columns, and lines that go on under the ten.
        QList<brex::test::XlsxRow> promotion{{QStringLiteral("ZEMA VALLOSA")}};
        for (int i = 1; i <= 80; ++i) {
            if (i == 33)
                promotion.append({QStringLiteral("Rifatturazione")});
            promotion.append({std::monostate(), double(100000 + i),
                              QStringLiteral("RIGA %1 DESCRIZIONE ARTICOLO X").arg(i, 2, 10, QLatin1Char('0')), 1234.0,
                              22.0, 12345.0, 1234.567, 1234.567, 0.99,
                              QStringLiteral("80012345%1").arg(i, 5, 10, QLatin1Char('0'))});
        }
        brex::test::writeXlsx(platform::hostPathForWrite(excel_lists::promotionFolder() + QStringLiteral("promo.xlsx")),
                              QStringLiteral("promozione"), promotion);
        db::resetConnectionCache();
    }

    static db::DataSource source(const QString &database, const QString &sql)
    {
        db::DataSource s;
        s.setDatabaseName(database);
        s.setRecordSource(sql);
        s.refresh();
        return s;
    }

    // An order of the customer with the widest code, dated with dates of ten characters.
    static bool printTheOrder(Printer &p, const QString &customer, const QString &site, int number = kOrder)
    {
        OrderPrintData data;
        data.dbPath = kDb;
        data.year = 2024;
        data.number = number;
        data.datsel = QStringLiteral("28/12/2024");
        data.codcli = 12345;
        data.dsccli = customer;
        data.dscsed = site;
        data.today = QDate(2024, 12, 28);
        return printOrder(p, data);
    }
    bool printTheInventory(Printer &p, const QString &customer, const QString &site)
    {
        useNames(customer, site);
        return inventory::printInventory(p, source(kInv, inventory::inventoryLoadSql(2024, 12)),
                                         inventory::GridKind::Store)
            .printed;
    }
    bool printTheInventoryListing(Printer &p, const QString &customer, const QString &site)
    {
        useNames(customer, site);
        return inventory::printInventoryListing(p, source(kInv, inventory::printerWindowSql(2024, 12)));
    }

    // Each report that prints the names, with short names first: the reports after them print the long ones.
    QList<Report> reports()
    {
        using namespace brex::readers;
        const auto containsRiga = [](const RecordedText &t) { return t.text.contains(QLatin1String("RIGA ")); };
        QStringList variationRecords;
        for (int i = 1; i <= kManyRows; ++i)
            variationRecords << QStringLiteral("%1RIGA %2 ARTICOLO").arg(100000 + i).arg(i).leftJustified(36)
                                    + QStringLiteral("PZ 2422001250080012345%1").arg(i, 5, 10, QLatin1Char('0'));
        // Not-found entries of the readers: the text and quantity with the bars of the code, and the entry of a
        // reading without code, its line EAN beside the text (in the bar-code font where its bars show that EAN:
        // 8001234500009 and 8001234500023 among the EANs below; in the text font where their check digit is
        // another); among them codes that draw no bars, printed as text (13 characters beside the text of a
        // reading without code, letters where the bars of another entry style stand), and a line of the
        // ordine.txt reader whose own text stands before its code.
        QVector<Entry> entries;
        const auto addEntry = [&entries](EntryFn style, Outcome outcome, const QString &code,
                                         const QString &prefix = QString()) {
            Reading reading;
            reading.code = code;
            reading.prefix = prefix;
            reading.quantity = 123456;
            Lookup lookup;
            lookup.outcome = outcome;
            lookup.lineEan = fitLeft(code, 13);
            lookup.code = lookup.lineEan;
            NotFound nf;
            style(reading, lookup, {}, nf);
            entries += nf.printed;
        };
        for (int i = 1; i <= 40; ++i)
            addEntry(entryLayoutsAB, i % 2 ? Outcome::NoCode : Outcome::NoArticle,
                     QStringLiteral("80012345%1").arg(i, 5, 10, QLatin1Char('0')));
        addEntry(entryLayoutsAB, Outcome::NoCode, QStringLiteral("ART-4711"));
        addEntry(entryLayoutsAB, Outcome::NoCode, QStringLiteral("12A4567890123"));
        addEntry(entryEan13, Outcome::NoArticle, QStringLiteral("ART-4711"));
        addEntry(entryOneLine, Outcome::NoCode, QStringLiteral(" SALUMI"),
                 QStringLiteral("ORDINE NEGOZIO 42 DEL 15/03 OPERATORE ROSSI MARIO REPARTO"));
        QStringList notFoundLines;
        for (int i = 1; i <= 120; ++i)
            notFoundLines << QStringLiteral("Codice non presente :80012345%1").arg(i, 5, 10, QLatin1Char('0'));
        QStringList groups;
        for (int i = 1; i <= 90; ++i)
            groups << QStringLiteral("Creato Nuovo Gruppo :%1 ").arg(100000 + i)
                          + QStringLiteral("GRUPPO %1 DESCRIZIONE LUNGA").arg(i).leftJustified(30);
        QStringList eans;
        for (int i = 1; i <= 30; ++i)
            eans << QStringLiteral("80012345%1").arg(i, 5, 10, QLatin1Char('0'));

        return {
            {"the order print with short names",
             [](Printer &p) { return printTheOrder(p, kShortName, kShortSite); }, containsRiga, kManyRows, 65},
            {"the order print",
             [](Printer &p) { return printTheOrder(p, kLongName, kLongSite); }, containsRiga, kManyRows, 65},
            {"the order print with short names and small amounts",
             [](Printer &p) { return printTheOrder(p, kShortName, kShortSite, kCheapOrder); }, containsRiga,
             kManyRows, 65},
            {"the inventory printout of the grid editor with short names",
             [this](Printer &p) { return printTheInventory(p, kShortName, kShortSite); }, containsRiga, kManyRows, 65},
            {"the inventory printout of the grid editor",
             [this](Printer &p) { return printTheInventory(p, kLongName, kLongSite); }, containsRiga, kManyRows, 65},
            {"the inventory listing of prt01a with short names",
             [this](Printer &p) { return printTheInventoryListing(p, kShortName, kShortSite); }, containsRiga,
             kManyRows, 65},
            {"the inventory listing of prt01a",
             [this](Printer &p) { return printTheInventoryListing(p, kLongName, kLongSite); }, containsRiga,
             kManyRows, 65},
            {"a variation list",
             [](Printer &p) {
                 QString threshold;
                 return variations::stampa(p, mod().posstp, QStringLiteral("N"),
                                           source(kDb, variations::variationsSelect() + variations::descriptionOrder()),
                                           &threshold, QDate(2024, 3, 15));
             },
             containsRiga, 38, 37},
            {"the offer sheet",
             [](Printer &p) {
                 db::DataSource lines = source(kDb, promotions::offerSelect() + promotions::promotionFilter(30, 2024)
                                                        + promotions::offerOpeningOrder());
                 return promotions::stampa2(p, lines, kDb);
             },
             containsRiga, 60, 0},
            {"the readers' not-found list",
             [entries](Printer &p) {
                 QString error;
                 return printEntries(p, entries, &error);
             },
             // An entry by its lead, the text and the quantity (the text line of a reading without code beside it
             // has the text too, but no quantity after it).
             [](const RecordedText &t) {
                 static const QRegularExpression lead(
                     QLatin1Char('^') + QRegularExpression::escape(QLatin1String(kNotFoundText)) + QStringLiteral("  \\d{6}"));
                 return !platform::isBarcodeFont(t.font.name) && lead.match(t.text).hasMatch();
             },
             44, 0, true},
            {"the order import's not-found list",
             [notFoundLines](Printer &p) {
                 QString error;
                 return printNotFound(p, notFoundLines, &error);
             },
             [](const RecordedText &t) { return t.text.startsWith(QLatin1String("Codice non presente")); }, 120, 0},
            {"the package import's group list",
             [groups](Printer &p) { return distribution::printNewStoreGroups(p, groups); },
             [](const RecordedText &t) { return t.text.startsWith(QLatin1String("Creato Nuovo Gruppo")); }, 90, 0},
            {"the article card's bar codes",
             [eans](Printer &p) {
                 consultation::drawLinkedEans(p, eans);
                 return p.endDoc();
             },
             [](const RecordedText &t) { return platform::isBarcodeFont(t.font.name) && !t.text.trimmed().isEmpty(); },
             30, 0},
            {"the variations file listing",
             [variationRecords](Printer &p) {
                 return variations::printVariationsFile(p, variationRecords, QDate(2024, 3, 15));
             },
             containsRiga, kManyRows, 65},
            {"the promotion list",
             [](Printer &p) {
                 excel_lists::PromotionListRun run;
                 run.fileName = QStringLiteral("promo.xlsx");
                 run.firstRow = QStringLiteral("1");
                 run.lastRow = QStringLiteral("82");
                 return excel_lists::for3(p, mod().posstp, run).error.isEmpty();
             },
             // An article line by its first box, the article code (a column title there is smaller).
             [](const RecordedText &t) {
                 return t.font.name == QLatin1String("zema_light") && t.font.size == 10 && t.topLeftUnits.x() == 7;
             },
             80, 32},
        };
    }
};

TEST_F(ReportFitTest, EveryReportFitsTheSheetWithItsRowsAPage)
{
    prepare();
    for (const Sheet &sheet : kSheets) {
        for (const Report &r : reports()) {
            SCOPED_TRACE(std::string(r.name) + " on " + sheet.name);
            mod().posstp = Posstp();
            auto recorder = std::make_unique<RecordingPrinter>(QString(), sheet.printable);
            RecordingPrinter &p = *recorder;
            platform::setCurrentPrinter(std::move(recorder));
            ASSERT_TRUE(r.print(p));
            ASSERT_EQ(p.documentCount(), 1);
            EXPECT_EQ(pastTheSheet(p, sheet.printable, r.cutsRepeatedBarLines), QStringList());
            const QList<int> rows = rowsByPage(p, r);
            int printed = 0;
            for (int page = 0; page < rows.size(); ++page) {
                printed += rows.at(page);
                if (r.rowsPerPage > 0 && page + 1 < rows.size() && printed < r.rows) {
                    EXPECT_EQ(rows.at(page), r.rowsPerPage) << "page " << page + 1;
                }
            }
            EXPECT_EQ(printed, r.rows);
        }
    }
}

// The same reports through a real print queue on A4: every word of each job's pages on the printable area.
TEST_F(ReportFitTest, EveryReportFitsAnA4SheetOfAPrintQueue)
{
    brex::test::CupsScheduler cups(tempPath(QStringLiteral("cups")));
    QString why;
    if (!cups.start(&why))
        GTEST_SKIP() << "no private print scheduler on this machine: " << why.toStdString();
    prepare();
    const QString queue = brex::test::CupsScheduler::defaultQueue();
    int jobs = 0;
    for (const Report &r : reports()) {
        SCOPED_TRACE(r.name);
        mod().posstp = Posstp();
        platform::resetPrinters();
        Printer &p = platform::currentPrinter();
        ASSERT_EQ(p.deviceName(), queue);
        ASSERT_TRUE(r.print(p)) << p.error().text.toStdString();
        const auto printed = cups.jobs(queue);
        ASSERT_EQ(printed.size(), ++jobs) << cups.log().toStdString();
        EXPECT_EQ(brex::test::pdfPageSize(printed.last().file), QStringLiteral("595 x 842"));
        EXPECT_EQ(wordsPastTheSheet(printed.last().file, p.sheetPrintableTwips()), QStringList());
    }
    platform::resetPrinters();
}

} // namespace
} // namespace brex::orders::test

#include "variations/variations_file_listing.h"

#include "core/platform/printer.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::variations {

namespace {

constexpr int kRecordsPerPage = 65;
constexpr double kRuleEnd = 14000;
// A full page: heading, column titles, the empty line under the rule and the records.
constexpr int kLinesPerPage = 3 + kRecordsPerPage;

const QString kTitles = QStringLiteral(
    " Codice            Descrizione              U.M.  Imb.  Iva     Prezzo     Codice Ean");

// The rule under the titles and after the last record: one twip below the print position.
void rule(platform::Printer &p, double to)
{
    const double y = p.currentY() + 1;
    p.line(0, y, to, y);
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

} // namespace

QString variationsFileKey()
{
    return QStringLiteral("files/variazioni_articoli");
}

QString variationsFileLine(const QString &line)
{
    const QString record = fitLeft(line, 63);
    const QString price = fitRight(formatNumber(leadingNumber(record.mid(43, 7)), QStringLiteral("###,###")), 7);
    const QString printed = record.mid(0, 6) + blanks(1) + record.mid(6, 30) + blanks(8) + record.mid(36, 2)
                            + blanks(3) + record.mid(38, 3) + blanks(3) + record.mid(41, 2) + blanks(5) + price
                            + blanks(4) + record.mid(50, 13);
    return fitLeft(printed, 130);
}

bool printVariationsFile(platform::Printer &p, const QStringList &records, const QDate &today)
{
    p.setFontName(QStringLiteral("Courier"));
    p.setFontSize(12);
    // The listing's page, 65 records of Courier 12 under the heading and rules of 14000 twips, is larger than
    // an A4 or Letter sheet: the printer scales it whole to the sheet (the two twips are the rules' steps).
    p.setPageSizeTwips(QSizeF(kRuleEnd, kLinesPerPage * p.textHeight() + 2));
    p.printLine(QStringLiteral(" Stampa Variazioni Articoli    del ") + formatDate(today) + blanks(30)
                + QStringLiteral("Pag. ") + QString::number(p.page()));
    p.printLine(kTitles);
    rule(p, kRuleEnd);
    p.printLine();
    int counter = 0;
    auto nextPage = [&] {
        p.newPage();
        p.printLine(QStringLiteral(" Stampa Variazioni Articoli    del") + formatDate(today) + blanks(16)
                    + QStringLiteral("Pag. ") + QString::number(p.page()));
        p.printLine(kTitles);
        rule(p, p.scaleWidth());
        p.printLine();
        counter = 0;
    };
    for (const QString &line : records) {
        ++counter;
        p.printLine(variationsFileLine(line));
        // Kept as the old listing did it: after exactly 65 records a page holding only the heading follows.
        if (counter == kRecordsPerPage)
            nextPage();
    }
    rule(p, kRuleEnd);
    return p.endDoc();
}

} // namespace brex::variations

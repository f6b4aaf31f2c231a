#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace brex {
struct Posstp;
}
namespace brex::platform {
class Printer;
}

// The price list printed by sections: the lines of one section of the group's price-list file `lipralo.txt`
// in boxed rows under a page heading, a framed heading for each group with a row of the work table `indice`,
// and after the last article the index of the groups with the page each one begins on. Drawn on any printer
// (the window passes the PDF printer, tests a recording one) with the user scale 450 x 650 and the shared
// printer cursor `posstp`, whose page counter continues from earlier lists.
namespace brex::variations {

// Sections of the price list (position 182 of a line): "1" food dry goods, "2" fresh food, "3" non-food.
QString sectionTitle(const QString &tipsez);

// The page headings, drawn on the printer's current page with the cursor:
// testap counts the page and draws the title row (section and validity, "Pag." and the number) and the
// thirteen column titles; testai starts a new page and draws the index heading (no page number).
void testap(platform::Printer &p, Posstp &c, const QString &tipsez, const QDate &datvai, const QDate &datvaf);
void testai(platform::Printer &p, Posstp &c);

// First pass over the file: the validity dates of its last line whose two dates are valid dd/mm/yyyy
// (positions 154-163 and 164-173) go into *datvai and *datvaf; other lines leave them as they are.
// False, with the status line to show, when the file is missing or holds no line with valid dates.
bool readValidity(const QString &hostPath, const QString &windowsPath, QDate *datvai, QDate *datvaf,
                  QString *status);

struct PriceListPrint {
    QString hostPath;  // lipralo.txt on this machine
    QString tipsez;    // section to print
    QString dbPath;    // Windows path of the main database (its table indice)
    QDate datvai, datvaf;
    // Called after each article row with the number of rows printed so far (the window's counter).
    std::function<void(int)> rowPrinted;
};

struct PriceListResult {
    int rows = 0;      // article rows printed
    int groups = 0;    // group headings printed (rows of indice)
    QString readError; // the file could not be read to its end (the document holds what was read)
};

// Empties the work table `indice` of the main database.
void emptyIndice(const QString &dbPath);

// Second pass and index: empties `indice`, sets the scale, draws the first page heading, every article row
// of the section (a code equal to the previous line's is skipped) with a group heading before each change
// of group description, page breaks at 600, then the index. Does not end the document. Database failures
// throw brex::db::DbError.
PriceListResult printPriceList(platform::Printer &p, Posstp &c, const PriceListPrint &run);

} // namespace brex::variations

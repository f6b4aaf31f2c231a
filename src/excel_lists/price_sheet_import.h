#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

// The price-list sheet import: the worksheet "foglio1" of a workbook in the install folder replaces the article
// master `articolo`, the EAN map `codean` and the group table `gruppi`. The distribution-file windows carry it
// (`for2` of `lis06a`, `lis06b`, `lis06c`); no control starts it.
//
// Columns of a sheet row (column 1 is the first):
//   2  the EAN, the cell's text held as 13 characters (blanks added on the right, longer text cut)
//   4  the description (its first 30 characters are stored)
//   6  the group code, by the leading-number rule
//   7  the group description (its first 20 characters are stored)
//   9  the cost, the cell's value as a single-precision number (a text cell read in the Italian form)
//   10 the VAT code, by the leading-number rule, written with two digits and cut to two characters
//   12 the pieces per package, by the leading-number rule
//   13 the article code, by the leading-number rule, to the nearest whole number; 0 = no article
// "By the leading-number rule" means the cell's value turned into text in the Italian form and read from its
// start (excel_lists/sheet_cells.h): a number cell with a fraction gives its whole part.
//
// A row whose column 7 is filled and whose column 6 is not 0 names a group: it adds a `gruppi` row and becomes
// the current group, which every following article takes (`codrep`, `desgru`) until the next such row; an
// article before any group row has neither. A row with an article code adds the `articolo` row and, when its
// EAN has no `codean` row yet, one that points to it.
namespace brex::excel_lists {

struct PriceSheetImport {
    QString dbPath;   // the main database (Windows path)
    QString folder;   // the install folder the workbook lies in (Windows path, "C:\Brex\")
    QString fileName; // the workbook's name as the user chose or typed it: no extension added, nothing trimmed
    qint64 firstRow = 0;
    qint64 lastRow = 0;
};

// A visited row as the window shows it.
struct PriceSheetStep {
    qint64 counter = 0;      // rows visited so far
    qint64 total = 0;        // rows of the range
    bool hasArticle = false; // the row wrote an article; the fields below are its own
    qint32 code = 0;
    QString ean;         // 13 characters
    QString description; // the whole cell text
    QString cost;        // the single-precision cost in the Italian form ("1,25")
    QString vat;         // the two characters of the VAT code
    QString package;     // the pieces per package in the Italian form
};

struct PriceSheetResult {
    // Why nothing was changed (name, workbook, sheet, row range, a sheet without articles, a cost that is no
    // number); empty when the import ran.
    QString refusal;
    // After an import that skipped rows whose article or group code was already written: which ones.
    QString notice;
    qint64 counter = 0;
    int articles = 0;
    int eans = 0;
    int groups = 0;
    QList<qint64> skippedArticleRows; // sheet rows
    QList<qint64> skippedGroupRows;
    // The last article written (for the process-wide scratch values).
    bool hasArticle = false;
    qint32 lastCode = 0;
    QString lastEan;
};

// A row number typed in a box: the number the text begins with, to the nearest whole number.
qint64 sheetRowNumber(const QString &boxText);

// The import. Everything is checked and the whole range read before any table is touched: a bad file name, a
// workbook that cannot be read, a workbook without the sheet "foglio1", a first row below 1 or above the last
// (or a last row beyond the sheet), a range without any article, a cost cell that holds no number: `refusal`
// says why and the three tables stay as they were. The workbook is let go before the tables are written. Then,
// in one transaction, the three tables are emptied and every row of the range is visited in order, `progress`
// seeing each. A second row with an article code or a group code already written adds nothing (`notice`). A
// database failure throws db::DbError and leaves every table as it was.
PriceSheetResult importPriceSheet(const PriceSheetImport &import,
                                  const std::function<void(const PriceSheetStep &)> &progress = {});

} // namespace brex::excel_lists

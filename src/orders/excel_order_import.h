#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

#include "core/platform/workbook.h"

namespace brex::platform {
class Printer;
}

// The import of an Excel order sheet: per row, column A holds the article (an internal code of at most 8
// characters as shown, or an EAN code) and column B the packages (empty or 0: one package). The rows become
// the lines of a new order, or are added to the last order of the year; an article met twice makes one line
// whose packages are the sum. Codes the EAN map does not know are listed as "Codice non presente :" lines.
namespace brex::orders {

// The two cells of one sheet row as the spreadsheet shows them.
struct OrderSheetRow {
    int row = 0;
    platform::CellValue code;     // column A
    QString codeText;             // its displayed text
    platform::CellValue quantity; // column B
    QString quantityText;
};

// Reads columns A and B of the rows first..last (both included; rows outside the sheet read as empty) of the
// worksheet with that number (from 1) of the workbook at a host path, .xls or .xlsx. False with an Italian
// message when the workbook cannot be opened or has no such worksheet.
bool readOrderSheet(const QString &hostPath, int sheetNumber, int firstRow, int lastRow, QList<OrderSheetRow> *rows,
                    QString *error);

// True when the text reads as a number the way the spreadsheet's Italian text does: sign, digits with "." for
// thousands and "," for decimals, and an exponent ("8,00123E+12", how a long code shows in a narrow column).
// An empty text is not a number.
bool isNumericText(const QString &text);

enum class SheetImportMode { NewOrder, AddToLast };

struct SheetImport {
    QString dbPath;      // main database (Windows path)
    qint32 year = 0;     // the current year
    QDate today;
    SheetImportMode mode = SheetImportMode::NewOrder;
    // The header of a new order.
    qint32 codcli = 0;
    QString dsccli;
    QString lisatt;
    QString dscsed;
    qint16 sedatt = 0;
};

struct SheetImportResult {
    enum class Status {
        Done,
        NoOrderToAddTo,   // "add to the last order" in a year without orders: nothing written
        LastOrderSent,    // "add to the last order" when that order is already transmitted: nothing written
    };
    Status status = Status::Done;
    qint32 number = 0;          // the order written to
    qint16 numrig = 0;          // highest line number of the order afterwards
    int rowsExamined = 0;
    int linesAdded = 0;
    int linesRaised = 0;        // rows added to a line that was already there
    QStringList notFound;       // "Codice non presente :" lines, in sheet order
    qint32 lastArticle = 0;     // article and EAN of the last row handled (the shared scratch values)
    QString lastEan;
};

// What the window shows while a row is handled.
struct SheetRowShown {
    int rowsExamined = 0;
    bool identified = false; // the fields below are set
    qint32 article = 0;
    QString ean;
    double quantity = 0;
    QString description;     // set once the article is found
};

// Writes the rows into the order, all in one transaction (the header of a new order included): all of it or
// nothing. Database failures throw brex::db::DbError after everything was undone.
SheetImportResult importOrderSheet(const SheetImport &import, const QList<OrderSheetRow> &rows,
                                   const std::function<void(const SheetRowShown &)> &shown = {});

// Prints the "Codice non presente :" lines and ends the document; nothing comes out when the list is empty.
// False with the printer's message when the printer failed.
[[nodiscard]] bool printNotFound(platform::Printer &printer, const QStringList &lines, QString *error);

} // namespace brex::orders

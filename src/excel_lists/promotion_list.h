#pragma once

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

namespace brex {
struct Posstp;
}
namespace brex::platform {
class Printer;
}

// The promotion list printed from the sheet "promozione" of a workbook kept in "C:\zema\promozioni\": one
// row of ten boxes per article (its internal code drawn as an EAN-8 bar code in the last box), grouped under
// section bands and column headings. The sheet holds section rows, whose first cell contains one of the
// keywords "ZEMA VALLOSA", "Taglio", "Volantino" or "Rifatturazione", and article rows (columns 1 to 10).
//
// Drawn on any printer (the file windows pass the current printer, tests a recording one) in the user scale
// 520 x 680, with the shared printer cursor `posstp`, whose page counter is never reset while the program
// runs: a "Taglio" band gets its column heading only while no list print has counted a page yet. The bands and
// the fourteen-column heading run past X 520, so the list declares a page wider than the sheet, in units of the
// same size, and the printer scales it whole to the sheet (rows a page unchanged).
//
// Nothing in the program's menus starts the print: the four file windows carry it as for3() (lis06a, lis06b,
// lis06c, lis06d), each handing over what its boxes hold.
namespace brex::excel_lists {

// --- Page headings (they draw on the printer's current page, in the scale the list has set) -------------

// The section band: a bold frame from X 5 to 675, 15 high, at the printer's current Y (5 at the very top),
// with the title in it ("ZEMA VALLOSA" further right than any other title). Sets the line width to 4 for the
// rest of the document; leaves stpy and the current Y at the frame's bottom.
void testap(platform::Printer &p, Posstp &c, const QString &title);
// The fourteen-column heading (the article columns with three more prices and "M.P.V.", to X 675).
void testap2(platform::Printer &p, Posstp &c);
// The ten-column heading over the article boxes (X 5 to 520).
// Both count a page: the first heading of the run stands at the cursor's position, every later one at
// (5, 5). They end with the font size 5 and the current Y one text line under the titles.
void testap3(platform::Printer &p, Posstp &c);

// --- Sections -------------------------------------------------------------------------------------------

enum class ColumnHeading { Ten, Fourteen };

struct PromotionSection {
    QString title;             // the band's title ("Volantino" sections are titled "Taglio")
    ColumnHeading afterBreak;  // the heading that starts a new page at this row
    bool columnsWhileUncounted; // the ten columns under the band while no page has been counted
};

// The section a first cell's text opens: the keyword that begins earliest in it, written exactly (case
// counts; "Taglio" and "Volantino" also all in small letters); nothing for an article row.
std::optional<PromotionSection> promotionSection(const QString &firstCellText);

// --- The list -------------------------------------------------------------------------------------------

// The folder the promotion workbooks are kept in.
QString promotionFolder();

struct PromotionListRun {
    QString fileName;        // a bare file name in promotionFolder()
    QString firstRow;        // the row boxes' texts: whole sheet row numbers from 1
    QString lastRow;
    bool variazioni = false; // the second price column (8) is printed first
    // What the window shows for each article row: the article code and the description.
    std::function<void(const QString &)> showCode = {};
    std::function<void(const QString &)> showDescription = {};
};

struct [[nodiscard]] PromotionListResult {
    QString error;  // what the user is told; empty when the list went to the printer
    int lines = 0;  // article lines printed
};

// Reads the rows from the first to the last and prints the list as one document. Refuses, printing
// nothing, a name that is not a bare file name, a row box that is not a whole number from 1, a missing
// workbook and a workbook without the sheet "promozione" (its name in any letter case).
PromotionListResult for3(platform::Printer &p, Posstp &c, const PromotionListRun &run);

// A display function that writes into a window's box and repaints it at once (the print keeps the event loop
// busy, so the box would otherwise show only the last row).
std::function<void(const QString &)> shownIn(QLineEdit *box);

// The windows' entry: the current printer and the program's cursor, the wait cursor while it prints, and
// any refusal or printer failure shown to the user.
void printPromotionList(const PromotionListRun &run);

} // namespace brex::excel_lists

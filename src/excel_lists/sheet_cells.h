#pragma once

#include "core/platform/workbook.h"
#include "core/values/numbers.h"

// Reading spreadsheet cells the way the spreadsheet lists read them.
namespace brex::excel_lists {

// A cell read as a number: its value turned into text in the Italian form, then the number that text begins
// with (blanks dropped). A number cell with a fraction gives only its whole part ("12,5" stops at the comma),
// a text cell "12.5" gives 12.5, an empty cell or a text that begins with no number gives 0.
inline double cellNumber(const platform::Worksheet &sheet, int row, int column)
{
    return fieldNumber(sheet.value(row, column).toString());
}

} // namespace brex::excel_lists

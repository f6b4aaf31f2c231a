#pragma once

#include "core/platform/workbook.h"
#include "core/values/numbers.h"

// Reading spreadsheet cells the way the spreadsheet lists read them.
namespace brex::excel_lists {

// The highest sheet row a workbook has (the xlsx limit; an old .xls has fewer).
inline constexpr qint64 kMaxSheetRow = 1048576;

// A cell read as a number: its value turned into text in the Italian form, then the number that text begins
// with (blanks dropped). A number cell with a fraction gives only its whole part ("12,5" stops at the comma),
// a text cell "12.5" gives 12.5, an empty cell or a text that begins with no number gives 0.
inline double cellNumber(const platform::Worksheet &sheet, int row, int column)
{
    return fieldNumber(sheet.value(row, column).toString());
}

// A workbook name typed or chosen in a window, to be put after a fixed folder: only a bare file name. A folder
// separator, a drive, a wildcard, a control character or "." / ".." would let the name reach another file.
inline bool isBareFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : name)
        if (kForbidden.contains(c) || c.unicode() < 32)
            return false;
    return true;
}

} // namespace brex::excel_lists

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Spreadsheet workbooks: the operations the program drives a spreadsheet application for (new workbook and
// save-as, open, worksheet by name or by number, a cell's value and displayed text, write a cell, save,
// close), done directly on the files.
//
//  - .xlsx is read and written (libzip + pugixml). Saving an opened file changes only the cells written:
//    every other part of the package (styles, other sheets, pictures, ...) is kept byte for byte.
//  - Old .xls (BIFF) is read through FreeXL and cannot be saved.
//  - Which of the two a file holds is told by its first bytes, never by its name: the workbooks the program
//    creates under an ".xls" name ("ordine.xls") hold xlsx content.
//  - Paths are host paths (already mapped from the program's Windows paths).
//  - Failures never throw: the call returns false (or an empty value) and errorText() holds an Italian
//    sentence for the user.
namespace brex::platform {

namespace detail {
struct WorkbookState;
}

// What a cell holds, as the spreadsheet application hands it over.
struct CellValue {
    enum class Kind { Empty, Number, Text, Boolean, Error };

    Kind kind = Kind::Empty;
    // Number; a date or time is the serial number of the 1900 date system (1 = 01/01/1900, the fraction is
    // the time of day); Boolean 1 or 0.
    double number = 0.0;
    // Text; for Error its code ("#DIV/0!").
    QString text;
    // A Number whose cell format shows a date or a time.
    bool date = false;

    static CellValue empty() { return {}; }
    static CellValue ofNumber(double value);
    static CellValue ofText(const QString &value);
    static CellValue ofBoolean(bool value);
    static CellValue ofDate(double serial);

    bool isEmpty() const { return kind == Kind::Empty; }
    bool isNumber() const { return kind == Kind::Number; }
    bool isText() const { return kind == Kind::Text; }

    // The value turned into text as the program's Italian locale writes it (not the cell's format): a
    // number with up to 15 significant digits, decimal comma, no thousands separator ("1234,5", "1E+15");
    // a date "dd/mm/yyyy", a time "hh:mm:ss", both when it has both; "Vero"/"Falso"; the error code; the
    // text itself; "" when empty.
    QString toString() const;
    // The date and time of a date serial (invalid for values before 01/01/1900 and for non-numbers).
    QDateTime toDateTime() const;

    bool operator==(const CellValue &other) const = default;
};

class Workbook;

// One worksheet of an open workbook: a small handle that stays safe to use after the workbook is closed
// (its calls then fail with an error text). Rows and columns count from 1.
class Worksheet {
public:
    QString name() const;
    // Position in the workbook, from 1.
    int number() const { return m_index + 1; }

    // The cell's value; Empty for a cell that holds nothing or lies outside the sheet.
    CellValue value(int row, int column) const;
    // The cell's displayed text: the value formatted by the cell's number format in the Italian locale
    // (decimal comma, "." for thousands where the format groups them, dates dd/mm/yyyy); "General" when the
    // cell has no format. Empty for an empty cell.
    QString text(int row, int column) const;

    // Writes a number or a text (a text is stored as text, never guessed into a number). The cell keeps its
    // format; a formula there is replaced. False (errorText()) on a read-only workbook, a cell outside the
    // sheet, a number that is not finite or a text longer than a cell holds.
    bool setValue(int row, int column, double value);
    bool setValue(int row, int column, const QString &value);

    // Last error of the workbook this sheet belongs to.
    QString errorText() const;

private:
    friend class Workbook;
    Worksheet(std::shared_ptr<detail::WorkbookState> state, int index) : m_state(std::move(state)), m_index(index) {}

    std::shared_ptr<detail::WorkbookState> m_state;
    int m_index = 0;
};

class Workbook {
public:
    // A closed workbook; open() or create() fills it.
    Workbook();
    ~Workbook();
    Workbook(Workbook &&other) noexcept;
    Workbook &operator=(Workbook &&other) noexcept;
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // A new workbook with one empty worksheet "Foglio1"; it has no file until saveAs().
    static Workbook create();

    // Opens a file (xlsx or old xls, told by its content). Any workbook open in this object is closed first.
    bool open(const QString &path);
    // Writes the workbook to its file. A new workbook needs saveAs() first; an old .xls cannot be saved.
    bool save();
    // Writes the workbook as xlsx under a name (whatever its extension) and makes that its file. The file
    // is replaced in one step: a failed save leaves any file already there as it was.
    bool saveAs(const QString &path);
    // Lets the workbook go without saving.
    void close();

    bool isOpen() const;
    // True for an old .xls workbook, which can be read only.
    bool isReadOnly() const;
    // The file the workbook was opened from or last saved to; empty for a new workbook.
    QString path() const;

    int worksheetCount() const;
    QStringList worksheetNames() const;
    // A worksheet by name (case ignored) or by number (from 1); nothing, with errorText(), when the
    // workbook has no such sheet.
    std::optional<Worksheet> worksheet(const QString &name) const;
    std::optional<Worksheet> worksheet(int number) const;

    // The Italian text of the last failure ("" when the last call went well).
    QString errorText() const;

private:
    std::shared_ptr<detail::WorkbookState> m_state;
};

} // namespace brex::platform

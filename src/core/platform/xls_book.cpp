// Old-format (BIFF) workbooks, read through FreeXL. The whole file is read at open and FreeXL's handle let
// go at once, so nothing stays locked or open while the program works on the cells.
//
// FreeXL can crash on a damaged file (a bad pointer inside freexl_open). The read therefore runs in a child
// process of its own (fork, no exec: the cells come back through a pipe), and a child that dies becomes the
// workbook layer's "file damaged" message instead of the end of the program.
#include <QDataStream>
#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <freexl.h>

#include <cmath>
#include <map>
#include <vector>

#include "core/platform/workbook_backend.h"
#include "core/platform/workbook_format.h"

namespace brex::platform::detail {

namespace {

// Bounds of the old-format grid. readXlsBook clamps the dimensions FreeXL reports to these, and
// maxRows/maxColumns report them to the workbook layer.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

// FreeXL does not hand over the cells' number formats, only whether a number is a date, a date and time
// or a time; what the cell shows is rebuilt from that.
enum class Shown { Number, Date, DateTime, Time };

// One read cell. `shown` is the only format information kept, and text() turns it back into a
// fixed format code.
struct XlsCell {
    CellValue value;
    Shown shown = Shown::Number;
};

// Only non-empty cells are stored, so a key that is absent means an empty cell; the keys come from
// cellKey with 1-based rows and columns.
struct XlsSheet {
    QString name;
    std::map<quint64, XlsCell> cells;
};

// Row in the high bits, column in the low 16 bits, so every column up to 256 fits: row 3, column 2
// gives (3 << 16) | 2 = 196610. encode writes these keys and decode reads them back unchanged, so
// both processes must use this same layout.
quint64 cellKey(int row, int column)
{
    return (static_cast<quint64>(row) << 16) | static_cast<quint64>(column);
}

// Owns one FreeXL handle and closes it on every return path of readXlsBook; copying is deleted so
// that the handle is never closed twice.
class Handle {
public:
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        if (h)
            freexl_close(h);
    }
    const void *h = nullptr;
};

// A read-only Book held entirely in memory, so no call after the read touches the file. The sheet
// index passed to value and text is used unchecked and must be within sheetNames().
class XlsBook final : public Book {
public:
    std::vector<XlsSheet> sheets;

    bool readOnly() const override { return true; }
    int maxRows() const override { return kMaxRows; }
    int maxColumns() const override { return kMaxColumns; }
    QStringList sheetNames() const override
    {
        QStringList names;
        for (const XlsSheet &s : sheets)
            names << s.name;
        return names;
    }
    CellValue value(int sheet, int row, int column) const override
    {
        const auto &cells = sheets[static_cast<size_t>(sheet)].cells;
        const auto it = cells.find(cellKey(row, column));
        return it == cells.end() ? CellValue() : it->second.value;
    }
    QString text(int sheet, int row, int column) const override
    {
        const auto &cells = sheets[static_cast<size_t>(sheet)].cells;
        const auto it = cells.find(cellKey(row, column));
        if (it == cells.end())
            return {};
        const XlsCell &c = it->second;
        // Dates, date-times and times get fixed codes in the day-first order of the header's
        // locale; numbers fall through to the choice below.
        switch (c.shown) {
        case Shown::Date:
            return formatCellText(c.value, QStringLiteral("dd/mm/yyyy"));
        case Shown::DateTime:
            return formatCellText(c.value, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
        case Shown::Time:
            return formatCellText(c.value, QStringLiteral("hh:mm:ss"));
        case Shown::Number:
            break;
        }
        // Whole numbers are written in full: a sheet that keeps codes as numbers shows them so, which the
        // General format would cut to "8,00123E+12".
        const double v = c.value.number;
        // Example: 8001234567890 is whole and below 1e15, so the "0" format shows all its digits;
        // 1234.5 is not whole and goes to General as "1234,5". Text and boolean cells fail
        // isNumber and also take General.
        if (c.value.isNumber() && std::floor(v) == v && std::fabs(v) < 1e15)
            return formatCellText(c.value, QStringLiteral("0"));
        return formatCellText(c.value, QStringLiteral("General"));
    }
    // Writes are ignored because readOnly() is true.
    void write(int, int, int, const CellValue &) override {}
    // Saving always fails, with the read-only reason in *why.
    std::optional<QByteArray> serialize(QString *why) override
    {
        *why = QStringLiteral("formato .xls in sola lettura");
        return std::nullopt;
    }
    void saved(const QByteArray &) override {}
};

// Turns one FreeXL value into a cell. FreeXL hands dates and times over as text, which is parsed
// and converted to a 1900-system serial; text that does not parse leaves the cell empty, and
// readXlsBook then drops it.
XlsCell readCell(const FreeXL_CellValue &v)
{
    XlsCell cell;
    switch (v.type) {
    case FREEXL_CELL_INT:
        cell.value = CellValue::ofNumber(v.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        cell.value = CellValue::ofNumber(v.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        cell.value = CellValue::ofText(QString::fromUtf8(v.value.text_value));
        break;
    case FREEXL_CELL_DATE: {
        const QDate d = QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) {
            cell.value = CellValue::ofDate(serialFromDateTime(d));
            cell.shown = Shown::Date;
        }
        break;
    }
    case FREEXL_CELL_DATETIME: {
        const QDateTime dt =
            QDateTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid()) {
            cell.value = CellValue::ofDate(serialFromDateTime(dt.date(), dt.time()));
            cell.shown = Shown::DateTime;
        }
        break;
    }
    case FREEXL_CELL_TIME: {
        const QTime t = QTime::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("HH:mm:ss"));
        if (t.isValid()) {
            // A time becomes a fraction of a day: 12:00:00 is 43200000 ms, and 43200000 / 86400000
            // = 0.5.
            cell.value = CellValue::ofDate(t.msecsSinceStartOfDay() / 86400000.0);
            cell.shown = Shown::Time;
        }
        break;
    }
    default: // FREEXL_CELL_NULL: blank cells, and formula cells, whose results FreeXL does not read
        break;
    }
    return cell;
}

} // namespace

// The read itself, in whichever process runs it.
static std::unique_ptr<XlsBook> readXlsBook(const QString &path, QString *why, bool *passwordProtected)
{
    *passwordProtected = false;
    const QByteArray name = QFile::encodeName(path);
    Handle handle;
    // The whole workbook is loaded here; from this point the handle is closed by Handle's
    // destructor on every return.
    const int rc = freexl_open(name.constData(), &handle.h);
    if (rc != FREEXL_OK) {
        // An encrypted workbook fails to open; the header alone says whether that is the reason.
        Handle info;
        unsigned int password = 0;
        // The header is read through a second handle only to find the reason; *why carries the
        // FreeXL return code in every case.
        if (freexl_open_info(name.constData(), &info.h) == FREEXL_OK &&
            freexl_get_info(info.h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
            *passwordProtected = true;
        *why = QStringLiteral("FreeXL %1").arg(rc);
        return nullptr;
    }
    unsigned int password = 0;
    // A file can also open successfully and still be flagged as protected; it is then refused
    // before any cell is read.
    if (freexl_get_info(handle.h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        *passwordProtected = true;
        *why = QStringLiteral("protetto da password");
        return nullptr;
    }
    unsigned int count = 0;
    if (freexl_get_info(handle.h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) {
        *why = QStringLiteral("nessun foglio di lavoro");
        return nullptr;
    }
    auto book = std::make_unique<XlsBook>();
    // FreeXL indexes sheets with an unsigned short, hence the 0xFFFF bound alongside the count.
    for (unsigned int s = 0; s < count && s < 0xFFFF; ++s) {
        XlsSheet sheet;
        const char *sheetName = nullptr;
        if (freexl_get_worksheet_name(handle.h, static_cast<unsigned short>(s), &sheetName) != FREEXL_OK ||
            freexl_select_active_worksheet(handle.h, static_cast<unsigned short>(s)) != FREEXL_OK) {
            *why = QStringLiteral("foglio %1 illeggibile").arg(s + 1);
            return nullptr;
        }
        // A sheet without a name gets an empty one instead of failing.
        sheet.name = QString::fromUtf8(sheetName ? sheetName : "");
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(handle.h, &rows, &columns) != FREEXL_OK) {
            *why = QStringLiteral("foglio %1 illeggibile").arg(sheet.name);
            return nullptr;
        }
        // The dimensions are counts of rows and columns from the first.
        rows = std::min<unsigned int>(rows, kMaxRows);
        columns = std::min<unsigned short>(columns, kMaxColumns);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                // A cell FreeXL cannot read is skipped; it does not fail the sheet.
                if (freexl_get_cell_value(handle.h, r, c, &v) != FREEXL_OK)
                    continue;
                XlsCell cell = readCell(v);
                // FreeXL counts from 0 and the keys from 1: FreeXL cell (0, 0) is stored as row 1,
                // column 1.
                if (!cell.value.isEmpty())
                    sheet.cells[cellKey(static_cast<int>(r) + 1, c + 1)] = cell;
            }
        }
        book->sheets.push_back(std::move(sheet));
    }
    return book;
}

namespace {

// The wire format from child to parent: success flag, reason and password flag, then, only on
// success, the sheet count and, for each sheet, its name, its cell count and each cell's key,
// kind, number, text, date flag and shown. decode must read the fields in exactly this order and
// with these types.
QByteArray encode(const XlsBook *book, const QString &why, bool passwordProtected)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << bool(book) << why << passwordProtected;
    if (!book)
        return bytes;
    out << quint32(book->sheets.size());
    for (const XlsSheet &sheet : book->sheets) {
        out << sheet.name << quint32(sheet.cells.size());
        for (const auto &[key, cell] : sheet.cells)
            out << key << qint32(cell.value.kind) << cell.value.number << cell.value.text << cell.value.date
                << qint32(cell.shown);
    }
    return bytes;
}

// Reads what encode wrote. When the child reported a failure, its reason and password flag are
// already in *why and *passwordProtected and nullptr is returned.
std::unique_ptr<XlsBook> decode(const QByteArray &bytes, QString *why, bool *passwordProtected)
{
    QDataStream in(bytes);
    bool ok = false;
    in >> ok >> *why >> *passwordProtected;
    if (in.status() != QDataStream::Ok || !ok)
        return nullptr;
    auto book = std::make_unique<XlsBook>();
    quint32 sheets = 0;
    in >> sheets;
    // The loops stop as soon as the stream goes bad, so a truncated reply ends early and the
    // status check after them reports it.
    for (quint32 s = 0; s < sheets && in.status() == QDataStream::Ok; ++s) {
        XlsSheet sheet;
        quint32 cells = 0;
        in >> sheet.name >> cells;
        for (quint32 c = 0; c < cells && in.status() == QDataStream::Ok; ++c) {
            quint64 key = 0;
            qint32 kind = 0;
            qint32 shown = 0;
            XlsCell cell;
            in >> key >> kind >> cell.value.number >> cell.value.text >> cell.value.date >> shown;
            cell.value.kind = static_cast<CellValue::Kind>(kind);
            cell.shown = static_cast<Shown>(shown);
            sheet.cells[key] = cell;
        }
        book->sheets.push_back(std::move(sheet));
    }
    if (in.status() != QDataStream::Ok) {
        *why = QStringLiteral("risposta incompleta del lettore");
        return nullptr;
    }
    return book;
}

// Called in the child only, before the read starts; set through setXlsChildFault and null by
// default.
void (*g_childFault)() = nullptr;

// Pipe writes can be partial, so this loops until all bytes are written, retrying on EINTR and
// giving up on an error or a zero-length write.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

void setXlsChildFault(void (*fault)()) { g_childFault = fault; }

// The order is pipe, fork, child read, parent drain, reap, decode. The parent closes its write end
// before reading, so read() returns 0 once the child exits; without that the loop below would
// never end.
std::unique_ptr<Book> openXlsBook(const QString &path, QString *why, bool *passwordProtected)
{
    *passwordProtected = false;
    int fds[2];
    if (::pipe(fds) != 0) {
        *why = QStringLiteral("impossibile avviare la lettura");
        return nullptr;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        *why = QStringLiteral("impossibile avviare la lettura");
        return nullptr;
    }
    if (child == 0) {
        // The child only reads the file and hands the cells back; it never returns into the program.
        ::close(fds[0]);
        if (g_childFault)
            g_childFault();
        QString childWhy;
        bool password = false;
        // The child does the full read and encodes either the book or the failure; its exit code
        // is 0 only when every byte reached the pipe.
        const std::unique_ptr<XlsBook> book = readXlsBook(path, &childWhy, &password);
        ::_exit(writeAll(fds[1], encode(book.get(), childWhy, password)) ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray bytes;
    char buffer[65536];
    // Drains the pipe until end of file before waiting: a reply larger than the pipe buffer would
    // leave the child blocked in write while the parent waited for it to exit.
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    // Reaps the child and retries when a signal interrupts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal, such as a crash inside FreeXL, reports the signal number; any
    // other non-zero end gets the generic message. A child that exited normally but could not read
    // the file still exits 0, and decode returns its reason.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *why = WIFSIGNALED(status) ? QStringLiteral("lettura interrotta (segnale %1)").arg(WTERMSIG(status))
                                   : QStringLiteral("lettura non riuscita");
        return nullptr;
    }
    // A damaged or short reply becomes "risposta incompleta del lettore" here instead of a partial
    // book.
    return decode(bytes, why, passwordProtected);
}

} // namespace brex::platform::detail

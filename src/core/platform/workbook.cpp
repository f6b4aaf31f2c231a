/*
 * Reads, changes and saves a spreadsheet workbook through a detail::Book from the backend,
 * reporting each failure as Italian text. Workbook and every Worksheet taken from it share one
 * WorkbookState (the book, its path and the last error) through a shared_ptr, and a Worksheet adds
 * only its zero-based sheet index. open() reads the whole file and picks the xlsx or the
 * old-format reader from its first bytes; cell writes pass size and value checks before reaching
 * the book; save() and saveAs() serialize the book and replace the file whole. Most calls either
 * set the state's error or clear it, so errorText() describes the latest call.
 */
#include "core/platform/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "core/platform/whole_file.h"
#include "core/platform/workbook_backend.h"

namespace brex::platform {

namespace {

// The longest text a cell holds.
constexpr int kMaxCellText = 32767;

// The leading bytes open() compares the file against: the first prefix sends it to openXlsxBook,
// the second to openXlsBook.
const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kOle2Magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString notOpenText()
{
    return QStringLiteral("Nessuna cartella di lavoro aperta.");
}

QString damagedText(const QString &path)
{
    return QStringLiteral("Il file \"%1\" è danneggiato o non è una cartella di lavoro di Excel.").arg(fileName(path));
}

QString passwordText(const QString &path)
{
    return QStringLiteral("Il file \"%1\" è protetto da password e non può essere letto.").arg(fileName(path));
}

QString readOnlyText(const QString &path)
{
    return QStringLiteral("La cartella di lavoro \"%1\" è nel vecchio formato di Excel (.xls): si può solo leggere, "
                          "non modificare né salvare.")
        .arg(fileName(path));
}

// An encrypted xlsx travels inside a compound file, like an old workbook; its directory names the
// encryption stream (UTF-16).
bool isEncryptedPackage(const QByteArray &bytes)
{
    // The name as little-endian UTF-16 (14 characters, 28 bytes); fromRawData wraps the static
    // literal without copying it. contains() searches the whole file, so the marker may appear
    // anywhere in it.
    static const QByteArray marker = QByteArray::fromRawData(
        "E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
    return bytes.contains(marker);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Worksheet

QString Worksheet::name() const
{
    // Empty when the state is gone or the book was closed; value() also gives an empty name for an
    // index past the list.
    if (!m_state || !m_state->book)
        return {};
    return m_state->book->sheetNames().value(m_index);
}

static QString outOfSheetText(int row, int column, const QString &sheetName)
{
    return QStringLiteral("La cella (riga %1, colonna %2) è fuori dal foglio di lavoro \"%3\".")
        .arg(row)
        .arg(column)
        .arg(sheetName);
}

// The open book a cell of sheet `index` is read from; null, with the reason in the state's error, when the
// book is not open or the cell lies outside the sheet.
static detail::Book *bookToRead(detail::WorkbookState *state, int index, int row, int column)
{
    // With no state there is nowhere to put a reason, so the caller just gets null.
    if (!state)
        return nullptr;
    if (!state->book) {
        state->error = notOpenText();
        return nullptr;
    }
    detail::Book &book = *state->book;
    // Rows and columns count from 1, so row 0 or a column past book.maxColumns() is refused before
    // the backend sees it.
    if (row < 1 || column < 1 || row > book.maxRows() || column > book.maxColumns()) {
        state->error = outOfSheetText(row, column, book.sheetNames().value(index));
        return nullptr;
    }
    // Cleared on success, so errorText() never reports an earlier call's failure after a good
    // read.
    state->error.clear();
    return &book;
}

CellValue Worksheet::value(int row, int column) const
{
    detail::Book *book = bookToRead(m_state.get(), m_index, row, column);
    // A refused read returns an empty CellValue, the same as an empty cell; only errorText() tells
    // the two apart.
    return book ? book->value(m_index, row, column) : CellValue{};
}

QString Worksheet::text(int row, int column) const
{
    detail::Book *book = bookToRead(m_state.get(), m_index, row, column);
    return book ? book->text(m_index, row, column) : QString{};
}

// The open book of a workbook that may be changed; null, with the reason in the state's error, when it is
// not open or can be read only.
static detail::Book *bookToWrite(detail::WorkbookState *state)
{
    // Unlike bookToRead it leaves the error alone on success; the caller clears it once its own
    // work succeeds.
    if (!state)
        return nullptr;
    if (!state->book) {
        state->error = notOpenText();
        return nullptr;
    }
    if (state->book->readOnly()) {
        state->error = readOnlyText(state->path);
        return nullptr;
    }
    return state->book.get();
}

static bool writeCell(detail::WorkbookState *state, int index, const QString &sheetName, int row, int column,
                      const CellValue &value)
{
    detail::Book *writable = bookToWrite(state);
    if (!writable)
        return false;
    detail::Book &book = *writable;
    if (row < 1 || column < 1 || row > book.maxRows() || column > book.maxColumns()) {
        state->error = outOfSheetText(row, column, sheetName);
        return false;
    }
    // Checks run in order (writable, inside the sheet, finite number, text length), and only the
    // first failure is reported. NaN and infinities are refused.
    if (value.kind == CellValue::Kind::Number && !std::isfinite(value.number)) {
        state->error = QStringLiteral("Il valore da scrivere nella cella (riga %1, colonna %2) non è un numero valido.")
                           .arg(row)
                           .arg(column);
        return false;
    }
    // size() counts UTF-16 units, so a text of 32768 units is refused while one of exactly 32767
    // goes through.
    if (value.kind == CellValue::Kind::Text && value.text.size() > kMaxCellText) {
        state->error = QStringLiteral("Il testo da scrivere nella cella (riga %1, colonna %2) supera i %3 caratteri "
                                      "che una cella può contenere.")
                           .arg(row)
                           .arg(column)
                           .arg(kMaxCellText);
        return false;
    }
    book.write(index, row, column, value);
    state->error.clear();
    return true;
}

bool Worksheet::setValue(int row, int column, double value)
{
    // name() is worked out before any check, only to name the sheet in an out-of-range message.
    return writeCell(m_state.get(), m_index, name(), row, column, CellValue::ofNumber(value));
}

bool Worksheet::setValue(int row, int column, const QString &value)
{
    return writeCell(m_state.get(), m_index, name(), row, column, CellValue::ofText(value));
}

QString Worksheet::errorText() const
{
    return m_state ? m_state->error : QString();
}

// ---------------------------------------------------------------------------------------------------------
// Workbook

Workbook::Workbook() : m_state(std::make_shared<detail::WorkbookState>()) {}
// A moved-from Workbook keeps a null m_state, which is why the methods below test m_state before
// using it.
Workbook::~Workbook() = default;
Workbook::Workbook(Workbook &&other) noexcept = default;
Workbook &Workbook::operator=(Workbook &&other) noexcept = default;

Workbook Workbook::create()
{
    Workbook wb;
    QString why;
    // The new book has no path, so save() refuses it until saveAs() gives it one.
    wb.m_state->book = detail::newXlsxBook(&why);
    if (!wb.m_state->book)
        wb.m_state->error = QStringLiteral("Impossibile creare una nuova cartella di lavoro (%1).").arg(why);
    return wb;
}

bool Workbook::open(const QString &path)
{
    // close() drops the book from the old state, which Worksheets taken before still share, so
    // they report "not open" instead of reading the new file.
    close();
    // A fresh state: sheets taken from the workbook open before keep pointing at that one (now closed).
    m_state = std::make_shared<detail::WorkbookState>();
    detail::WorkbookState &st = *m_state;

    const QFileInfo info(path);
    if (path.isEmpty()) {
        st.error = QStringLiteral("Manca il nome del file da aprire.");
        return false;
    }
    if (!info.exists()) {
        st.error = QStringLiteral("Il file \"%1\" non esiste.").arg(fileName(path));
        return false;
    }
    if (info.isDir()) {
        st.error = QStringLiteral("\"%1\" è una cartella, non una cartella di lavoro di Excel.").arg(fileName(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        st.error = QStringLiteral("Impossibile leggere il file \"%1\".").arg(fileName(path));
        return false;
    }
    // The whole file is read into memory, both to test its first bytes and to hand an xlsx to its
    // reader.
    const QByteArray bytes = file.readAll();
    file.close();

    QString why;
    if (bytes.startsWith(kZipMagic)) {
        st.book = detail::openXlsxBook(bytes, &why);
        if (!st.book) {
            st.error = damagedText(path);
            return false;
        }
    } else if (bytes.startsWith(kOle2Magic)) {
        bool password = false;
        st.book = detail::openXlsBook(path, &why, &password);
        if (!st.book) {
            // An encrypted xlsx also starts with the compound-file bytes, so the password message
            // is chosen when the reader reports a password or the file holds the encryption
            // marker; the reader's own why is not shown.
            st.error = (password || isEncryptedPackage(bytes)) ? passwordText(path) : damagedText(path);
            return false;
        }
    } else {
        st.error = damagedText(path);
        return false;
    }
    // The path is stored only on success; a failed open leaves a state with no book and no path.
    st.path = path;
    return true;
}

static bool writeFile(detail::WorkbookState &st, const QString &path)
{
    QString why;
    // Serialized before the target is checked or touched, so a failure here leaves the file on
    // disk unchanged.
    const auto bytes = st.book->serialize(&why);
    if (!bytes) {
        st.error = QStringLiteral("Impossibile salvare il file \"%1\" (%2).").arg(fileName(path), why);
        return false;
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        st.error = QStringLiteral("Impossibile salvare il file \"%1\": esiste una cartella con questo nome.")
                       .arg(fileName(path));
        return false;
    }
    if (!info.absoluteDir().exists()) {
        st.error = QStringLiteral("Impossibile salvare il file \"%1\": la cartella \"%2\" non esiste.")
                       .arg(fileName(path), QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    // Written beside the target and renamed over it: a failure leaves the old file whole.
    if (!writeWholeFile(path, *bytes, &why)) {
        st.error = QStringLiteral("Impossibile salvare il file \"%1\" (%2).").arg(fileName(path), why);
        return false;
    }
    // The book is told which bytes were written only after the file really holds them.
    st.book->saved(*bytes);
    st.error.clear();
    return true;
}

bool Workbook::save()
{
    // bookToWrite has already put the reason (not open, or read-only) into the error.
    if (!bookToWrite(m_state.get()))
        return false;
    if (m_state->path.isEmpty()) {
        m_state->error = QStringLiteral("La cartella di lavoro non ha ancora un nome: va salvata con nome.");
        return false;
    }
    return writeFile(*m_state, m_state->path);
}

bool Workbook::saveAs(const QString &path)
{
    if (!bookToWrite(m_state.get()))
        return false;
    if (path.isEmpty()) {
        m_state->error = QStringLiteral("Manca il nome del file in cui salvare la cartella di lavoro.");
        return false;
    }
    // The path changes only after the write succeeds, so a failed saveAs keeps saving to the old
    // file.
    if (!writeFile(*m_state, path))
        return false;
    m_state->path = path;
    return true;
}

void Workbook::close()
{
    // Only a moved-from Workbook has no state; a fresh one makes it usable again.
    if (!m_state) {
        m_state = std::make_shared<detail::WorkbookState>();
        return;
    }
    // Cleared in place rather than replaced, so every Worksheet sharing this state sees the book
    // gone.
    m_state->book.reset();
    m_state->path.clear();
    m_state->error.clear();
}

bool Workbook::isOpen() const
{
    return m_state && m_state->book;
}

bool Workbook::isReadOnly() const
{
    return isOpen() && m_state->book->readOnly();
}

QString Workbook::path() const
{
    return m_state ? m_state->path : QString();
}

int Workbook::worksheetCount() const
{
    return isOpen() ? static_cast<int>(m_state->book->sheetNames().size()) : 0;
}

QStringList Workbook::worksheetNames() const
{
    return isOpen() ? m_state->book->sheetNames() : QStringList();
}

std::optional<Worksheet> Workbook::worksheet(const QString &name) const
{
    // The method is const, but the error can still be written through the shared_ptr.
    if (!isOpen()) {
        if (m_state)
            m_state->error = notOpenText();
        return std::nullopt;
    }
    const QStringList names = m_state->book->sheetNames();
    for (int i = 0; i < names.size(); ++i) {
        // Names match case-insensitively and the first match wins, so "Foglio1" finds a sheet
        // named "FOGLIO1".
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            m_state->error.clear();
            return Worksheet(m_state, i);
        }
    }
    m_state->error = m_state->path.isEmpty()
                         ? QStringLiteral("Il foglio di lavoro \"%1\" non esiste nella cartella di lavoro.").arg(name)
                         : QStringLiteral("Il foglio di lavoro \"%1\" non esiste nella cartella di lavoro \"%2\".")
                               .arg(name, fileName(m_state->path));
    return std::nullopt;
}

std::optional<Worksheet> Workbook::worksheet(int number) const
{
    if (!isOpen()) {
        if (m_state)
            m_state->error = notOpenText();
        return std::nullopt;
    }
    const int count = static_cast<int>(m_state->book->sheetNames().size());
    // Sheet numbers count from 1: with 3 sheets, number 4 fails with "ne ha 3" and number 1 gives
    // index 0.
    if (number < 1 || number > count) {
        const QString where = m_state->path.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(fileName(m_state->path));
        m_state->error = QStringLiteral("Il foglio di lavoro numero %1 non esiste: la cartella di lavoro%2 ne ha %3.")
                             .arg(number)
                             .arg(where)
                             .arg(count);
        return std::nullopt;
    }
    m_state->error.clear();
    return Worksheet(m_state, number - 1);
}

QString Workbook::errorText() const
{
    return m_state ? m_state->error : QString();
}

} // namespace brex::platform

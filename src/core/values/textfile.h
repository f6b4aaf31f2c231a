#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

namespace brex {

// Text files exchanged with the peers (readings, price lists, order files, batch files) are 8-bit
// Windows-1252 with CR LF line ends. Everything here works on host (Linux) paths; callers map their
// Windows paths first (platform/paths.h). Errors are reported with a bool and an Italian text, never thrown.

// Windows-1252 bytes of a text; a character outside Windows-1252 becomes "?". U+0081, U+008D, U+008F,
// U+0090 and U+009D become the single bytes that Windows-1252 leaves undefined, so files read and written
// back stay byte for byte the same.
QByteArray toWin1252(const QString &text);
// Text of Windows-1252 bytes; the five undefined bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D become U+0081 ... as on
// Windows.
QString fromWin1252(QByteArrayView bytes);

// Reads a file line by line like the old runtime's line input: a line ends at CR LF, LF or a lone CR; the
// line end is not part of the line; a last line without line end is still a line; the file's end after a
// final line end gives no extra empty line.
//
// With LineEnds::CarriageReturn a line ends only at a CR (an LF right after it belongs to the line end), as
// the distribution centre's files are read: an LF alone is a character of the line, so a file whose lines end
// with LF alone reads as one long line holding those LFs.
class TextFileReader {
public:
    enum class LineEnds { Any, CarriageReturn };

    TextFileReader() = default;
    explicit TextFileReader(const QString &hostPath, LineEnds ends = LineEnds::Any) : m_ends(ends) { open(hostPath); }
    void setLineEnds(LineEnds ends) { m_ends = ends; }
    TextFileReader(const TextFileReader &) = delete;
    TextFileReader &operator=(const TextFileReader &) = delete;

    bool open(const QString &hostPath);
    bool isOpen() const { return m_file.isOpen(); }
    // Next line into *line; false at the end of the file or on a read error (see errorText()).
    bool readLine(QString *line);
    bool atEnd();
    void close();
    QString errorText() const { return m_error; }

private:
    bool fill();

    QFile m_file;
    LineEnds m_ends = LineEnds::Any;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    bool m_eof = false;
    QString m_error;
};

// Writes lines ending in CR LF. Text is encoded as toWin1252 does. Errors are kept and reported by
// close() (and by each write), so a full disk is never taken for success.
class TextFileWriter {
public:
    enum class Mode { Truncate, Append };

    TextFileWriter() = default;
    TextFileWriter(const TextFileWriter &) = delete;
    TextFileWriter &operator=(const TextFileWriter &) = delete;
    ~TextFileWriter();

    bool open(const QString &hostPath, Mode mode = Mode::Truncate);
    bool isOpen() const { return m_file.isOpen(); }
    // The text followed by CR LF.
    bool writeLine(const QString &line);
    // The text without a line end (a line built in several pieces).
    bool write(const QString &text);
    // Flushes and closes; false when any write or the flush failed.
    bool close();
    QString errorText() const { return m_error; }

private:
    bool put(const QByteArray &bytes);

    QFile m_file;
    bool m_failed = false;
    QString m_error;
};

// Whole-file helpers over the classes above.
bool readTextLines(const QString &hostPath, QStringList *lines, QString *error = nullptr);
bool writeTextLines(const QString &hostPath, const QStringList &lines, QString *error = nullptr);

// The field of `len` characters starting at the 1-based column `col1Based`; shorter when the line ends
// before (empty when it starts after the end). Columns count characters, not bytes.
QString fixedField(const QString &line, int col1Based, int len);

// The text in a field of `width` characters, aligned right (blanks on the left) or left (blanks on the
// right); a longer text keeps its first `width` characters in both cases.
QString fitRight(const QString &text, int width);
QString fitLeft(const QString &text, int width);

} // namespace brex

/*
 * Reads and writes text files in Windows-1252 through iconv, with one thread-local descriptor per
 * direction. fromWin1252 and toWin1252 fill a scratch buffer, loop on E2BIG and replace each
 * unconvertible unit before resetting the state. TextFileReader reads 64 KiB blocks into a byte
 * buffer with a read position. It splits lines on CR, LF or CRLF, or on CR alone in CarriageReturn
 * mode, and decodes each line in place. TextFileWriter keeps the first error and ends lines with
 * CRLF. Free helpers read or write whole files and cut or pad fixed-width fields.
 */
#include "core/values/textfile.h"

#include <algorithm>
#include <cstring>

#include <cerrno>
#include <iconv.h>

namespace brex {

namespace {

// The five bytes Windows-1252 leaves undefined; Windows maps them to the C1 controls of the same value.
bool isUndefinedByte(uchar b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

// One conversion descriptor per direction and thread: iconv_open is not cheap and files are read line by line.
class Converter {
public:
    // iconv_open returns iconv_t(-1) on failure; valid() tests for it and the destructor closes
    // only a real descriptor.
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
    }
    // Not copyable, so each descriptor is closed exactly once.
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool valid() const { return m_cd != iconv_t(-1); }
    iconv_t cd() const { return m_cd; }
    // A call with null buffers returns the descriptor to its initial state, so an interrupted
    // conversion cannot affect the next one.
    void resetState() const { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

const Converter &decoder()
{
    // Opened on the first call in each thread and closed at thread exit; threads never share a
    // descriptor.
    thread_local Converter c("UTF-16LE", "WINDOWS-1252");
    return c;
}

const Converter &encoder()
{
    thread_local Converter c("WINDOWS-1252", "UTF-16LE");
    return c;
}

} // namespace

QString fromWin1252(QByteArrayView bytes)
{
    QString out;
    if (bytes.isEmpty())
        return out;
    // Below 0x80 Windows-1252 is ASCII, which Latin-1 reads the same: most lines of the peers' files are only
    // that, and this way they skip iconv's per-character work.
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const auto *end = data + bytes.size();
    // No byte at or above 0x80 means the whole text is ASCII.
    if (std::find_if(data, end, [](uchar b) { return b >= 0x80; }) == end)
        return QString::fromLatin1(bytes);
    const Converter &conv = decoder();
    if (!conv.valid()) {
        // Without iconv's table, Latin-1 is the nearest reading; it never happens with glibc.
        return QString::fromLatin1(bytes);
    }
    conv.resetState();
    out.reserve(bytes.size());
    // Each input byte yields at most one UTF-16 unit (2 bytes), so twice the input plus slack
    // normally converts in one pass; E2BIG just repeats the loop.
    QByteArray buf(bytes.size() * 2 + 8, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char *outPtr = buf.data();
        size_t outLeft = size_t(buf.size());
        const size_t r = iconv(conv.cd(), &in, &inLeft, &outPtr, &outLeft);
        const qsizetype produced = buf.size() - qsizetype(outLeft);
        out.append(reinterpret_cast<const QChar *>(buf.constData()), produced / 2);
        // On EILSEQ or EINVAL `in` points at the byte that failed; it is appended as the code
        // point of the same value and skipped. Any errno other than E2BIG stops and returns what
        // was decoded so far.
        if (r == size_t(-1)) {
            if (errno == EILSEQ || errno == EINVAL) {
                // An undefined byte becomes U+0081 ... as on Windows (isUndefinedByte); no other byte fails here.
                const uchar b = uchar(*in);
                out.append(QChar(char16_t(b)));
                ++in;
                --inLeft;
                conv.resetState();
            } else if (errno != E2BIG) {
                break;
            }
        }
    }
    return out;
}

QByteArray toWin1252(const QString &text)
{
    QByteArray out;
    if (text.isEmpty())
        return out;
    const Converter &conv = encoder();
    out.reserve(text.size());
    // Fallback: code points below 256 become the byte of the same value, anything else "?".
    if (!conv.valid()) {
        for (QChar c : text)
            out.append(c.unicode() < 256 ? char(c.unicode()) : '?');
        return out;
    }
    conv.resetState();
    // One UTF-16 unit never gives more than one byte, so the text's length plus slack is enough.
    QByteArray buf(text.size() + 8, Qt::Uninitialized);
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.constData()));
    // iconv counts bytes, two per QChar.
    size_t inLeft = size_t(text.size()) * 2;
    while (inLeft > 0) {
        char *outPtr = buf.data();
        size_t outLeft = size_t(buf.size());
        const size_t r = iconv(conv.cd(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buf.constData(), buf.size() - qsizetype(outLeft));
        if (r == size_t(-1)) {
            if (errno == EILSEQ || errno == EINVAL) {
                const char16_t u = *reinterpret_cast<const char16_t *>(in);
                size_t skip = 2;
                // A surrogate pair is skipped as a whole, so a character outside the BMP becomes a
                // single "?".
                if (QChar::isHighSurrogate(u) && inLeft >= 4 &&
                    QChar::isLowSurrogate(*reinterpret_cast<const char16_t *>(in + 2)))
                    skip = 4; // one character outside the BMP: one "?"
                // U+0081, U+008D, U+008F, U+0090 and U+009D go back out as their own byte, so they
                // survive a round trip through fromWin1252.
                if (u <= 0xFF && isUndefinedByte(uchar(u)))
                    out.append(char(u));
                else
                    out.append('?');
                in += qMin(skip, inLeft);
                inLeft -= qMin(skip, inLeft);
                conv.resetState();
            } else if (errno != E2BIG) {
                break;
            }
        }
    }
    return out;
}

// ---- reader

bool TextFileReader::open(const QString &hostPath)
{
    // Reopening drops any buffered data from a previous file.
    close();
    m_error.clear();
    m_file.setFileName(hostPath);
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Impossibile aprire il file %1: %2").arg(hostPath, m_file.errorString());
        return false;
    }
    return true;
}

void TextFileReader::close()
{
    if (m_file.isOpen())
        m_file.close();
    m_buf.clear();
    m_pos = 0;
    m_eof = false;
}

bool TextFileReader::fill()
{
    if (m_eof)
        return false;
    // What is left of the last block moves to the front and the next block is read right behind it, into the
    // same memory every time: dropping the front instead would make the buffer move to new memory at each block.
    const qsizetype kept = m_buf.size() - m_pos;
    if (m_pos > 0) {
        std::memmove(m_buf.data(), m_buf.constData() + m_pos, size_t(kept));
        m_pos = 0;
    }
    constexpr qint64 kBlock = 64 * 1024;
    // Grows to room for a full block, then shrinks to what was actually read.
    m_buf.resize(kept + kBlock);
    const qint64 got = m_file.read(m_buf.data() + kept, kBlock);
    m_buf.resize(kept + std::max<qint64>(got, 0));
    // A read error is recorded only when the device reports one away from the end. m_eof makes
    // every later fill return false at once.
    if (got <= 0) {
        if (m_file.error() != QFileDevice::NoError && !m_file.atEnd())
            m_error = QStringLiteral("Errore di lettura del file %1: %2").arg(m_file.fileName(), m_file.errorString());
        m_eof = true;
        return false;
    }
    return true;
}

// This can read the next block, which is why it is not const.
bool TextFileReader::atEnd()
{
    if (!m_file.isOpen())
        return true;
    if (m_pos < m_buf.size())
        return false;
    return !fill();
}

bool TextFileReader::readLine(QString *line)
{
    if (!m_file.isOpen())
        return false;
    // After a fill, scanning resumes where it stopped instead of rescanning the line from its
    // start.
    qsizetype scanFrom = m_pos;
    for (;;) {
        qsizetype i = scanFrom;
        const qsizetype n = m_buf.size();
        const char *d = m_buf.constData();
        // In CarriageReturn mode a lone LF is ordinary text and stays inside the line.
        if (m_ends == LineEnds::CarriageReturn) {
            while (i < n && d[i] != '\r')
                ++i;
        } else {
            while (i < n && d[i] != '\r' && d[i] != '\n')
                ++i;
        }
        if (i < n) {
            // A CR at the end of the buffer may be followed by LF in the next block.
            if (d[i] == '\r' && i + 1 == n && !m_eof) {
                // Kept relative to m_pos because fill moves the unread bytes to the front of the
                // buffer.
                const qsizetype offset = i - m_pos;
                if (fill()) {
                    scanFrom = m_pos + offset;
                    continue;
                }
                // No more data: the CR ends the last line.
                i = m_pos + offset;
            }
            const char *dd = m_buf.constData();
            // Decoded from the buffer itself: a copy per line would leave the heap littered with freed blocks.
            *line = fromWin1252(QByteArrayView(dd + m_pos, i - m_pos));
            qsizetype next = i + 1;
            // In either mode a CR directly followed by LF is consumed as one line end: "a\r\nb"
            // gives "a" then "b", while "a\n\nb" gives "a", "", "b".
            if (dd[i] == '\r' && next < m_buf.size() && dd[next] == '\n')
                ++next;
            m_pos = next;
            return true;
        }
        const qsizetype offset = n - m_pos;
        // At end of file, bytes left without a terminator form the last line. A file ending in a
        // line end gives no extra empty line.
        if (!fill()) {
            if (m_pos < m_buf.size()) {
                *line = fromWin1252(QByteArrayView(m_buf).sliced(m_pos));
                m_pos = m_buf.size();
                return true;
            }
            return false;
        }
        scanFrom = m_pos + offset;
    }
}

// ---- writer

TextFileWriter::~TextFileWriter()
{
    if (m_file.isOpen())
        m_file.close();
}

bool TextFileWriter::open(const QString &hostPath, Mode mode)
{
    if (m_file.isOpen())
        m_file.close();
    m_failed = false;
    m_error.clear();
    m_file.setFileName(hostPath);
    QIODevice::OpenMode flags = QIODevice::WriteOnly;
    // Append keeps the existing content; otherwise the file is emptied.
    flags |= mode == Mode::Append ? QIODevice::Append : QIODevice::Truncate;
    if (!m_file.open(flags)) {
        m_failed = true;
        m_error = QStringLiteral("Impossibile scrivere il file %1: %2").arg(hostPath, m_file.errorString());
        return false;
    }
    return true;
}

bool TextFileWriter::put(const QByteArray &bytes)
{
    if (!m_file.isOpen()) {
        if (!m_failed) {
            m_failed = true;
            m_error = QStringLiteral("File non aperto in scrittura");
        }
        return false;
    }
    // A short write counts as a failure.
    if (m_file.write(bytes) != bytes.size()) {
        // Only the first error's text is kept; later failures leave it as it is.
        if (!m_failed)
            m_error = QStringLiteral("Errore di scrittura del file %1: %2").arg(m_file.fileName(), m_file.errorString());
        m_failed = true;
        return false;
    }
    return true;
}

// Every line is written with a CRLF end, whatever the platform.
bool TextFileWriter::writeLine(const QString &line) { return put(toWin1252(line) + "\r\n"); }

bool TextFileWriter::write(const QString &text) { return put(toWin1252(text)); }

bool TextFileWriter::close()
{
    if (m_file.isOpen()) {
        // Both the flush and the close are checked. The result is false if anything failed since
        // open, including open itself.
        if (!m_file.flush() && !m_failed) {
            m_failed = true;
            m_error = QStringLiteral("Errore di scrittura del file %1: %2").arg(m_file.fileName(), m_file.errorString());
        }
        m_file.close();
        if (m_file.error() != QFileDevice::NoError && !m_failed) {
            m_failed = true;
            m_error = QStringLiteral("Errore di scrittura del file %1: %2").arg(m_file.fileName(), m_file.errorString());
        }
    }
    return !m_failed;
}

bool readTextLines(const QString &hostPath, QStringList *lines, QString *error)
{
    TextFileReader r;
    if (!r.open(hostPath)) {
        if (error)
            *error = r.errorText();
        return false;
    }
    QString line;
    // The list is cleared only once the file opened. On a read error it keeps the lines read so
    // far and false is returned.
    lines->clear();
    while (r.readLine(&line))
        lines->append(line);
    if (!r.errorText().isEmpty()) {
        if (error)
            *error = r.errorText();
        return false;
    }
    return true;
}

bool writeTextLines(const QString &hostPath, const QStringList &lines, QString *error)
{
    TextFileWriter w;
    // Writing stops at the first failed line. close still runs when open failed, and its false
    // result carries the open error's text.
    if (w.open(hostPath)) {
        for (const QString &l : lines)
            if (!w.writeLine(l))
                break;
    }
    const bool ok = w.close();
    if (!ok && error)
        *error = w.errorText();
    return ok;
}

QString fixedField(const QString &line, int col1Based, int len)
{
    if (len <= 0)
        return QString();
    // Columns count from 1 and anything below 1 reads as 1; mid cuts at the line's end, so
    // fixedField("ABCDE", 4, 5) gives "DE".
    const int start = qMax(col1Based, 1) - 1;
    if (start >= line.size())
        return QString();
    return line.mid(start, len);
}

QString fitRight(const QString &text, int width)
{
    if (width <= 0)
        return QString();
    // A longer text keeps its leftmost characters: fitRight("12345", 3) gives "123"; a shorter one
    // gets blanks on the left.
    if (text.size() >= width)
        return text.left(width);
    return QString(width - text.size(), QLatin1Char(' ')) + text;
}

QString fitLeft(const QString &text, int width)
{
    if (width <= 0)
        return QString();
    // The same cut as fitRight, with blanks added on the right instead.
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

} // namespace brex

// xlsx workbooks: read from the package with libzip and pugixml, written back by editing the sheet XML in
// place, so that everything the program does not understand (styles, drawings, other sheets, ...) is kept.
#include <QDateTime>
#include <QHash>
#include <QUrl>

#include <pugixml.hpp>
#include <zip.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include "core/platform/workbook_backend.h"
#include "core/platform/workbook_format.h"

namespace brex::platform::detail {

namespace {

// Bounds of the xlsx grid: loadSheet ignores rows and cells outside them, and maxRows/maxColumns
// report them.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// A part larger than this is not a spreadsheet part but a broken or hostile package.
constexpr zip_uint64_t kMaxPartSize = 512ull * 1024 * 1024;

// Besides escapes, the flags keep CDATA, declarations, processing instructions, comments, the
// doctype and whitespace-only text as nodes. A sheet saved back through xmlBytes keeps them; for
// example, a <t> holding a single space keeps its text.
constexpr unsigned kParseFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_ws_pcdata |
                                 pugi::parse_declaration | pugi::parse_pi | pugi::parse_comments | pugi::parse_doctype;

// ---------------------------------------------------------------------------------------------------------
// XML helpers. Elements are matched by local name: some writers put the spreadsheet namespace under a
// prefix ("x:sheetData"); new elements take the prefix of their parent.

const char *localName(const char *name)
{
    // Everything after the first colon, or the whole name when there is none.
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool isElement(const pugi::xml_node &n, const char *local)
{
    return n.type() == pugi::node_element && std::strcmp(localName(n.name()), local) == 0;
}

// The first child element with that local name, or an empty node. pugixml calls on an empty node
// return empty nodes, so chains such as child(child(x, "a"), "b") need no checks in between.
pugi::xml_node child(const pugi::xml_node &n, const char *local)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (isElement(c, local))
            return c;
    return {};
}

// The prefix including its colon: "x:sheetData" gives "x:", an unprefixed name gives "".
std::string prefixOf(const pugi::xml_node &n)
{
    const char *colon = std::strchr(n.name(), ':');
    return colon ? std::string(n.name(), static_cast<size_t>(colon - n.name() + 1)) : std::string();
}

// An attribute by local name ("r:id" whatever the prefix); one without prefix first.
pugi::xml_attribute attribute(const pugi::xml_node &n, const char *local)
{
    if (pugi::xml_attribute a = n.attribute(local))
        return a;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (std::strchr(a.name(), ':') && std::strcmp(localName(a.name()), local) == 0)
            return a;
    return {};
}

// Node text and attribute values are UTF-8, so this is the one conversion from pugixml into Qt.
QString qs(const char *s)
{
    return QString::fromUtf8(s);
}

// Only "1" and "true" count; an empty or missing attribute value is false.
bool truthy(const char *s)
{
    return std::strcmp(s, "1") == 0 || std::strcmp(s, "true") == 0;
}

// Characters XML cannot carry are written as _xHHHH_, and a "_x" that would read as such an escape is
// itself escaped, as the spreadsheet application does.
bool isEscapeAt(const QString &s, int i)
{
    // Exactly seven characters at i: "_x", four hex digits, "_". For example, "_x000D_" matches,
    // while "_x00G1_" and a "_x12" at the end of the string do not.
    if (i + 7 > s.size() || s.at(i) != u'_' || s.at(i + 1) != u'x' || s.at(i + 6) != u'_')
        return false;
    for (int k = i + 2; k < i + 6; ++k)
        if (!isxdigit(s.at(k).toLatin1()))
            return false;
    return true;
}

// Each escape becomes a single UTF-16 unit; the i += 6 plus the loop's ++i steps over all seven
// characters.
QString decodeEscapes(const QString &s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (isEscapeAt(s, i)) {
            out += QChar(static_cast<char16_t>(s.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 6;
        } else {
            out += s.at(i);
        }
    }
    return out;
}

// Control characters other than tab and newline, and U+FFFE and U+FFFF, become _x plus four
// uppercase hex digits plus _: 0x01 gives "_x0001_" and a carriage return gives "_x000D_". Text
// that already looks like an escape gets its leading underscore escaped, so decodeEscapes does not
// turn it into a character.
QString encodeEscapes(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF)
            out += QLatin1String("_x") + QString::number(u, 16).toUpper().rightJustified(4, u'0') + u'_';
        else if (isEscapeAt(s, i))
            out += QLatin1String("_x005F_");
        else
            out += c;
    }
    return out;
}

// Text of a string item (<si>, <is>): plain <t>, or the runs' <t>; phonetic hints are not part of it.
QString stringItemText(const pugi::xml_node &item)
{
    // Direct <t> text and the <t> of each <r> run are joined in document order; any other child is
    // skipped. Escapes are decoded only after joining.
    QString text;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (isElement(c, "t")) {
            text += qs(c.text().get());
        } else if (isElement(c, "r")) {
            if (pugi::xml_node t = child(c, "t"))
                text += qs(t.text().get());
        }
    }
    return decodeEscapes(text);
}

// format_raw adds no indentation. format_no_declaration only stops pugixml from adding a
// declaration; one kept by kParseFlags is written as an ordinary node.
std::string xmlBytes(const pugi::xml_document &doc)
{
    std::ostringstream os;
    doc.save(os, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return os.str();
}

// ---------------------------------------------------------------------------------------------------------
// Cell references.

QString columnName(int column)
{
    // Column numbers in bijective base 26: 28 gives r = 27 % 26 = 1, "B", then column = 27 / 26 =
    // 1 gives "A", so "AB". Zero or less gives an empty string.
    QString s;
    while (column > 0) {
        const int r = (column - 1) % 26;
        s.prepend(QChar(u'A' + r));
        column = (column - 1) / 26;
    }
    return s;
}

// cellRef(12, 28) gives "AB12".
QString cellRef(int row, int column)
{
    return columnName(column) + QString::number(row);
}

// "AB12" -> row 12, column 28; false for anything else.
bool parseRef(const char *ref, int *row, int *column)
{
    // "$" markers are skipped and letters are case-insensitive. At most three letters and seven
    // digits are read, which keeps both numbers far from int overflow; "ZZZZ1" and "A12345678" are
    // rejected. The kMaxRows/kMaxColumns limits are left to the callers.
    int col = 0;
    const char *p = ref;
    while (*p == '$')
        ++p;
    int letters = 0;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        col = col * 26 + ((*p | 0x20) - 'a' + 1);
        ++p;
        if (++letters > 3)
            return false;
    }
    while (*p == '$')
        ++p;
    int r = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        ++p;
        if (++digits > 7)
            return false;
    }
    if (*p != '\0' || letters == 0 || digits == 0 || r < 1 || col < 1)
        return false;
    *row = r;
    *column = col;
    return true;
}

// Spaces are trimmed at both ends, and a leading '+' is skipped because from_chars does not accept
// it. The whole rest must be one number: " 1.5 " gives 1.5, while "1,5" fails at the comma and an
// all-space string fails at once.
bool parseNumber(const char *s, double *out)
{
    while (*s == ' ')
        ++s;
    const char *end = s + std::strlen(s);
    while (end > s && end[-1] == ' ')
        --end;
    if (s == end)
        return false;
    if (*s == '+')
        ++s;
    const auto res = std::from_chars(s, end, *out);
    return res.ec == std::errc() && res.ptr == end;
}

// Shortest text that reads back to the same double; the exponent letter is made uppercase, so 1e20
// is written "1E+20" and 0.1 "0.1".
std::string numberText(double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    for (char &c : s)
        if (c == 'e')
            c = 'E';
    return s;
}

// The same key layout as the old-format reader: row in the high bits, column in the low 16.
quint64 cellKey(int row, int column)
{
    return (static_cast<quint64>(row) << 16) | static_cast<quint64>(column);
}

// ---------------------------------------------------------------------------------------------------------
// The package.

class Package {
public:
    // A read-only view of a zip held in memory; zip_discard closes it without writing anything.
    Package() = default;
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;
    ~Package()
    {
        if (m_zip)
            zip_discard(m_zip);
    }

    // The bytes are copied into m_bytes before the source is created over them with no ownership,
    // because libzip reads from that buffer for the archive's whole life. If opening fails, the
    // source was not taken by an archive, so it is freed here.
    bool open(const QByteArray &bytes, QString *why)
    {
        m_bytes = bytes;
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t *src = zip_source_buffer_create(m_bytes.constData(), static_cast<zip_uint64_t>(m_bytes.size()), 0, &err);
        if (src)
            m_zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
        if (!m_zip) {
            if (src)
                zip_source_free(src);
            *why = QStringLiteral("archivio zip non valido (%1)").arg(qs(zip_error_strerror(&err)));
            zip_error_fini(&err);
            return false;
        }
        zip_error_fini(&err);
        return true;
    }

    // A case-insensitive lookup; an empty name is never present.
    bool has(const QString &name) const
    {
        return !name.isEmpty() && zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // The part's bytes; nullopt when missing (*why stays empty) or unreadable (*why says so).
    std::optional<QByteArray> read(const QString &name, QString *why) const
    {
        // A missing part leaves *why untouched, so callers tell "absent" from "broken" by whether
        // *why is empty.
        const zip_int64_t idx = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (idx < 0)
            return std::nullopt;
        zip_stat_t st;
        zip_stat_init(&st);
        // A part whose size is unknown or above kMaxPartSize is refused before its buffer is
        // allocated.
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(idx), 0, &st) < 0 || !(st.valid & ZIP_STAT_SIZE) ||
            st.size > kMaxPartSize) {
            *why = QStringLiteral("parte %1 illeggibile").arg(name);
            return std::nullopt;
        }
        zip_file_t *f = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(idx), 0);
        if (!f) {
            *why = QStringLiteral("parte %1 illeggibile").arg(name);
            return std::nullopt;
        }
        QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        zip_uint64_t done = 0;
        // Reads until the stated size is reached; an error or an early end stops the loop, and the
        // check below catches the short read.
        while (done < st.size) {
            const zip_int64_t n = zip_fread(f, data.data() + done, st.size - done);
            if (n <= 0)
                break;
            done += static_cast<zip_uint64_t>(n);
        }
        // The part counts as read only if every byte arrived and zip_fclose reports no error.
        const bool ok = done == st.size && zip_fclose(f) == 0;
        if (!ok) {
            *why = QStringLiteral("parte %1 danneggiata").arg(name);
            return std::nullopt;
        }
        return data;
    }

private:
    QByteArray m_bytes; // the archive reads from this buffer: it lives as long as the archive
    zip_t *m_zip = nullptr;
};

// A package with some parts replaced, added or removed; every other entry is copied as it is stored.
std::optional<QByteArray> rewritePackage(const QByteArray &original, const std::vector<std::pair<QString, QByteArray>> &parts,
                                         const QStringList &removed, QString *why)
{
    // Builds a new archive from `original`, deleting the names in `removed`, replacing the
    // existing entries named in `parts` (matched case-insensitively) and adding the others under
    // UTF-8 names. A name in `removed` that is absent is ignored. An empty `original` creates a
    // new archive, which is how newXlsxBook builds a fresh package.
    zip_error_t err;
    zip_error_init(&err);
    // libzip takes a buffer of its own: while writing, the new archive may share (and later free) blocks
    // of the buffer it started from.
    void *base = nullptr;
    if (!original.isEmpty()) {
        base = std::malloc(static_cast<size_t>(original.size()));
        if (!base) {
            *why = QStringLiteral("memoria insufficiente");
            return std::nullopt;
        }
        std::memcpy(base, original.constData(), static_cast<size_t>(original.size()));
    }
    // The last argument 1 hands `base` to libzip, which frees it together with the source.
    zip_source_t *src = zip_source_buffer_create(base, static_cast<zip_uint64_t>(original.size()), 1, &err);
    if (!src) {
        std::free(base);
        *why = qs(zip_error_strerror(&err));
        zip_error_fini(&err);
        return std::nullopt;
    }
    // ZIP_TRUNCATE starts from an empty archive, since an empty buffer holds no zip to open.
    zip_t *za = zip_open_from_source(src, original.isEmpty() ? ZIP_TRUNCATE : 0, &err);
    if (!za) {
        *why = qs(zip_error_strerror(&err));
        zip_error_fini(&err);
        zip_source_free(src);
        return std::nullopt;
    }
    zip_error_fini(&err);
    zip_source_keep(src); // read the result back after zip_close

    // On any failure after opening, the archive is discarded without writing, and the extra
    // reference taken by zip_source_keep is dropped.
    auto fail = [&](const QString &reason) -> std::optional<QByteArray> {
        *why = reason;
        zip_discard(za);
        zip_source_free(src);
        return std::nullopt;
    };

    for (const QString &name : removed) {
        const zip_int64_t idx = zip_name_locate(za, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (idx >= 0 && zip_delete(za, static_cast<zip_uint64_t>(idx)) < 0)
            return fail(qs(zip_strerror(za)));
    }
    // Each part's bytes are added or swapped in by name; every written part is stored deflated.
    for (const auto &[name, data] : parts) {
        // `parts` outlives zip_close, so the buffers can be used in place.
        zip_source_t *s = zip_source_buffer(za, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        if (!s)
            return fail(qs(zip_strerror(za)));
        const QByteArray utf8 = name.toUtf8();
        zip_int64_t idx = zip_name_locate(za, utf8.constData(), ZIP_FL_NOCASE);
        if (idx >= 0) {
            if (zip_file_replace(za, static_cast<zip_uint64_t>(idx), s, 0) < 0) {
                zip_source_free(s);
                return fail(qs(zip_strerror(za)));
            }
        } else {
            idx = zip_file_add(za, utf8.constData(), s, ZIP_FL_ENC_UTF_8);
            if (idx < 0) {
                zip_source_free(s);
                return fail(qs(zip_strerror(za)));
            }
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 0);
    }
    // zip_close writes the finished archive into src; on failure the archive is still open, so
    // fail can discard it.
    if (zip_close(za) < 0) {
        const QString reason = qs(zip_strerror(za));
        return fail(reason);
    }

    QByteArray out;
    // The source now holds the new archive; it is reopened and read from the start into `out`.
    if (zip_source_open(src) < 0) {
        *why = qs(zip_error_strerror(zip_source_error(src)));
        zip_source_free(src);
        return std::nullopt;
    }
    char buf[65536];
    for (;;) {
        const zip_int64_t n = zip_source_read(src, buf, sizeof buf);
        if (n < 0) {
            *why = qs(zip_error_strerror(zip_source_error(src)));
            zip_source_close(src);
            zip_source_free(src);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<qsizetype>(n));
    }
    zip_source_close(src);
    zip_source_free(src);
    return out;
}

// A relationship as loaded: `target` is already resolved to a package part name without a leading
// slash, unless `external` is set, in which case it is kept exactly as written.
struct Relationship {
    QString id;
    QString type;
    QString target; // part name inside the package
    bool external = false;
};

// The part a relationship target names, seen from the folder of the part that holds the relationship.
QString resolveTarget(const QString &sourceFolder, const QString &target)
{
    // Percent-escapes are decoded first. An absolute target starts at the package root, a relative
    // one at the source folder; "." is skipped and ".." removes one folder but never goes above
    // the root. From "xl", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and
    // "../docProps/app.xml" gives "docProps/app.xml"; "/xl/styles.xml" gives "xl/styles.xml".
    QString t = QUrl::fromPercentEncoding(target.toUtf8());
    QStringList parts;
    if (!t.startsWith(u'/'))
        parts = sourceFolder.split(u'/', Qt::SkipEmptyParts);
    for (const QString &p : t.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join(u'/');
}

// "xl/workbook.xml" gives "xl"; a name without a slash gives an empty folder.
QString folderOf(const QString &part)
{
    const int slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty name, standing for the package
// root, gives "_rels/.rels".
QString relsPartOf(const QString &part)
{
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

// Matches only the last segment of a relationship type: ".../relationships/worksheet" matches
// "worksheet", and "sheet" does not.
bool typeIs(const QString &type, const char *last)
{
    return type.endsWith(u'/' + QLatin1String(last));
}

// ---------------------------------------------------------------------------------------------------------
// The fixed parts of a new workbook.

const char kNewContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
    R"(<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>)"
    R"(</Types>)";

const char kNewRootRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>)"
    R"(</Relationships>)";

// The single sheet's r:id rId1 is mapped by kNewWorkbookRels to worksheets/sheet1.xml, which is
// how load finds it.
const char kNewWorkbook[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<bookViews><workbookView activeTab="0"/></bookViews>)"
    R"(<sheets><sheet name="Foglio1" sheetId="1" r:id="rId1"/></sheets>)"
    R"(<calcPr calcId="191029"/>)"
    R"(</workbook>)";

const char kNewWorkbookRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// The empty <sheetData/> is needed: loadSheet refuses a sheet without it.
const char kNewSheet[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<dimension ref="A1"/>)"
    R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>)"
    R"(<sheetFormatPr defaultRowHeight="15"/>)"
    R"(<sheetData/>)"
    R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
    R"(</worksheet>)";

// One cellXfs entry with numFmtId 0, so a new workbook has a single style whose format is built-in
// format 0.
const char kNewStyles[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normale" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

const char kNewApp[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n"
    R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">)"
    R"(<Application>Microsoft Excel</Application></Properties>)";

// Creation and modification are both stamped with the current UTC time in ISO form.
QByteArray newCoreProperties()
{
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    return QStringLiteral(
               R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
               "\n"
               R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
               R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
               R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
               R"(<dcterms:created xsi:type="dcterms:W3CDTF">%1</dcterms:created>)"
               R"(<dcterms:modified xsi:type="dcterms:W3CDTF">%1</dcterms:modified>)"
               R"(</cp:coreProperties>)")
        .arg(now)
        .toUtf8();
}

// ---------------------------------------------------------------------------------------------------------

struct StoredCell {
    CellValue value;
    // Index into the styles part's cellXfs list, from the cell's s attribute; 0 when the attribute
    // is absent.
    int style = 0;
};

// One worksheet: its parsed XML, which write edits in place, plus the caches read from it.
struct Sheet {
    QString name;
    QString part;
    // Held through a pointer so that sheetData and the row nodes, which point into this document,
    // stay valid when the Sheet is moved into m_sheets.
    std::unique_ptr<pugi::xml_document> doc;
    pugi::xml_node sheetData;
    // Row number to its <row> element, kept sorted so that new rows are inserted in order.
    std::map<int, pugi::xml_node> rows;
    std::map<quint64, StoredCell> cells;
    // Set by write; serialize writes back only dirty sheets, and saved clears the flag.
    bool dirty = false;
    // Set when any cell holds an <f>, even one whose value is empty.
    bool hasFormulas = false;
    // False when some <row> had no r attribute and its number was inferred; rowNode numbers them
    // all before its first insertion.
    bool rowRefsComplete = true;
};

// Read once by load into per-sheet caches, which serve value and text. write edits both the
// sheet's XML and its cache; serialize turns the edits into package bytes; saved takes those bytes
// as the new base.
class XlsxBook final : public Book {
public:
    bool load(const QByteArray &bytes, QString *why);

    bool readOnly() const override { return false; }
    int maxRows() const override { return kMaxRows; }
    int maxColumns() const override { return kMaxColumns; }
    QStringList sheetNames() const override
    {
        QStringList names;
        for (const Sheet &s : m_sheets)
            names << s.name;
        return names;
    }
    CellValue value(int sheet, int row, int column) const override
    {
        const auto &cells = m_sheets[static_cast<size_t>(sheet)].cells;
        const auto it = cells.find(cellKey(row, column));
        return it == cells.end() ? CellValue() : it->second.value;
    }
    QString text(int sheet, int row, int column) const override
    {
        const auto &cells = m_sheets[static_cast<size_t>(sheet)].cells;
        const auto it = cells.find(cellKey(row, column));
        if (it == cells.end())
            return {};
        return formatCellText(it->second.value, formatOfStyle(it->second.style));
    }
    void write(int sheet, int row, int column, const CellValue &value) override;
    std::optional<QByteArray> serialize(QString *why) override;
    void saved(const QByteArray &bytes) override;

private:
    // An index outside the styles list, including every index when there was no styles part, shows
    // as General.
    QString formatOfStyle(int style) const
    {
        if (style < 0 || style >= static_cast<int>(m_styleFormats.size()))
            return QStringLiteral("General");
        return m_styleFormats[static_cast<size_t>(style)];
    }
    bool loadSheet(Sheet &sheet, const QByteArray &xml, QString *why);
    CellValue readCell(const pugi::xml_node &c, int style, Sheet &sheet) const;
    void loadStyles(const QByteArray &xml);
    void loadSharedStrings(const QByteArray &xml);
    pugi::xml_node rowNode(Sheet &sheet, int row);
    pugi::xml_node cellNode(Sheet &sheet, pugi::xml_node rowNode, int row, int column);
    int defaultStyle(const Sheet &sheet, const pugi::xml_node &rowNode, int column) const;
    void widenDimension(Sheet &sheet, int row, int column);
    void dropSharedFormula(Sheet &sheet, const pugi::xml_node &formula);

    // The bytes of the last loaded or saved package: the base every rewrite starts from, and
    // returned unchanged when nothing is dirty.
    QByteArray m_package;
    std::vector<Sheet> m_sheets;
    // Indexed by the value of cells with t="s".
    std::vector<QString> m_sharedStrings;
    std::vector<QString> m_styleFormats; // number format code of each cell style
    bool m_date1904 = false;
    QString m_workbookPart;
    // Kept parsed so that serialize can add a calculation setting and save the workbook part back.
    pugi::xml_document m_workbookDoc;
    QString m_calcChainPart;
    QString m_calcChainRelId;
    // serialize drops the calculation chain only while this is set, and saved clears it.
    bool m_formulaReplaced = false; // the calculation chain names a cell that is no longer a formula
    // Set by any write and never cleared; serialize also requires it before asking for a
    // recalculation.
    bool m_written = false;
};

// A missing relationships part gives an empty list and leaves *why empty; a part that cannot be
// read or parsed sets *why. An empty source part reads the package-level relationships.
std::vector<Relationship> readRelationships(const Package &pkg, const QString &sourcePart, QString *why)
{
    std::vector<Relationship> rels;
    const auto bytes = pkg.read(relsPartOf(sourcePart), why);
    if (!bytes)
        return rels;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes->constData(), static_cast<size_t>(bytes->size()), kParseFlags)) {
        *why = QStringLiteral("relazioni di %1 illeggibili").arg(sourcePart);
        return rels;
    }
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling()) {
        if (!isElement(r, "Relationship"))
            continue;
        Relationship rel;
        rel.id = qs(r.attribute("Id").value());
        rel.type = qs(r.attribute("Type").value());
        rel.external = std::strcmp(r.attribute("TargetMode").value(), "External") == 0;
        rel.target = rel.external ? qs(r.attribute("Target").value())
                                  : resolveTarget(folderOf(sourcePart), qs(r.attribute("Target").value()));
        rels.push_back(rel);
    }
    return rels;
}

bool XlsxBook::load(const QByteArray &bytes, QString *why)
{
    m_package = bytes;
    Package pkg;
    if (!pkg.open(bytes, why))
        return false;

    // The workbook part is named by the package's relationships.
    const auto rootRels = readRelationships(pkg, QString(), why);
    // If several relationships name the main document, the last one is used; a package with none
    // falls back to the usual workbook path.
    for (const Relationship &r : rootRels)
        if (typeIs(r.type, "officeDocument") && !r.external)
            m_workbookPart = r.target;
    if (m_workbookPart.isEmpty() && pkg.has(QStringLiteral("xl/workbook.xml")))
        m_workbookPart = QStringLiteral("xl/workbook.xml");
    if (m_workbookPart.isEmpty()) {
        // *why may already hold the reason the package relationships could not be read; that
        // reason is kept over the generic one.
        if (why->isEmpty())
            *why = QStringLiteral("manca la cartella di lavoro nel pacchetto");
        return false;
    }
    const auto workbookXml = pkg.read(m_workbookPart, why);
    if (!workbookXml ||
        !m_workbookDoc.load_buffer(workbookXml->constData(), static_cast<size_t>(workbookXml->size()), kParseFlags)) {
        if (why->isEmpty())
            *why = QStringLiteral("parte %1 illeggibile").arg(m_workbookPart);
        return false;
    }
    const pugi::xml_node workbook = m_workbookDoc.document_element();
    if (!isElement(workbook, "workbook")) {
        *why = QStringLiteral("parte %1 non valida").arg(m_workbookPart);
        return false;
    }
    if (pugi::xml_node pr = child(workbook, "workbookPr"))
        m_date1904 = truthy(pr.attribute("date1904").value());

    // From here on a non-empty *why means a failure, so any text left from the lookups above is
    // cleared.
    why->clear();
    const auto rels = readRelationships(pkg, m_workbookPart, why);
    if (!why->isEmpty())
        return false;
    QHash<QString, Relationship> byId;
    // Shared strings and styles are loaded before any sheet, because readCell looks up both. A
    // part that is missing leaves *why empty and is skipped; one that cannot be read fails the
    // load.
    for (const Relationship &r : rels) {
        byId.insert(r.id, r);
        if (r.external)
            continue;
        if (typeIs(r.type, "sharedStrings")) {
            if (const auto xml = pkg.read(r.target, why))
                loadSharedStrings(*xml);
        } else if (typeIs(r.type, "styles")) {
            if (const auto xml = pkg.read(r.target, why))
                loadStyles(*xml);
        } else if (typeIs(r.type, "calcChain")) {
            // Only remembered; serialize removes the chain part and this relationship once a
            // formula has been overwritten.
            m_calcChainPart = r.target;
            m_calcChainRelId = r.id;
        }
        if (!why->isEmpty())
            return false;
    }

    // Worksheets in workbook order; chart and dialog sheets are not worksheets.
    for (pugi::xml_node s = child(child(workbook, "sheets"), "sheet"); s; s = s.next_sibling()) {
        if (!isElement(s, "sheet"))
            continue;
        const auto it = byId.find(qs(attribute(s, "id").value()));
        if (it == byId.end() || it->external || !typeIs(it->type, "worksheet"))
            continue;
        Sheet sheet;
        sheet.name = qs(s.attribute("name").value());
        sheet.part = it->target;
        const auto xml = pkg.read(sheet.part, why);
        if (!xml) {
            if (why->isEmpty())
                *why = QStringLiteral("manca il foglio %1").arg(sheet.name);
            return false;
        }
        if (!loadSheet(sheet, *xml, why))
            return false;
        m_sheets.push_back(std::move(sheet));
    }
    if (m_sheets.empty()) {
        *why = QStringLiteral("nessun foglio di lavoro");
        return false;
    }
    return true;
}

// If the XML does not parse, the list stays empty and every t="s" cell reads as empty text.
void XlsxBook::loadSharedStrings(const QByteArray &xml)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size()), kParseFlags))
        return;
    for (pugi::xml_node si = doc.document_element().first_child(); si; si = si.next_sibling())
        if (isElement(si, "si"))
            m_sharedStrings.push_back(stringItemText(si));
}

// Custom codes from numFmts take precedence over built-in ones with the same id. Each cellXfs <xf>
// adds one entry in order, so an entry's position equals the style index cells use; an xf without
// numFmtId gets built-in format 0. Unparsable XML leaves the list empty.
void XlsxBook::loadStyles(const QByteArray &xml)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size()), kParseFlags))
        return;
    const pugi::xml_node root = doc.document_element();
    QHash<int, QString> custom;
    for (pugi::xml_node f = child(child(root, "numFmts"), "numFmt"); f; f = f.next_sibling())
        if (isElement(f, "numFmt"))
            custom.insert(f.attribute("numFmtId").as_int(), qs(f.attribute("formatCode").value()));
    for (pugi::xml_node xf = child(child(root, "cellXfs"), "xf"); xf; xf = xf.next_sibling()) {
        if (!isElement(xf, "xf"))
            continue;
        const int id = xf.attribute("numFmtId").as_int();
        m_styleFormats.push_back(custom.contains(id) ? custom.value(id) : builtinFormatCode(id));
    }
}

bool XlsxBook::loadSheet(Sheet &sheet, const QByteArray &xml, QString *why)
{
    sheet.doc = std::make_unique<pugi::xml_document>();
    if (!sheet.doc->load_buffer(xml.constData(), static_cast<size_t>(xml.size()), kParseFlags)) {
        *why = QStringLiteral("foglio %1 illeggibile").arg(sheet.name);
        return false;
    }
    sheet.sheetData = child(sheet.doc->document_element(), "sheetData");
    if (!sheet.sheetData) {
        *why = QStringLiteral("foglio %1 senza dati").arg(sheet.name);
        return false;
    }
    // A row without r is taken as the one after the previous row, and the sheet is marked for
    // renumbering before the first insertion.
    int rowNo = 0;
    for (pugi::xml_node row = sheet.sheetData.first_child(); row; row = row.next_sibling()) {
        if (!isElement(row, "row"))
            continue;
        if (pugi::xml_attribute r = row.attribute("r"))
            rowNo = r.as_int();
        else {
            ++rowNo;
            sheet.rowRefsComplete = false;
        }
        // Rows out of range are left in the XML but not entered in `rows`, so writes never reach
        // them.
        if (rowNo < 1 || rowNo > kMaxRows)
            continue;
        sheet.rows[rowNo] = row;
        int col = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!isElement(c, "c"))
                continue;
            // Only the column part of a cell's reference is used; the row always comes from the
            // <row>. A cell with no reference, or one that does not parse, follows the previous
            // cell: "A5", then one without r, then "D5" gives columns 1, 2 and 4.
            int r = rowNo;
            int k = col + 1;
            if (pugi::xml_attribute ref = c.attribute("r"))
                if (!parseRef(ref.value(), &r, &k))
                    k = col + 1;
            col = k;
            if (col < 1 || col > kMaxColumns)
                continue;
            const int style = c.attribute("s").as_int();
            const CellValue v = readCell(c, style, sheet);
            // Empty cells are not cached, but their XML nodes stay as they are.
            if (!v.isEmpty())
                sheet.cells[cellKey(rowNo, col)] = StoredCell{v, style};
        }
    }
    return true;
}

// Maps a <c> to a value by its t attribute. No t, or any t not handled below, is read as a number.
// A shared string index out of range reads as empty text.
CellValue XlsxBook::readCell(const pugi::xml_node &c, int style, Sheet &sheet) const
{
    if (child(c, "f"))
        sheet.hasFormulas = true;
    const char *t = c.attribute("t").value();
    const pugi::xml_node v = child(c, "v");
    const char *text = v.text().get();
    if (std::strcmp(t, "inlineStr") == 0) {
        if (pugi::xml_node is = child(c, "is"))
            return CellValue::ofText(stringItemText(is));
        // An inline string that has a <v> instead of <is> is still read as text.
        return v ? CellValue::ofText(decodeEscapes(qs(text))) : CellValue();
    }
    if (!v)
        return {};
    if (std::strcmp(t, "s") == 0) {
        const int idx = v.text().as_int(-1);
        if (idx < 0 || idx >= static_cast<int>(m_sharedStrings.size()))
            return CellValue::ofText(QString());
        return CellValue::ofText(m_sharedStrings[static_cast<size_t>(idx)]);
    }
    if (std::strcmp(t, "str") == 0)
        return CellValue::ofText(decodeEscapes(qs(text)));
    if (std::strcmp(t, "b") == 0)
        return CellValue::ofBoolean(truthy(text));
    if (std::strcmp(t, "e") == 0) {
        CellValue e;
        e.kind = CellValue::Kind::Error;
        e.text = qs(text);
        return e;
    }
    if (std::strcmp(t, "d") == 0) {
        // Tried in turn: a full ISO date-time, a date alone at midnight, a time alone as a
        // fraction of a day. If none parses, the raw text is kept as a text value.
        QDateTime dt = QDateTime::fromString(qs(text), Qt::ISODateWithMs);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(qs(text), Qt::ISODate);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid()) {
            const QTime tm = QTime::fromString(qs(text), Qt::ISODateWithMs);
            return tm.isValid() ? CellValue::ofDate(tm.msecsSinceStartOfDay() / 86400000.0) : CellValue::ofText(qs(text));
        }
        return CellValue::ofDate(serialFromDateTime(dt.date(), dt.time()));
    }
    double number = 0;
    // A value that is not a number stays as text; an empty <v> gives an empty cell.
    if (!parseNumber(text, &number))
        return text[0] ? CellValue::ofText(qs(text)) : CellValue();
    // The shift applies only to date-formatted cells, so 0 in a 1904 workbook becomes serial 1462;
    // plain numbers keep their value.
    if (m_date1904 && isDateFormat(formatOfStyle(style)))
        number += 1462; // days from 01/01/1900 to 01/01/1904 in the 1900 system
    CellValue cell = CellValue::ofNumber(number);
    cell.date = isDateFormat(formatOfStyle(style));
    return cell;
}

// ---------------------------------------------------------------------------------------------------------
// Writing.

pugi::xml_node XlsxBook::rowNode(Sheet &sheet, int row)
{
    // The inferred numbers kept in `rows` are written out as r attributes, so the rows' positions
    // stay the same once a new row is inserted among them.
    if (!sheet.rowRefsComplete) {
        // Rows without a number follow the previous one; number them all before inserting among them.
        for (const auto &[no, node] : sheet.rows) {
            pugi::xml_node n = node;
            if (!n.attribute("r"))
                n.append_attribute("r").set_value(no);
        }
        sheet.rowRefsComplete = true;
    }
    // The first existing row at or after the requested one. With rows 2 and 7 present, writing row
    // 5 inserts before row 7; writing row 9 appends at the end.
    const auto it = sheet.rows.lower_bound(row);
    if (it != sheet.rows.end() && it->first == row)
        return it->second;
    // A new row takes the prefix of <sheetData>, so a prefixed sheet stays consistently prefixed.
    const std::string name = prefixOf(sheet.sheetData) + "row";
    pugi::xml_node node = it == sheet.rows.end() ? sheet.sheetData.append_child(name.c_str())
                                                 : sheet.sheetData.insert_child_before(name.c_str(), it->second);
    node.append_attribute("r").set_value(row);
    sheet.rows[row] = node;
    return node;
}

// The row's s counts only when customFormat is set. Otherwise the first <col> range holding the
// column supplies its style, and a range without a style, or no match at all, gives 0.
int XlsxBook::defaultStyle(const Sheet &sheet, const pugi::xml_node &row, int column) const
{
    // A new cell takes the format of its row, or else of its column, as when typed into the sheet.
    if (truthy(row.attribute("customFormat").value()))
        return row.attribute("s").as_int();
    const pugi::xml_node cols = child(sheet.doc->document_element(), "cols");
    for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
        if (!isElement(col, "col"))
            continue;
        if (column >= col.attribute("min").as_int() && column <= col.attribute("max").as_int())
            return col.attribute("style").as_int();
    }
    return 0;
}

// Returns the cell at (rowNo, column), creating it if needed. Cells without a reference get one on
// the way, inferred the same way as in loadSheet. A new cell goes before the first cell with a
// higher column: with A1 and C1 present, B1 is inserted before C1.
pugi::xml_node XlsxBook::cellNode(Sheet &sheet, pugi::xml_node row, int rowNo, int column)
{
    // Number every cell of the row first, so that a new cell can be put in column order.
    int col = 0;
    pugi::xml_node before;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
        if (!isElement(c, "c"))
            continue;
        int r = rowNo;
        int k = col + 1;
        if (pugi::xml_attribute ref = c.attribute("r")) {
            if (!parseRef(ref.value(), &r, &k))
                k = col + 1;
        } else {
            c.prepend_attribute("r").set_value(cellRef(rowNo, k).toUtf8().constData());
        }
        col = k;
        if (col == column)
            return c;
        if (col > column && !before)
            before = c;
    }
    const std::string name = prefixOf(row) + "c";
    pugi::xml_node c = before ? row.insert_child_before(name.c_str(), before) : row.append_child(name.c_str());
    c.append_attribute("r").set_value(cellRef(rowNo, column).toUtf8().constData());
    // Style 0 is the default, so no s attribute is written for it.
    if (const int style = defaultStyle(sheet, row, column))
        c.append_attribute("s").set_value(style);
    // Rows may announce the span of their cells.
    if (pugi::xml_attribute spans = row.attribute("spans")) {
        const QString s = qs(spans.value());
        const int colon = s.indexOf(u':');
        if (colon > 0) {
            const int lo = std::min(s.left(colon).toInt(), column);
            const int hi = std::max(s.mid(colon + 1).toInt(), column);
            spans.set_value(QStringLiteral("%1:%2").arg(lo).arg(hi).toUtf8().constData());
        }
    }
    return c;
}

// Runs before the new value enters `cells`, so `emptySheet` describes the sheet before this write.
// An empty sheet's dimension becomes just the written cell, whatever it said before. Otherwise the
// range grows: "B2:D5" with a write at F1 becomes "B1:F5". A single reference such as "C3" counts
// as C3:C3. If the first reference does not parse, only the written cell is kept. A sheet without
// <dimension> is left alone.
void XlsxBook::widenDimension(Sheet &sheet, int row, int column)
{
    pugi::xml_node dim = child(sheet.doc->document_element(), "dimension");
    if (!dim)
        return;
    const QString ref = qs(dim.attribute("ref").value());
    const QStringList ends = ref.split(u':');
    int r1 = row, c1 = column, r2 = row, c2 = column;
    bool emptySheet = sheet.cells.empty();
    if (!emptySheet && !ends.isEmpty() && parseRef(ends.first().toUtf8().constData(), &r1, &c1)) {
        r2 = r1;
        c2 = c1;
        if (ends.size() == 2)
            parseRef(ends.last().toUtf8().constData(), &r2, &c2);
        r1 = std::min(r1, row);
        c1 = std::min(c1, column);
        r2 = std::max(r2, row);
        c2 = std::max(c2, column);
    }
    const QString from = cellRef(r1, c1);
    const QString to = cellRef(r2, c2);
    const QString value = from == to ? from : from + u':' + to;
    if (dim.attribute("ref"))
        dim.attribute("ref").set_value(value.toUtf8().constData());
    else
        dim.append_attribute("ref").set_value(value.toUtf8().constData());
}

// Only a shared formula's master, the one with a ref, affects the others; they are found by the
// same si in any stored row. Their <f> is removed and their <v> stays.
void XlsxBook::dropSharedFormula(Sheet &sheet, const pugi::xml_node &formula)
{
    // The other cells of a shared formula hold only a reference to the master's text: when the master is
    // overwritten they keep their last results as plain values instead of pointing at nothing.
    if (std::strcmp(formula.attribute("t").value(), "shared") != 0 || !formula.attribute("ref"))
        return;
    const std::string si = formula.attribute("si").value();
    for (const auto &[no, row] : sheet.rows) {
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!isElement(c, "c"))
                continue;
            pugi::xml_node f = child(c, "f");
            if (f && f != formula && std::strcmp(f.attribute("t").value(), "shared") == 0 && si == f.attribute("si").value())
                c.remove_child(f);
        }
    }
}

// The dimension is widened first, while `cells` still shows the sheet before the write; then the
// row and cell nodes are found or created. An old formula is dropped before the cell is emptied,
// because dropSharedFormula needs its attributes. Every child except extLst goes, and s is kept.
void XlsxBook::write(int sheetIndex, int row, int column, const CellValue &value)
{
    Sheet &sheet = m_sheets[static_cast<size_t>(sheetIndex)];
    widenDimension(sheet, row, column);
    pugi::xml_node r = rowNode(sheet, row);
    pugi::xml_node c = cellNode(sheet, r, row, column);

    if (pugi::xml_node f = child(c, "f")) {
        dropSharedFormula(sheet, f);
        m_formulaReplaced = true;
    }
    for (pugi::xml_node n = c.first_child(); n;) {
        const pugi::xml_node next = n.next_sibling();
        if (!isElement(n, "extLst"))
            c.remove_child(n);
        n = next;
    }
    // Type and the metadata of the old value go; the cell's format stays.
    c.remove_attribute("t");
    c.remove_attribute("cm");
    c.remove_attribute("vm");

    const std::string prefix = prefixOf(c);
    // Text is written as an inline string, so the shared strings part is never changed. Every
    // other kind is written as a number from value.number, with no t attribute.
    if (value.kind == CellValue::Kind::Text) {
        c.append_attribute("t").set_value("inlineStr");
        // Prepended so that the value comes before a kept extLst.
        pugi::xml_node is = c.prepend_child((prefix + "is").c_str());
        pugi::xml_node t = is.append_child((prefix + "t").c_str());
        const QString encoded = encodeEscapes(value.text);
        // Leading or trailing whitespace, or a newline, needs xml:space="preserve", or a reader
        // may drop it.
        if (!encoded.isEmpty() && (encoded.front().isSpace() || encoded.back().isSpace() || encoded.contains(u'\n')))
            t.append_attribute("xml:space").set_value("preserve");
        t.text().set(encoded.toUtf8().constData());
    } else {
        pugi::xml_node v = c.prepend_child((prefix + "v").c_str());
        v.text().set(numberText(value.number).c_str());
    }

    StoredCell stored;
    stored.style = c.attribute("s").as_int();
    stored.value = value;
    // The date flag follows the format of the style the cell ended up with, as on load.
    if (value.kind == CellValue::Kind::Number)
        stored.value.date = isDateFormat(formatOfStyle(stored.style));
    sheet.cells[cellKey(row, column)] = stored;
    sheet.dirty = true;
    m_written = true;
}

// Serializes only the dirty sheets; with none, the stored bytes come back unchanged. The workbook
// part is added only when its calculation setting changed, and the calculation chain goes only
// after a formula was overwritten. Nothing in the book changes here; saved does that.
std::optional<QByteArray> XlsxBook::serialize(QString *why)
{
    std::vector<std::pair<QString, QByteArray>> parts;
    QStringList removed;
    bool anyFormulas = false;
    for (const Sheet &s : m_sheets) {
        anyFormulas = anyFormulas || s.hasFormulas;
        if (s.dirty)
            parts.emplace_back(s.part, QByteArray::fromStdString(xmlBytes(*s.doc)));
    }
    if (parts.empty())
        return m_package;

    pugi::xml_node workbook = m_workbookDoc.document_element();
    bool workbookChanged = false;
    if (anyFormulas && m_written) {
        // Formulas keep the results they had when the file was last calculated: have them recalculated
        // when the workbook is next opened in the spreadsheet application.
        pugi::xml_node calc = child(workbook, "calcPr");
        if (!calc) {
            pugi::xml_node after;
            // calcPr goes after the last of these elements that is present, keeping the element
            // order the workbook schema expects: a workbook with sheets and definedNames gets it
            // after definedNames. With none of them present, it is appended.
            for (const char *name : {"sheets", "functionGroups", "externalReferences", "definedNames"})
                if (pugi::xml_node n = child(workbook, name))
                    after = n;
            const std::string name = prefixOf(workbook) + "calcPr";
            calc = after ? workbook.insert_child_after(name.c_str(), after) : workbook.append_child(name.c_str());
        }
        // A workbook that already asks for a full calculation is not rewritten.
        if (!truthy(calc.attribute("fullCalcOnLoad").value())) {
            (calc.attribute("fullCalcOnLoad") ? calc.attribute("fullCalcOnLoad") : calc.append_attribute("fullCalcOnLoad"))
                .set_value("1");
            workbookChanged = true;
        }
    }
    if (workbookChanged)
        parts.emplace_back(m_workbookPart, QByteArray::fromStdString(xmlBytes(m_workbookDoc)));

    // Removing the chain takes three edits: the part itself, its relationship in the workbook's
    // relationships, and its override in the content types. The last two are read from the stored
    // bytes; a part that is missing or does not parse is left as it is.
    if (m_formulaReplaced && !m_calcChainPart.isEmpty()) {
        // The calculation chain lists formula cells; one that lists a replaced formula makes the spreadsheet
        // application report the file as damaged. It is only a cache, rebuilt on the next calculation.
        Package pkg;
        if (!pkg.open(m_package, why))
            return std::nullopt;
        removed << m_calcChainPart;
        const QString relsPart = relsPartOf(m_workbookPart);
        if (const auto relsXml = pkg.read(relsPart, why)) {
            pugi::xml_document doc;
            if (doc.load_buffer(relsXml->constData(), static_cast<size_t>(relsXml->size()), kParseFlags)) {
                for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling())
                    if (isElement(r, "Relationship") && qs(r.attribute("Id").value()) == m_calcChainRelId) {
                        doc.document_element().remove_child(r);
                        break;
                    }
                parts.emplace_back(relsPart, QByteArray::fromStdString(xmlBytes(doc)));
            }
        }
        const QString typesPart = QStringLiteral("[Content_Types].xml");
        if (const auto typesXml = pkg.read(typesPart, why)) {
            pugi::xml_document doc;
            if (doc.load_buffer(typesXml->constData(), static_cast<size_t>(typesXml->size()), kParseFlags)) {
                const QString partName = u'/' + m_calcChainPart;
                for (pugi::xml_node o = doc.document_element().first_child(); o; o = o.next_sibling())
                    if (isElement(o, "Override") &&
                        qs(o.attribute("PartName").value()).compare(partName, Qt::CaseInsensitive) == 0) {
                        doc.document_element().remove_child(o);
                        break;
                    }
                parts.emplace_back(typesPart, QByteArray::fromStdString(xmlBytes(doc)));
            }
        }
        // A read that failed leaves its reason in *why, and nothing is written.
        if (!why->isEmpty())
            return std::nullopt;
    }
    return rewritePackage(m_package, parts, removed, why);
}

// Takes bytes that serialize produced as the new base and clears the dirty flags. Once the chain
// has been removed from these bytes it is forgotten, so later saves do not look for it again.
void XlsxBook::saved(const QByteArray &bytes)
{
    m_package = bytes;
    for (Sheet &s : m_sheets)
        s.dirty = false;
    if (m_formulaReplaced && !m_calcChainPart.isEmpty()) {
        m_calcChainPart.clear();
        m_calcChainRelId.clear();
    }
    m_formulaReplaced = false;
}

} // namespace

// Builds a minimal one-sheet package from the fixed parts, starting from an empty archive, then
// loads it through the same path as a file that was opened.
std::unique_ptr<Book> newXlsxBook(QString *why)
{
    const std::vector<std::pair<QString, QByteArray>> parts = {
        {QStringLiteral("[Content_Types].xml"), QByteArray(kNewContentTypes)},
        {QStringLiteral("_rels/.rels"), QByteArray(kNewRootRels)},
        {QStringLiteral("docProps/app.xml"), QByteArray(kNewApp)},
        {QStringLiteral("docProps/core.xml"), newCoreProperties()},
        {QStringLiteral("xl/workbook.xml"), QByteArray(kNewWorkbook)},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), QByteArray(kNewWorkbookRels)},
        {QStringLiteral("xl/styles.xml"), QByteArray(kNewStyles)},
        {QStringLiteral("xl/worksheets/sheet1.xml"), QByteArray(kNewSheet)},
    };
    const auto bytes = rewritePackage(QByteArray(), parts, {}, why);
    if (!bytes)
        return nullptr;
    return openXlsxBook(*bytes, why);
}

// Returns nullptr, with the reason in *why, when the bytes do not load as a workbook.
std::unique_ptr<Book> openXlsxBook(const QByteArray &bytes, QString *why)
{
    auto book = std::make_unique<XlsxBook>();
    if (!book->load(bytes, why))
        return nullptr;
    return book;
}

} // namespace brex::platform::detail

#include "core/db/text_index.h"

#include "core/db/bulk.h"
#include "core/db/jettext_p.h"

#include <algorithm>
#include <limits>

namespace brex::db {

namespace {

bool isAscii(std::string_view utf8)
{
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// An ASCII character folded as the like and the comparison fold it (foldCase without its table).
char32_t foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char32_t(c + 32) : char32_t(static_cast<unsigned char>(c));
}

// The text as the like compares it: one folded character per character, added to `out`. A NUL never reaches
// a statement (the like-pattern helper drops it), so a search text loses it here too.
void appendFolded(std::u32string &out, const QString &text, bool dropNul)
{
    for (char32_t c : text.toUcs4()) {
        if (dropNul && c == 0)
            continue;
        out.push_back(detail::foldCase(c));
    }
}

std::u32string folded(const QString &text, bool dropNul)
{
    std::u32string out;
    out.reserve(size_t(text.size()));
    appendFolded(out, text, dropNul);
    return out;
}

// A run of up to three characters as one key: 21 bits each, after the length, so that runs of one and of two
// characters never share a key (the length's bits run out above three characters' 63, where every run has
// the same length).
quint64 pieceKey(const char32_t *text, size_t length)
{
    quint64 key = length;
    for (size_t i = 0; i < length; ++i)
        key = (key << 21) | quint64(text[i] & 0x1FFFFF);
    return key;
}

void dropTrailingBlanks(std::u32string &text)
{
    while (!text.empty() && text.back() == U' ')
        text.pop_back();
}

// A folded text as one string, each character in UTF-8's form (a different text, a different string).
std::string keyBytes(const std::u32string &folded)
{
    std::string out;
    out.reserve(folded.size());
    for (char32_t c : folded) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The comparison key as the equality index keeps it: keyBytes of the text folded without trailing blanks.
std::string equalityKey(const QString &text, bool dropNul)
{
    std::u32string f = folded(text, dropNul);
    dropTrailingBlanks(f);
    return keyBytes(f);
}

// The same of stored bytes; an ASCII text is its own key once folded.
std::string equalityKey(std::string_view utf8)
{
    if (!isAscii(utf8))
        return equalityKey(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), false);
    size_t end = utf8.size();
    while (end > 0 && utf8[end - 1] == ' ')
        --end;
    std::string out(utf8.substr(0, end));
    for (char &c : out)
        c = char(foldAscii(c));
    return out;
}

} // namespace

QString comparisonKey(const QString &text)
{
    std::u32string f = folded(text, false);
    dropTrailingBlanks(f);
    return QString::fromUcs4(f.data(), qsizetype(f.size()));
}

// ---- ContainsIndex ----

namespace {

// How many rows are read before the room for all texts is judged from them.
constexpr size_t kSampleRows = 64;

// A run of three bytes as a key that is never 0.
quint32 runKey(const char *bytes)
{
    return 0x1000000u | quint32(static_cast<unsigned char>(bytes[0])) << 16
        | quint32(static_cast<unsigned char>(bytes[1])) << 8 | quint32(static_cast<unsigned char>(bytes[2]));
}

// The characters of a text held as keyBytes gives it.
std::u32string fromKeyBytes(std::string_view bytes)
{
    std::u32string out;
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        out.push_back(c);
        i += length;
    }
    return out;
}

} // namespace

size_t ContainsIndex::RunNumbers::slotOf(quint32 key) const
{
    // Fibonacci hashing spreads the keys over the table's size.
    const size_t mask = m_keys.size() - 1;
    size_t slot = size_t((quint64(key) * 0x9E3779B97F4A7C15ULL) >> 40) & mask;
    while (m_keys[slot] != 0 && m_keys[slot] != key)
        slot = (slot + 1) & mask;
    return slot;
}

quint32 ContainsIndex::RunNumbers::add(quint32 key)
{
    // Kept at most half full, so a search meets a free slot soon.
    if (m_keys.empty() || size_t(m_count) * 2 >= m_keys.size()) {
        const std::vector<quint32> keys = std::move(m_keys);
        const std::vector<quint32> numbers = std::move(m_numbers);
        m_keys.assign(keys.empty() ? 1024 : keys.size() * 2, 0);
        m_numbers.assign(m_keys.size(), 0);
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != 0) {
                const size_t slot = slotOf(keys[i]);
                m_keys[slot] = keys[i];
                m_numbers[slot] = numbers[i];
            }
    }
    const size_t slot = slotOf(key);
    if (m_keys[slot] == 0) {
        m_keys[slot] = key;
        m_numbers[slot] = m_count++;
    }
    return m_numbers[slot];
}

std::optional<quint32> ContainsIndex::RunNumbers::find(quint32 key) const
{
    if (m_keys.empty())
        return std::nullopt;
    const size_t slot = slotOf(key);
    if (m_keys[slot] == 0)
        return std::nullopt;
    return m_numbers[slot];
}

ContainsIndex::ContainsIndex(const std::shared_ptr<Database> &db, const QString &table, const QString &column)
{
    {
        BulkScan rows(db, table, {column});
        // Room made once: a buffer grown by doubling copies itself over and over, which costs more than the
        // texts are worth. The texts' size is judged from the first rows.
        const size_t count = size_t(std::max<qint64>(rows.rowCount(), 0));
        m_foldedAt.reserve(count + 1);
        m_null.reserve(count);
        while (rows.next()) {
            if (rowCount() == kSampleRows)
                m_folded.reserve(m_folded.size() / kSampleRows * count * 9 / 8 + 64);
            if (const std::optional<std::string_view> text = rows.text(0)) {
                addRow(*text, false);
                continue;
            }
            // A Null, or a value the column shows as a text of its own (a number): read as the statement reads it.
            const Value v = rows.value(0);
            const QByteArray utf8 = v.toString().toUtf8();
            addRow(std::string_view(utf8.constData(), size_t(utf8.size())), isNull(v));
        }
    }
    indexThrees();
}

void ContainsIndex::addRow(std::string_view stored, bool null)
{
    if (m_folded.size() + stored.size() * 4 > std::numeric_limits<quint32>::max())
        throw DbError(QStringLiteral("Tabella troppo grande per la ricerca"));
    const quint32 row = rowCount();
    m_null.push_back(null ? 1 : 0);
    const size_t from = m_folded.size();
    if (isAscii(stored)) {
        m_folded.append(stored);
        for (size_t i = from; i < m_folded.size(); ++i)
            m_folded[i] = char(foldAscii(m_folded[i]));
    } else {
        std::u32string f;
        appendFolded(f, QString::fromUtf8(stored.data(), qsizetype(stored.size())), false);
        m_folded += keyBytes(f);
    }
    m_foldedAt.push_back(quint32(m_folded.size()));
    if (std::string_view(m_folded).substr(from) != stored) {
        m_changedRows.push_back(row);
        m_changed.append(stored);
        m_changedAt.push_back(quint32(m_changed.size()));
    }
}

std::string_view ContainsIndex::foldedRow(quint32 row) const
{
    return std::string_view(m_folded).substr(m_foldedAt[row], m_foldedAt[row + 1] - m_foldedAt[row]);
}

void ContainsIndex::indexThrees()
{
    // Two passes over the folded texts: the first numbers the runs and counts each run's rows, the second
    // lays the rows out, run after run. A run met twice in one text lists its row once.
    constexpr quint32 none = std::numeric_limits<quint32>::max();
    std::vector<quint32> lastRow;
    std::vector<quint32> rowsOf;
    const auto eachRun = [this](auto &&take) {
        for (quint32 row = 0; row < rowCount(); ++row) {
            if (m_null[row])
                continue;
            const std::string_view f = foldedRow(row);
            for (size_t i = 0; i + 3 <= f.size(); ++i)
                take(row, runKey(f.data() + i));
        }
    };
    eachRun([&](quint32 row, quint32 key) {
        const quint32 run = m_runs.add(key);
        if (run == lastRow.size()) {
            lastRow.push_back(none);
            rowsOf.push_back(0);
        }
        if (lastRow[run] != row) {
            lastRow[run] = row;
            ++rowsOf[run];
        }
    });
    m_runAt.assign(size_t(m_runs.count()) + 1, 0);
    for (size_t run = 0; run < rowsOf.size(); ++run)
        m_runAt[run + 1] = m_runAt[run] + rowsOf[run];
    m_rowsOfRun.resize(m_runAt.back());
    std::vector<quint32> next(m_runAt.begin(), m_runAt.end() - 1);
    std::fill(lastRow.begin(), lastRow.end(), none);
    eachRun([&](quint32 row, quint32 key) {
        const quint32 run = *m_runs.find(key);
        if (lastRow[run] != row) {
            lastRow[run] = row;
            m_rowsOfRun[next[run]++] = row;
        }
    });
}

void ContainsIndex::indexShortPieces()
{
    m_shortIndexed = true;
    for (quint32 row = 0; row < rowCount(); ++row) {
        if (m_null[row])
            continue;
        const std::u32string f = fromKeyBytes(foldedRow(row));
        for (size_t length = 1; length <= 2; ++length)
            for (size_t i = 0; i + length <= f.size(); ++i)
                m_firstShort.try_emplace(pieceKey(f.data() + i, length), row);
    }
}

std::optional<quint32> ContainsIndex::firstRow(const std::u32string &part)
{
    if (part.empty()) {
        // like '**' holds every text but Null.
        for (quint32 row = 0; row < rowCount(); ++row)
            if (!m_null[row])
                return row;
        return std::nullopt;
    }
    if (part.size() < 3) {
        if (!m_shortIndexed)
            indexShortPieces();
        const auto it = m_firstShort.find(pieceKey(part.data(), part.size()));
        if (it == m_firstShort.end())
            return std::nullopt;
        return it->second;
    }
    // Every row containing the text holds each run of three of its bytes: the rows of its rarest run, in
    // rowid order, are checked until one contains it all.
    const std::string bytes = keyBytes(part);
    std::optional<quint32> fewest;
    for (size_t i = 0; i + 3 <= bytes.size(); ++i) {
        const std::optional<quint32> run = m_runs.find(runKey(bytes.data() + i));
        if (!run)
            return std::nullopt;
        if (!fewest || m_runAt[*run + 1] - m_runAt[*run] < m_runAt[*fewest + 1] - m_runAt[*fewest])
            fewest = run;
    }
    for (quint32 at = m_runAt[*fewest]; at < m_runAt[*fewest + 1]; ++at)
        if (foldedRow(m_rowsOfRun[at]).find(bytes) != std::string_view::npos)
            return m_rowsOfRun[at];
    return std::nullopt;
}

std::optional<QString> ContainsIndex::firstContaining(const QString &text)
{
    const std::optional<quint32> row = firstRow(folded(text, true));
    if (!row)
        return std::nullopt;
    std::string_view stored = foldedRow(*row);
    const auto changed = std::lower_bound(m_changedRows.begin(), m_changedRows.end(), *row);
    if (changed != m_changedRows.end() && *changed == *row) {
        const size_t k = size_t(changed - m_changedRows.begin());
        stored = std::string_view(m_changed).substr(m_changedAt[k], m_changedAt[k + 1] - m_changedAt[k]);
    }
    return QString::fromUtf8(stored.data(), qsizetype(stored.size()));
}

// ---- EqualsIndex ----

EqualsIndex::EqualsIndex(const std::shared_ptr<Database> &db, const QString &table, const QString &column,
                         const QString &valueColumn)
{
    BulkScan rows(db, table, {column, valueColumn});
    // Room made once (see ContainsIndex): for every row, and for the keys as long as the first rows' are.
    const size_t count = size_t(std::max<qint64>(rows.rowCount(), 0));
    m_keyAt.reserve(count + 1);
    m_kinds.reserve(count);
    m_wholes.reserve(count);
    size_t room = 1024;
    while (room < count * 2)
        room *= 2;
    m_slots.assign(room, 0);
    std::string key;
    while (rows.next()) {
        if (m_kinds.size() == kSampleRows)
            m_keys.reserve(m_keys.size() / kSampleRows * count * 9 / 8 + 64);
        if (const std::optional<std::string_view> text = rows.text(0)) {
            key = equalityKey(*text);
        } else {
            // A Null equals nothing, nor do stored bytes: the comparison never finds a blob equal to a text.
            if (rows.isBlob(0))
                continue;
            const Value v = rows.value(0);
            if (isNull(v))
                continue;
            key = equalityKey(v.toString(), false);
        }
        // Of two equal texts the first row stands; the value is read only for it.
        if (m_slots[slotOf(key)] == 0)
            add(key, rows.value(1));
    }
}

std::string_view EqualsIndex::keyOf(quint32 entry) const
{
    return std::string_view(m_keys).substr(m_keyAt[entry], m_keyAt[entry + 1] - m_keyAt[entry]);
}

size_t EqualsIndex::slotOf(std::string_view key) const
{
    const size_t mask = m_slots.size() - 1;
    size_t slot = std::hash<std::string_view>()(key) & mask;
    while (m_slots[slot] != 0 && keyOf(m_slots[slot] - 1) != key)
        slot = (slot + 1) & mask;
    return slot;
}

void EqualsIndex::grow()
{
    // Kept at most half full, so a search meets a free slot soon.
    m_slots.assign(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
    for (quint32 entry = 0; entry < quint32(m_kinds.size()); ++entry)
        m_slots[slotOf(keyOf(entry))] = entry + 1;
}

void EqualsIndex::add(std::string_view key, const Value &value)
{
    if (m_keys.size() + key.size() > std::numeric_limits<quint32>::max())
        throw DbError(QStringLiteral("Tabella troppo grande per la ricerca"));
    if ((m_kinds.size() + 1) * 2 > m_slots.size())
        grow();
    const size_t slot = slotOf(key);
    m_keys.append(key);
    m_keyAt.push_back(quint32(m_keys.size()));
    m_slots[slot] = quint32(m_kinds.size()) + 1;
    const int type = value.metaType().id();
    if (isNull(value)) {
        m_kinds.push_back(Kind::Null);
        m_wholes.push_back(0);
    } else if (type == QMetaType::Int) {
        m_kinds.push_back(Kind::Int);
        m_wholes.push_back(value.toInt());
    } else if (type == QMetaType::LongLong) {
        m_kinds.push_back(Kind::LongLong);
        m_wholes.push_back(value.toLongLong());
    } else {
        m_kinds.push_back(Kind::Other);
        m_wholes.push_back(qint64(m_others.size()));
        m_others.push_back(value);
    }
}

std::optional<Value> EqualsIndex::firstEqual(const QString &text) const
{
    if (m_slots.empty())
        return std::nullopt;
    // The text as a statement would compare it: the text helper drops a NUL before it reaches one.
    const quint32 found = m_slots[slotOf(equalityKey(text, true))];
    if (found == 0)
        return std::nullopt;
    const size_t entry = found - 1;
    switch (m_kinds[entry]) {
    case Kind::Null:
        return Value();
    case Kind::Int:
        return Value(int(m_wholes[entry]));
    case Kind::LongLong:
        return Value(qlonglong(m_wholes[entry]));
    case Kind::Other:
        break;
    }
    return m_others[size_t(m_wholes[entry])];
}

} // namespace brex::db

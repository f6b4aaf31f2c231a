#include "core/db/text_index.h"

#include "core/db/bulk.h"
#include "core/db/jettext_p.h"

namespace brex::db {

namespace {

// The text as the like compares it: one folded character per character. A NUL never reaches a statement
// (the like-pattern helper drops it), so a search text loses it here too.
std::u32string folded(const QString &text, bool dropNul)
{
    std::u32string out;
    out.reserve(size_t(text.size()));
    for (char32_t c : text.toUcs4()) {
        if (dropNul && c == 0)
            continue;
        out.push_back(detail::foldCase(c));
    }
    return out;
}

// A run of up to three characters as one key: 21 bits each, after the length, so that runs of one and of two
// characters never share a key (the length's bits run out above three characters' 63, where every run has
// the same length).
quint64 pieceKey(const std::u32string &text, size_t from, size_t length)
{
    quint64 key = length;
    for (size_t i = from; i < from + length; ++i)
        key = (key << 21) | quint64(text[i] & 0x1FFFFF);
    return key;
}

} // namespace

namespace {

QString keyOf(const QString &text, bool dropNul)
{
    std::u32string f = folded(text, dropNul);
    while (!f.empty() && f.back() == U' ')
        f.pop_back();
    return QString::fromUcs4(f.data(), qsizetype(f.size()));
}

} // namespace

QString comparisonKey(const QString &text)
{
    return keyOf(text, false);
}

// ---- ContainsIndex ----

ContainsIndex::ContainsIndex(const std::shared_ptr<Database> &db, const QString &table, const QString &column)
{
    BulkScan rows(db, table, {column});
    while (rows.next()) {
        const Value v = rows.value(0);
        const qsizetype row = qsizetype(m_texts.size());
        m_null.push_back(isNull(v));
        m_texts.push_back(v.toString());
        m_folded.push_back(folded(m_texts.back(), false));
        if (m_null.back())
            continue;
        const std::u32string &f = m_folded.back();
        for (size_t i = 0; i + 3 <= f.size(); ++i) {
            std::vector<qsizetype> &holding = m_threes[pieceKey(f, i, 3)];
            // A run met twice in one text lists its row once.
            if (holding.empty() || holding.back() != row)
                holding.push_back(row);
        }
    }
}

void ContainsIndex::indexShortPieces()
{
    m_shortIndexed = true;
    for (qsizetype row = 0; row < qsizetype(m_folded.size()); ++row) {
        if (m_null[size_t(row)])
            continue;
        const std::u32string &f = m_folded[size_t(row)];
        for (size_t length = 1; length <= 2; ++length)
            for (size_t i = 0; i + length <= f.size(); ++i)
                m_firstShort.try_emplace(pieceKey(f, i, length), row);
    }
}

std::optional<qsizetype> ContainsIndex::firstRow(const std::u32string &part)
{
    if (part.empty()) {
        // like '**' holds every text but Null.
        for (qsizetype row = 0; row < qsizetype(m_null.size()); ++row)
            if (!m_null[size_t(row)])
                return row;
        return std::nullopt;
    }
    if (part.size() < 3) {
        if (!m_shortIndexed)
            indexShortPieces();
        const auto it = m_firstShort.find(pieceKey(part, 0, part.size()));
        if (it == m_firstShort.end())
            return std::nullopt;
        return it->second;
    }
    // Every row containing the text holds each of its runs of three: the rows of its rarest run, in rowid
    // order, are checked until one contains it all.
    const std::vector<qsizetype> *fewest = nullptr;
    for (size_t i = 0; i + 3 <= part.size(); ++i) {
        const auto it = m_threes.find(pieceKey(part, i, 3));
        if (it == m_threes.end())
            return std::nullopt;
        if (!fewest || it->second.size() < fewest->size())
            fewest = &it->second;
    }
    for (qsizetype row : *fewest)
        if (m_folded[size_t(row)].find(part) != std::u32string::npos)
            return row;
    return std::nullopt;
}

std::optional<QString> ContainsIndex::firstContaining(const QString &text)
{
    const std::optional<qsizetype> row = firstRow(folded(text, true));
    if (!row)
        return std::nullopt;
    return m_texts[size_t(*row)];
}

// ---- EqualsIndex ----

EqualsIndex::EqualsIndex(const std::shared_ptr<Database> &db, const QString &table, const QString &column,
                         const QString &valueColumn)
{
    BulkScan rows(db, table, {column, valueColumn});
    while (rows.next()) {
        const Value key = rows.value(0);
        // A Null equals nothing; of two equal texts the first row stands.
        if (isNull(key))
            continue;
        const QString k = comparisonKey(key.toString());
        if (!m_first.contains(k))
            m_first.insert(k, rows.value(1));
    }
}

std::optional<Value> EqualsIndex::firstEqual(const QString &text) const
{
    // The text as a statement would compare it: the text helper drops a NUL before it reaches one.
    const auto it = m_first.constFind(keyOf(text, true));
    if (it == m_first.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace brex::db

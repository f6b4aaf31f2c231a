#pragma once

// Searches on a text column that a run makes once for each of thousands of readings, answered from a copy of
// the column held in memory instead of a statement per search. A search without an index reads the whole
// table (50,000 rows for a price list), so a readings file of 2,000 lines would read it 2,000 times.
//
// Each index reads its table once, in rowid order, when it is made, and answers exactly what the database
// would answer at that moment: the same comparison and the same like, so the same row. It does not follow
// later writes: make it where the table does not change while it is used (a reader's run writes no article
// and no EAN) and let it go with the run. Nothing is stored in the database, so nothing can go stale there.

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/db/dbtypes.h"

namespace brex::db {

class Database;

// The first row of a table, in rowid order, whose text column contains a text: what
//     SELECT column FROM table WHERE column like '*' & sqlLikePattern(text) & '*' ORDER BY rowid
// gives as its first row (the text's `*`, `?`, `#` and `[` matched as themselves, letters without regard to
// case, accents and blanks significant, a Null never matching).
class ContainsIndex {
public:
    ContainsIndex(const std::shared_ptr<Database> &db, const QString &table, const QString &column);

    // The column's text in that row, as stored; nothing when no row contains the text.
    std::optional<QString> firstContaining(const QString &text);

private:
    // Dense numbers for runs of three bytes, found by an open-addressing table: a hash map's node per run and
    // a list per number would cost more to make than every search of a run together.
    class RunNumbers {
    public:
        // The run's number, a new one when it is new.
        quint32 add(quint32 key);
        // The run's number; nothing when no row holds the run.
        std::optional<quint32> find(quint32 key) const;
        quint32 count() const { return m_count; }

    private:
        size_t slotOf(quint32 key) const;
        std::vector<quint32> m_keys; // 0: a free slot (no run's key is 0)
        std::vector<quint32> m_numbers;
        quint32 m_count = 0;
    };

    void addRow(std::string_view stored, bool null);
    void indexThrees();
    void indexShortPieces();
    std::optional<quint32> firstRow(const std::u32string &folded);
    std::string_view foldedRow(quint32 row) const;
    quint32 rowCount() const { return quint32(m_null.size()); }

    // Every row's text folded as the like compares it, each character in UTF-8's form (so one text holds
    // another exactly when its bytes hold the other's), one after another in rowid order: row r runs from
    // m_foldedAt[r] to m_foldedAt[r + 1]. A Null is kept as an empty text. Held as bytes, not a string per
    // row: making 50,000 small strings cost more than all the searches of a run.
    std::string m_folded;
    std::vector<quint32> m_foldedAt{0};
    std::vector<char> m_null;
    // The stored text of each row whose folded text differs from it (letters, accents), in row order: most
    // codes are digits, stored as they fold.
    std::vector<quint32> m_changedRows;
    std::string m_changed;
    std::vector<quint32> m_changedAt{0};
    // The rows holding each run of three folded bytes, in rowid order, for every run in one array: the rows
    // of run n are m_rowsOfRun[m_runAt[n]] up to m_rowsOfRun[m_runAt[n + 1]].
    RunNumbers m_runs;
    std::vector<quint32> m_runAt;
    std::vector<quint32> m_rowsOfRun;
    // The first row holding each run of one or two folded characters; made at the first short search.
    std::unordered_map<quint64, quint32> m_firstShort;
    bool m_shortIndexed = false;
};

// The first row of a table, in rowid order, whose text column equals a text as the column compares texts
// (`column = text`: case ignored, trailing blanks ignored, accents significant).
class EqualsIndex {
public:
    // `valueColumn` is the column read from the row found.
    EqualsIndex(const std::shared_ptr<Database> &db, const QString &table, const QString &column,
                const QString &valueColumn);

    // That row's value of `valueColumn` (Null when it holds Null); nothing when no row equals the text. A NUL in
    // the text is dropped, as the text helper drops it before a statement.
    std::optional<Value> firstEqual(const QString &text) const;

private:
    size_t slotOf(std::string_view key) const;
    std::string_view keyOf(quint32 entry) const;
    void grow();
    void add(std::string_view key, const Value &value);

    // One entry per comparison key, in the order first met: the keys one after another in one buffer (entry
    // e runs from m_keyAt[e] to m_keyAt[e + 1]), found through an open-addressing table of entry numbers
    // (+1; 0 a free slot). Held flat, not a map node and a string per row: making 50,000 of those cost more
    // than all the searches of a run.
    std::string m_keys;
    std::vector<quint32> m_keyAt{0};
    std::vector<quint32> m_slots;
    // Each entry's value: most are whole numbers (an article's code), kept as such and made a Value again
    // when found; any other kind of value is kept whole in m_others.
    enum class Kind : char { Null, Int, LongLong, Other };
    std::vector<Kind> m_kinds;
    std::vector<qint64> m_wholes; // the number, or the place in m_others
    std::vector<Value> m_others;
};

// The key two texts share exactly when a text column holds them equal: each character folded as the
// comparison folds it, the trailing blanks dropped.
QString comparisonKey(const QString &text);

} // namespace brex::db

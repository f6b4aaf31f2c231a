#pragma once

// Searches on a text column that a run makes once for each of thousands of readings, answered from a copy of
// the column held in memory instead of a statement per search. A search without an index reads the whole
// table (50,000 rows for a price list), so a readings file of 2,000 lines would read it 2,000 times.
//
// Each index reads its table once, in rowid order, when it is made, and answers exactly what the database
// would answer at that moment: the same comparison and the same like, so the same row. It does not follow
// later writes: make it where the table does not change while it is used (a reader's run writes no article
// and no EAN) and let it go with the run. Nothing is stored in the database, so nothing can go stale there.

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <string>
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
    std::optional<qsizetype> firstRow(const std::u32string &folded);
    void indexShortPieces();

    std::vector<QString> m_texts;         // by row, in rowid order
    std::vector<std::u32string> m_folded; // the same, folded as the like compares them
    std::vector<bool> m_null;
    // The rows holding each run of three folded characters, in rowid order.
    std::unordered_map<quint64, std::vector<qsizetype>> m_threes;
    // The first row holding each run of one or two folded characters; made at the first short search.
    std::unordered_map<quint64, qsizetype> m_firstShort;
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
    QHash<QString, Value> m_first; // by comparison key
};

// The key two texts share exactly when a text column holds them equal: each character folded as the
// comparison folds it, the trailing blanks dropped.
QString comparisonKey(const QString &text);

} // namespace brex::db

#pragma once

// The EAN map `codean` keeps one row per EAN: every import into the article master adds a row for an EAN it
// has not seen and, where it says so, points a row already there at the article it is writing (the EAN moved
// to another article), never a second row for the same EAN.

#include <QString>
#include <memory>
#include <optional>

#include "core/db/bulk.h"

namespace brex::pricelist {

class EanRows {
public:
    enum class Outcome { Added, Moved, Kept };

    // `statoe`: the state written into a row that is added or moved; none leaves the column alone (a new row
    // then holds Null there). The statements are prepared once: make it inside the import's transaction.
    explicit EanRows(const std::shared_ptr<db::Database> &db, const std::optional<QString> &statoe = std::nullopt);

    // A row for the EAN pointing at the article `code`. When the EAN has a row already, `move` points it at
    // the article; otherwise it is kept as it is.
    Outcome place(const db::Value &ean, const db::Value &code, bool move = true);

private:
    std::optional<QString> m_statoe;
    db::BulkLookup m_find;
    db::BulkInsert m_add;
    db::BulkUpdate m_move;
};

} // namespace brex::pricelist

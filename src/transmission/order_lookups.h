#pragma once

#include <QString>

#include <memory>

#include "core/db/recordset.h"

namespace brex {
struct Sqlgri;
}
namespace brex::db {
class Database;
}

// The tables the order prints consult line by line: the units `unita` (a code met for the first time is
// added) and the articles `articolo` (the master's description wins over the line's). Database failures throw
// brex::db::DbError.
namespace brex::transmission {

// The unit code as the unit table keys it: the line's unit without blanks, right-aligned in two ("K" -> " K").
QString unitKey(const QString &unitam);

// The description a unit code gets when the order print adds it: "PL" Platò, "CA" Cassa, "BU" Busta,
// "VA" Vassosio, "SA" Sacco, any other code none.
QString newUnitDescription(const QString &key);

// The query of the order's lines that the order prints read (the line's packages in `Colli`, its pieces in
// `Pezzi`), its three pieces left in `sqlgri` as the grids' are; `des50` adds that column.
QString orderLinesQuery(Sqlgri &q, qint32 numatt, qint32 annatt, bool des50);

class OrderLookups {
public:
    explicit OrderLookups(std::shared_ptr<db::Database> database);

    // The unit's description; a code not in the table is added with newUnitDescription().
    QString unitText(const QString &unitam);
    // The unit's description, empty when the table does not have the code (nothing added).
    QString existingUnitText(const QString &unitam);
    // The article's description when the article exists (its Null description reads as empty), else
    // `lineDescription`.
    QString description(qint32 article, const QString &lineDescription);

private:
    bool seekUnit(const QString &key);
    QString unitDescription() const;

    std::shared_ptr<db::Database> m_db;
    db::Recordset m_units, m_articles;
};

} // namespace brex::transmission

/*
 * Keeps codean at one row per EAN. The constructor prepares a lookup, an insert and an update, and
 * place picks one of them for each EAN.
 */
#include "pricelist/ean_rows.h"

namespace brex::pricelist {

namespace {

// statoe goes last, matching the value lists built in place.
QStringList written(const std::optional<QString> &statoe, const QStringList &columns)
{
    return statoe ? columns + QStringList{QStringLiteral("statoe")} : columns;
}

} // namespace

EanRows::EanRows(const std::shared_ptr<db::Database> &db, const std::optional<QString> &statoe)
    : m_statoe(statoe),
      m_find(db, QStringLiteral("codean"), QStringLiteral("keyean"), {}),
      m_add(db, QStringLiteral("codean"), written(statoe, {QStringLiteral("codare"), QStringLiteral("eanare")})),
      m_move(db, QStringLiteral("codean"), written(statoe, {QStringLiteral("codare")}))
{
}

EanRows::Outcome EanRows::place(const db::Value &ean, const db::Value &code, bool move)
{
    // A successful find also sets the rowid that the update below uses.
    if (!m_find.find(ean)) {
        m_add.insert(m_statoe ? QList<db::Value>{code, ean, *m_statoe} : QList<db::Value>{code, ean});
        return Outcome::Added;
    }
    if (!move)
        return Outcome::Kept;
    m_move.update(m_find.rowid(), m_statoe ? QList<db::Value>{code, *m_statoe} : QList<db::Value>{code});
    return Outcome::Moved;
}

} // namespace brex::pricelist

#pragma once

// A bulk write inside one user action runs in one transaction on the shared connection:
//
//     brex::db::Transaction tr(db);
//     ... addNew/update many rows ...
//     tr.commit();
//
// The guard starts with BEGIN IMMEDIATE (so a busy database fails here, before any work, rather than at
// the first write). Leaving the scope without commit() - an exception on the way - rolls everything back.
// A guard made while another is active on the same database joins it: its commit() does nothing by itself,
// and if it ends without commit() the whole transaction is rolled back at once and the outer commit()
// reports the failure. A statement failing inside the transaction also makes the outer commit() fail.

#include <memory>

namespace brex::db {

class Database;

class Transaction {
public:
    explicit Transaction(std::shared_ptr<Database> db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Commits (the outermost guard) or hands over to the outer guard. After a rollback: DbError.
    void commit();
    // Rolls the whole transaction back now.
    void rollback();

    bool isOuter() const { return m_outer; }

private:
    std::shared_ptr<Database> m_db;
    bool m_outer = false;
    bool m_done = false;
};

} // namespace brex::db

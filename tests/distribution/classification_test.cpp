/*
 * Checks the two classification helpers, MainClassification on the main database and
 * StoreClassification on the store program's database, whose tables use different column names.
 * Each add call writes a row only when its code is absent and returns whether it did; an existing
 * row is never updated. Lookups report what is there, with defaults when a field or a row is
 * missing. Rows added inside an open transaction share its fate.
 */
#include <gtest/gtest.h>

#include "core/db/database.h"
#include "core/db/transaction.h"
#include "distribution/classification.h"
#include "distribution_fixture.h"

namespace brex::distribution::test {

using brex::test::addRow;

class Classification : public DistributionTest {};

TEST_F(Classification, MainTablesOnlyGrowAndNeverChangeARow)
{
    addRow(kDb, QStringLiteral("gruppi"), {{"codice", 10}, {"descrizione", "BEVANDE"}, {"reparto", 3}});
    // Group 11 has a Null department, which the lookup further down must report as 0.
    addRow(kDb, QStringLiteral("gruppi"), {{"codice", 11}, {"descrizione", "PASTA"}}); // no department
    addRow(kDb, QStringLiteral("sottogruppi"), {{"codsot", 100}, {"descrizione", "ACQUE"}, {"codgru", 10}});
    addRow(kDb, QStringLiteral("reparti"), {{"codrep", 3}, {"descrizione", "ALIMENTARI"}});

    // The checks below read the database through separate queries, so they see what this object
    // wrote.
    MainClassification c(db::Database::open(kDb));
    struct Case {
        const char *what;
        bool added;
        int rows; // of the table afterwards
        QString table;
    };
    // The add calls run in the array's order while it is initialized, so later cases see earlier
    // rows. The row counts are those of the table after every call has run: gruppi ends with 10,
    // 11 and 12.
    const Case cases[] = {
        {"new group", c.addGroup(12, QStringLiteral("DOLCI"), 4), 3, QStringLiteral("gruppi")},
        {"existing group, other description and department", c.addGroup(10, QStringLiteral("ALTRO"), 9), 3,
         QStringLiteral("gruppi")},
        {"new subgroup of an unknown group", c.addSubgroup(200, QStringLiteral("BISCOTTI"), 777), 2,
         QStringLiteral("sottogruppi")},
        {"existing subgroup", c.addSubgroup(100, QStringLiteral("ALTRO"), 11), 2, QStringLiteral("sottogruppi")},
        {"new department", c.addDepartment(4, QStringLiteral("DROGHERIA")), 2, QStringLiteral("reparti")},
        {"existing department", c.addDepartment(3, QStringLiteral("ALTRO")), 2, QStringLiteral("reparti")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The expected result comes from the label: only cases whose label starts with "new" must
        // return true.
        EXPECT_EQ(k.added, QByteArray(k.what).startsWith("new"));
        EXPECT_EQ(count(kDb, QStringLiteral("SELECT * FROM ") + k.table), k.rows);
    }
    // Group 10 keeps BEVANDE and department 3 although addGroup was called again with ALTRO and 9.
    EXPECT_EQ(value(kDb, QStringLiteral("SELECT * FROM gruppi WHERE codice = 10"), QStringLiteral("descrizione")).toString(),
              QStringLiteral("BEVANDE"));
    EXPECT_EQ(value(kDb, QStringLiteral("SELECT * FROM gruppi WHERE codice = 10"), QStringLiteral("reparto")).toInt(), 3);
    // The parent group is not checked: subgroup 200 keeps the unknown group 777.
    EXPECT_EQ(value(kDb, QStringLiteral("SELECT * FROM sottogruppi WHERE codsot = 200"), QStringLiteral("codgru")).toInt(), 777);
    EXPECT_EQ(value(kDb, QStringLiteral("SELECT * FROM sottogruppi WHERE codsot = 100"), QStringLiteral("descrizione")).toString(),
              QStringLiteral("ACQUE"));
    EXPECT_EQ(value(kDb, QStringLiteral("SELECT * FROM reparti WHERE codrep = 3"), QStringLiteral("descrizione")).toString(),
              QStringLiteral("ALIMENTARI"));
    // No group row gets a value in ricarica, including group 12 added above.
    EXPECT_EQ(count(kDb, QStringLiteral("SELECT * FROM gruppi WHERE ricarica is not null")), 0);

    // What the imports read of a group: department (0 when Null) and description; "." without a row.
    struct Lookup {
        qint64 code;
        bool found;
        int department;
        const char *description;
    };
    // Codes 10, 11 and 12 are found with their department, Null reading as 0. Code 99 has no row
    // and yields found false, department 0 and ".".
    const Lookup lookups[] = {{10, true, 3, "BEVANDE"}, {11, true, 0, "PASTA"}, {12, true, 4, "DOLCI"}, {99, false, 0, "."}};
    for (const Lookup &l : lookups) {
        SCOPED_TRACE(l.code);
        const GroupInfo g = c.group(l.code);
        EXPECT_EQ(g.found, l.found);
        EXPECT_EQ(g.department, l.department);
        EXPECT_EQ(g.description, QLatin1String(l.description));
    }
}

// The store tables take codgru, dscgruppo and codrep for groups, and the store lookups return
// optionals.
TEST_F(Classification, StoreTablesOnlyGrowAndItsDepartmentsAreOnlyRead)
{
    addRow(kStoreDb, QStringLiteral("gruppi"), {{"codgru", 10}, {"dscgruppo", "BEVANDE"}, {"codrep", 3}});
    addRow(kStoreDb, QStringLiteral("sottogruppi"), {{"codsot", 100}, {"dscsotto", "ACQUE"}, {"codgru", 10}});
    addRow(kStoreDb, QStringLiteral("reparti"), {{"reparto", 3}, {"descrizione", "ALIMENTARI"}});

    StoreClassification c(db::Database::open(kStoreDb));
    EXPECT_TRUE(c.addGroup(12, QStringLiteral("DOLCI"), 4));
    EXPECT_FALSE(c.addGroup(10, QStringLiteral("ALTRO"), 9));
    EXPECT_TRUE(c.addSubgroup(200, QStringLiteral("BISCOTTI"), 777));
    EXPECT_FALSE(c.addSubgroup(100, QStringLiteral("ALTRO"), 12));
    EXPECT_EQ(count(kStoreDb, QStringLiteral("SELECT * FROM gruppi")), 2);
    EXPECT_EQ(count(kStoreDb, QStringLiteral("SELECT * FROM sottogruppi")), 2);
    EXPECT_EQ(c.group(10)->description, QStringLiteral("BEVANDE"));
    EXPECT_EQ(c.group(10)->department, 3);
    // Group 12 stores department 4 even though reparti has no row 4.
    EXPECT_EQ(c.group(12)->department, 4);
    EXPECT_EQ(c.subgroup(200)->group, 777);
    EXPECT_EQ(c.subgroup(100)->description, QStringLiteral("ACQUE"));
    EXPECT_FALSE(c.subgroup(999).has_value());
    EXPECT_EQ(c.departmentDescription(3).value_or(QString()), QStringLiteral("ALIMENTARI"));
    // No department row is created for 4, so its description is empty and reparti keeps one row.
    EXPECT_FALSE(c.departmentDescription(4).has_value());
    EXPECT_EQ(count(kStoreDb, QStringLiteral("SELECT * FROM reparti")), 1);
}

TEST_F(Classification, RowsAddedInsideATransactionGoWithItsRollback)
{
    auto database = db::Database::open(kDb);
    {
        // The transaction and the classification share one database handle, so the adds happen
        // inside it.
        db::Transaction tr(database);
        MainClassification c(database);
        EXPECT_TRUE(c.addGroup(1, QStringLiteral(".")));
        // The second add sees the uncommitted row from the first and returns false.
        EXPECT_FALSE(c.addGroup(1, QStringLiteral(".")));
    } // no commit
    // The transaction is destroyed without a commit, so group 1 is gone.
    EXPECT_EQ(count(kDb, QStringLiteral("SELECT * FROM gruppi")), 0);
}

} // namespace brex::distribution::test

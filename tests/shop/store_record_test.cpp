/*
 * Checks the store-record description in brex::shop::store against fixed expectations. It covers
 * the terminal table's order, keys, option names, captions and selectable flags, how a stored,
 * space-padded terminal key is matched to one table entry, and the default barcode type. It also
 * checks that the column table agrees with the clienti table of a freshly created and upgraded
 * main database. The first three tests call the free functions directly; the schema test uses the
 * BrexTest fixture because it creates a database file on the host.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/db/upgrade.h"
#include "shop/store_record.h"
#include "support/fixture.h"

namespace {

namespace store = brex::shop::store;

TEST(StoreRecord, TerminalKeysAndCaptionsInTheStoreWindowsOrder)
{
    struct Row {
        const char *key, *option, *caption;
        bool selectable;
    };
    // Order matters: the loop compares index by index, so moving an entry fails even if every
    // entry is still present; the last three are not selectable and XXXXX and NOLVE have empty
    // option and caption.
    const Row expected[] = {
        {"DLWCE", "dlwce", "Datalogic WCE", true},
        {"PDT3100", "pdt3100", "Symbol PDT 3100", true},
        {"C8000", "c8000", "CipherLab 8001", true},
        {"ECO486", "eco486", "Meteor Eco-486", true},
        {"DL764", "dl764", "Datalogic 764", true},
        {"PDT630", "pdt630", "General Code PDT630", true},
        {"C8001", "c8001", "CipherLab 8001 Nelp", true},
        {"FALCON", "falcon", "PSC Falcon PT40", true},
        {"DOLPHIN", "dolphin", "Dolphin", true},
        {"HONEY", "honey", "Honeywell", true},
        {"HYPER", "hyper", "Pdt3100+HyperT", true},
        {"PDT6100", "pdt6100", "Symbol PDT6100", true},
        {"BHONEY", "honey2", "Honeywell Tarvello", true},
        {"EXCE", "excel", "File Excel(Ordine.xls)", true},
        {"ALLEGRO", "Allegro", "Allegro-Buna", true},
        {"MEMORX3", "mx3", "MemorX3", true},
        {"VESPARINO", "vesparino", "Vesparino", true},
        {"SORVEL", "sorvel", "Sorvel", false},
        {"XXXXX", "", "", false},
        {"NOLVE", "", "", false},
    };
    const auto types = store::terminalTypes();
    // ASSERT rather than EXPECT, so the indexed loop below never reads past either array.
    ASSERT_EQ(types.size(), std::size(expected));
    for (size_t i = 0; i < types.size(); ++i) {
        // Labels each failure with the key being checked, since the loop goes on after a mismatch.
        SCOPED_TRACE(expected[i].key);
        EXPECT_STREQ(types[i].key, expected[i].key);
        EXPECT_STREQ(types[i].option, expected[i].option);
        EXPECT_STREQ(types[i].caption, expected[i].caption);
        EXPECT_EQ(types[i].selectable, expected[i].selectable);
    }
    // The store window recognises a stored XXXXX (ticking nothing) but not NOLVE.
    EXPECT_TRUE(store::terminalTypeByKey(QStringLiteral("XXXXX"))->recognised);
    // Both lookups are dereferenced without a null check; the table check above proves both keys
    // exist, and here they differ only in recognised.
    EXPECT_FALSE(store::terminalTypeByKey(QStringLiteral("NOLVE"))->recognised);
}

TEST(StoreRecord, StoredKeysMatchByTheirLeadingCharactersWithCaseCounting)
{
    struct Case {
        const char *stored;
        const char *key; // nullptr: no key matches
    };
    // Matching is case-sensitive and starts at the first character: padded and unpadded PDT3100
    // both match, while lower case, all blanks, empty, an unknown name and a leading space give no
    // match.
    const Case cases[] = {
        {"PDT3100   ", "PDT3100"}, {"PDT3100", "PDT3100"}, {"C8000     ", "C8000"}, {"C8001     ", "C8001"},
        {"HONEY     ", "HONEY"},   {"BHONEY    ", "BHONEY"}, {"PDT6100   ", "PDT6100"}, {"PDT630    ", "PDT630"},
        {"EXCE      ", "EXCE"},    {"pdt3100   ", nullptr},  {"          ", nullptr},   {"", nullptr},
        {"TELXON    ", nullptr},   {" PDT3100  ", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const store::TerminalType *t = store::terminalTypeFor(QString::fromLatin1(c.stored));
        if (!c.key) {
            EXPECT_EQ(t, nullptr);
        } else {
            // ASSERT ends the test before t->key is read through a null pointer.
            ASSERT_NE(t, nullptr);
            EXPECT_STREQ(t->key, c.key);
        }
    }
    // No two keys can match the same stored key.
    for (const auto &a : store::terminalTypes()) {
        // Each key, padded as it would be stored, must be accepted by exactly one table key; a
        // count of 2 means two keys accept the same stored value.
        int matches = 0;
        for (const auto &b : store::terminalTypes())
            matches += store::keyMatches(store::paddedKey(QLatin1String(a.key)), QLatin1String(b.key));
        EXPECT_EQ(matches, 1) << a.key;
    }
    // The padding fills to ten characters, so EXCE (4 characters) gets six trailing spaces, as in
    // the stored values above.
    EXPECT_EQ(store::paddedKey(QStringLiteral("EXCE")), QStringLiteral("EXCE      "));
}

TEST(StoreRecord, EmptyBarcodeTypeReadsAs13)
{
    // An empty or blank stored barcode type falls back to 13; a non-blank value such as 3B comes
    // back unchanged.
    EXPECT_EQ(store::barcodeType(QString()), QStringLiteral("13"));
    EXPECT_EQ(store::barcodeType(QStringLiteral("  ")), QStringLiteral("13"));
    EXPECT_EQ(store::barcodeType(QStringLiteral("3B")), QStringLiteral("3B"));
}

class StoreRecordSchema : public brex::test::BrexTest {};

// The one table of columns is the program's description of the record: it names exactly the columns a
// database has after the upgrade, and marks as added by the upgrade exactly those of the upgrade list.
TEST_F(StoreRecordSchema, ColumnsAreThoseOfTheUpgradedDatabase)
{
    // The file is created through its host path, while the later calls use C:\Brex\prova.mdb; the
    // test depends on both naming the same file.
    const QString file = hostPath(QStringLiteral("c/Brex/prova.mdb"));
    brex::db::createDatabase(file, brex::db::SchemaKind::Main);
    // Adds the upgrade columns, so the set compared below is the post-upgrade schema.
    brex::db::inserisco_nuovi_campi(QStringLiteral("C:\\Brex\\prova.mdb"));
    auto db = brex::db::Database::open(QStringLiteral("C:\\Brex\\prova.mdb"));

    QSet<QString> inDatabase;
    // Database names are lowered but described names are inserted as written, so the equality
    // below also requires the described names to be lower case.
    for (const QString &c : db->columnNames(QStringLiteral("clienti")))
        inDatabase.insert(c.toLower());
    QSet<QString> described, upgraded;
    for (const store::Column &c : store::columns()) {
        described.insert(QString::fromLatin1(c.name));
        if (c.origin == store::Origin::Upgrade)
            upgraded.insert(QString::fromLatin1(c.name));
    }
    EXPECT_EQ(described, inDatabase);

    QSet<QString> listed;
    for (const auto &e : brex::db::upgradeList())
        if (QLatin1String(e.table) == QLatin1String("clienti"))
            listed.insert(QString::fromLatin1(e.column));
    EXPECT_EQ(upgraded, listed);
    // Pins the count, because equality alone would also pass if both sets were empty.
    EXPECT_EQ(upgraded.size(), 15);

    // The lookup ignores case: the described names are lower case, yet CODFAT finds an entry.
    ASSERT_NE(store::column(QStringLiteral("CODFAT")), nullptr);
    // An unknown name gives nullptr rather than a default column.
    EXPECT_EQ(store::column(QStringLiteral("nessuna")), nullptr);
}

} // namespace

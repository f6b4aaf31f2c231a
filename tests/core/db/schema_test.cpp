// The shipped schemas: a new database holds every table, column and named index the program uses, with
// the declared types and text comparison the database layer relies on, and the query doppio pairs articles
// with their EAN codes and passes writes of Colli on to the article.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/recordset.h"
#include "core/db/schema.h"
#include "core/db/upgrade.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace {

using brex::db::Database;
using brex::db::DataSource;
using brex::db::DbError;
using brex::db::SchemaKind;

using Tables = std::map<QString, QStringList>;

// Splits a space-separated list of names into a list. Empty parts are skipped, so doubled blanks
// where adjacent literals join add no empty name. For example, "tcod tdsc" gives {"tcod", "tdsc"}.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// Every table of the main database with the columns the program names in it.
const Tables &mainTables()
{
    // Built once on the first call and shared by every test after it. Names keep the spelling used
    // in the program, such as "Colli" and "Impon". That is harmless because expectTables lowers
    // both sides before comparing.
    static const Tables t = {
        {u"clienti"_qs,
         words("codcliente dsccliente codfis piva indirizzo cap citta provincia nazione telefono1 telefono2 fax "
               "postad postam server passm cc riferi listino distri codfat codpagamento cedi arro iper super "
               "superette cash bofa smtp tiposcarico vara tipodivu qua tipobarcode user dataagg flagagg numord "
               "annord datord totord sconto codlis")},
        {u"sedi"_qs,
         words("codcliente codsede dscsede indirizzo cap citta provincia telefono1 telefono2 fax note "
               "codpagamento ric codfat")},
        {u"tabsca"_qs, words("tcod tdsc")},
        {u"eanconv"_qs, words("CodFor Ean fatconv Azione EanAlternativo")},
        {u"divuelabo"_qs, words("dataelaborazione oraelaborazione operatore")},
        {u"ordine"_qs, words("tipord")},
        {u"testa"_qs,
         words("anno numero dataor cliente dsccliente codsede dscsede codlis fl3ts fl1ts ordine_tipo data1 data2 "
               "totale Impon iva")},
        {u"movimenti"_qs,
         words("bannoc bnumer bns bdator articoli descrizione eanrig unitam imballo prezzo quantita Colli totrig "
               "iva desgru desfor bflag1 bflag2 bflag3 note des50")},
        {u"listini"_qs, words("codlis dsclistino note datafine")},
        {u"articolo"_qs,
         words("codart desart umart imbart przart przpub ivart ea1art codrep desrep codgru desgru codsot dessot "
               "desfor tipges tipart colli quantiuo colliuo datauo orauo stato marchio fl1art fl2art fl3art "
               "przoff data1 data2 pezzatura umconf artvariato datagg ora")},
        {u"codean"_qs, words("codare eanare statoe")},
        {u"variazioni"_qs,
         words("sel codart desart umart imbart ivart przart przvec perc przpub margv margn codvar codrep codgru "
               "codsot pezzatura ea1art desgru dessot desfor tipges tipart colli stato fl3art")},
        {u"gruppi"_qs, words("codice descrizione reparto ricarica")},
        {u"sottogruppi"_qs, words("codsot descrizione codgru")},
        {u"reparti"_qs, words("codrep descrizione")},
        {u"offtab"_qs, words("brex codice descrizione")},
        {u"unita"_qs, words("codice descrizione")},
        {u"locte"_qs, words("anno numero data1 data2 dsccliente codutente dataor cliente tipo sel")},
        {u"locmo"_qs,
         words("bnumer bannoc bdator bns articoli imballo prezzo codute costof cosmp quantita bflag1 bflag2 iva "
               "przpub unitam eanrig colli codafo sconto scopro przpro codpro commesso taglia tipmov ric marg "
               "codrep dsccolore descrizione desfor desgru codfor sel desa100")},
        {u"listi01"_qs, words("codart Desart desgru desfor cofart cosmp imbart przart przpub Umart ivart codafo")},
        {u"indice"_qs, words("gruppo sottogruppo descrizione descrizioneb pagine")},
        {u"promozioni"_qs, words("eanarp dalarp allarp przarp")},
    };
    return t;
}

// Tables of the database installed at C:\merca\dati.mdb, checked in the same way as the main
// database.
const Tables &storeTables()
{
    static const Tables t = {
        {u"articolo"_qs,
         words("codart desart umart imbart ivart codafo desfor codfor desgru dessot codgru codsot datreg datagg "
               "przart quaco pezzatura umquaco prztot tipart annoco qinv qacq qres qven qgia cosmp scopro przpro "
               "scosal valgia q1 sq1 q2 sq2 scomi codrep desrep descas fl1art fl2art cobart cofart przpub ricart "
               "colore marg")},
        {u"codean"_qs, words("eanare codare desart desfor codafo aggi pezzix prezzo prezzox neti flagean")},
        {u"listi01"_qs, words("codart przpub cosiva datagg codgru codrep desrep codafo")},
        {u"listi02"_qs,
         words("codart desart codlis cobart cofart codafo ivart umart desfor dsclistino codfor datval")},
        {u"fistini"_qs, words("codlis dsclistino datval")},
        {u"unitam"_qs, words("coduni fatxmul umrife")},
        {u"utenti"_qs, words("codutente codfor_affil")},
        {u"gruppi"_qs, words("codgru dscgruppo codrep")},
        {u"sottogruppi"_qs, words("codsot dscsotto codgru")},
        {u"reparti"_qs, words("reparto descrizione")},
    };
    return t;
}

// The inventory database has a single table. No named index is checked for it.
const Tables &inventoryTables()
{
    static const Tables t = {
        {u"inventario"_qs,
         words("anno mese ns articolo ean descrizione quantita imballo Colli prezzo iva unitam totrig")},
    };
    return t;
}

// Built as an explicit list because one column name holds an accented letter. It is still matched
// case-insensitively through lowered().
const Tables &articleTables()
{
    static const Tables t = {
        {u"articoli"_qs,
         QStringList{u"IDArticolo"_qs, u"codice"_qs, u"Descrizione"_qs, u"costo"_qs, u"scontoa"_qs,
                     u"sconto1"_qs, u"sconto2"_qs, u"sconto3"_qs, u"sconto4"_qs, u"iva"_qs,
                     QStringLiteral("Unità_misura")}},
    };
    return t;
}

// (table, index name of the program, the column it is on)
struct NamedIndex {
    const char *table;
    const char *index;
    const char *column;
};

// Each entry names the SQLite index table + "__" + index, as expectIndexes builds it. For example,
// {"codean", "keyean", "eanare"} must be an index called codean__keyean on eanare. "primary"
// repeats across tables, and the table prefix keeps those index names apart.
const NamedIndex kMainIndexes[] = {
    {"clienti", "primary", "codcliente"}, {"articolo", "primary", "codart"},  {"variazioni", "primary", "codart"},
    {"articolo", "desart", "desart"},     {"codean", "keyean", "eanare"},     {"codean", "codare", "codare"},
    {"listini", "codlis", "codlis"},      {"tabsca", "tcod", "tcod"},         {"unita", "codice", "codice"},
    {"promozioni", "eanpro", "eanarp"},   {"listi01", "codafo", "codafo"},    {"listi01", "primary", "codart"},
};

const NamedIndex kStoreIndexes[] = {
    {"articolo", "primary", "codart"}, {"codean", "keyean", "eanare"},  {"listi01", "primary", "codart"},
    {"utenti", "codutente", "codutente"}, {"reparti", "reparto", "reparto"}, {"fistini", "codlis", "codlis"},
    {"unitam", "coduni", "coduni"},
};

// Lowers every name so that membership checks ignore case. Names differing only by case collapse
// into one entry.
QSet<QString> lowered(const QStringList &names)
{
    QSet<QString> out;
    for (const QString &n : names)
        out.insert(n.toLower());
    return out;
}

// Declared type (lowered) and collation name of one column. Both stay empty when SQLite cannot
// report the column.
struct ColumnMeta {
    QString declared;
    QString collation;
};

// When the column or table does not exist, the lookup fails and an empty ColumnMeta comes back. A
// missing column then shows up as a failed comparison against the expected type rather than as a
// crash.
ColumnMeta metaOf(sqlite3 *db, const QString &table, const QString &column)
{
    const char *type = nullptr;
    const char *coll = nullptr;
    ColumnMeta m;
    if (sqlite3_table_column_metadata(db, "main", table.toUtf8().constData(), column.toUtf8().constData(), &type,
                                      &coll, nullptr, nullptr, nullptr)
        == SQLITE_OK) {
        // Lowering lets a declared "TEXT(50)" match the lowercase prefix "text(" and the lowercase
        // words in the known set.
        m.declared = QString::fromUtf8(type ? type : "").toLower(); // SQLite spells some type words in capitals
        m.collation = QString::fromUtf8(coll ? coll : "");
    }
    return m;
}

// The SQLite index behind a named index and the column it is on.
QString indexedColumn(sqlite3 *db, const QString &sqliteIndex)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM pragma_index_info(?1)", -1, &st, nullptr);
    const QByteArray name = sqliteIndex.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
    QString column;
    if (sqlite3_step(st) == SQLITE_ROW)
        column = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return column;
}

class Schema : public brex::test::BrexTest {
protected:
    // Drops the cached connections before the base fixture tears down, so no connection opened by
    // this test is reused by the next one.
    void TearDown() override
    {
        brex::db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // Extra tables or columns are allowed; only the listed ones must exist. ASSERT_TRUE inside
    // this void helper returns from the helper only. A missing table therefore stops checking the
    // remaining tables of this call, but the calling test goes on.
    void expectTables(const QString &windowsPath, const Tables &expected)
    {
        auto db = Database::open(windowsPath);
        const QSet<QString> tables = lowered(db->tableNames());
        for (const auto &[table, columns] : expected) {
            ASSERT_TRUE(tables.contains(table.toLower())) << "missing table " << table.toStdString();
            const QSet<QString> have = lowered(db->columnNames(table));
            for (const QString &c : columns)
                EXPECT_TRUE(have.contains(c.toLower()))
                    << "missing column " << table.toStdString() << "." << c.toStdString();
        }
    }

    // Every text column compares with the program's collation, and every declared type is one the layer
    // reads (no column is left to SQLite's own guess).
    void expectDeclaredTypes(const QString &windowsPath)
    {
        auto db = Database::open(windowsPath);
        // Lowercase because metaOf lowers declared types. Non-text types must match one of these
        // exactly, so a column declared "integer", or with no type at all, fails.
        static const QSet<QString> known = {u"long"_qs, u"int"_qs,   u"short"_qs, u"byte"_qs,  u"counter"_qs,
                                            u"single"_qs, u"double"_qs, u"currency"_qs, u"date"_qs,
                                            u"yesno"_qs};
        for (const QString &table : db->tableNames()) {
            for (const QString &column : db->columnNames(table)) {
                const ColumnMeta m = metaOf(db->handle(), table, column);
                const QString where = table + u'.' + column;
                // Only sized text declarations such as "text(50)" take this branch. A bare "text"
                // falls to the other branch and fails, because it is not in the known set.
                if (m.declared.startsWith(u"text(")) {
                    EXPECT_EQ(m.collation, QString::fromLatin1(brex::db::kTextCollation)) << where.toStdString();
                } else {
                    EXPECT_TRUE(known.contains(m.declared)) << where.toStdString() << " " << m.declared.toStdString();
                    // A number or date column must not carry the text collation, or comparisons on
                    // it would go through text rules.
                    EXPECT_NE(m.collation, QString::fromLatin1(brex::db::kTextCollation)) << where.toStdString();
                }
            }
        }
    }

    // Two checks per entry. The recordset must accept the program's index name, and the SQLite
    // index table__index must exist and be on the listed column.
    void expectIndexes(const QString &windowsPath, const NamedIndex *begin, const NamedIndex *end)
    {
        auto db = Database::open(windowsPath);
        for (const NamedIndex *i = begin; i != end; ++i) {
            const QString table = QString::fromUtf8(i->table);
            const QString index = QString::fromUtf8(i->index);
            auto rs = db->openTable(table);
            EXPECT_NO_THROW(rs.setIndex(index)) << i->table << "." << i->index;
            EXPECT_EQ(indexedColumn(db->handle(), table + QStringLiteral("__") + index), QString::fromUtf8(i->column))
                << i->table << "." << i->index;
        }
    }
};

TEST_F(Schema, MainDatabaseHoldsEveryTableColumnAndNamedIndex)
{
    brex::test::installMainDatabase();
    expectTables(u"C:\\Brex\\dati.mdb"_qs, mainTables());
    expectIndexes(u"C:\\Brex\\dati.mdb"_qs, std::begin(kMainIndexes), std::end(kMainIndexes));
    // Declared types are checked after the tables and indexes, over every table the database
    // holds, not only the listed ones.
    expectDeclaredTypes(u"C:\\Brex\\dati.mdb"_qs);
}

TEST_F(Schema, ColumnsTheUpgradeAddsHaveTheUpgradesTypes)
{
    brex::test::installMainDatabase();
    auto db = Database::open(u"C:\\Brex\\dati.mdb"_qs);
    // Each upgrade entry names a table, column, type and size. The declared type must equal the
    // type followed directly by the size, with no separator. Because metaOf lowers the declared
    // text, the entry must be written in lowercase to match.
    for (const auto &e : brex::db::upgradeList()) {
        const ColumnMeta m = metaOf(db->handle(), QString::fromUtf8(e.table), QString::fromUtf8(e.column));
        EXPECT_EQ(m.declared, QString::fromUtf8(e.type) + QString::fromUtf8(e.size)) << e.table << "." << e.column;
    }
}

TEST_F(Schema, OtherDatabasesHoldTheirTablesAndIndexes)
{
    brex::test::installStoreDatabase();
    expectTables(u"C:\\merca\\dati.mdb"_qs, storeTables());
    expectIndexes(u"C:\\merca\\dati.mdb"_qs, std::begin(kStoreIndexes), std::end(kStoreIndexes));
    expectDeclaredTypes(u"C:\\merca\\dati.mdb"_qs);

    // Tables and declared types only; the inventory list has no named indexes to check.
    brex::test::installInventoryDatabase();
    expectTables(u"C:\\Brex\\datinv.mdb"_qs, inventoryTables());
    expectDeclaredTypes(u"C:\\Brex\\datinv.mdb"_qs);

    // This kind is installed explicitly by path and kind. Only its table and its one named index
    // are checked; declared types are not.
    brex::test::installDatabase(u"C:\\Brex\\articoli.mdb"_qs, SchemaKind::Articles);
    expectTables(u"C:\\Brex\\articoli.mdb"_qs, articleTables());
    const NamedIndex articles[] = {{"articoli", "IDArticolo", "IDArticolo"}};
    expectIndexes(u"C:\\Brex\\articoli.mdb"_qs, std::begin(articles), std::end(articles));
}

TEST_F(Schema, PriceListsAndPaymentTermsComeWithTheDatabase)
{
    brex::test::installMainDatabase();
    auto db = Database::open(u"C:\\Brex\\dati.mdb"_qs);
    auto listini = db->openTable(u"listini"_qs);
    listini.setIndex(u"codlis"_qs);
    // The price-list code is text with a leading zero, so "01" is sought as a string.
    listini.seek(u"="_qs, u"01"_qs);
    ASSERT_FALSE(listini.noMatch());
    EXPECT_FALSE(listini.field(u"dsclistino"_qs).toString().trimmed().isEmpty());

    auto tabsca = db->openTable(u"tabsca"_qs);
    tabsca.setIndex(u"tcod"_qs);
    // The code is sought as the integer 1, not as text.
    tabsca.seek(u"="_qs, 1); // the payment code every delivery site is saved with
    ASSERT_FALSE(tabsca.noMatch());
    EXPECT_FALSE(tabsca.field(u"tdsc"_qs).toString().isEmpty());

    // Nothing else is shipped: no store record, no orders, no articles.
    for (const char *empty : {"clienti", "sedi", "testa", "movimenti", "articolo", "codean", "variazioni"})
        EXPECT_EQ(db->openTable(QString::fromUtf8(empty)).recordCount(), 0) << empty;
}

TEST_F(Schema, TextColumnsCompareWithoutCaseAndTrailingBlanks)
{
    brex::test::installMainDatabase();
    // The stored group has trailing blanks and capitals, and the management type is "M". The query
    // asks for 'Bevande' and 'm', so exactly one matching row shows that equality ignores both
    // case and trailing blanks.
    brex::test::addRow(u"C:\\Brex\\dati.mdb"_qs, u"articolo"_qs,
                       {{u"codart"_qs, 1}, {u"desgru"_qs, u"BEVANDE             "_qs}, {u"tipges"_qs, u"M"_qs}});
    DataSource ds;
    ds.setDatabaseName(u"C:\\Brex\\dati.mdb"_qs);
    ds.setRecordSource(u"SELECT * FROM articolo WHERE desgru = 'Bevande' and tipges = 'm'"_qs);
    ds.refresh();
    EXPECT_EQ(ds.rowCount(), 1);
}

TEST_F(Schema, DoppioPairsEachArticleWithEachOfItsEans)
{
    brex::test::installMainDatabase();
    const QString path = u"C:\\Brex\\dati.mdb"_qs;
    // Article 123456 gets two EAN rows below. Article 777 gets none, so the join must yield two
    // rows, both for 123456.
    brex::test::addRow(path, u"articolo"_qs,
                       {{u"codart"_qs, 123456}, {u"desart"_qs, u"ACQUA"_qs}, {u"tipges"_qs, u"M"_qs},
                        {u"desgru"_qs, u"BEVANDE"_qs}, {u"stato"_qs, u""_qs}});
    brex::test::addRow(path, u"articolo"_qs, {{u"codart"_qs, 777}, {u"desart"_qs, u"SENZA EAN"_qs}});
    brex::test::addRow(path, u"codean"_qs, {{u"codare"_qs, 123456}, {u"eanare"_qs, u"8001234567890"_qs}});
    brex::test::addRow(path, u"codean"_qs, {{u"codare"_qs, 123456}, {u"eanare"_qs, u"8009999999999"_qs}});

    auto db = Database::open(path);
    // Exact set equality, so a column added to or dropped from the doppio view fails here. The
    // view also has a dotted column name and a column named _rid_articolo, added on the next line.
    QSet<QString> expected = lowered(words("Colli codart codare desart umart imbart przart ivart ea1art desfor desgru "
                                           "dessot stato tipges eanare"));
    expected << u"codean.eanare"_qs << u"_rid_articolo"_qs;
    EXPECT_EQ(lowered(db->columnNames(u"doppio"_qs)), expected);

    DataSource ds;
    ds.setDatabaseName(path);
    // The column names used as aliases are the ones the program's own query uses. codare=codart is
    // what pairs each EAN row with its article.
    ds.setRecordSource(u"SELECT Colli, [codart] as Codice,[codean.eanare] as Ean,[desart] as Descrizione,"
                       "[stato] as CEDI FROM doppio WHERE tipges= 'M'  and codare=codart  ORDER BY [desgru],[dessot]"_qs);
    ds.refresh();
    ASSERT_EQ(ds.rowCount(), 2); // the article without an EAN row is not paired
    // The view exposes _rid_articolo, but the DataSource must not show it among the query's
    // columns.
    EXPECT_FALSE(ds.columnNames().contains(u"_rid_articolo"_qs, Qt::CaseInsensitive));
    QSet<QString> eans;
    for (int r = 0; r < ds.rowCount(); ++r)
        eans << ds.value(r, u"Ean"_qs).toString();
    EXPECT_EQ(eans, (QSet<QString>{u"8001234567890"_qs, u"8009999999999"_qs}));
}

TEST_F(Schema, ColliWrittenThroughDoppioLandsInTheArticle)
{
    brex::test::installMainDatabase();
    const QString path = u"C:\\Brex\\dati.mdb"_qs;
    brex::test::addRow(path, u"articolo"_qs, {{u"codart"_qs, 111}, {u"tipges"_qs, u"M"_qs}});
    brex::test::addRow(path, u"articolo"_qs, {{u"codart"_qs, 123456}, {u"tipges"_qs, u"M"_qs}});
    brex::test::addRow(path, u"codean"_qs, {{u"codare"_qs, 111}, {u"eanare"_qs, u"8000000000111"_qs}});
    brex::test::addRow(path, u"codean"_qs, {{u"codare"_qs, 123456}, {u"eanare"_qs, u"8001234567890"_qs}});

    DataSource ds;
    ds.setDatabaseName(path);
    ds.setRecordSource(u"SELECT Colli, [codart] as Codice,[codean.eanare] as Ean FROM doppio WHERE tipges= 'M' "
                       "and codare=codart ORDER BY [codart]"_qs);
    ds.refresh();
    ASSERT_EQ(ds.rowCount(), 2);
    // The search uses the alias Codice from the select, not the table's column name.
    ds.findFirst(u"Codice = 123456"_qs);
    ASSERT_FALSE(ds.noMatch());
    ds.edit();
    // Written as "colli" although the select says "Colli", so field names are looked up without
    // regard to case.
    ds.setField(u"colli"_qs, 4);
    ds.update();

    // A fresh recordset on the base table confirms the value reached articolo, not just the
    // query's own rows.
    auto art = Database::open(path)->openTable(u"articolo"_qs);
    art.setIndex(u"primary"_qs);
    art.seek(u"="_qs, 123456);
    ASSERT_FALSE(art.noMatch());
    EXPECT_EQ(art.field(u"colli"_qs).toDouble(), 4.0);
    art.seek(u"="_qs, 111);
    ASSERT_FALSE(art.noMatch());
    // Article 111 was never edited, so its colli must stay null rather than pick up a default.
    EXPECT_TRUE(brex::db::isNull(art.field(u"colli"_qs))); // only the row written changes

    // The price-list order step reads the quantities back through the query.
    DataSource order;
    order.setDatabaseName(path);
    // The null colli of article 111 fails "colli > 0" in SQL, so only 123456 remains.
    order.setRecordSource(u"select * from doppio  WHERE colli > 0 and eanare <> '0000000000000' ORDER BY [codart]"_qs);
    order.refresh();
    ASSERT_EQ(order.rowCount(), 1);
    EXPECT_EQ(order.value(0, u"codart"_qs).toInt(), 123456);
}

TEST_F(Schema, CreatingNeverOverwritesAndLeavesNothingHalfMade)
{
    // A folder of its own, so the file listings below see only what this test creates.
    const QString folder = tempPath(u"new"_qs);
    QDir().mkpath(folder);
    const QString file = folder + u"/dati.mdb"_qs;

    brex::db::createDatabase(file, SchemaKind::Main);
    ASSERT_TRUE(QFileInfo(file).isFile());
    // The only file left is the database itself; no journal or temporary file remains.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"dati.mdb"_qs}); // no temporary files left

    // An existing file, database or not, is refused and left as it was.
    QFile other(folder + u"/datinv.mdb"_qs);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("qualcosa");
    other.close();
    // A file that is not a database is still refused, and its bytes are read back unchanged.
    EXPECT_THROW(brex::db::createDatabase(folder + u"/datinv.mdb"_qs, SchemaKind::Inventory), DbError);
    QFile back(folder + u"/datinv.mdb"_qs);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("qualcosa"));
    const qint64 size = QFileInfo(file).size();
    // The size is taken before the second attempt, to show that the existing database is not
    // rewritten.
    EXPECT_THROW(brex::db::createDatabase(file, SchemaKind::Main), DbError);
    EXPECT_EQ(QFileInfo(file).size(), size);

    // A folder that is not there: an error naming the file, nothing created.
    try {
        brex::db::createDatabase(folder + u"/manca/dati.mdb"_qs, SchemaKind::Main);
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(u"manca/dati.mdb"_qs)) << e.text().toStdString();
    }
    // Neither the missing folder is created nor any new file appears: the folder still holds just
    // dati.mdb and datinv.mdb.
    EXPECT_FALSE(QFileInfo::exists(folder + u"/manca"_qs));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST_F(Schema, SchemaFilesHaveEveryPlaceholderFilledIn)
{
    // Every schema kind is checked. An '@' left in the SQL means a placeholder was not filled in,
    // and each schema must name the text collation.
    for (SchemaKind kind : {SchemaKind::Main, SchemaKind::Inventory, SchemaKind::Store, SchemaKind::Articles}) {
        const QString sql = brex::db::schemaSql(kind);
        EXPECT_FALSE(sql.contains(u'@')) << int(kind);
        EXPECT_TRUE(sql.contains(QString::fromLatin1(brex::db::kTextCollation))) << int(kind);
    }
}

} // namespace

// A shop's database in the standard sqlite3 tool with the program's text extension loaded: what the
// documentation tells the staff to do to check or repair a database.

#include <QProcess>

#include "core/db/database.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::test {
namespace {

const QString kDatabase = QStringLiteral("C:\\Brex\\dati.mdb");

class SqliteToolTest : public BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        db::resetConnectionCache();
        file = installMainDatabase();
        // Written by the program, so the texts are stored as it stores them.
        int code = 0;
        for (const char *text : {"cittaa", "città", "Citta", "citta  ", "Acqua"})
            addRow(kDatabase, u"articolo"_qs, {{u"codart"_qs, ++code}, {u"desart"_qs, QString::fromUtf8(text)}});
        db::resetConnectionCache(); // the tool gets the file to itself
    }
    void TearDown() override
    {
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // Runs the tool on the database with the given input; returns its output, or the error it printed.
    QString tool(const QString &input, bool loadExtension = true) const { return toolOn(file, input, loadExtension); }
    static QString toolOn(const QString &database, const QString &input, bool loadExtension = true)
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database});
        if (!p.waitForStarted(10000)) {
            ADD_FAILURE() << "the sqlite3 tool cannot be started (Debian package sqlite3)";
            return {};
        }
        const QString load = loadExtension
            ? QStringLiteral(".load ") + QStringLiteral(BREX_JETTEXT_EXTENSION) + u'\n'
            : QString();
        p.write((load + input + u'\n').toUtf8());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    }

    QString file;
};

TEST_F(SqliteToolTest, TheExtensionLetsTheToolCheckRepairAndQueryTheDatabase)
{
    // Without it the tool can do nothing that compares a text.
    EXPECT_TRUE(tool(u"PRAGMA integrity_check;"_qs, false).contains(u"no such collation sequence: JETTEXT1"_qs));

    const struct {
        const char *input;
        const char *output;
    } cases[] = {
        {"PRAGMA integrity_check;", "ok"},
        // Case and trailing blanks ignored, the accented letter right after its base letter.
        {"SELECT codart || ':' || desart FROM articolo ORDER BY desart, codart;",
         "5:Acqua\n3:Citta\n4:citta  \n2:città\n1:cittaa"},
        {"SELECT count(*) FROM articolo WHERE desart = 'CITTA';", "2"},
        // The program's wildcards: ? one character, * any run.
        {"SELECT group_concat(codart) FROM (SELECT codart FROM articolo WHERE desart LIKE 'citt?' ORDER BY codart);",
         "2,3"},
        {"SELECT count(*) FROM articolo WHERE desart LIKE 'CITT*';", "4"},
        {"INSERT INTO codean (codare, eanare, statoe) VALUES (1, '8001234567890', 'A');"
         "SELECT count(*) FROM doppio WHERE eanare = '8001234567890';",
         "1"},
        {"VACUUM; PRAGMA integrity_check;", "ok"},
        {"REINDEX; PRAGMA integrity_check;", "ok"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(tool(QString::fromUtf8(c.input)), QString::fromUtf8(c.output));
    }

    // The program goes on with what the tool wrote.
    EXPECT_EQ(queryValue(kDatabase, u"SELECT codare FROM codean WHERE eanare = '8001234567890'"_qs, u"codare"_qs)
                  .toInt(),
              1);
}

TEST_F(SqliteToolTest, ADumpReadIntoANewFileWithTheExtensionIsTheSameDatabase)
{
    // The rebuild the documentation gives for a damaged database: everything readable into a new file.
    const QString dump = tempPath(u"dati.sql"_qs);
    EXPECT_EQ(tool(u".output "_qs + dump + u"\n.dump"_qs), QString());
    const QString rebuilt = hostPath(u"c/Brex/nuovo.mdb"_qs);
    EXPECT_EQ(toolOn(rebuilt, u".read "_qs + dump + u"\nPRAGMA integrity_check;"_qs), u"ok"_qs);
    // Without the extension the tool could not even make the tables.
    EXPECT_TRUE(toolOn(hostPath(u"c/Brex/senza.mdb"_qs), u".read "_qs + dump, false)
                    .contains(u"no such collation sequence: JETTEXT1"_qs));

    const QString program = u"C:\\Brex\\nuovo.mdb"_qs;
    EXPECT_EQ(queryValue(program, u"SELECT desart FROM articolo ORDER BY desart DESC"_qs, u"desart"_qs).toString(),
              u"cittaa"_qs);
    EXPECT_EQ(queryValue(program, u"SELECT count(*) AS n FROM listini"_qs, u"n"_qs),
              queryValue(kDatabase, u"SELECT count(*) AS n FROM listini"_qs, u"n"_qs));
}

} // namespace
} // namespace brex::test

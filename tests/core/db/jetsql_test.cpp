#include "core/db/jetsql_p.h"
#include <gtest/gtest.h>

using namespace brex::db::detail;

namespace {

std::shared_ptr<const TableInfo> table(const char *name, bool view, std::initializer_list<std::pair<const char *, const char *>> cols)
{
    auto t = std::make_shared<TableInfo>();
    t->name = QString::fromLatin1(name);
    t->isView = view;
    for (const auto &[n, type] : cols)
        t->columns.push_back({QString::fromLatin1(n), QString::fromLatin1(type), parseDeclaredType(QString::fromLatin1(type))});
    return t;
}

TableLookup lookup()
{
    static const auto testa = table("testa", false, {{"anno", "long"}, {"numero", "long"}, {"DataOr", "date"}, {"data1", "text(10)"}});
    static const auto doppio = table("doppio", true,
                                     {{"_rid_articolo", ""}, {"codart", "long"}, {"desart", "text(40)"},
                                      {"eanare", "text(13)"}, {"codean.eanare", "text(13)"}});
    static const auto codean = table("codean", false, {{"codare", "long"}, {"eanare", "text(13)"}});
    return [](const QString &name) -> std::shared_ptr<const TableInfo> {
        if (name.compare(u"testa"_qs, Qt::CaseInsensitive) == 0)
            return testa;
        if (name.compare(u"doppio"_qs, Qt::CaseInsensitive) == 0)
            return doppio;
        if (name.compare(u"codean"_qs, Qt::CaseInsensitive) == 0)
            return codean;
        return nullptr;
    };
}

TEST(JetSqlTranslation, RewritesOnlyWhatSqliteReadsDifferently)
{
    struct Case {
        const char *jet;
        bool rowids;
        const char *sqlite;
    } cases[] = {
        {"SELECT * FROM testa WHERE data1 = \"it's\"", false, "SELECT * FROM testa WHERE data1 = 'it''s'"},
        {"SELECT * FROM codean WHERE mid(eanare,1,7) = '2123456'", false,
         "SELECT * FROM codean WHERE substr(eanare,1,7) = '2123456'"},
        {"SELECT * FROM codean WHERE eanare = 'mid(x' and [mid] = 1", false,
         "SELECT * FROM codean WHERE eanare = 'mid(x' and [mid] = 1"},
        {"SELECT [DataOr] as D FROM testa WHERE [DataOr] = '12/06/2024'", false,
         "SELECT [DataOr] as D FROM testa WHERE [DataOr] = '2024-06-12 00:00:00'"},
        {"SELECT * FROM testa WHERE '1/2/24 10:30' < dataor and data1 = '12/06/2024'", false,
         "SELECT * FROM testa WHERE '2024-02-01 10:30:00' < dataor and data1 = '12/06/2024'"},
        {"SELECT * FROM doppio WHERE  codean.eanare  like '*800*'", false,
         "SELECT * FROM doppio WHERE  [codean.eanare]  like '*800*'"},
        {"SELECT codean.eanare FROM codean", false, "SELECT codean.eanare AS [eanare] FROM codean"},
        {"SELECT [Anno],[Numero] FROM testa WHERE Anno = 2024 ORDER BY Numero", true,
         "SELECT [testa].rowid AS [_rid_testa], [Anno] AS [Anno],[Numero] AS [Numero] FROM testa WHERE Anno = 2024 "
         "ORDER BY Numero"},
        {"SELECT Colli, [codart] as Codice FROM doppio WHERE tipges = true", true,
         "SELECT [doppio].[_rid_articolo] AS [_rid_articolo], Colli AS [Colli], [codart] as Codice FROM doppio "
         "WHERE tipges = -1"},
        {"SELECT t.anno FROM testa t, codean c", true,
         "SELECT [t].rowid AS [_rid_testa], [c].rowid AS [_rid_codean], t.anno AS [anno] FROM testa t, codean c"},
        {"SELECT DISTINCT anno FROM testa", true, "SELECT DISTINCT anno AS [anno] FROM testa"},
        {"SELECT anno, count(*) FROM testa GROUP BY anno", true, "SELECT anno AS [anno], count(*) FROM testa GROUP BY anno"},
        {"create table [unita] ([codice] text(2)) ", false, "create table [unita] ([codice] text(2) COLLATE JETTEXT1) "},
        {"create table x (a text, b long, c memo, d text(5) collate nocase, primary key (b))", false,
         "create table x (a text COLLATE JETTEXT1, b long, c memo COLLATE JETTEXT1, d text(5) collate nocase, "
         "primary key (b))"},
        {"alter table clienti add [telefono1] text(50)", false,
         "alter table clienti add [telefono1] text(50) COLLATE JETTEXT1"},
        {"alter table clienti add [smtp] long", false, "alter table clienti add [smtp] long"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.jet);
        EXPECT_EQ(translate(QString::fromUtf8(c.jet), lookup(), c.rowids).sql, QString::fromUtf8(c.sqlite));
    }
}

} // namespace

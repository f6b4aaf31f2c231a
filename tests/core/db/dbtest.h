#pragma once

#include <QString>
#include <memory>
#include <sqlite3.h>

#include "core/db/database.h"
#include "core/db/jettext_p.h"
#include "support/fixture.h"

namespace brex::test {

// A fresh database file in the test's drives root, made from a small schema of the test's own.
class DbTest : public BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        db::resetConnectionCache();
    }
    void TearDown() override
    {
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    static int textCollation(void *, int lengthA, const void *a, int lengthB, const void *b)
    {
        return db::detail::compareText(std::string_view(static_cast<const char *>(a), size_t(lengthA)),
                                       std::string_view(static_cast<const char *>(b), size_t(lengthB)));
    }

    // Creates "C:\Brex\<name>" holding the schema's statements; returns its Windows path.
    QString makeDatabase(const char *schema, const QString &name = QStringLiteral("test.mdb"))
    {
        const QString file = hostPath(QStringLiteral("c/Brex/") + name);
        sqlite3 *raw = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  nullptr),
                  SQLITE_OK);
        // The schema is written before the layer opens the file: it refuses an empty file.
        sqlite3_create_collation_v2(raw, db::kTextCollation, SQLITE_UTF8, nullptr, &textCollation, nullptr);
        char *err = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, schema, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(raw);
        return QStringLiteral("C:\\Brex\\") + name;
    }

    // Runs SQL directly on the file (to set up rows or look at what is stored).
    static void rawExec(const std::shared_ptr<db::Database> &database, const char *sql)
    {
        char *err = nullptr;
        EXPECT_EQ(sqlite3_exec(database->handle(), sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
    }

    // The first column of the first row, as SQLite stores it, in text.
    static QString rawText(const std::shared_ptr<db::Database> &database, const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(database->handle(), sql, -1, &st, nullptr), SQLITE_OK);
        QString out = QStringLiteral("<no row>");
        if (st && sqlite3_step(st) == SQLITE_ROW) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            out = t ? QString::fromUtf8(t) : QStringLiteral("<null>");
            out += QStringLiteral(" (") + QString::fromLatin1(sqlite3_column_type(st, 0) == SQLITE_INTEGER ? "integer"
                                                                : sqlite3_column_type(st, 0) == SQLITE_FLOAT ? "real"
                                                                : sqlite3_column_type(st, 0) == SQLITE_TEXT  ? "text"
                                                                                                             : "other")
                + u')';
        }
        sqlite3_finalize(st);
        return out;
    }
};

// Articles, EAN codes, customers and order lines, with the index names the program seeks on.
inline const char *shopSchema()
{
    return R"(
CREATE TABLE articolo (codart long, desart text(40) COLLATE JETTEXT1, desgru text(20) COLLATE JETTEXT1,
                       przart currency, colli single, quantiuo double, datauo date, attivo yesno,
                       ea1art text(13) COLLATE JETTEXT1, stato text(4) COLLATE JETTEXT1);
CREATE INDEX articolo__primary ON articolo (codart);
CREATE INDEX articolo__desart ON articolo (desart);
CREATE TABLE clienti (codcliente long, dsccliente text(50) COLLATE JETTEXT1, citta text(30) COLLATE JETTEXT1,
                      codpagamento short);
CREATE INDEX clienti__primary ON clienti (codcliente);
CREATE TABLE codean (codare long, eanare text(13) COLLATE JETTEXT1, statoe text(4) COLLATE JETTEXT1);
CREATE INDEX codean__codare ON codean (codare);
CREATE INDEX codean__keyean ON codean (eanare);
CREATE TABLE movimenti (bannoc long, bnumer long, bns short, articoli long, quantita double, Colli double,
                        descrizione text(30) COLLATE JETTEXT1, eanrig text(13) COLLATE JETTEXT1, bflag3 yesno,
                        prezzo currency, bdator date);
CREATE TABLE variazioni (codart long, desart text(40) COLLATE JETTEXT1);
CREATE INDEX variazioni__primary ON variazioni (codart);
CREATE VIEW doppio AS
  SELECT articolo.rowid AS _rid_articolo, articolo.*, codean.codare, codean.eanare,
         codean.eanare AS [codean.eanare], codean.statoe
  FROM articolo, codean WHERE codean.codare = articolo.codart;
)";
}

} // namespace brex::test

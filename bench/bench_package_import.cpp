// The distribution package import against SQLite itself: a generated acq_var.txt of 20,000 articles, each an
// MDA record (master data), an MHA record (its EAN) and an MHE record (its public price), plus the merchandise
// classification
//   a) through the package import (file read, the update stamp, the classification into both databases, every
//      article record written through the bulk-write path, the store program's file attached to the main one's
//      connection and both committed by one COMMIT),
//   b) the same work through plain prepared statements on a plain SQLite connection with the store program's
//      file attached, one COMMIT: the classification looked up and added in both files, and for every article
//      record the keyed look-up the import makes (the article by code, the EAN by its code) followed by its
//      insert or update.
// Both write into fresh copies of the shipped databases, with their indexes. The goal is (a) within two times (b).

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

#include "bench_common.h"
#include "core/db/database.h"
#include "core/db/dbtypes.h"
#include "core/db/schema.h"
#include "core/platform/paths.h"
#include "distribution/package_import.h"

namespace {

using brex::bench::bindText;
using brex::bench::check;

constexpr int kArticles = 20000;
constexpr int kSubgroups = 40;

// Builds one 270-character record from 1-based columns: put overwrites value.size() characters
// starting at column - 1. For example, put(47, "0127") fills indices 46 to 49. The fixed stamp in
// columns 1, 11 and 20 goes in first, so later fields may overwrite it.
QString line(const char *kind, std::initializer_list<std::pair<int, QString>> fields)
{
    QString r(270, u' ');
    const auto put = [&r](int column, const QString &value) { r.replace(column - 1, value.size(), value); };
    put(1, QStringLiteral("0000000001"));
    put(11, QLatin1String(kind));
    put(20, QStringLiteral("20240314"));
    for (const auto &[column, value] : fields)
        put(column, value);
    return r;
}

// Zero-pads on the left to width and never cuts a longer number: digits(12, 6) gives "000012".
QString digits(qint64 value, int width) { return QString::number(value).rightJustified(width, u'0'); }

QString descriptionOf(int i) { return QStringLiteral("ARTICOLO DI PROVA %1").arg(i, 6, 10, QLatin1Char('0')); }
QString eanOf(int i) { return QStringLiteral("800%1").arg(100000 + i, 10, 10, QLatin1Char('0')); }

// Latin-1 records, each ending in CRLF: one TAB record with code "005" and level "03", then a
// level-"02" group 10 + g under "005" and a level-"01" subgroup 100 + g under group 10 + g for
// each g, then MDA, MHA and MHE for each article. That makes 1 + 2 × 40 + 3 × 20,000 records.
QByteArray packageFile()
{
    QByteArray bytes;
    const auto add = [&bytes](const QString &record) { bytes += record.toLatin1() + "\r\n"; };
    add(line("TAB", {{47, QStringLiteral("0127")}, {51, QStringLiteral("005")}, {63, QStringLiteral("REPARTO")},
                     {93, QStringLiteral("03")}}));
    for (int g = 0; g < kSubgroups; ++g) {
        add(line("TAB", {{47, QStringLiteral("0127")}, {51, digits(10 + g, 6)}, {63, QStringLiteral("GRUPPO %1").arg(g)},
                         {93, QStringLiteral("02")}, {95, QStringLiteral("005")}}));
        add(line("TAB", {{47, QStringLiteral("0127")}, {51, digits(100 + g, 6)},
                         {63, QStringLiteral("SOTTOGRUPPO %1").arg(g)}, {93, QStringLiteral("01")}, {95, digits(10 + g, 3)}}));
    }
    for (int i = 0; i < kArticles; ++i) {
        const QString code = digits(100000 + i, 7);
        add(line("MDA", {{47, code}, {54, descriptionOf(i).leftJustified(30)}, {88, QStringLiteral("PZ")},
                         {90, QStringLiteral("CT")}, {92, QStringLiteral("0350")}, {100, digits(100 + i % kSubgroups, 6)},
                         {112, QStringLiteral("1")}, {189, QStringLiteral("04")}, {263, QStringLiteral("0012")}}));
        add(line("MHA", {{47, code}, {60, eanOf(i)}}));
        // The price is twelve digits: i = 3 writes "000000002503", which the plain side stores as
        // 2.503.
        add(line("MHE", {{47, code}, {54, digits(2500 + i % 50, 12)}}));
    }
    return bytes;
}

// One prepared statement of the plain side.
struct Plain {
    // Every Plain shares the one status bool, so once a prepare or step fails, the later prepares,
    // steps and the COMMIT are all skipped; the bool must outlive the statement.
    sqlite3 *db;
    sqlite3_stmt *st = nullptr;
    bool &ok;
    Plain(sqlite3 *connection, const char *sql, bool &status) : db(connection), ok(status)
    {
        ok = ok && check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), sql);
    }
    ~Plain() { sqlite3_finalize(st); }
    // Copying is deleted because the destructor finalizes st, and a copy would finalize it twice.
    Plain(const Plain &) = delete;
    Plain &operator=(const Plain &) = delete;
    // Steps once: true for a row (its columns stay readable until done()).
    bool row()
    {
        // A row comes back as true. SQLITE_DONE keeps ok true because check accepts it; any other
        // code prints the statement's SQL and clears ok.
        if (!ok)
            return false;
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            return true;
        ok = check(db, rc, sqlite3_sql(st));
        return false;
    }
    void run()
    {
        row();
        done();
    }
    void done()
    {
        // Resetting and clearing the bindings lets the next use start unbound; columns read after
        // this point are no longer valid.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

// A code looked up by `find` (bound at 1) and added by `add` (bound at 1, 2, 3) when missing.
void addIfMissing(Plain &find, Plain &add, qint64 code, const QString &description, qint64 parent)
{
    // The look-up is reset before the insert, so the two statements never have a step open at the
    // same time.
    sqlite3_bind_int64(find.st, 1, code);
    const bool found = find.row();
    find.done();
    if (found)
        return;
    sqlite3_bind_int64(add.st, 1, code);
    bindText(add.st, 2, description);
    sqlite3_bind_int64(add.st, 3, parent);
    add.run();
}

double throughPreparedStatements(const QString &mainFile, const QString &storeFile)
{
    sqlite3 *db = brex::bench::openPlain(mainFile);
    if (!db)
        return -1;
    // The timer starts before the ATTACH, so attaching the store file counts toward the plain
    // time.
    QElapsedTimer timer;
    timer.start();
    QString quoted = storeFile;
    // Quotes are doubled so the path stays a single SQL string literal.
    quoted.replace(u'\'', QStringLiteral("''"));
    bool ok = check(db, sqlite3_exec(db, ("ATTACH DATABASE '" + quoted + "' AS negozio").toUtf8().constData(), nullptr,
                                     nullptr, nullptr),
                    "attach");
    {
        // Every statement lives in this block, so each is finalized before sqlite3_close, which
        // would refuse to close with statements still open. Only column 0 of this look-up is read
        // later.
        Plain findArticle(db, "SELECT rowid, pezzatura FROM articolo WHERE codart = ?1 ORDER BY codart, rowid LIMIT 1", ok);
        Plain addArticle(db,
                         "INSERT INTO articolo (ea1art, ivart, imbart, desart, tipges, tipart, colli, umart, codrep, "
                         "pezzatura, przpub, codgru, desgru, codsot, dessot, desrep, umconf, artvariato, datagg, ora, "
                         "codart, przart) VALUES ('.', ?1, ?2, ?3, 'M', ?4, NULL, ?5, ?6, ?7, 0, ?8, ?9, ?10, ?11, ?12, "
                         "?13, 'S', ?14, ?15, ?16, ?17)",
                         ok);
        Plain setPrice(db, "UPDATE articolo SET przpub = ?1 WHERE rowid = ?2", ok);
        Plain findEan(db, "SELECT rowid, codare FROM codean WHERE eanare = ?1 ORDER BY eanare, rowid LIMIT 1", ok);
        Plain addEan(db, "INSERT INTO codean (codare, eanare) VALUES (?1, ?2)", ok);
        Plain findGroup(db, "SELECT rowid FROM gruppi WHERE codice = ?1", ok);
        Plain addGroup(db, "INSERT INTO gruppi (codice, descrizione, reparto) VALUES (?1, ?2, ?3)", ok);
        Plain findSubgroup(db, "SELECT rowid FROM sottogruppi WHERE codsot = ?1", ok);
        Plain addSubgroup(db, "INSERT INTO sottogruppi (codsot, descrizione, codgru) VALUES (?1, ?2, ?3)", ok);
        Plain findDepartment(db, "SELECT rowid FROM reparti WHERE codrep = ?1", ok);
        Plain addDepartment(db, "INSERT INTO reparti (codrep, descrizione) VALUES (?1, ?2)", ok);
        Plain findStoreGroup(db, "SELECT rowid FROM negozio.gruppi WHERE codgru = ?1", ok);
        Plain addStoreGroup(db, "INSERT INTO negozio.gruppi (codgru, dscgruppo, codrep) VALUES (?1, ?2, ?3)", ok);
        Plain findStoreSubgroup(db, "SELECT rowid FROM negozio.sottogruppi WHERE codsot = ?1", ok);
        Plain addStoreSubgroup(db, "INSERT INTO negozio.sottogruppi (codsot, dscsotto, codgru) VALUES (?1, ?2, ?3)", ok);

        // The transaction opens only after every prepare, and the one COMMIT covers both the main
        // file and the attached negozio file.
        ok = ok && check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
        // Department 5 is the code "005" of the first TAB record.
        sqlite3_bind_int64(findDepartment.st, 1, 5);
        const bool departmentFound = findDepartment.row();
        findDepartment.done();
        if (!departmentFound) {
            sqlite3_bind_int64(addDepartment.st, 1, 5);
            bindText(addDepartment.st, 2, QStringLiteral("REPARTO"));
            addDepartment.run();
        }
        // The classification goes into both files: groups 10 to 49 under department 5, then
        // subgroups 100 to 139, each under its group 10 + g.
        for (int g = 0; ok && g < kSubgroups; ++g) {
            const QString group = QStringLiteral("GRUPPO %1").arg(g);
            const QString subgroup = QStringLiteral("SOTTOGRUPPO %1").arg(g);
            addIfMissing(findGroup, addGroup, 10 + g, group, 5);
            addIfMissing(findStoreGroup, addStoreGroup, 10 + g, group, 5);
            addIfMissing(findSubgroup, addSubgroup, 100 + g, subgroup, 10 + g);
            addIfMissing(findStoreSubgroup, addStoreSubgroup, 100 + g, subgroup, 10 + g);
        }
        // Each article makes three keyed look-ups, one for each of its records. The MHE look-up is
        // repeated after the insert because it is how the plain side gets the new row's rowid.
        for (int i = 0; ok && i < kArticles; ++i) {
            const qint64 code = 100000 + i;
            const int g = i % kSubgroups;
            // MDA: the article by code, added.
            sqlite3_bind_int64(findArticle.st, 1, code);
            const bool known = findArticle.row();
            findArticle.done();
            if (!known) {
                sqlite3_bind_int(addArticle.st, 1, 4);
                sqlite3_bind_int(addArticle.st, 2, 12);
                bindText(addArticle.st, 3, descriptionOf(i));
                bindText(addArticle.st, 4, QStringLiteral("1"));
                bindText(addArticle.st, 5, QStringLiteral("PZ"));
                sqlite3_bind_int(addArticle.st, 6, 5);
                sqlite3_bind_int(addArticle.st, 7, 350);
                sqlite3_bind_int(addArticle.st, 8, 10 + g);
                bindText(addArticle.st, 9, QStringLiteral("GRUPPO %1").arg(g));
                sqlite3_bind_int(addArticle.st, 10, 100 + g);
                bindText(addArticle.st, 11, QStringLiteral("SOTTOGRUPPO %1").arg(g));
                bindText(addArticle.st, 12, QStringLiteral("REPARTO"));
                bindText(addArticle.st, 13, QStringLiteral("CT"));
                // The date and the time of day handed to importPackage, in the text form these
                // columns hold.
                bindText(addArticle.st, 14, QStringLiteral("2024-03-15 00:00:00"));
                bindText(addArticle.st, 15, QStringLiteral("1899-12-30 10:30:00"));
                sqlite3_bind_int64(addArticle.st, 16, code);
                sqlite3_bind_double(addArticle.st, 17, 0.001);
                addArticle.run();
            }
            // MHA: the EAN by its code, added.
            bindText(findEan.st, 1, eanOf(i));
            const bool eanKnown = findEan.row();
            findEan.done();
            if (!eanKnown) {
                sqlite3_bind_int64(addEan.st, 1, code);
                bindText(addEan.st, 2, eanOf(i));
                addEan.run();
            }
            // MHE: the article by code, its public price set.
            sqlite3_bind_int64(findArticle.st, 1, code);
            const bool priced = findArticle.row();
            // The rowid is read before done(), because the reset makes the columns unreadable.
            const qint64 rowid = priced ? sqlite3_column_int64(findArticle.st, 0) : 0;
            findArticle.done();
            if (priced) {
                // (2500 + i % 50) / 1000: i = 49 gives 2.549.
                sqlite3_bind_double(setPrice.st, 1, (2500 + i % 50) / 1000.0);
                sqlite3_bind_int64(setPrice.st, 2, rowid);
                setPrice.run();
            }
        }
        ok = ok && check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    return ok ? seconds : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    QTemporaryDir root;
    if (!brex::bench::startDrives(root, "bench_package_import"))
        return 1;

    const QString main = QStringLiteral("C:\\Brex\\dati.mdb");
    const QString store = QStringLiteral("C:\\merca\\dati.mdb");
    // The plain side writes into its own fresh copies of both schemas, so neither side sees the
    // other's rows.
    const QString plain = QStringLiteral("C:\\bench\\prepared.mdb");
    const QString plainStore = QStringLiteral("C:\\bench\\negozio.mdb");
    try {
        brex::db::createDatabase(brex::platform::hostPathForWrite(main), brex::db::SchemaKind::Main);
        brex::db::createDatabase(brex::platform::hostPathForWrite(store), brex::db::SchemaKind::Store);
        brex::db::createDatabase(brex::platform::hostPathForWrite(plain), brex::db::SchemaKind::Main);
        brex::db::createDatabase(brex::platform::hostPathForWrite(plainStore), brex::db::SchemaKind::Store);
        const QByteArray bytes = packageFile();
        // The file goes into C:\Brex\, the folder handed to importPackage.
        QFile out(brex::platform::hostPathForWrite(QStringLiteral("C:\\Brex\\acq_var.txt")));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "bench_package_import: cannot write acq_var.txt\n");
            return 1;
        }
        out.close();

        // Only importPackage is timed; building the databases and writing the file are not.
        QElapsedTimer timer;
        timer.start();
        const brex::distribution::PackageImportResult result = brex::distribution::importPackage(
            main, store, QStringLiteral("C:\\Brex\\"), 1, QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        const double imported = timer.nsecsElapsed() / 1e9;
        // A non-empty refusal, or any count other than 3 × 20,000 = 60,000 article records, ends
        // the run before the plain side is timed.
        if (!result.refusal.isEmpty() || result.articleRecords != 3 * kArticles) {
            std::fprintf(stderr, "bench_package_import: %lld article records: %s\n",
                         static_cast<long long>(result.articleRecords), qPrintable(result.refusal));
            return 1;
        }
        const double prepared =
            throughPreparedStatements(brex::platform::hostPath(plain), brex::platform::hostPath(plainStore));
        // The check catches the -1 failure value as well as a zero time, which would make the
        // ratio meaningless.
        if (prepared <= 0) {
            std::fprintf(stderr, "bench_package_import: the plain SQLite run failed\n");
            return 1;
        }
        std::printf("%d articles (MDA, MHA and MHE records) with %d groups and subgroups\n", kArticles, kSubgroups);
        std::printf("  package import:                %8.3f s\n", imported);
        std::printf("  prepared SQLite statements:    %8.3f s\n", prepared);
        // The ratio is only printed: the exit status stays 0 whether or not it is within 2x.
        std::printf("  ratio:                         %8.2fx (goal: at most 2x)\n", imported / prepared);
    } catch (const brex::db::DbError &e) {
        std::fprintf(stderr, "bench_package_import: %s\n", e.what());
        return 1;
    }
    return 0;
}

// The price-list import on a list of the maker's size: 50,000 article lines (lisbrex.txt, Windows-1252,
// CR LF) imported by the automatic import into a fresh copy of the shipped main database, against the same
// articolo, codean and variazioni rows written with plain prepared SQLite INSERTs in one transaction into
// another fresh copy. The import's time includes reading and parsing the file, its look-ups and the
// marking; the goal is at most twice the plain inserts. Then the same list is imported again over the full
// master (every article found, every EAN re-pointed), the run a shop makes every week.
// Each way runs three times on fresh copies and the best time counts, so a busy machine (other builds, a
// first run paying for the allocator's growth) disturbs the figures less; the processor time of the best
// runs is printed beside the wall time.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <vector>

#include "core/db/database.h"
#include "core/db/dbtypes.h"
#include "bench_common.h"
#include "core/db/schema.h"
#include "core/platform/paths.h"
#include "core/values/textfile.h"
#include "pricelist/pricelist_import.h"
#include "pricelist/tralis.h"

namespace {

// Number of list lines. The import into an empty master must add exactly this many articles.
constexpr int kLines = 50000;

// Pads or cuts text to width. With right set it keeps the last width characters, right-aligned:
// field("100005", 9, true) gives "   100005".
QString field(const QString &text, int width, bool right = false)
{
    return right ? text.right(width).rightJustified(width, u' ') : text.left(width).leftJustified(width, u' ');
}

// Builds one list line. The leading part covers 9 code + 30 description + 2 unit + 3 pack + 2 VAT
// + 7 price + 13 EAN + 20 group = 86 characters. For i=3: pack "  4", VAT "04", price 12500+3*125
// = 12875, written "0012875".
QString lineAt(int i)
{
    const qint64 code = 100000 + i;
    QString l = field(QString::number(code), 9, true)
        + field(QStringLiteral("ARTICOLO DI PROVA %1").arg(i, 6, 10, QLatin1Char('0')), 30)
        + QStringLiteral("PZ") + field(QString::number(1 + i % 24), 3, true) + (i % 3 == 0 ? u"04"_qs : u"22"_qs)
        + QStringLiteral("%1").arg(12500 + (i % 100) * 125, 7, 10, QLatin1Char('0'))
        + QStringLiteral("800%1").arg(code, 10, 10, QLatin1Char('0')) + field(QStringLiteral("GRUPPO %1").arg(i % 40), 20);
    // Padding the front to 153 puts the two dates at columns 154 and 164, then "A " at 182. Then
    // comes the public price, 250+(i%50)*10, space-padded to 7: i=3 gives "    280".
    l = field(l, 153) + QStringLiteral("01/03/2024") + QStringLiteral("31/03/2024") + QString(8, u' ')
        + QStringLiteral("A ") + QStringLiteral("%1").arg(250 + i % 50 * 10, 7, 10, QLatin1Char(' '));
    return l;
}

// Number of runs for each way. The best wall time of each way is reported.
constexpr int kRounds = 3;

// Wall and processor seconds of one run. A zero wall time means no run has been recorded yet or
// the run failed.
struct Times {
    double wall = 0;
    double cpu = 0;
};

// Processor time of the whole process across all its threads, from the POSIX per-process clock.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The rows the import writes for a new article, written with one prepared INSERT per table.
Times throughPreparedInserts(const QString &hostFile, const std::vector<brex::pricelist::TralisLine> &lines)
{
    sqlite3 *db = nullptr;
    // Opens the existing file read-write without creating it. A failed open returns zero Times,
    // which main reports as a failed plain run.
    if (sqlite3_open_v2(QFile::encodeName(hostFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return {};
    brex::bench::addCollation(db);
    sqlite3_stmt *art = nullptr;
    sqlite3_stmt *ean = nullptr;
    sqlite3_stmt *var = nullptr;
    // colli is a literal NULL, so ?3 onward map to desart through przpub, 17 parameters in all.
    sqlite3_prepare_v2(db,
                       "INSERT INTO articolo (codart, stato, colli, desart, umart, imbart, ivart, przart, ea1art, "
                       "fl3art, desgru, dessot, desfor, tipges, tipart, marchio, codrep, przpub) "
                       "VALUES (?1, ?2, NULL, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)",
                       -1, &art, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO codean (codare, eanare, statoe) VALUES (?1, ?2, ?3)", -1, &ean, nullptr);
    // przvec, perc and tipart are literals (0, 100, NULL), leaving 13 parameters.
    sqlite3_prepare_v2(db,
                       "INSERT INTO variazioni (codart, stato, colli, desart, umart, imbart, ivart, przart, przvec, "
                       "perc, ea1art, fl3art, desgru, dessot, desfor, tipges, tipart) "
                       "VALUES (?1, ?2, NULL, ?3, ?4, ?5, ?6, ?7, 0, 100, ?8, ?9, ?10, ?11, ?12, ?13, NULL)",
                       -1, &var, nullptr);

    // Timing starts after the statements are prepared, so only the transaction and the row writes
    // are measured.
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = cpuSeconds();
    // BEGIN IMMEDIATE takes the write lock at the start. check turns any failure into false, which
    // stops the loop.
    bool ok = brex::bench::check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
    const QString blanks20(20, u' ');
    const QString blanks35(35, u' ');
    // Stops at the first failed step. The function then returns zero Times rather than a partial
    // time.
    for (const auto &l : lines) {
        if (!ok)
            break;
        sqlite3_bind_int64(art, 1, l.code);
        brex::bench::bindText(art, 2, QString());
        brex::bench::bindText(art, 3, l.description);
        brex::bench::bindText(art, 4, l.unit);
        sqlite3_bind_double(art, 5, l.pack);
        sqlite3_bind_int(art, 6, l.vat);
        sqlite3_bind_double(art, 7, l.price.toDouble());
        brex::bench::bindText(art, 8, l.ean);
        brex::bench::bindText(art, 9, QStringLiteral("OK"));
        brex::bench::bindText(art, 10, l.group);
        brex::bench::bindText(art, 11, blanks20);
        brex::bench::bindText(art, 12, blanks35);
        brex::bench::bindText(art, 13, QStringLiteral("M"));
        brex::bench::bindText(art, 14, l.type);
        brex::bench::bindText(art, 15, QString());
        sqlite3_bind_int(art, 16, 0);
        sqlite3_bind_double(art, 17, double(l.publicPrice));
        ok = brex::bench::check(db, sqlite3_step(art), "articolo");
        // Each statement is reset after its step so it can run again with the next line's
        // bindings.
        sqlite3_reset(art);

        sqlite3_bind_int64(ean, 1, l.code);
        brex::bench::bindText(ean, 2, l.ean);
        brex::bench::bindText(ean, 3, QString());
        // The && skips the remaining steps of this line once an earlier one has failed.
        ok = ok && brex::bench::check(db, sqlite3_step(ean), "codean");
        sqlite3_reset(ean);

        sqlite3_bind_int64(var, 1, l.code);
        brex::bench::bindText(var, 2, QString());
        brex::bench::bindText(var, 3, l.description);
        brex::bench::bindText(var, 4, l.unit);
        sqlite3_bind_double(var, 5, l.pack);
        // variazioni receives the VAT as text, while articolo binds it as an integer.
        brex::bench::bindText(var, 6, QString::number(l.vat));
        sqlite3_bind_double(var, 7, l.price.toDouble());
        brex::bench::bindText(var, 8, l.ean);
        brex::bench::bindText(var, 9, QStringLiteral("OK"));
        brex::bench::bindText(var, 10, l.group);
        brex::bench::bindText(var, 11, blanks20);
        brex::bench::bindText(var, 12, blanks35);
        brex::bench::bindText(var, 13, QStringLiteral("M"));
        ok = ok && brex::bench::check(db, sqlite3_step(var), "variazioni");
        sqlite3_reset(var);
    }
    // COMMIT is attempted only when every step succeeded.
    ok = ok && brex::bench::check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    // The time is taken after the commit, so the commit is counted but finalizing and closing are
    // not.
    const Times t{timer.nsecsElapsed() / 1e9, cpuSeconds() - cpu0};
    sqlite3_finalize(art);
    sqlite3_finalize(ean);
    sqlite3_finalize(var);
    sqlite3_close(db);
    return ok ? t : Times{};
}

Times throughImport(const QString &dbPath, brex::pricelist::ImportResult *result)
{
    brex::pricelist::PriceListImport in;
    in.dbPath = dbPath;
    in.disco = QStringLiteral("C:");
    in.cartel = QStringLiteral("\\Brex\\");
    in.codpdv = 4567;
    in.lisatt = QStringLiteral("01");
    in.waitMs = 0;
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = cpuSeconds();
    *result = brex::pricelist::importPriceList(in);
    return {timer.nsecsElapsed() / 1e9, cpuSeconds() - cpu0};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    QTemporaryDir root;
    if (!brex::bench::startDrives(root, "bench_tralis_import"))
        return 1;

    QStringList lines;
    std::vector<brex::pricelist::TralisLine> parsed;
    for (int i = 0; i < kLines; ++i) {
        lines << lineAt(i);
        // Each line goes through readTralis, so the plain inserts write the values the parser
        // produced from the same text the import reads.
        parsed.push_back(*brex::pricelist::readTralis(lines.back()));
    }
    QString error;
    if (!brex::writeTextLines(brex::platform::hostPathForWrite(QStringLiteral("C:\\Brex\\lisbrex.txt")), lines, &error)) {
        std::fprintf(stderr, "bench_tralis_import: %s\n", qPrintable(error));
        return 1;
    }

    try {
        // Creates a new database from the shipped schema under a per-round name, so every run
        // starts from an empty master.
        auto fresh = [](const QString &name) {
            const QString path = QStringLiteral("C:\\bench\\") + name + QStringLiteral(".mdb");
            brex::db::createDatabase(brex::platform::hostPathForWrite(path), brex::db::SchemaKind::Main);
            return path;
        };
        // The first Times always replaces the empty one; afterwards the lower wall time wins, and
        // its own processor time goes with it. Walls of 1.2, 0.9 and 1.0 keep the 0.9 run.
        auto better = [](Times best, Times t) { return best.wall == 0 || t.wall < best.wall ? t : best; };
        Times imported, prepared, again;
        QString lastImport;
        for (int round = 0; round < kRounds; ++round) {
            // The plain inserts and the import each get their own fresh copy in every round.
            const QString viaSqlite = fresh(QStringLiteral("prepared%1").arg(round));
            const Times p = throughPreparedInserts(brex::platform::hostPath(viaSqlite), parsed);
            if (p.wall <= 0) {
                std::fprintf(stderr, "bench_tralis_import: the plain SQLite run failed\n");
                return 1;
            }
            prepared = better(prepared, p);
            // Only the last round's imported database is kept; the second-import loop reuses it.
            lastImport = fresh(QStringLiteral("import%1").arg(round));
            brex::pricelist::ImportResult result;
            imported = better(imported, throughImport(lastImport, &result));
            // An empty master means every line should add one article. Any other count, or an
            // outcome other than Completed, ends the run with 1.
            if (result.outcome != brex::pricelist::ImportOutcome::Completed || result.articlesAdded != kLines) {
                std::fprintf(stderr, "bench_tralis_import: the import failed (%s)\n", qPrintable(result.error));
                return 1;
            }
        }
        // All three reruns import into the same already-filled master. Only the outcome is
        // checked, not the counts.
        for (int round = 0; round < kRounds; ++round) {
            brex::pricelist::ImportResult result;
            again = better(again, throughImport(lastImport, &result));
            if (result.outcome != brex::pricelist::ImportOutcome::Completed) {
                std::fprintf(stderr, "bench_tralis_import: the second import failed (%s)\n", qPrintable(result.error));
                return 1;
            }
        }
        std::printf("%d price-list lines, one transaction each, best of %d runs (wall / processor time)\n", kLines,
                    kRounds);
        std::printf("  import into an empty master:   %7.3f s / %7.3f s (file read and parsed, look-ups, rows)\n",
                    imported.wall, imported.cpu);
        std::printf("  prepared SQLite inserts:       %7.3f s / %7.3f s (the same articolo, codean, variazioni rows)\n",
                    prepared.wall, prepared.cpu);
        // The best wall time is divided by the best wall time, and the processor time by the
        // processor time. The goal is printed but does not affect the exit code.
        std::printf("  ratio:                         %7.2fx  / %7.2fx  (goal: at most 2x)\n", imported.wall / prepared.wall,
                    imported.cpu / prepared.cpu);
        std::printf("  second import over the master: %7.3f s / %7.3f s\n", again.wall, again.cpu);
    } catch (const brex::db::DbError &e) {
        std::fprintf(stderr, "bench_tralis_import: %s\n", e.what());
        return 1;
    }
    return 0;
}

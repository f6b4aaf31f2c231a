// How much the reader engine costs against SQLite itself: a readings file of 30,000 lines (the PDT3100 record)
// against a price list of 50,000 articles, each reading an EAN of the map, turned into one order
//   a) through the engine (the terminal's profile, the database layer's bulk lookups and inserts, one
//      transaction, the readings file set aside and removed),
//   b) through plain prepared statements on one SQLite connection: the same file read, the same two lookups
//      per reading (EAN map, then article) and the same insert, in one transaction.
// Both run on copies of one database made from the shipped schema. The goal is (a) within twice (b).
//
// Then each kind of lookup the terminals make, on 2,000 readings against the same 50,000 articles, through the
// engine with a terminal's profile that makes it: keyed (PDT3100: the EAN map's index), contains (Datalogic
// WCE: the first EAN holding the code's first 12 digits) and the articles' own EAN (Allegro, with codes the
// EAN map lacks: `ea1art`). The goal is each within twice the keyed one.

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

#include "bench_common.h"
#include "core/db/schema.h"
#include "core/platform/paths.h"
#include "core/platform/printer_recording.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "terminals/readers/engine.h"
#include "terminals/readers/profiles.h"

namespace {

using brex::bench::bindText;
using brex::bench::openPlain;

constexpr int kArticles = 50000;
constexpr int kReadings = 30000;
constexpr int kKindReadings = 2000;

QString eanOf(int i)
{
    return QStringLiteral("80%1").arg(i, 11, 10, QLatin1Char('0'));
}

// The article's own EAN (`ea1art`), which the EAN map does not hold.
QString ownEanOf(int i)
{
    return QStringLiteral("81%1").arg(i, 11, 10, QLatin1Char('0'));
}

// The article each reading names: spread over the whole table.
int articleOfReading(int i)
{
    return (i * 7919) % kArticles;
}

bool fillArticles(const QString &hostFile)
{
    return brex::bench::timedPlainInserts(
               hostFile,
               "INSERT INTO articolo (codart, desart, umart, imbart, ivart, przart, ea1art, tipart) "
               "VALUES (?1, ?2, 'PZ', 6, 22, ?3, ?4, '1')",
               "INSERT INTO codean (eanare, codare) VALUES (?1, ?2)", nullptr, kArticles,
               [](sqlite3_stmt *art, sqlite3_stmt *ean, int i) {
                   sqlite3_bind_int64(art, 1, 100000 + i);
                   bindText(art, 2, QStringLiteral("ARTICOLO DI PROVA %1").arg(i));
                   sqlite3_bind_double(art, 3, 1.25 + (i % 100) * 0.0125);
                   bindText(art, 4, ownEanOf(i));
                   bindText(ean, 1, eanOf(i));
                   sqlite3_bind_int64(ean, 2, 100000 + i);
               })
           >= 0;
}

void writeReadings(const QString &windowsPath)
{
    QStringList lines;
    for (int i = 0; i < kReadings; ++i)
        lines << QStringLiteral("RIGA DI TESTA 01 ") + eanOf(articleOfReading(i)) + QStringLiteral("000012ZZZZ");
    brex::writeTextLines(brex::platform::hostPathForWrite(windowsPath), lines);
}

// One run of the engine with the profile; the seconds it took, or -1 when it failed or wrote another number
// of lines.
double throughEngine(const brex::readers::Profile &profile, const QString &dbPath, const QString &readings, int lines)
{
    brex::readers::RunRequest rq;
    rq.dbPath = dbPath;
    rq.readingsPath = readings;
    rq.year = 2024;
    rq.dateText = QStringLiteral("15/03/2024");
    rq.numberText = QStringLiteral("1");
    rq.codcli = 1;
    rq.dsccli = QStringLiteral("MARKET");
    rq.lisatt = QStringLiteral("01");
    rq.now = QDateTime::currentDateTime();
    brex::platform::RecordingPrinter printer;
    QElapsedTimer timer;
    timer.start();
    const auto r = brex::readers::runReader(profile, rq, printer);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (r.status != brex::readers::RunResult::Status::Done || r.lines != lines) {
        std::fprintf(stderr, "bench_readers: the %s run failed (%d lines): %s\n", qPrintable(profile.window), r.lines,
                     qPrintable(r.error));
        return -1;
    }
    return seconds;
}

// A kind of lookup: the profile that makes it, where its readings file goes, and its line for a reading.
struct Kind {
    const char *label;
    const brex::readers::Profile &profile;
    QString readings;
    QString (*line)(int article);
};

// The best of three runs of 2,000 readings (a fresh readings file each time: a run removes it).
double bestOfThree(const Kind &kind, const QString &dbPath)
{
    QStringList lines;
    for (int i = 0; i < kKindReadings; ++i)
        lines << kind.line(articleOfReading(i));
    double best = -1;
    for (int run = 0; run < 3; ++run) {
        brex::writeTextLines(brex::platform::hostPathForWrite(kind.readings), lines);
        const double seconds = throughEngine(kind.profile, dbPath, kind.readings, kKindReadings);
        if (seconds < 0)
            return -1;
        if (best < 0 || seconds < best)
            best = seconds;
    }
    return best;
}

double throughPrepared(const QString &hostFile, const QString &readingsHost)
{
    sqlite3 *db = openPlain(hostFile);
    if (!db)
        return -1;
    sqlite3_stmt *byEan = nullptr;
    sqlite3_stmt *article = nullptr;
    sqlite3_stmt *header = nullptr;
    sqlite3_stmt *line = nullptr;
    sqlite3_prepare_v2(db, "SELECT codare FROM codean WHERE eanare = ?1 ORDER BY rowid LIMIT 1", -1, &byEan, nullptr);
    sqlite3_prepare_v2(db, "SELECT desart, umart, imbart, przart, ivart FROM articolo WHERE codart = ?1 "
                           "ORDER BY rowid LIMIT 1", -1, &article, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO testa (anno, numero, dataor, dsccliente, cliente, codlis, fl3ts) "
                           "VALUES (2024, 1, '2024-03-15 00:00:00', 'MARKET', 1, '01', 'I')", -1, &header, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO movimenti (bannoc, bnumer, bns, bdator, articoli, unitam, imballo, prezzo, "
                           "quantita, Colli, descrizione, iva, eanrig, totrig) VALUES (2024, 1, ?1, "
                           "'2024-03-15 00:00:00', ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)", -1, &line, nullptr);
    QElapsedTimer timer;
    timer.start();
    QStringList lines;
    brex::readTextLines(readingsHost, &lines);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_step(header);
    int bns = 0;
    for (const QString &l : std::as_const(lines)) {
        const QString rec = brex::fitLeft(l, 40);
        const QString ean = rec.mid(17, 13);
        const double quantity = brex::leadingNumber(rec.mid(30, 6));
        bindText(byEan, 1, ean);
        if (sqlite3_step(byEan) != SQLITE_ROW) {
            sqlite3_reset(byEan);
            continue;
        }
        const qint64 code = sqlite3_column_int64(byEan, 0);
        sqlite3_reset(byEan);
        sqlite3_bind_int64(article, 1, code);
        if (sqlite3_step(article) != SQLITE_ROW) {
            sqlite3_reset(article);
            continue;
        }
        const QString description = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(article, 0)));
        const QString unit = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(article, 1)));
        const double pack = sqlite3_column_double(article, 2);
        const double price = sqlite3_column_double(article, 3);
        const int vat = sqlite3_column_int(article, 4);
        sqlite3_reset(article);
        sqlite3_bind_int(line, 1, ++bns);
        sqlite3_bind_int64(line, 2, code);
        bindText(line, 3, unit);
        sqlite3_bind_double(line, 4, pack);
        sqlite3_bind_double(line, 5, price);
        sqlite3_bind_double(line, 6, quantity);
        sqlite3_bind_double(line, 7, pack * quantity);
        bindText(line, 8, brex::fitLeft(description, 35));
        sqlite3_bind_int(line, 9, vat);
        bindText(line, 10, ean);
        sqlite3_bind_double(line, 11, price * pack * quantity);
        sqlite3_step(line);
        sqlite3_reset(line);
    }
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && bns == kReadings;
    const double seconds = timer.nsecsElapsed() / 1e9;
    for (sqlite3_stmt *st : {byEan, article, header, line})
        sqlite3_finalize(st);
    sqlite3_close(db);
    return ok ? seconds : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QTemporaryDir root;
    if (!brex::bench::startDrives(root, "bench_readers"))
        return 1;

    const QString viaEngine = QStringLiteral("C:\\bench\\engine.mdb");
    const QString viaSqlite = QStringLiteral("C:\\bench\\prepared.mdb");
    const QString viaKinds = QStringLiteral("C:\\bench\\kinds.mdb");
    const QString readings = QStringLiteral("C:\\PDT3100\\dati.txt");
    try {
        const QString first = brex::platform::hostPathForWrite(viaEngine);
        brex::db::createDatabase(first, brex::db::SchemaKind::Main);
        if (!fillArticles(first) || !QFile::copy(first, brex::platform::hostPathForWrite(viaSqlite))
            || !QFile::copy(first, brex::platform::hostPathForWrite(viaKinds))) {
            std::fprintf(stderr, "bench_readers: the articles could not be prepared\n");
            return 1;
        }
        writeReadings(readings);
        const double prepared = throughPrepared(brex::platform::hostPath(viaSqlite), brex::platform::hostPath(readings));
        const double engine = throughEngine(brex::readers::pdt3100Profile(), viaEngine, readings, kReadings);
        if (prepared <= 0 || engine <= 0) {
            std::fprintf(stderr, "bench_readers: a run failed\n");
            return 1;
        }
        std::printf("%d readings against %d articles, one order in one transaction\n", kReadings, kArticles);
        std::printf("  reader engine (PDT3100 profile): %8.3f s\n", engine);
        std::printf("  prepared SQLite statements:      %8.3f s\n", prepared);
        std::printf("  ratio:                           %8.2fx (goal: at most 2x)\n", engine / prepared);

        const Kind kinds[] = {
            {"keyed EAN (PDT3100)", brex::readers::pdt3100Profile(), readings,
             [](int a) { return QStringLiteral("RIGA DI TESTA 01 ") + eanOf(a) + QStringLiteral("000012ZZZZ"); }},
            {"contains (Datalogic WCE)", brex::readers::wceProfile(), QStringLiteral("C:\\term\\movim.txt"),
             [](int a) { return eanOf(a).leftJustified(20, u' ') + QStringLiteral("000012"); }},
            {"own EAN, ea1art (Allegro)", brex::readers::allegroProfile(), QStringLiteral("C:\\MC3000\\dati\\letture.txt"),
             [](int a) { return QString(23, u'.') + ownEanOf(a) + QString(7, u' ') + QStringLiteral("000012"); }},
        };
        std::printf("%d readings against %d articles by lookup kind, one order each (best of 3 runs)\n",
                    kKindReadings, kArticles);
        double keyed = 0;
        for (const Kind &kind : kinds) {
            const double seconds = bestOfThree(kind, viaKinds);
            if (seconds <= 0)
                return 1;
            if (keyed == 0) {
                keyed = seconds;
                std::printf("  %-27s %8.3f s\n", kind.label, seconds);
            } else {
                std::printf("  %-27s %8.3f s  %6.2fx keyed (goal: at most 2x)\n", kind.label, seconds, seconds / keyed);
            }
        }
    } catch (const brex::db::DbError &e) {
        std::fprintf(stderr, "bench_readers: %s\n", e.what());
        return 1;
    }
    return 0;
}

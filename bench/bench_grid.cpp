// What opening the price-list grid costs against reading the same rows with SQLite itself, on generated
// databases of 500 and 50,000 warehouse articles (each with its EAN row):
//   a) the window art07 opened as the order editor opens it (its load step, the grid bound to its rows, shown
//      and drawn once),
//   b) the same SELECT run on a plain SQLite connection, every row read into memory.
// Each measure runs in a process of its own, so its peak memory is its own: the figure is the growth of the
// resident size from just before the work to its peak. The goal is (a) within three times (b), in time and in
// memory.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

#include "bench_common.h"
#include "core/db/database.h"
#include "core/db/dbtypes.h"
#include "core/db/schema.h"
#include "core/platform/paths.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "orders/orders_registration.h"

namespace {

using brex::bench::check;

// The grid's query as the window runs it, written for a plain connection.
const char *const kPlainSelect =
    "SELECT colli AS Colli, quantiuo AS Ord, codart AS Codice, desart AS Descrizione, umart AS UnitaM, "
    "imbart AS Imballo, przart AS Prezzo, ivart AS Iva, desgru AS Gruppo, ea1art AS Ean, desfor AS Fornitore, "
    "marchio, fl1art AS Off, przoff FROM articolo WHERE tipges = 'M' ORDER BY colli DESC, desart ASC";

// Resident size and its peak so far, in kB, from /proc/self/status.
qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Case (b): every row of the grid's query into memory.
int plainRead(const QString &hostFile, std::vector<std::vector<QVariant>> &rows)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(hostFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    brex::bench::addCollation(db);
    sqlite3_stmt *st = nullptr;
    if (!check(db, sqlite3_prepare_v2(db, kPlainSelect, -1, &st, nullptr), "select")) {
        sqlite3_close(db);
        return -1;
    }
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<QVariant> row(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                row[size_t(c)] = qint64(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                row[size_t(c)] = sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT:
                row[size_t(c)] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                   sqlite3_column_bytes(st, c));
                break;
            default:
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return int(rows.size());
}

// One article in ten on offer, so the grid has marks to draw.
bool markOffers(const QString &hostFile)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(hostFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    brex::bench::addCollation(db);
    const bool ok = check(db,
                          sqlite3_exec(db, "UPDATE articolo SET fl1art = 1, przoff = przart - 0.1 WHERE codart % 10 = 0",
                                       nullptr, nullptr, nullptr),
                          "offers");
    sqlite3_close(db);
    return ok;
}

// Case (a): the window as the order editor opens it.
int openGrid(const QString &windowsPath)
{
    brex::mod().perfil.perdat = windowsPath;
    brex::mod().ordatt.annatt = 2024;
    brex::mod().ordatt.numatt = 1;
    brex::mod().parneg.lisatt = QStringLiteral("01");
    QWidget *w = brex::platform::windows().open(QStringLiteral("art07"));
    if (!w)
        return -1;
    QApplication::processEvents(); // laid out and drawn
    return 0;
}

// One measure in this process: prints "seconds growth-kB".
int runCase(const QString &kind, const QString &windowsPath)
{
    std::vector<std::vector<QVariant>> rows;
    const qint64 before = statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const int result = kind == QLatin1String("grid") ? openGrid(windowsPath)
                                                     : plainRead(brex::platform::hostPath(windowsPath), rows);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (result < 0)
        return 1;
    std::printf("%.6f %lld\n", seconds, statusKb("VmHWM") - before);
    return 0;
}

struct Measure {
    double seconds = -1;
    qint64 kb = -1;
};

// Runs one measure in a child process; the best time of `runs`, the memory of the first.
Measure measure(const QString &self, const QString &kind, const QString &windowsPath, int runs)
{
    Measure m;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(self, {QStringLiteral("--case"), kind, windowsPath});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "bench_grid: the %s case failed: %s\n", qPrintable(kind),
                         child.readAllStandardError().constData());
            return {};
        }
        const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
        const double seconds = out.value(0).toDouble();
        if (m.seconds < 0 || seconds < m.seconds)
            m.seconds = seconds;
        if (m.kb < 0)
            m.kb = out.value(1).toLongLong();
    }
    return m;
}

} // namespace

int main(int argc, char *argv[])
{
    // Windows are drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    brex::db::registerResources();
    brex::orders::registerWindows();

    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--case"))
        return runCase(args.at(2), args.at(3));

    // The children inherit the drives root.
    QTemporaryDir root;
    if (!brex::bench::startDrives(root, "bench_grid"))
        return 1;

    std::printf("price-list grid (art07) against a plain read of the same rows; time best of 3, memory = growth "
                "of the resident size to its peak\n");
    bool met = true;
    for (int articles : {500, 50000}) {
        const QString path = QStringLiteral("C:\\bench\\listino%1.mdb").arg(articles);
        try {
            brex::db::createDatabase(brex::platform::hostPathForWrite(path), brex::db::SchemaKind::Main);
        } catch (const brex::db::DbError &e) {
            std::fprintf(stderr, "bench_grid: %s\n", e.what());
            return 1;
        }
        if (brex::bench::insertArticles(brex::platform::hostPath(path), articles) < 0
            || !markOffers(brex::platform::hostPath(path))) {
            std::fprintf(stderr, "bench_grid: the articles could not be written\n");
            return 1;
        }
        const Measure plain = measure(QCoreApplication::applicationFilePath(), QStringLiteral("plain"), path, 3);
        const Measure grid = measure(QCoreApplication::applicationFilePath(), QStringLiteral("grid"), path, 3);
        if (plain.seconds <= 0 || grid.seconds < 0)
            return 1;
        const double timeRatio = grid.seconds / plain.seconds;
        const double memoryRatio = plain.kb > 0 ? double(grid.kb) / double(plain.kb) : 0;
        std::printf("%d articles with their EAN rows\n", articles);
        std::printf("  plain SQLite read:   %8.3f s  %8lld kB\n", plain.seconds, plain.kb);
        std::printf("  art07 opened:        %8.3f s  %8lld kB\n", grid.seconds, grid.kb);
        std::printf("  ratio:               %8.2fx    %8.2fx (goal: at most 3x)\n", timeRatio, memoryRatio);
        if (articles >= 50000)
            met = met && timeRatio <= 3 && memoryRatio <= 3;
    }
    std::printf("goal %s\n", met ? "met" : "NOT met");
    return 0;
}

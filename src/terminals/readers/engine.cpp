#include "terminals/readers/engine.h"

#include <algorithm>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/open_source.h"
#include "core/db/sqlquote.h"
#include "core/db/recordset.h"
#include "core/db/set_aside.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "orders/numbering.h"
#include "orders/quick_entry.h"

namespace brex::readers {

namespace {

// Line numbers are 16-bit in the order lines.
constexpr int kMaxLines = 32767;

class Bar {
public:
    Bar(const ProgressRule &rule, int lines) : m_rule(rule)
    {
        switch (rule.kind) {
        case ProgressRule::Kind::PerLine:
            m_step = progressStep(rule.numerator, lines);
            break;
        case ProgressRule::Kind::OnePerReading:
            m_step = 1;
            break;
        case ProgressRule::Kind::Fractional:
            m_step = lines > 0 ? double(rule.numerator) / double(lines) : 0;
            break;
        }
    }

    int advance()
    {
        if (m_rule.kind == ProgressRule::Kind::Fractional) {
            m_counter = double(roundHalfEven(m_counter + m_step));
            return m_counter > m_rule.maximum ? 0 : int(m_counter);
        }
        if (m_rule.wrap && m_counter + m_step > m_rule.maximum)
            m_counter = m_step;
        m_counter += m_step;
        return int(std::clamp<double>(m_counter, 0, m_rule.maximum));
    }

private:
    ProgressRule m_rule;
    double m_step = 0;
    double m_counter = 0; // wide: a long file never wraps it round
};

// The readings file goes aside before the commit, recorded in the same transaction, and is removed after it:
// an order is stored once and its file is gone, or nothing is stored and the file is back where it was, even
// when the program dies in between.
void commitSettingFileAside(db::Transaction &tr, const std::shared_ptr<db::Database> &database,
                            const QString &readingsPath)
{
    db::SetAsideFile aside;
    QString why;
    if (!aside.setAside(database, readingsPath, &why)) {
        throw db::DbError(QStringLiteral("Attenzione !!! Il file dati del terminalino ") + readingsPath
                          + QStringLiteral(" non può essere eliminato (") + why
                          + QStringLiteral("): nessun ordine acquisito ..."));
    }
    tr.commit();
    aside.committed();
}

void writeHeader(const std::shared_ptr<db::Database> &database, const RunContext &run, qint32 number)
{
    const RunRequest &rq = run.request;
    db::Recordset headers = database->openTable(QStringLiteral("testa"));
    headers.addNew();
    orders::setNewHeaderFields(headers, rq.year, number, run.date);
    headers.setField(QStringLiteral("dsccliente"), fitLeft(rq.dsccli, 35));
    headers.setField(QStringLiteral("cliente"), rq.codcli);
    if (!rq.lisatt.isEmpty())
        headers.setField(QStringLiteral("codlis"), fitLeft(rq.lisatt, 2));
    if (run.profile.line.headerKind != 0)
        headers.setField(QStringLiteral("fl1ts"), run.profile.line.headerKind);
    headers.update();
}

// The columns every order line is written with, in this order.
const QStringList kLineColumns = {
    QStringLiteral("bannoc"), QStringLiteral("bnumer"), QStringLiteral("bns"), QStringLiteral("bdator"),
    QStringLiteral("articoli"), QStringLiteral("unitam"), QStringLiteral("imballo"), QStringLiteral("prezzo"),
    QStringLiteral("quantita"), QStringLiteral("Colli"), QStringLiteral("descrizione"), QStringLiteral("iva"),
    QStringLiteral("eanrig"), QStringLiteral("totrig"), QStringLiteral("bflag1")};

void writeLine(db::BulkInsert &rows, RunContext &run, const Reading &reading, const Lookup &lookup)
{
    if (run.lastLine >= kMaxLines)
        throw db::DbError(QStringLiteral("Attenzione !!! L'ordine non può avere più di %1 righe: "
                                         "nessun ordine acquisito ...")
                              .arg(kMaxLines));
    ++run.lastLine;
    const Article &a = lookup.article;
    const double pieces = a.pack * reading.quantity;
    const QDate date = run.profile.line.todayAsLineDate ? run.request.now.date() : run.date;
    // bflag1 carries the article's type only where the terminal's orders are split by it.
    const db::Value type = run.profile.line.articleType ? db::Value(toInt16(fieldNumber(a.type))) : db::Value();
    rows.insert({run.request.year, run.result.number, run.lastLine, date, a.code, fitLeft(a.unit, 2), a.pack,
                 a.price.toDouble(), reading.quantity, pieces, fitLeft(a.description, 35), a.vat,
                 fitLeft(lookup.lineEan, 13), (a.price * pieces).toDouble(), type});
    ++run.result.lines;
}

} // namespace

void splitByArticleType(RunContext &run)
{
    const RunRequest &rq = run.request;
    const qint32 first = run.result.number;
    int count = 1;
    qint32 last = first;
    db::Recordset rows = run.database->openTable(QStringLiteral("movimenti"));
    for (int type : {2, 3}) {
        db::DataSource moved = db::openSource(
            rq.dbPath, QStringLiteral("SELECT * FROM movimenti WHERE bannoc = ") + db::sqlNumber(rq.year)
                           + QStringLiteral(" and bnumer = ") + db::sqlNumber(first) + QStringLiteral(" and bflag1 = ")
                           + db::sqlNumber(type) + QStringLiteral(" ORDER BY bns"));
        if (moved.recordCount() == 0)
            continue;
        // Taken like the first order's number: nothing written meanwhile by another window is overwritten.
        const qint32 number = orders::nextOrderNumber(rq.dbPath, rq.year);
        writeHeader(run.database, run, number);
        ++count;
        last = number;
        int bns = 0;
        for (moved.moveFirst(); !moved.eof();) {
            const double quantity = moved.field(QStringLiteral("quantita")).toDouble();
            const double pack = moved.field(QStringLiteral("imballo")).toDouble();
            const Currency price = db::toCurrency(moved.field(QStringLiteral("prezzo")));
            rows.addNew();
            rows.setField(QStringLiteral("bannoc"), rq.year);
            rows.setField(QStringLiteral("bnumer"), number);
            rows.setField(QStringLiteral("bns"), ++bns);
            rows.setField(QStringLiteral("bdator"), rq.now.date());
            for (const char *field : {"articoli", "unitam", "imballo", "prezzo", "quantita", "descrizione", "iva",
                                      "eanrig", "bflag1"})
                rows.setField(QLatin1String(field), moved.field(QLatin1String(field)));
            rows.setField(QStringLiteral("Colli"), quantity * pack);
            rows.setField(QStringLiteral("totrig"), (price * (quantity * pack)).toDouble());
            rows.update();
            moved.deleteCurrent();
            moved.moveNext();
        }
    }
    run.result.message = QStringLiteral("Sono stati creati Nr. %1 Ordini dal Nr.%2 al Nr.%3").arg(count).arg(first).arg(last);
}

int progressStep(int numerator, int lines)
{
    return lines > 0 ? int(roundHalfEven(double(numerator) / double(lines))) : 0;
}

QString readingsFolder(const Profile &profile, const QString &disco, const QString &cartel)
{
    QString folder = disco;
    if (profile.file.inInstallFolder)
        folder += cartel;
    // "\Brex\" followed by "\x\" would give an empty component.
    if (folder.endsWith(QLatin1Char('\\')) && profile.file.folder.startsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder + profile.file.folder;
}

QString findReadingsFile(const Profile &profile, const QString &disco, const QString &cartel)
{
    const QString folder = readingsFolder(profile, disco, cartel);
    const QString &name = profile.file.name;
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        // The first by name, so the same files are always taken in the same order.
        const QStringList names = platform::listFiles(folder, name);
        return names.isEmpty() ? QString() : folder + names.first();
    }
    return platform::isFile(folder + name) ? folder + name : QString();
}

QString missingFileText(const Profile &profile, const QString &disco, const QString &cartel)
{
    QString text = profile.file.missingText;
    return text.replace(QStringLiteral("%1"), readingsFolder(profile, disco, cartel) + profile.file.name);
}

RunResult runReader(const Profile &profile, const RunRequest &request, platform::Printer &printer,
                    const std::function<void(int)> &progress)
{
    RunResult result;
    QDate date;
    if (!parseItalianDate(request.dateText, &date)) {
        result.status = RunResult::Status::DateMissing;
        return result;
    }
    if (request.numberText.trimmed().isEmpty() || fieldNumber(request.numberText) == 0) {
        result.status = RunResult::Status::NumberMissing;
        return result;
    }

    QStringList lines;
    QString readError;
    if (!platform::isFile(request.readingsPath)
        || !readTextLines(platform::hostPath(request.readingsPath), &lines, &readError)) {
        result.error = QStringLiteral("Attenzione !!! Il file dati del terminalino ") + request.readingsPath
                       + QStringLiteral(" non può essere letto: nessun ordine acquisito ...");
        if (!readError.isEmpty())
            result.error += QLatin1Char('\n') + readError;
        return result;
    }

    NotFound notFound;
    const EntryContext entryContext{request.stpnot};
    try {
        std::shared_ptr<db::Database> database = db::Database::open(request.dbPath);
        db::Transaction tr(database);
        RunContext run{profile, request, database, result, date, 0};
        // Taken inside the transaction, so a number another window took since the proposal is never reused.
        result.number = request.firstFree ? orders::nextOrderNumber(request.dbPath, request.year)
                                          : toInt32(fieldNumber(request.numberText));
        result.date = date;
        run.lastLine = orders::highestLine(request.dbPath, request.year, result.number);
        if (request.firstFree)
            writeHeader(database, run, result.number);

        Tables tables(database);
        db::BulkInsert rows(database, QStringLiteral("movimenti"), kLineColumns);
        Bar bar(profile.progress, int(lines.size()));
        QVector<Reading> readings;
        for (const QString &line : std::as_const(lines)) {
            readings.clear();
            profile.parse(line, profile.layout, readings);
            for (const Reading &reading : std::as_const(readings)) {
                ++result.readings;
                result.progress = bar.advance();
                if (progress)
                    progress(result.progress);
                const Lookup lookup = profile.lookup(tables, reading);
                if (lookup.outcome == Outcome::Found) {
                    if (!(profile.line.skipZeroQuantity && reading.quantity == 0))
                        writeLine(rows, run, reading, lookup);
                } else if (lookup.outcome != Outcome::Dropped) {
                    const qsizetype before = notFound.printed.size() + notFound.fileLines.size();
                    profile.notFound(reading, lookup, entryContext, notFound);
                    if (notFound.printed.size() + notFound.fileLines.size() > before)
                        ++result.notFound;
                }
            }
        }
        if (profile.finish)
            profile.finish(run);
        result.lastLine = run.lastLine;
        commitSettingFileAside(tr, database, request.readingsPath);
    } catch (const db::DbError &e) {
        // Everything was rolled back by the transaction's guard, and the file is where it was.
        RunResult failed;
        failed.error = e.text();
        return failed;
    }
    result.status = RunResult::Status::Done;

    // Listed once the order is stored: a printer or disk failure never costs the order.
    if (profile.notFoundFile)
        writeNotFoundFile(profile.notFoundFolder, request.now, notFound.fileLines, &result.notFoundPath,
                          &result.fileError);
    else
        printEntries(printer, notFound.printed, &result.printError);
    return result;
}

} // namespace brex::readers

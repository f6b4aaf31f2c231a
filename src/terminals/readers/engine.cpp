/*
 * Turns a terminal's readings file into an order. runReader checks the request and reads the
 * file's lines. Inside one transaction it either creates an order, writing a header when the first
 * free number is taken, or adds to the year's last order through AppendLines. Each line is parsed
 * by the profile's parser and each reading is looked up, then written as a line, written as a
 * placeholder line, or dropped, while a Bar turns the readings into progress values. The profile's
 * finish step may then run (splitByArticleType is one such step), followed by the commit.
 * Companion files are removed, and not-found readings written to a file or printed, only after the
 * commit.
 */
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
#include "terminals/readers/append.h"

namespace brex::readers {

namespace {

// Gives the progress value for each counted reading, using one of three rules from the profile: a
// whole step per line, one per reading, or a fractional step rounded each time.
class Bar {
public:
    Bar(const ProgressRule &rule, int lines) : m_rule(rule)
    {
        switch (rule.kind) {
        case ProgressRule::Kind::PerLine:
            // The step is the numerator divided by the file's line count, rounded half to even:
            // numerator 100 over 8 lines is 12.5, so 12.
            m_step = progressStep(rule.numerator, lines);
            break;
        case ProgressRule::Kind::OnePerReading:
            m_step = 1;
            break;
        case ProgressRule::Kind::Fractional:
            // Kept as a fraction: numerator 100 over 8 lines gives 12.5 per reading. An empty file
            // gives a step of 0.
            m_step = lines > 0 ? double(rule.numerator) / double(lines) : 0;
            break;
        }
    }

    int advance()
    {
        // Checked first, for every kind: when the next step would pass restartAbove, the counter
        // goes back to 0 and 0 is shown.
        if (m_rule.restartAbove > 0 && m_counter + m_step > m_rule.restartAbove) {
            m_counter = 0;
            return 0;
        }
        if (m_rule.kind == ProgressRule::Kind::Fractional) {
            // Rounded half to even at each step. With step 12.5 from 0, the values are 12.5→12,
            // 24.5→24, 36.5→36, so each reading moves the bar by 12.
            m_counter = double(roundHalfEven(m_counter + m_step));
            // Past the maximum it shows 0 but keeps counting, so it stays at 0 unless restartAbove
            // resets it.
            return m_counter > m_rule.maximum ? 0 : int(m_counter);
        }
        // With wrap, a step that would pass the maximum restarts the counter at the step itself
        // before adding it. Example: maximum 100, step 30, counter 90 becomes 30, then 60 is
        // shown.
        if (m_rule.wrap && m_counter + m_step > m_rule.maximum)
            m_counter = m_step;
        m_counter += m_step;
        // Without wrap the counter keeps growing, and the value shown stops at the maximum.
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
    // A file that cannot be set aside throws before the commit, so the transaction's guard rolls
    // the order back with it.
    if (!aside.setAside(database, readingsPath, &why)) {
        throw db::DbError(QStringLiteral("Attenzione !!! Il file dati del terminalino ") + readingsPath
                          + QStringLiteral(" non può essere eliminato (") + why
                          + QStringLiteral("): nessun ordine acquisito ..."));
    }
    tr.commit();
    // Reached only when the commit has returned, so a commit that throws never marks the file as
    // taken.
    aside.committed();
}

// Adds one header row to `testa` for the given number, with the request's customer. Price list,
// header kind and site are added as the request and the profile's line rule call for. Used for a
// first-free order and for each order split off by article type.
void writeHeader(const std::shared_ptr<db::Database> &database, const RunContext &run, qint32 number)
{
    const RunRequest &rq = run.request;
    db::Recordset headers = database->openTable(QStringLiteral("testa"));
    headers.addNew();
    orders::setNewHeaderFields(headers, rq.year, number, run.date);
    headers.setField(QStringLiteral("dsccliente"), fitLeft(rq.dsccli, 35));
    headers.setField(QStringLiteral("cliente"), rq.codcli);
    // An empty price list leaves codlis as the new row has it.
    if (!rq.lisatt.isEmpty())
        headers.setField(QStringLiteral("codlis"), fitLeft(rq.lisatt, 2));
    // A headerKind of 0 leaves fl1ts unset.
    if (run.profile.line.headerKind != 0)
        headers.setField(QStringLiteral("fl1ts"), run.profile.line.headerKind);
    if (run.profile.line.headerSite) {
        headers.setField(QStringLiteral("codsede"), rq.sedatt);
        headers.setField(QStringLiteral("dscsede"), fitLeft(rq.dscsed, 35));
    }
    headers.update();
}

// The columns every order line is written with, in this order.
const QStringList kLineColumns = {
    QStringLiteral("bannoc"), QStringLiteral("bnumer"), QStringLiteral("bns"), QStringLiteral("bdator"),
    QStringLiteral("articoli"), QStringLiteral("unitam"), QStringLiteral("imballo"), QStringLiteral("prezzo"),
    QStringLiteral("quantita"), QStringLiteral("Colli"), QStringLiteral("descrizione"), QStringLiteral("iva"),
    QStringLiteral("eanrig"), QStringLiteral("totrig"), QStringLiteral("bflag1"), QStringLiteral("desgru")};

// Writes one order line through the bulk insert, numbered after run.lastLine and counted in the
// result. A placeholder line gets an empty group description instead of the article's.
void writeLine(db::BulkInsert &rows, RunContext &run, const Reading &reading, const Article &a, const QString &ean,
               bool placeholder)
{
    // Checked before the increment, so a refused line is neither numbered nor written, and the
    // DbError ends the whole run.
    checkLineRoom(run.lastLine);
    ++run.lastLine;
    // Pieces are pack × quantity and the amount is price × pieces: pack 12, quantity 3 and price
    // 0.80 give 36 pieces and 28.80.
    const double pieces = a.pack * reading.quantity;
    const LineRule &rule = run.profile.line;
    // The line date is none, today's date from the request, or the order's date, with that order
    // of precedence.
    const db::Value date = rule.noLineDate        ? db::Value()
                           : rule.todayAsLineDate ? db::Value(run.request.now.date())
                                                  : db::Value(run.date);
    // bflag1 carries the article's type only where the terminal's orders are split by it.
    const db::Value type = rule.articleType ? db::Value(toInt16(fieldNumber(a.type))) : db::Value();
    db::Value group;
    if (rule.groupDescription)
        group = placeholder ? QString(QLatin1String("")) : fitLeft(a.group, 20);
    // The values follow kLineColumns' order exactly, so changing one needs the same change in the
    // other.
    rows.insert({run.request.year, run.result.number, run.lastLine, date, a.code, fitLeft(a.unit, 2), a.pack,
                 a.price.toDouble(), reading.quantity, pieces, fitLeft(a.description, 35), a.vat, fitLeft(ean, 13),
                 (a.price * pieces).toDouble(), type, group});
    ++run.result.lines;
}

// The files of a pattern after the drive ("\\meteor\\eacq*.*") go; one that will not is left.
void removeCompanions(const QString &disco, const QString &pattern)
{
    // With no pattern there is nothing to remove.
    if (pattern.isEmpty())
        return;
    const QString path = disco + pattern;
    // Splits at the last backslash: "\\meteor\\eacq*.*" after drive "c:" gives the folder
    // "c:\\meteor\\" and the mask "eacq*.*".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('\\'));
    const QString folder = path.left(slash + 1);
    // removeFile's result is not checked, so a file that will not go stays and the loop carries
    // on.
    for (const QString &name : platform::listFiles(folder, path.mid(slash + 1)))
        platform::removeFile(folder + name);
}

} // namespace

// Moves the lines of type 2, then those of type 3, out of the order just written into a new order
// for each type. Lines of any other type stay in the first order. The result message gives the
// count and the range of numbers.
void splitByArticleType(RunContext &run)
{
    const RunRequest &rq = run.request;
    const qint32 first = run.result.number;
    int count = 1;
    // count and last start at the first order, so with no lines of type 2 or 3 the message reports
    // one order, from first to first.
    qint32 last = first;
    db::Recordset rows = run.database->openTable(QStringLiteral("movimenti"));
    // Type 2 is handled before type 3, so its order takes its number first.
    for (int type : {2, 3}) {
        db::DataSource moved = db::openSource(
            rq.dbPath, QStringLiteral("SELECT * FROM movimenti WHERE bannoc = ") + db::sqlNumber(rq.year)
                           + QStringLiteral(" and bnumer = ") + db::sqlNumber(first) + QStringLiteral(" and bflag1 = ")
                           + db::sqlNumber(type) + QStringLiteral(" ORDER BY bns"));
        // A type with no lines makes no order and uses no number.
        if (moved.recordCount() == 0)
            continue;
        // Taken like the first order's number: nothing written meanwhile by another window is overwritten.
        const qint32 number = orders::nextOrderNumber(rq.dbPath, rq.year);
        writeHeader(run.database, run, number);
        ++count;
        last = number;
        // Lines of the new order are numbered from 1, keeping their old bns order.
        int bns = 0;
        for (moved.moveFirst(); !moved.eof();) {
            const double quantity = moved.field(QStringLiteral("quantita")).toDouble();
            const double pack = moved.field(QStringLiteral("imballo")).toDouble();
            const Currency price = db::toCurrency(moved.field(QStringLiteral("prezzo")));
            rows.addNew();
            rows.setField(QStringLiteral("bannoc"), rq.year);
            rows.setField(QStringLiteral("bnumer"), number);
            rows.setField(QStringLiteral("bns"), ++bns);
            // The line date is today's date from the request, not the first order's line date.
            rows.setField(QStringLiteral("bdator"), rq.now.date());
            for (const char *field : {"articoli", "unitam", "imballo", "prezzo", "quantita", "descrizione", "iva",
                                      "eanrig", "bflag1"})
                rows.setField(QLatin1String(field), moved.field(QLatin1String(field)));
            // Pieces and amount are worked out again from the stored quantity, pack and price, not
            // copied.
            rows.setField(QStringLiteral("Colli"), quantity * pack);
            rows.setField(QStringLiteral("totrig"), (price * (quantity * pack)).toDouble());
            rows.update();
            // The line is deleted from the first order once its copy is written, and the cursor
            // then moves on.
            moved.deleteCurrent();
            moved.moveNext();
        }
    }
    // Example: first order 40 with lines of both types, and next numbers 41 and 42, gives "Sono
    // stati creati Nr. 3 Ordini dal Nr.40 al Nr.42".
    run.result.message = QStringLiteral("Sono stati creati Nr. %1 Ordini dal Nr.%2 al Nr.%3").arg(count).arg(first).arg(last);
}

int progressStep(int numerator, int lines)
{
    // A whole step, rounded half to even: 30000 over 4 lines is 7500, and 5 over 2 is 2.5, so 2.
    // With no lines the step is 0.
    return lines > 0 ? int(roundHalfEven(double(numerator) / double(lines))) : 0;
}

QString readingsFolder(const Profile &profile, const QString &disco, const QString &cartel)
{
    // The drive is the base. The install folder is added only when the profile's file lives under
    // it.
    QString folder = disco;
    if (profile.file.inInstallFolder)
        folder += cartel;
    // "\Brex\" followed by "\x\" would give an empty component.
    if (folder.endsWith(QLatin1Char('\\')) && profile.file.folder.startsWith(QLatin1Char('\\')))
        folder.chop(1);
    // Example: drive "c:", install folder "\\Brex\\" and file folder "\\dati\\" give
    // "c:\\Brex\\dati\\".
    return folder + profile.file.folder;
}

QString findReadingsFile(const Profile &profile, const QString &disco, const QString &cartel)
{
    const QString folder = readingsFolder(profile, disco, cartel);
    const QString &name = profile.file.name;
    // A name containing * or ? is a mask. Otherwise that exact file must exist.
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        // The first by name, so the same files are always taken in the same order.
        const QStringList names = platform::listFiles(folder, name);
        // When nothing matches, the result is an empty path.
        return names.isEmpty() ? QString() : folder + names.first();
    }
    return platform::isFile(folder + name) ? folder + name : QString();
}

QString missingFileText(const Profile &profile, const QString &disco, const QString &cartel)
{
    QString text = profile.file.missingText;
    // Every %1 in the profile's text becomes the full expected path, including the mask when the
    // name is one.
    return text.replace(QStringLiteral("%1"), readingsFolder(profile, disco, cartel) + profile.file.name);
}

QString noOrderToAddToText()
{
    return QStringLiteral("Attenzione !!! Non esiste ancora un ordine dell'anno a cui aggiungere le letture: "
                          "scegliere \"Primo Libero\" ...");
}

QString orderSentText()
{
    return QStringLiteral("Attenzione !!! L'ultimo ordine dell'anno è già stato trasmesso: le letture non possono "
                          "essere aggiunte. Scegliere \"Primo Libero\" ...");
}

Article placeholderArticle(qint64 code)
{
    // Only code, description and unit are set. Every other field keeps Article's defaults, and the
    // placeholder line's pack, price and amount come from those defaults.
    Article a;
    a.code = toInt32(double(code));
    a.description = QStringLiteral("Articolo non Trovato !!!!!!!");
    a.unit = QStringLiteral("00");
    return a;
}

RunResult runReader(const Profile &profile, const RunRequest &request, platform::Printer &printer,
                    const std::function<void(int)> &progress)
{
    RunResult result;
    QDate date;
    // Date and number are checked before the file is touched, so a bad form reaches neither the
    // file nor the database.
    if (!parseItalianDate(request.dateText, &date)) {
        result.status = RunResult::Status::DateMissing;
        return result;
    }
    // A blank number, or one that reads as 0, is refused even when firstFree would replace it.
    if (request.numberText.trimmed().isEmpty() || fieldNumber(request.numberText) == 0) {
        result.status = RunResult::Status::NumberMissing;
        return result;
    }

    QStringList lines;
    QString readError;
    // isFile checks the path as given, while the read uses platform::hostPath of it. Either
    // failure stops the run with nothing written, and any read detail is added on a second line.
    if (!platform::isFile(request.readingsPath)
        || !readTextLines(platform::hostPath(request.readingsPath), &lines, &readError)) {
        result.error = QStringLiteral("Attenzione !!! Il file dati del terminalino ") + request.readingsPath
                       + QStringLiteral(" non può essere letto: nessun ordine acquisito ...");
        if (!readError.isEmpty())
            result.error += QLatin1Char('\n') + readError;
        return result;
    }

    // What the run reads and lists: "Aggiunge a Ordine" may read its lines in a layout of its own.
    const bool append = request.append;
    const AppendRule &ar = profile.append;
    // When the append rule has its own parser, it also brings its own layout. Otherwise the store
    // layout applies only to the store named in layoutStore, where 0 means none.
    const bool ownParse = append && ar.parse;
    const ParseFn parse = ownParse ? ar.parse : profile.parse;
    const RecordLayout &layout = ownParse ? ar.layout
                                 : profile.layoutStore != 0 && request.codpdv == profile.layoutStore ? profile.storeLayout
                                                                                                    : profile.layout;
    // The lookup and not-found handlers fall back to the profile's separately, so an append rule
    // may override just one of them.
    const LookupFn lookupFn = append && ar.lookup ? ar.lookup : profile.lookup;
    const EntryFn entryFn = append && ar.notFound ? ar.notFound : profile.notFound;
    // Every appended reading gives a line, placeholder or not, so the order shows what was read.
    const bool placeholders = append || profile.line.placeholders;
    // Keeping the read code on placeholders applies only to new orders. Appended placeholders use
    // kPlaceholderCode.
    const bool keepsCode = !append && profile.line.placeholderKeepsCode;
    // The file stays when the profile always keeps it, or, when the profile asks, for the store
    // run from outside the program.
    const bool keepFile =
        profile.end.keepReadings || (profile.end.outsideStoreKeeps && request.codpdv == kOutsideProgramStore);

    NotFound notFound;
    const EntryContext entryContext{request.stpnot};
    try {
        std::shared_ptr<db::Database> database = db::Database::open(request.dbPath);
        // Unless commit is reached, the transaction's guard rolls everything back, including on
        // the early returns for a missing or transmitted order.
        db::Transaction tr(database);
        RunContext run{profile, request, database, result, date, 0};
        std::unique_ptr<AppendLines> target;
        if (append) {
            // When the target order is missing or already transmitted, the run ends with that
            // status and nothing is stored.
            switch (appendTarget(request.dbPath, request.year, request.target)) {
            case AppendTarget::Missing:
                result.status = RunResult::Status::NoOrderToAddTo;
                return result;
            case AppendTarget::Sent:
                result.status = RunResult::Status::OrderSent;
                return result;
            case AppendTarget::Open:
                break;
            }
            result.number = request.target;
            target = std::make_unique<AppendLines>(request.dbPath, request.year, request.target);
        } else {
            // Taken inside the transaction, so a number another window took since the proposal is never reused.
            result.number = request.firstFree ? orders::nextOrderNumber(request.dbPath, request.year)
                                              : toInt32(fieldNumber(request.numberText));
            // New lines follow the order's highest line, so a typed number that already has lines
            // gets more lines after them.
            run.lastLine = orders::highestLine(request.dbPath, request.year, result.number);
            // Only a first-free order gets a header here. A typed number gets lines alone.
            if (request.firstFree)
                writeHeader(database, run, result.number);
        }
        result.date = date;

        // The store program's tables are opened only for profiles that read them.
        Tables tables(database);
        if (profile.readsStoreProgram)
            tables.openStoreProgram(request.storeDb);
        db::BulkInsert rows(database, QStringLiteral("movimenti"), kLineColumns);
        // Progress is sized by the file's lines, though a line may hold several readings or none.
        Bar bar(profile.progress, int(lines.size()));
        QVector<Reading> readings;
        for (const QString &line : std::as_const(lines)) {
            // Cleared for each line, so only this line's readings are handled.
            readings.clear();
            parse(line, layout, readings);
            for (const Reading &reading : std::as_const(readings)) {
                // Every parsed reading is counted, including ones dropped later.
                ++result.readings;
                const Lookup lookup = lookupFn(tables, reading);
                // A lookup may ask not to move the bar. Otherwise progress is reported before the
                // reading is dropped or written.
                if (!lookup.noProgress) {
                    result.progress = bar.advance();
                    if (progress)
                        progress(result.progress);
                }
                if (lookup.outcome == Outcome::Dropped)
                    continue;
                const bool found = lookup.outcome == Outcome::Found;
                // A reading that is not found becomes a placeholder line only when appending or
                // when the profile asks for placeholders. Otherwise it is only listed.
                if (found || placeholders) {
                    Article article =
                        found ? lookup.article : placeholderArticle(keepsCode ? lookup.articleCode : kPlaceholderCode);
                    // Promotions apply only to found articles. A promotion equal to an empty
                    // Currency leaves the article's price as it is.
                    if (found && profile.line.promotions) {
                        const Currency promotion = tables.promotionPrice(lookup.lineEan, date);
                        if (promotion != Currency())
                            article.price = promotion;
                    }
                    // When appending, readings accumulate in AppendLines, where a quantity of 0
                    // still counts. In a new order, found readings of quantity 0 are skipped when
                    // the profile says so, but placeholders are written even at 0.
                    if (target)
                        target->add(reading.quantity, article, lookup.lineEan);
                    else if (!(found && profile.line.skipZeroQuantity && reading.quantity == 0))
                        writeLine(rows, run, reading, article, lookup.lineEan, !found);
                }
                // Readings that were not found, and found ones the lookup marks as listed, go to
                // the entry handler. result.notFound counts only those that added a printed or
                // file line.
                if (!found || lookup.listed) {
                    const qsizetype before = notFound.printed.size() + notFound.fileLines.size();
                    entryFn(reading, lookup, entryContext, notFound);
                    if (notFound.printed.size() + notFound.fileLines.size() > before)
                        ++result.notFound;
                }
            }
        }
        // Appended lines are written once, after the whole file, and the result's line count
        // covers only the new lines.
        if (target) {
            target->write(database);
            run.lastLine = target->lastLine();
            result.lines = target->added();
        }
        // finish runs for new orders only, after all lines are in and before the commit.
        if (profile.finish && !append)
            profile.finish(run);
        // The order's highest line number after the run, appended lines included.
        result.lastLine = run.lastLine;
        // A file another program took meanwhile leaves nothing to remove, where the terminal allows it.
        if (keepFile || (profile.end.goneIsFine && !platform::isFile(request.readingsPath)))
            tr.commit();
        else
            commitSettingFileAside(tr, database, request.readingsPath);
    } catch (const db::DbError &e) {
        // Everything was rolled back by the transaction's guard, and the file is where it was.
        RunResult failed;
        // Any partial result is discarded: the caller gets a fresh RunResult carrying only the
        // error text.
        failed.error = e.text();
        return failed;
    }
    result.status = RunResult::Status::Done;
    // Companion files are removed only after the commit, and only when the readings file was not
    // kept.
    if (!keepFile)
        removeCompanions(request.disco, append ? ar.companions : profile.end.companions);

    // Listed once the order is stored: a printer or disk failure never costs the order.
    if (profile.notFoundFile) {
        // The file is written when there is something to list, or when the profile wants one even
        // if empty. The request's folder takes precedence over the profile's.
        if (profile.notFoundFileWhenEmpty || !notFound.fileLines.isEmpty())
            writeNotFoundFile(request.notFoundFolder.isEmpty() ? profile.notFoundFolder : request.notFoundFolder,
                              request.now, notFound.fileLines, &result.notFoundPath, &result.fileError);
    }
    else // a list that did not print leaves its reason in printError, which the window shows; the order stands
        static_cast<void>(printEntries(printer, notFound.printed, &result.printError));
    return result;
}

} // namespace brex::readers

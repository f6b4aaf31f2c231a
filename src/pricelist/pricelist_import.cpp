/*
 * Reads the price-list file into memory, checks it, and then applies it to the article tables in
 * one database transaction through a private Run object. importPriceList first resolves the file
 * path, opens the database, waits for the file and checks the store code, and only then parses the
 * file. Run::write marks every article, replays each article line through bulk lookups, inserts
 * and updates, stores the list dates, and in manual mode sweeps the articles still marked.
 * Progress and status texts go to the callbacks of the PriceListImport, which must outlive the Run
 * because both are held by reference.
 */
#include "pricelist/pricelist_import.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <vector>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/set_aside.h"
#include "core/db/transaction.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "pricelist/ean_rows.h"
#include "pricelist/tralis.h"

namespace brex::pricelist {

namespace {

using db::Value;

const QString kDD = QStringLiteral("DD");

// The bar's position as the window keeps it: four decimals, so rounded steps can add up past the end;
// there it stops at the end instead of starting again at 0.
class Progress {
public:
    // Keeps a reference to the caller's callback, not a copy, so the std::function inside
    // PriceListImport must stay alive for as long as this object.
    explicit Progress(const std::function<void(int)> &report) : m_report(report) {}

    // Resets the bar to 0 for a new phase; the step is kProgressEnd split evenly over the divisor,
    // and a divisor of 0 or less gives a step of 0, so the bar stays at 0.
    void start(int divisor)
    {
        m_position = Currency();
        m_step = divisor > 0 ? Currency::fromDouble(double(kProgressEnd) / double(divisor)) : Currency();
        show();
    }
    // With 3 lines each step is about 6666,6667, and three steps make 20000,0001; the clamp keeps
    // that at 20000 instead of letting it pass the end.
    void advance()
    {
        m_position += m_step;
        if (m_position > Currency::fromUnits(qint64(kProgressEnd) * Currency::scale))
            m_position = Currency::fromUnits(qint64(kProgressEnd) * Currency::scale);
        show();
    }

private:
    // Reports only when the rounded whole value changes, so thousands of small steps call the
    // callback at most once per unit; m_shown starts at -1 so the first start() always reports 0.
    void show()
    {
        const int value = int(roundHalfEven(m_position.toDouble()));
        if (value == m_shown)
            return;
        m_shown = value;
        if (m_report)
            m_report(value);
    }

    const std::function<void(int)> &m_report;
    Currency m_position;
    Currency m_step;
    int m_shown = -1;
};

// The system's own text of a currency value: decimal comma, no thousands separator, no trailing zeros.
QString currencyText(const Currency &c)
{
    // Works on the magnitude and puts the sign back in front, so -12,75 becomes "-12" plus ",75"
    // rather than a negative fraction part.
    const qint64 units = c.units();
    const quint64 abs = units < 0 ? quint64(-units) : quint64(units);
    QString text = (units < 0 ? QStringLiteral("-") : QString()) + QString::number(abs / Currency::scale);
    // The fraction is padded to four digits before trailing zeros are cut: 5000 units of fraction
    // give "5000", then "5", so 20,5 prints as "20,5".
    QString frac = QStringLiteral("%1").arg(abs % Currency::scale, 4, 10, QLatin1Char('0'));
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (!frac.isEmpty())
        text += u',' + frac;
    return text;
}

// lines counts every line read, including ones that are not articles; it drives the progress
// divisor and ImportResult::lines.
struct File {
    int lines = 0;
    std::vector<TralisLine> articles;
};

bool readFile(const QString &windowsPath, File *out, QString *error)
{
    TextFileReader reader;
    if (!reader.open(platform::hostPath(windowsPath))) {
        *error = reader.errorText();
        return false;
    }
    // About one article per 200 bytes: the vector grows once or twice instead of twenty times.
    out->articles.reserve(size_t(QFileInfo(platform::hostPath(windowsPath)).size() / 200 + 16));
    QString line;
    // A line goes into articles only when readTralis accepts its code field; other lines are
    // counted and dropped.
    while (reader.readLine(&line)) {
        ++out->lines;
        if (auto l = readTralis(line))
            out->articles.push_back(std::move(*l));
    }
    // An empty error text after the loop means the loop ended at end of file; any text means a
    // read failure, and the partly read file is refused.
    if (!reader.errorText().isEmpty()) {
        *error = reader.errorText();
        return false;
    }
    return true;
}

// Polls every 20 ms until the file exists; it returns true at once if the file is already there
// and false once more than waitMs has passed.
bool waitForFile(const QString &windowsPath, int waitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!platform::isFile(windowsPath)) {
        if (timer.elapsed() > waitMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A variation row's `tipart` is a number column; the list's type is a letter, so it holds the type only
// when that is a digit.
Value variationType(const QString &type)
{
    return type.size() == 1 && type.at(0).isDigit() ? Value(type.at(0).digitValue()) : Value();
}

// Trailing blanks are trimmed before a case-insensitive compare, so a fixed-width column holding
// "m   " matches "M".
bool sameText(const Value &v, const QString &text)
{
    QString s = v.toString();
    while (s.endsWith(u' '))
        s.chop(1);
    return s.compare(text, Qt::CaseInsensitive) == 0;
}

class Run {
public:
    Run(const PriceListImport &in, ImportResult &out) : m_in(in), m_out(out), m_progress(in.progress) {}

    void status(const char *text) const { status(QString::fromUtf8(text)); }
    void status(const QString &text) const
    {
        if (m_in.status)
            m_in.status(text);
    }

    // Writes the whole file in one transaction.
    void write(const std::shared_ptr<db::Database> &db, const File &file);

private:
    void line(const TralisLine &l);
    void addVariation(const TralisLine &l, const Value &przvec, const Value &perc);
    void sweep(const std::shared_ptr<db::Database> &db, int lines);

    bool manual() const { return m_in.mode == ImportMode::Manual; }

    const PriceListImport &m_in;
    ImportResult &m_out;
    Progress m_progress;

    std::unique_ptr<EanRows> m_eans;
    std::unique_ptr<db::BulkLookup> m_articleFind;
    std::unique_ptr<db::BulkInsert> m_articleAdd;
    std::unique_ptr<db::BulkUpdate> m_articleMark;      // automatic: the mark only
    std::unique_ptr<db::BulkUpdate> m_articleMarkPrice; // automatic: the mark and the price
    std::unique_ptr<db::BulkUpdate> m_articleRewrite;   // manual: every field
    std::unique_ptr<db::BulkLookup> m_variationFind;
    std::unique_ptr<db::BulkInsert> m_variationAdd;
};

const QStringList kArticleFields{
    QStringLiteral("stato"),  QStringLiteral("colli"),  QStringLiteral("desart"), QStringLiteral("umart"),
    QStringLiteral("imbart"), QStringLiteral("ivart"),  QStringLiteral("przart"), QStringLiteral("ea1art"),
    QStringLiteral("fl3art"), QStringLiteral("desgru"), QStringLiteral("dessot"), QStringLiteral("desfor"),
    QStringLiteral("tipges"), QStringLiteral("tipart"), QStringLiteral("marchio"), QStringLiteral("codrep"),
    QStringLiteral("przpub")};

// The order matters: every article is first marked "DD", the lines then overwrite the mark of each
// article they name, and the manual sweep deletes the rows that still carry "DD".
void Run::write(const std::shared_ptr<db::Database> &db, const File &file)
{
    db::Transaction tr(db);
    {
        if (manual()) {
            db::BulkUpdate(db, QStringLiteral("articolo"), {QStringLiteral("fl3art")}, db::BulkUpdate::Rows::All)
                .updateAll({kDD});
        } else {
            // The empty date is the time 00:00:00 alone.
            db::BulkUpdate(db, QStringLiteral("articolo"),
                           {QStringLiteral("fl3art"), QStringLiteral("przoff"), QStringLiteral("data1"),
                            QStringLiteral("data2")},
                           db::BulkUpdate::Rows::All)
                .updateAll({kDD, 0, QStringLiteral("00:00:00"), QStringLiteral("00:00:00")});
        }
        // Emptying variazioni lets m_variationFind see only rows this run added, so each code gets
        // at most one variation row from an existing article's price change.
        db->execute(QStringLiteral("DELETE FROM variazioni"));
        // In manual mode codean is rebuilt from the file alone, which is why line() asks EanRows
        // not to repoint rows it finds.
        if (manual())
            db->execute(QStringLiteral("DELETE FROM codean"));

        status(kStatusUpdatingArticles);
        status(kStatusUpdatingList);

        m_eans = std::make_unique<EanRows>(db, QString());
        m_articleFind = std::make_unique<db::BulkLookup>(db, QStringLiteral("articolo"), QStringLiteral("primary"),
                                                         QStringList{QStringLiteral("przart")});
        m_articleAdd = std::make_unique<db::BulkInsert>(db, QStringLiteral("articolo"),
                                                        QStringList{QStringLiteral("codart")} + kArticleFields);
        m_variationFind = std::make_unique<db::BulkLookup>(db, QStringLiteral("variazioni"), QStringLiteral("primary"),
                                                           QStringList());
        m_variationAdd = std::make_unique<db::BulkInsert>(
            db, QStringLiteral("variazioni"),
            QStringList{QStringLiteral("codart"), QStringLiteral("stato"), QStringLiteral("colli"),
                        QStringLiteral("desart"), QStringLiteral("umart"), QStringLiteral("imbart"),
                        QStringLiteral("ivart"), QStringLiteral("przart"), QStringLiteral("przvec"),
                        QStringLiteral("perc"), QStringLiteral("ea1art"), QStringLiteral("fl3art"),
                        QStringLiteral("desgru"), QStringLiteral("dessot"), QStringLiteral("desfor"),
                        QStringLiteral("tipges"), QStringLiteral("tipart")});
        if (manual()) {
            m_articleRewrite = std::make_unique<db::BulkUpdate>(db, QStringLiteral("articolo"), kArticleFields);
        } else {
            m_articleMark = std::make_unique<db::BulkUpdate>(db, QStringLiteral("articolo"),
                                                             QStringList{QStringLiteral("fl3art")});
            m_articleMarkPrice = std::make_unique<db::BulkUpdate>(
                db, QStringLiteral("articolo"), QStringList{QStringLiteral("przart"), QStringLiteral("fl3art")});
        }

        // The divisor is every line of the file while only article lines advance the bar.
        m_progress.start(file.lines);
        for (const TralisLine &l : file.articles) {
            m_progress.advance();
            line(l);
        }

        // The list's validity: the dates of the last article line.
        const TralisLine &last = file.articles.back();
        db::BulkLookup list(db, QStringLiteral("listini"), QStringLiteral("codlis"), QStringList());
        // Only an existing listini row for lisatt gets the dates; no row is created when the code
        // is not found.
        if (list.find(m_in.lisatt))
            db::BulkUpdate(db, QStringLiteral("listini"), {QStringLiteral("note"), QStringLiteral("datafine")})
                .update(list.rowid(), {last.listStart, last.listEnd});

        if (!manual()) {
            status(kStatusPromotions);
            if (m_in.promotions)
                m_in.promotions();
        }
        status(kStatusCleaning);
        if (manual()) {
            sweep(db, file.lines);
            status(kStatusCleaned);
        }
    }
    // The bulk helpers are released while the transaction is still open, before the commit or the
    // set-aside below.
    m_eans.reset();
    m_articleFind.reset();
    m_articleAdd.reset();
    m_articleMark.reset();
    m_articleMarkPrice.reset();
    m_articleRewrite.reset();
    m_variationFind.reset();
    m_variationAdd.reset();

    if (!manual()) {
        tr.commit();
        return;
    }
    // The manual list is removed once stored: aside (and recorded) before the commit, back if the commit
    // fails, so a list is never half-applied and never applied without being gone afterwards.
    db::SetAsideFile aside;
    QString why;
    // A failed set-aside throws before the commit, so write returns without committing and
    // importPriceList reports Failed.
    if (!aside.setAside(db, m_out.inputFile, &why))
        throw db::DbError(QStringLiteral("Il file %1 non può essere eliminato: %2").arg(m_out.inputFile, why));
    tr.commit();
    aside.committed();
}

void Run::addVariation(const TralisLine &l, const Value &przvec, const Value &perc)
{
    // These three values must match the ones line() writes into the article for the same mode, so
    // the variation row shows what the article gets.
    const QString mark = manual() ? QStringLiteral("Si") : QStringLiteral("OK");
    const QString unit = manual() ? QStringLiteral("CT") : l.unit;
    const Value type = manual() ? Value() : variationType(l.type);
    // The values follow the column list given to m_variationAdd in write: code first, then stato
    // empty, colli null, przvec and perc in the middle.
    m_variationAdd->insert({l.code, QString(), Value(), l.description, unit, l.pack, l.vat, QVariant::fromValue(l.price),
                            przvec, perc, l.ean, mark, l.group, QString(20, u' '), QString(35, u' '),
                            QStringLiteral("M"), type});
    ++m_out.variations;
}

void Run::line(const TralisLine &l)
{
    // EAN row: one per EAN. The automatic import points an existing one at the file's article; the manual
    // one rebuilt the table, so a row found was written by an earlier line and is kept.
    if (m_eans->place(l.ean, l.code, !manual()) == EanRows::Outcome::Added)
        ++m_out.eansAdded;

    const Value price = QVariant::fromValue(l.price);
    // The order follows kArticleFields, and the insert below puts the code in front; index 8 is
    // fl3art, which replaces the "DD" mark with "Si" or "OK".
    const QList<Value> fields{QString(),
                              Value(),
                              l.description,
                              manual() ? QStringLiteral("CT") : l.unit,
                              l.pack,
                              l.vat,
                              price,
                              l.ean,
                              manual() ? QStringLiteral("Si") : QStringLiteral("OK"),
                              l.group,
                              QString(20, u' '),
                              QString(35, u' '),
                              QStringLiteral("M"),
                              manual() ? QStringLiteral("S") : l.type,
                              QString(),
                              0,
                              manual() ? 0.0 : double(l.publicPrice)};

    // In manual mode a new article gets a variation only when none exists yet for its code;
    // automatic mode adds one every time.
    if (!m_articleFind->find(l.code)) {
        // A new article is listed as new by its variation row: przvec 0, perc 100.
        if (!manual() || !m_variationFind->find(l.code))
            addVariation(l, 0.0, 100.0);
        m_articleAdd->insert(QList<Value>{l.code} + fields);
        ++m_out.articlesAdded;
        return;
    }

    const qint64 rowid = m_articleFind->rowid();
    const Value storedValue = m_articleFind->value(0);
    // An empty stored price is neither a change nor a price to replace.
    const bool hasStored = !db::isNull(storedValue);
    const Currency stored = db::toCurrency(storedValue);
    // A variation row records the old price in przvec; perc stays null when the stored price is 0,
    // because priceChangePercent divides by it.
    if (hasStored && stored != l.price && !m_variationFind->find(l.code))
        addVariation(l, stored.toDouble(), stored.units() != 0 ? Value(priceChangePercent(stored, l.price)) : Value());

    if (manual()) {
        m_articleRewrite->update(rowid, fields);
        ++m_out.articlesChanged;
    } else if (hasStored && stored.units() <= 100) {
        m_articleMarkPrice->update(rowid, {price, QStringLiteral("OK")});
        ++m_out.articlesChanged;
    } else {
        m_articleMark->update(rowid, {QStringLiteral("OK")});
    }
}

void Run::sweep(const std::shared_ptr<db::Database> &db, int lines)
{
    struct Row {
        qint64 rowid;
        Value code;
        bool marked;
    };
    // All rows are collected first and the scan is closed at the end of its scope before any
    // delete starts.
    std::vector<Row> rows;
    int warehouse = 0;
    {
        db::BulkScan scan(db, QStringLiteral("articolo"),
                          {QStringLiteral("codart"), QStringLiteral("fl3art"), QStringLiteral("tipges")});
        while (scan.next()) {
            // Only the exact text "DD" is a mark.
            rows.push_back({scan.rowid(), scan.value(0), scan.value(1).toString() == kDD});
            if (sameText(scan.value(2), QStringLiteral("M")))
                ++warehouse;
        }
    }
    // The bar restarts at 0 for the sweep and counts file lines plus warehouse articles, but
    // advances once per scanned row.
    m_progress.start(lines + warehouse);
    db::BulkDelete deleteArticle(db, QStringLiteral("articolo"));
    db::BulkDelete deleteEans(db, QStringLiteral("codean"), QStringLiteral("codare"));
    for (const Row &r : rows) {
        m_progress.advance();
        if (!r.marked)
            continue;
        deleteArticle.deleteRow(r.rowid);
        ++m_out.articlesDeleted;
        // EAN rows are deleted by codare equal to the deleted article's codart, and the count
        // returned is added to eansDeleted.
        m_out.eansDeleted += deleteEans.deleteKey(r.code);
    }
}

} // namespace

QString inputFileName(ImportMode mode, const QString &lisatt)
{
    if (mode == ImportMode::Automatic)
        return QStringLiteral("lisbrex.txt");
    if (lisatt == u"01")
        return QStringLiteral("liBrex.txt");
    if (lisatt == u"33")
        return QStringLiteral("ageliBrex.txt");
    return QString();
}

// Example: stored 10,00 and new 12,05 give a difference of 2,05 and 20,5 %, text "20,5", read as
// 20; 1234,5678 % is cut to "1234,5" and read as 1234.
double priceChangePercent(const Currency &stored, const Currency &newPrice)
{
    const Currency d = newPrice - stored;
    const Currency x = Currency::fromDouble(100.0 * d.toDouble() / stored.toDouble());
    return leadingNumber(currencyText(x).left(6)) + 0.0; // + 0.0: never a negative zero
}

ImportResult importPriceList(const PriceListImport &in)
{
    ImportResult out;
    Run run(in, out);
    // Records the cause, shows the failed status and a critical message box, and returns a copy of
    // the current result.
    auto fail = [&](const QString &cause) {
        out.outcome = ImportOutcome::Failed;
        out.error = cause;
        run.status(kStatusFailed);
        platform::msgBox(cause, platform::MsgIcon::Critical);
        return out;
    };

    out.inputFile = in.inputFile;
    if (out.inputFile.isEmpty()) {
        const QString name = inputFileName(in.mode, in.lisatt);
        if (name.isEmpty()) {
            out.outcome = ImportOutcome::UnknownList;
            platform::msgBox(QStringLiteral("Attenzione !!! Per il listino \"%1\" non è previsto un file da "
                                            "importare.Impossibile proseguire")
                                 .arg(in.lisatt),
                             platform::MsgIcon::Critical);
            return out;
        }
        out.inputFile = in.disco + in.cartel + name;
    }

    try {
        // The database is opened before the wait, so a database that cannot be opened fails the
        // run even when the file is missing.
        const auto db = db::Database::open(in.dbPath);

        // FileMissing only sets a status text; error stays empty and no message box is shown.
        if (!waitForFile(out.inputFile, in.waitMs)) {
            out.outcome = ImportOutcome::FileMissing;
            run.status(QStringLiteral("File %1 non trovato: listino non aggiornato").arg(out.inputFile));
            return out;
        }

        run.status(kStatusChecking);
        if (in.mode == ImportMode::Automatic && in.codpdv == 0) {
            out.outcome = ImportOutcome::NoStoreCode;
            platform::msgBox(QString::fromUtf8(kNoStoreCode), platform::MsgIcon::Critical);
            return out;
        }

        File file;
        QString readError;
        if (!readFile(out.inputFile, &file, &readError))
            return fail(QStringLiteral("Il file %1 non può essere letto: %2").arg(out.inputFile, readError));
        out.lines = file.lines;
        out.articleLines = int(file.articles.size());
        if (in.started)
            in.started();
        // A file with lines but no accepted article code ends here, before the transaction, so no
        // table is touched.
        if (file.articles.empty()) {
            out.outcome = ImportOutcome::NoArticleLines;
            run.status(kStatusFailed);
            return out;
        }

        run.write(db, file);
        out.outcome = ImportOutcome::Completed;
        run.status(kStatusDone);
        return out;
    } catch (const db::DbError &e) {
        // Counters filled inside write belong to a transaction that was not committed, so they are
        // cleared; only the file facts gathered before write are kept.
        const ImportResult counted = out;
        out = ImportResult();
        out.inputFile = counted.inputFile;
        out.lines = counted.lines;
        out.articleLines = counted.articleLines;
        return fail(e.text());
    }
}

} // namespace brex::pricelist

/*
 * Receives a cooperative file into the article tables of one database in three ways: articles with
 * EAN, articles without EAN, and EAN codes alone. receiveCoopFile checks and reads the input,
 * parses every record line with the layout of its kind, and for Articles opens varart.txt as a
 * QSaveFile. Inside one transaction a Writer stores each record, either by updating the article
 * found by code or by inserting it, or for Eans by setting the EAN on the article found by
 * description. EanRows places each EAN, Progress moves the caller's bar, and the varart lines are
 * appended. The database commits first and the variation file takes its place second.
 */
#include "pricelist/cooperative_receipt.h"

#include <QSaveFile>
#include <memory>
#include <vector>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "pricelist/ean_rows.h"

namespace brex::pricelist {

namespace {

using db::Value;

// Any kind other than the two article kinds, Eans included, reads with kTraean.
const CoopLayout &layoutOf(CoopReceiptKind kind)
{
    switch (kind) {
    case CoopReceiptKind::Articles:
        return kTraart;
    case CoopReceiptKind::ArticlesWithoutEan:
        return kTraarn;
    case CoopReceiptKind::Eans:
        break;
    }
    return kTraean;
}

// The columns of `articolo` a receipt writes besides `codart`.
QStringList articleColumns(CoopReceiptKind kind)
{
    QStringList columns{QStringLiteral("desart"), QStringLiteral("umart"), QStringLiteral("imbart"),
                        QStringLiteral("ivart"),  QStringLiteral("przart"), QStringLiteral("ea1art")};
    if (kind == CoopReceiptKind::Articles)
        columns << QStringLiteral("fl3art");
    return columns;
}

QList<Value> articleValues(CoopReceiptKind kind, const CoopRecord &r)
{
    // For Articles this gives 7 values matching 7 columns (ea1art takes the EAN, fl3art "Si"). For
    // ArticlesWithoutEan it gives 6 values, with ea1art written empty.
    QList<Value> values{r.description, r.unit, r.pack, r.vat, QVariant::fromValue(r.price)};
    if (kind == CoopReceiptKind::Articles)
        values << r.ean << QStringLiteral("Si");
    else
        values << QString();
    return values;
}

// The bar's position: each record moves it by the rounded step; it stops at the bar's end.
class Progress {
public:
    // The caller guarantees at least one record. For example, 8000 records give 20000 / 8000 =
    // 2.5, which rounds half-even to 2, and 3 records give 6666.67, which rounds to 6667. The bar
    // is reported at 0 once on construction.
    Progress(const std::function<void(int)> &report, int records)
        : m_report(report), m_step(int(roundHalfEven(double(kCoopProgressSpan) / double(records))))
    {
        show();
    }
    void advance()
    {
        // The clamp keeps the rounded steps from passing the bar's end. Three records at 6667
        // reach 20001, and 30000 records at a step of 1 stop at 20100.
        m_position = qMin(m_position + m_step, kCoopProgressEnd);
        show();
    }

private:
    void show() const
    {
        if (m_report)
            m_report(m_position);
    }
    // A reference to the caller's callback, which lives in the CoopReceipt for the whole receipt.
    const std::function<void(int)> &m_report;
    int m_step;
    int m_position = 0;
};

// Writes the records into the tables; for Articles also the lines of varart.txt into `varart`.
class Writer {
public:
    Writer(const std::shared_ptr<db::Database> &db, CoopReceiptKind kind, CoopResult &out)
        : m_kind(kind), m_out(out), m_eans(db)
    {
        // Eans needs only the lookup by description and the ea1art update; the other kinds look up
        // by primary key, then insert or update the article columns.
        if (kind == CoopReceiptKind::Eans) {
            m_byDescription = std::make_unique<db::BulkLookup>(db, QStringLiteral("articolo"), QStringLiteral("desart"),
                                                               QStringList{QStringLiteral("codart")});
            m_setEan = std::make_unique<db::BulkUpdate>(db, QStringLiteral("articolo"), QStringList{QStringLiteral("ea1art")});
            return;
        }
        m_byCode = std::make_unique<db::BulkLookup>(db, QStringLiteral("articolo"), QStringLiteral("primary"), QStringList());
        m_add = std::make_unique<db::BulkInsert>(db, QStringLiteral("articolo"),
                                                 QStringList{QStringLiteral("codart")} + articleColumns(kind));
        m_edit = std::make_unique<db::BulkUpdate>(db, QStringLiteral("articolo"), articleColumns(kind));
    }

    void write(const CoopRecord &r)
    {
        if (m_kind == CoopReceiptKind::Eans) {
            // A description that no article has counts as skipped and touches neither table.
            if (!m_byDescription->find(r.description)) {
                ++m_out.skipped;
                return;
            }
            // Column 0 is codart, the single column the description lookup returns.
            const Value code = m_byDescription->value(0);
            m_setEan->update(m_byDescription->rowid(), {r.ean});
            ++m_out.articlesChanged;
            placeEan(r.ean, code);
            return;
        }
        const QList<Value> values = articleValues(m_kind, r);
        // A known code has its columns overwritten; an unknown one is inserted with the code
        // placed first, matching the insert's column list.
        if (m_byCode->find(r.code)) {
            m_edit->update(m_byCode->rowid(), values);
            ++m_out.articlesChanged;
        } else {
            m_add->insert(QList<Value>{r.code} + values);
            ++m_out.articlesAdded;
        }
        // Articles without EAN leave the EAN rows untouched.
        if (m_kind == CoopReceiptKind::Articles)
            placeEan(r.ean, r.code);
    }

private:
    void placeEan(const QString &ean, const Value &code)
    {
        // Every outcome other than Added is counted as moved.
        if (m_eans.place(ean, code) == EanRows::Outcome::Added)
            ++m_out.eansAdded;
        else
            ++m_out.eansMoved;
    }

    CoopReceiptKind m_kind;
    CoopResult &m_out;
    EanRows m_eans;
    std::unique_ptr<db::BulkLookup> m_byCode;
    std::unique_ptr<db::BulkInsert> m_add;
    std::unique_ptr<db::BulkUpdate> m_edit;
    std::unique_ptr<db::BulkLookup> m_byDescription;
    std::unique_ptr<db::BulkUpdate> m_setEan;
};

CoopResult refused(CoopOutcome outcome, const QString &message)
{
    CoopResult r;
    r.outcome = outcome;
    r.message = message;
    return r;
}

} // namespace

QString coopArticleFileKey()
{
    return QStringLiteral("files/variazioni_articoli");
}

QString viraArticlesFile(const QString &disco)
{
    return disco + QStringLiteral("\\app\\art_vira.txt");
}

QString viraEansFile(const QString &disco)
{
    return disco + QStringLiteral("\\app\\codean.txt");
}

CoopResult receiveCoopFile(const CoopReceipt &in)
{
    const CoopLayout &layout = layoutOf(in.kind);
    // A missing file is refused before it is read, so a missing file and an unreadable one give
    // different outcomes.
    if (!platform::isFile(in.inputFile))
        return refused(CoopOutcome::FileMissing, QStringLiteral("Il file %1 non esiste: nessun articolo è stato aggiornato.")
                                                     .arg(in.inputFile));
    QStringList lines;
    QString error;
    if (!readTextLines(platform::hostPath(in.inputFile), &lines, &error))
        return refused(CoopOutcome::Failed, QStringLiteral("Il file %1 non si può leggere: %2").arg(in.inputFile, error));
    std::vector<CoopRecord> records;
    // Lines that fail isCoopRecord are dropped, so a file of blank lines ends as NoRecords.
    for (const QString &line : std::as_const(lines))
        if (isCoopRecord(line))
            records.push_back(readCoopRecord(layout, line));
    if (records.empty())
        return refused(CoopOutcome::NoRecords,
                       QStringLiteral("Il file %1 non contiene articoli: nessun articolo è stato aggiornato.").arg(in.inputFile));

    // varart.txt is written beside its place and takes it only after the commit.
    std::unique_ptr<QSaveFile> varart;
    // Opened before the transaction, so an unwritable place is refused before any row is touched.
    if (in.kind == CoopReceiptKind::Articles) {
        varart = std::make_unique<QSaveFile>(platform::hostPathForWrite(in.varartFile));
        if (!varart->open(QIODevice::WriteOnly))
            return refused(CoopOutcome::Failed, QStringLiteral("Il file %1 non si può scrivere: %2")
                                                    .arg(in.varartFile, varart->errorString()));
    }

    CoopResult out;
    out.records = int(records.size());
    // Reached only after every refusal has been ruled out, so the caller's UI changes only for a
    // receipt that will run.
    if (in.started)
        in.started();
    try {
        const auto db = db::Database::open(in.dbPath);
        // The inner block ends the Writer's bulk statements and the Progress before the flush and
        // the commit.
        db::Transaction tr(db);
        {
            Writer writer(db, in.kind, out);
            Progress progress(in.progress, out.records);
            // Each record's variation lines are built against the code of the record before it;
            // the first record gets 0.
            qint32 previousCode = 0;
            for (const CoopRecord &r : records) {
                progress.advance();
                if (in.record)
                    in.record(r);
                writer.write(r);
                if (varart) {
                    const QStringList varartLines = pricelist::varartLines(r, previousCode);
                    for (const QString &l : varartLines)
                        varart->write(toWin1252(l) + "\r\n");
                    out.varartLines += int(varartLines.size());
                }
                previousCode = r.code;
            }
        }
        // A full disk shows here, while the rows can still be taken back.
        if (varart && (!varart->flush() || varart->error() != QFileDevice::NoError))
            throw db::DbError(QStringLiteral("Il file %1 non si può scrivere: %2").arg(in.varartFile, varart->errorString()));
        tr.commit();
    } catch (const db::DbError &e) {
        return refused(CoopOutcome::Failed,
                       QStringLiteral("Aggiornamento non riuscito, gli archivi sono rimasti come prima:\n") + e.text());
    }
    // The rows are already committed here. If QSaveFile cannot replace the old file, the old
    // varart.txt stays and the outcome says so. On the earlier returns, the unique_ptr destroys
    // the QSaveFile without a commit, which discards the temporary file.
    if (varart && !varart->commit()) {
        out.outcome = CoopOutcome::VarartNotReplaced;
        out.message = QStringLiteral("Gli articoli sono stati aggiornati, ma il file %1 per i terminali non si può "
                                     "scrivere: %2")
                          .arg(in.varartFile, varart->errorString());
        return out;
    }
    out.outcome = CoopOutcome::Completed;
    return out;
}

} // namespace brex::pricelist

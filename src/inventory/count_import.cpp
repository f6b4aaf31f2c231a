/*
 * Imports a terminal's count readings into the inventario table under a given year and month.
 * readReadings loads the file's lines, and parseFixed splits each line into readings by the
 * CountLayout. Each reading is priced either through the program's own EAN map and articles or
 * through the store program's articoli table. BulkInsert then writes one row per reading, numbered
 * after the month's last line. All inserts share one transaction; a file to be removed is set
 * aside inside it before commit. Any DbError yields an error with zero rows.
 */
#include "inventory/count_import.h"

#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/set_aside.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "core/values/textfile.h"
#include "inventory/inventory_records.h"
#include "shop/article_pickers.h"
#include "terminals/readers/lookups.h"

namespace brex::inventory {

namespace {

// A one-reading-per-line layout: the code at 1-13 and the quantity at its columns, in a line of `record`.
readers::RecordLayout fixedLayout(int record, int quantityColumn, int quantityWidth)
{
    // Telxon, for example, is a 17-character record with the code at 1-13 and a 4-wide quantity at
    // 14.
    readers::RecordLayout l;
    l.record = record;
    l.codeColumn = 1;
    l.codeWidth = 13;
    l.quantityColumn = quantityColumn;
    l.quantityWidth = quantityWidth;
    return l;
}

// One row of `inventario` as the imports write it (`imballo` is always 1, so pieces equal the count).
struct CountRow {
    qint32 articolo = 0;
    QString ean;
    // These defaults stand for a code no article matches: such a row is still written, with found
    // false.
    QString descrizione = fitLeft(QLatin1String(kNotFoundDescription), 30);
    double quantita = 0;
    bool found = false;
    Currency prezzo;
    qint16 iva = 0;
    QString unitam = QStringLiteral("00");
};

bool allDigits(const QString &text)
{
    // An empty text fails, so a year box holding only blanks is refused as Invalid once trimmed.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A readings file name built from a record field: no path, no character Windows refuses in a name.
bool safeFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c.unicode() < 32 || forbidden.contains(c))
            return false;
    return true;
}

// The folder part of a Windows path ("C:\meteor\dati1.dat" -> "C:\meteor").
QString folderOf(const QString &windowsPath)
{
    // A path with no backslash gives an empty folder, which makes importCounts skip settling
    // set-aside files.
    const qsizetype slash = windowsPath.lastIndexOf(QLatin1Char('\\'));
    return slash < 0 ? QString() : windowsPath.left(slash);
}

// The program's own articles: the EAN map, then the article.
class OwnArticles {
public:
    explicit OwnArticles(const std::shared_ptr<db::Database> &data) : m_tables(data) {}

    void lookUp(const QString &code, bool articleFromEan, CountRow &row)
    {
        // The code is kept even when nothing matches. If the EAN is known but its article is not,
        // the row stays not found.
        row.ean = code;
        const std::optional<qint64> codare = m_tables.articleOfEan(code);
        if (!codare)
            return;
        // Only with articleFromEan does articolo take the EAN's article number; otherwise it stays
        // 0 even for a found article.
        if (articleFromEan)
            row.articolo = qint32(*codare);
        const std::optional<readers::Article> art = m_tables.article(*codare);
        if (!art)
            return;
        row.found = true;
        row.descrizione = fitLeft(art->description, 30);
        row.prezzo = art->price;
        row.iva = art->vat;
        row.unitam = fitLeft(art->unit, 2);
    }

private:
    readers::Tables m_tables;
};

// The store program's `articoli`, sought by its key as a 16-character text.
class StoreArticles {
public:
    explicit StoreArticles(const std::shared_ptr<db::Database> &articles)
        : m_lookup(articles, QStringLiteral("articoli"), QStringLiteral("IDArticolo"),
                   {QStringLiteral("Descrizione"), QStringLiteral("costo"), QStringLiteral("scontoa"),
                    QStringLiteral("sconto1"), QStringLiteral("sconto2"), QStringLiteral("sconto3"),
                    QStringLiteral("sconto4"), QStringLiteral("iva"), QStringLiteral("Unità_misura")})
    {
    }

    // The code's leading zeros are stripped; a code that is then shorter than 13 characters is sought once
    // more with one leading zero. The code stored is the one found, or the one sought last, always whole.
    void lookUp(const QString &code, CountRow &row)
    {
        row.ean = code;
        // Example: "0000123456789" gives first 4 and stripped "123456789" padded to 13, sought as
        // 16 characters. If that is not found, "0123456789" padded to 13 is tried. A code with 13
        // significant digits gets only one try.
        qsizetype first = 0;
        while (first < code.size() && code.at(first) == QLatin1Char('0'))
            ++first;
        const QString stripped = fitLeft(code.mid(first), 13);
        // Zeros only (or nothing): no article can be meant.
        if (stripped.trimmed().isEmpty())
            return;
        row.ean = stripped;
        if (find(fitLeft(stripped, 16), row))
            return;
        const QString significant = stripped.trimmed();
        if (significant.size() >= 13)
            return;
        row.ean = fitLeft(QLatin1Char('0') + significant, 13);
        find(fitLeft(row.ean, 16), row);
    }

private:
    bool find(const QString &key, CountRow &row)
    {
        if (!m_lookup.find(key))
            return false;
        row.found = true;
        // Values are read by their index in the field list given to BulkLookup: 0 the description,
        // 1-6 cost and the five discounts, 7 VAT, 8 unit. A null description or unit becomes
        // blank.
        const db::Value description = m_lookup.value(0);
        row.descrizione = fitLeft(db::isNull(description) ? QString() : description.toString(), 30);
        row.prezzo = netCostCurrency({m_lookup.value(1), m_lookup.value(2), m_lookup.value(3), m_lookup.value(4),
                                      m_lookup.value(5), m_lookup.value(6)});
        row.iva = qint16(m_lookup.value(7).toInt());
        const db::Value unit = m_lookup.value(8);
        row.unitam = fitLeft(db::isNull(unit) ? QString() : unit.toString(), 2);
        return true;
    }

    db::BulkLookup m_lookup;
};

// The table of imported files lets a set-aside readings file be settled after a crash; inventory databases
// installed before it existed lack it.
void ensureImportedFilesTable(db::Database &inv)
{
    // The name is compared ignoring case, so an existing table in any letter case is not created a
    // second time.
    for (const QString &t : inv.tableNames())
        if (t.compare(QLatin1String(db::kImportedFilesTable), Qt::CaseInsensitive) == 0)
            return;
    inv.execute(db::importedFilesTableDdl());
}

// The file's lines; an Italian reason when there are none to import.
bool readReadings(const QString &readingsPath, QStringList *lines, QString *why)
{
    // The checks come in order: no name, no file at the host form of the Windows path, unreadable,
    // no lines. Each one sets its own reason.
    if (readingsPath.trimmed().isEmpty()) {
        *why = QStringLiteral("Attenzione !!  Il file dei dati del terminalino non è stato indicato.");
        return false;
    }
    const QString host = platform::hostPath(readingsPath);
    if (!QFileInfo(host).isFile()) {
        *why = QStringLiteral("File Dati Terminalino ") + readingsPath + QStringLiteral(" non esiste ...");
        return false;
    }
    QString error;
    if (!readTextLines(host, lines, &error)) {
        *why = QStringLiteral("Il file dei dati del terminalino %1 non si può leggere:\n%2").arg(readingsPath, error);
        return false;
    }
    if (lines->isEmpty()) {
        *why = QStringLiteral("Il file dei dati del terminalino %1 è vuoto: nessun conteggio da importare.")
                   .arg(readingsPath);
        return false;
    }
    return true;
}

} // namespace

CountLayout telxonCountLayout()
{
    CountLayout l;
    l.record = fixedLayout(17, 14, 4);
    return l;
}

CountLayout meteorCountLayout(qint32 codpdv)
{
    CountLayout l;
    // For the store kMeteorOrderFileStore the quantity sits at column 47, and meteorCountFile
    // picks dati1.dat instead of inve1.dat.
    const int quantity = codpdv == kMeteorOrderFileStore ? 47 : 44;
    l.record = fixedLayout(57, quantity, 5);
    l.skipZero = true;
    return l;
}

CountLayout eacqCountLayout()
{
    CountLayout l;
    // Eacq codes are normalised by eacqCode, zero counts are skipped, and the article number comes
    // from the EAN map.
    l.record = fixedLayout(40, 36, 5);
    l.normaliseCode = true;
    l.skipZero = true;
    l.articleFromEan = true;
    return l;
}

CountLayout storeCountLayout()
{
    CountLayout l;
    // Store counts are priced from the store program's articles; zero counts are still written.
    l.record = fixedLayout(57, 47, 5);
    l.articles = CountArticles::Store;
    return l;
}

QString telxonCountFile(const QString &disco, const QString &cartel, const QString &preinv, const QString &azicod)
{
    // Example: preinv "INV" and code "12" give "INV0012.DAT", appended to disco and cartel. A
    // blank code or a name with a forbidden character gives an empty path.
    const QString name = preinv + QStringLiteral("00") + azicod + QStringLiteral(".DAT");
    if (azicod.trimmed().isEmpty() || !safeFileName(name))
        return QString();
    return disco + cartel + name;
}

QString meteorCountFile(const QString &disco, qint32 codpdv)
{
    return disco + (codpdv == kMeteorOrderFileStore ? QStringLiteral("\\meteor\\dati1.dat")
                                                    : QStringLiteral("\\meteor\\inve1.dat"));
}

QString eacqCode(const QString &code)
{
    // Example: "12345" is padded to 13, with its first blank at 5, and becomes eight zeros and
    // "12345" = "0000000012345". A code with no blank, or one starting with a blank, is returned
    // padded but otherwise unchanged.
    const QString code13 = fitLeft(code, 13);
    const qsizetype blank = code13.indexOf(QLatin1Char(' '));
    if (blank <= 0)
        return code13;
    return QString(13 - blank, QLatin1Char('0')) + code13.left(blank);
}

CountMonth checkCountMonth(const QString &annoText, const QString &meseText, int *anno, int *mese)
{
    // Only truly empty boxes give Empty. A box of blanks trims to nothing and fails allDigits,
    // giving Invalid.
    if (annoText.isEmpty() || meseText.isEmpty())
        return CountMonth::Empty;
    const QString a = annoText.trimmed();
    const QString m = meseText.trimmed();
    if (!allDigits(a) || !allDigits(m) || a.size() > 4 || m.size() > 2)
        return CountMonth::Invalid;
    const int year = a.toInt();
    const int month = m.toInt();
    // Years 2000-2049 and months 1-12 are accepted. The outputs are written only on Ok.
    if (year < 2000 || year > 2049 || month < 1 || month > 12)
        return CountMonth::Invalid;
    *anno = year;
    *mese = month;
    return CountMonth::Ok;
}

CountImportResult importCounts(const QString &readingsPath, const CountLayout &layout, int anno, int mese,
                               bool removeFile, const CountProgress &progress)
{
    CountImportResult result;
    const Perfil &paths = mod().perfil;
    try {
        // A file an earlier run left aside (the program died during its import) is settled first.
        if (removeFile && !folderOf(readingsPath).isEmpty())
            db::restoreSetAsideFiles(folderOf(readingsPath), paths.perinv);

        QStringList lines;
        if (!readReadings(readingsPath, &lines, &result.error))
            return result;

        std::unique_ptr<OwnArticles> own;
        std::unique_ptr<StoreArticles> store;
        if (layout.articles == CountArticles::Own) {
            own = std::make_unique<OwnArticles>(db::Database::open(paths.perdat));
        } else {
            // For store pricing, a missing store database is reported before the inventory
            // database is opened.
            const QString articles = shop::externalArticlesDatabase();
            if (articles.isEmpty()) {
                result.error = shop::externalArticlesMissingText();
                return result;
            }
            store = std::make_unique<StoreArticles>(db::Database::open(articles));
        }

        const std::shared_ptr<db::Database> inv = db::Database::open(paths.perinv);
        // The imported-files table is created before the transaction begins.
        if (removeFile)
            ensureImportedFilesTable(*inv);
        db::Transaction tr(inv);
        // Numbering continues from the month's last line, so imported rows follow those already
        // there.
        qint32 ns = lastInventoryNs(paths.perinv, anno, mese);
        db::BulkInsert add(inv, QStringLiteral("inventario"),
                           {QStringLiteral("anno"), QStringLiteral("mese"), QStringLiteral("ns"),
                            QStringLiteral("articolo"), QStringLiteral("ean"), QStringLiteral("descrizione"),
                            QStringLiteral("quantita"), QStringLiteral("imballo"), QStringLiteral("Colli"),
                            QStringLiteral("prezzo"), QStringLiteral("iva"), QStringLiteral("unitam"),
                            QStringLiteral("totrig")});
        QVector<readers::Reading> readings;
        for (int i = 0; i < lines.size(); ++i) {
            readings.clear();
            readers::parseFixed(lines.at(i), layout.record, readings);
            for (const readers::Reading &reading : std::as_const(readings)) {
                if (layout.skipZero && reading.quantity == 0)
                    continue;
                CountRow row;
                row.quantita = reading.quantity;
                if (own)
                    own->lookUp(layout.normaliseCode ? eacqCode(reading.code) : reading.code, layout.articleFromEan, row);
                else
                    store->lookUp(reading.code, row);
                // ns is capped at the qint16 maximum, 32767. A reading that would pass it throws,
                // and the catch reports zero rows for the whole run.
                if (ns >= std::numeric_limits<qint16>::max())
                    throw db::DbError(QStringLiteral("Il mese %1/%2 ha già il numero massimo di righe (%3).")
                                          .arg(mese)
                                          .arg(anno)
                                          .arg(std::numeric_limits<qint16>::max()),
                                      paths.perinv);
                ++ns;
                // Colli and the total are filled only for a found article, while an unknown code
                // keeps its count. Example: a count of 3 at 2.50 totals 7.50.
                const double pieces = row.found ? row.quantita : 0;
                const Currency amount = row.found ? Currency::fromDouble(row.quantita) * row.prezzo : Currency();
                add.insert({anno, mese, ns, row.articolo, row.ean, row.descrizione, row.quantita, 1, pieces,
                            QVariant::fromValue(row.prezzo), row.iva, row.unitam, QVariant::fromValue(amount)});
                ++result.rows;
            }
            // Progress counts lines, not readings: done is the lines processed and total is all
            // lines, including lines that gave no reading.
            if (progress)
                progress(i + 1, int(lines.size()));
        }

        db::SetAsideFile aside;
        if (removeFile) {
            QString why;
            // When the file cannot be set aside, the whole import is rolled back and reported with
            // zero rows.
            if (!aside.setAside(inv, readingsPath, &why)) {
                tr.rollback();
                result.rows = 0;
                result.error = QStringLiteral("Inventario non importato: ") + why + QLatin1Char('.');
                return result;
            }
        }
        tr.commit();
        // committed() runs only after the commit succeeds.
        aside.committed();
        result.ok = true;
    } catch (const db::DbError &e) {
        // The count is reset because the rows were not committed.
        result.rows = 0;
        result.error = QStringLiteral("Inventario non importato, nessuna riga scritta:\n") + e.text();
    }
    return result;
}

} // namespace brex::inventory

#include "excel_lists/price_sheet_import.h"

#include <QSet>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"
#include "core/platform/workbook.h"
#include "core/values/numbers.h"
#include "excel_lists/sheet_cells.h"

namespace brex::excel_lists {

namespace {

const QString kSheetName = QStringLiteral("foglio1");
const QString kUnchanged = QStringLiteral(" Articoli, codici EAN e gruppi restano come erano.");
// Rows named one by one in the closing message; the rest are counted.
constexpr int kRowsNamed = 20;

enum Column { kEan = 2, kDescription = 4, kGroupCode = 6, kGroupName = 7, kCost = 9, kVat = 10, kPackage = 12,
              kCode = 13 };

// A row that names a group or carries an article, read whole before anything is written.
struct SheetRow {
    qint64 row = 0;
    bool namesGroup = false;
    qint32 groupCode = 0;
    QString groupName; // 20 characters at most
    bool hasArticle = false;
    qint32 code = 0;
    double package = 0;
    QString ean; // 13 characters
    QString description;
    float cost = 0;
    QString vat; // 2 characters at most
};

QString refused(const QString &why)
{
    return QStringLiteral("Attenzione !!! ") + why + kUnchanged;
}

// Only a bare name of a file in the install folder: a folder separator, a drive, a wildcard or ".." would let a
// typed name reach any file.
QString nameProblem(const QString &name)
{
    if (name.isEmpty())
        return refused(QStringLiteral("Non è stato indicato il file Excel da importare."));
    if (!isBareFileName(name))
        return refused(QStringLiteral("Il nome del file \"%1\" non è valido: indicare un file della cartella del "
                                      "programma.")
                           .arg(name));
    return QString();
}

QString rangeProblem(qint64 first, qint64 last)
{
    if (first < 1)
        return refused(QStringLiteral("La riga iniziale da elaborare deve essere almeno 1."));
    if (first > last)
        return refused(QStringLiteral("La riga iniziale da elaborare (%1) viene dopo la riga finale (%2).")
                           .arg(first)
                           .arg(last));
    if (last > kMaxSheetRow)
        return refused(QStringLiteral("La riga finale da elaborare (%1) è oltre l'ultima riga di un foglio (%2).")
                           .arg(last)
                           .arg(kMaxSheetRow));
    return QString();
}

// The cost cell as a single-precision number: a number as it is, a text in the Italian form ("1,25",
// "1.234,50"), an empty cell 0. Nothing when the cell holds no number (a text, an error) or one too large.
std::optional<float> costOf(const platform::CellValue &cell)
{
    double value = 0;
    switch (cell.kind) {
    case platform::CellValue::Kind::Empty:
        return 0.0f;
    case platform::CellValue::Kind::Number:
        value = cell.number;
        break;
    case platform::CellValue::Kind::Boolean:
        value = cell.number != 0 ? -1 : 0; // a true cell is -1 as a number, as in the spreadsheet's macros
        break;
    case platform::CellValue::Kind::Text:
        if (cell.text.trimmed().isEmpty())
            return 0.0f;
        if (!parseItalianNumber(cell.text, &value))
            return std::nullopt;
        break;
    case platform::CellValue::Kind::Error:
        return std::nullopt;
    }
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
        return std::nullopt;
    return static_cast<float>(value);
}

// A single-precision number as the window shows it: seven significant digits, decimal comma ("1,1", "12").
QString singleText(float value)
{
    QString text = QString::number(double(value), 'g', 7);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

// "12, 40 e altre 3".
QString rowList(const QList<qint64> &rows)
{
    QStringList named;
    for (int i = 0; i < rows.size() && i < kRowsNamed; ++i)
        named << QString::number(rows.at(i));
    QString text = named.join(QStringLiteral(", "));
    if (rows.size() > kRowsNamed)
        text += QStringLiteral(" e altre %1").arg(rows.size() - kRowsNamed);
    return text;
}

QString skippedNotice(const QList<qint64> &articleRows, const QList<qint64> &groupRows)
{
    if (articleRows.isEmpty() && groupRows.isEmpty())
        return QString();
    QString text = QStringLiteral("Importazione terminata. Alcune righe del foglio non sono state scritte perché "
                                  "il loro codice era già su una riga precedente:");
    if (!articleRows.isEmpty())
        text += QStringLiteral("\ncodice articolo già scritto, righe ") + rowList(articleRows);
    if (!groupRows.isEmpty())
        text += QStringLiteral("\ncodice gruppo già scritto, righe ") + rowList(groupRows);
    return text;
}

// Reads every row of the range that names a group or carries an article. False with `refusal` when a cost
// cell holds no number.
bool readRows(const platform::Worksheet &sheet, qint64 first, qint64 last, QList<SheetRow> *rows, QString *refusal)
{
    for (qint64 r = first; r <= last; ++r) {
        const int row = int(r);
        SheetRow sr;
        sr.row = r;
        sr.code = toInt32(cellNumber(sheet, row, kCode));
        sr.package = cellNumber(sheet, row, kPackage);
        const QString groupName = sheet.value(row, kGroupName).toString();
        const double groupCode = cellNumber(sheet, row, kGroupCode);
        if (!groupName.isEmpty() && groupCode != 0) {
            sr.namesGroup = true;
            sr.groupCode = toInt32(groupCode);
            sr.groupName = groupName.left(20);
        }
        if (sr.code != 0) {
            sr.hasArticle = true;
            sr.ean = sheet.value(row, kEan).toString().leftJustified(13, QLatin1Char(' '), true);
            sr.description = sheet.value(row, kDescription).toString();
            const platform::CellValue costCell = sheet.value(row, kCost);
            const std::optional<float> cost = costOf(costCell);
            if (!cost) {
                *refusal = refused(
                    QStringLiteral("Alla riga %1 del foglio il costo (colonna 9) \"%2\" non è un numero.")
                        .arg(r)
                        .arg(costCell.toString()));
                return false;
            }
            sr.cost = *cost;
            sr.vat = formatNumber(cellNumber(sheet, row, kVat), QStringLiteral("00")).left(2);
        }
        if (sr.namesGroup || sr.hasArticle)
            rows->append(sr);
    }
    return true;
}

} // namespace

qint64 sheetRowNumber(const QString &boxText)
{
    return roundHalfEven(fieldNumber(boxText));
}

PriceSheetResult importPriceSheet(const PriceSheetImport &import,
                                  const std::function<void(const PriceSheetStep &)> &progress)
{
    PriceSheetResult result;
    result.refusal = nameProblem(import.fileName);
    if (result.refusal.isEmpty())
        result.refusal = rangeProblem(import.firstRow, import.lastRow);
    if (!result.refusal.isEmpty())
        return result;

    // The whole range is read, and the workbook let go, before the tables are touched: a workbook that cannot be
    // read, or holds no article, must never leave the shop without its article master.
    QList<SheetRow> rows;
    {
        platform::Workbook book;
        if (!book.open(platform::hostPath(import.folder + import.fileName))) {
            result.refusal = refused(book.errorText());
            return result;
        }
        const std::optional<platform::Worksheet> sheet = book.worksheet(kSheetName);
        if (!sheet) {
            result.refusal = refused(book.errorText());
            return result;
        }
        if (!readRows(*sheet, import.firstRow, import.lastRow, &rows, &result.refusal))
            return result;
    }
    if (std::none_of(rows.cbegin(), rows.cend(), [](const SheetRow &r) { return r.hasArticle; })) {
        result.refusal = refused(QStringLiteral("Nelle righe da %1 a %2 del foglio \"%3\" non c'è nessun articolo "
                                                "(codice nella colonna 13).")
                                     .arg(import.firstRow)
                                     .arg(import.lastRow)
                                     .arg(kSheetName));
        return result;
    }

    auto database = db::Database::open(import.dbPath);
    db::Transaction tr(database);
    for (const char *table : {"articolo", "codean", "gruppi"})
        database->execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));

    db::BulkInsert addArticle(database, QStringLiteral("articolo"),
                              {QStringLiteral("codart"), QStringLiteral("ea1art"), QStringLiteral("ivart"),
                               QStringLiteral("imbart"), QStringLiteral("desart"), QStringLiteral("przart"),
                               QStringLiteral("desgru"), QStringLiteral("tipges"), QStringLiteral("tipart"),
                               QStringLiteral("colli"), QStringLiteral("umart"), QStringLiteral("codrep")});
    db::BulkInsert addGroup(database, QStringLiteral("gruppi"),
                            {QStringLiteral("codice"), QStringLiteral("descrizione")});
    db::BulkInsert addEan(database, QStringLiteral("codean"), {QStringLiteral("codare"), QStringLiteral("eanare")});
    // EANs are compared as the database compares them (case and trailing blanks ignored), so the EAN map holds
    // one row per EAN exactly as a look-up there would see it.
    db::BulkLookup findEan(database, QStringLiteral("codean"), QStringLiteral("keyean"), {QStringLiteral("codare")});

    // No current group until a row names one: its articles get no group code and no group description.
    db::Value groupCode;
    db::Value groupName;
    QSet<qint32> codesWritten;
    QSet<qint32> groupsWritten;
    PriceSheetStep step;
    step.total = import.lastRow - import.firstRow + 1;
    qsizetype next = 0;
    for (qint64 r = import.firstRow; r <= import.lastRow; ++r) {
        step.counter = r - import.firstRow + 1;
        step.hasArticle = false;
        if (next < rows.size() && rows.at(next).row == r) {
            const SheetRow &sr = rows.at(next++);
            if (sr.namesGroup) {
                // A repeated group code still becomes the current group; only its row is not written twice.
                groupCode = sr.groupCode;
                groupName = sr.groupName;
                if (groupsWritten.contains(sr.groupCode)) {
                    result.skippedGroupRows << r;
                } else {
                    addGroup.insert({sr.groupCode, sr.groupName});
                    groupsWritten.insert(sr.groupCode);
                    ++result.groups;
                }
            }
            if (sr.hasArticle && codesWritten.contains(sr.code)) {
                result.skippedArticleRows << r;
            } else if (sr.hasArticle) {
                addArticle.insert({sr.code, sr.ean, toInt16(fieldNumber(sr.vat)), sr.package, sr.description.left(30),
                                   double(sr.cost), groupName, QStringLiteral("M"), db::Value(), db::Value(),
                                   QStringLiteral("CT"), groupCode});
                codesWritten.insert(sr.code);
                ++result.articles;
                // Bound, never placed in an SQL text: an EAN holding a quote is looked up as it stands.
                if (!findEan.find(sr.ean)) {
                    addEan.insert({sr.code, sr.ean});
                    ++result.eans;
                }
                step.hasArticle = true;
                step.code = sr.code;
                step.ean = sr.ean;
                step.description = sr.description;
                step.cost = singleText(sr.cost);
                step.vat = sr.vat;
                step.package = platform::CellValue::ofNumber(sr.package).toString();
                result.hasArticle = true;
                result.lastCode = sr.code;
                result.lastEan = sr.ean;
            }
        }
        if (progress)
            progress(step);
    }
    tr.commit();
    result.counter = step.total;
    result.notice = skippedNotice(result.skippedArticleRows, result.skippedGroupRows);
    return result;
}

} // namespace brex::excel_lists

/*
 * Turns the rows of an order worksheet into order lines. readOrderSheet copies the value and the
 * shown text of columns A and B out of the workbook. importOrderSheet then picks the order number
 * and creates the header when it is missing. For each row it resolves the article through the
 * `codean` EAN map, checks it in `articolo`, and either appends a line or adds packages to the
 * article's line already in the order. All writes share one transaction on the main database,
 * committed after the last row, and the callback is told of each row as it is handled.
 */
#include "orders/excel_order_import.h"

#include <QRegularExpression>

#include <cmath>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/open_source.h"
#include "core/db/recordset.h"
#include "core/db/sqlquote.h"
#include "core/db/transaction.h"
#include "core/platform/printer.h"
#include "core/values/currency.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "orders/numbering.h"

namespace brex::orders {

using db::openSource;
using platform::CellValue;

namespace {

// The highest row a worksheet has; a larger "last row" reads nothing more.
constexpr int kMaxSheetRow = 1048576;

// A not-found entry is this prefix followed directly by the internal article number or the
// 13-character EAN, e.g. "Codice non presente :1234567".
const QString kNotFoundPrefix = QStringLiteral("Codice non presente :");

// The value of a numeric text (see isNumericText); 0 when it is none.
double numberOfText(const QString &text)
{
    // The pattern is the same one isNumericText uses: group 1 is the mantissa in Italian form and
    // group 2 an optional exponent, so "8,00123E+12" reads as 8.00123 x 10^12.
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?[0-9.,]+)(?:[eE]([-+]?[0-9]+))?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return 0;
    double mantissa = 0;
    // A mantissa the Italian parser rejects also reads as 0, the same as text that fails the
    // pattern.
    if (!parseItalianNumber(m.captured(1), &mantissa))
        return 0;
    if (m.captured(2).isEmpty())
        return mantissa;
    return mantissa * std::pow(10.0, m.captured(2).toInt());
}

// A cell's number: its value, or the number its text reads as.
double numberOfCell(const CellValue &cell, const QString &text)
{
    // Only text cells go through the Italian parser.
    if (cell.isNumber())
        return cell.number;
    return numberOfText(text);
}

// Column B counts as a quantity when it is empty (0), a number, or a text that reads as one.
bool quantityCellIsNumeric(const OrderSheetRow &r)
{
    // Any other kind of cell makes the import skip the row.
    switch (r.quantity.kind) {
    case CellValue::Kind::Empty:
    case CellValue::Kind::Number:
        return true;
    case CellValue::Kind::Text:
        return isNumericText(r.quantityText);
    default:
        return false;
    }
}

// Packages of a row. A number cell gives its value; the text shown in the cell is not read back, because a
// thousands point or a decimal comma there ("1.000", "1,5") would turn the quantity into its first group.
double quantityOf(const OrderSheetRow &r)
{
    if (r.quantity.isEmpty())
        return 0;
    if (r.quantity.isNumber())
        return r.quantity.number;
    if (isNumericText(r.quantityText))
        return numberOfText(r.quantityText);
    return leadingNumber(r.quantityText);
}

// The text of the code that tells an internal code (at most 8 characters) from an EAN code. A whole number
// counts with all its digits: the text the cell shows depends on the column's width, and a long EAN code
// squeezed into "8,01E+12" would otherwise pass for an internal code.
QString codeTextOf(const OrderSheetRow &r)
{
    const double v = r.code.number;
    // The 1e15 bound keeps the value inside what a double and a qint64 hold exactly, so
    // 8001234567890 becomes "8001234567890" (13 characters) rather than the cell's shown
    // "8,00123E+12".
    if (r.code.isNumber() && std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return r.codeText;
}

Currency roundedAmount(Currency price, double pieces)
{
    return Currency::fromDouble((price * pieces).toDouble2());
}

} // namespace

bool isNumericText(const QString &text)
{
    // Unlike numberOfText, only the mantissa has to parse here; the exponent only has to match the
    // digit pattern.
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?[0-9.,]+)(?:[eE]([-+]?[0-9]+))?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    double mantissa = 0;
    return parseItalianNumber(m.captured(1), &mantissa);
}

bool readOrderSheet(const QString &hostPath, int sheetNumber, int firstRow, int lastRow, QList<OrderSheetRow> *rows,
                    QString *error)
{
    // The list is cleared first, so a failure leaves it empty.
    rows->clear();
    platform::Workbook book;
    if (!book.open(hostPath)) {
        *error = book.errorText();
        return false;
    }
    const std::optional<platform::Worksheet> sheet = book.worksheet(sheetNumber);
    if (!sheet) {
        *error = book.errorText();
        return false;
    }
    // The range is clamped to rows 1..1048576; a first row above the last gives an empty list and
    // still returns true.
    const int last = std::min(lastRow, kMaxSheetRow);
    for (int r = std::max(firstRow, 1); r <= last; ++r) {
        OrderSheetRow row;
        row.row = r;
        row.code = sheet->value(r, 1);
        row.codeText = sheet->text(r, 1);
        row.quantity = sheet->value(r, 2);
        row.quantityText = sheet->text(r, 2);
        rows->append(row);
    }
    book.close();
    return true;
}

SheetImportResult importOrderSheet(const SheetImport &import, const QList<OrderSheetRow> &rows,
                                   const std::function<void(const SheetRowShown &)> &shown)
{
    SheetImportResult result;
    std::shared_ptr<db::Database> database = db::Database::open(import.dbPath);
    // The transaction covers every write below; the early returns for the two refusal statuses
    // happen before anything is written.
    db::Transaction tr(database);

    // The order: the next number of the year, or the last order of the year.
    qint32 number = 1;
    {
        db::DataSource headers = openSource(import.dbPath, QStringLiteral("SELECT * FROM testa WHERE Anno=")
                                                               + db::sqlNumber(import.year)
                                                               + QStringLiteral(" ORDER BY Numero"));
        // The order number comes from the highest Numero of the year; in NewOrder mode a year
        // without orders starts at 1.
        if (headers.recordCount() > 0) {
            headers.moveLast();
            const qint32 last = headers.field(QStringLiteral("Numero")).toInt();
            if (import.mode == SheetImportMode::NewOrder) {
                number = last + 1;
            } else {
                // A transmitted order is closed: lines added now would never reach the distribution centre.
                if (headers.field(QStringLiteral("fl3ts")).toString().trimmed().compare(QLatin1String("T"),
                                                                                       Qt::CaseInsensitive)
                    == 0) {
                    result.status = SheetImportResult::Status::LastOrderSent;
                    result.number = last;
                    return result;
                }
                number = last;
            }
        } else if (import.mode == SheetImportMode::AddToLast) {
            result.status = SheetImportResult::Status::NoOrderToAddTo;
            return result;
        }
    }
    result.number = number;

    // Line queries use the movement columns bnumer and bannoc, and the condition is built once for
    // the chosen order.
    const QString orderWhere = QStringLiteral(" bnumer = ") + db::sqlNumber(number) + QStringLiteral(" and  bannoc = ")
                               + db::sqlNumber(import.year);
    {
        db::DataSource header = openSource(import.dbPath, QStringLiteral("SELECT * FROM testa WHERE numero = ")
                                                              + db::sqlNumber(number) + QStringLiteral(" and  anno = ")
                                                              + db::sqlNumber(import.year));
        // In AddToLast mode the header already exists. In NewOrder mode it is created here with
        // the client, price list and seat of the import, and the optional texts are set only when
        // they are not empty.
        if (header.recordCount() == 0) {
            db::Recordset headers = database->openTable(QStringLiteral("testa"));
            headers.addNew();
            setNewHeaderFields(headers, import.year, number, import.today);
            if (!import.dsccli.isEmpty())
                headers.setField(QStringLiteral("dsccliente"), import.dsccli);
            headers.setField(QStringLiteral("cliente"), import.codcli);
            if (!import.lisatt.isEmpty())
                headers.setField(QStringLiteral("codlis"), import.lisatt);
            if (!import.dscsed.isEmpty())
                headers.setField(QStringLiteral("dscsede"), import.dscsed);
            headers.setField(QStringLiteral("codsede"), import.sedatt);
            headers.update();
        }
    }

    // New lines take the numbers after the highest existing bns; lines that are raised keep their
    // own number.
    qint32 numrig = 0;
    {
        db::DataSource lines = openSource(import.dbPath, QStringLiteral("SELECT * FROM movimenti WHERE") + orderWhere
                                                             + QStringLiteral("  ORDER BY bns"));
        if (lines.recordCount() > 0) {
            lines.moveLast();
            numrig = lines.field(QStringLiteral("bns")).toInt();
        }
    }

    db::Recordset newLines = database->openTable(QStringLiteral("movimenti"));
    for (const OrderSheetRow &r : rows) {
        // Each row is counted and reported before any check, so skipped rows still move the
        // counter.
        ++result.rowsExamined;
        SheetRowShown show;
        show.rowsExamined = result.rowsExamined;
        if (shown)
            shown(show);

        // Rows whose quantity or code is not numeric are skipped silently: they make no line and
        // no not-found entry.
        if (!quantityCellIsNumeric(r))
            continue;
        double quantity = quantityOf(r);
        const QString codeText = codeTextOf(r);
        if (!isNumericText(codeText))
            continue;
        // An empty or 0 quantity means one package; this is decided only after the code check.
        if (quantity == 0)
            quantity = 1;

        // An internal code shows in at most 8 characters; its 8th digit is a check digit and is dropped.
        const double codeValue = numberOfCell(r.code, codeText);
        qint32 article = 0;
        QString ean;
        // A code shown in at most 8 characters is internal and keeps its first seven digits:
        // 12345678 gives article 1234567. A code that gives article 0, or a longer text, is looked
        // up as an EAN instead.
        if (codeText.size() <= 8) {
            const QString padded = padNumber(roundHalfEven(codeValue), 8);
            article = toInt32(leadingNumber(padded.left(7)));
        }
        // An internal article needs at least one EAN in `codean`; the first one found, fitted to
        // 13 characters, becomes the line's EAN.
        if (article != 0) {
            db::DataSource eans = openSource(import.dbPath, QStringLiteral("SELECT * FROM codean")
                                                                + QStringLiteral(" WHERE codare = ")
                                                                + db::sqlNumber(article) + QStringLiteral(" "));
            if (eans.recordCount() == 0) {
                result.notFound.append(kNotFoundPrefix + QString::number(article));
                continue;
            }
            eans.moveFirst();
            ean = fitLeft(eans.field(QStringLiteral("eanare")).toString(), 13);
        } else {
            // The code becomes a 13-character EAN, and the matching `codean` record gives the
            // article through `codare`.
            ean = padNumber(roundHalfEven(codeValue), 13).left(13);
            // Codes beginning with 2 are the shop's own (weight or price inside the code): only their first
            // seven characters name the article.
            const QString where = ean.startsWith(QLatin1Char('2'))
                                      ? QStringLiteral(" WHERE mid(eanare,1,7) = ") + db::sqlText(ean.left(7))
                                            + QStringLiteral(" ")
                                      : QStringLiteral(" WHERE eanare = ") + db::sqlText(ean) + QStringLiteral(" ");
            db::DataSource eans = openSource(import.dbPath, QStringLiteral("SELECT * FROM codean") + where);
            if (eans.recordCount() == 0) {
                result.notFound.append(kNotFoundPrefix + ean);
                continue;
            }
            eans.moveFirst();
            article = eans.field(QStringLiteral("codare")).toInt();
        }
        // Set for every identified row, so after the loop they hold the last identified row, even
        // when its article was then missing from `articolo`.
        result.lastArticle = article;
        result.lastEan = ean;
        show.identified = true;
        show.article = article;
        show.ean = ean;
        show.quantity = quantity;

        db::DataSource articles = openSource(import.dbPath, QStringLiteral("SELECT * FROM articolo")
                                                                + QStringLiteral(" WHERE codart = ")
                                                                + db::sqlNumber(article) + QStringLiteral(" "));
        // An EAN that maps to an article absent from `articolo` is shown, but it is neither
        // written nor listed as not found.
        if (articles.recordCount() == 0) {
            if (shown)
                shown(show);
            continue;
        }
        articles.moveFirst();
        show.description = articles.field(QStringLiteral("desart")).toString();
        if (shown)
            shown(show);

        // Each article has at most one line in the order: an article already there, from earlier
        // rows or an earlier import, is raised rather than duplicated.
        db::DataSource existing = openSource(import.dbPath, QStringLiteral("SELECT * FROM movimenti WHERE") + orderWhere
                                                                + QStringLiteral("  and  articoli = ")
                                                                + db::sqlNumber(article) + QStringLiteral(" "));
        if (existing.recordCount() == 0) {
            ++numrig;
            // In a new line `Colli` holds the pieces (package size x packages) and `quantita` the
            // packages: 3 packages of a 6-piece article at 2.50 give Colli 18 and totrig 45.00.
            const double pack = articles.field(QStringLiteral("imbart")).toDouble();
            const Currency price = db::toCurrency(articles.field(QStringLiteral("przart")));
            const double pieces = pack * quantity;
            newLines.addNew();
            newLines.setField(QStringLiteral("bannoc"), import.year);
            newLines.setField(QStringLiteral("bnumer"), number);
            newLines.setField(QStringLiteral("bns"), numrig);
            newLines.setField(QStringLiteral("bdator"), import.today);
            newLines.setField(QStringLiteral("articoli"), article);
            newLines.setField(QStringLiteral("eanrig"), ean);
            newLines.setField(QStringLiteral("iva"), articles.field(QStringLiteral("ivart")));
            newLines.setField(QStringLiteral("imballo"), articles.field(QStringLiteral("imbart")));
            newLines.setField(QStringLiteral("descrizione"), articles.field(QStringLiteral("desart")));
            newLines.setField(QStringLiteral("prezzo"), articles.field(QStringLiteral("przart")));
            newLines.setField(QStringLiteral("desgru"), articles.field(QStringLiteral("desgru")));
            newLines.setField(QStringLiteral("bflag1"), 0);
            newLines.setField(QStringLiteral("bflag2"), 0);
            newLines.setField(QStringLiteral("bflag3"), false);
            newLines.setField(QStringLiteral("desfor"), QStringLiteral(" "));
            newLines.setField(QStringLiteral("Colli"), pieces);
            newLines.setField(QStringLiteral("quantita"), quantity);
            newLines.setField(QStringLiteral("totrig"), roundedAmount(price, pieces).toDouble());
            newLines.setField(QStringLiteral("unitam"), QStringLiteral("CT"));
            newLines.update();
            ++result.linesAdded;
        } else {
            existing.moveFirst();
            // The packages add up, and pieces and amount are recomputed from the line's own
            // package size and price rather than the article's current ones: 2 packages added to a
            // line with 3, package 6, price 2.50, give quantita 5, Colli 30 and totrig 75.00.
            const double packages = quantity + existing.field(QStringLiteral("quantita")).toDouble();
            const double pieces = existing.field(QStringLiteral("imballo")).toDouble() * packages;
            const Currency price = db::toCurrency(existing.field(QStringLiteral("prezzo")));
            existing.edit();
            existing.setField(QStringLiteral("quantita"), packages);
            existing.setField(QStringLiteral("Colli"), pieces);
            existing.setField(QStringLiteral("totrig"), roundedAmount(price, pieces).toDouble());
            existing.update();
            ++result.linesRaised;
        }
    }
    // The commit comes only after every row; a database error thrown in the loop never reaches it.
    tr.commit();
    // numrig is the highest line number after the import, narrowed to 16 bits.
    result.numrig = toInt16(numrig);
    return result;
}

bool printNotFound(platform::Printer &printer, const QStringList &lines, QString *error)
{
    // The lines are printed one by one; endDoc alone decides success, and on failure the printer's
    // error text is passed back.
    for (const QString &line : lines)
        printer.printLine(line);
    if (printer.endDoc())
        return true;
    *error = printer.error().text;
    return false;
}

} // namespace brex::orders

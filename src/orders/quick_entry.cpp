/*
 * Works out which article a code typed in the quick-entry dialog stands for, and writes one order
 * line from it. resolveCode and resolveForQuantity each open a Lookup, turn the text into an
 * article code (by the internal-code range, as a short article code, or as an EAN searched in the
 * codean table) and hand that code to found, which fills the result from the articolo table.
 * saveQuickLine makes a similar choice of article, checks the unit and the packages, and then
 * either edits the handed line or appends a line after the last bns of the order in movimenti.
 * Each Lookup opens its tables on first use, and article() reads whatever record findArticle last
 * positioned.
 */
#include "orders/quick_entry.h"

#include <cmath>
#include <limits>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/recordset.h"
#include "core/db/sqlquote.h"
#include "core/values/numbers.h"
#include "orders/order_lines.h"

namespace brex::orders {

namespace {

// With kInternalHigh this is an open range: a whole leading number of 10 or 11 digits counts as
// internal (1234567890 does), except 99999999999 itself.
constexpr double kInternalLow = 999999999.0;     // excluded
constexpr double kInternalHigh = 99999999999.0;  // excluded
// An EAN equal to this in saveQuickLine counts as no EAN, and the article's first EAN from the map
// replaces it.
const QString kZeroEan = QStringLiteral("0000000000000");

// The EAN map and the article table of one database, opened for one resolution or save.
class Lookup {
public:
    // Neither table is opened here; codean() and findArticle open each one the first time it is
    // needed and keep it open for the Lookup's lifetime.
    explicit Lookup(const QString &dbPath) : m_db(db::Database::open(dbPath)) {}

    // Article code of the first row of the EAN map holding that EAN.
    std::optional<qint32> articleOfEan(const QString &ean)
    {
        // A blank EAN is never searched and gives no article, so the callers see it as an EAN the
        // map does not hold.
        if (isBlankEan(ean))
            return std::nullopt;
        db::Recordset &map = codean(QStringLiteral("keyean"));
        map.seek(QStringLiteral("="), ean);
        if (map.noMatch())
            return std::nullopt;
        const db::Value code = map.field(QStringLiteral("codare"));
        // A map row whose codare is null counts as no article, the same as no row.
        if (db::isNull(code))
            return std::nullopt;
        // The code is read as a double, so it is rounded half to even and dropped when it lies
        // outside the 32-bit range.
        return articleCodeOf(code.toDouble());
    }

    // First EAN of an article in the EAN map.
    std::optional<QString> eanOfArticle(qint32 code)
    {
        db::Recordset &map = codean(QStringLiteral("codare"));
        map.seek(QStringLiteral("="), code);
        if (map.noMatch())
            return std::nullopt;
        // The raw eanare text comes back without any padding; the callers pass it through eanText
        // to get the 13-character form.
        return map.field(QStringLiteral("eanare")).toString();
    }

    // The article with that code (the first one, should the code repeat); false when there is none.
    bool findArticle(std::optional<qint32> code)
    {
        // No code, for example one that was out of range, is reported as not found without opening
        // the table.
        if (!code)
            return false;
        // The table stays positioned on the record that matched, and article() and shownArticle()
        // depend on that position.
        if (!m_articles.isOpen()) {
            m_articles = m_db->openTable(QStringLiteral("articolo"));
            m_articles.setIndex(QStringLiteral("primary"));
        }
        m_articles.seek(QStringLiteral("="), *code);
        return !m_articles.noMatch();
    }
    // Reads the current record, so it is meaningful only after findArticle has returned true.
    db::Value article(const char *field) const { return m_articles.field(QLatin1String(field)); }

    QuickArticle shownArticle() const
    {
        QuickArticle a;
        // If codart cannot be a 32-bit code, the shown code falls back to 0.
        a.code = articleCodeOf(article("codart").toDouble()).value_or(0);
        a.description = article("desart").toString();
        a.unit = article("umart").toString();
        return a;
    }

private:
    // Both lookups share one recordset and switch its index only when it differs, so alternating
    // articleOfEan and eanOfArticle re-indexes the table and discards the earlier position.
    db::Recordset &codean(const QString &index)
    {
        if (!m_codean.isOpen())
            m_codean = m_db->openTable(QStringLiteral("codean"));
        if (m_codean.index() != index)
            m_codean.setIndex(index);
        return m_codean;
    }

    std::shared_ptr<db::Database> m_db;
    db::Recordset m_codean;
    db::Recordset m_articles;
};

// The whole-number value of a text written with 13 digits, zeros on the left.
QString paddedEan(const QString &text)
{
    // Example: "12345678" gives 12345678, which is written as "0000012345678".
    return padNumber(roundHalfEven(leadingNumber(text)), 13);
}

// The result is taken by value, so an eanapp that the caller already set passes through unchanged.
CodeResolution found(Lookup &lookup, std::optional<qint32> code, CodeResolution result)
{
    if (lookup.findArticle(code)) {
        result.outcome = CodeResolution::Outcome::Found;
        result.article = lookup.shownArticle();
    } else {
        result.outcome = CodeResolution::Outcome::UnknownArticle;
    }
    return result;
}

} // namespace

QString articoloInesistenteText()
{
    return QStringLiteral("ATTENZIONE !!!! Articolo inesistente ...");
}

QString unitaNonValidaText()
{
    return QStringLiteral("ATTENZIONE !!!! Unità di misura non valida ...");
}

QString colliZeroText()
{
    return QStringLiteral("ATTENZIONE !!!! Il Numero Colli è zero ...");
}

bool isInternalCode(const QString &typed)
{
    const double n = leadingNumber(typed);
    return n > kInternalLow && n < kInternalHigh;
}

std::optional<qint32> internalArticleCode(const QString &typed)
{
    // Example: "1234567890" gives mid(2,9) = "34567890", which is article 34567890.
    return articleCodeOf(leadingNumber(typed.mid(2, 9)));
}

std::optional<qint32> articleCodeOf(double value)
{
    // NaN and infinity give none instead of reaching the integer conversion.
    if (!std::isfinite(value))
        return std::nullopt;
    // Halves round to even: 2.5 gives 2 and 3.5 gives 4.
    const qint64 whole = roundHalfEven(value);
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(whole);
}

QString eanText(const QString &text)
{
    // Example: "123" becomes "123" followed by ten blanks, and a 15-character text keeps only its
    // first 13 characters.
    QString ean = text.left(13);
    if (ean.size() < 13)
        ean += QString(13 - ean.size(), QLatin1Char(' '));
    return ean;
}

bool isBlankEan(const QString &eanapp)
{
    // NUL counts as blank, and an empty string is blank.
    for (QChar c : eanapp)
        if (c != QLatin1Char(' ') && c != QChar(u'\0'))
            return false;
    return true;
}

CodeResolution resolveCode(const QString &dbPath, const QString &typed)
{
    Lookup lookup(dbPath);
    CodeResolution result;
    const qsizetype length = typed.size();

    // The internal check comes first, so a 10- or 11-digit number is never treated as an EAN, and
    // eanapp stays unset.
    if (isInternalCode(typed))
        return found(lookup, internalArticleCode(typed), result);

    // Texts of 8 to 12 characters become zero-padded numbers; shorter or longer texts are
    // blank-padded or cut. Example: "4001234" becomes "4001234" followed by six blanks. Both forms
    // are set as eanapp even when the code path follows.
    const QString ean = length >= 8 && length <= 12 ? paddedEan(typed) : eanText(typed);
    result.eanapp = ean;
    std::optional<qint32> code;
    // An 8-character text is both zero-padded as an EAN above and read here as an article code.
    if (length <= 8) {
        code = articleCodeOf(leadingNumber(typed));
        if (code) {
            // If the article has an EAN, that EAN replaces eanapp and the code is kept. Without
            // one, the code is divided by 10 and floored: 123457 becomes 12345.
            if (const auto articleEan = lookup.eanOfArticle(*code))
                result.eanapp = eanText(*articleEan);
            else
                code = qint32(std::floor(double(*code) / 10.0)); // a short code's last digit is its check digit
        }
    } else {
        // Texts of 9 or more characters are searched as the EAN computed above.
        code = lookup.articleOfEan(ean);
        if (!code) {
            // The article table is never opened on this path, but the computed eanapp is still
            // returned.
            result.outcome = CodeResolution::Outcome::UnknownEan;
            return result;
        }
    }
    return found(lookup, code, result);
}

CodeResolution resolveForQuantity(const QString &dbPath, const QString &typed, const QString &eanapp)
{
    Lookup lookup(dbPath);
    CodeResolution result;
    const qsizetype length = typed.size();
    std::optional<qint32> code;

    if (isBlankEan(eanapp)) {
        // Unlike resolveCode, a text of 9 to 12 characters is padded here with blanks as typed,
        // not turned into a zero-padded number.
        if (length > 7) {
            const QString ean = length == 8 ? paddedEan(typed) : eanText(typed);
            result.eanapp = ean;
            code = lookup.articleOfEan(ean);
        } else {
            // At most 7 characters means an article code taken whole, with no check digit removed.
            code = articleCodeOf(leadingNumber(typed));
        }
    } else {
        // The EAN that the code box's own resolution found decides; a short code that the EAN map does not
        // hold is the article code itself.
        code = lookup.articleOfEan(eanapp);
        if (!code && length <= 7)
            code = articleCodeOf(leadingNumber(typed));
    }
    // result.eanapp is set only on the path where eanapp was blank and the text was long.
    return found(lookup, code, result);
}

std::optional<qint32> typedPackages(const QString &text)
{
    return articleCodeOf(leadingNumber(text));
}

// Example: price 1.50, 12 pieces and 2 packages give 18.00 for "CT" and 3.00 for any other unit.
Currency quickAmount(const QString &unit, Currency price, double pieces, double packages)
{
    if (unit == QLatin1String("CT"))
        return price * pieces;
    return price * packages;
}

qint32 highestLine(const QString &dbPath, qint32 year, qint32 number)
{
    db::DataSource lines;
    lines.setDatabaseName(dbPath);
    lines.setRecordSource(QStringLiteral("SELECT [bns] FROM movimenti") + allLinesWhere(year, number)
                          + QStringLiteral(" ORDER BY [bns]"));
    lines.refresh();
    // An order with no lines gives 0. Otherwise the rows are sorted by bns, so the last one holds
    // the highest.
    if (lines.recordCount() == 0)
        return 0;
    lines.moveLast();
    return qint32(roundHalfEven(numericValue(lines.field(QStringLiteral("bns")))));
}

QuickSave saveQuickLine(const QString &dbPath, const QuickLine &line)
{
    QuickSave result;
    const std::optional<qint32> packages = typedPackages(line.quantity);
    // The packages are reported even when the save is refused further on.
    result.quantity = packages.value_or(0);
    // An empty code box means Nothing, checked before the unit.
    if (line.code.isEmpty())
        return result;

    const qsizetype length = line.code.size();
    std::optional<qint32> code;
    // A code shorter than 8 characters is first read as an article code; the branches below may
    // replace it.
    if (length < 8)
        code = articleCodeOf(leadingNumber(line.code));
    // The unit is checked before the Lookup exists, so a missing unit touches no table.
    if (line.unit.trimmed().isEmpty()) {
        result.outcome = QuickSave::Outcome::UnitMissing;
        return result;
    }

    Lookup lookup(dbPath);
    QString ean = isBlankEan(line.eanapp) ? QString() : line.eanapp;
    if (line.shownArticle) {
        code = line.shownArticle;
    } else if (isInternalCode(line.code)) {
        code = internalArticleCode(line.code);
    } else {
        if (ean.isEmpty())
            ean = length >= 13 ? line.code.left(13) : paddedEan(line.code);
        if (const auto eanArticle = lookup.articleOfEan(ean))
            code = eanArticle;
    }

    // The article is searched before the quantity is checked, but a quantity of zero is reported
    // ahead of a missing article.
    const bool articleFound = lookup.findArticle(code);
    if (!packages || *packages == 0) {
        result.outcome = QuickSave::Outcome::QuantityZero;
        return result;
    }
    if (!articleFound) {
        result.outcome = QuickSave::Outcome::ArticleMissing;
        return result;
    }

    // An EAN of zeros, or none at all, is replaced by the article's own first EAN.
    if (ean.isEmpty() || ean == kZeroEan) {
        // code cannot be empty here, because findArticle succeeded with it.
        if (const auto articleEan = lookup.eanOfArticle(*code))
            ean = *articleEan;
    }
    // No EAN at all ends up as 13 blanks, so eanrig is always 13 characters.
    ean = ean.isEmpty() ? eanText(QString()) : eanText(ean);

    db::DataSource lines; // the lines of the order
    lines.setDatabaseName(dbPath);
    lines.setRecordSource(QStringLiteral("SELECT * FROM movimenti") + allLinesWhere(line.year, line.number)
                          + lineOrder());
    lines.refresh();

    bool existing = false;
    // The handed line is searched by bns; if it is no longer in the order, a new line is appended
    // instead.
    if (line.handedLine && lines.recordCount() > 0) {
        lines.findFirst(QStringLiteral("bns = ") + db::sqlNumber(qint64(*line.handedLine)));
        existing = !lines.noMatch();
    }
    qint32 bns = 0;
    if (existing) {
        // An existing line keeps its bns, year and number; only the fields below are rewritten.
        bns = *line.handedLine;
        lines.edit();
    } else {
        // The new bns is 1 for an empty order, otherwise one above the last record in
        // lineOrder()'s sort. Example: last 7 gives 8.
        bns = 1;
        if (lines.recordCount() > 0) {
            lines.moveLast();
            bns = qint32(roundHalfEven(numericValue(lines.field(QStringLiteral("bns"))))) + 1;
        }
        lines.addNew();
        lines.setField(QStringLiteral("bns"), bns);
        lines.setField(QStringLiteral("bannoc"), line.year);
        lines.setField(QStringLiteral("bnumer"), line.number);
    }

    const double packageSize = numericValue(lookup.article("imbart"));
    const double offer = numericValue(lookup.article("przoff"));
    // The offer price is used when above 0. Example: offer 0 and list price 2.00 give 2.00.
    const Currency price = offer > 0 ? Currency::fromDouble(offer) : db::toCurrency(lookup.article("przart"));
    // Example: a package size of 6 and 3 packages give 18 pieces.
    const double pieces = packageSize * double(*packages);

    lines.setField(QStringLiteral("bdator"), line.today);
    lines.setField(QStringLiteral("articoli"), lookup.article("codart"));
    lines.setField(QStringLiteral("unitam"), line.unit);
    lines.setField(QStringLiteral("imballo"), packageSize);
    lines.setField(QStringLiteral("prezzo"), price.toDouble());
    lines.setField(QStringLiteral("quantita"), *packages);
    lines.setField(QStringLiteral("Colli"), pieces);
    lines.setField(QStringLiteral("totrig"), quickAmount(line.unit, price, pieces, double(*packages)).toDouble());
    lines.setField(QStringLiteral("descrizione"), lookup.article("desart"));
    lines.setField(QStringLiteral("iva"), lookup.article("ivart"));
    lines.setField(QStringLiteral("eanrig"), ean);
    lines.setField(QStringLiteral("note"), line.note);
    // One update stores either the edited record or the added one.
    lines.update();

    result.outcome = QuickSave::Outcome::Saved;
    result.line = bns;
    result.changedExisting = existing;
    result.eanrig = ean;
    return result;
}

} // namespace brex::orders

#include "terminals/readers/lookups.h"

#include <QRegularExpression>

#include <limits>

#include "core/db/database.h"
#include "core/db/open_source.h"
#include "core/platform/paths.h"
#include "core/db/sqlquote.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::readers {

bool namesNothing(const QString &code)
{
    for (QChar c : code)
        if (c != QLatin1Char(' ') && c != QLatin1Char('0'))
            return false;
    return true;
}

bool namesNothing(qint64 article)
{
    return article == 0;
}

namespace {

// The largest article code the 13-digit chains accept: a longer number is an EAN's digits, not a code.
constexpr qint64 kLargestArticleCode = 99999999;

QString thirteen(qint64 value)
{
    return padNumber(value, 13);
}

qint64 wholeValue(const QString &digits)
{
    return roundHalfEven(fieldNumber(digits));
}

// The code a chain keeps for a code read and its whole value: a code of digits (blanks allowed) keeps its exact
// value, written from its own digits with at least 13 of them, so that no digit is rounded. A floating-point value
// holds every whole number exactly only up to 2^53, and the 64-bit whole value it is rounded to holds none from
// 2^63: a longer code would be listed and drawn with digits the terminal never read. Any other code keeps its value.
QString keptCode(qint64 value, const QString &code)
{
    if (!isCodeNumber(code))
        return thirteen(value);
    const QString digits = withoutBlanks(code);
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return digits.mid(zeros).rightJustified(13, QLatin1Char('0'));
}

// The article of a code reached by a chain: a line when it exists, a not-found entry naming the code when not.
void settle(Tables &tables, Lookup &l)
{
    if (l.articleCode == 0) {
        l.outcome = Outcome::NoCode;
        return;
    }
    if (const auto a = tables.article(l.articleCode)) {
        l.outcome = Outcome::Found;
        l.article = *a;
        return;
    }
    l.outcome = Outcome::NoArticle;
}

Lookup standardChain(Tables &tables, const Reading &reading, bool elevenDigits, bool longCodeAsArticle)
{
    Lookup l;
    if (namesNothing(reading.code) || !isCodeNumber(reading.code)) {
        // Nothing to look up: a placeholder EAN of zeros in the map must never match a blank field.
        l.lineEan = fitLeft(reading.code, 13);
        l.code = l.lineEan;
        l.outcome = Outcome::NoCode;
        return l;
    }
    const qint64 value = wholeValue(reading.code);
    QString ean = thirteen(value);
    qint64 article = 0;
    const qint64 first12 = wholeValue(ean.left(12));
    if (const auto byEan = tables.articleOfEan(ean)) {
        article = *byEan;
    } else if (QString::number(value).size() < 13) {
        // A short code may be an article code written with its check digit (first 12 digits) or without
        // (first 11): the article's first EAN becomes the line's.
        bool matched = false;
        QList<qint64> candidates{first12};
        if (elevenDigits)
            candidates << wholeValue(ean.left(11));
        for (qint64 candidate : candidates) {
            if (candidate == 0)
                continue;
            if (const auto e = tables.eanOfArticle(candidate)) {
                article = candidate;
                ean = fitLeft(*e, 13);
                matched = true;
                break;
            }
        }
        if (!matched)
            article = first12;
    } else if (longCodeAsArticle) {
        article = first12;
    }
    l.lineEan = ean;
    l.code = ean;
    if (article == 0) {
        if (const auto byEan = tables.articleOfEan(ean))
            article = *byEan;
    }
    if (article == 0) {
        l.outcome = Outcome::NoCode;
        return l;
    }
    if (article > kLargestArticleCode) {
        // Twelve digits of an EAN held nowhere: no article code, but listed as one not found.
        l.articleCode = 0;
        l.outcome = Outcome::NoArticle;
        return l;
    }
    l.articleCode = article;
    settle(tables, l);
    return l;
}

} // namespace

// ---- Tables ------------------------------------------------------------------------------------------------

Tables::Tables(const std::shared_ptr<db::Database> &database)
    : m_database(database),
      m_dbPath(database->windowsPath()),
      m_eans(database, QStringLiteral("codean"), QStringLiteral("keyean"), {QStringLiteral("codare")}),
      m_byCode(database, QStringLiteral("codean"), QStringLiteral("codare"), {QStringLiteral("eanare")}),
      m_articles(database, QStringLiteral("articolo"), QStringLiteral("primary"),
                 {QStringLiteral("desart"), QStringLiteral("umart"), QStringLiteral("imbart"), QStringLiteral("przart"),
                  QStringLiteral("ivart"), QStringLiteral("tipart"), QStringLiteral("desgru"), QStringLiteral("ea1art")})
{
}

std::optional<qint64> Tables::articleOfEan(const QString &ean)
{
    // The chains never ask for such a code; a code reached another way (an EAN found by its content) is refused
    // here all the same, so a row of blanks or of zeros never names an article.
    if (namesNothing(ean) || !m_eans.find(ean))
        return std::nullopt;
    return m_eans.value(0).toLongLong();
}

std::optional<QString> Tables::eanOfArticle(qint64 code)
{
    if (namesNothing(code) || !m_byCode.find(code))
        return std::nullopt;
    return m_byCode.value(0).toString();
}

std::optional<qint64> Tables::articleOfOwnEan(const QString &ean)
{
    // Many articles carry "0000000000000" (no EAN of their own): it names none of them.
    if (namesNothing(ean))
        return std::nullopt;
    if (!m_ownEans)
        m_ownEans = std::make_unique<db::EqualsIndex>(m_database, QStringLiteral("articolo"), QStringLiteral("ea1art"),
                                                      QStringLiteral("codart"));
    // The first by rowid, so a run always picks the same of two articles sharing an EAN.
    const std::optional<db::Value> code = m_ownEans->firstEqual(ean);
    if (!code)
        return std::nullopt;
    return code->toLongLong();
}

std::optional<QString> Tables::eanContaining(const QString &part)
{
    if (!m_eanParts)
        m_eanParts = std::make_unique<db::ContainsIndex>(m_database, QStringLiteral("codean"), QStringLiteral("eanare"));
    // The first by rowid, so a run always takes the same of several EANs containing the code.
    return m_eanParts->firstContaining(part);
}

void Tables::openStoreProgram(const QString &windowsPath)
{
    if (windowsPath.isEmpty() || !platform::isFile(windowsPath))
        return;
    try {
        m_store = db::Database::open(windowsPath);
        m_storeEans = std::make_unique<db::BulkLookup>(m_store, QStringLiteral("codean"), QStringLiteral("keyean"),
                                                       QStringList{QStringLiteral("desart")});
    } catch (const db::DbError &) {
        // Another program's file, or one that is not a database: as if there were none.
        m_storeEans.reset();
        m_store.reset();
    }
}

QString Tables::storeDescription(const QString &ean)
{
    if (!m_storeEans)
        return {};
    try {
        return m_storeEans->find(ean) ? m_storeEans->value(0).toString() : QString();
    } catch (const db::DbError &) {
        return {};
    }
}

Currency Tables::promotionPrice(const QString &ean, const QDate &day)
{
    const db::DataSource rows = db::openSource(
        m_dbPath, QStringLiteral("SELECT [dalarp],[allarp],[przarp] FROM promozioni where eanarp = ") + db::sqlText(ean)
                      + QStringLiteral(" ORDER BY rowid"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        const db::Value from = rows.value(row, 0);
        const db::Value to = rows.value(row, 1);
        if (db::isNull(from) || db::isNull(to))
            continue;
        // Whole dates: a promotion across a month's end holds every day of it.
        if (from.toDateTime().date() <= day && day <= to.toDateTime().date())
            return db::toCurrency(rows.value(row, 2));
    }
    return {};
}

std::optional<Article> Tables::article(qint64 code)
{
    if (code <= 0 || code > std::numeric_limits<qint32>::max() || !m_articles.find(code))
        return std::nullopt;
    Article a;
    a.code = qint32(code);
    a.description = m_articles.value(0).toString();
    a.unit = m_articles.value(1).toString();
    a.pack = m_articles.value(2).toDouble();
    a.price = db::toCurrency(m_articles.value(3));
    a.vat = toInt16(m_articles.value(4).toDouble());
    a.type = m_articles.value(5).toString();
    a.group = m_articles.value(6).toString();
    a.ownEan = m_articles.value(7).toString();
    return a;
}

// ---- Chains ------------------------------------------------------------------------------------------------

Lookup thirteenDigits(Tables &tables, const Reading &reading)
{
    return standardChain(tables, reading, true, true);
}

Lookup thirteenDigitsTwelveOnly(Tables &tables, const Reading &reading)
{
    return standardChain(tables, reading, false, false);
}

Lookup codeAsRead(Tables &tables, const Reading &reading)
{
    Lookup l;
    l.code = reading.code;
    if (namesNothing(reading.code) || !isCodeNumber(reading.code)) {
        l.outcome = Outcome::NoCode;
        return l;
    }
    if (const auto byEan = tables.articleOfEan(reading.code)) {
        l.articleCode = *byEan;
        l.lineEan = fitLeft(reading.code, 13);
    }
    settle(tables, l);
    return l;
}

Lookup articleOrEan(Tables &tables, const Reading &reading)
{
    constexpr qint64 kLargestCode = 999999999;
    Lookup l;
    if (namesNothing(reading.code)) {
        // The parse leaves such codes out; the chain never looks them up all the same.
        l.code = thirteen(0);
        l.outcome = reading.articleCode ? Outcome::NoArticle : Outcome::NoCode;
        return l;
    }
    const qint64 value = wholeValue(reading.code);
    qint64 article = 0;
    if (reading.articleCode) {
        article = value;
        l.code = keptCode(value, reading.code);
        const auto e = tables.eanOfArticle(article);
        if (!e) {
            // An article code the terminal knows and the EAN map does not: listed for the staff to check.
            l.articleCode = article;
            l.outcome = Outcome::NoArticle;
            return l;
        }
        l.code = fitLeft(*e, 13);
        l.lineEan = l.code;
    } else {
        l.code = keptCode(value, reading.code);
        if (!tables.articleOfEan(l.code)) {
            // Not an EAN of the map: perhaps an article code written with (first 12 digits) or without its
            // check digit (the whole number).
            for (qint64 candidate : {wholeValue(l.code.left(12)), value}) {
                article = candidate;
                if (candidate == 0)
                    continue;
                if (const auto e = tables.eanOfArticle(candidate)) {
                    l.code = fitLeft(*e, 13);
                    l.lineEan = l.code;
                    break;
                }
            }
        }
    }
    if (article == 0) {
        if (const auto byEan = tables.articleOfEan(l.code)) {
            article = *byEan;
            l.lineEan = l.code;
        }
    }
    l.articleCode = article;
    if (article > kLargestCode) {
        // Digits of an EAN held nowhere: no article code, but the reading is listed, never lost.
        l.articleCode = 0;
        l.outcome = Outcome::NoArticle;
    } else {
        settle(tables, l);
    }
    if (reading.quantityUnread && l.outcome == Outcome::Found)
        l.outcome = Outcome::NoArticle;
    return l;
}

Lookup threeStep(Tables &tables, const Reading &reading)
{
    Lookup l;
    if (namesNothing(reading.code) || !isCodeNumber(reading.code)) {
        l.code = fitLeft(reading.code, 13);
        l.outcome = Outcome::NoCode;
        return l;
    }
    l.code = thirteen(wholeValue(reading.code));
    if (const auto byEan = tables.articleOfEan(l.code)) {
        l.articleCode = *byEan;
    } else if (const auto own = tables.articleOfOwnEan(l.code)) {
        l.articleCode = *own;
    } else {
        const qint64 candidate = wholeValue(l.code.left(12));
        const auto e = candidate == 0 ? std::nullopt : tables.eanOfArticle(candidate);
        if (e) {
            l.articleCode = candidate;
            l.code = fitLeft(*e, 13);
        }
    }
    l.lineEan = l.code;
    settle(tables, l);
    return l;
}

QString normalisedCode(const QString &code13)
{
    const qsizetype blank = code13.indexOf(QLatin1Char(' '));
    // A code that fills its 13 columns, or starts with a blank, is taken as it is.
    if (blank <= 0)
        return code13;
    return QString(13 - blank, QLatin1Char('0')) + code13.left(blank);
}

InternalCode internalCode(const QString &code13)
{
    InternalCode c;
    c.normalised = normalisedCode(code13);
    qsizetype k = 0;
    while (k < c.normalised.size() && !(c.normalised.at(k) >= QLatin1Char('1') && c.normalised.at(k) <= QLatin1Char('9')))
        ++k;
    const QString significant = c.normalised.mid(k);
    if (significant.size() < 8)
        c.article = wholeValue(significant);
    else if (significant.size() == 8 && significant.startsWith(QLatin1Char('2')))
        // An in-store code: 2, the six digits of the article code, a check digit.
        c.article = wholeValue(significant.mid(1, 6));
    return c;
}

namespace {

Lookup normalisedChain(Tables &tables, const QString &code)
{
    Lookup l;
    const InternalCode c = internalCode(code);
    l.code = c.normalised;
    bool anyDigit = false;
    for (QChar ch : c.normalised)
        anyDigit = anyDigit || (ch >= QLatin1Char('1') && ch <= QLatin1Char('9'));
    if (namesNothing(c.normalised) || !anyDigit) {
        // A blank field, zeros or letters: nothing that could name an article.
        l.outcome = Outcome::NoCode;
        return l;
    }
    l.articleCode = c.article;
    if (l.articleCode != 0) {
        if (const auto e = tables.eanOfArticle(l.articleCode)) {
            l.code = fitLeft(*e, 13);
            l.lineEan = l.code;
        }
    } else if (const auto byEan = tables.articleOfEan(l.code)) {
        l.articleCode = *byEan;
        l.lineEan = fitLeft(l.code, 13);
    }
    settle(tables, l);
    return l;
}

} // namespace

Lookup normalised(Tables &tables, const Reading &reading)
{
    return normalisedChain(tables, fitLeft(reading.code, 13));
}

Lookup normalisedAsRead(Tables &tables, const Reading &reading)
{
    return normalisedChain(tables, reading.code.left(13));
}

namespace {

Lookup searchCodeChain(Tables &tables, const Reading &reading, bool articlePath)
{
    Lookup l;
    const QString code13 = fitLeft(reading.code, 13);
    if (articlePath && code13.startsWith(QLatin1Char('1'))) {
        // Columns 1-10 as a whole number: digits, blanks only after them ("1234567   ").
        const QString ten = code13.left(10);
        const QString digits = QString(ten).remove(QRegularExpression(QStringLiteral(" +$")));
        if (isCodeNumber(digits) && !digits.contains(QLatin1Char(' '))) {
            const qint64 artapp = wholeValue(digits);
            if (const auto e = tables.eanOfArticle(artapp)) {
                l.code = fitLeft(*e, 13);
                l.articleCode = artapp;
                l.noProgress = true;
            }
        }
    }
    if (l.code.isEmpty())
        l.code = normalisedCode(code13);
    l.lineEan = l.code;
    // A code of blanks or zeros is listed like a code the map lacks, whatever EAN rows of blanks or zeros the
    // map holds.
    const auto byEan = namesNothing(l.code) ? std::nullopt : tables.articleOfEan(l.code);
    if (byEan)
        l.articleCode = *byEan;
    else
        l.listed = true;
    settle(tables, l);
    return l;
}

} // namespace

Lookup searchCode(Tables &tables, const Reading &reading)
{
    return searchCodeChain(tables, reading, true);
}

Lookup searchCodeOnly(Tables &tables, const Reading &reading)
{
    return searchCodeChain(tables, reading, false);
}

namespace {

// The EAN a chain settled on: the line carries it, and its row in the map gives the article.
void useEan(Tables &tables, Lookup &l, const QString &ean)
{
    l.lineEan = fitLeft(ean, 13);
    if (const auto byEan = tables.articleOfEan(ean))
        l.articleCode = *byEan;
}

} // namespace

Lookup containsCode(Tables &tables, const Reading &reading)
{
    Lookup l;
    l.code = reading.code;
    if (namesNothing(reading.code)) {
        l.outcome = Outcome::NoCode;
        return l;
    }
    if (const auto e = tables.eanContaining(reading.code))
        useEan(tables, l, *e);
    settle(tables, l);
    return l;
}

Lookup cipherLab8000(Tables &tables, const Reading &reading)
{
    Lookup l;
    const qint64 value = namesNothing(reading.code) || !isCodeNumber(reading.code) ? 0 : wholeValue(reading.code);
    l.code = keptCode(value, reading.code);
    if (value == 0) {
        // Letters or zeros: listed like an EAN held nowhere.
        l.note = QStringLiteral(" ");
        l.outcome = Outcome::NoCode;
        return l;
    }
    QString ean = l.code;
    // The contains search only decides whether the code may be an article code.
    if (!tables.eanContaining(l.code)) {
        if (const auto e = tables.eanOfArticle(value)) {
            l.code = *e;
            ean = *e;
        }
    }
    const auto byEan = tables.articleOfEan(ean);
    if (!byEan) {
        l.note = QLatin1Char(' ') + tables.storeDescription(ean);
        l.outcome = Outcome::NoCode;
        return l;
    }
    l.articleCode = *byEan;
    l.lineEan = fitLeft(ean, 13);
    settle(tables, l);
    return l;
}

Lookup cipherLab8000Append(Tables &tables, const Reading &reading)
{
    Reading completed = reading;
    if (completed.code.size() == 8)
        completed.code += QStringLiteral("00000");
    return containsCode(tables, completed);
}

Lookup cipherLab8001(Tables &tables, const Reading &reading)
{
    Lookup l;
    const qint64 value = namesNothing(reading.code) || !isCodeNumber(reading.code) ? 0 : wholeValue(reading.code);
    l.code = thirteen(value);
    if (value == 0) {
        l.outcome = Outcome::NoCode;
        return l;
    }
    if (const auto byEan = tables.articleOfEan(l.code)) {
        l.articleCode = *byEan;
        l.lineEan = l.code;
    } else if (const auto e = tables.eanContaining(l.code.left(12))) {
        useEan(tables, l, *e);
    }
    settle(tables, l);
    return l;
}

Lookup headTail(Tables &tables, const Reading &reading)
{
    Lookup l;
    l.code = fitLeft(reading.code, 13);
    l.lineEan = l.code;
    if (namesNothing(l.code)) {
        l.outcome = Outcome::NoCode;
        return l;
    }
    if (const auto byEan = tables.articleOfEan(l.code)) {
        l.articleCode = *byEan;
        settle(tables, l);
        return l;
    }
    const qint64 head = wholeValue(l.code.left(8));
    const qint64 tail = wholeValue(l.code.mid(8, 5));
    if (head != 0 || tail <= 0) {
        // Not an internal code either: not found, never taken for some article of a fixed code.
        l.outcome = Outcome::NoCode;
        return l;
    }
    l.articleCode = tail;
    settle(tables, l);
    if (l.outcome == Outcome::Found)
        l.lineEan = fitLeft(l.article.ownEan, 13);
    return l;
}

Lookup eanOrArticleField(Tables &tables, const Reading &reading)
{
    Lookup l;
    const QString field = fitLeft(reading.code, 13);
    l.articleCode = reading.article;
    if (field.startsWith(QLatin1Char(' '))) {
        l.code = field;
        if (const auto e = namesNothing(reading.article) ? std::nullopt : tables.eanOfArticle(reading.article))
            l.code = *e;
    } else {
        const qsizetype blank = field.left(6).indexOf(QLatin1Char(' '));
        l.code = blank > 0 ? field.left(blank).rightJustified(6, QLatin1Char('0')) : field;
        // An EAN field of zeros names no EAN: the article field decides.
        if (const auto byEan = namesNothing(l.code) ? std::nullopt : tables.articleOfEan(l.code))
            l.articleCode = *byEan;
    }
    l.lineEan = l.code.size() < 13 ? l.code.rightJustified(13, QLatin1Char('0')) : l.code.left(13);
    settle(tables, l);
    return l;
}

Lookup articleField(Tables &tables, const Reading &reading)
{
    Lookup l;
    l.articleCode = reading.article;
    if (const auto e = namesNothing(reading.article) ? std::nullopt : tables.eanOfArticle(reading.article))
        l.lineEan = fitLeft(*e, 13);
    l.code = l.lineEan;
    settle(tables, l);
    return l;
}

} // namespace brex::readers

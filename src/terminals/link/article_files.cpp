/*
 * Builds the text files for hand-held terminals: the MemorX3 file from EAN codes and descriptions,
 * and the Meteor file either from the database's "M" articles or from a fixed-column text file.
 * Each writer hands a collecting lambda to writeFile. writeFile turns a database error into the
 * result's message, then saves every line at once. Progress callbacks get (done, total) per row;
 * the Meteor writers first report the total through counted. ArticleFileBar turns a row count into
 * steps of a bar scaled to 30000.
 */
#include "terminals/link/article_files.h"

#include <QHash>
#include <QRegularExpression>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/platform/paths.h"
#include "core/platform/whole_file.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::link {

namespace {

// A null value becomes an empty QString, so callers never see a textual form of null.
QString text(const db::Value &v) { return db::isNull(v) ? QString() : v.toString(); }

bool allDigits(const QString &s)
{
    // An empty string is not all digits, so a blank EAN gives no MemorX3 line.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The lines go to a temporary file beside the target, which replaces the old file only once complete.
bool saveLines(const QString &windowsPath, const QStringList &lines, QString *error)
{
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += toWin1252(l) + "\r\n";
    QString why;
    // The error message names the Windows path the caller gave, not the host path that was
    // written.
    if (!platform::writeWholeFile(platform::hostPathForWrite(windowsPath), bytes, &why)) {
        *error = QStringLiteral("Il file %1 non si può scrivere: %2").arg(windowsPath, why);
        return false;
    }
    return true;
}

// Collects the lines (returning the rows read), then writes them; a database failure is the result's message.
ArticleFileResult writeFile(const QString &windowsPath, const std::function<int(QStringList &lines)> &collect)
{
    ArticleFileResult r;
    QStringList lines;
    try {
        // rows is the count the collector returns and can differ from written: MemorX3 counts
        // every EAN row read, even rows that give no line.
        r.rows = collect(lines);
    } catch (const db::DbError &e) {
        r.error = QStringLiteral("Errore nella lettura degli articoli:\n") + e.text();
        return r;
    }
    if (!saveLines(windowsPath, lines, &r.error))
        return r;
    r.written = int(lines.size());
    r.ok = true;
    return r;
}

// The EAN rows of the main database in the order given (ties broken by EAN, so a run always gives the same file).
db::DataSource eanRows(const QString &perdat, const QString &order)
{
    db::DataSource rows;
    rows.setDatabaseName(perdat);
    // order goes into the SQL text unquoted; both callers here pass fixed column lists.
    rows.setRecordSource(QStringLiteral("SELECT codare, eanare FROM codean ORDER BY ") + order);
    rows.refresh();
    return rows;
}

} // namespace

QString memorx3Line(const QString &eanare, const QString &desart)
{
    // Leading zeros are dropped but one digit is always kept: " 0012345 " with "Pasta" gives
    // "12345;" plus "Pasta" fitted to 30, the whole fitted to 47; "000" gives "0".
    const QString digits = eanare.trimmed();
    if (!allDigits(digits) || desart.trimmed().isEmpty())
        return QString();
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0'))
        ++first;
    return fitLeft(digits.mid(first) + QLatin1Char(';') + fitLeft(desart, 30), 47);
}

QString meteorPackField(qint64 imbart)
{
    QString t = QString::number(imbart);
    // Pads to three characters: 5 gives "005", 42 gives "042", 123 stays "123", and 1234 is cut to
    // "123".
    if (imbart <= 9)
        t.prepend(QStringLiteral("00"));
    else if (imbart <= 99)
        t.prepend(QLatin1Char('0'));
    return t.left(3);
}

// The code is formatted with the six-zero mask, and a longer result keeps only its first six
// characters.
QString meteorCodeField(qint64 codare) { return formatNumber(double(codare), QStringLiteral("000000")).left(6); }

QString meteorRecord(const QString &ean, const QString &description, const QString &pack, const QString &code)
{
    // Layout: EAN in 13, description in 30, the pack field, five zeros, then the code field, 57
    // characters when each field has its width.
    return fitLeft(ean, 13) + fitLeft(description, 30) + pack + QStringLiteral("00000") + code;
}

ArticleFileResult writeMemorx3File(const QString &perdat, const QString &windowsPath,
                                   const ArticleFileProgress &progress)
{
    return writeFile(windowsPath, [&](QStringList &lines) {
        const db::DataSource rows = eanRows(perdat, QStringLiteral("codare, eanare"));
        db::BulkLookup articles(db::Database::open(perdat), QStringLiteral("articolo"), QStringLiteral("primary"),
                                {QStringLiteral("desart")});
        const int count = rows.rowCount();
        for (int i = 0; i < count; ++i) {
            const db::Value codare = rows.value(i, QStringLiteral("codare"));
            // A row without article code, or whose article is gone, is counted and gives no line.
            if (!db::isNull(codare) && articles.find(codare)) {
                // value(0) is desart, the only column the lookup fetches.
                const QString line = memorx3Line(text(rows.value(i, QStringLiteral("eanare"))), text(articles.value(0)));
                if (!line.isEmpty())
                    lines << line;
            }
            if (progress)
                progress(i + 1, count);
        }
        return count;
    });
}

ArticleFileResult writeMeteorFile(const QString &perdat, const QString &windowsPath,
                                  const std::function<void(int total)> &counted, const ArticleFileProgress &progress)
{
    return writeFile(windowsPath, [&](QStringList &lines) {
        struct MArticle {
            QString description;
            db::Value pack;
        };
        // The articles sent to the Meteor: management type exactly "M" (the database's comparison ignores case).
        QHash<qint64, MArticle> meteor;
        db::DataSource articles;
        articles.setDatabaseName(perdat);
        articles.setRecordSource(QStringLiteral("SELECT codart, desart, imbart, tipges FROM articolo WHERE tipges = 'M' "
                                                "ORDER BY codart "));
        articles.refresh();
        for (int i = 0; i < articles.rowCount(); ++i) {
            const qint64 code = articles.value(i, QStringLiteral("codart")).toLongLong();
            // Only the first row of each code is kept, and the exact test drops rows the
            // case-blind query also returned, such as "m".
            if (text(articles.value(i, QStringLiteral("tipges"))) == QLatin1String("M") && !meteor.contains(code))
                meteor.insert(code, {text(articles.value(i, QStringLiteral("desart"))),
                                     articles.value(i, QStringLiteral("imbart"))});
        }

        const db::DataSource rows = eanRows(perdat, QStringLiteral("eanare, codare"));
        // A record needs an EAN, a description and a pack: rows lacking one are neither counted nor written.
        QList<QString> records;
        for (int i = 0; i < rows.rowCount(); ++i) {
            const qint64 code = rows.value(i, QStringLiteral("codare")).toLongLong(); // Null reads 0
            const auto art = meteor.constFind(code);
            const QString ean = text(rows.value(i, QStringLiteral("eanare")));
            if (art == meteor.constEnd() || ean.trimmed().isEmpty() || art->description.trimmed().isEmpty() ||
                db::isNull(art->pack) || text(art->pack).trimmed().isEmpty())
                continue;
            // roundHalfEven rounds the pack to a whole number before the three-character field is
            // built.
            records << meteorRecord(ean, art->description, meteorPackField(roundHalfEven(art->pack.toDouble())),
                                    meteorCodeField(code));
        }
        // Records are gathered first so that counted gets the final total before any progress
        // call; the count returned is the records written, unlike MemorX3.
        const int count = int(records.size());
        if (counted)
            counted(count);
        for (int i = 0; i < count; ++i) {
            lines << records.at(i);
            if (progress)
                progress(i + 1, count);
        }
        return count;
    });
}

ArticleFileResult writeMeteorFileFromText(const QString &inputWindowsPath, const QString &windowsPath,
                                          const std::function<void(int total)> &counted,
                                          const ArticleFileProgress &progress)
{
    QStringList input;
    QString error;
    // A read failure returns before writeFile, so the output file is left untouched.
    if (!readTextLines(platform::hostPath(inputWindowsPath), &input, &error)) {
        ArticleFileResult r;
        r.error = QStringLiteral("Il file %1 non si può leggere: %2").arg(inputWindowsPath, error);
        return r;
    }
    return writeFile(windowsPath, [&](QStringList &lines) {
        const int count = int(input.size());
        if (counted)
            counted(count);
        for (int i = 0; i < count; ++i) {
            // An EAN whose leading characters are blanks gets them replaced by zeros: "
            // 1234567890" becomes "0001234567890".
            QString ean = fitLeft(fixedField(input.at(i), 2, 13), 13);
            const qsizetype first = ean.indexOf(QRegularExpression(QStringLiteral("[^ ]")));
            // first is -1 for an all-blank EAN, which then stays blank.
            if (first > 0)
                ean.replace(0, first, QString(first, QLatin1Char('0')));
            // The text file carries no pack or article code, so those fields are written as zeros.
            lines << meteorRecord(ean, fixedField(input.at(i), 18, 14), QStringLiteral("000"), QStringLiteral("000000"));
            if (progress)
                progress(i + 1, count);
        }
        return count;
    });
}

// The step is 30000 divided by the rows, held as Currency units: with 120 rows it is 250.
ArticleFileBar::ArticleFileBar(int rows, Wrap wrap) : m_wrap(wrap)
{
    // No rows, no step: the bar stays at 0 (there is nothing to divide).
    if (rows > 0)
        m_step = Currency::fromUnits(roundHalfEven(30000.0 * Currency::scale / rows));
}

int ArticleFileBar::next()
{
    // Above29500First resets before stepping and Above30000After after: with a step of 250, the
    // first goes 29500, 29750, then 250, while the second goes 30000, then 0.
    if (m_wrap == Wrap::Above29500First && m_value > 29500)
        m_value = 0;
    // m_value stays whole, because each call adds the fractional step and rounds: with 7 rows the
    // step is about 4285.71, giving 4286, then 8572.
    m_value = roundHalfEven((Currency::fromUnits(m_value * Currency::scale) + m_step).toDouble());
    if (m_wrap == Wrap::Above30000After && m_value > 30000)
        m_value = 0;
    // The returned value is clamped to 0 through kMaximum, whatever m_value holds.
    return int(qBound(qint64(0), m_value, qint64(kMaximum)));
}

} // namespace brex::link

/*
 * Builds a till's article records and checks the EAN kept in the process-wide `eanapp`. `nixford`
 * stores the given EAN in `eanapp` and formats the price, description, VAT-code and EAN fields. It
 * writes the fixed-position kind "1" record first, then calls `ctrbar`, which checks the check
 * digit of `eanapp` and may blank it. The comma-separated kind "4" or "5" record is then built
 * from `eanapp` as the check left it, so `eanapp` must be set before `ctrbar` runs and read only
 * after it.
 */
#include "promotions/cash_register_records.h"

#include "core/platform/printer.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::promotions {

namespace {

// The tail of a kind "1" record, from position 262.
const char *const kTail = "   0.00      0 0    0  0.00       0        0     0.00        0     0     0.00        0   0 "
                          "   0 0.00  0    0    0        0    0                ";

// Places `text` at the 1-based `position` of a record.
void put(QString &record, int position, const QString &text)
{
    // Overwrites `text.size()` characters from the zero-based index, so the 404-character record
    // keeps its length while the text ends inside it; for example, the 8-character date at 6 fills
    // indexes 5 to 12.
    record.replace(position - 1, text.size(), text);
}

QString vatCode(const QString &rate)
{
    // The rate's leading number is made whole before the match, so "9.6" gives 10 and code "2"; 4,
    // 10 and 20 give "1", "2" and "3", and every other rate, 0 included, gives "4".
    const qint64 r = roundHalfEven(leadingNumber(rate));
    if (r == 4)
        return QStringLiteral("1");
    if (r == 10)
        return QStringLiteral("2");
    if (r == 20)
        return QStringLiteral("3");
    return QStringLiteral("4");
}

} // namespace

bool ctrbar(platform::Printer &printer)
{
    FixedText<13> &ean = mod().eanapp;
    // An unset EAN counts as 13 blanks. It gives an empty code, `given` 0 and a sum of 0, so it
    // ends in the clearing branch below.
    const QString full = ean.isUnset() ? QString(13, QLatin1Char(' ')) : ean.str();
    const qsizetype blank = full.indexOf(QLatin1Char(' '));
    // Only the text before the first blank is checked: "12345   " is checked as "12345".
    const QString code = blank < 0 ? full : full.left(blank);
    const qsizetype n = code.size();
    const int given = n == 0 ? 0 : int(leadingNumber(code.right(1)));
    int sum = 0;
    bool digitsOnly = true;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QChar c = code.at(i);
        // `isDigit` also accepts non-ASCII digits, all of which lie above '9', so only 0 to 9 are
        // taken.
        if (!c.isDigit() || c.unicode() > '9') {
            digitsOnly = false;
            // Setting the sum back to 0 sends a code with a non-digit into the clearing branch,
            // and `digitsOnly` false skips the print.
            sum = 0;
            break;
        }
        // 3 for the digit next to the check digit, then 1, 3 ...
        const int weight = (n - 2 - i) % 2 == 0 ? 3 : 1;
        sum += c.digitValue() * weight;
    }
    bool error = false;
    if (digitsOnly) {
        // The digit that brings the sum to a multiple of 10: a sum of 89 gives 1, a sum of 90
        // gives 0.
        const int computed = sum % 10 == 0 ? 0 : 10 - sum % 10;
        if (computed != given) {
            error = true;
            printer.printLine(full);
        }
    }
    // A digits-only code can also reach this branch: "0000000000000" passes the check digit but
    // has a sum of 0, so it is cleared. A one-character code weighs no digits and is cleared too.
    if (sum == 0) {
        error = true;
        ean = QString(13, QLatin1Char(' '));
    }
    return error;
}

bool nixford(double price, const QString &description, const QString &vatRate, const QString &ean,
             const QString &kind, TextFileWriter &out, platform::Printer &printer)
{
    if (price == 0)
        return true;
    Modulo1 &m = mod();
    m.eanapp = ean;
    // Hundredths rounded half-even; for example, 12.5 gives "1250", which becomes "    1250", or
    // "00001250" for kind "5". `rightJustified` does not cut, so more than 8 digits widen the
    // field.
    const QString hundredths = QString::number(roundHalfEven(price * 100.0));
    const QString priceField = hundredths.rightJustified(8, kind == QLatin1String("5") ? QLatin1Char('0')
                                                                                      : QLatin1Char(' '));
    const QString description40 = fitLeft(description, 40);
    const QString vat = vatCode(vatRate);
    const QString eanText = m.eanapp.str();
    const bool local = eanText.startsWith(QLatin1Char('2'));
    // Seven zeros go after an EAN beginning with '2' and before any other, so a 13-character EAN
    // fills 20 positions from 61, and position 87 flags the first case with "L".
    const QString eanField = local ? eanText + QStringLiteral("0000000") : QStringLiteral("0000000") + eanText;

    bool written = true;
    if (kind == QLatin1String("1")) {
        QString r(404, QLatin1Char(' '));
        put(r, 1, QStringLiteral("    0"));
        put(r, 6, Clock::today().toString(QStringLiteral("yyyyMMdd")));
        put(r, 14, QStringLiteral("08:30"));
        put(r, 19, QStringLiteral("A"));
        put(r, 61, eanField);
        put(r, 87, local ? QStringLiteral("L") : QStringLiteral(" "));
        put(r, 88, description40);
        // The second copy of the description is cut to 21 characters, filling positions 128 to 148
        // just before the field at 149.
        put(r, 128, description40.left(21));
        put(r, 149, QStringLiteral("  1"));
        put(r, 164, QStringLiteral("  0"));
        put(r, 167, QLatin1Char(' ') + vat);
        put(r, 174, QStringLiteral("       0"));
        put(r, 182, priceField);
        put(r, 190, QStringLiteral("  0.000"));
        put(r, 197, QStringLiteral("    0"));
        put(r, 232, QStringLiteral("  0    0    0    0"));
        put(r, 262, QString::fromLatin1(kTail));
        written = out.writeLine(r);
    }
    // The check runs for every kind, so kind "1" also prints a wrong EAN or blanks `eanapp`, even
    // though its record is already written.
    const bool error = ctrbar(printer);
    if (error || (kind != QLatin1String("4") && kind != QLatin1String("5")))
        return written;

    QString code = m.eanapp.str();
    QString one = QStringLiteral(" 1");
    if (kind == QLatin1String("5")) {
        // Leading zeros as blanks: the digits from the first other one stay in place.
        qsizetype i = 0;
        // Only the leading zeros turn into blanks, so "0001204" becomes "   1204" and keeps its
        // inner zero.
        while (i < code.size() && code.at(i) == QLatin1Char('0'))
            code[i++] = QLatin1Char(' ');
        one = QStringLiteral("01");
    }
    const QString r = QLatin1Char('"') + code + QStringLiteral("\",\"") + description40.left(14) +
                      QStringLiteral("\",") + priceField + QStringLiteral(",00,00,") + vat + QLatin1Char(',') + one +
                      QStringLiteral(", 000000000, 0000000");
    // For kinds "4" and "5" no kind "1" record was written, so `written` is still true and only
    // this write decides the result.
    return out.writeLine(r) && written;
}

} // namespace brex::promotions

/*
 * Converts field values to and from the forms SQLite stores, guided by a column type read from the
 * declared type of the column. parseDeclaredType turns the declared type into a ColumnType.
 * toStorage first sorts a value into a Shape, then converts it by column kind into null, qint64,
 * double, QString or QByteArray, or fails with an Italian reason. fromStorage reads such a stored
 * QVariant back into a Value for the same kind, and storedOf, storedOfColumn and bindStored carry
 * stored-form values between SQLite and Qt. Dates are stored as "yyyy-MM-dd hh:mm:ss" text, and
 * numeric dates count days from zeroDate.
 */
#include "core/db/columntype_p.h"
#include "core/db/jettext_p.h"

#include <QDateTime>
#include <QMetaType>
#include <QRegularExpression>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace brex::db::detail {

// Day 0 of serial dates: fromSerial and toSerial count from it, and a time-only value is placed on
// it, which is why displayText shows only the time for this date.
QDate zeroDate() { return QDate(1899, 12, 30); }

// Reads the leading word and the first number in parentheses; "text(50)" gives Text of size 50,
// and "decimal(10,2)" reads 10, which Double ignores. An unknown word leaves kind Other with the
// default fields.
ColumnType parseDeclaredType(const QString &declared)
{
    ColumnType t;
    const QString d = declared.trimmed().toLower();
    int end = 0;
    // The word stops at the first character that is not a letter, digit or underscore, so "varchar
    // (20)" still gives "varchar" and the search for '(' starts there.
    while (end < d.size() && (d.at(end).isLetterOrNumber() || d.at(end) == u'_'))
        ++end;
    const QString word = d.left(end);
    int size = -1;
    const int open = d.indexOf(u'(', end);
    if (open >= 0) {
        const int close = d.indexOf(u')', open);
        bool ok = false;
        // With no ')' the rest of the text is used; only the part before a comma counts, and a
        // failed toInt leaves size at -1.
        const int n = d.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed().section(u',', 0, 0).toInt(&ok);
        if (ok)
            size = n;
    }
    auto whole = [&](qint64 lo, qint64 hi) {
        t.kind = ColumnType::Integer;
        t.min = lo;
        t.max = hi;
    };
    static const QStringList texts = {u"text"_qs, u"varchar"_qs, u"char"_qs, u"nvarchar"_qs, u"nchar"_qs,
                                      u"string"_qs, u"alphanumeric"_qs, u"character"_qs};
    static const QStringList memos = {u"memo"_qs, u"longtext"_qs, u"longchar"_qs, u"note"_qs, u"ntext"_qs, u"clob"_qs};
    if (texts.contains(word)) {
        t.kind = ColumnType::Text;
        // A missing or non-positive size falls back to 255, while the memo words get 0, which
        // means no limit.
        t.size = size > 0 ? size : 255;
    } else if (memos.contains(word)) {
        t.kind = ColumnType::Text;
        t.size = 0;
    } else if (word == u"long" || word == u"integer" || word == u"int" || word == u"int4" || word == u"integer4") {
        whole(INT32_MIN, INT32_MAX);
    } else if (word == u"bigint" || word == u"int8") {
        whole(INT64_MIN, INT64_MAX);
    } else if (word == u"short" || word == u"smallint" || word == u"integer2" || word == u"int2") {
        whole(-32768, 32767);
    } else if (word == u"byte" || word == u"tinyint" || word == u"integer1") {
        whole(0, 255);
    } else if (word == u"counter" || word == u"autoincrement" || word == u"identity") {
        // Counters share the 32-bit range and are marked so new rows can number them.
        whole(INT32_MIN, INT32_MAX);
        t.counter = true;
    } else if (word == u"single" || word == u"real" || word == u"float4" || word == u"ieeesingle") {
        t.kind = ColumnType::Single;
    } else if (word == u"double" || word == u"float" || word == u"float8" || word == u"ieeedouble"
               || word == u"number" || word == u"numeric" || word == u"decimal") {
        t.kind = ColumnType::Double;
    } else if (word == u"currency" || word == u"money") {
        t.kind = ColumnType::Currency;
    } else if (word == u"date" || word == u"datetime" || word == u"time" || word == u"timestamp") {
        t.kind = ColumnType::Date;
    } else if (word == u"yesno" || word == u"bit" || word == u"logical" || word == u"logical1" || word == u"boolean"
               || word == u"bool") {
        t.kind = ColumnType::YesNo;
    }
    return t;
}

// Sets *ok false and returns 0 for NaN, infinities or magnitudes of 9.2e18 and more, which are
// near the qint64 limit. Ties go to the even neighbour: 2.5 gives floor 2, even, so 2; 3.5 gives
// 4; -2.5 gives floor -3, odd, so -2.
qint64 roundHalfEvenTo(double value, bool *ok)
{
    *ok = std::isfinite(value) && std::fabs(value) < 9.2e18;
    if (!*ok)
        return 0;
    double fl = std::floor(value);
    double diff = value - fl;
    // A product such as 0.125 * 10000 may land a hair off the half; treat that as the half. The margin grows
    // with the value but stays far below a unit, or large amounts would all round to an even number.
    const double eps = std::min(1e-9 * std::max(1.0, std::fabs(value)), 1e-4);
    if (std::fabs(diff - 0.5) <= eps) {
        // For negative odd floors f % 2 is -1, not 0, so they also step up to f + 1, toward the
        // even number.
        const auto f = qint64(fl);
        return (f % 2 == 0) ? f : f + 1;
    }
    // Halves were handled above, so llround's rounding of halves away from zero is never reached
    // here.
    return qint64(std::llround(value));
}

// A comma is the decimal separator and a dot groups thousands. "1.234,5" loses its dot and becomes
// 1234.5. A text with a single dot and no comma reads the dot as a decimal point, so "1.234" is
// 1.234, while "1.234.567" is a grouping and gives 1234567.
bool parseNumberText(const QString &text, double *out)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+|\\d{1,3}(\\.\\d{3})+)?(,\\d*)?$"));
    static const QRegularExpression rePoint(QStringLiteral("^[+-]?(\\d*\\.\\d+|\\d+\\.?)$"));
    bool ok = false;
    double v = 0;
    if (s.contains(u',')) {
        if (!re.match(s).hasMatch())
            return false;
        s.remove(u'.');
        s.replace(u',', u'.');
        // Every part of re is optional, so "," or "-," match and would turn into a bare point;
        // those are rejected here.
        if (s == u"." || s == u"+." || s == u"-.")
            return false;
        v = s.toDouble(&ok);
    } else if (s.count(u'.') <= 1 && rePoint.match(s).hasMatch()) {
        v = s.toDouble(&ok);
    } else if (re.match(s).hasMatch()) {
        s.remove(u'.');
        v = s.toDouble(&ok);
    }
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

QString storedDateText(const QDateTime &moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    // The fixed slots below hold only four non-negative year digits, so other years and invalid
    // parts take the formatted print.
    if (!d.isValid() || !t.isValid() || d.year() < 0 || d.year() > 9999)
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                                 t.second());
    // Written digit by digit: an import stores dates in every row, and a formatted print costs far more.
    char16_t text[19];
    // Writes the last width digits of value from right to left, padding with zeros: month 3 at
    // width 2 gives "03".
    const auto put = [&text](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, d.year(), 4);
    text[4] = u'-';
    put(5, d.month(), 2);
    text[7] = u'-';
    put(8, d.day(), 2);
    text[10] = u' ';
    put(11, t.hour(), 2);
    text[13] = u':';
    put(14, t.minute(), 2);
    text[16] = u':';
    put(17, t.second(), 2);
    // Always 19 characters, the exact shape that parseStoredDate checks first.
    return QString(reinterpret_cast<const QChar *>(text), 19);
}

namespace {

// Two-digit years 00 to 29 fall in the 2000s and 30 to 99 in the 1900s: "29" is 2029, "30" is
// 1930.
int twoDigitYear(int yy) { return yy < 30 ? 2000 + yy : 1900 + yy; }

// Accepts "h:m" or "h:m:s" with one or two digits each, and seconds default to 0. QTime rejects
// values such as 25:00 or 10:60.
bool parseTimePart(const QString &s, QTime *out)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return false;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid())
        return false;
    *out = t;
    return true;
}

// Reads day first with the same separator twice, because of the \2 back-reference: "31/12/24"
// gives 2024-12-31, but "31/12.24" is refused. The other accepted form is ISO year-month-day.
bool parseDatePart(const QString &s, QDate *out)
{
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{2}|\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    QDate d;
    if (const auto m = dayFirst.match(s); m.hasMatch()) {
        int y = m.captured(4).toInt();
        if (m.captured(4).size() == 2)
            y = twoDigitYear(y);
        d = QDate(y, m.captured(3).toInt(), m.captured(1).toInt());
    } else if (const auto m2 = iso.match(s); m2.hasMatch()) {
        d = QDate(m2.captured(1).toInt(), m2.captured(2).toInt(), m2.captured(3).toInt());
    }
    // If neither pattern matched, d is still a default invalid QDate. Impossible dates such as
    // 31/02 fail here too, as do years below 100 or above 9999.
    if (!d.isValid() || d.year() < 100 || d.year() > 9999)
        return false;
    *out = d;
    return true;
}

// The whole part counts days from zeroDate, and the absolute fraction is the time of day even for
// negative serials. -1.25 gives 1899-12-29 06:00:00, and toSerial maps it back to -1.25.
QDateTime fromSerial(double serial)
{
    const double days = std::trunc(serial);
    const double frac = std::fabs(serial - days);
    QDate d = zeroDate().addDays(qint64(days));
    qint64 secs = std::llround(frac * 86400.0);
    // Rounding to seconds can reach a full day, for example with a fraction of 0.999999999. The
    // value then rolls to midnight of the next day, or of the previous day for negative serials.
    if (secs >= 86400) {
        d = d.addDays(serial >= 0 ? 1 : -1);
        secs = 0;
    }
    return QDateTime(d, QTime(0, 0).addSecs(int(secs)));
}

// Subtracts the time for days before zeroDate so that fromSerial reverses it. 1900-01-01 12:00
// gives 2 + 0.5 = 2.5.
double toSerial(const QDateTime &dt)
{
    const double days = double(zeroDate().daysTo(dt.date()));
    const double frac = double(QTime(0, 0).secsTo(dt.time())) / 86400.0;
    return days >= 0 ? days + frac : days - frac;
}

} // namespace

// Whitespace is collapsed and one or two parts are accepted. A lone time is put on zeroDate, a
// lone date at midnight, and three or more parts fail.
bool parseJetDateTime(const QString &text, QDateTime *out)
{
    const QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
    QDate date;
    QTime time(0, 0);
    if (parts.size() == 1) {
        if (parts[0].contains(u':')) {
            if (!parseTimePart(parts[0], &time))
                return false;
            date = zeroDate();
        } else if (!parseDatePart(parts[0], &date)) {
            return false;
        }
    } else if (parts.size() == 2) {
        if (!parseDatePart(parts[0], &date) || !parseTimePart(parts[1], &time))
            return false;
    } else {
        return false;
    }
    *out = QDateTime(date, time);
    return true;
}

// Tries the exact stored shape first; if the shape differs or its fields are invalid, falls back
// to the forms a user types.
bool parseStoredDate(const QString &text, QDateTime *out)
{
    if (text.size() == 19 && text.at(4) == u'-' && text.at(7) == u'-' && text.at(10) == u' ' && text.at(13) == u':'
        && text.at(16) == u':') {
        const QDate d(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
        const QTime t(text.mid(11, 2).toInt(), text.mid(14, 2).toInt(), text.mid(17, 2).toInt());
        if (d.isValid() && t.isValid()) {
            *out = QDateTime(d, t);
            return true;
        }
    }
    return parseJetDateTime(text, out);
}

namespace {

// What a field value is, for conversion.
enum class Shape { Null, Text, Bool, Whole, Real, Money, Date, Time, DateTime, Bytes, Unknown };

// Currency is matched after the switch, by comparison with its registered type id. Any type not
// listed becomes Unknown.
Shape shapeOf(const Value &v)
{
    if (!v.isValid())
        return Shape::Null;
    const int id = v.metaType().id();
    switch (id) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return Shape::Text;
    case QMetaType::Bool:
        return Shape::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Shape::Whole;
    case QMetaType::Double:
    case QMetaType::Float:
        return Shape::Real;
    case QMetaType::QDate:
        return Shape::Date;
    case QMetaType::QTime:
        return Shape::Time;
    case QMetaType::QDateTime:
        return Shape::DateTime;
    case QMetaType::QByteArray:
        return Shape::Bytes;
    default:
        break;
    }
    if (id == qMetaTypeId<brex::Currency>())
        return Shape::Money;
    return Shape::Unknown;
}

QDateTime dateTimeOf(const Value &v, Shape s)
{
    // Only the calendar date and the clock time are used from here on: built in UTC, no time-zone rules are
    // consulted (a check of the zone file per value, which a bulk write of dated rows pays on every row).
    if (s == Shape::Date)
        return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
    if (s == Shape::Time)
        return QDateTime(zeroDate(), v.toTime(), Qt::UTC);
    return v.toDateTime();
}

// Narrows to float, prints the shortest decimal that reads back as that float, and parses it as a
// double. A single column holding 0.1 thus keeps 0.1 rather than 0.100000001490116. to_chars does
// not add a terminator, so one is written before strtod.
double shortestSingle(double d)
{
    const auto f = static_cast<float>(d);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

// Units are ten-thousandths, rounded half to even: 1.23456 gives 12345.6, which rounds to 12346.
qint64 currencyUnits(double d, bool *ok) { return roundHalfEvenTo(d * 10000.0, ok); }

// Keeps d unchanged when it is too large to count in units.
double roundCurrency(double d)
{
    bool ok = false;
    const qint64 u = currencyUnits(d, &ok);
    return ok ? double(u) / 10000.0 : d;
}

// A numeric reading of a value for the number columns; false with a reason when it is none.
bool numberOf(const Value &v, Shape s, double *out, qint64 *whole, bool *isWhole, QString *why)
{
    *isWhole = false;
    // True counts as -1 and false as 0, as yes/no fields store them. Dates become serial day
    // numbers.
    switch (s) {
    case Shape::Bool:
        *whole = v.toBool() ? -1 : 0;
        *isWhole = true;
        *out = double(*whole);
        return true;
    case Shape::Whole:
        *whole = v.toLongLong();
        *isWhole = true;
        *out = double(*whole);
        return true;
    case Shape::Real:
        *out = v.toDouble();
        if (!std::isfinite(*out)) {
            *why = QStringLiteral("il valore non è un numero finito");
            return false;
        }
        return true;
    case Shape::Money: {
        const auto c = v.value<brex::Currency>();
        *out = c.toDouble();
        return true;
    }
    case Shape::Date:
    case Shape::Time:
    case Shape::DateTime:
        *out = toSerial(dateTimeOf(v, s));
        return true;
    case Shape::Text: {
        const QString t = v.toString().trimmed();
        // Eighteen digits always fit in qint64, so such text is read exactly; longer or decimal
        // text goes through a double.
        static const QRegularExpression wholeRe(QStringLiteral("^[+-]?\\d{1,18}$"));
        if (wholeRe.match(t).hasMatch()) {
            *whole = t.toLongLong();
            *isWhole = true;
            *out = double(*whole);
            return true;
        }
        if (parseNumberText(t, out))
            return true;
        *why = QStringLiteral("il testo \"%1\" non è un numero").arg(v.toString());
        return false;
    }
    default:
        *why = QStringLiteral("il valore non è un numero");
        return false;
    }
}

// The number a value gives a number column; an empty text is not one.
bool columnNumberOf(const Value &v, Shape s, double *out, qint64 *whole, bool *isWhole, QString *why)
{
    // numberOf would already reject blank text; this check gives it its own reason. The yes/no
    // path calls numberOf directly.
    if (s == Shape::Text && v.toString().trimmed().isEmpty()) {
        *why = QStringLiteral("un testo vuoto non è un numero");
        return false;
    }
    return numberOf(v, s, out, whole, isWhole, why);
}

} // namespace

// A null value stays null, except in yes/no fields. The other values are converted per column
// kind, and kind Other falls to the generic mapping at the end, which keeps each value near its
// own type.
bool toStorage(const Value &value, const ColumnType &type, QVariant *stored, QString *why)
{
    const Shape s = shapeOf(value);
    if (s == Shape::Null) {
        // A yes/no field is never Null: writing Null stores false, as the engine did.
        *stored = type.kind == ColumnType::YesNo ? QVariant(qint64(0)) : QVariant();
        return true;
    }
    switch (type.kind) {
    case ColumnType::Text: {
        QString text;
        switch (s) {
        case Shape::Bool:
            // Booleans become "-1" and "0", matching their numeric form.
            text = value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
            break;
        case Shape::Whole:
            text = QString::number(value.toLongLong());
            break;
        case Shape::Real:
            text = realText(value.toDouble());
            break;
        case Shape::Money:
            text = realText(value.value<brex::Currency>().toDouble());
            break;
        case Shape::Date:
        case Shape::Time:
        case Shape::DateTime:
            text = displayText(dateTimeOf(value, s));
            break;
        case Shape::Bytes:
            text = QString::fromUtf8(value.toByteArray());
            break;
        default:
            text = value.toString();
            break;
        }
        // The length is counted in UTF-16 code units, and a size of 0 skips the check.
        if (type.size > 0 && text.size() > type.size) {
            *why = QStringLiteral("il testo \"%1\" è lungo %2 caratteri e il campo ne contiene al massimo %3")
                       .arg(text)
                       .arg(text.size())
                       .arg(type.size);
            return false;
        }
        *stored = text;
        return true;
    }
    case ColumnType::Integer: {
        double d = 0;
        qint64 w = 0;
        bool isWhole = false;
        if (!columnNumberOf(value, s, &d, &w, &isWhole, why))
            return false;
        // Rounds the exact units half to even without a double. Division truncates toward zero, so
        // r takes the sign of units: 25000 gives q 2, r 5000, so 2; 35000 gives 4; -25000 gives
        // -2.
        if (s == Shape::Money) {
            const qint64 units = value.value<brex::Currency>().units();
            qint64 q = units / 10000;
            const qint64 r = units % 10000;
            if (r > 5000 || (r == 5000 && (q % 2 != 0)))
                ++q;
            else if (r < -5000 || (r == -5000 && (q % 2 != 0)))
                --q;
            w = q;
        } else if (!isWhole) {
            bool ok = false;
            w = roundHalfEvenTo(d, &ok);
            if (!ok) {
                *why = QStringLiteral("il valore è fuori dall'intervallo del campo");
                return false;
            }
        }
        // Checks against the range set by parseDeclaredType: 300 into a byte column (0 to 255)
        // fails.
        if (w < type.min || w > type.max) {
            *why = QStringLiteral("il valore %1 è fuori dall'intervallo del campo (da %2 a %3)")
                       .arg(w)
                       .arg(type.min)
                       .arg(type.max);
            return false;
        }
        *stored = QVariant(qint64(w));
        return true;
    }
    case ColumnType::Single:
    case ColumnType::Double:
    case ColumnType::Currency: {
        double d = 0;
        qint64 w = 0;
        bool isWhole = false;
        if (!columnNumberOf(value, s, &d, &w, &isWhole, why))
            return false;
        if (type.kind == ColumnType::Single) {
            // Values beyond the float range fail instead of becoming infinity; the others keep
            // only single precision.
            if (std::fabs(d) > double(FLT_MAX)) {
                *why = QStringLiteral("il valore è fuori dall'intervallo del campo");
                return false;
            }
            d = shortestSingle(d);
        } else if (type.kind == ColumnType::Currency) {
            qint64 units = 0;
            // Currency objects keep their exact units; other numbers are rounded to four places,
            // so 2.00005 becomes 20000.5 units and then 20000, or 2.0.
            if (s == Shape::Money) {
                units = value.value<brex::Currency>().units();
            } else {
                bool ok = false;
                units = currencyUnits(d, &ok);
                if (!ok) {
                    *why = QStringLiteral("il valore è fuori dall'intervallo del campo");
                    return false;
                }
            }
            d = double(units) / 10000.0;
        }
        *stored = QVariant(d);
        return true;
    }
    case ColumnType::Date: {
        QDateTime dt;
        switch (s) {
        case Shape::Date:
        case Shape::Time:
        case Shape::DateTime:
            dt = dateTimeOf(value, s);
            break;
        case Shape::Text:
            if (!parseJetDateTime(value.toString(), &dt)) {
                *why = QStringLiteral("\"%1\" non è una data valida").arg(value.toString());
                return false;
            }
            break;
        case Shape::Whole:
        case Shape::Real:
            // Numbers are read as serial days: 2.5 is 1900-01-01 12:00.
            dt = fromSerial(value.toDouble());
            break;
        default:
            *why = QStringLiteral("il valore non è una data");
            return false;
        }
        // The year limits 100 to 9999 also keep storedDateText on its fixed four-digit form.
        if (!dt.isValid() || dt.date().year() < 100 || dt.date().year() > 9999) {
            *why = QStringLiteral("la data è fuori dall'intervallo ammesso");
            return false;
        }
        *stored = storedDateText(dt);
        return true;
    }
    case ColumnType::YesNo: {
        if (s == Shape::Text) {
            const QString t = value.toString().trimmed().toLower();
            // Italian and English words are both accepted, case-insensitive, with or without the
            // accent on "sì".
            if (t == u"vero" || t == u"true" || t == u"sì" || t == u"si" || t == u"yes" || t == u"on") {
                *stored = QVariant(qint64(-1));
                return true;
            }
            if (t == u"falso" || t == u"false" || t == u"no" || t == u"off") {
                *stored = QVariant(qint64(0));
                return true;
            }
        }
        double d = 0;
        qint64 w = 0;
        bool isWhole = false;
        // Dates are refused, and any other nonzero number is true: "2" stores -1 and "0,0" stores
        // 0. The reason from numberOf is replaced by the yes/no one.
        if (s == Shape::Date || s == Shape::Time || s == Shape::DateTime || !numberOf(value, s, &d, &w, &isWhole, why)) {
            *why = QStringLiteral("\"%1\" non è un valore Sì/No").arg(value.toString());
            return false;
        }
        *stored = QVariant(qint64(d != 0 ? -1 : 0));
        return true;
    }
    case ColumnType::Other:
        break;
    }
    // Booleans become -1/0, dates become stored text, and unknown shapes become their string form.
    switch (s) {
    case Shape::Bool:
        *stored = QVariant(qint64(value.toBool() ? -1 : 0));
        break;
    case Shape::Whole:
        *stored = QVariant(value.toLongLong());
        break;
    case Shape::Real:
        *stored = QVariant(value.toDouble());
        break;
    case Shape::Money:
        *stored = QVariant(value.value<brex::Currency>().toDouble());
        break;
    case Shape::Date:
    case Shape::Time:
    case Shape::DateTime:
        *stored = storedDateText(dateTimeOf(value, s));
        break;
    case Shape::Bytes:
        *stored = value.toByteArray();
        break;
    default:
        *stored = value.toString();
        break;
    }
    return true;
}

namespace {

// Values in the 32-bit range come back as int and larger ones as qlonglong.
Value wholeValue(qint64 v)
{
    if (v >= INT32_MIN && v <= INT32_MAX)
        return Value(int(v));
    return Value(qlonglong(v));
}

} // namespace

// Reads the stored value by the column kind; a value that does not fit the kind comes back as
// stored instead of failing.
Value fromStorage(const QVariant &stored, const ColumnType &type)
{
    if (!stored.isValid())
        return type.kind == ColumnType::YesNo ? Value(0) : Value(); // an older database's row not yet mended
    const int id = stored.metaType().id();
    const bool isInt = id == QMetaType::LongLong || id == QMetaType::Int;
    const bool isReal = id == QMetaType::Double;
    const bool isText = id == QMetaType::QString;
    switch (type.kind) {
    case ColumnType::Text:
        // A double stored in a text column is shown with at most 15 significant digits, so 0.1
        // reads "0.1".
        if (isReal)
            return QString::number(stored.toDouble(), 'g', 15);
        return stored.toString();
    case ColumnType::Integer:
        if (isInt)
            return wholeValue(stored.toLongLong());
        // Real values are rounded half to even; values too large for qint64 stay doubles.
        if (isReal) {
            bool ok = false;
            const qint64 w = roundHalfEvenTo(stored.toDouble(), &ok);
            return ok ? wholeValue(w) : Value(stored.toDouble());
        }
        if (isText) {
            double d = 0;
            bool ok = false;
            if (parseNumberText(stored.toString(), &d)) {
                const qint64 w = roundHalfEvenTo(d, &ok);
                if (ok)
                    return wholeValue(w);
            }
        }
        // Text that is not a number, and blobs, come back raw.
        return stored;
    case ColumnType::Single:
    case ColumnType::Double:
    case ColumnType::Currency: {
        double d = 0;
        // Numbers and numeric text are then normalised as toStorage would: to single precision or
        // to four decimals.
        if (isInt || isReal)
            d = stored.toDouble();
        else if (!isText || !parseNumberText(stored.toString(), &d))
            return stored;
        if (type.kind == ColumnType::Single)
            return shortestSingle(d);
        if (type.kind == ColumnType::Currency)
            return roundCurrency(d);
        return d;
    }
    case ColumnType::Date: {
        // Numbers are serial days; text is read by parseStoredDate.
        if (isInt || isReal)
            return fromSerial(stored.toDouble());
        QDateTime dt;
        if (isText && parseStoredDate(stored.toString(), &dt))
            return dt;
        return stored;
    }
    case ColumnType::YesNo:
        if (isInt || isReal)
            return Value(stored.toDouble() != 0 ? -1 : 0);
        if (isText) {
            QVariant st;
            QString why;
            // Reuses toStorage's yes/no rules, so the words accepted on writing, such as "vero",
            // also read back as -1.
            if (toStorage(stored, type, &st, &why))
                return Value(int(st.toLongLong()));
        }
        return stored;
    case ColumnType::Other:
        break;
    }
    // Kind Other narrows whole numbers through wholeValue and returns everything else raw.
    if (isInt)
        return wholeValue(stored.toLongLong());
    return stored;
}

// Maps the SQLite storage class to the stored form; NULL becomes an invalid QVariant, and text and
// blobs are copied into Qt containers.
QVariant storedOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    default:
        return QVariant();
    }
}

// The same mapping, for a column of the statement's current row.
QVariant storedOfColumn(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, column)),
                          sqlite3_column_bytes(stmt, column));
    default:
        return QVariant();
    }
}

Value fromStorage(sqlite3_value *value, const ColumnType &type) { return fromStorage(storedOf(value), type); }

// Returns the SQLite result code. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed
// because the local QByteArray is gone when this returns. Any type not matched is bound as UTF-8
// text.
int bindStored(sqlite3_stmt *stmt, int index, const QVariant &stored)
{
    if (!stored.isValid())
        return sqlite3_bind_null(stmt, index);
    switch (stored.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return sqlite3_bind_int64(stmt, index, stored.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, stored.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = stored.toByteArray();
        return sqlite3_bind_blob64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray u = stored.toString().toUtf8();
        return sqlite3_bind_text64(stmt, index, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

} // namespace brex::db::detail

namespace brex::db {

// what() joins the message, the file name and the SQL, while the three parts are also kept
// separately.
DbError::DbError(const QString &message, const QString &file, const QString &sql)
    : std::runtime_error([&] {
          QString all = message;
          if (!file.isEmpty())
              all += QStringLiteral(" (database \"%1\")").arg(file);
          if (!sql.isEmpty())
              all += QStringLiteral("\nIstruzione SQL: %1").arg(sql);
          return all.toStdString();
      }())
    , m_message(message)
    , m_file(file)
    , m_sql(sql)
{
}

// Dates use dd/MM/yyyy and times HH:mm:ss. A datetime on zeroDate shows only its time, so
// 1899-12-30 08:30 gives "08:30:00", and one at midnight shows only its date.
QString displayText(const Value &v)
{
    using namespace detail;
    if (!v.isValid())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        const QString date = dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        const QString time = dt.time().toString(QStringLiteral("HH:mm:ss"));
        if (dt.date() == zeroDate())
            return time;
        if (dt.time() == QTime(0, 0))
            return date;
        return date + u' ' + time;
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return realText(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    default:
        break;
    }
    if (v.metaType().id() == qMetaTypeId<brex::Currency>())
        return realText(v.value<brex::Currency>().toDouble());
    return v.toString();
}

// Values that are not Currency are converted by the currency column rules; a value that fails
// gives a default Currency.
brex::Currency toCurrency(const Value &v)
{
    if (!v.isValid())
        return brex::Currency();
    if (v.metaType().id() == qMetaTypeId<brex::Currency>())
        return v.value<brex::Currency>();
    detail::ColumnType t;
    t.kind = detail::ColumnType::Currency;
    QVariant stored;
    QString why;
    if (!detail::toStorage(v, t, &stored, &why))
        return brex::Currency();
    bool ok = false;
    // The stored double is a whole number of units divided by 10000, so 12.3457 times 10000 may
    // land just off 123457; rounding again restores the exact count.
    return brex::Currency::fromUnits(detail::roundHalfEvenTo(stored.toDouble() * 10000.0, &ok));
}

} // namespace brex::db

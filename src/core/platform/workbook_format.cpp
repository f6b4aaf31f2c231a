/*
 * Turns cell values into the text a spreadsheet cell shows, with Italian conventions (decimal
 * comma, "." grouping, Italian month and day names). formatCellText splits a number-format code
 * into sections, parses each into tokens, picks the section that applies to the value, and hands
 * it to renderNumber, renderDate or renderText. Every number first goes through Decimal, a
 * 15-significant-digit decimal copy of the double, which roundDigits, toFixed, stripFraction and
 * scientific reshape without further binary rounding. generalNumberText gives the General form
 * within 11 characters. Date serials use the 1900 system with its day 60, split by splitSerial and
 * converted by dateFromSerial and serialFromDateTime, which CellValue's toString and toDateTime
 * also use.
 */
#include "core/platform/workbook_format.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace brex::platform::detail {

namespace {

// ---------------------------------------------------------------------------------------------------------
// Decimal digits. The spreadsheet application works with 15 significant digits, so every value is first
// read to 15 digits (1.005 is 1.00500000000000, not 1.00499999...), then rounded half away from zero.
// Locale-free: std::to_chars never writes a comma, whatever LC_NUMERIC the application set.

struct Decimal {
    std::string digits; // significant digits, no trailing zeros; empty for zero
    int exponent = 0;   // value = 0.<digits> x 10^exponent
};

Decimal toDecimal15(double value)
{
    Decimal d;
    value = std::fabs(value);
    if (value == 0.0 || !std::isfinite(value))
        return d;
    char buf[64];
    // Precision 14 after the point gives exactly 15 significant digits; 64 bytes hold any double
    // in this form.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    std::string mant = s.substr(0, e);
    mant.erase(std::remove(mant.begin(), mant.end(), '.'), mant.end());
    // The +1 moves the point from after the first digit to before it, as Decimal keeps it.
    d.exponent = std::stoi(s.substr(e + 1)) + 1;
    while (!mant.empty() && mant.back() == '0')
        mant.pop_back();
    d.digits = mant;
    return d;
}

// Keeps `keep` significant digits, rounding half away from zero.
void roundDigits(Decimal &d, int keep)
{
    // A negative `keep` means the value lies below a tenth of the last kept place, so it rounds to
    // zero (toFixed gives this for 0.0004 at 2 decimals: exponent -3, keep -1).
    if (keep < 0) {
        d = Decimal();
        return;
    }
    if (static_cast<int>(d.digits.size()) <= keep)
        return;
    // The digit just past the kept ones decides, and because Decimal holds a magnitude, rounding
    // it up is rounding away from zero.
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        // The carry turns trailing 9s into 0s. Example: "9996" with keep 3 becomes "000", then i <
        // 0 prepends "1" and raises the exponent, so 9.996 becomes 10. With keep 0, 0.6 (digits
        // "6", exponent 0) becomes "1" with exponent 1.
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // A value rounded to nothing gets exponent 0, so every caller can test zero by empty digits
    // alone.
    if (d.digits.empty())
        d.exponent = 0;
}

struct Fixed {
    std::string whole;    // no leading zeros; empty for zero
    std::string fraction; // exactly the asked number of digits
};

// Rounding to exponent + decimals significant digits is rounding at the `decimals`-th place after
// the point. Example: 1234.5 with 0 decimals keeps 4 digits, rounds to "1235", and gives whole
// "1235", fraction "". Places before the first digit read as '0': 0.05 (digits "5", exponent -1)
// with 3 decimals gives fraction "050".
Fixed toFixed(Decimal d, int decimals)
{
    roundDigits(d, d.exponent + decimals);
    Fixed f;
    for (int i = 0; i < d.exponent; ++i)
        f.whole += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
    for (int i = 0; i < decimals; ++i) {
        const int pos = d.exponent + i;
        f.fraction += (pos >= 0 && pos < static_cast<int>(d.digits.size())) ? d.digits[static_cast<size_t>(pos)] : '0';
    }
    return f;
}

// Drops trailing fraction zeros and the point with them; "0" stands for an empty whole part. The
// point is turned into a comma later by italianDecimal.
std::string stripFraction(const Fixed &f)
{
    std::string frac = f.fraction;
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    std::string s = f.whole.empty() ? std::string("0") : f.whole;
    if (!frac.empty())
        s += '.' + frac;
    return s;
}

// Scientific notation with at most `decimals` mantissa decimals, trailing zeros dropped, two-digit exponent
// at least: "1.23457E+11", "1E-10".
std::string scientific(Decimal d, int decimals)
{
    // One digit before the point plus `decimals` after it. Example: 123456789012 (digits
    // "123456789012", exponent 12) with 5 decimals rounds to "123457" and gives "1.23457E+11".
    roundDigits(d, decimals + 1);
    if (d.digits.empty())
        return "0";
    std::string s(1, d.digits[0]);
    if (d.digits.size() > 1)
        s += '.' + d.digits.substr(1);
    const int e = d.exponent - 1;
    std::string ex = std::to_string(std::abs(e));
    if (ex.size() < 2)
        ex.insert(ex.begin(), '0');
    return s + (e < 0 ? "E-" : "E+") + ex;
}

// Only swaps the point for a comma: its inputs come from the functions above, which never write a
// grouping separator.
QString italianDecimal(const std::string &s)
{
    QString out = QString::fromLatin1(s.c_str());
    out.replace(QLatin1Char('.'), QLatin1Char(','));
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Dates.

const char *const kMonthShort[] = {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"};
const char *const kMonthLong[] = {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno",
                                  "luglio", "agosto", "settembre", "ottobre", "novembre", "dicembre"};
// Sunday first, as the spreadsheet's weekday numbering.
const char16_t *const kDayShort[] = {u"dom", u"lun", u"mar", u"mer", u"gio", u"ven", u"sab"};
// Indexed by DateParts::weekday, which splitSerial computes with serial 1 as 0.
const char16_t *const kDayLong[] = {u"domenica", u"lunedì", u"martedì", u"mercoledì", u"giovedì", u"venerdì", u"sabato"};

struct DateParts {
    // Serial 0 keeps day 0 of January 1900, which no calendar date holds.
    qint64 days = 0; // whole serial after rounding the time
    int year = 1900, month = 1, day = 0;
    int hour = 0, minute = 0, second = 0;
    qint64 subsecond = 0; // in units of 10^-subDigits seconds
    int weekday = 0;      // 0 = Sunday
};

// Splits a serial into calendar and clock parts, rounding the time to `subDigits` decimals of a
// second; false for negative, non-finite or too-large serials and for days dateFromSerial cannot
// place.
bool splitSerial(double serial, int subDigits, DateParts *p)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0)
        return false;
    qint64 days = static_cast<qint64>(std::floor(serial));
    const double unitsPerDay = 86400.0 * std::pow(10.0, subDigits);
    // The time is rounded to the smallest unit that will be shown, so it can reach a full day:
    // 1.9999999 with no subseconds gives 86400 units, which moves to days 2 and units 0.
    auto units = static_cast<qint64>(std::llround((serial - static_cast<double>(days)) * unitsPerDay));
    if (units >= static_cast<qint64>(unitsPerDay)) {
        ++days;
        units -= static_cast<qint64>(unitsPerDay);
    }
    const qint64 scale = static_cast<qint64>(std::llround(std::pow(10.0, subDigits)));
    const qint64 secs = units / scale;
    p->subsecond = units % scale;
    p->days = days;
    p->hour = static_cast<int>(secs / 3600);
    p->minute = static_cast<int>((secs / 60) % 60);
    p->second = static_cast<int>(secs % 60);
    // Counts serial 1 as 0 (Sunday); the double modulo keeps serial 0 at 6 instead of a negative
    // index.
    p->weekday = static_cast<int>(((days - 1) % 7 + 7) % 7);
    // Days 0 and 60 are drawn as 0/01/1900 and 29/02/1900, which dateFromSerial refuses.
    if (days == 0) {
        p->year = 1900;
        p->month = 1;
        p->day = 0;
    } else if (days == 60) {
        p->year = 1900;
        p->month = 2;
        p->day = 29;
    } else {
        const QDate date = dateFromSerial(days);
        if (!date.isValid())
            return false;
        p->year = date.year();
        p->month = date.month();
        p->day = date.day();
    }
    return true;
}

QString pad(qint64 n, int width)
{
    // The width is a minimum: a longer number is written whole, never cut.
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------------------------------------
// Format codes.

enum class Tok {
    Literal,
    Digit,   // 0 # ?
    Point,
    Comma,
    Percent,
    Exponent,
    General,
    At,
    Year,
    MonthOrMinute,
    Day,
    Hour,
    Second,
    ElapsedHour,
    ElapsedMinute,
    ElapsedSecond,
    AmPm,
    Minute,   // resolved from MonthOrMinute
    Month,    // resolved from MonthOrMinute
};

// count holds how many times a date letter was repeated ("yyyy" gives 4) or the width of an
// elapsed-time token.
struct Token {
    Tok type;
    QString text; // Literal text
    QChar ch;     // Digit placeholder, AmPm first letter case
    int count = 1;
    bool plus = false; // Exponent shows "+" for positive exponents
    bool shortAmPm = false;
};

// One ';'-separated part of a format code; op and operand come from a bracketed condition such as
// "[>=100]", and empty is true only for a section with no code at all.
struct Section {
    std::vector<Token> tokens;
    bool hasCondition = false;
    QString op;
    double operand = 0;
    bool empty = true;

    // Any date or time token makes the whole section a date format; quoted letters are literals
    // and do not count.
    bool isDate() const
    {
        for (const Token &t : tokens) {
            switch (t.type) {
            case Tok::Year: case Tok::MonthOrMinute: case Tok::Month: case Tok::Minute: case Tok::Day:
            case Tok::Hour: case Tok::Second: case Tok::ElapsedHour: case Tok::ElapsedMinute:
            case Tok::ElapsedSecond: case Tok::AmPm:
                return true;
            default:
                break;
            }
        }
        return false;
    }
    bool has(Tok type) const
    {
        for (const Token &t : tokens)
            if (t.type == type)
                return true;
        return false;
    }
};

// Splits at ';' only outside quotes, brackets and backslash escapes, keeping those characters for
// parseSection. An unclosed quote or bracket swallows the rest. The list always has at least one
// entry: "" gives [""], "0;" gives ["0", ""], and `0;"a;b"` gives ["0", "\"a;b\""].
QStringList splitSections(const QString &code)
{
    QStringList out;
    QString cur;
    bool quote = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quote) {
            cur += c;
            if (c == u'"')
                quote = false;
        } else if (c == u'\\' && i + 1 < code.size()) {
            cur += c;
            cur += code.at(++i);
        } else if (c == u'"') {
            quote = true;
            cur += c;
        } else if (bracket) {
            cur += c;
            if (c == u']')
                bracket = false;
        } else if (c == u'[') {
            bracket = true;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// Adjacent literals merge into one token, so renderNumber sees " /" or "-" as a single piece
// between placeholders; empty text adds nothing.
void addLiteral(std::vector<Token> &tokens, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!tokens.empty() && tokens.back().type == Tok::Literal)
        tokens.back().text += text;
    else
        tokens.push_back({Tok::Literal, text, {}, 1, false, false});
}

// Scans the section once, left to right, turning each construct into tokens, then resolves every
// "m" run as month or minute.
Section parseSection(const QString &code)
{
    Section sec;
    sec.empty = code.isEmpty();
    auto &toks = sec.tokens;
    const int n = code.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = code.at(i);
        const QChar lc = c.toLower();
        if (c == u'"') {
            const int end = code.indexOf(u'"', i + 1);
            const int stop = end < 0 ? n : end;
            // An unclosed quote takes the rest of the section as literal text.
            addLiteral(toks, code.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'\\') {
            if (i + 1 < n)
                addLiteral(toks, code.mid(++i, 1));
        } else if (c == u'_') {
            ++i; // a space as wide as the next character
            addLiteral(toks, QStringLiteral(" "));
        } else if (c == u'*') {
            ++i; // fill character: nothing to fill in a text
        } else if (c == u'[') {
            const int end = code.indexOf(u']', i + 1);
            const int stop = end < 0 ? n : end;
            const QString inner = code.mid(i + 1, stop - i - 1);
            const QString low = inner.toLower();
            i = stop;
            auto allOf = [&](QChar ch) { return !low.isEmpty() && low.count(ch) == low.size(); };
            if (allOf(u'h'))
                toks.push_back({Tok::ElapsedHour, {}, {}, static_cast<int>(low.size()), false, false});
            else if (allOf(u'm'))
                toks.push_back({Tok::ElapsedMinute, {}, {}, static_cast<int>(low.size()), false, false});
            else if (allOf(u's'))
                toks.push_back({Tok::ElapsedSecond, {}, {}, static_cast<int>(low.size()), false, false});
            else if (inner.startsWith(u'$')) {
                // [$€-410]: currency symbol and locale; [$-410]: locale only.
                const int dash = inner.indexOf(u'-');
                // "[$€-410]" gives the literal "€"; "[$-410]" gives "" (dash at 1), which
                // addLiteral drops; with no dash the whole rest after "$" is kept.
                addLiteral(toks, inner.mid(1, dash < 0 ? -1 : dash - 1));
            } else if (!inner.isEmpty() && (inner.at(0) == u'<' || inner.at(0) == u'>' || inner.at(0) == u'=')) {
                int k = 0;
                while (k < inner.size() && (inner.at(k) == u'<' || inner.at(k) == u'>' || inner.at(k) == u'='))
                    ++k;
                sec.hasCondition = true;
                sec.op = inner.left(k);
                sec.operand = inner.mid(k).trimmed().toDouble();
            }
            // Colours ([Red], [Color10]) change nothing in a text.
        } else if (code.mid(i, 7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) {
            toks.push_back({Tok::General, {}, {}, 1, false, false});
            i += 6;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            toks.push_back({Tok::Digit, {}, c, 1, false, false});
        } else if (c == u'.') {
            toks.push_back({Tok::Point, {}, {}, 1, false, false});
        } else if (c == u',') {
            toks.push_back({Tok::Comma, {}, {}, 1, false, false});
        } else if (c == u'%') {
            toks.push_back({Tok::Percent, {}, {}, 1, false, false});
        } else if (lc == u'e' && i + 1 < n && (code.at(i + 1) == u'+' || code.at(i + 1) == u'-')) {
            toks.push_back({Tok::Exponent, {}, {}, 1, code.at(i + 1) == u'+', false});
            ++i;
        } else if (c == u'@') {
            toks.push_back({Tok::At, {}, {}, 1, false, false});
        } else if (code.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            // ch keeps the first letter as written so renderDate can tell "am/pm" from "AM/PM".
            toks.push_back({Tok::AmPm, {}, c, 1, false, false});
            i += 4;
        } else if (code.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            toks.push_back({Tok::AmPm, {}, c, 1, false, true});
            i += 2;
        } else if (lc == u'y' || lc == u'm' || lc == u'd' || lc == u'h' || lc == u's') {
            int k = i;
            while (k < n && code.at(k).toLower() == lc)
                ++k;
            const int count = k - i;
            i = k - 1;
            Tok type = lc == u'y' ? Tok::Year : lc == u'm' ? Tok::MonthOrMinute : lc == u'd' ? Tok::Day
                                                                         : lc == u'h' ? Tok::Hour
                                                                                      : Tok::Second;
            toks.push_back({type, {}, {}, count, false, false});
        } else {
            addLiteral(toks, QString(c));
        }
    }
    // "m" is minutes right after hours or right before seconds, months otherwise.
    for (size_t i = 0; i < toks.size(); ++i) {
        if (toks[i].type != Tok::MonthOrMinute)
            continue;
        bool minute = false;
        for (size_t k = i; k-- > 0;) {
            const Tok t = toks[k].type;
            if (t == Tok::Literal || t == Tok::Point || t == Tok::Comma || t == Tok::Digit)
                continue;
            minute = (t == Tok::Hour || t == Tok::ElapsedHour);
            break;
        }
        if (!minute) {
            for (size_t k = i + 1; k < toks.size(); ++k) {
                const Tok t = toks[k].type;
                if (t == Tok::Literal || t == Tok::Point || t == Tok::Comma || t == Tok::Digit)
                    continue;
                minute = (t == Tok::Second || t == Tok::ElapsedSecond);
                break;
            }
        }
        toks[i].type = minute ? Tok::Minute : Tok::Month;
    }
    return sec;
}

// Text for tokens that draw as written when nothing else claims them, so a '0' inside a date
// section prints "0"; date, exponent, General and '@' tokens give nothing here.
QString literalOf(const Token &t)
{
    switch (t.type) {
    case Tok::Literal: return t.text;
    case Tok::Digit: return QString(t.ch);
    case Tok::Point: return QStringLiteral(".");
    case Tok::Comma: return QStringLiteral(",");
    case Tok::Percent: return QStringLiteral("%");
    default: return {};
    }
}

QString renderDate(const Section &sec, double serial)
{
    const auto &toks = sec.tokens;
    // Fractional seconds: a point and zeros right after the seconds.
    int subDigits = 0;
    for (size_t i = 0; i + 1 < toks.size(); ++i) {
        if (toks[i].type == Tok::Point && i > 0 &&
            (toks[i - 1].type == Tok::Second || toks[i - 1].type == Tok::ElapsedSecond)) {
            int k = static_cast<int>(i) + 1;
            int digits = 0;
            while (k < static_cast<int>(toks.size()) && toks[static_cast<size_t>(k)].type == Tok::Digit &&
                   toks[static_cast<size_t>(k)].ch == u'0') {
                ++digits;
                ++k;
            }
            subDigits = std::min(3, digits);
        }
    }
    DateParts p;
    // An out-of-range serial fills the cell with '#', as a date that cannot be shown.
    if (!splitSerial(serial, subDigits, &p))
        return QStringLiteral("########");
    const bool twelve = sec.has(Tok::AmPm);
    QString out;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token &t = toks[i];
        switch (t.type) {
        case Tok::Year:
            // "y" and "yy" give two digits, any longer run four.
            out += t.count <= 2 ? pad(p.year % 100, 2) : pad(p.year, 4);
            break;
        // m and mm give the number, mmm the short Italian name, mmmmm the first letter, mmmm and
        // longer runs the full name.
        case Tok::Month:
            if (t.count == 1)
                out += QString::number(p.month);
            else if (t.count == 2)
                out += pad(p.month, 2);
            else if (t.count == 3)
                out += QLatin1String(kMonthShort[p.month - 1]);
            else if (t.count == 5)
                out += QLatin1String(kMonthLong[p.month - 1]).left(1);
            else
                out += QLatin1String(kMonthLong[p.month - 1]);
            break;
        // ddd and longer runs give the weekday name instead of the day of the month.
        case Tok::Day:
            if (t.count == 1)
                out += QString::number(p.day);
            else if (t.count == 2)
                out += pad(p.day, 2);
            else if (t.count == 3)
                out += QString::fromUtf16(kDayShort[p.weekday]);
            else
                out += QString::fromUtf16(kDayLong[p.weekday]);
            break;
        case Tok::Hour: {
            int h = p.hour;
            // On a 12-hour clock both 0 and 12 show as 12.
            if (twelve) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += t.count >= 2 ? pad(h, 2) : QString::number(h);
            break;
        }
        case Tok::Minute:
            out += t.count >= 2 ? pad(p.minute, 2) : QString::number(p.minute);
            break;
        case Tok::Second:
            out += t.count >= 2 ? pad(p.second, 2) : QString::number(p.second);
            break;
        case Tok::ElapsedHour:
            // Elapsed tokens count whole days too, padded to the bracket width: serial 1.5 with
            // "[h]" gives 36.
            out += pad(p.days * 24 + p.hour, t.count);
            break;
        case Tok::ElapsedMinute:
            out += pad((p.days * 24 + p.hour) * 60 + p.minute, t.count);
            break;
        case Tok::ElapsedSecond:
            out += pad(((p.days * 24 + p.hour) * 60 + p.minute) * 60 + p.second, t.count);
            break;
        case Tok::AmPm: {
            const bool pm = p.hour >= 12;
            QString s = t.shortAmPm ? QString(pm ? u'P' : u'A') : QString::fromLatin1(pm ? "PM" : "AM");
            // The case of the code's first letter decides the case: "am/pm" gives "pm", "AM/PM"
            // gives "PM".
            if (t.ch.isLower())
                s = s.toLower();
            out += s;
            break;
        }
        case Tok::Point:
            // The point after seconds becomes a decimal comma followed by the rounded fraction,
            // and the '0' placeholders it stood for are skipped: 1.25 seconds with "ss.00" gives
            // "01,25". Any other point prints as written.
            if (subDigits > 0 && i > 0 &&
                (toks[i - 1].type == Tok::Second || toks[i - 1].type == Tok::ElapsedSecond)) {
                out += QLatin1Char(',');
                out += pad(p.subsecond, subDigits);
                size_t k = i + 1;
                while (k < toks.size() && toks[k].type == Tok::Digit && toks[k].ch == u'0')
                    ++k;
                i = k - 1;
            } else {
                out += QLatin1Char('.');
            }
            break;
        default:
            out += literalOf(t);
            break;
        }
    }
    return out;
}

// '@' takes the cell's text; number and date tokens add nothing.
QString renderText(const Section &sec, const QString &text)
{
    QString out;
    for (const Token &t : sec.tokens)
        out += t.type == Tok::At ? text : literalOf(t);
    return out;
}

// Groups whole-number digits by three with ".".
QString group(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits.at(i);
    }
    return out;
}

// Draws a number by a numeric section; `minus` says whether to write '-', and the digits come from
// the magnitude, since toDecimal15 and the General branch both drop the sign.
QString renderNumber(const Section &sec, double value, bool minus)
{
    const auto &toks = sec.tokens;
    const int n = static_cast<int>(toks.size());

    // A section holding General draws the General form with its literals around it, as in
    // `General" kg"`.
    if (sec.has(Tok::General)) {
        QString out;
        for (const Token &t : toks)
            out += t.type == Tok::General ? generalNumberText(std::fabs(value)) : literalOf(t);
        return (minus && value != 0.0 ? QStringLiteral("-") : QString()) + out;
    }

    // Parts: whole digits, fraction digits, exponent digits.
    enum Part { Whole, Frac, Exp };
    std::vector<Part> part(static_cast<size_t>(n), Whole);
    int pointAt = -1;
    int expAt = -1;
    {
        Part cur = Whole;
        for (int i = 0; i < n; ++i) {
            const Tok t = toks[static_cast<size_t>(i)].type;
            if (t == Tok::Point && cur == Whole && pointAt < 0) {
                pointAt = i;
                cur = Frac;
            } else if (t == Tok::Exponent && expAt < 0) {
                expAt = i;
                cur = Exp;
            }
            part[static_cast<size_t>(i)] = cur;
        }
    }
    auto isDigitIn = [&](int i, Part p) {
        return toks[static_cast<size_t>(i)].type == Tok::Digit && part[static_cast<size_t>(i)] == p;
    };
    int firstWhole = -1, lastWhole = -1, lastFrac = -1;
    int wholeCount = 0, fracCount = 0, expZeros = 0;
    for (int i = 0; i < n; ++i) {
        if (isDigitIn(i, Whole)) {
            if (firstWhole < 0)
                firstWhole = i;
            lastWhole = i;
            ++wholeCount;
        } else if (isDigitIn(i, Frac)) {
            lastFrac = i;
            ++fracCount;
        } else if (isDigitIn(i, Exp) && toks[static_cast<size_t>(i)].ch == u'0') {
            ++expZeros;
        }
    }
    if (wholeCount + fracCount == 0 && !sec.has(Tok::Percent)) {
        // Only literals: the literals themselves ("-" for the negative section of a text-like code).
        QString out;
        for (const Token &t : toks)
            out += literalOf(t);
        return out;
    }
    // A comma between whole-number digits groups thousands; commas right after the last digit scale by 1000;
    // any other comma is shown as written.
    bool grouping = false;
    int scale = 0;
    std::vector<bool> silentComma(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        if (toks[static_cast<size_t>(i)].type != Tok::Comma)
            continue;
        const Part p = part[static_cast<size_t>(i)];
        if (p == Whole && firstWhole >= 0 && i > firstWhole && i < lastWhole) {
            grouping = true;
            silentComma[static_cast<size_t>(i)] = true;
        } else if ((p == Whole && lastWhole >= 0 && i > lastWhole) || (p == Frac && lastFrac >= 0 && i > lastFrac)) {
            ++scale;
            silentComma[static_cast<size_t>(i)] = true;
        }
    }
    // Fractions ("# ?/?") are not drawn as fractions: such a cell shows its General form.
    for (int i = 1; i + 1 < n; ++i) {
        const Token &t = toks[static_cast<size_t>(i)];
        if (t.type == Tok::Literal && t.text.contains(u'/') && toks[static_cast<size_t>(i - 1)].type == Tok::Digit &&
            toks[static_cast<size_t>(i + 1)].type == Tok::Digit)
            return (minus && value != 0.0 ? QStringLiteral("-") : QString()) + generalNumberText(std::fabs(value));
    }
    int percents = 0;
    for (const Token &t : toks)
        if (t.type == Tok::Percent)
            ++percents;

    // Percent and scale move the decimal exponent (x100 and /1000 each), so no binary rounding
    // enters: 0.125 with "0.0%" becomes digits "125", exponent 2, shown as "12,5".
    Decimal d = toDecimal15(value);
    if (!d.digits.empty())
        d.exponent += 2 * percents - 3 * scale;

    int exponent = 0;
    Fixed f;
    // The exponent leaves as many whole digits as there are whole placeholders (at least one). A
    // leading '#' with more than one whole placeholder makes it a multiple of that count: 12345
    // with "##0.0E+0" gives exponent 3 and "12,3E+3"; with "0.00E+00" it gives "1,23E+04".
    if (expAt >= 0) {
        if (!d.digits.empty()) {
            const int wholeDigits = std::max(1, wholeCount);
            const bool engineering = firstWhole >= 0 && toks[static_cast<size_t>(firstWhole)].ch == u'#' && wholeCount > 1;
            auto exponentFor = [&](int e10) {
                if (engineering)
                    return static_cast<int>(std::floor(static_cast<double>(e10) / wholeDigits)) * wholeDigits;
                return e10 - (wholeDigits - 1);
            };
            exponent = exponentFor(d.exponent - 1);
            Decimal m = d;
            m.exponent -= exponent;
            f = toFixed(m, fracCount);
            // Example: 9.996 with "0.00E+00" rounds to "10" whole digits; rounding d to 3 digits
            // first gives 10, exponent 1, and "1,00E+01".
            if (static_cast<int>(f.whole.size()) > wholeDigits) { // 9.99 rounded up to 10.0
                Decimal r = d;
                roundDigits(r, static_cast<int>(f.whole.size()) + fracCount - 1);
                exponent = exponentFor(r.exponent - 1);
                m = r;
                m.exponent -= exponent;
                f = toFixed(m, fracCount);
            }
        } else {
            // Zero keeps exponent 0 and a fraction of zeros, so "0.00E+00" shows "0,00E+00".
            f.fraction = std::string(static_cast<size_t>(fracCount), '0');
        }
    } else {
        f = toFixed(d, fracCount);
    }
    // Decided after rounding, so -0.001 with "0.00" shows "0,00" with no sign.
    const bool zero = f.whole.empty() && f.fraction.find_first_not_of('0') == std::string::npos;

    // Whole part: simple when only digits and commas lie between its first and last placeholder.
    std::vector<QString> wholeOut(static_cast<size_t>(n));
    QString wholeDigits = QString::fromLatin1(f.whole.c_str());
    bool simple = true;
    for (int i = firstWhole; i >= 0 && i <= lastWhole; ++i) {
        const Tok t = toks[static_cast<size_t>(i)].type;
        if (t != Tok::Digit && t != Tok::Comma)
            simple = false;
    }
    if (firstWhole >= 0 && simple) {
        int minDigits = 0;
        int spaces = 0;
        bool seenZero = false;
        for (int i = firstWhole; i <= lastWhole; ++i) {
            const Token &t = toks[static_cast<size_t>(i)];
            if (t.type != Tok::Digit)
                continue;
            if (t.ch == u'0')
                seenZero = true;
            if (seenZero)
                ++minDigits;
            else if (t.ch == u'?')
                ++spaces;
        }
        // A '?' after the first '0' still counts as a position that shows a digit.
        QString s = wholeDigits;
        if (s.size() < minDigits)
            s = QString(minDigits - s.size(), QLatin1Char('0')) + s;
        if (grouping)
            s = group(s);
        const int missing = (minDigits + spaces) - std::max(static_cast<int>(wholeDigits.size()), minDigits);
        if (missing > 0 && spaces > 0)
            s = QString(std::min(missing, spaces), QLatin1Char(' ')) + s;
        // All whole digits, grouped and padded, go out at the first placeholder; the others print
        // nothing.
        wholeOut[static_cast<size_t>(firstWhole)] = s;
    } else if (firstWhole >= 0) {
        // Literals among the digits ("000-000"): fill the placeholders from the right.
        int next = static_cast<int>(wholeDigits.size()) - 1;
        for (int i = lastWhole; i >= firstWhole; --i) {
            const Token &t = toks[static_cast<size_t>(i)];
            if (t.type != Tok::Digit || part[static_cast<size_t>(i)] != Whole)
                continue;
            QString s;
            if (next >= 0)
                s = wholeDigits.at(next--);
            else if (t.ch == u'0')
                s = QStringLiteral("0");
            else if (t.ch == u'?')
                s = QStringLiteral(" ");
            if (i == firstWhole && next >= 0)
                s = wholeDigits.left(next + 1) + s;
            wholeOut[static_cast<size_t>(i)] = s;
        }
    }

    // Fraction: trailing zeros under '#' vanish, under '?' become blanks.
    std::vector<int> fracIndex;
    for (int i = 0; i < n; ++i)
        if (isDigitIn(i, Frac))
            fracIndex.push_back(i);
    std::vector<QString> fracOut(static_cast<size_t>(n));
    {
        // Trailing zeros are dropped while their placeholder is not '0': 1.5 with "0.0#" shows
        // "1,5", with "0.0?" "1,5 ".
        int keep = fracCount;
        while (keep > 0 && f.fraction[static_cast<size_t>(keep - 1)] == '0' &&
               toks[static_cast<size_t>(fracIndex[static_cast<size_t>(keep - 1)])].ch != u'0')
            --keep;
        for (int k = 0; k < fracCount; ++k) {
            const int i = fracIndex[static_cast<size_t>(k)];
            if (k < keep)
                fracOut[static_cast<size_t>(i)] = QChar(QLatin1Char(f.fraction[static_cast<size_t>(k)]));
            else if (toks[static_cast<size_t>(i)].ch == u'?')
                fracOut[static_cast<size_t>(i)] = QStringLiteral(" ");
        }
    }

    QString out;
    // The sign goes before everything, literals included.
    if (minus && !zero)
        out += QLatin1Char('-');
    for (int i = 0; i < n; ++i) {
        const Token &t = toks[static_cast<size_t>(i)];
        const Part p = part[static_cast<size_t>(i)];
        switch (t.type) {
        case Tok::Digit:
            if (p == Whole)
                out += wholeOut[static_cast<size_t>(i)];
            else if (p == Frac)
                out += fracOut[static_cast<size_t>(i)];
            break; // exponent digits are written with the exponent sign
        case Tok::Comma:
            if (!silentComma[static_cast<size_t>(i)])
                out += QLatin1Char(',');
            break;
        case Tok::Point:
            // Only the decimal point turns into a comma; further points are literal.
            out += i == pointAt ? QStringLiteral(",") : QStringLiteral(".");
            break;
        case Tok::Exponent: {
            out += QLatin1Char('E');
            if (exponent < 0)
                out += QLatin1Char('-');
            else if (t.plus)
                out += QLatin1Char('+');
            // Written here rather than under each placeholder: the sign, then the exponent padded
            // to the count of its '0' placeholders.
            out += pad(std::abs(exponent), std::max(1, expZeros));
            break;
        }
        case Tok::At:
            break;
        default:
            out += literalOf(t);
            break;
        }
    }
    return out;
}

// Any operator other than the five named, "=" included, is read as equality.
bool conditionHolds(const Section &s, double v)
{
    if (s.op == QLatin1String("<"))
        return v < s.operand;
    if (s.op == QLatin1String("<="))
        return v <= s.operand;
    if (s.op == QLatin1String(">"))
        return v > s.operand;
    if (s.op == QLatin1String(">="))
        return v >= s.operand;
    if (s.op == QLatin1String("<>"))
        return v != s.operand;
    return v == s.operand;
}

// A section made only of '@' and literals; formatCellText gives a number under it its General
// form.
bool isTextOnly(const Section &s)
{
    if (!s.has(Tok::At))
        return false;
    for (const Token &t : s.tokens)
        if (t.type != Tok::At && t.type != Tok::Literal)
            return false;
    return true;
}

// Known error codes get their Italian spelling; any other code comes back unchanged.
QString errorText(const QString &code)
{
    static const std::pair<const char *, const char *> kErrors[] = {
        {"#N/A", "#N/D"},     {"#VALUE!", "#VALORE!"}, {"#REF!", "#RIF!"},
        {"#NAME?", "#NOME?"}, {"#NULL!", "#NULLO!"},   {"#DIV/0!", "#DIV/0!"},
        {"#NUM!", "#NUM!"},
    };
    for (const auto &[en, it] : kErrors)
        if (code == QLatin1String(en))
            return QString::fromLatin1(it);
    return code;
}

} // namespace

// Writes the General form of a number within 11 characters before the sign, using fixed notation
// when it fits and 6 significant digits in scientific otherwise; non-finite values give "#NUM!".
QString generalNumberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    const Decimal d = toDecimal15(value);
    if (d.digits.empty())
        return QStringLiteral("0");
    const int width = 11;
    const int e = d.exponent - 1; // value = d.ddd x 10^e
    std::string s;
    if (e >= -4 && e <= -1) {
        // 10+e significant digits: with the leading "0,000" that fills the 11 places.
        Decimal r = d;
        // Example: 0.000123456789012 has e = -4, keeps 6 digits ("123457") and prints
        // "0,000123457", exactly 11 characters.
        roundDigits(r, 10 + e);
        s = stripFraction(toFixed(r, static_cast<int>(r.digits.size()) - r.exponent));
    } else if (std::abs(e) <= 9) {
        // Fixed first, with up to 12 decimals; a value of 1E-07 still fits as "0,0000001".
        s = stripFraction(toFixed(d, 12));
        if (static_cast<int>(s.size()) > width && e >= 0) {
            // Leaves 9 - e decimals so whole digits, point and fraction fill 11 places:
            // 1234.56789012345 (e = 3) becomes "1234,56789" once its trailing zero goes.
            s = stripFraction(toFixed(d, 10 - 1 - e));
        }
        if (static_cast<int>(s.size()) > width)
            s = scientific(d, 5);
    } else if (e == 10) {
        // Eleven whole digits fit exactly; only a carry to twelve (99999999999,6 becomes
        // 100000000000) sends it to scientific.
        s = stripFraction(toFixed(d, 0));
        if (static_cast<int>(s.size()) > width)
            s = scientific(d, 5);
    } else {
        s = scientific(d, 5);
    }
    QString out = italianDecimal(s);
    if (value < 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

// Returns a cell's displayed text for its value and number-format code; every outcome is a string,
// with "#NUM!", "#####" or "" for values that cannot be shown.
QString formatCellText(const CellValue &value, const QString &formatCode)
{
    switch (value.kind) {
    case CellValue::Kind::Empty:
        return {};
    case CellValue::Kind::Boolean:
        // Uppercase here, unlike CellValue::toString's "Vero" and "Falso".
        return value.number != 0 ? QStringLiteral("VERO") : QStringLiteral("FALSO");
    case CellValue::Kind::Error:
        return errorText(value.text);
    case CellValue::Kind::Text:
    case CellValue::Kind::Number:
        break;
    }
    const QString code = formatCode.trimmed().isEmpty() ? QStringLiteral("General") : formatCode;
    std::vector<Section> secs;
    for (const QString &s : splitSections(code))
        secs.push_back(parseSection(s));

    // Text takes the fourth section, or the only section when it holds '@'; with two or three
    // sections it shows unchanged.
    if (value.kind == CellValue::Kind::Text) {
        if (secs.size() >= 4)
            return renderText(secs[3], value.text);
        if (secs.size() == 1 && secs[0].has(Tok::At))
            return renderText(secs[0], value.text);
        return value.text;
    }

    const double v = value.number;
    if (!std::isfinite(v))
        return QStringLiteral("#NUM!");
    // splitSections always returns at least one section, so secs[0] exists.
    const Section *sec = &secs[0];
    bool minus = v < 0;
    // With conditions, the first section serves when its condition holds or it has none, then the
    // second, then the third; the sign stays on. Example: "[>=1000]#,##0;0.00" with 5 fails the
    // first condition and shows "5,00"; with only two sections and neither holding, the result is
    // "#####".
    if (secs[0].hasCondition || (secs.size() > 1 && secs[1].hasCondition)) {
        if (!secs[0].hasCondition || conditionHolds(secs[0], v)) {
            sec = &secs[0];
        } else if (secs.size() >= 2 && (!secs[1].hasCondition || conditionHolds(secs[1], v))) {
            sec = &secs[1];
        } else if (secs.size() >= 3) {
            sec = &secs[2];
        } else {
            return QStringLiteral("#####");
        }
    } else if (secs.size() >= 2) {
        // A fourth, text section never serves a number, so zero takes the third only when at least
        // three exist.
        const size_t numeric = std::min<size_t>(secs.size(), 3);
        if (v < 0) {
            sec = &secs[1];
            // Example: "0;(0)" with -5 shows "(5)".
            minus = false; // the negative section writes its own sign
        } else if (v == 0 && numeric >= 3) {
            sec = &secs[2];
        }
    }
    // An empty section hides the value: "0;;" shows nothing for negatives and zero.
    if (sec->empty)
        return {};
    if (isTextOnly(*sec))
        return generalNumberText(v);
    if (sec->isDate())
        return renderDate(*sec, v);
    return renderNumber(*sec, v, minus);
}

// Only the first section counts: "0;dd/mm" is not a date format, while "[h]:mm" is.
bool isDateFormat(const QString &formatCode)
{
    const QStringList sections = splitSections(formatCode);
    return !sections.isEmpty() && parseSection(sections.first()).isDate();
}

// Format codes for the numbered built-in formats, written in the Italian layout with the euro
// sign; any id not listed falls back to "General".
QString builtinFormatCode(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 5: return QStringLiteral("#,##0 \"€\";-#,##0 \"€\"");
    case 6: return QStringLiteral("#,##0 \"€\";[Red]-#,##0 \"€\"");
    case 7: return QStringLiteral("#,##0.00 \"€\";-#,##0.00 \"€\"");
    case 8: return QStringLiteral("#,##0.00 \"€\";[Red]-#,##0.00 \"€\"");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ?\?/?\?");
    case 14: return QStringLiteral("dd/mm/yyyy");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("dd/mm/yyyy h:mm");
    case 37: return QStringLiteral("#,##0 ;(#,##0)");
    case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mm:ss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default:
        // East Asian date formats (27-36, 50-58) only exist in those locales; shown as the short date here.
        if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
            return QStringLiteral("dd/mm/yyyy");
        return QStringLiteral("General");
    }
}

double serialFromDateTime(const QDate &date, const QTime &time)
{
    // Serials up to 59 lie before the day that does not exist (29/02/1900) and count from 31/12/1899.
    const qint64 fromMarch = QDate(1899, 12, 30).daysTo(date);
    // Example: 01/03/1900 lies 61 days after 30/12/1899 and gets 61; 28/02/1900 lies 60 days
    // after, so it counts from 31/12/1899 and gets 59. Serial 60 never comes out.
    const qint64 days = fromMarch >= 61 ? fromMarch : QDate(1899, 12, 31).daysTo(date);
    // An invalid time adds nothing; otherwise milliseconds of the day over a day's 86400000.
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return static_cast<double>(days) + fraction;
}

// The inverse of serialFromDateTime: 59 gives 28/02/1900, 61 gives 01/03/1900, and 60 or anything
// below 1 gives an invalid date.
QDate dateFromSerial(qint64 days)
{
    if (days < 1 || days == 60)
        return {};
    if (days < 60)
        return QDate(1899, 12, 31).addDays(days);
    return QDate(1899, 12, 30).addDays(days);
}

} // namespace brex::platform::detail

namespace brex::platform {

CellValue CellValue::ofNumber(double value)
{
    CellValue v;
    v.kind = Kind::Number;
    v.number = value;
    return v;
}

CellValue CellValue::ofText(const QString &value)
{
    CellValue v;
    v.kind = Kind::Text;
    v.text = value;
    return v;
}

CellValue CellValue::ofBoolean(bool value)
{
    CellValue v;
    v.kind = Kind::Boolean;
    // Stored as 1 or 0 so formatCellText and toString test it by `number != 0`.
    v.number = value ? 1.0 : 0.0;
    return v;
}

CellValue CellValue::ofDate(double serial)
{
    CellValue v = ofNumber(serial);
    // Same number as ofNumber; only the flag makes toString write a date instead of digits.
    v.date = true;
    return v;
}

QString CellValue::toString() const
{
    switch (kind) {
    case Kind::Empty:
        return {};
    case Kind::Text:
    case Kind::Error:
        // An error code comes back as stored, untranslated, unlike formatCellText.
        return text;
    case Kind::Boolean:
        return number != 0 ? QStringLiteral("Vero") : QStringLiteral("Falso");
    case Kind::Number:
        break;
    }
    if (date) {
        const QDateTime dt = toDateTime();
        // A date flag on a serial toDateTime cannot place (negative, 60, too large) falls back to
        // the General form.
        if (!dt.isValid())
            return detail::generalNumberText(number);
        // Compares after toDateTime's rounding to whole seconds. Example: 0.5 shows "12:00:00", a
        // whole serial shows only the date, 1.25 shows both.
        const bool hasTime = dt.time() != QTime(0, 0);
        const bool hasDate = std::floor(number) != 0.0;
        if (hasDate && !hasTime)
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        if (!hasDate)
            return dt.time().toString(QStringLiteral("HH:mm:ss"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    if (!std::isfinite(number))
        return QStringLiteral("#NUM!");
    // 15 significant digits, fixed notation from 1E-04 up to below 1E+15 (as the old runtime's conversion).
    const detail::Decimal d = detail::toDecimal15(number);
    if (d.digits.empty())
        return QStringLiteral("0");
    const int e = d.exponent - 1;
    std::string s;
    // 15 digits (one plus 14 decimals) either way: 1E+15 gives "1E+15", 0.0001 gives "0,0001",
    // 0.00001 gives "1E-05".
    if (e < -4 || e >= 15)
        s = detail::scientific(d, 14);
    else
        s = detail::stripFraction(detail::toFixed(d, std::max(0, static_cast<int>(d.digits.size()) - d.exponent)));
    QString out = detail::italianDecimal(s);
    if (number < 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

QDateTime CellValue::toDateTime() const
{
    if (kind != Kind::Number || !std::isfinite(number) || number < 0 || number >= 2958466.0)
        return {};
    const auto days = static_cast<qint64>(std::floor(number));
    // The time is rounded to whole seconds, then expressed in milliseconds; rounding may reach a
    // full day, which moves to the next date.
    auto ms = static_cast<qint64>(std::llround((number - static_cast<double>(days)) * 86400.0)) * 1000;
    qint64 whole = days;
    if (ms >= 86400000) {
        ++whole;
        ms -= 86400000;
    }
    // A time alone lies on the serial 0, which the calendar writes as 30/12/1899 (the database's zero date).
    const QDate date = whole == 0 ? QDate(1899, 12, 30) : detail::dateFromSerial(whole);
    if (!date.isValid())
        return {};
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace brex::platform

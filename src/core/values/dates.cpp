/*
 * Supplies a clock that tests can freeze, and text conversions for dates and times in the
 * dd/mm/yyyy and hh:mm:ss forms. Clock's methods all share one function-local optional moment:
 * setFixed fills it, reset empties it, and now() falls back to the system time while it is empty.
 * today() and currentYear() derive from now(), so a fixed moment fixes them too.
 * parseItalianDateTime splits its text and hands the parts to parseItalianDate and parseTime.
 * formatStoredDate picks a formatter by checking for the zero date and for midnight.
 */
#include "core/values/dates.h"

#include <QRegularExpression>
#include <optional>

namespace brex {

namespace {
std::optional<QDateTime> &fixedMoment()
{
    // Empty until setFixed; while empty, now() reads the system clock.
    static std::optional<QDateTime> moment;
    return moment;
}
} // namespace

QDateTime Clock::now()
{
    const auto &fixed = fixedMoment();
    return fixed ? *fixed : QDateTime::currentDateTime();
}

QDate Clock::today() { return now().date(); }

int Clock::currentYear() { return today().year(); }

void Clock::setFixed(const QDateTime &moment) { fixedMoment() = moment; }

void Clock::reset() { fixedMoment().reset(); }

bool Clock::isFixed() { return fixedMoment().has_value(); }

QString formatDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString formatTime(const QTime &time)
{
    if (!time.isValid())
        return QString();
    return QStringLiteral("%1:%2:%3")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

QString formatDateTime(const QDateTime &moment)
{
    return formatDate(moment.date()) + QLatin1Char(' ') + formatTime(moment.time());
}

QString formatStoredDate(const QDateTime &moment)
{
    if (!moment.isValid())
        return QString();
    const QTime t = moment.time();
    // A time alone is stored on the zero date, so only the time is shown; checked before midnight,
    // so the zero date at 00:00 shows "00:00:00".
    if (moment.date() == zeroDate())
        return formatTime(t);
    if (t == QTime(0, 0))
        return formatDate(moment.date());
    return formatDateTime(moment);
}

int expandTwoDigitYear(int yy) { return yy < 30 ? 2000 + yy : 1900 + yy; }

bool parseItalianDate(const QString &text, QDate *out)
{
    // Built once and reused; the anchors make the whole trimmed text match, so "1/2/2021x" fails.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year = expandTwoDigitYear(year);
    // Rejects a four-digit year below 100, such as "0005", which would otherwise be taken as year
    // 5.
    if (year < 100 || !QDate::isValid(year, month, day))
        return false;
    *out = QDate(year, month, day);
    return true;
}

bool parseTime(const QString &text, QTime *out)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    // The seconds group is optional; when it is absent, "10:30" gets 0 seconds.
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (!QTime::isValid(h, mi, s))
        return false;
    *out = QTime(h, mi, s);
    return true;
}

bool parseItalianDateTime(const QString &text, QDateTime *out)
{
    const QString t = text.trimmed();
    // Only the first blank splits the text; parseTime trims its part again, so "01/02/2021  10:30"
    // with two blanks is still read.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    QDate d;
    QTime tm;
    if (blank < 0) {
        if (parseItalianDate(t, &d)) {
            *out = QDateTime(d, QTime(0, 0));
            return true;
        }
        if (parseTime(t, &tm)) {
            *out = QDateTime(zeroDate(), tm);
            return true;
        }
        return false;
    }
    if (!parseItalianDate(t.left(blank), &d) || !parseTime(t.mid(blank + 1), &tm))
        return false;
    *out = QDateTime(d, tm);
    return true;
}

} // namespace brex

/*
 * Reads the fields of fixed-column promotion and participation lines, and holds the arithmetic the
 * imports share. text cuts a field by its column and width, and number and wholeValue build on it.
 * The participation checks compare the whole numbers that readParticipation produces.
 */
#include "promotions/promotion_records.h"

#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::promotions {

QString text(const QString &line, Field field)
{
    return fixedField(line, field.column, field.width);
}

bool number(const QString &line, Field field, double *out)
{
    const QString t = text(line, field);
    // Only Conversion can fail. Any other reading, Text included, takes the leading number and
    // always succeeds.
    if (field.reading == Reading::Conversion)
        return parseItalianNumber(t, out);
    *out = leadingNumber(t);
    return true;
}

qint64 wholeValue(const QString &line, Field field)
{
    return roundHalfEven(leadingNumber(text(line, field)));
}

Participation readParticipation(const QString &line)
{
    // Fitting to 16 characters first lets the fixed offsets below read blanks instead of running
    // past a short line: year 0-3, number 4-8, store 9-14, flag 15.
    const QString r = fitLeft(line, 16);
    Participation p;
    p.year = roundHalfEven(leadingNumber(r.mid(0, 4)));
    p.number = roundHalfEven(leadingNumber(r.mid(4, 5)));
    p.store = roundHalfEven(leadingNumber(r.mid(9, 6)));
    p.flag = r.mid(15, 1) == QLatin1String("S");
    return p;
}

bool takesPart(qint64 year, qint64 number, qint64 shopCode, const QList<Participation> &participations)
{
    if (shopCode == 0)
        return true;
    for (const Participation &p : participations)
        if (p.year == year && p.number == number && p.store == shopCode && (number >= 30 || p.flag))
            return true;
    return false;
}

bool isListed(qint64 year, qint64 number, qint64 shopCode, const QList<Participation> &participations)
{
    if (shopCode == 0)
        return true;
    for (const Participation &p : participations)
        if (p.year == year && p.number == number && p.store == shopCode)
            return true;
    return false;
}

double roundTo2(double value)
{
    // Six decimals of the scaled value are far beyond the prices' precision and far above the noise.
    const double scaled = QString::number(value * 100.0, 'f', 6).toDouble();
    // For example, 1.125 gives 112.5, which rounds to 112, so the result is 1.12. And 1.135 gives
    // 113.5, which rounds to 114, so the result is 1.14.
    return double(roundHalfEven(scaled)) / 100.0;
}

double margin(double cost, double publicPrice, double vatRate)
{
    // Guards the division below.
    if (publicPrice == 0)
        return 0;
    // For example, cost 10, rate 22 and public price 15 give a cost with VAT of 12.2, so the
    // margin is 100 x 2.8 / 15 = 18.67 (not rounded).
    return 100.0 * (publicPrice - (cost + cost * vatRate / 100.0)) / publicPrice;
}

} // namespace brex::promotions

/*
 * Reads a fixed-column cooperative record into a CoopRecord using a layout table, and writes the
 * varart.txt lines for it. Every text field comes from coopText, and every numeric field is parsed
 * by number from that same text.
 */
#include "pricelist/cooperative_records.h"

#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::pricelist {

namespace {

// A linear scan that returns the first column with this field, or null. Fields marked Unread are
// never asked for.
const CoopColumn *columnOf(const CoopLayout &layout, CoopField field)
{
    for (int i = 0; i < layout.count; ++i)
        if (layout.columns[i].field == field)
            return &layout.columns[i];
    return nullptr;
}

double number(const CoopLayout &layout, const QString &line, CoopField field)
{
    const CoopColumn *c = columnOf(layout, field);
    // A field the layout lacks reads as 0, like a blank one.
    if (!c)
        return 0;
    const double value = leadingNumber(coopText(layout, line, field));
    // With Whole, halves round to even: 2.5 becomes 2 and 3.5 becomes 4.
    return c->reading == CoopReading::Whole ? double(roundHalfEven(value)) : value;
}

} // namespace

QString coopText(const CoopLayout &layout, const QString &line, CoopField field)
{
    const CoopColumn *c = columnOf(layout, field);
    if (!c)
        return QString();
    // The line is cut or blank-filled to the record's width first, so a short line still yields a
    // full-width field of blanks.
    return fitLeft(fixedField(fitLeft(line, layout.width), c->column, c->width), c->width);
}

CoopRecord readCoopRecord(const CoopLayout &layout, const QString &line)
{
    CoopRecord r;
    r.code = toInt32(number(layout, line, CoopField::Code));
    r.description = coopText(layout, line, CoopField::Description);
    r.unit = coopText(layout, line, CoopField::Unit);
    r.packText = coopText(layout, line, CoopField::Pack);
    r.pack = number(layout, line, CoopField::Pack);
    r.vat = toInt16(number(layout, line, CoopField::Vat));
    // The field is scaled into currency units: traart's 12500 thousandths becomes 12500 ×
    // (scale/1000); traarn's divisor of 1 keeps the field as it stands.
    r.price = Currency::fromUnits(qint64(number(layout, line, CoopField::Price)) * (Currency::scale / layout.priceDivisor));
    r.ean = coopText(layout, line, CoopField::Ean);
    return r;
}

bool isCoopRecord(const QString &line)
{
    for (QChar c : line)
        if (c != u' ' && c != u'\t')
            return true;
    return false;
}

QString varartKeyLine(const QString &key)
{
    // 13 + 33 + 1 makes the 47 characters of kVarartWidth.
    return fitLeft(key, 13) + QString(33, u' ') + u'*';
}

QString varartDataLine(const QString &key, const CoopRecord &record)
{
    // 13 + 30 + 3 + 1 also makes 47.
    return fitLeft(key, 13) + fitLeft(record.description, 30) + fitLeft(record.packText, 3) + u'*';
}

QString varartCodeKey(qint32 code)
{
    return fitLeft(padNumber(code, 13), 13);
}

QStringList varartLines(const CoopRecord &record, qint32 previousCode)
{
    QStringList lines{varartKeyLine(record.ean), varartDataLine(record.ean, record)};
    // The code pair is only written when the code changes, so consecutive records with the same
    // code write it once.
    if (record.code != previousCode) {
        const QString key = varartCodeKey(record.code);
        lines << varartKeyLine(key) << varartDataLine(key, record);
    }
    return lines;
}

} // namespace brex::pricelist

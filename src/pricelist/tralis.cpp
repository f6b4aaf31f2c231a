#include "pricelist/tralis.h"

#include <limits>

#include "core/values/numbers.h"

namespace brex::pricelist {

namespace {

const TralisColumn &columnOf(TralisField field)
{
    for (const TralisColumn &c : kTralisLayout)
        if (c.field == field)
            return c;
    return kTralisLayout[0]; // every field is in the layout
}

// The field as it stands in the 256-character record the line is read into: cut at the record's end,
// filled with blanks where the line is shorter.
QString field(const QString &line, TralisField f)
{
    const TralisColumn &c = columnOf(f);
    const int from = c.column - 1;
    const int available = qBound(0, qMin(int(line.size()), kTralisWidth) - from, c.width);
    QString text = line.mid(from, available);
    if (available < c.width)
        text.append(QString(c.width - available, QLatin1Char(' ')));
    return text;
}

double plain(const QString &line, TralisField f) { return leadingNumber(field(line, f)); }

} // namespace

QString tralisText(const QString &line, TralisField f) { return field(line, f); }

std::optional<TralisLine> readTralis(const QString &line)
{
    double code = 0;
    if (!parseGroupedItalianNumber(field(line, TralisField::Code), &code))
        return std::nullopt;
    const qint64 whole = roundHalfEven(code);
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return std::nullopt; // nine characters always fit; a fraction-laden field that does not is no code

    TralisLine l;
    l.code = qint32(whole);
    l.description = field(line, TralisField::Description);
    l.unit = field(line, TralisField::Unit);
    l.pack = plain(line, TralisField::Pack);
    l.vat = int(roundHalfEven(plain(line, TralisField::Vat)));
    l.price = Currency::fromUnits(roundHalfEven(plain(line, TralisField::Price)));
    l.ean = field(line, TralisField::Ean);
    l.group = field(line, TralisField::Group);
    l.listStart = field(line, TralisField::ListStart);
    l.listEnd = field(line, TralisField::ListEnd);
    l.type = field(line, TralisField::Type);
    double pub = 0;
    if (parseGroupedItalianNumber(field(line, TralisField::PublicPrice), &pub))
        l.publicPrice = float(pub / 100.0);
    return l;
}

} // namespace brex::pricelist

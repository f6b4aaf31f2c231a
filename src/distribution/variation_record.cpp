/*
 * Reads a travar record's fields by looking up their column and width in kTravarLayout, and turns
 * a record into the values both variation imports use.
 */
#include "distribution/variation_record.h"

#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::distribution {

QString travarField(const QString &record, Travar field)
{
    // The first layout entry for the field wins; a field absent from the table yields an empty
    // string.
    for (const TravarColumn &c : kTravarLayout)
        if (c.field == field)
            return fixedField(record, c.column, c.width);
    return QString();
}

RecordLayout travarLayout()
{
    RecordLayout layout;
    layout.lengths = {kTravarLength, kTravarShortLength};
    // 394 is a record plus the line feed that followed it in the file.
    layout.pieceLength = kTravarLength + 1;
    return layout;
}

std::optional<qint64> travarNumber(const QString &record, Travar field)
{
    qint64 value = 0;
    if (!digitField(travarField(record, field), &value))
        return std::nullopt;
    return value;
}

TravarValues travarValues(const QString &record)
{
    TravarValues v;
    v.code = toInt32(double(travarNumber(record, Travar::ArticleCode).value_or(0)));
    const std::optional<qint64> ean = travarNumber(record, Travar::Ean);
    // A blank or non-digit EAN becomes thirteen zeros, so every such record shares one EAN key.
    v.ean = ean ? padNumber(*ean, 13) : QStringLiteral("0000000000000");
    v.vat = formatNumber(leadingNumber(travarField(record, Travar::Vat)), QStringLiteral("00"));
    v.description = travarField(record, Travar::Description);
    if (const auto price = travarNumber(record, Travar::PublicPrice))
        v.price = Currency::fromUnits(*price * 100);
    if (const auto cost = travarNumber(record, Travar::Cost))
        v.cost = Currency::fromUnits(*cost * 100);
    const QString variation = travarField(record, Travar::VariationCode);
    v.deleting = variation == QLatin1String("10") || variation == QLatin1String("15");
    return v;
}

} // namespace brex::distribution

/*
 * Reads the package file and cuts its fixed-column records into fields, looking each field up in
 * the layout tables. The date helpers join the characters as they stand, without checking them.
 * The kind and article helpers give empty or 0 for anything they do not recognise.
 */
#include "distribution/package_records.h"

#include "core/platform/paths.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "distribution/records.h"

namespace brex::distribution {

QString traacqField(const QString &line, Traacq field)
{
    // Every enum value has a row in the layout, so the scan always returns. Fields that share
    // column 47 differ only in width.
    for (const TraacqColumn &c : kTraacqLayout)
        if (c.field == field)
            return fixedField(line, c.column, c.width);
    Q_UNREACHABLE();
}

bool readPackageFile(const QString &file, QStringList *lines)
{
    TextFileReader reader;
    reader.setLineEnds(TextFileReader::LineEnds::CarriageReturn);
    // Lines are appended to whatever the list already holds. When the reader reports an error, the
    // result is false, but the lines it delivered stay appended.
    if (!platform::isFile(file) || !reader.open(platform::hostPath(file)))
        return false;
    QString line;
    while (reader.readLine(&line))
        lines->append(line);
    return reader.errorText().isEmpty();
}

QString offerField(const QString &line, Offer field)
{
    for (const OfferColumn &c : kOfferLayout)
        if (c.field == field)
            return fixedField(line, c.column, c.width);
    Q_UNREACHABLE();
}

QString offerStart(const QString &line)
{
    return offerField(line, Offer::StartDay) + QLatin1Char('/') + offerField(line, Offer::StartMonth)
        + QLatin1Char('/') + offerField(line, Offer::StartYear);
}

QString offerEnd(const QString &line)
{
    return offerField(line, Offer::EndDay) + QLatin1Char('/') + offerField(line, Offer::EndMonth) + QLatin1Char('/')
        + offerField(line, Offer::EndYear);
}

OfferKind offerKind(const QString &line)
{
    // A kind outside the table, such as "05", gives kOtherOfferKind: code 1 with offtab row 1.
    // "01" gives code 6 and row 6.
    const qint64 kind = roundHalfEven(leadingNumber(offerField(line, Offer::OfferKind)));
    for (const OfferKind &k : kOfferKinds)
        if (k.kind == kind)
            return k;
    return kOtherOfferKind;
}

QString traacqKind(const QString &line)
{
    // The length is checked first, so the kind field is never read from a line too short to hold
    // one.
    if (line.size() < kTraacqShortest)
        return {};
    const QString kind = traacqField(line, Traacq::Kind);
    for (const char *known : kTraacqKinds)
        if (kind == QLatin1String(known))
            return kind;
    return {};
}

QString traacqDate(const QString &line)
{
    return fixedField(line, 26, 2) + QLatin1Char('/') + fixedField(line, 24, 2) + QLatin1Char('/')
        + fixedField(line, 20, 4);
}

qint64 traacqArticle(const QString &line)
{
    qint64 code = 0;
    return digitField(traacqField(line, Traacq::Article), &code) ? code : 0;
}

} // namespace brex::distribution

#include "distribution/package_records.h"

#include "core/values/textfile.h"
#include "distribution/records.h"

namespace brex::distribution {

QString traacqField(const QString &line, Traacq field)
{
    for (const TraacqColumn &c : kTraacqLayout)
        if (c.field == field)
            return fixedField(line, c.column, c.width);
    Q_UNREACHABLE();
}

QString traacqKind(const QString &line)
{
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

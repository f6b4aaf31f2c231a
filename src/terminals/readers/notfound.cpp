#include "terminals/readers/notfound.h"

#include <algorithm>

#include "core/db/dbtypes.h"
#include "core/platform/paths.h"
#include "core/platform/printer.h"
#include "core/values/ean.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::readers {

namespace {

QString leadText(double quantity)
{
    return QLatin1String(kNotFoundText) + QStringLiteral("  ") + entryQuantity(quantity);
}

void useFont(platform::Printer &printer, Font font)
{
    switch (font) {
    case Font::Courier12:
        printer.setFontName(QStringLiteral("courier new"));
        printer.setFontSize(12);
        break;
    case Font::Bars24:
        printer.setFontName(QStringLiteral("Code EAN13"));
        printer.setFontSize(24);
        break;
    case Font::CurrentSize12:
        printer.setFontSize(12);
        break;
    case Font::Current:
        break;
    }
}

} // namespace

QString entryQuantity(double quantity)
{
    return formatNumber(quantity, QStringLiteral("000000"));
}

QString ean13Bars(const QString &code)
{
    QString twelve = code.left(12);
    return ean13(twelve);
}

void entryLayoutsAB(const Reading &reading, const Lookup &lookup, const EntryContext &, NotFound &notFound)
{
    const QString lead = leadText(reading.quantity);
    const QString bars = ean13Bars(lookup.lineEan);
    Entry e{{Font::Courier12, lead, false}};
    if (lookup.outcome == Outcome::NoCode) {
        // The line EAN stands in the bar-code font beside the text, as the terminal's staff know the list.
        e.append({Font::Bars24, QLatin1String(kNotFoundText) + lookup.lineEan, true});
        e.append({Font::Bars24, bars, true});
    } else {
        e.append({Font::Bars24, bars, true});
    }
    e.append({Font::Courier12, entryQuantity(reading.quantity), true});
    notFound.printed.append(e);
}

void entryNormalised(const Reading &reading, const Lookup &lookup, const EntryContext &, NotFound &notFound)
{
    QString bars;
    if (lookup.outcome == Outcome::NoCode && lookup.code.startsWith(QLatin1String("00000"))) {
        QString seven = lookup.code.mid(5, 7);
        bars = ean8(seven);
    } else {
        bars = ean13Bars(lookup.code);
    }
    notFound.printed.append({{Font::Courier12, leadText(reading.quantity), false}, {Font::Bars24, bars, true}});
}

void entryStoreFlag(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound)
{
    if (context.stpnot != 1)
        return;
    if (lookup.outcome == Outcome::NoCode && reading.quantity == 0)
        return;
    QString bars;
    if (lookup.code.startsWith(QLatin1String("00000"))) {
        QString seven = lookup.code.mid(5, 7).rightJustified(7, QLatin1Char('0'));
        bars = ean8(seven);
    } else {
        bars = ean13Bars(lookup.code.left(12).rightJustified(12, QLatin1Char('0')));
    }
    notFound.printed.append({{Font::Courier12, leadText(reading.quantity), false}, {Font::Bars24, bars, true}});
}

void entryEan13(const Reading &reading, const Lookup &lookup, const EntryContext &, NotFound &notFound)
{
    const QString bars = ean13Bars(lookup.code.left(12).leftJustified(12, QLatin1Char('0')));
    notFound.printed.append({{Font::Courier12, leadText(reading.quantity), false}, {Font::Bars24, bars, true}});
}

void entryEan13StoreFlag(const Reading &reading, const Lookup &lookup, const EntryContext &context,
                         NotFound &notFound)
{
    if (context.stpnot == 1)
        entryEan13(reading, lookup, context, notFound);
}

void entryOneLine(const Reading &reading, const Lookup &, const EntryContext &, NotFound &notFound)
{
    const QString bars = ean13Bars(reading.code.left(12).rightJustified(12, QLatin1Char('0')));
    notFound.printed.append({{Font::Courier12, leadText(reading.quantity) + reading.prefix, false}, {Font::Bars24, bars, true}});
}

void entryFileLine(const Reading &reading, const Lookup &lookup, const EntryContext &context, NotFound &notFound)
{
    if (context.stpnot != 1 || (lookup.outcome == Outcome::NoCode && reading.quantity == 0))
        return;
    notFound.fileLines.append(notFoundFileLine(lookup.code, reading.quantity));
}

void entrySearchCode(const Reading &, const Lookup &lookup, const EntryContext &, NotFound &notFound)
{
    if (lookup.listed)
        notFound.printed.append({{Font::Current, QLatin1String(kNotFoundColonText) + lookup.code, true}});
}

void entrySize12(const Reading &, const Lookup &lookup, const EntryContext &, NotFound &notFound)
{
    notFound.printed.append({{Font::CurrentSize12, QLatin1String(kNotFoundText) + lookup.code + lookup.note, true}});
}

void entryCurrentFont(const Reading &, const Lookup &lookup, const EntryContext &, NotFound &notFound)
{
    notFound.printed.append({{Font::Current, QLatin1String(kNotFoundText) + lookup.code + lookup.note, true}});
}

void entryWholeLine(const Reading &reading, const Lookup &, const EntryContext &, NotFound &notFound)
{
    notFound.printed.append({{Font::Current, QStringLiteral(" Articolo non Trovato ") + reading.record, true}});
}

void entryRecordLine(const Reading &reading, const Lookup &, const EntryContext &, NotFound &notFound)
{
    notFound.fileLines.append(reading.record);
}

void entryNone(const Reading &, const Lookup &, const EntryContext &, NotFound &)
{
}

bool printEntries(platform::Printer &printer, const QVector<Entry> &entries, QString *error)
{
    if (entries.isEmpty())
        return true;
    // Whatever an earlier report left on the shared printer, a list in fonts of its own is plain text; a list
    // in the printer's current font takes it as it is.
    bool ownFonts = false;
    for (const Entry &entry : entries)
        for (const PrintRun &run : entry)
            ownFonts = ownFonts || run.font == Font::Courier12 || run.font == Font::Bars24;
    if (ownFonts) {
        printer.setFontBold(false);
        printer.setFontItalic(false);
        printer.setFontUnderline(false);
    }
    // An entry's line can be wider than the sheet (the text of a reading without code stands again beside it in
    // the 24-point bar-code font): the list's page is as wide as its widest line, scaled to the sheet.
    const platform::PrinterFont startFont = printer.font();
    double widest = 0;
    double width = 0;
    for (const Entry &entry : entries) {
        for (const PrintRun &run : entry) {
            useFont(printer, run.font);
            width += printer.textWidth(run.text) * printer.twipsPerUnitX();
            widest = std::max(widest, width);
            if (run.lineEnd)
                width = 0;
        }
    }
    printer.setFont(startFont);
    printer.setPageSizeTwips(QSizeF(widest, 0));
    for (const Entry &entry : entries) {
        for (const PrintRun &run : entry) {
            useFont(printer, run.font);
            if (run.lineEnd)
                printer.printLine(run.text);
            else
                printer.printInline(run.text);
        }
    }
    if (ownFonts)
        useFont(printer, Font::Courier12);
    if (printer.endDoc())
        return true;
    if (error)
        *error = printer.error().text;
    return false;
}

QString notFoundFileName(const QDateTime &moment)
{
    return QStringLiteral("ARTNOT") + moment.toString(QStringLiteral("yyyyMMddHHmm")) + QStringLiteral(".txt");
}

QString notFoundFileLine(const QString &code, double quantity)
{
    return fitLeft(code, 13) + QLatin1Char(';') + db::displayText(quantity);
}

bool writeNotFoundFile(const QString &folder, const QDateTime &moment, const QStringList &lines, QString *path,
                       QString *error)
{
    QString windowsPath = folder;
    if (!windowsPath.endsWith(QLatin1Char('\\')))
        windowsPath += QLatin1Char('\\');
    windowsPath += notFoundFileName(moment);
    if (path)
        *path = windowsPath;
    TextFileWriter writer;
    bool ok = writer.open(platform::hostPathForWrite(windowsPath), TextFileWriter::Mode::Append);
    for (const QString &line : lines)
        ok = ok && writer.writeLine(line);
    ok = writer.close() && ok;
    if (!ok && error)
        *error = writer.errorText();
    return ok;
}

} // namespace brex::readers

#include "terminals/readers/notfound.h"

#include <algorithm>
#include <cmath>

#include "core/db/dbtypes.h"
#include "core/platform/paths.h"
#include "core/platform/printer.h"
#include "core/platform/printer_barcode.h"
#include "core/platform/printer_fonts.h"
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

// Cuts the texts of a line's runs from `first` up to the bars at `barsRun` so that they end within `room`
// twips: the last of them first, each in the font it prints in.
void cutBeforeBars(QVector<PrintRun> &runs, const QVector<platform::PrinterFont> &fonts, const QVector<double> &widths,
                   qsizetype first, qsizetype barsRun, double room)
{
    double before = 0;
    for (qsizetype i = first; i < barsRun; ++i) {
        const double left = std::max(0.0, room - before);
        before += widths.at(i);
        if (before > room)
            runs[i].text.truncate(platform::fittingLength(fonts.at(i), runs.at(i).text, left));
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
    // The list's page is as wide as its widest line up to the end of its bars, quiet zone included (as wide as
    // its widest line when it has no bars), and is scaled to the sheet. A line without bars that runs past the
    // sheet (the text of a reading without code, repeated in the 24-point bar-code font) is cut at the edge by
    // the printer and never shrinks the bars: they print at their own size. Where the text before the bars needs
    // more room, the page is scaled no further than the bars still read; beyond that the text before them is cut
    // so that they end at the page's edge.
    QVector<PrintRun> runs;
    for (const Entry &entry : entries)
        runs += entry;
    const platform::PrinterFont startFont = printer.font();
    QVector<platform::PrinterFont> fonts;
    QVector<double> widths;
    QVector<bool> bars;
    double widestText = 0;
    double widestBars = 0;
    double smallestScale = 0;
    double width = 0;
    for (const PrintRun &run : runs) {
        useFont(printer, run.font);
        fonts.append(printer.font());
        widths.append(platform::measureText(printer.font(), run.text).width);
        bars.append(platform::isBarcodeFont(printer.fontName()) && platform::decodeBarcodeText(run.text));
        width += widths.last();
        widestText = std::max(widestText, width);
        if (bars.last()) {
            widestBars = std::max(widestBars, width);
            smallestScale = std::max(smallestScale, platform::smallestReadableBarcodeSize() / printer.fontSize());
        }
        if (run.lineEnd)
            width = 0;
    }
    printer.setFont(startFont);
    double pageWidth = widestText;
    if (widestBars > 0) {
        // Whole twips, rounded down: the scale the sheet gives such a page is never below the bars' smallest.
        const double widestReadable = std::floor(printer.sheetPrintableTwips().width() / std::min(1.0, smallestScale));
        pageWidth = std::min(widestBars, widestReadable);
        qsizetype lineStart = 0;
        double before = 0;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            if (bars.at(i) && before + widths.at(i) > pageWidth)
                cutBeforeBars(runs, fonts, widths, lineStart, i, pageWidth - widths.at(i));
            before += widths.at(i);
            if (runs.at(i).lineEnd) {
                lineStart = i + 1;
                before = 0;
            }
        }
    }
    printer.setPageSizeTwips(QSizeF(pageWidth, 0));
    for (const PrintRun &run : runs) {
        useFont(printer, run.font);
        if (run.lineEnd)
            printer.printLine(run.text);
        else
            printer.printInline(run.text);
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

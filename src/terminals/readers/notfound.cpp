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

// Where an entry's bars stand, ending its line: the bars, or the code itself as text in the list's text font
// when it draws none (letters, a code keyed wrong), so that every reading's code is on the list. Text has no
// quiet zone as bars have: a blank keeps it apart from the quantity before it, unless the reader's own text
// stands between them (`apart` false).
PrintRun barsOrCode(const QString &bars, const QString &code, bool apart = true)
{
    if (bars.isEmpty())
        return {Font::Courier12, apart ? QLatin1Char(' ') + code : code, true};
    return {Font::Bars24, bars, true};
}

// True when the bars show exactly the code: all its 13 digits, its check digit the one worked out.
bool barsShow(const QString &bars, const QString &code)
{
    const auto symbol = platform::decodeBarcodeText(bars);
    return symbol && symbol->digits == code;
}

// The width of a text up to its last character that is not a blank: blanks draw nothing.
double inkWidth(const platform::PrinterFont &font, const QString &text)
{
    qsizetype ink = text.size();
    while (ink > 0 && text.at(ink - 1).isSpace())
        --ink;
    return platform::measureText(font, text.left(ink)).width;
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
        // The line EAN stands in the bar-code font beside the text, as the terminal's staff know the list, where
        // the bars under it show that very code. Where they show another code or none (a check digit that is not
        // the one worked out, a short code filled with zeros, letters) this line is the only print of the code
        // as read: it is printed in the list's text font, apart from the quantity.
        const QString repeated = QLatin1String(kNotFoundText) + lookup.lineEan;
        if (barsShow(bars, lookup.lineEan))
            e.append({Font::Bars24, repeated, true});
        else
            e.append({Font::Courier12, QLatin1Char(' ') + repeated, true});
        e.append({Font::Bars24, bars, true});
    } else {
        e.append(barsOrCode(bars, lookup.lineEan));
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
    notFound.printed.append({{Font::Courier12, leadText(reading.quantity), false}, barsOrCode(bars, lookup.code)});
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
    notFound.printed.append({{Font::Courier12, leadText(reading.quantity), false}, barsOrCode(bars, lookup.code)});
}

void entryEan13(const Reading &reading, const Lookup &lookup, const EntryContext &, NotFound &notFound)
{
    const QString bars = ean13Bars(lookup.code.left(12).leftJustified(12, QLatin1Char('0')));
    notFound.printed.append({{Font::Courier12, leadText(reading.quantity), false}, barsOrCode(bars, lookup.code)});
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
    notFound.printed.append({{Font::Courier12, leadText(reading.quantity) + reading.prefix, false},
                             barsOrCode(bars, reading.code, reading.prefix.isEmpty())});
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
    // Every line of the list counts in its page's width but one: the line of a reading without code that
    // repeats its text in the 24-point bar-code font beside its lead, when its entry draws its bars on the next
    // line (it is in that font only where those bars show its code). That line is cut at the sheet's edge by the
    // printer, as a printer clips it, so that it never shrinks the bars. The page is scaled to the sheet, one
    // scale for the whole list, but never so far that the bars no longer read; past that, the text before the
    // bars on their own line is cut from its end so that they end at the page's edge, and a line without bars is
    // cut at the sheet's edge by the printer.
    struct Line {
        qsizetype entry = 0;    // the entry it begins in
        qsizetype first = 0;    // its first run
        qsizetype barsRun = -1; // the run of its bars, if any
        double barsEnd = 0;     // where its bars end
        // Where its last character that is not a blank ends (its bars, where it has them), with and without its
        // texts in the bar-code font that are no bars.
        double width = 0;
        double widthBesideBarcodeText = 0;
    };
    QVector<PrintRun> runs;
    QVector<qsizetype> entryOf;
    for (qsizetype e = 0; e < entries.size(); ++e) {
        for (const PrintRun &run : entries.at(e)) {
            runs.append(run);
            entryOf.append(e);
        }
    }
    const platform::PrinterFont startFont = printer.font();
    QVector<platform::PrinterFont> fonts;
    QVector<double> widths;
    QVector<Line> lines;
    QVector<bool> entryBars(entries.size(), false);
    double smallestScale = 0;
    double x = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const PrintRun &run = runs.at(i);
        if (i == 0 || runs.at(i - 1).lineEnd) {
            lines.append({.entry = entryOf.at(i), .first = i});
            x = 0;
        }
        Line &line = lines.last();
        useFont(printer, run.font);
        fonts.append(printer.font());
        widths.append(platform::measureText(printer.font(), run.text).width);
        const bool barcodeFont = platform::isBarcodeFont(printer.fontName());
        if (barcodeFont && platform::decodeBarcodeText(run.text)) {
            line.barsRun = i;
            line.barsEnd = x + widths.last();
            line.width = line.widthBesideBarcodeText = line.barsEnd;
            entryBars[line.entry] = true;
            smallestScale = std::max(smallestScale, platform::smallestReadableBarcodeSize() / printer.fontSize());
        } else if (!run.text.trimmed().isEmpty()) {
            line.width = x + inkWidth(printer.font(), run.text);
            if (!barcodeFont)
                line.widthBesideBarcodeText = line.width;
        }
        x += widths.last();
    }
    printer.setFont(startFont);
    double pageWidth = 0;
    for (const Line &line : lines) {
        const bool repeatsBars = line.barsRun < 0 && entryBars.at(line.entry);
        pageWidth = std::max(pageWidth, repeatsBars ? line.widthBesideBarcodeText : line.width);
    }
    if (smallestScale > 0) {
        // Whole twips, rounded down: the scale the sheet gives such a page is never below the bars' smallest.
        const double widestReadable = std::floor(printer.sheetPrintableTwips().width() / std::min(1.0, smallestScale));
        pageWidth = std::min(pageWidth, widestReadable);
        for (const Line &line : lines)
            if (line.barsRun >= 0 && line.barsEnd > pageWidth)
                cutBeforeBars(runs, fonts, widths, line.first, line.barsRun, pageWidth - widths.at(line.barsRun));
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

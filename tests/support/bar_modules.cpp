#include "support/bar_modules.h"

#include "core/platform/printer_barcode.h"
#include "support/barcode_text.h"
#include "support/program_output.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace brex::test {

namespace {

constexpr int kDpi = 600;
constexpr double kMmPerPixel = 25.4 / kDpi;

// Widths in modules of the symbol's bars and spaces, from the first guard bar to the last.
QVector<int> symbolRuns(const QString &digits)
{
    const QString text = digits.size() == 13 ? ean13Text(digits.left(12)) : ean8Text(digits.left(7));
    const auto symbol = platform::decodeBarcodeText(text);
    QVector<int> runs;
    if (!symbol)
        return runs;
    for (qsizetype i = 0; i < symbol->modules.size(); ++i) {
        if (i > 0 && symbol->modules.at(i) == symbol->modules.at(i - 1))
            ++runs.last();
        else
            runs.append(1);
    }
    return runs;
}

struct Run {
    int start;
    int width;
};

} // namespace

QVector<PrintedSymbol> printedSymbols(const QString &pdf, const QString &digits, int page)
{
    QVector<PrintedSymbol> found;
    const QVector<int> pattern = symbolRuns(digits);
    QTemporaryDir folder;
    if (pattern.isEmpty() || !folder.isValid())
        return found;
    const QString prefix = folder.filePath(QStringLiteral("page"));
    runProgram(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), QStringLiteral("-aa"),
                QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-f"),
                QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
                pdf, prefix});
    // A page at 600 dpi is more than Qt reads by default.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(512);
    const QImage image(prefix + QStringLiteral(".pgm"));
    QImageReader::setAllocationLimit(limit);
    if (image.isNull())
        return found;
    const int modules = std::accumulate(pattern.begin(), pattern.end(), 0);

    // The symbol's place on each row that crosses it; rows of one printing lie one under the other.
    struct Crossing {
        int row, left, right;
    };
    QVector<Crossing> crossings;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        QVector<Run> runs; // dark and light runs in turn, the first dark
        for (int x = 0; x < image.width();) {
            const bool dark = line[x] < 128;
            int end = x;
            while (end < image.width() && (line[end] < 128) == dark)
                ++end;
            if (dark || !runs.isEmpty())
                runs.append({x, end - x});
            x = end;
        }
        for (qsizetype i = 0; i + pattern.size() <= runs.size(); i += 2) {
            const int left = runs.at(i).start;
            const Run &last = runs.at(i + pattern.size() - 1);
            const double module = double(last.start + last.width - left) / modules;
            bool match = module >= 1;
            for (qsizetype k = 0; match && k < pattern.size(); ++k)
                match = std::abs(runs.at(i + k).width - pattern.at(k) * module) <= 0.5 * module + 0.5;
            if (match)
                crossings.append({y, left, last.start + last.width});
        }
    }

    // Crossings of one printing: at the same place, on rows close under one another (a row where a small
    // module's edge falls between pixels may not match).
    QVector<QVector<Crossing>> printings;
    for (const Crossing &c : crossings) {
        auto same = std::find_if(printings.begin(), printings.end(), [&](const QVector<Crossing> &p) {
            return p.last().row + 8 >= c.row && std::abs(p.last().left - c.left) <= 1
                   && std::abs(p.last().right - c.right) <= 1;
        });
        if (same == printings.end())
            printings.append({c});
        else
            same->append(c);
    }
    for (QVector<Crossing> &rows : printings) {
        // The middle row's measure: edges on rows right at the bars' ends can be a pixel off.
        std::sort(rows.begin(), rows.end(), [](const Crossing &a, const Crossing &b) {
            return a.right - a.left < b.right - b.left;
        });
        const Crossing &c = rows.at(rows.size() / 2);
        found.append({c.left * kMmPerPixel, c.right * kMmPerPixel, (c.right - c.left) * kMmPerPixel / modules});
    }
    return found;
}

} // namespace brex::test

#include "core/platform/printer_fonts.h"

#include "core/platform/printer_barcode.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPdfWriter>

#include <memory>

namespace brex::platform {

namespace {

const QString kSans = QStringLiteral("Liberation Sans");
const QString kSerif = QStringLiteral("Liberation Serif");
const QString kMono = QStringLiteral("Liberation Mono");

QString normalised(const QString &name)
{
    return name.trimmed().toLower();
}

// Texts are measured on a PDF device of 1440 dots per inch, so one device unit is one twip and the measures
// are those the PDF is drawn with; system printers get the same layout.
struct MeasureDevice {
    QBuffer buffer;
    std::unique_ptr<QPdfWriter> writer;
};

std::unique_ptr<MeasureDevice> &measureDeviceSlot()
{
    static std::unique_ptr<MeasureDevice> slot;
    return slot;
}

void dropMeasureDevice()
{
    measureDeviceSlot().reset();
}

QPaintDevice *measureDevice()
{
    auto &slot = measureDeviceSlot();
    if (!slot) {
        slot = std::make_unique<MeasureDevice>();
        slot->buffer.open(QIODevice::WriteOnly);
        slot->writer = std::make_unique<QPdfWriter>(&slot->buffer);
        slot->writer->setResolution(1440);
        // Fonts and paint devices must go before the application object does.
        qAddPostRoutine(dropMeasureDevice);
    }
    return slot->writer.get();
}

} // namespace

bool isBarcodeFont(const QString &reportFontName)
{
    return normalised(reportFontName) == QLatin1String("code ean13");
}

QString installedFamilyFor(const QString &reportFontName)
{
    const QString name = normalised(reportFontName);
    if (name == QLatin1String("courier new") || name == QLatin1String("courier"))
        return kMono;
    if (name == QLatin1String("times new roman") || name == QLatin1String("times")
        || name == QLatin1String("palatino linotype"))
        return kSerif;
    return kSans; // Arial, tahoma, the group fonts, the bar-code font's fallback and unknown names
}

QFont qtFontFor(const PrinterFont &font)
{
    QFont f(installedFamilyFor(font.name));
    f.setStyleHint(f.family() == kMono    ? QFont::Monospace
                   : f.family() == kSerif ? QFont::Serif
                                          : QFont::SansSerif);
    f.setPointSizeF(font.size > 0 ? font.size : 1.0);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Outlines without hinting: the same advances on the PDF and on any printer.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

TextMeasure measureText(const PrinterFont &font, const QString &text)
{
    const QFontMetricsF metrics(qtFontFor(font), measureDevice());
    TextMeasure m;
    m.height = metrics.lineSpacing();
    m.ascent = metrics.ascent();
    if (isBarcodeFont(font.name)) {
        if (const auto symbol = decodeBarcodeText(text)) {
            m.width = barcodeWidthTwips(*symbol, font.size);
            return m;
        }
    }
    m.width = metrics.horizontalAdvance(text);
    return m;
}

qsizetype fittingLength(const PrinterFont &font, const QString &text, double widthTwips)
{
    constexpr double slack = 0.01; // twips: rounding of scaled positions
    const auto fits = [&](qsizetype length) { return measureText(font, text.left(length)).width <= widthTwips + slack; };
    if (fits(text.size()))
        return text.size();
    // Widths grow with the characters taken: the last length that fits lies between these two.
    qsizetype inside = 0;
    qsizetype past = text.size();
    while (past - inside > 1) {
        const qsizetype middle = (inside + past) / 2;
        (fits(middle) ? inside : past) = middle;
    }
    if (inside > 0 && text.at(inside - 1).isHighSurrogate())
        --inside;
    return inside;
}

} // namespace brex::platform

#include "core/platform/printer.h"

#include "core/platform/printer_barcode.h"
#include "core/platform/printer_fonts.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace brex::platform {

PrinterFont PrinterTextRun::sheetFont() const
{
    PrinterFont drawn = font;
    if (sheetScale < 1)
        drawn.size = std::floor(font.size * sheetScale * 20 + 1e-6) / 20;
    return drawn;
}

Printer::~Printer() = default;

void Printer::setDeviceName(const QString &deviceName)
{
    // A document already begun belongs to the device it began on. Nobody waits for its outcome here: a failure
    // stays in error() for whoever asks next.
    if (m_begun)
        static_cast<void>(endDoc());
    changeDevice(deviceName);
}

void Printer::setFontSize(double points)
{
    if (points > 0)
        m_font.size = points;
}

// --- Scale -----------------------------------------------------------------------------------------------

void Printer::scale(double x1, double y1, double x2, double y2)
{
    if (x2 == x1 || y2 == y1)
        return; // an empty scale would put everything at infinity; the previous one stays
    m_scaleMode = ScaleMode::User;
    m_scaleLeft = x1;
    m_scaleTop = y1;
    m_scaleWidth = x2 - x1;
    m_scaleHeight = y2 - y1;
}

void Printer::setScaleMode(ScaleMode mode)
{
    if (mode == ScaleMode::User) {
        if (m_scaleMode == ScaleMode::Twips) {
            const QSizeF size = pageAreaTwips();
            scale(0, 0, size.width(), size.height());
        }
        return;
    }
    m_scaleMode = ScaleMode::Twips;
}

double Printer::scaleLeft() const
{
    return m_scaleMode == ScaleMode::User ? m_scaleLeft : 0.0;
}

double Printer::scaleTop() const
{
    return m_scaleMode == ScaleMode::User ? m_scaleTop : 0.0;
}

double Printer::scaleWidth() const
{
    return m_scaleMode == ScaleMode::User ? m_scaleWidth : pageAreaTwips().width();
}

double Printer::scaleHeight() const
{
    return m_scaleMode == ScaleMode::User ? m_scaleHeight : pageAreaTwips().height();
}

double Printer::twipsPerUnitX() const
{
    return m_scaleMode == ScaleMode::User ? pageAreaTwips().width() / m_scaleWidth : 1.0;
}

double Printer::twipsPerUnitY() const
{
    return m_scaleMode == ScaleMode::User ? pageAreaTwips().height() / m_scaleHeight : 1.0;
}

double Printer::pageScale() const
{
    // One factor across and down keeps the letters' shape; a page smaller than the sheet is not enlarged. A
    // page declared only across (or only down) is fitted that way.
    const QSizeF sheet = printableSizeTwips();
    double factor = 1.0;
    if (m_pageSize.width() > 0 && sheet.width() > 0)
        factor = std::min(factor, sheet.width() / m_pageSize.width());
    if (m_pageSize.height() > 0 && sheet.height() > 0)
        factor = std::min(factor, sheet.height() / m_pageSize.height());
    return factor;
}

QSizeF Printer::pageAreaTwips() const
{
    return printableSizeTwips() / pageScale();
}

double Printer::toTwipsX(double x) const
{
    return (x - scaleLeft()) * twipsPerUnitX();
}

double Printer::toTwipsY(double y) const
{
    return (y - scaleTop()) * twipsPerUnitY();
}

// --- Text ------------------------------------------------------------------------------------------------

double Printer::textWidth(const QString &text) const
{
    return measureText(m_font, text).width / twipsPerUnitX();
}

double Printer::textHeight(const QString &text) const
{
    return measureText(m_font, text).height / twipsPerUnitY();
}

void Printer::printLine(const QString &text)
{
    print(text, true);
}

void Printer::printInline(const QString &text)
{
    print(text, false);
}

void Printer::print(const QString &text, bool lineEnd)
{
    const TextMeasure measure = measureText(m_font, text);

    // A text that does not fit above the bottom of the printable area goes to the top of a new page.
    const double topTwips = toTwipsY(m_y);
    if (topTwips > 0 && topTwips + measure.height > pageAreaTwips().height() + 0.01) {
        const double x = m_x;
        newPage();
        m_x = x;
    }

    if (!text.isEmpty() && ensurePage()) {
        // The device gets the text where it lands on the sheet, in a font scaled with the page (a print queue's
        // printable area is read again when its document begins, so the page is begun before the text is placed).
        const double sheet = pageScale();
        PrinterTextRun run;
        run.text = text;
        run.font = m_font;
        run.sheetScale = sheet;
        run.color = m_foreColor;
        run.topLeftTwips = QPointF(toTwipsX(m_x), toTwipsY(m_y)) * sheet;
        run.topLeftUnits = QPointF(m_x, m_y);
        run.widthTwips = measure.width * sheet;
        run.heightTwips = measure.height * sheet;
        run.ascentTwips = measure.ascent * sheet;
        run.lineEnd = lineEnd;
        run.page = m_page;
        cutAtRightEdge(run);
        drawText(run);
    }

    if (lineEnd) {
        m_x = scaleLeft();
        m_y += measure.height / twipsPerUnitY();
    } else {
        m_x += measure.width / twipsPerUnitX();
    }
}

void Printer::cutAtRightEdge(PrinterTextRun &run) const
{
    const double room = printableSizeTwips().width() - run.topLeftTwips.x();
    if (run.widthTwips <= room + 0.01) // twips: rounding of scaled positions
        return;
    // Blanks draw nothing: a text whose ink ends on the sheet is printed whole (lines padded to their columns).
    qsizetype ink = run.text.size();
    while (ink > 0 && run.text.at(ink - 1).isSpace())
        --ink;
    if (measureText(run.font, run.text.left(ink)).width * run.sheetScale <= room + 0.01)
        return;
    // A bar code cut would no longer read: it is the report's to keep on the sheet.
    if (isBarcodeFont(run.font.name) && decodeBarcodeText(run.text))
        return;
    const qsizetype fits = room > 0 ? fittingLength(run.font, run.text, room / run.sheetScale) : 0;
    run.cutOff = run.text.mid(fits);
    run.text.truncate(fits);
    run.widthTwips = measureText(run.font, run.text).width * run.sheetScale;
}

// --- Lines -----------------------------------------------------------------------------------------------

void Printer::line(double x1, double y1, double x2, double y2, std::optional<QColor> color)
{
    addLine(PrinterLineRun::Kind::Line, x1, y1, x2, y2, color);
}

void Printer::box(double x1, double y1, double x2, double y2, std::optional<QColor> color)
{
    addLine(PrinterLineRun::Kind::Box, x1, y1, x2, y2, color);
}

void Printer::filledBox(double x1, double y1, double x2, double y2, std::optional<QColor> color)
{
    addLine(PrinterLineRun::Kind::FilledBox, x1, y1, x2, y2, color);
}

namespace {

// Cuts the segment from a to b to the rectangle (0, 0)-(size); false when nothing of it lies inside
// (Liang-Barsky: the segment as a + t (b - a), t from 0 to 1, narrowed by each edge in turn).
bool clipSegment(QPointF &a, QPointF &b, const QSizeF &size)
{
    const QPointF d = b - a;
    double t0 = 0, t1 = 1;
    const double p[4] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[4] = {a.x(), size.width() - a.x(), a.y(), size.height() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // A segment wholly inside keeps its own end points, not ones recomputed from them.
    if (t1 < 1)
        b = a + d * t1;
    if (t0 > 0)
        a = a + d * t0;
    return true;
}

} // namespace

void Printer::addLine(PrinterLineRun::Kind kind, double x1, double y1, double x2, double y2,
                      const std::optional<QColor> &color)
{
    const double sheet = pageScale();
    QPointF from = QPointF(toTwipsX(x1), toTwipsY(y1)) * sheet;
    QPointF to = QPointF(toTwipsX(x2), toTwipsY(y2)) * sheet;
    // A page printer draws nothing outside its printable area: a line is cut at its edge, a filled box to the
    // part inside. A box outline is left whole (cut, it would gain an edge the report never drew).
    bool inside = true;
    const QSizeF area = printableSizeTwips();
    if (kind == PrinterLineRun::Kind::Line) {
        inside = clipSegment(from, to, area);
    } else if (kind == PrinterLineRun::Kind::FilledBox) {
        const QRectF box = QRectF(from, to).normalized();
        const QRectF sheetArea(QPointF(0, 0), area);
        if (box.left() < 0 || box.top() < 0 || box.right() > area.width() || box.bottom() > area.height()) {
            const QRectF cut = box & sheetArea;
            inside = !cut.isEmpty();
            from = cut.topLeft();
            to = cut.bottomRight();
        }
    }
    if (inside && ensurePage()) {
        PrinterLineRun run;
        run.kind = kind;
        run.fromTwips = from;
        run.toTwips = to;
        run.fromUnits = QPointF(x1, y1);
        run.toUnits = QPointF(x2, y2);
        run.drawWidth = m_drawWidth;
        run.color = color.value_or(m_foreColor);
        run.page = m_page;
        drawLine(run);
    }
    m_x = x2;
    m_y = y2;
}

// --- Pages -----------------------------------------------------------------------------------------------

bool Printer::ensurePage()
{
    if (m_failed)
        return false;
    if (!m_begun) {
        m_begun = true;
        m_error = PrinterError();
        if (!beginDocument(m_error)) {
            if (!m_error.isError())
                m_error = PrinterError{1, QStringLiteral("Impossibile avviare la stampa.")};
            m_failed = true;
            return false;
        }
        m_devicePages = 1;
    }
    // Pages ended with nothing on them are still pages of the document once something follows them.
    while (m_devicePages < m_page) {
        beginNextPage();
        ++m_devicePages;
    }
    return true;
}

void Printer::newPage()
{
    ++m_page;
    m_x = scaleLeft();
    m_y = scaleTop();
}

bool Printer::endDoc()
{
    bool ok = true;
    if (m_begun) {
        if (m_failed) {
            ok = false;
        } else {
            PrinterError error;
            ok = endDocument(error);
            if (!ok)
                m_error = error.isError() ? error : PrinterError{1, QStringLiteral("Stampa non riuscita.")};
        }
    }
    m_begun = false;
    m_failed = false;
    m_page = 1;
    m_devicePages = 0;
    // The page a report declared is its own: the next document starts on the sheet again.
    m_pageSize = QSizeF();
    m_x = scaleLeft();
    m_y = scaleTop();
    return ok;
}

void Printer::resetState()
{
    m_font = PrinterFont();
    m_foreColor = Qt::black;
    m_scaleMode = ScaleMode::Twips;
    m_scaleLeft = m_scaleTop = m_scaleWidth = m_scaleHeight = 0;
    m_x = m_y = 0;
    m_drawWidth = 1;
    m_pageSize = QSizeF();
    m_page = 1;
    m_devicePages = 0;
    m_begun = false;
    m_failed = false;
    m_error = PrinterError();
}

// --- Helpers ---------------------------------------------------------------------------------------------

QColor Printer::colorFromValue(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QString Printer::numberText(double value)
{
    // Up to 15 significant digits, no exponent for ordinary amounts; a value below one shows no
    // leading zero (0,5 is written ",5"), as the printer object always wrote numbers.
    const double magnitude = std::fabs(value);
    QString digits = QString::number(magnitude, 'g', 15);
    if (digits.contains(QLatin1Char('e')))
        digits = digits.toUpper();
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    digits.replace(QLatin1Char('.'), QLatin1Char(','));
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits + QLatin1Char(' ');
}

} // namespace brex::platform

#include "core/platform/printer_device.h"

#include "core/platform/printer_barcode.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_fonts.h"
#include "core/platform/printer_pdf.h"
#include "core/platform/printer_queue.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace brex::platform {

namespace {

constexpr int kTwipsPerInch = 1440;
// Line widths are counted in dots of a 600 dpi printer.
constexpr double kTwipsPerDot = kTwipsPerInch / 600.0;
// Margins of the PDF page: the unprintable border of a common office printer.
constexpr double kPdfMarginPoints = 12.0;

bool namesPdfPrinter(const QString &deviceName)
{
    return deviceName.trimmed().toUpper() == pdfPrinterName().toUpper();
}

QPageLayout pdfPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kPdfMarginPoints, kPdfMarginPoints, kPdfMarginPoints, kPdfMarginPoints),
                       QPageLayout::Point);
}

// A system queue's paper and printable area: the paper the queue is set up with (its default page size), not
// the one Qt would pick by itself, which is A4 whenever the queue also knows A4; a queue that names no paper
// gets A4. The printable area is in twips.
QPageLayout queueLayout(const QPrinterInfo &info, QSizeF *printable)
{
    QPrinter probe(info, QPrinter::HighResolution);
    probe.setResolution(kTwipsPerInch);
    const QPageSize paper = info.defaultPageSize();
    if (paper.isValid())
        probe.setPageSize(paper);
    const QRectF rect = probe.pageRect(QPrinter::DevicePixel);
    if (printable && rect.width() > 0 && rect.height() > 0)
        *printable = rect.size();
    return probe.pageLayout();
}

} // namespace

DevicePrinter::DevicePrinter(const QString &deviceName)
{
    changeDevice(deviceName);
}

DevicePrinter::~DevicePrinter()
{
    dropDocument();
}

QSizeF DevicePrinter::pdfPrintableSizeTwips()
{
    const QRectF points = pdfPageLayout().paintRect(QPageLayout::Point);
    return QSizeF(points.width() * 20.0, points.height() * 20.0);
}

QString DevicePrinter::deviceName() const
{
    if (m_pdf)
        return pdfPrinterName();
    return m_deviceName.isEmpty() ? QPrinterInfo::defaultPrinterName() : m_deviceName;
}

void DevicePrinter::changeDevice(const QString &deviceName)
{
    dropDocument();
    m_deviceName = deviceName.trimmed();
    m_pdf = namesPdfPrinter(m_deviceName);
    m_printable = pdfPrintableSizeTwips();
    if (!m_pdf) {
        // The system printer's own printable area, when there is such a printer.
        const QPrinterInfo info = m_deviceName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                         : QPrinterInfo::printerInfo(m_deviceName);
        if (!info.isNull())
            queueLayout(info, &m_printable);
    }
}

QSizeF DevicePrinter::printableSizeTwips() const
{
    return m_printable;
}

bool DevicePrinter::beginDocument(PrinterError &error)
{
    dropDocument();
    // Both devices draw a PDF: the PDF printer's goes to the converter, a system printer's goes to its print
    // queue as one job (printer_queue.h), so that what the print system answers reaches the user. Qt's own
    // printing to a queue drops that answer.
    QPageLayout layout = pdfPageLayout();
    if (!m_pdf) {
        QPrinterInfo info;
        if (m_deviceName.isEmpty()) {
            info = QPrinterInfo::defaultPrinter();
            if (info.isNull()) {
                error = {kNoSystemPrinter,
                         QStringLiteral("Impossibile stampare: nessuna stampante è installata nel sistema.")};
                return false;
            }
        } else {
            info = QPrinterInfo::printerInfo(m_deviceName);
            if (info.isNull()) {
                error = {kPrinterNotInstalled, printerNotInstalledText(m_deviceName)};
                return false;
            }
        }
        // The queue's paper and printable area, as the printer describes them.
        layout = queueLayout(info, &m_printable);
        m_queueName = info.printerName();
    }
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->open(QIODevice::WriteOnly);
    m_pdfWriter = std::make_unique<QPdfWriter>(m_buffer.get());
    m_pdfWriter->setResolution(kTwipsPerInch);
    m_pdfWriter->setPageLayout(layout);
    m_pdfWriter->setCreator(QStringLiteral("Brex"));
    m_pdfWriter->setTitle(QStringLiteral("Brex"));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_pdfWriter.get())) {
        error = {kPrintNotStarted, QStringLiteral("Impossibile avviare la stampa su \"%1\".").arg(deviceName())};
        dropDocument();
        return false;
    }
    return true;
}

void DevicePrinter::beginNextPage()
{
    if (m_pdfWriter)
        m_pdfWriter->newPage();
}

void DevicePrinter::drawText(const PrinterTextRun &run)
{
    if (!m_painter)
        return;
    QPainter &p = *m_painter;
    const PrinterFont font = run.sheetFont();
    if (isBarcodeFont(font.name)) {
        if (const auto symbol = decodeBarcodeText(run.text)) {
            const BarcodeLayout layout = layoutBarcode(*symbol, font.size, run.topLeftTwips);
            for (const QRectF &bar : layout.bars)
                p.fillRect(bar, run.color);
            PrinterFont digitFont;
            digitFont.name = QStringLiteral("courier new");
            digitFont.size = layout.digitFontSize;
            p.setFont(qtFontFor(digitFont));
            p.setPen(run.color);
            for (const auto &digits : layout.digits)
                p.drawText(digits.baseline, digits.text);
            return;
        }
    }
    p.setFont(qtFontFor(font));
    p.setPen(run.color);
    p.drawText(QPointF(run.topLeftTwips.x(), run.topLeftTwips.y() + run.ascentTwips), run.text);
}

void DevicePrinter::drawLine(const PrinterLineRun &run)
{
    if (!m_painter)
        return;
    QPainter &p = *m_painter;
    const QRectF rect = QRectF(run.fromTwips, run.toTwips).normalized();
    if (run.kind == PrinterLineRun::Kind::FilledBox) {
        p.fillRect(rect, run.color);
        return;
    }
    QPen pen(run.color, run.drawWidth * kTwipsPerDot, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (run.kind == PrinterLineRun::Kind::Box)
        p.drawRect(rect);
    else
        p.drawLine(run.fromTwips, run.toTwips);
}

bool DevicePrinter::endDocument(PrinterError &error)
{
    if (!m_painter)
        return false;
    const bool painted = m_painter->end();
    bool ok = painted;
    if (!painted)
        error = {kPrintFailed, QStringLiteral("La stampa su \"%1\" non è riuscita.").arg(deviceName())};
    if (painted) {
        const QString mediaKey = m_pdfWriter->pageLayout().pageSize().key();
        m_pdfWriter.reset(); // flushes the document into the buffer
        ok = m_pdf ? PdfConverter::submitDocument(m_buffer->data(), error)
                   : submitPrintJob(m_queueName, m_buffer->data(), mediaKey, error);
    }
    dropDocument();
    return ok;
}

void DevicePrinter::dropDocument()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_pdfWriter.reset();
    m_buffer.reset();
}

} // namespace brex::platform

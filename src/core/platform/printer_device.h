#pragma once

// The real printer: draws with QPainter a PDF of the document, which at its end goes to a system printer's
// print queue (CUPS, by device name; printer_queue.h) or, for the device "PDFCreator" (any capitals), to the
// PDF converter (printer_pdf.h). One device unit is one twip on both, so twips positions map to the page
// exactly; a system printer's page is its own paper size and printable area.

#include "core/platform/printer.h"

#include <QSizeF>

#include <memory>

class QBuffer;
class QPainter;
class QPdfWriter;

namespace brex::platform {

class DevicePrinter final : public Printer {
public:
    // An empty device name means the system's default printer.
    explicit DevicePrinter(const QString &deviceName = QString());
    ~DevicePrinter() override;

    QString deviceName() const override;
    // True when documents go to the PDF converter.
    bool isPdfPrinter() const { return m_pdf; }

    // Printable area of the PDF printer's page (A4 portrait, 1/6 inch margins), in twips.
    static QSizeF pdfPrintableSizeTwips();

protected:
    QSizeF printableSizeTwips() const override;
    bool beginDocument(PrinterError &error) override;
    void beginNextPage() override;
    void drawText(const PrinterTextRun &run) override;
    void drawLine(const PrinterLineRun &run) override;
    bool endDocument(PrinterError &error) override;
    void changeDevice(const QString &deviceName) override;

private:
    void dropDocument();

    QString m_deviceName;
    bool m_pdf = false;
    QSizeF m_printable;
    QString m_queueName; // the system printer the document in progress goes to
    // The document in progress; the painter goes first, then the device, then the buffer it writes to.
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_pdfWriter;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace brex::platform

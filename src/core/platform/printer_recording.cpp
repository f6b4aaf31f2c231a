/*
 * Records every text and line run with the index of the document it belongs to, and counts the
 * pages of each document. A document gets its index only when endDocument appends its page count,
 * so the runs drawn while it is open carry the index it is about to receive. printedLines joins a
 * page's runs back into lines.
 */
#include "core/platform/printer_recording.h"

#include "core/platform/printer_device.h"

namespace brex::platform {

RecordingPrinter::RecordingPrinter(const QString &deviceName)
    : RecordingPrinter(deviceName, DevicePrinter::pdfPrintableSizeTwips())
{
}

RecordingPrinter::RecordingPrinter(const QString &deviceName, QSizeF printableTwips)
    : m_deviceName(deviceName), m_printable(printableTwips)
{
}

int RecordingPrinter::pageCount(int document) const
{
    // An index outside the ended documents gives 0 pages.
    return document >= 0 && document < m_documentPages.size() ? m_documentPages.at(document) : 0;
}

QStringList RecordingPrinter::printedLines(int document, int page) const
{
    QStringList result;
    QString current;
    bool open = false;
    for (const RecordedText &t : m_texts) {
        if (t.document != document || t.page != page)
            continue;
        // A run "AB" without line end followed by "C" with line end gives one line "ABC".
        current += t.text;
        open = true;
        if (t.lineEnd) {
            result.append(current);
            current.clear();
            open = false;
        }
    }
    // Text left without a final line end is still returned as the last line.
    if (open)
        result.append(current);
    return result;
}

void RecordingPrinter::clear()
{
    resetState();
    m_texts.clear();
    m_lines.clear();
    m_documentPages.clear();
    m_pagesInDocument = 0;
    m_failure = PrinterError();
}

bool RecordingPrinter::beginDocument(PrinterError &error)
{
    if (m_failure.isError()) {
        error = m_failure;
        return false;
    }
    // The first page exists as soon as the document begins, so counting starts at 1.
    m_pagesInDocument = 1;
    return true;
}

void RecordingPrinter::beginNextPage()
{
    ++m_pagesInDocument;
}

void RecordingPrinter::drawText(const PrinterTextRun &run)
{
    RecordedText t;
    static_cast<PrinterTextRun &>(t) = run;
    // The number of ended documents is the index of the one in progress.
    t.document = int(m_documentPages.size());
    m_texts.append(t);
}

void RecordingPrinter::drawLine(const PrinterLineRun &run)
{
    RecordedLine l;
    static_cast<PrinterLineRun &>(l) = run;
    l.document = int(m_documentPages.size());
    m_lines.append(l);
}

bool RecordingPrinter::endDocument(PrinterError &)
{
    m_documentPages.append(m_pagesInDocument);
    m_pagesInDocument = 0;
    return true;
}

} // namespace brex::platform

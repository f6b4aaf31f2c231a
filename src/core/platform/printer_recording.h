#pragma once

// A printer that draws nothing and keeps everything: each text with its document, page, position and font,
// each line and box, and the device it was sent to. It applies the same position, page and font-measure
// rules as the real printer, so positions recorded here are those on paper.
//
//   auto recorder = std::make_unique<RecordingPrinter>();
//   RecordingPrinter *rec = recorder.get();
//   setCurrentPrinter(std::move(recorder));
//   ... run the report ...
//   EXPECT_EQ(rec->printedLines(0, 1).at(0), "        ***   STAMPA ORDINE   ***");

#include "core/platform/printer.h"

#include <QStringList>
#include <QVector>

namespace brex::platform {

struct RecordedText : PrinterTextRun {
    int document = 0; // from 0, counting ended documents
};

struct RecordedLine : PrinterLineRun {
    int document = 0;
};

class RecordingPrinter final : public Printer {
public:
    // The printable area defaults to the PDF printer's, so layouts match the PDF.
    explicit RecordingPrinter(const QString &deviceName = QString());
    RecordingPrinter(const QString &deviceName, QSizeF printableTwips);

    QString deviceName() const override { return m_deviceName; }

    const QVector<RecordedText> &texts() const { return m_texts; }
    const QVector<RecordedLine> &lines() const { return m_lines; }
    // Documents ended with something printed, and the pages of each.
    int documentCount() const { return int(m_documentPages.size()); }
    int pageCount(int document) const;

    // The texts of a page as lines: texts printed without line end are joined to the text after them.
    QStringList printedLines(int document, int page) const;

    // Makes the next documents fail to begin with this error (an empty error: succeed again).
    void failDocuments(const PrinterError &error) { m_failure = error; }

    // Forgets what was recorded and puts the printer back in its start state.
    void clear();

protected:
    QSizeF printableSizeTwips() const override { return m_printable; }
    bool beginDocument(PrinterError &error) override;
    void beginNextPage() override;
    void drawText(const PrinterTextRun &run) override;
    void drawLine(const PrinterLineRun &run) override;
    bool endDocument(PrinterError &error) override;
    void changeDevice(const QString &deviceName) override { m_deviceName = deviceName; }

private:
    QString m_deviceName;
    QSizeF m_printable;
    QVector<RecordedText> m_texts;
    QVector<RecordedLine> m_lines;
    QVector<int> m_documentPages;
    int m_pagesInDocument = 0;
    PrinterError m_failure;
};

} // namespace brex::platform

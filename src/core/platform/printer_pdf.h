#pragma once

// The PDF converter behind the printer "PDFCreator". A document printed on that printer is handed to the
// converter when the document ends, and the converter writes it as a PDF into its auto-save folder under its
// auto-save file name, then reports eReady (outputFilename() tells the file) or eError (error() tells number
// and Italian text). The events are delivered through the event loop, after the printing code has returned.
//
//   auto *converter = new PdfConverter(window);       // replaces the previous converter
//   converter->start();                                // takes the printed jobs from now on, queue held
//   connect(converter, &PdfConverter::eReady, ...); connect(converter, &PdfConverter::eError, ...);
//   PdfConverterOptions o = converter->options();
//   o.autoSaveDirectory = "c:\\brex"; o.autoSaveFilename = "Ordine";        // c:\brex\Ordine.pdf
//   converter->setOptions(o);
//   selectPrinter(findPrinter("PDFCreator")); draw...; currentPrinter().endDoc();
//   converter->setPrinterStop(false);                 // releases the queue: Ordine.pdf is written now
//
// The options belong to the converter program, not to one converter object: they stay set for later
// documents, also those printed while no converter is started; such documents are written at once.
// The folder is a Windows path of the program (paths.h maps it onto the drives folder).

#include "core/platform/printer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace brex::platform {

struct PdfConverterOptions {
    QString autoSaveDirectory;  // Windows path of the folder the PDF is written to (created when missing)
    QString autoSaveFilename;   // "Ordine" gives Ordine.pdf; a name ending in ".pdf" is kept as it is
    int useAutoSave = 1;        // kept for the callers' settings; documents are always saved automatically
    int useAutoSaveDirectory = 1;
    int autoSaveFormat = 0;     // 0 = PDF, the only format the converter writes
};

class PdfConverter : public QObject {
    Q_OBJECT
public:
    explicit PdfConverter(QObject *parent = nullptr);
    // Jobs still held are written on the way out, so no printed document is lost.
    ~PdfConverter() override;

    // Makes this the converter that takes printed documents, with its queue held (printerStop() true) until
    // setPrinterStop(false). Always succeeds here; the flag and parameters are accepted for the callers.
    bool start(const QString &parameters = QString(), bool force = false);
    bool isStarted() const;

    PdfConverterOptions options() const;
    void setOptions(const PdfConverterOptions &options);

    // Drops the documents waiting in the queue.
    void clearQueue();
    int queuedJobs() const { return int(m_queue.size()); }

    // True holds printed documents in the queue; false writes the waiting ones, and later ones at once.
    bool printerStop() const { return m_printerStop; }
    void setPrinterStop(bool stop);

    // Windows path of the last PDF written for this converter ("C:\brex\Ordine.pdf").
    QString outputFilename() const { return m_outputFilename; }
    // The last error reported by eError.
    PrinterError error() const { return m_error; }

    // For the PDF printer: hands over one finished document. Returns false, with the reason, when it had to
    // be written at once and could not be.
    static bool submitDocument(const QByteArray &pdf, PrinterError &error);
    // Back to the start state: no converter started, no options (tests).
    static void resetProcessState();

Q_SIGNALS:
    void eReady();
    void eError();

private:
    static bool writeDocument(const QByteArray &pdf, PrinterError &error, QString &writtenPath);
    void report(bool ok, const PrinterError &error, const QString &written);

    QList<QByteArray> m_queue;
    bool m_printerStop = false;
    QString m_outputFilename;
    PrinterError m_error;
};

} // namespace brex::platform

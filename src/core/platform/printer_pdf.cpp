/*
 * Writes the PDF documents the PDF printer hands over into the folder and file named by options
 * shared by the whole process, either at once or after a started converter releases its held
 * queue. One static ConverterProgram holds those options and a guarded pointer to the converter
 * that takes jobs. start makes an object that converter and holds its queue, submitDocument either
 * queues or writes, and setPrinterStop(false) drains the queue in order. report posts eReady or
 * eError through the event loop, and destruction writes whatever is still queued without reporting
 * it.
 */
#include "core/platform/printer_pdf.h"

#include "core/platform/paths.h"
#include "core/platform/whole_file.h"

#include <QMetaObject>
#include <QPointer>

namespace brex::platform {

namespace {

// The converter program is one for the process: its settings and the converter that takes the jobs.
struct ConverterProgram {
    PdfConverterOptions options;
    // A guarded pointer, so it reads null once the converter object it names has been destroyed.
    QPointer<PdfConverter> active;
};

ConverterProgram &program()
{
    // Created on first use and shared by every converter object.
    static ConverterProgram p;
    return p;
}

} // namespace

PdfConverter::PdfConverter(QObject *parent) : QObject(parent) {}

PdfConverter::~PdfConverter()
{
    // Outcomes of these last writes are dropped: report is not called from a converter that is
    // going away.
    for (const QByteArray &pdf : std::as_const(m_queue)) {
        PrinterError error;
        QString written;
        writeDocument(pdf, error, written);
    }
    // Only clears when this is still the active converter, so a converter started later stays
    // active.
    if (program().active == this)
        program().active = nullptr;
}

bool PdfConverter::start(const QString &parameters, bool force)
{
    Q_UNUSED(parameters)
    Q_UNUSED(force)
    program().active = this;
    // Every start holds the queue; documents pile up until setPrinterStop(false).
    m_printerStop = true;
    return true;
}

bool PdfConverter::isStarted() const
{
    return program().active == this;
}

PdfConverterOptions PdfConverter::options() const
{
    return program().options;
}

void PdfConverter::setOptions(const PdfConverterOptions &options)
{
    program().options = options;
}

void PdfConverter::clearQueue()
{
    m_queue.clear();
}

void PdfConverter::setPrinterStop(bool stop)
{
    m_printerStop = stop;
    // Drains in submission order. Each document gets its own queued signal, so two waiting
    // documents give two eReady events, and by delivery outputFilename already holds the second
    // file's path.
    while (!m_printerStop && !m_queue.isEmpty()) {
        const QByteArray pdf = m_queue.takeFirst();
        PrinterError error;
        QString written;
        const bool ok = writeDocument(pdf, error, written);
        report(ok, error, written);
    }
}

bool PdfConverter::submitDocument(const QByteArray &pdf, PrinterError &error)
{
    PdfConverter *converter = program().active;
    // With no active converter, or one not holding, the document is written now.
    if (converter && converter->m_printerStop) {
        converter->m_queue.append(pdf);
        return true;
    }
    QString written;
    const bool ok = writeDocument(pdf, error, written);
    // With no converter, the return value is the only report of the outcome.
    if (converter)
        converter->report(ok, error, written);
    return ok;
}

void PdfConverter::resetProcessState()
{
    program().options = PdfConverterOptions();
    program().active = nullptr;
}

bool PdfConverter::writeDocument(const QByteArray &pdf, PrinterError &error, QString &writtenPath)
{
    const PdfConverterOptions &o = program().options;
    // The first check that fails (format, then folder, then name) sets the error.
    if (o.autoSaveFormat != 0) {
        error = {5, QStringLiteral("Formato di salvataggio non gestito: si possono creare solo file PDF.")};
        return false;
    }
    if (o.autoSaveDirectory.trimmed().isEmpty()) {
        error = {1, QStringLiteral("Cartella di salvataggio del PDF non impostata.")};
        return false;
    }
    // The name is a file name only: it must not lead the file into another folder.
    const QString name = o.autoSaveFilename.trimmed();
    // Any slash or backslash is refused, so "..\\x" or "sub/Ordine" cannot leave the folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String(".") || name == QLatin1String("..")) {
        error = {4, QStringLiteral("Nome del file PDF non valido: \"%1\".").arg(o.autoSaveFilename)};
        return false;
    }
    // "Ordine" becomes "Ordine.pdf"; "Ordine.PDF" is kept as it is.
    const QString fileName =
        name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".pdf");
    // The folder is a path of the program's drives, created when missing; an existing file whose name
    // differs only in capitals is the same file and is replaced, as the program's paths always behave.
    const QString folder = o.autoSaveDirectory.trimmed();
    if (makeFolder(folder).isEmpty()) {
        error = {2, QStringLiteral("Impossibile creare la cartella \"%1\" per il PDF.").arg(folder)};
        return false;
    }
    // "c:\\brex" gives "c:\\brex\\Ordine.pdf"; "c:\\brex\\" gets no second separator.
    const QString separator = folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))
                                  ? QString()
                                  : QStringLiteral("\\");
    const QString windowsPath = folder + separator + fileName;
    const QString path = hostPath(windowsPath);
    QString why;
    if (!writeWholeFile(path, pdf, &why)) {
        error = {3, QStringLiteral("Impossibile scrivere il file PDF \"%1\": %2.").arg(windowsPath, why)};
        return false;
    }
    // The reported path is built from the host file actually written, falling back to the composed
    // path when that mapping gives nothing.
    const QString written = windowsPathOf(path);
    writtenPath = written.isEmpty() ? windowsPath : written;
    return true;
}

void PdfConverter::report(bool ok, const PrinterError &error, const QString &written)
{
    if (ok) {
        m_outputFilename = written;
        // Queued, so the slots run after the printing code has returned, not inside
        // submitDocument.
        QMetaObject::invokeMethod(this, &PdfConverter::eReady, Qt::QueuedConnection);
    } else {
        m_error = error;
        QMetaObject::invokeMethod(this, &PdfConverter::eError, Qt::QueuedConnection);
    }
}

} // namespace brex::platform

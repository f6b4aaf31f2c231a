#include "core/platform/pdf_routines.h"

#include "core/platform/printer_current.h"
#include "core/values/dates.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace brex::platform {

QString CompletePath(QString &path)
{
    if (path.isEmpty())
        return QString();
    path = path.trimmed();
    // Blanks only: nothing is left to name a folder, and a lone "\" would send the file to the drive's root.
    if (path.isEmpty())
        return QString();
    return path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('\\');
}

void SplitPath(const QString &fullPath, QString &drive, QString &path, QString &fileName, QString &file,
               QString &extension)
{
    // Positions as the routine counts them: 1-based, 0 for "not found".
    const qsizetype p = fullPath.lastIndexOf(QLatin1Char('\\')) + 1;
    if (p > 0) {
        if (fullPath.startsWith(QLatin1String("\\\\")) && p == 2) {
            // "\\srv": a server alone is the drive and nothing else.
            drive = fullPath;
            path.clear();
            fileName.clear();
            file.clear();
            extension.clear();
            return;
        }
        path = fullPath.left(p - 1);
        fileName = fullPath.mid(p);
    } else {
        const qsizetype q = fullPath.lastIndexOf(QLatin1Char(':')) + 1;
        if (q > 0) {
            path = fullPath.left(q - 1);
            fileName = fullPath.mid(q);
        } else {
            path.clear();
            fileName = fullPath;
        }
    }

    // Only the file name is searched for the dot: a dotted folder gives no extension.
    const qsizetype r = fileName.lastIndexOf(QLatin1Char('.')) + 1;
    if (r > 0) {
        file = fileName.left(r - 1);
        extension = fileName.mid(r);
    } else {
        file = fileName;
        extension.clear();
    }

    if (path.startsWith(QLatin1String("\\\\"))) {
        const qsizetype s = path.indexOf(QLatin1Char('\\'), 2) + 1;
        drive = s > 0 ? path.left(s - 1) : path;
        return;
    }
    // "c:" of a file in a drive's root becomes the root "c:\".
    if (path.size() == 2 && path.endsWith(QLatin1Char(':')))
        path += QLatin1Char('\\');
    if (path.mid(1, 2) == QLatin1String(":\\"))
        drive = path.left(2);
}

int trovo_stampante(const QString &deviceName)
{
    return findPrinter(deviceName);
}

PdfRoutines::PdfRoutines(QPlainTextEdit *statusBox, QLineEdit *pathBox, const QString &outputName, QObject *parent)
    : QObject(parent), m_status(statusBox), m_path(pathBox), m_outputName(outputName)
{
}

PdfRoutines::~PdfRoutines()
{
    restorePointer();
}

void PdfRoutines::scrivo_stato(const QString &text)
{
    if (!m_status)
        return;
    const QString line = formatTime(Clock::now().time()) + QStringLiteral(": ") + text;
    // Appended at the end, never rewritten: the box keeps every line of the window's life.
    QTextCursor cursor(m_status->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(m_status->document()->isEmpty() ? line : QStringLiteral("\r\n") + line);
    // The caret after the last character, so the box shows the last line.
    m_status->moveCursor(QTextCursor::End);
    m_status->ensureCursorVisible();
}

void PdfRoutines::fillPathBox(const QString &programFolder)
{
    QString folder = programFolder;
    m_pathText = CompletePath(folder) + m_outputName;
    if (m_path)
        m_path->setText(m_pathText);
}

QString PdfRoutines::pathBoxText() const
{
    return m_path ? m_path->text() : m_pathText;
}

bool PdfRoutines::setto_pdf(const QString &programFolder)
{
    fillPathBox(programFolder);

    // A fresh converter for every print; the previous one goes (a job it still held is written first).
    delete m_converter;
    m_converter = new PdfConverter(this);
    connect(m_converter, &PdfConverter::eReady, this, &PdfRoutines::PDFCreator1_eReady);
    connect(m_converter, &PdfConverter::eError, this, &PdfRoutines::PDFCreator1_eError);
    const QString parameters = QStringLiteral("/NoProcessingAtStartup");
    if (!m_converter->start(parameters, false) && !m_converter->start(parameters, true))
        return false;
    m_options = m_converter->options();
    m_converter->clearQueue();
    scrivo_stato(QStringLiteral("Programma pronto per eseguire le operazioni desiderate"));
    return true;
}

void PdfRoutines::settoPdfReduced(const QString &programFolder)
{
    fillPathBox(programFolder);
    scrivo_stato(QStringLiteral("Programma pronto per eseguire le operazioni desiderate"));
}

void PdfRoutines::setAutoSaveTarget(const QString &targetWithoutExtension)
{
    QString drive, path, fileName, file, extension;
    SplitPath(targetWithoutExtension, drive, path, fileName, file, extension);
    PdfConverterOptions options = m_converter ? m_options : PdfConverter().options();
    options.autoSaveDirectory = path;
    options.autoSaveFilename = fileName;
    options.useAutoSave = 1;
    options.useAutoSaveDirectory = 1;
    options.autoSaveFormat = 0;
    m_options = options;
    // The options belong to the converter program: without a converter of our own they still reach it.
    if (m_converter)
        m_converter->setOptions(options);
    else
        PdfConverter().setOptions(options);
}

Printer &PdfRoutines::beginPrint()
{
    m_started = Clock::now();
    if (!m_hourglass) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_hourglass = true;
    }
    selectPrinter(trovo_stampante(pdfPrinterName()));
    return currentPrinter();
}

bool PdfRoutines::endPrint()
{
    Printer &printer = currentPrinter();
    if (!printer.endDoc()) {
        scrivo_stato(QStringLiteral("Error[%1]: %2").arg(printer.error().number).arg(printer.error().text));
        restorePointer();
        Q_EMIT failed();
        return false;
    }
    if (m_converter && m_converter->isStarted())
        m_converter->setPrinterStop(false); // takes the job: the file is written and eReady or eError follows
    else
        restorePointer(); // written at the end of the document; no converter will report
    return true;
}

bool PdfRoutines::print(const QString &targetWithoutExtension, const std::function<void(Printer &)> &draw)
{
    setAutoSaveTarget(targetWithoutExtension);
    Printer &printer = beginPrint();
    draw(printer);
    return endPrint();
}

void PdfRoutines::PDFCreator1_eReady()
{
    const qint64 seconds = m_started.isValid() ? m_started.secsTo(Clock::now()) : 0;
    const QString file = m_converter ? m_converter->outputFilename() : QString();
    scrivo_stato(QStringLiteral("\"%1\" was created! (%2 seconds)").arg(file).arg(seconds));
    if (m_converter)
        m_converter->setPrinterStop(true);
    restorePointer();
    Q_EMIT ready();
}

void PdfRoutines::PDFCreator1_eError()
{
    const PrinterError error = m_converter ? m_converter->error() : PrinterError();
    scrivo_stato(QStringLiteral("Error[%1]: %2").arg(error.number).arg(error.text));
    restorePointer();
    Q_EMIT failed();
}

void PdfRoutines::restorePointer()
{
    if (m_hourglass) {
        QApplication::restoreOverrideCursor();
        m_hourglass = false;
    }
}

} // namespace brex::platform

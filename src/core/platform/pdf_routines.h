#pragma once

// The routines every window that prints to PDF carries: the expected PDF's path in the window's path box, a
// fresh converter per print, the auto-save target, the PDF printer made current, and time-stamped status lines
// with the converter's ready and error reports. One object per window, given its status box and path box:
//
//   m_pdf = new PdfRoutines(ui->txtStatus, ui->nomefile, QStringLiteral("ORDINE.PDF"), this);
//   m_pdf->setto_pdf(QStringLiteral("C:\\brex\\"));          // nomefile = "C:\brex\ORDINE.PDF"
//   m_pdf->print(QStringLiteral("c:\\brex\\Ordine"), [&](Printer &p) { ... draw the pages ... });
//   // later, through the event loop: ""C:\brex\Ordine.pdf" was created! (2 seconds)" or "Error[3]: ..."
//
// A print procedure that writes its own status lines between the steps calls the steps one by one:
// setAutoSaveTarget, beginPrint (the PDF printer becomes current), its drawing, then endPrint.

#include "core/platform/printer.h"
#include "core/platform/printer_pdf.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace brex::platform {

// "" for an empty path (left as it is); otherwise the path is trimmed in place and returned with one trailing
// backslash when it has none. A path of blanks only is trimmed to "" and gives "".
QString CompletePath(QString &path);

// Splits a Windows path into drive ("c:", "\\srv"), folder path, file name, file and extension. The drive is
// only written when the path names one: for a bare file name it keeps the caller's value.
void SplitPath(const QString &fullPath, QString &drive, QString &path, QString &fileName, QString &file,
               QString &extension);

// Index of the installed printer with that device name (capitals ignored); 0, the first printer, when none.
int trovo_stampante(const QString &deviceName);

class PdfRoutines : public QObject {
    Q_OBJECT
public:
    // statusBox and pathBox may be null for a window without them. outputName is the PDF's file name in the
    // program folder ("ORDINE.PDF", "listino.pdf").
    PdfRoutines(QPlainTextEdit *statusBox, QLineEdit *pathBox, const QString &outputName, QObject *parent = nullptr);
    ~PdfRoutines() override;

    // Appends "hh:mm:ss: text" (the program's clock) as the box's last line and scrolls to it.
    void scrivo_stato(const QString &text);

    // The path box gets CompletePath(programFolder) + the output name; a new converter replaces the previous
    // one, is started, its options kept and its queue cleared; then "Programma pronto per eseguire le
    // operazioni desiderate". False, without that line, when the converter cannot be started.
    bool setto_pdf(const QString &programFolder);
    // The reduced form of a window without a converter: the path box and the line only.
    void settoPdfReduced(const QString &programFolder);

    // The whole print: auto-save target, PDF printer current, the document drawn and ended, queue released.
    // False when the document could not be handed over (the error line is written).
    bool print(const QString &targetWithoutExtension, const std::function<void(Printer &)> &draw);

    // The steps of print(), for procedures that report between them.
    // Auto-save folder and file name from SplitPath of the target, use 1, folder 1, format 0 (PDF).
    void setAutoSaveTarget(const QString &targetWithoutExtension);
    // Notes the start moment, shows the hourglass and makes the PDF printer current; returns it.
    Printer &beginPrint();
    // Ends the document and releases the converter's queue. False when the printer failed (error line written).
    bool endPrint();

    PdfConverter *converter() const { return m_converter; }
    QString pathBoxText() const;

    // The converter's reports.
    void PDFCreator1_eReady();
    void PDFCreator1_eError();

Q_SIGNALS:
    // After the ready or error line has been written.
    void ready();
    void failed();

private:
    void restorePointer();
    void fillPathBox(const QString &programFolder);

    QPointer<QPlainTextEdit> m_status;
    QPointer<QLineEdit> m_path;
    QString m_outputName;
    QString m_pathText;
    PdfConverter *m_converter = nullptr;
    PdfConverterOptions m_options;
    QDateTime m_started;
    bool m_hourglass = false;
};

} // namespace brex::platform

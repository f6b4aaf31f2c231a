#pragma once

// The installed printers and the program's current printer, one for the whole process: it is the system's
// default printer until a print selects another, and a printer once selected stays the current one for every
// later print of the run.
//
//   selectPrinter(findPrinter(pdfPrinterName()));   // later prints go to the PDF printer
//   Printer &p = currentPrinter();

#include "core/platform/printer.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace brex::platform {

// Device name of the PDF printer, "PDFCreator".
QString pdfPrinterName();

// Device names of the installed printers: the system's printers, then the PDF printer.
QStringList printerDeviceNames();

// Index in printerDeviceNames() of the first printer whose device name equals the given one without regard
// to case; 0 (the first printer) when none does.
int findPrinter(const QString &deviceName);

// The current printer. Created on first use, on the system's default printer.
Printer &currentPrinter();

// Makes the printer at that index of printerDeviceNames() the current one. Returns false, changing nothing,
// for an index outside the list.
bool selectPrinter(int index);

// Puts another printer in place of the current one (a RecordingPrinter in tests); later selections change
// its device name.
void setCurrentPrinter(std::unique_ptr<Printer> printer);

// Makes a printer current for one document only: the printer that was current before comes back when the
// object goes (after the document has ended).
//
//   {
//       ScopedPrinterSelection pdf(findPrinter(pdfPrinterName()));
//       draw...; currentPrinter().endDoc();
//   }                                           // later prints go where they went before
class ScopedPrinterSelection {
public:
    explicit ScopedPrinterSelection(int index);
    ~ScopedPrinterSelection();
    ScopedPrinterSelection(const ScopedPrinterSelection &) = delete;
    ScopedPrinterSelection &operator=(const ScopedPrinterSelection &) = delete;

private:
    QString m_previous;
};

// Back to the start state: the default printer, a fresh printer object, no PDF converter options (tests).
void resetPrinters();

} // namespace brex::platform

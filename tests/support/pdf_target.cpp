#include "support/pdf_target.h"

#include "core/platform/printer_current.h"
#include "core/platform/printer_pdf.h"

namespace brex::test {

// Stores the converter's auto-save folder and name before selecting the printer, so the next
// printed document lands at that path.
bool selectPdfPrinterWritingTo(const QString &folder, const QString &name)
{
    platform::PdfConverter settings;
    platform::PdfConverterOptions o = settings.options();
    o.autoSaveDirectory = folder;
    o.autoSaveFilename = name;
    settings.setOptions(o);
    return platform::selectPrinter(platform::findPrinter(platform::pdfPrinterName()));
}

} // namespace brex::test

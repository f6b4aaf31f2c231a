/*
 * Keeps the one process-wide printer in a function-local slot and creates it on first use as a
 * DevicePrinter. Selecting by index turns a place in the device-name list into a change of device
 * name on that printer. A Qt post routine, registered at most once, empties the slot before the
 * application object goes.
 */
#include "core/platform/printer_current.h"

#include "core/platform/printer_device.h"
#include "core/platform/printer_pdf.h"

#include <QCoreApplication>
#include <QPrinterInfo>

namespace brex::platform {

namespace {

std::unique_ptr<Printer> &currentSlot()
{
    static std::unique_ptr<Printer> slot;
    return slot;
}

void dropCurrent()
{
    currentSlot().reset();
}

void watchApplicationEnd()
{
    // The printer holds Qt paint devices: it must go before the application object does.
    static bool registered = false;
    // The flag keeps the routine to one registration per process, however many printers are
    // created or set.
    if (!registered) {
        qAddPostRoutine(dropCurrent);
        registered = true;
    }
}

} // namespace

QString pdfPrinterName()
{
    return QStringLiteral("PDFCreator");
}

QStringList printerDeviceNames()
{
    QStringList names;
    bool pdfListed = false;
    for (const QString &name : QPrinterInfo::availablePrinterNames()) {
        // The names are compared without case, so a system queue already named like the PDF
        // printer is not listed twice.
        pdfListed = pdfListed || name.toUpper() == pdfPrinterName().toUpper();
        names.append(name);
    }
    if (!pdfListed)
        names.append(pdfPrinterName());
    return names;
}

int findPrinter(const QString &deviceName)
{
    const QStringList names = printerDeviceNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).toUpper() == deviceName.toUpper())
            return i;
    }
    // A name matching no device falls back to index 0.
    return 0;
}

Printer &currentPrinter()
{
    auto &slot = currentSlot();
    if (!slot) {
        watchApplicationEnd();
        slot = std::make_unique<DevicePrinter>();
    }
    return *slot;
}

bool selectPrinter(int index)
{
    const QStringList names = printerDeviceNames();
    if (index < 0 || index >= names.size())
        return false;
    currentPrinter().setDeviceName(names.at(index));
    return true;
}

// The previous device name is read before the selection. An index outside the list leaves the
// printer on that name.
ScopedPrinterSelection::ScopedPrinterSelection(int index) : m_previous(currentPrinter().deviceName())
{
    selectPrinter(index);
}

ScopedPrinterSelection::~ScopedPrinterSelection()
{
    // The old name is restored even when the selection failed. setDeviceName first ends any
    // document still in progress on the selected device.
    currentPrinter().setDeviceName(m_previous);
}

void setCurrentPrinter(std::unique_ptr<Printer> printer)
{
    watchApplicationEnd();
    currentSlot() = std::move(printer);
}

void resetPrinters()
{
    currentSlot().reset();
    PdfConverter::resetProcessState();
}

} // namespace brex::platform

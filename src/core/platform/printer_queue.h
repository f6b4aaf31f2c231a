#pragma once

// The system's print queues (CUPS). The device printer draws a document as a PDF and hands it to the queue
// here as one job, so that what the print system answers reaches the user: a queue that refuses the job, a
// queue removed since it was chosen, a queue that is stopped and only holds the job.
//
//   PrinterError error;
//   if (!submitPrintJob(QStringLiteral("ufficio"), pdfBytes, QStringLiteral("A4"), error)) show(error.text);

#include "core/platform/printer.h"

#include <QByteArray>
#include <QString>

namespace brex::platform {

// Error numbers of the printer layer (PrinterError::number) for the system printers.
enum PrinterErrorNumber {
    kNoSystemPrinter = 1,    // no default printer at all
    kPrinterNotInstalled = 2, // the named queue does not exist (any more)
    kPrintNotStarted = 3,
    kPrintFailed = 4,         // the print system refused or lost the job
    kQueueStopped = 5,        // the job is held in a stopped queue and prints when the queue is started again
    kQueueNotAccepting = 6,   // the queue rejects new jobs
};

// The Italian text of "the printer <name> is not installed".
QString printerNotInstalledText(const QString &deviceName);

// Sends one PDF document to the queue named by deviceName ("queue" or "queue/instance") as one job titled
// "Brex", on paper of the given size (a Qt page size key such as "A4"; empty leaves the queue's default).
// Returns true when the queue took the job and is printing or will print it at once. Returns false with the
// reason in error when the job was refused (nothing printed), or when the queue is stopped: then the job
// waits in the queue and prints when the queue is started again, and the text says so.
bool submitPrintJob(const QString &deviceName, const QByteArray &pdf, const QString &mediaKey,
                    PrinterError &error);

} // namespace brex::platform

#include "core/platform/printer_queue.h"

#include <cups/cups.h>

namespace brex::platform {

namespace {

// A destination as libcups hands it out, freed on the way out.
struct Destination {
    cups_dest_t *dest = nullptr;
    Destination(const QByteArray &name, const QByteArray &instance)
        : dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                instance.isEmpty() ? nullptr : instance.constData()))
    {
    }
    ~Destination()
    {
        if (dest)
            cupsFreeDests(1, dest);
    }
    Destination(const Destination &) = delete;
    Destination &operator=(const Destination &) = delete;

    QByteArray option(const char *name) const
    {
        return dest ? QByteArray(cupsGetOption(name, dest->num_options, dest->options)) : QByteArray();
    }
};

// The error of the last request, in the printer layer's words.
PrinterError lastCupsError(const QString &deviceName)
{
    const ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_NOT_FOUND)
        return {kPrinterNotInstalled, printerNotInstalledText(deviceName)};
    if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
        return {kQueueNotAccepting,
                QStringLiteral("La stampante \"%1\" non accetta stampe: il documento non è stato stampato.")
                    .arg(deviceName)};
    QString detail = QString::fromUtf8(cupsLastErrorString()).trimmed();
    if (detail.isEmpty())
        detail = QString::fromUtf8(ippErrorString(status));
    return {kPrintFailed, QStringLiteral("La stampa su \"%1\" non è riuscita (%2).").arg(deviceName, detail)};
}

constexpr int kIppPrinterStopped = 5; // printer-state: 3 idle, 4 processing, 5 stopped

} // namespace

QString printerNotInstalledText(const QString &deviceName)
{
    return QStringLiteral("Impossibile stampare: la stampante \"%1\" non è installata.").arg(deviceName);
}

bool submitPrintJob(const QString &deviceName, const QByteArray &pdf, const QString &mediaKey,
                    PrinterError &error)
{
    // "queue/instance": the job goes to the queue; the instance only names saved options.
    const QByteArray full = deviceName.toUtf8();
    const qsizetype slash = full.indexOf('/');
    const QByteArray queue = slash < 0 ? full : full.left(slash);
    const QByteArray instance = slash < 0 ? QByteArray() : full.mid(slash + 1);
    {
        const Destination dest(queue, instance);
        if (!dest.dest) {
            error = {kPrinterNotInstalled, printerNotInstalledText(deviceName)};
            return false;
        }
    }

    int numOptions = 0;
    cups_option_t *options = nullptr;
    if (!mediaKey.isEmpty())
        numOptions = cupsAddOption("media", mediaKey.toUtf8().constData(), numOptions, &options);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), "Brex", numOptions, options);
    cupsFreeOptions(numOptions, options);
    if (job == 0) {
        error = lastCupsError(deviceName);
        return false;
    }

    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, "Brex", CUPS_FORMAT_PDF, 1)
                == HTTP_STATUS_CONTINUE;
    sent = sent && cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size()))
                       == HTTP_STATUS_CONTINUE;
    // Finishing also reads the scheduler's answer to the whole document.
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
    if (!sent || finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
        error = lastCupsError(deviceName);
        // A job left half sent would only wait for data that never comes.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return false;
    }

    // The job is in the queue. A stopped queue keeps it without printing: the user must know.
    const Destination after(queue, instance);
    if (after.option("printer-state").toInt() == kIppPrinterStopped) {
        error = {kQueueStopped,
                 QStringLiteral("La stampante \"%1\" è ferma: il documento resta in coda e sarà stampato quando "
                                "la stampante verrà riattivata.")
                     .arg(deviceName)};
        return false;
    }
    return true;
}

} // namespace brex::platform

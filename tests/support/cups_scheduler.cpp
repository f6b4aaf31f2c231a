#include "support/cups_scheduler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <cups/cups.h>

namespace brex::test {

namespace {

// Where the print system keeps its own programs (cups-exec, filters); the private scheduler uses them through
// links and finds only its capture backend in place of the machine's backends.
const char *const kCupsPrograms = "/usr/lib/cups";

// The capture backend: with no arguments it describes itself; otherwise it writes the job's data (a file
// argument or standard input) to the folder its device URI names, job-N.data, with the job's title beside it.
// The data file appears whole, by a rename, so a test never reads half a job.
const char *const kCaptureBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "Test capture"'
  exit 0
fi
dir="${DEVICE_URI#capture:}"
if [ $# -ge 6 ]; then cat "$6" > "$dir/.job-$1"; else cat > "$dir/.job-$1"; fi || exit 1
printf '%s\n' "$3" > "$dir/job-$1.title"
mv "$dir/.job-$1" "$dir/job-$1.data"
)";

// The description of a printer on US Letter paper (and no other) that takes PDF as it comes: its queue hands
// the job's data to the capture backend unchanged, like the queues without a description.
const char *const kLetterPrinter = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "BREXLTR.PPD"
*Manufacturer: "Brex"
*Product: "(Brex Letter capture)"
*ModelName: "Brex Letter capture"
*ShortNickName: "Brex Letter capture"
*NickName: "Brex Letter capture"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 18 594 774"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
)ppd";

bool writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return !permissions || f.setPermissions(permissions);
}

bool ippAdmin(ipp_op_t operation, const QString &queue)
{
    ipp_t *request = ippNewRequest(operation);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
    return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}

} // namespace

CupsScheduler::CupsScheduler(const QString &folder) : m_folder(folder) {}

CupsScheduler::~CupsScheduler()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    if (m_running) {
        if (m_hadServer)
            qputenv("CUPS_SERVER", m_oldServer);
        else
            qunsetenv("CUPS_SERVER");
        // libcups keeps the server it first found and its connection: let it look again.
        cupsSetServer(nullptr);
    }
}

QString CupsScheduler::captureFolder(const QString &queue) const
{
    return m_folder + QStringLiteral("/jobs-") + queue;
}

bool CupsScheduler::start(QString *why)
{
    const QString cupsd =
        QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty()) {
        *why = QStringLiteral("cupsd is not installed (scripts/install-deps installs the package cups)");
        return false;
    }
    if (!QFileInfo(QString::fromLatin1(kCupsPrograms) + QStringLiteral("/daemon/cups-exec")).isExecutable()) {
        *why = QStringLiteral("the print system's programs are missing from %1").arg(QLatin1String(kCupsPrograms));
        return false;
    }

    // Every folder of the scheduler is its own; created by this (root) process, none writable by others,
    // as the scheduler requires of what it runs when it runs as root.
    const QDir base(m_folder);
    for (const char *sub : {"root/ppd", "state", "cache", "log", "spool/tmp", "bin/backend"})
        base.mkpath(QString::fromLatin1(sub));
    m_socket = base.filePath(QStringLiteral("cups.sock"));
    if (m_socket.toUtf8().size() >= 100) {
        *why = QStringLiteral("the folder of the test is too deep for a local socket: %1").arg(m_socket);
        return false;
    }
    for (const char *sub : {"daemon", "filter", "cgi-bin", "driver", "monitor", "notifier"})
        QFile::link(QString::fromLatin1(kCupsPrograms) + QLatin1Char('/') + QLatin1String(sub),
                    base.filePath(QStringLiteral("bin/") + QLatin1String(sub)));
    // Mode 0700: the scheduler runs a backend that only its owner may run as that owner (root under CI), so it
    // can write into the test's folders.
    if (!writeFile(base.filePath(QStringLiteral("bin/backend/capture")), kCaptureBackend,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        *why = QStringLiteral("cannot write the capture backend");
        return false;
    }

    const QString dir = base.absolutePath();
    writeFile(base.filePath(QStringLiteral("cups-files.conf")),
              QStringLiteral("ServerRoot %1/root\nStateDir %1/state\nCacheDir %1/cache\nServerBin %1/bin\n"
                             "RequestRoot %1/spool\nTempDir %1/spool/tmp\nAccessLog %1/log/access_log\n"
                             "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nPrintcap %1/printcap\n")
                  .arg(dir)
                  .toUtf8());
    // Only the local socket: no network port, no sharing, no browsing; every operation allowed without a login
    // (only this test reaches the socket).
    writeFile(base.filePath(QStringLiteral("cupsd.conf")),
              QStringLiteral("Listen %1\nBrowsing No\nWebInterface No\nLogLevel info\nMaxLogSize 0\n"
                             "DefaultAuthType None\nPreserveJobFiles No\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(m_socket)
                  .toUtf8());
    QByteArray printers;
    QStringList queues = {defaultQueue(), secondQueue()};
    if (m_letterQueue) {
        queues << letterQueue();
        writeFile(base.filePath(QStringLiteral("root/ppd/%1.ppd").arg(letterQueue())), kLetterPrinter);
    }
    for (const QString &queue : queues) {
        base.mkpath(captureFolder(queue));
        const char *tag = queue == defaultQueue() ? "DefaultPrinter" : "Printer";
        printers += QStringLiteral("<%1 %2>\nInfo %2\nDeviceURI capture:%3\nState Idle\nAccepting Yes\nShared No\n"
                                   "</%1>\n")
                        .arg(QLatin1String(tag), queue, captureFolder(queue))
                        .toUtf8();
    }
    writeFile(base.filePath(QStringLiteral("root/printers.conf")), printers);

    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), base.filePath(QStringLiteral("cupsd.conf")),
                            QStringLiteral("-s"), base.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_process.waitForStarted(5000)) {
        *why = QStringLiteral("cupsd does not start: %1").arg(m_process.errorString());
        return false;
    }

    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", m_socket.toUtf8());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    cupsSetServer(m_socket.toUtf8().constData());
    m_running = true;

    // Up when it answers on its socket.
    QDeadlineTimer deadline(10000);
    for (;;) {
        cups_dest_t *dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        cupsFreeDests(count, dests);
        if (count == queues.size())
            break;
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            *why = QStringLiteral("the private cupsd did not come up: %1 %2")
                       .arg(QString::fromLocal8Bit(m_process.readAll()), log());
            return false;
        }
        QThread::msleep(50);
    }
    return probe(why);
}

// A first small job must reach the capture backend: a machine whose security policy keeps the scheduler from
// running programs outside its own folders (AppArmor's profile for cupsd) cannot host the tests.
bool CupsScheduler::probe(QString *why)
{
    const QByteArray queue = defaultQueue().toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), "probe", 0, nullptr);
    bool sent = job > 0
                && cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, "probe", CUPS_FORMAT_TEXT, 1)
                       == HTTP_STATUS_CONTINUE;
    sent = sent && cupsWriteRequestData(CUPS_HTTP_DEFAULT, "probe\n", 6) == HTTP_STATUS_CONTINUE;
    sent = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) <= IPP_STATUS_OK_CONFLICTING && sent;
    const QString data = captureFolder(defaultQueue()) + QStringLiteral("/job-%1.data").arg(job);
    if (!sent || !waitUntilIdle() || !QFileInfo::exists(data)) {
        *why = QStringLiteral("the private cupsd cannot run its capture backend: %1").arg(log());
        return false;
    }
    QFile::remove(data);
    QFile::remove(captureFolder(defaultQueue()) + QStringLiteral("/job-%1.title").arg(job));
    return true;
}

int CupsScheduler::unfinishedJobs() const
{
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return count;
}

bool CupsScheduler::waitUntilIdle()
{
    QDeadlineTimer deadline(20000);
    while (unfinishedJobs() > 0) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

QList<CupsScheduler::Job> CupsScheduler::jobs(const QString &queue, Wait wait)
{
    if (wait == Wait::UntilIdle)
        waitUntilIdle();
    QList<Job> result;
    const QDir folder(captureFolder(queue));
    QList<int> ids;
    for (const QString &name : folder.entryList({QStringLiteral("job-*.data")}, QDir::Files))
        ids << name.mid(4, name.size() - 9).toInt();
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        Job job;
        job.id = id;
        job.file = folder.filePath(QStringLiteral("job-%1.data").arg(id));
        QFile data(job.file);
        if (data.open(QIODevice::ReadOnly))
            job.data = data.readAll();
        QFile title(folder.filePath(QStringLiteral("job-%1.title").arg(id)));
        if (title.open(QIODevice::ReadOnly))
            job.title = QString::fromUtf8(title.readAll()).trimmed();
        result << job;
    }
    return result;
}

bool CupsScheduler::stopQueue(const QString &queue)
{
    return ippAdmin(IPP_OP_PAUSE_PRINTER, queue);
}

bool CupsScheduler::resumeQueue(const QString &queue)
{
    return ippAdmin(IPP_OP_RESUME_PRINTER, queue);
}

bool CupsScheduler::rejectJobs(const QString &queue)
{
    return ippAdmin(IPP_OP_CUPS_REJECT_JOBS, queue);
}

bool CupsScheduler::acceptJobs(const QString &queue)
{
    return ippAdmin(IPP_OP_CUPS_ACCEPT_JOBS, queue);
}

bool CupsScheduler::removeQueue(const QString &queue)
{
    return ippAdmin(IPP_OP_CUPS_DELETE_PRINTER, queue);
}

QString CupsScheduler::log() const
{
    QFile f(m_folder + QStringLiteral("/log/error_log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

} // namespace brex::test

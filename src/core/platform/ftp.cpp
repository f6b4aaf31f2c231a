/*
 * Runs FTP sessions over one libcurl easy handle, wrapped in Ftp::Curl, for the batch runner's ftp
 * scripts and other callers. Server settings come from the ftp_<profile> groups of the settings
 * file and go onto the object through apply(). connect() logs in with a request that moves no
 * data. After that, the remote current folder is kept locally as a list of segments, and each
 * operation turns it into a URL. Every request starts with begin(), which resets the handle's
 * options but keeps the live connection, and clears the remembered refusal. Failures are recorded
 * in m_lastError, while a cached listing serves getDirCount() and getFilename() until a folder
 * change, upload, deletion or new connection invalidates it.
 */
#include "core/platform/ftp.h"

#include "core/platform/curl_init.h"
#include "core/platform/paths.h"
#include "core/platform/settings.h"
#include "core/platform/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>

namespace brex::platform {

namespace {

// Seconds, handed to libcurl by prepare() on every request; the response timeout limits each wait
// for a server reply, not the whole transfer.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kResponseTimeoutSeconds = 60;
// A transfer that moves less than one byte per second for a minute has stalled.
constexpr long kLowSpeedTimeSeconds = 60;

using detail::initCurlOnce;

// Download write callback. It reports the full byte count only when WholeFile took the data.
// Returning 0 makes libcurl stop with CURLE_WRITE_ERROR, and getFile then tells a disk problem
// from a network one through out.why().
size_t writeToWholeFile(char *data, size_t size, size_t count, void *user)
{
    auto *file = static_cast<WholeFile *>(user);
    return file->write(QByteArrayView(data, static_cast<qsizetype>(size * count))) ? size * count : 0;
}

// Collects listing bodies in memory; it never refuses data, so a listing cannot fail with a write
// error.
size_t writeToBuffer(char *data, size_t size, size_t count, void *user)
{
    static_cast<QByteArray *>(user)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// Upload read callback: a read error aborts the transfer instead of sending a short file, and 0 at
// end of file tells libcurl the upload is complete.
size_t readFromFile(char *buffer, size_t size, size_t count, void *user)
{
    auto *file = static_cast<QFile *>(user);
    const qint64 n = file->read(buffer, static_cast<qint64>(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

// Turns a libcurl code into the Italian summary shown to the user; the operation name appears only
// in the generic case. describe() appends the detail after it.
QString summaryFor(CURLcode code, const char *operation)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Server FTP non trovato");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Impossibile connettersi al server FTP");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Accesso negato dal server FTP (utente o password errati)");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("Cartella remota non disponibile");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("File remoto non trovato");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Tempo scaduto nella comunicazione con il server FTP");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Certificato del server FTP non valido");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("Impossibile scrivere il file locale");
    case CURLE_READ_ERROR:
        return QStringLiteral("Impossibile leggere il file locale");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Trasferimento interrotto: il file è arrivato solo in parte");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Collegamento con il server FTP interrotto");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Il server FTP non offre la connessione protetta (TLS) richiesta dalle impostazioni: "
                              "utente e password non sono stati inviati");
    default:
        return QStringLiteral("Operazione FTP non riuscita (%1)").arg(QString::fromLatin1(operation));
    }
}

// Characters below 0x20 and DEL are refused in hosts, users, passwords and remote names, since a
// line break would end an FTP command early.
bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

} // namespace

// The easy handle and what the server last said. Only server replies are kept (never the commands sent,
// which include PASS).
struct Ftp::Curl {
    // Stays null if curl_easy_init fails; the destructor checks for it.
    CURL *handle = nullptr;
    // libcurl writes its own message here. prepare() empties it before each request, so describe()
    // never shows one left over from an earlier request.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Latest non-empty reply line, whatever its code.
    QString lastReply;
    // The refusal that explains a failure: the server's latest reply when that was one. A refusal libcurl
    // gets past (AUTH TLS on a plain server, EPSV answered by PASV) is forgotten at the next reply, so a
    // transfer cut later is not blamed on it. The goodbye to the QUIT libcurl sends after a refused login
    // leaves the refusal in place.
    QString lastFailureReply;

    // Global libcurl set-up must come before the first easy handle.
    Curl()
    {
        initCurlOnce();
        handle = curl_easy_init();
    }
    ~Curl()
    {
        if (handle)
            curl_easy_cleanup(handle);
    }

    // Sees only incoming header data, which for FTP is the server's replies. For example, "530
    // Login incorrect." becomes the failure reply, "227 Entering Passive Mode" clears it, and "221
    // Goodbye" leaves it in place. It always returns 0, as libcurl requires of a debug callback.
    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
    {
        if (type != CURLINFO_HEADER_IN)
            return 0;
        auto *self = static_cast<Curl *>(user);
        const QString line = QString::fromLatin1(data, static_cast<qsizetype>(size)).trimmed();
        if (line.isEmpty())
            return 0;
        self->lastReply = line;
        if (line.size() >= 3 && (line.at(0) == QLatin1Char('4') || line.at(0) == QLatin1Char('5')))
            self->lastFailureReply = line;
        else if (!line.startsWith(QLatin1String("221")))
            self->lastFailureReply.clear();
        return 0;
    }
};

// The three built-in profiles come first in a fixed order, then every other ftp_<name> group, each
// once. Groups ftp_maker and ftp_shop give maker, fallback, group, shop.
QStringList ftpProfiles()
{
    QStringList names{QStringLiteral("maker"), QStringLiteral("fallback"), QStringLiteral("group")};
    for (const QString &group : settingGroups()) {
        if (group.startsWith(QLatin1String("ftp_"))) {
            const QString name = group.mid(4);
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
    }
    return names;
}

// The port falls back to 21 when it is missing, not a number, or outside 1–65535 ("70000" gives
// 21). Passive mode stays on unless the value, trimmed and lower-cased, is false, 0 or no. TLS is
// required unless the setting is empty or "try".
FtpServerSettings loadFtpServer(const QString &profile)
{
    FtpServerSettings s;
    s.profile = profile;
    const QString prefix = QStringLiteral("ftp_") + profile + QLatin1Char('/');
    s.host = settingText(prefix + QStringLiteral("host")).trimmed();
    bool ok = false;
    const int port = setting(prefix + QStringLiteral("port"), 21).toInt(&ok);
    s.port = ok && port > 0 && port < 65536 ? port : 21;
    const QString defaultUser = profile == QLatin1String("group") ? QStringLiteral("ordini") : QString();
    s.user = settingText(prefix + QStringLiteral("user"), defaultUser);
    s.password = settingText(prefix + QStringLiteral("password"));
    s.folder = settingText(prefix + QStringLiteral("folder"));
    const QString passive = settingText(prefix + QStringLiteral("passive"), QStringLiteral("true")).trimmed().toLower();
    s.passive = !(passive == QLatin1String("false") || passive == QLatin1String("0") || passive == QLatin1String("no"));
    s.tls = detail::tlsRequired(prefix + QStringLiteral("tls")) ? FtpTls::Required : FtpTls::Try;
    return s;
}

// Each Ftp owns its own handle wrapper from the start, so operations never meet a null m_curl.
Ftp::Ftp() : m_curl(std::make_unique<Curl>()) {}

Ftp::~Ftp() = default;

// The folder is not applied here; connectInFolder() changes into it after the login.
void Ftp::apply(const FtpServerSettings &server)
{
    setHostname(server.host);
    setPort(server.port);
    setUsername(server.user);
    setPassword(server.password);
    setPassive(server.passive);
    setTls(server.tls);
}

// Only records the text; callers pair it with their own 0 or false return.
void Ftp::fail(const QString &summary)
{
    m_lastError = summary;
}

QString Ftp::baseUrl() const
{
    QString host = m_host;
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("ftp://%1:%2/").arg(host).arg(m_port);
}

// Builds the target folder as segments; a leading empty segment means the server root. With m_dir
// {"in"}, "..\out\a.txt" gives {"out","a.txt"}, and "/x" gives {"", "x"}. With "/.." the ".."
// stays, since the last segment is the empty root.
QStringList Ftp::resolve(const QString &path) const
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList segments = p.startsWith(QLatin1Char('/')) ? QStringList{QString()} : m_dir;
    for (const QString &part : p.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        // ".." undoes the last named folder; above the login folder it is left to the server.
        if (part == QLatin1String("..") && !segments.isEmpty() && !segments.last().isEmpty()
            && segments.last() != QLatin1String("..")) {
            segments.removeLast();
            continue;
        }
        segments << part;
    }
    return segments;
}

QString Ftp::dirUrl(const QStringList &segments) const
{
    QString url = baseUrl();
    for (int i = 0; i < segments.size(); ++i) {
        // A leading empty segment is the server's root: "%2F" makes libcurl send "CWD /" first.
        if (i == 0 && segments.at(0).isEmpty())
            url += QStringLiteral("%2F");
        else
            url += QString::fromLatin1(QUrl::toPercentEncoding(segments.at(i))) + QLatin1Char('/');
    }
    return url;
}

// The last segment is the file name and the rest its folder. An empty result yields the folder URL
// with no name.
QString Ftp::fileUrl(const QString &name) const
{
    QStringList segments = resolve(name);
    const QString file = segments.isEmpty() ? QString() : segments.takeLast();
    return dirUrl(segments) + QString::fromLatin1(QUrl::toPercentEncoding(file));
}

// {"", "pub"} gives "/pub", {""} gives "/", and {"in"} gives "in", relative to the login folder.
QString Ftp::remoteDir() const
{
    if (!m_dir.isEmpty() && m_dir.first().isEmpty())
        return QLatin1Char('/') + m_dir.mid(1).join(QLatin1Char('/'));
    return m_dir.join(QLatin1Char('/'));
}

namespace {

// Sets what every request needs. curl_easy_reset keeps the live connection, so the login is reused; libcurl
// copies the strings it is given.
void prepare(CURL *h, char *errorBuffer, const QString &user, const QString &password, bool passive, FtpTls tls,
             curl_debug_callback debug, void *debugData)
{
    // The reset also drops the previous request's NOBODY, UPLOAD, CUSTOMREQUEST or POSTQUOTE, so
    // each operation sets only its own options after this.
    curl_easy_reset(h);
    errorBuffer[0] = '\0';
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_USERNAME, user.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.toUtf8().constData());
    // With CURLUSESSL_ALL libcurl stops after a refused AUTH, before USER and PASS.
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(tls == FtpTls::Required ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    detail::useAuthorities(h);
    // EPSV is tried first. An FTPPORT of "-" asks for active mode on the default local address,
    // and null leaves libcurl in passive mode.
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(h, CURLOPT_FTPPORT, passive ? nullptr : "-");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kLowSpeedTimeSeconds);
    // Keeps libcurl from using signals for its timeouts.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    // Server replies are collected through the debug hook; nothing is printed.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, debug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, debugData);
}

} // namespace

namespace {

// The detail is, in order, the server's refusal, libcurl's error buffer, then libcurl's generic
// text for the code. A refused login reads "Accesso negato dal server FTP (utente o password
// errati): 530 Login incorrect."
QString describe(CURLcode code, const char *operation, const QString &failureReply, const char *errorBuffer)
{
    QString detail = failureReply;
    if (detail.isEmpty())
        detail = QString::fromLocal8Bit(errorBuffer).trimmed();
    if (detail.isEmpty())
        detail = QString::fromLatin1(curl_easy_strerror(code));
    return summaryFor(code, operation) + QStringLiteral(": ") + detail;
}

} // namespace

// Must come first in every request. Clearing the failure reply keeps a refusal from an earlier
// request out of this one's message.
void Ftp::begin()
{
    prepare(m_curl->handle, m_curl->errorBuffer, m_user, m_password, m_passive, m_tls, &Curl::onDebug,
            m_curl.get());
    m_curl->lastFailureReply.clear();
}

// Returns 1 on success and 0 on failure. The host is checked first because "/", "@" or a blank
// would change what the URL means, for example "user@host". The NOBODY request on the base URL
// only logs in. On success the folder returns to the login folder (empty m_dir) and the listing is
// invalidated.
int Ftp::connect()
{
    m_lastError.clear();
    // A new connection always starts from a dropped one, never from the old session's folder.
    if (m_connected)
        disconnect();
    if (m_host.isEmpty()) {
        fail(QStringLiteral("Server FTP non configurato"));
        return 0;
    }
    if (hasControlCharacter(m_host) || m_host.contains(QLatin1Char('/')) || m_host.contains(QLatin1Char('@'))
        || m_host.contains(QLatin1Char(' '))) {
        fail(QStringLiteral("Nome del server FTP non valido"));
        return 0;
    }
    if (m_port <= 0 || m_port > 65535) {
        fail(QStringLiteral("Porta del server FTP non valida: %1").arg(m_port));
        return 0;
    }
    if (hasControlCharacter(m_user) || hasControlCharacter(m_password)) {
        fail(QStringLiteral("Utente o password FTP non validi"));
        return 0;
    }
    begin();
    const QByteArray url = baseUrl().toUtf8();
    curl_easy_setopt(m_curl->handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl->handle, CURLOPT_NOBODY, 1L);
    const CURLcode rc = curl_easy_perform(m_curl->handle);
    if (rc != CURLE_OK) {
        fail(describe(rc, "connect", m_curl->lastFailureReply, m_curl->errorBuffer));
        // Start the next attempt on a fresh handle: nothing of a failed login is reused.
        m_curl = std::make_unique<Curl>();
        return 0;
    }
    m_connected = true;
    m_dir.clear();
    m_listingValid = false;
    return 1;
}

// On a folder failure the connection is dropped, and the folder's error text is the one reported.
int Ftp::connectInFolder(const FtpServerSettings &server)
{
    apply(server);
    if (connect() != 1)
        return 0;
    if (!server.folder.isEmpty() && changeRemoteDir(server.folder) != 1) {
        const QString why = m_lastError;
        disconnect();
        m_lastError = why;
        return 0;
    }
    return 1;
}

// Clears the folder and the cached listing too, so a later connection starts from the login folder
// with no stale names.
void Ftp::disconnect()
{
    // Dropping the handle sends QUIT and closes the connection.
    m_curl = std::make_unique<Curl>();
    m_connected = false;
    m_dir.clear();
    m_listing.clear();
    m_listingValid = false;
}

// Every operation clears the last error first, so lastErrorText() describes only the latest call.
bool Ftp::ensureConnected(const char *operation)
{
    m_lastError.clear();
    if (m_connected)
        return true;
    fail(QStringLiteral("Non connesso al server FTP (%1)").arg(QString::fromLatin1(operation)));
    return false;
}

// A blank name or one with control characters is refused before any request.
bool Ftp::validRemoteName(const QString &name, const char *operation)
{
    if (name.trimmed().isEmpty() || hasControlCharacter(name)) {
        fail(QStringLiteral("Nome remoto non valido (%1)").arg(QString::fromLatin1(operation)));
        return false;
    }
    return true;
}

// The NOBODY request on the folder URL makes libcurl change into every segment. m_dir is replaced
// only when the server accepted them all, so a failed change leaves the previous folder. With
// m_dir {"in"}, "../out" gives {"out"}.
int Ftp::changeRemoteDir(const QString &dir)
{
    if (!ensureConnected("cambio cartella") || !validRemoteName(dir, "cambio cartella"))
        return 0;
    const QStringList target = resolve(dir);
    begin();
    const QByteArray url = dirUrl(target).toUtf8();
    curl_easy_setopt(m_curl->handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl->handle, CURLOPT_NOBODY, 1L);
    const CURLcode rc = curl_easy_perform(m_curl->handle);
    if (rc != CURLE_OK) {
        fail(describe(rc, "cambio cartella", m_curl->lastFailureReply, m_curl->errorBuffer));
        return 0;
    }
    m_dir = target;
    m_listingValid = false;
    return 1;
}

// Returns 1 on success and 0 on failure. An empty host path means the Windows path has no mapping
// for writing. On a network failure the file is cancelled instead of committed.
int Ftp::getFile(const QString &remoteName, const QString &localWindowsPath)
{
    if (!ensureConnected("download") || !validRemoteName(remoteName, "download"))
        return 0;
    const QString local = hostPathForWrite(localWindowsPath);
    if (local.isEmpty()) {
        fail(QStringLiteral("Percorso locale non valido: %1").arg(localWindowsPath));
        return 0;
    }
    // The last pieces stay buffered until the commit, which checks that they too reached the disk.
    WholeFile out(local);
    auto writeFailed = [&] {
        fail(QStringLiteral("Impossibile scrivere il file %1: %2").arg(localWindowsPath, out.why()));
        return 0;
    };
    if (!out.open())
        return writeFailed();
    begin();
    const QByteArray url = fileUrl(remoteName).toUtf8();
    curl_easy_setopt(m_curl->handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl->handle, CURLOPT_WRITEFUNCTION, &writeToWholeFile);
    curl_easy_setopt(m_curl->handle, CURLOPT_WRITEDATA, &out);
    const CURLcode rc = curl_easy_perform(m_curl->handle);
    // A write error with a reason from WholeFile is reported as a local disk problem, not a server
    // one.
    if (rc == CURLE_WRITE_ERROR && !out.why().isEmpty())
        return writeFailed();
    if (rc != CURLE_OK) {
        out.cancel();
        fail(describe(rc, "download", m_curl->lastFailureReply, m_curl->errorBuffer));
        return 0;
    }
    if (!out.commit())
        return writeFailed();
    return 1;
}

// The isFile check refuses folders. The declared size lets the server know how much is coming, and
// the cached listing is invalidated because the remote folder changed.
int Ftp::putFile(const QString &localWindowsPath, const QString &remoteName)
{
    if (!ensureConnected("upload") || !validRemoteName(remoteName, "upload"))
        return 0;
    QFile in(hostPath(localWindowsPath));
    if (!QFileInfo(in.fileName()).isFile() || !in.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Impossibile leggere il file %1").arg(localWindowsPath));
        return 0;
    }
    begin();
    const QByteArray url = fileUrl(remoteName).toUtf8();
    curl_easy_setopt(m_curl->handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl->handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl->handle, CURLOPT_READFUNCTION, &readFromFile);
    curl_easy_setopt(m_curl->handle, CURLOPT_READDATA, &in);
    curl_easy_setopt(m_curl->handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(in.size()));
    const CURLcode rc = curl_easy_perform(m_curl->handle);
    if (rc != CURLE_OK) {
        fail(describe(rc, "upload", m_curl->lastFailureReply, m_curl->errorBuffer));
        return 0;
    }
    m_listingValid = false;
    return 1;
}

// Lists the current remote folder (m_dir). An MLSD line such as "type=dir;modify=…; sub" is split
// at its first blank only: facts before it, name after, so a name with blanks stays whole.
bool Ftp::list(QList<Entry> &entries)
{
    entries.clear();
    const QByteArray url = dirUrl(m_dir).toUtf8();

    // MLSD tells files from folders; servers without it get a plain name list.
    QByteArray body;
    begin();
    curl_easy_setopt(m_curl->handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl->handle, CURLOPT_CUSTOMREQUEST, "MLSD");
    curl_easy_setopt(m_curl->handle, CURLOPT_WRITEFUNCTION, &writeToBuffer);
    curl_easy_setopt(m_curl->handle, CURLOPT_WRITEDATA, &body);
    CURLcode rc = curl_easy_perform(m_curl->handle);
    if (rc == CURLE_OK) {
        for (const QByteArray &raw : body.split('\n')) {
            const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
            const int space = line.indexOf(QLatin1Char(' '));
            if (space < 0)
                continue;
            const QString facts = line.left(space).toLower();
            const QString name = line.mid(space + 1);
            if (facts.contains(QLatin1String("type=cdir")) || facts.contains(QLatin1String("type=pdir"))
                || name == QLatin1String(".") || name == QLatin1String("..") || name.isEmpty())
                continue;
            entries.append({name, facts.contains(QLatin1String("type=dir"))});
        }
        return true;
    }
    // 500-504: the server does not know MLSD; anything else is a real failure.
    const QString reply = m_curl->lastFailureReply;
    // A reply like "500 Unknown command" or "502" falls back to a name list, while "550" or "505"
    // is a real failure.
    if (!(reply.startsWith(QLatin1String("50")) && reply.size() >= 3 && reply.at(2) >= QLatin1Char('0')
          && reply.at(2) <= QLatin1Char('4'))) {
        fail(describe(rc, "elenco", m_curl->lastFailureReply, m_curl->errorBuffer));
        return false;
    }

    // NLST cannot tell folders from files, so every entry is marked as a file.
    body.clear();
    begin();
    curl_easy_setopt(m_curl->handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl->handle, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(m_curl->handle, CURLOPT_WRITEFUNCTION, &writeToBuffer);
    curl_easy_setopt(m_curl->handle, CURLOPT_WRITEDATA, &body);
    rc = curl_easy_perform(m_curl->handle);
    if (rc != CURLE_OK) {
        fail(describe(rc, "elenco", m_curl->lastFailureReply, m_curl->errorBuffer));
        return false;
    }
    for (const QByteArray &raw : body.split('\n')) {
        QString name = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
        // Some servers answer NLST with paths; the entry is the last part.
        name = name.section(QLatin1Char('/'), -1);
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."))
            entries.append({name, false});
    }
    return true;
}

// Returns how many files were saved. "C:\In" becomes "C:\In\" before names are appended.
int Ftp::mGetFiles(const QString &remotePattern, const QString &localWindowsFolder)
{
    if (!ensureConnected("download multiplo") || !validRemoteName(remotePattern, "download multiplo"))
        return 0;
    QList<Entry> entries;
    if (!list(entries))
        return 0;
    QString folder = localWindowsFolder;
    if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('\\');
    // Every matching file is tried; a failed one (a folder in a plain name list, a file that cannot be
    // read) does not keep the others from coming, and lastErrorText() tells the last failure.
    int saved = 0;
    QString lastFailure;
    for (const Entry &entry : entries) {
        if (entry.isDir || !matchesPattern(entry.name, remotePattern))
            continue;
        // A name that could leave the local folder is never written.
        if (entry.name.contains(QLatin1Char('/')) || entry.name.contains(QLatin1Char('\\'))
            || entry.name.contains(QLatin1Char(':')) || hasControlCharacter(entry.name)) {
            continue;
        }
        if (getFile(entry.name, folder + entry.name) == 1)
            ++saved;
        else
            lastFailure = m_lastError;
    }
    // With files saved and none failed, the error ends empty. When nothing matched and nothing
    // failed, the result is a "no file matches" error with 0 returned.
    m_lastError = lastFailure;
    if (saved == 0 && lastFailure.isEmpty())
        fail(QStringLiteral("Nessun file corrisponde a %1").arg(remotePattern));
    return saved;
}

// Refreshes the cache behind getFilename(); -1 means the listing failed.
int Ftp::getDirCount()
{
    if (!ensureConnected("elenco"))
        return -1;
    if (!list(m_listing)) {
        m_listingValid = false;
        return -1;
    }
    m_listingValid = true;
    return static_cast<int>(m_listing.size());
}

// The index counts entries of the last listing, refreshed first if a folder change, upload,
// deletion or connection invalidated it. Out of range gives an empty string.
QString Ftp::getFilename(int index)
{
    if (!m_listingValid && getDirCount() < 0)
        return QString();
    if (index < 0 || index >= m_listing.size())
        return QString();
    return m_listing.at(index).name;
}

// "/" resolves to {""}, whose last segment is empty, so it is refused. The file name is split off
// because DELE is sent after the change into its folder.
int Ftp::deleteRemoteFile(const QString &remoteName)
{
    if (!ensureConnected("cancellazione") || !validRemoteName(remoteName, "cancellazione"))
        return 0;
    QStringList segments = resolve(remoteName);
    if (segments.isEmpty() || segments.last().isEmpty()) {
        fail(QStringLiteral("Nome remoto non valido (cancellazione)"));
        return 0;
    }
    const QString file = segments.takeLast();
    begin();
    const QByteArray url = dirUrl(segments).toUtf8();
    const QByteArray command = "DELE " + file.toUtf8();
    curl_slist *commands = curl_slist_append(nullptr, command.constData());
    curl_easy_setopt(m_curl->handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl->handle, CURLOPT_NOBODY, 1L);
    // After the change into the file's folder, so the name is taken from there.
    curl_easy_setopt(m_curl->handle, CURLOPT_POSTQUOTE, commands);
    // libcurl reads the command list during the perform, so it is freed only afterwards.
    const CURLcode rc = curl_easy_perform(m_curl->handle);
    curl_slist_free_all(commands);
    if (rc != CURLE_OK) {
        fail(describe(rc, "cancellazione", m_curl->lastFailureReply, m_curl->errorBuffer));
        return 0;
    }
    m_listingValid = false;
    return 1;
}

} // namespace brex::platform

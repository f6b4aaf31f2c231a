#pragma once

// Synchronous FTP client with the operations and results the windows rely on: every call blocks until the
// server has answered, "done" is 1 and "failed" is 0, and lastErrorText() says why the last call failed.
// It runs over libcurl: one easy handle keeps the logged-in control connection between calls, and
// disconnect() drops it. TLS is used when the server offers it (AUTH TLS), with the certificate verified; a
// server whose setting requires TLS and that does not offer it is left before the account is sent.

#include <QString>
#include <QStringList>
#include <memory>

namespace brex::platform {

// Whether the connection must be protected: Try uses TLS when the server offers it, Required never sends
// the account or password over a connection the server would not protect.
enum class FtpTls { Try, Required };

// One FTP server as the settings file describes it (keys ftp_<profile>/host, port, user, password,
// folder, passive, tls). The program never holds a host, account or password in its source.
struct FtpServerSettings {
    QString profile;
    QString host;
    int port = 21;
    QString user;
    QString password;
    QString folder; // the remote folder the callers change to (the maker's web folder); may be empty
    bool passive = true;
    FtpTls tls = FtpTls::Try;

    bool isConfigured() const { return !host.isEmpty(); }
};

// Profiles: "maker" (program update, manual, price lists, order workbook upload), "fallback" (second try of
// the text price-list download) and "group" (the retail group's server: received orders, invoices; its
// user defaults to "ordini"). An unknown or unconfigured profile comes back with an empty host.
FtpServerSettings loadFtpServer(const QString &profile);

// The profile names the settings file holds (every ftp_<name> group), known ones first.
QStringList ftpProfiles();

class Ftp {
public:
    Ftp();
    ~Ftp();
    Ftp(const Ftp &) = delete;
    Ftp &operator=(const Ftp &) = delete;

    void setHostname(const QString &host) { m_host = host; }
    QString hostname() const { return m_host; }
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }
    void setUsername(const QString &user) { m_user = user; }
    QString username() const { return m_user; }
    void setPassword(const QString &password) { m_password = password; }
    // Passive mode is the default: active mode needs the server to reach back to this machine, which
    // firewalls and address translation usually prevent.
    void setPassive(bool passive) { m_passive = passive; }
    bool passive() const { return m_passive; }
    void setTls(FtpTls tls) { m_tls = tls; }
    FtpTls tls() const { return m_tls; }
    // Host, port, user, password, passive mode and TLS demand of a server profile.
    void apply(const FtpServerSettings &server);

    // Logs in (a wrong password fails here). 1 = connected, 0 = not.
    int connect();
    // Applies a server profile, logs in and changes into the profile's folder when it names one; with the
    // folder empty the session stays in the login folder. Every caller of one server thus looks at the same
    // place. A folder that cannot be entered ends the session and counts as a failed connection, so nothing
    // is listed, fetched or deleted anywhere else. 1 = connected there, 0 = not (lastErrorText() says why).
    int connectInFolder(const FtpServerSettings &server);
    bool isConnected() const { return m_connected; }
    // "sub/dir" is taken from the current remote folder, "/dir" from the server's root, ".." goes up.
    // 1 = the folder exists and is now current, 0 = not (the current folder stays).
    int changeRemoteDir(const QString &dir);
    QString remoteDir() const; // current folder relative to the login folder ("" = the login folder)
    // Downloads a remote file of the current folder to a local Windows path ("C:\Brex\lisbrex.txt").
    // The local file is replaced only when the whole file has arrived. 1 = saved, 0 = not.
    int getFile(const QString &remoteName, const QString &localWindowsPath);
    // Uploads a local Windows path under a remote name in the current folder. 1 = stored, 0 = not.
    int putFile(const QString &localWindowsPath, const QString &remoteName);
    // Downloads every file of the current folder whose name matches the pattern ("*", "?"; case ignored;
    // "*.*" also matches a name without a dot) into a local Windows folder. Returns the number saved
    // (0 = none); lastErrorText() tells the last file that could not be fetched, or that none matched.
    int mGetFiles(const QString &remotePattern, const QString &localWindowsFolder);
    // Entries of the current remote folder ("." and ".." left out), in the server's order; -1 on failure.
    int getDirCount();
    // Name of entry index (from 0) of the listing read by getDirCount (read now when none is held);
    // empty when out of range.
    QString getFilename(int index);
    // 1 = deleted, 0 = not.
    int deleteRemoteFile(const QString &remoteName);
    // Closes the connection; harmless when not connected.
    void disconnect();
    QString lastErrorText() const { return m_lastError; }

private:
    struct Entry {
        QString name;
        bool isDir = false;
    };
    struct Curl;

    void begin();
    bool ensureConnected(const char *operation);
    bool validRemoteName(const QString &name, const char *operation);
    QString baseUrl() const;
    QString dirUrl(const QStringList &segments) const;
    QString fileUrl(const QString &name) const;
    QStringList resolve(const QString &path) const;
    bool list(QList<Entry> &entries);
    void fail(const QString &summary);

    std::unique_ptr<Curl> m_curl;
    QString m_host;
    int m_port = 21;
    QString m_user;
    QString m_password;
    bool m_passive = true;
    FtpTls m_tls = FtpTls::Try;
    bool m_connected = false;
    QStringList m_dir; // current folder; a leading "" marks a path from the server's root
    QList<Entry> m_listing;
    bool m_listingValid = false;
    QString m_lastError;
};

} // namespace brex::platform

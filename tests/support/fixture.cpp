/*
 * Gives each test its own temporary drives root, points the program at it through environment
 * variables, and replaces process-wide hooks with the fixture's members. TearDown undoes these
 * steps and restores the current folder. The helpers build paths under the root, then read and
 * write files there.
 */
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/db/database.h"
#include "core/platform/archive.h"
#include "core/platform/paths.h"
#include "core/platform/printer_current.h"
#include "core/platform/settings.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"

#include <sys/stat.h>

namespace brex::test {

void BrexTest::SetUp()
{
    // Stops the test when the temporary folder could not be made.
    ASSERT_TRUE(m_root.isValid());
    // Saved so TearDown can restore it if a test changes the current folder.
    m_oldCwd = QDir::currentPath().toLocal8Bit();
    QDir().mkpath(drivesRoot() + QStringLiteral("/c/Brex"));
    // The drives root gets mode 0700.
    QFile::setPermissions(drivesRoot(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BREX_DRIVES", drivesRoot().toLocal8Bit());
    qputenv("BREX_DRIVE", "C");
    qputenv("BREX_CONFIG", configPath().toLocal8Bit());
    platform::setInstallFolder(QStringLiteral("C:\\Brex\\"));

    mod().reset();
    Clock::reset();
    // Messages, launches and terminations go to the fixture's members until TearDown clears them.
    platform::setMessageResponder(&m_messages);
    platform::setLauncher(&m_launches);
    platform::setTerminator(&m_terminations);

    // ---- Resets of the other libraries' process-wide state (one line each) ----
    // (database connection cache, current printer, window registry)
    db::resetConnectionCache();
    platform::resetPrinters();
    // ---- end of the other libraries' resets ----
}

void BrexTest::TearDown()
{
    // ---- Other libraries' clean-up (one line each), before the drives root goes away ----
    platform::windows().reset();
    platform::resetPrinters();
    // These caches may hold files or paths under the temporary root.
    db::resetConnectionCache();
    platform::setFreeDiskSpaceForTests({});
    platform::setFolderReadsForTests({});
    // ---- end of the other libraries' clean-up ----

    platform::setTerminator(nullptr);
    platform::setLauncher(nullptr);
    platform::setMessageResponder(nullptr);
    Clock::reset();
    mod().reset();
    platform::resetInstallFolder();
    // Restores the folder saved in SetUp.
    QDir::setCurrent(QString::fromLocal8Bit(m_oldCwd));
    qunsetenv("BREX_DRIVES");
    qunsetenv("BREX_DRIVE");
    qunsetenv("BREX_CONFIG");
}

QString BrexTest::hostPath(const QString &relative) const
{
    return drivesRoot() + QLatin1Char('/') + relative;
}

QString BrexTest::tempPath(const QString &relative) const
{
    // Creates the folder on each call. An empty `relative` returns the folder itself.
    const QString base = m_root.path() + QStringLiteral("/tmp");
    QDir().mkpath(base);
    return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
}

QString BrexTest::writeHostFile(const QString &relative, const QByteArray &bytes) const
{
    const QString path = hostPath(relative);
    // Creates the parent folders first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A failed open records a test failure but still returns the path. The result of the write is
    // not checked.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
    f.write(bytes);
    return path;
}

QByteArray BrexTest::readHostFile(const QString &relative) const
{
    QFile f(hostPath(relative));
    // A missing file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

int BrexTest::fileMode(const QString &hostPathText)
{
    struct stat st {};
    // Returns -1 when stat fails. The mask keeps the permission bits plus setuid, setgid and
    // sticky, and drops the file type.
    if (::stat(QFile::encodeName(hostPathText).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

void BrexTest::configureBrexbat() const
{
    // BREX_BINARY_DIR comes from the build, and the literal is joined to it at compile time.
    platform::setSetting(QStringLiteral("programs/brexbat"), QStringLiteral(BREX_BINARY_DIR "/src/app/brexbat"));
}

} // namespace brex::test

#include "core/platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brex::platform {

namespace {

bool makePrivateDirs(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    if (parent != path && !makePrivateDirs(parent))
        return false;
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || QFileInfo(path).isDir();
}

// Creates the settings file readable by the user only before anything is written into it.
bool ensurePrivateFile(const QString &path)
{
    if (!makePrivateDirs(QFileInfo(path).path()))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void keepPrivate(const QString &path) { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); }

} // namespace

QString settingsPath()
{
    const QString env = qEnvironmentVariable("BREX_CONFIG");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QDir::homePath() + QStringLiteral("/.config/brex/settings.conf");
}

QString makerServerMissingText()
{
    return QStringLiteral("Il server FTP del produttore non è configurato: manca la chiave ftp_maker/host nel file "
                          "delle impostazioni %1.")
        .arg(settingsPath());
}

QVariant setting(const QString &key, const QVariant &defaultValue)
{
    const QString path = settingsPath();
    if (!QFileInfo::exists(path))
        return defaultValue;
    QSettings s(path, QSettings::IniFormat);
    return s.value(key, defaultValue);
}

QString settingText(const QString &key, const QString &defaultValue)
{
    return setting(key, defaultValue).toString();
}

bool hasSetting(const QString &key)
{
    const QString path = settingsPath();
    if (!QFileInfo::exists(path))
        return false;
    QSettings s(path, QSettings::IniFormat);
    return s.contains(key);
}

bool setSetting(const QString &key, const QVariant &value)
{
    const QString path = settingsPath();
    if (!ensurePrivateFile(path))
        return false;
    bool ok = false;
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(key, value);
        s.sync();
        ok = s.status() == QSettings::NoError;
    }
    keepPrivate(path);
    return ok;
}

bool removeSetting(const QString &key)
{
    const QString path = settingsPath();
    if (!QFileInfo::exists(path))
        return true;
    bool ok = false;
    {
        QSettings s(path, QSettings::IniFormat);
        s.remove(key);
        s.sync();
        ok = s.status() == QSettings::NoError;
    }
    keepPrivate(path);
    return ok;
}

QStringList settingGroups()
{
    const QString path = settingsPath();
    if (!QFileInfo::exists(path))
        return {};
    QSettings s(path, QSettings::IniFormat);
    QStringList groups = s.childGroups();
    groups.sort();
    return groups;
}

QStringList settingKeys(const QString &group)
{
    const QString path = settingsPath();
    if (!QFileInfo::exists(path))
        return {};
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(group);
    QStringList keys = s.childKeys();
    keys.sort();
    return keys;
}

} // namespace brex::platform

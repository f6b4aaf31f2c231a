#include "core/platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringTokenizer>

#include <algorithm>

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

bool isControl(QChar c) { return c.category() == QChar::Other_Control; }

bool hasControl(const QString &text) { return std::any_of(text.begin(), text.end(), isControl); }

// The settings file is read as a person writes it, not with Qt's INI escapes (which drop "\T" and turn "\a",
// "\b", "\v" into control characters, so "C:\Trav\articoli.mdb" would arrive as "C:rav<BEL>rticoli.mdb"):
//   [group]            starts a group; "group/name" in the code
//   name = value       blanks around the name and the value are dropped
//   ; or # first       a comment line
// A backslash stays a backslash, so a Windows path is written as the docs show it. Files written by earlier
// versions through Qt double every backslash: a doubled backslash reads as one (no path of the program needs two
// in a row, every one starts with a drive letter), and \" reads as a quote. A value in double quotes keeps
// the blanks at its ends.
QString readValue(QString raw)
{
    if (raw.size() >= 2 && raw.startsWith(QLatin1Char('"')) && raw.endsWith(QLatin1Char('"')))
        raw = raw.mid(1, raw.size() - 2);
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == QLatin1Char('\\') && i + 1 < raw.size()
            && (raw.at(i + 1) == QLatin1Char('\\') || raw.at(i + 1) == QLatin1Char('"')))
            out += raw.at(++i);
        else
            out += c;
    }
    return out;
}

// The value so that readValue gives it back: backslashes single ("C:\Brex\variazioni.txt") except where one
// stands before another backslash or a quote, quotes escaped, the whole in quotes when blanks start or end it.
QString writtenValue(const QString &value)
{
    QString out;
    out.reserve(value.size() + 2);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const QChar next = i + 1 < value.size() ? value.at(i + 1) : QChar();
        if (c == QLatin1Char('"'))
            out += QStringLiteral("\\\"");
        else if (c == QLatin1Char('\\') && (next == QLatin1Char('\\') || next == QLatin1Char('"')))
            out += QStringLiteral("\\\\");
        else
            out += c;
    }
    if (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()))
        out = QLatin1Char('"') + out + QLatin1Char('"');
    return out;
}

bool readSettingsFile(QIODevice &device, QSettings::SettingsMap &map)
{
    QString group;
    const QString text = QString::fromUtf8(device.readAll());
    for (const QStringView rawLine : QStringTokenizer(text, QLatin1Char('\n'))) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.sliced(1, line.size() - 2).trimmed().toString();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue; // no "name =": not a setting
        const QString name = line.left(eq).trimmed().toString();
        map.insert(group.isEmpty() ? name : group + QLatin1Char('/') + name,
                   readValue(line.sliced(eq + 1).trimmed().toString()));
    }
    return true;
}

bool writeSettingsFile(QIODevice &device, const QSettings::SettingsMap &map)
{
    // The map is sorted by key, so each group's keys come together; keys without a group go first.
    QString text, group;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        const QString keyGroup = slash < 0 ? QString() : it.key().left(slash);
        if (keyGroup != group) {
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += QLatin1Char('[') + keyGroup + QStringLiteral("]\n");
            group = keyGroup;
        }
        text += it.key().mid(slash + 1) + QLatin1Char('=') + writtenValue(it.value().toString()) + QLatin1Char('\n');
    }
    return device.write(text.toUtf8()) >= 0;
}

QSettings::Format settingsFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("conf"), readSettingsFile, writeSettingsFile);
    return format;
}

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
    QSettings s(path, settingsFormat());
    return s.value(key, defaultValue);
}

QString settingText(const QString &key, const QString &defaultValue)
{
    return setting(key, defaultValue).toString();
}

QString settingPath(const QString &key, QString *problem)
{
    const QString path = settingText(key).trimmed();
    if (!hasControl(path))
        return path;
    if (problem)
        *problem = QStringLiteral("Il valore della chiave %1 nel file delle impostazioni %2 contiene un carattere di "
                                  "controllo e non è un percorso: scriverlo come C:\\Brex\\variazioni.txt, con "
                                  "barre rovesciate singole.")
                       .arg(key, settingsPath());
    return QString();
}

bool hasSetting(const QString &key)
{
    const QString path = settingsPath();
    if (!QFileInfo::exists(path))
        return false;
    QSettings s(path, settingsFormat());
    return s.contains(key);
}

bool setSetting(const QString &key, const QVariant &value)
{
    // A line end would split the line; no setting of the program holds a control character.
    if (hasControl(value.toString()))
        return false;
    const QString path = settingsPath();
    if (!ensurePrivateFile(path))
        return false;
    bool ok = false;
    {
        QSettings s(path, settingsFormat());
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
        QSettings s(path, settingsFormat());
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
    QSettings s(path, settingsFormat());
    QStringList groups = s.childGroups();
    groups.sort();
    return groups;
}

QStringList settingKeys(const QString &group)
{
    const QString path = settingsPath();
    if (!QFileInfo::exists(path))
        return {};
    QSettings s(path, settingsFormat());
    s.beginGroup(group);
    QStringList keys = s.childKeys();
    keys.sort();
    return keys;
}

} // namespace brex::platform

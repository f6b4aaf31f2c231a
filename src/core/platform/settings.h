#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The program's settings file: servers, accounts, passwords and places that must not live in the source,
// batch files or command lines. INI format, readable by the user only (mode 0600, folder 0700).
// The keys are listed in docs/settings.md.
namespace brex::platform {

// BREX_CONFIG when set, else ~/.config/brex/settings.conf.
QString settingsPath();

// Shown when the settings file names no maker server: the program has no built-in one to fall back to.
QString makerServerMissingText();

// Keys are "group/name" ("ftp/host", "programs/brexbat").
QVariant setting(const QString &key, const QVariant &defaultValue = {});
QString settingText(const QString &key, const QString &defaultValue = {});
bool hasSetting(const QString &key);
// Writes the value at once; creates the file (0600) and its folder (0700) when missing. False when the file
// cannot be written.
bool setSetting(const QString &key, const QVariant &value);
bool removeSetting(const QString &key);
// Names of the file's groups ("ftp_maker", "programs"), sorted; empty when there is no file.
QStringList settingGroups();
// Keys of one group, without the group's name.
QStringList settingKeys(const QString &group);

} // namespace brex::platform

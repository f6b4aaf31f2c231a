#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The program's settings file: servers, accounts, passwords and places that must not live in the source,
// batch files or command lines. INI lines read as a person writes them (a backslash stays a backslash, names in
// any letter case, comments after group lines and values, UTF-8 or Windows-1252; see settings.cpp), readable by
// the user only (mode 0600, folder 0700).
// The keys are listed in docs/settings.md.
namespace brex::platform {

// BREX_CONFIG when set, else ~/.config/brex/settings.conf.
QString settingsPath();

// Shown when the settings file names no maker server: the program has no built-in one to fall back to.
QString makerServerMissingText();

// Keys are "group/name" ("ftp/host", "programs/brexbat"), in any letter case.
QVariant setting(const QString &key, const QVariant &defaultValue = {});
QString settingText(const QString &key, const QString &defaultValue = {});
// A Windows path kept in the settings file ("C:\Trav\articoli.mdb"), blanks around it dropped; empty when the
// key is missing or empty. A value holding a control character is no path: it comes back empty, and *problem
// (when given) says so in Italian, naming the key and the file, for the caller's message.
QString settingPath(const QString &key, QString *problem = nullptr);
bool hasSetting(const QString &key);
// Writes the value at once, as a person would write it (a Windows path with single backslashes), so that it
// reads back whole; creates the file (0600) and its folder (0700) when missing. Only the key's line changes:
// every other line stays byte for byte, a missing key goes at the end of its group, a missing group at the end
// of the file. The file is replaced in one step and keeps its code page unless the value has no form in it
// (then the whole file becomes UTF-8). False when the file cannot be written or the value holds a control
// character (a line end would break the file). A write that fails (a full disk) leaves the old file byte for
// byte, and *error (when given) names the file and says why.
bool setSetting(const QString &key, const QVariant &value, QString *error = nullptr);
// Takes the key's lines out of the file; every other line stays as it stands.
bool removeSetting(const QString &key);
// Names of the file's groups ("ftp_maker", "programs"), in lower case, sorted; empty when there is no file.
QStringList settingGroups();
// Keys of one group (any letter case), without the group's name, in lower case, sorted.
QStringList settingKeys(const QString &group);

} // namespace brex::platform

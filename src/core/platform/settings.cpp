#include "core/platform/settings.h"

#include "core/platform/whole_file.h"
#include "core/values/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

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

void keepPrivate(const QString &path) { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); }

bool isControl(QChar c) { return c.category() == QChar::Other_Control; }

bool hasControl(const QString &text) { return std::any_of(text.begin(), text.end(), isControl); }

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The settings file is read as a person writes it, not with Qt's INI escapes (which drop "\T" and turn "\a",
// "\b", "\v" into control characters, so "C:\Trav\articoli.mdb" would arrive as "C:rav<BEL>rticoli.mdb"):
//   [group]            starts a group; "group/name" in the code. The name ends at the first "]"; the rest of
//                      the line is a comment
//   name = value       blanks around the name and the value are dropped; a ";" after a blank or a tab,
//                      outside quotes, starts a comment ("ab;cd" is a value)
//   ; or # first       a comment line
// Group and key names are read in any letter case, as Windows reads an INI file: the program's keys are all
// lower case, so names are taken in lower case. A file that is not UTF-8 is Windows-1252, as Notepad saves it.
// A backslash stays a backslash, so a Windows path is written as the docs show it. Files written by earlier
// versions through Qt double every backslash: a doubled backslash reads as one (no path of the program needs two
// in a row, every one starts with a drive letter), and \" reads as a quote. A value in double quotes keeps
// the blanks at its ends and any " ;" inside.

// Where a value's comment starts in the text after "=" (its size when there is none): at a ";" that follows a
// blank outside quotes. An escaped quote (\") and a doubled backslash are skipped, as readValue reads them.
qsizetype commentStart(QStringView text)
{
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()
            && (text.at(i + 1) == QLatin1Char('\\') || text.at(i + 1) == QLatin1Char('"')))
            ++i;
        else if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(';') && !quoted && i > 0 && isBlank(text.at(i - 1)))
            return i;
    }
    return text.size();
}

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
// stands before another backslash or a quote, quotes escaped, the whole in quotes when blanks start or end it,
// when it starts with ";" or when a ";" follows a blank in it (either would start a comment).
QString writtenValue(const QString &value)
{
    const bool quote = !value.isEmpty()
                       && (value.front().isSpace() || value.back().isSpace() || value.front() == QLatin1Char(';')
                           || value.contains(QLatin1String(" ;")) || value.contains(QLatin1String("\t;")));
    QString out;
    out.reserve(value.size() + 2);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const QChar next = i + 1 < value.size() ? value.at(i + 1) : QChar();
        if (c == QLatin1Char('"'))
            out += QStringLiteral("\\\"");
        else if (c == QLatin1Char('\\')
                 && (next == QLatin1Char('\\') || next == QLatin1Char('"') || (quote && next.isNull())))
            out += QStringLiteral("\\\\"); // a last backslash would escape the closing quote
        else
            out += c;
    }
    return quote ? QLatin1Char('"') + out + QLatin1Char('"') : out;
}

// "group/name" in lower case; a key without "/" belongs to no group.
QString groupOf(const QString &key)
{
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : key.left(slash);
}

QString joinKey(const QString &group, const QString &name)
{
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}

// The settings file line by line: each line's bytes as they stand in the file (its line end included), so a
// write changes only the line it must, and what the line says.
struct SettingsLine {
    enum class Kind { Other, Group, Setting };
    QByteArray bytes;
    Kind kind = Kind::Other;
    QString group; // a group line's group, or the group a setting belongs to
    QString name;  // a setting's name
    QString value;
    QString key() const { return joinKey(group, name); }
};

struct SettingsFile {
    QList<SettingsLine> lines;
    bool windows1252 = false;
    QByteArray lineEnd = "\n"; // as the file's first line ends

    QString decode(const QByteArray &bytes) const
    {
        return windows1252 ? fromWin1252(bytes) : QString::fromUtf8(bytes);
    }
    // False when the text has no form in the file's code page.
    bool encode(const QString &text, QByteArray *bytes) const
    {
        if (!windows1252) {
            *bytes = text.toUtf8();
            return true;
        }
        *bytes = toWin1252(text);
        return fromWin1252(*bytes) == text;
    }
};

// The group of the keys under a group line missing its "]": no name the program reads can be it.
const QString kNoGroupRead = QStringLiteral("[");

void parseLine(SettingsLine &line, const QString &text, const QString &group)
{
    const QStringView t = QStringView(text).trimmed();
    line.kind = SettingsLine::Kind::Other;
    line.group = group;
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close < 0) {
            // A group line missing its "]": the keys under it are of no group the program reads, rather than
            // of the group before it (a mistyped "[ftp_group" must not hand its password to "[ftp_maker]").
            line.group = kNoGroupRead;
            return;
        }
        line.kind = SettingsLine::Kind::Group;
        line.group = t.sliced(1, close - 1).trimmed().toString().toLower();
        return;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return; // no "name =": not a setting
    const QStringView rest = t.sliced(eq + 1);
    line.kind = SettingsLine::Kind::Setting;
    line.name = t.left(eq).trimmed().toString().toLower();
    line.value = readValue(rest.left(commentStart(rest)).trimmed().toString());
}

// Reads the file; an empty one when it is missing. False when it is there but cannot be read, so that a write
// never replaces a file it could not read with one holding only its own key.
bool readSettingsFile(const QString &path, SettingsFile &file)
{
    file = SettingsFile();
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    // The mark Notepad puts before UTF-8 stays in the first line's bytes; the text is read after it, and the
    // rest of the file tells the code page.
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless); // a cut sequence at the end counts
    (void)QString(utf8(QByteArrayView(bytes).sliced(bom)));
    file.windows1252 = utf8.hasError();
    QString group;
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype nl = bytes.indexOf('\n', start);
        const qsizetype end = nl < 0 ? bytes.size() : nl + 1;
        SettingsLine line;
        line.bytes = bytes.mid(start, end - start);
        const QString text = file.decode(start == 0 ? line.bytes.sliced(bom) : line.bytes);
        if (start == 0 && line.bytes.endsWith("\r\n"))
            file.lineEnd = "\r\n";
        parseLine(line, text, group);
        group = line.group;
        file.lines << line;
        start = end;
    }
    return true;
}

QMap<QString, QString> settingsMap()
{
    QMap<QString, QString> map;
    const QString path = settingsPath();
    SettingsFile file;
    if (!readSettingsFile(path, file))
        return map;
    for (const SettingsLine &line : file.lines) {
        if (line.kind == SettingsLine::Kind::Setting && line.group != kNoGroupRead)
            map.insert(line.key(), line.value); // a key given twice: the last one counts
    }
    return map;
}

// Replaces the file in one step (written whole beside it, then renamed), readable by the user only.
bool writeSettingsFile(const QString &path, const SettingsFile &file, QString *error = nullptr)
{
    if (!makePrivateDirs(QFileInfo(path).path())) {
        if (error)
            *error = QStringLiteral("Impossibile creare la cartella %1: %2").arg(QFileInfo(path).path(), writeFailure(errno));
        return false;
    }
    WholeFile out(path);
    if (out.open()) {
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        bool written = true;
        for (const SettingsLine &line : file.lines)
            written = written && out.write(line.bytes);
        if (written && out.commit()) {
            keepPrivate(path);
            return true;
        }
    }
    if (error)
        *error = out.errorText();
    return false;
}

// A line's bytes in the file's code page; a text that code page cannot hold turns the whole file into UTF-8
// first, with the same text.
QByteArray lineBytes(SettingsFile &file, const QString &text)
{
    QByteArray bytes;
    if (file.encode(text, &bytes))
        return bytes;
    for (SettingsLine &l : file.lines) {
        // A byte-order mark stays the mark, not three Windows-1252 letters.
        const qsizetype bom = l.bytes.startsWith("\xEF\xBB\xBF") && &l == &file.lines.front() ? 3 : 0;
        l.bytes = l.bytes.first(bom) + file.decode(l.bytes.sliced(bom)).toUtf8();
    }
    file.windows1252 = false;
    return text.toUtf8();
}

void insertLine(SettingsFile &file, qsizetype at, const QString &text)
{
    SettingsLine line;
    line.bytes = lineBytes(file, text + QString::fromLatin1(file.lineEnd));
    if (at > 0 && !file.lines.at(at - 1).bytes.endsWith('\n'))
        file.lines[at - 1].bytes += file.lineEnd; // the file's last line had no line end
    file.lines.insert(at, line);
}

// The setting's line with the new value; the name as the person wrote it, the blanks around the "=" and a
// comment after the value stay.
QString replacedLine(const SettingsFile &file, const SettingsLine &line, const QString &value)
{
    const QString text = file.decode(line.bytes);
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    const QStringView rest = QStringView(text).sliced(eq + 1);
    const qsizetype comment = commentStart(rest);
    qsizetype from = 0, to = comment;
    while (from < to && isBlank(rest.at(from)))
        ++from;
    while (to > from && rest.at(to - 1).isSpace())
        --to;
    if (from == to && comment < rest.size())
        from = to = comment - 1; // no value before the comment: the blank before its ";" stays before it
    return text.left(eq + 1) + rest.left(from).toString() + writtenValue(value) + rest.sliced(to).toString();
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
    const QMap<QString, QString> map = settingsMap();
    const auto it = map.constFind(key.toLower());
    return it == map.cend() ? defaultValue : QVariant(*it);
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
    return settingsMap().contains(key.toLower());
}

bool setSetting(const QString &key, const QVariant &value, QString *error)
{
    // A line end would split the line; no setting of the program holds a control character.
    const QString text = value.toString();
    if (hasControl(text))
        return false;
    const QString path = settingsPath();
    if (QFileInfo(path).isDir()) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere %1: %2").arg(path, writeFailure(EISDIR));
        return false;
    }
    SettingsFile file;
    if (!readSettingsFile(path, file))
        return false;
    const QString wanted = key.toLower();
    const QString group = groupOf(wanted);
    // The line that counts (the last one of the key) takes the value; a missing key goes after the last
    // setting or group line of its group, a missing group at the end.
    qsizetype found = -1, groupEnd = group.isEmpty() ? 0 : -1;
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const SettingsLine &line = file.lines.at(i);
        if (line.kind == SettingsLine::Kind::Setting && line.key() == wanted)
            found = i;
        if (line.kind != SettingsLine::Kind::Other && line.group == group)
            groupEnd = i + 1;
    }
    const QString name = group.isEmpty() ? wanted : wanted.mid(group.size() + 1);
    const QString newLine = name + QLatin1Char('=') + writtenValue(text);
    if (found >= 0) {
        const QString replaced = replacedLine(file, file.lines.at(found), text);
        file.lines[found].bytes = lineBytes(file, replaced);
    } else if (groupEnd >= 0) {
        insertLine(file, groupEnd, newLine);
    } else {
        if (!file.lines.isEmpty() && !file.decode(file.lines.back().bytes).trimmed().isEmpty())
            insertLine(file, file.lines.size(), QString());
        insertLine(file, file.lines.size(), QLatin1Char('[') + group + QLatin1Char(']'));
        insertLine(file, file.lines.size(), newLine);
    }
    return writeSettingsFile(path, file, error);
}

bool removeSetting(const QString &key)
{
    const QString path = settingsPath();
    if (!QFileInfo::exists(path))
        return true;
    SettingsFile file;
    if (!readSettingsFile(path, file))
        return false;
    const QString wanted = key.toLower();
    const qsizetype removed = file.lines.removeIf([&wanted](const SettingsLine &line) {
        return line.kind == SettingsLine::Kind::Setting && line.key() == wanted;
    });
    return removed == 0 || writeSettingsFile(path, file);
}

QStringList settingGroups()
{
    QStringList groups;
    for (const QString &key : settingsMap().keys()) {
        const QString group = groupOf(key);
        if (!group.isEmpty() && !groups.contains(group))
            groups << group;
    }
    groups.sort();
    return groups;
}

QStringList settingKeys(const QString &group)
{
    const QString wanted = group.toLower();
    QStringList keys;
    for (const QString &key : settingsMap().keys()) {
        const QString name = wanted.isEmpty() ? key : key.mid(wanted.size() + 1);
        if ((wanted.isEmpty() || groupOf(key) == wanted) && !name.contains(QLatin1Char('/')))
            keys << name;
    }
    return keys; // the map's order: sorted
}

} // namespace brex::platform

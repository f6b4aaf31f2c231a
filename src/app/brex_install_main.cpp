// brex-install: prepares an installation on this machine, and may be run again at any time (make run does,
// before every start). It creates what is missing and never overwrites a database:
//   - the drives folder (user only, 0700);
//   - the install folder "\Brex\" on the program drive, with the shipped empty main database dati.mdb;
//   - the stock-taking database "C:\Brex\datinv.mdb";
//   - "C:\brex\trasmissionebrex.exe", a copy of the built transmission program (a copy, not a link, so that
//     the running process is named after it), replaced only when it differs from the build;
//   - the settings file (0600) with the place of the built batch runner (key programs/brexbat).
// The store program's database "\merca\dati.mdb" belongs to that program and is not created (docs/install.md).
// The built programs are looked for next to this executable.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

#include "core/db/dbtypes.h"
#include "core/db/schema.h"
#include "core/platform/paths.h"
#include "core/platform/settings.h"

namespace {

constexpr QFile::Permissions kUserOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kUserOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

void say(const QString &line)
{
    QTextStream(stdout) << line << Qt::endl;
}

void fail(const QString &line)
{
    QTextStream(stderr) << "brex-install: " << line << Qt::endl;
}

bool prepareDrives()
{
    const QString root = brex::platform::drivesRoot();
    if (!QDir().mkpath(root)) {
        fail(QStringLiteral("impossibile creare la cartella delle unità %1").arg(root));
        return false;
    }
    // It holds the databases and the settings' companions: readable by the user only.
    QFile::setPermissions(root, kUserOnlyFolder);
    return true;
}

// Creates the database at a Windows path from the shipped schema, only when no file is there.
bool ensureDatabase(const QString &windowsPath, brex::db::SchemaKind kind)
{
    if (brex::platform::exists(windowsPath)) {
        say(QStringLiteral("Archivio %1 già presente: non modificato.").arg(windowsPath));
        return true;
    }
    const QString host = brex::platform::hostPathForWrite(windowsPath);
    try {
        brex::db::createDatabase(host, kind);
    } catch (const brex::db::DbError &e) {
        fail(QStringLiteral("impossibile creare l'archivio %1: %2").arg(windowsPath, e.text()));
        return false;
    }
    say(QStringLiteral("Creato l'archivio %1.").arg(windowsPath));
    return true;
}

QByteArray contentsOf(const QString &hostFile, bool *ok)
{
    QFile f(hostFile);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

// Copies the built transmission program to the fixed place the order editor starts it from.
bool ensureTransmissionProgram(const QString &buildDir)
{
    const QString windowsPath = QStringLiteral("C:\\brex\\trasmissionebrex.exe");
    const QString source = buildDir + QStringLiteral("/trasmissionebrex");
    bool ok = false;
    const QByteArray program = contentsOf(source, &ok);
    if (!ok) {
        fail(QStringLiteral("programma di trasmissione non trovato: %1").arg(source));
        return false;
    }
    const QString target = brex::platform::hostPathForWrite(windowsPath);
    if (QFileInfo(target).isFile()) {
        bool readable = false;
        if (contentsOf(target, &readable) == program && readable) {
            say(QStringLiteral("%1 già aggiornato.").arg(windowsPath));
            return true;
        }
    }
    // Written beside the target and renamed over it: a copy that is running keeps its old file, and a
    // failure leaves the previous copy in place.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(program) != program.size()) {
        fail(QStringLiteral("impossibile scrivere %1").arg(windowsPath));
        return false;
    }
    out.setPermissions(kUserOnlyFolder); // rwx for the user only
    if (!out.commit()) {
        fail(QStringLiteral("impossibile scrivere %1").arg(windowsPath));
        return false;
    }
    QFile::setPermissions(target, kUserOnlyFolder);
    say(QStringLiteral("Copiato il programma di trasmissione in %1.").arg(windowsPath));
    return true;
}

// The settings file, readable by the user only, with the place of the batch runner. An existing file keeps
// everything it holds; only a missing batch-runner entry is added.
bool ensureSettings(const QString &buildDir)
{
    const QString path = brex::platform::settingsPath();
    const bool existed = QFileInfo::exists(path);
    if (!brex::platform::hasSetting(QStringLiteral("programs/brexbat"))) {
        const QString brexbat = QFileInfo(buildDir + QStringLiteral("/brexbat")).absoluteFilePath();
        QString error;
        if (!brex::platform::setSetting(QStringLiteral("programs/brexbat"), brexbat, &error)) {
            fail(error.isEmpty() ? QStringLiteral("impossibile scrivere il file delle impostazioni %1").arg(path) : error);
            return false;
        }
        say(existed ? QStringLiteral("Aggiunto il percorso di brexbat al file delle impostazioni %1.").arg(path)
                    : QStringLiteral("Creato il file delle impostazioni %1.").arg(path));
    } else {
        say(QStringLiteral("File delle impostazioni %1 già presente: non modificato.").arg(path));
    }
    if (!existed)
        QFile::setPermissions(path, kUserOnlyFile);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    brex::db::registerResources();
    const QString buildDir = QCoreApplication::applicationDirPath();

    bool ok = prepareDrives();
    if (ok) {
        const QString drive = brex::platform::programDrive();
        if (brex::platform::makeFolder(drive + QStringLiteral("\\Brex\\")).isEmpty()) {
            fail(QStringLiteral("impossibile creare la cartella di installazione %1\\Brex\\").arg(drive));
            ok = false;
        }
        ok = ensureDatabase(drive + QStringLiteral("\\Brex\\dati.mdb"), brex::db::SchemaKind::Main) && ok;
        ok = ensureDatabase(QStringLiteral("C:\\Brex\\datinv.mdb"), brex::db::SchemaKind::Inventory) && ok;
        ok = ensureTransmissionProgram(buildDir) && ok;
        ok = ensureSettings(buildDir) && ok;
    }
    if (!ok) {
        fail(QStringLiteral("installazione non completata."));
        return 1;
    }
    say(QStringLiteral("Installazione pronta."));
    return 0;
}

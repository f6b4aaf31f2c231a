#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Running processes, read from /proc. A process is known by argv[0] (the kernel's short name is cut at 15
// characters and the executable link resolves symlinks, so neither would show "TrasmissioneBrex.exe").
namespace brex::platform {

struct ProcessEntry {
    qint64 pid = 0;
    QString argv0;
};

// The processes of the current user (real uid), this process included; zombies and kernel threads (empty
// command line) are left out.
QList<ProcessEntry> listOwnProcesses();

// The base name of argv[0] (after the last "/").
QString processBaseName(const QString &argv0);

class ProcessTerminator {
public:
    virtual ~ProcessTerminator();
    // Sends SIGTERM to every own process whose argv[0] base name ends with `name`, case ignored; never to
    // this process; an empty name does nothing. Does not wait; failures are ignored.
    virtual void terminateEndingWith(const QString &name);
};

ProcessTerminator &terminator();
// nullptr restores the real terminator. Not owned.
void setTerminator(ProcessTerminator *terminator);

// Records the names and terminates nothing.
class RecordingTerminator : public ProcessTerminator {
public:
    void terminateEndingWith(const QString &name) override { m_names.append(name); }
    const QStringList &names() const { return m_names; }
    void clear() { m_names.clear(); }

private:
    QStringList m_names;
};

} // namespace brex::platform

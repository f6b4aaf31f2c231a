#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/platform/launcher.h"
#include "core/platform/messages.h"
#include "core/platform/processes.h"
#include "support/printers.h"

namespace brex::test {

// Every test that touches files gets a fresh drives root (with C: and the install folder "\Brex\", which is
// also the current directory), its own settings file, and finds every process-wide value in its start state.
// Message boxes are answered by a scripted responder, programs are recorded instead of started, and process
// terminations are recorded instead of done; everything is put back when the test ends.
class BrexTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute Linux path of a file under the drives root, e.g. hostPath("c/Brex/dati.mdb").
    QString hostPath(const QString &relative) const;
    QString drivesRoot() const { return m_root.path() + QStringLiteral("/drives"); }
    QString configPath() const { return m_root.path() + QStringLiteral("/settings.conf"); }
    // A scratch folder of the test outside the drives root.
    QString tempPath(const QString &relative = {}) const;

    // Writes bytes to a file under the drives root (folders created); returns its host path.
    QString writeHostFile(const QString &relative, const QByteArray &bytes) const;
    // Bytes of a file under the drives root (empty when missing).
    QByteArray readHostFile(const QString &relative) const;

    // Messages shown during the test (texts, icons, titles) and the answers to give.
    platform::ScriptedResponder &messages() { return m_messages; }
    // Programs started during the test.
    platform::RecordingLauncher &launches() { return m_launches; }
    // Names given to the process terminator during the test.
    platform::RecordingTerminator &terminations() { return m_terminations; }

    // Permission bits of a host file or folder (0600, 0700), -1 when missing.
    static int fileMode(const QString &hostPathText);

    // Points the settings key programs/brexbat at the built batch runner (for tests of the real launcher).
    void configureBrexbat() const;

private:
    QTemporaryDir m_root;
    QByteArray m_oldCwd;
    platform::ScriptedResponder m_messages;
    platform::RecordingLauncher m_launches;
    platform::RecordingTerminator m_terminations;
};

} // namespace brex::test

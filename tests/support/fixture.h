#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace brex::test {

// Every test that touches files gets a fresh drives root (with C: and the install folder "\Brex\")
// and its own settings file, and finds every process-wide value in its start state.
class BrexTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute Linux path of a file under the drives root, e.g. hostPath("c/Brex/dati.mdb").
    QString hostPath(const QString &relative) const;
    QString drivesRoot() const { return m_root.path() + QStringLiteral("/drives"); }
    QString configPath() const { return m_root.path() + QStringLiteral("/settings.conf"); }

private:
    QTemporaryDir m_root;
};

} // namespace brex::test

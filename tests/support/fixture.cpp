#include "support/fixture.h"

#include <QDir>

namespace brex::test {

void BrexTest::SetUp()
{
    ASSERT_TRUE(m_root.isValid());
    QDir().mkpath(drivesRoot() + QStringLiteral("/c/Brex"));
    qputenv("BREX_DRIVES", drivesRoot().toLocal8Bit());
    qputenv("BREX_DRIVE", "C");
    qputenv("BREX_CONFIG", configPath().toLocal8Bit());
}

void BrexTest::TearDown()
{
}

QString BrexTest::hostPath(const QString &relative) const
{
    return drivesRoot() + QLatin1Char('/') + relative;
}

} // namespace brex::test

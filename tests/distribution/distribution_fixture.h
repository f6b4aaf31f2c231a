#pragma once

#include <QApplication>
#include <QDateTime>
#include <QVariant>
#include <initializer_list>
#include <utility>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::distribution::test {

inline const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");
inline const QString kStoreDb = QStringLiteral("C:\\merca\\dati.mdb");

// A line of acq_var.txt: the kind at 11, the date at 20, then the given fields at their columns.
inline QString packageRecord(const char *kind, std::initializer_list<std::pair<int, QString>> fields)
{
    QString r(270, u' ');
    const auto put = [&r](int column, const QString &value) { r.replace(column - 1, value.size(), value); };
    put(1, QStringLiteral("0000000001"));
    put(11, QLatin1String(kind));
    put(20, QStringLiteral("20240314"));
    for (const auto &[column, value] : fields)
        put(column, value);
    return r;
}

// A shop installed in "C:\Brex\" with a fresh main database, the store program's database in "C:\merca\",
// and the date fixed at 15/03/2024.
class DistributionTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        brex::test::installMainDatabase();
        brex::test::installStoreDatabase();
        Perfil &p = mod().perfil;
        p.disco = QStringLiteral("C:");
        p.cartel = QStringLiteral("\\Brex\\");
        p.perdat = kDb;
        p.permer = kStoreDb;
        mod().parneg.codcli = 1;
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    }
    void TearDown() override
    {
        platform::windows().reset();
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // A file of the install folder, written as bytes.
    QString putFile(const QString &name, const QByteArray &bytes = "x") const
    {
        return writeHostFile(QStringLiteral("c/Brex/") + name, bytes);
    }

    static int count(const QString &dbPath, const QString &sql)
    {
        db::DataSource src;
        src.setDatabaseName(dbPath);
        src.setRecordSource(sql);
        src.refresh();
        return src.recordCount();
    }
    // One field of the first row of a query (invalid when there is no row).
    static QVariant value(const QString &dbPath, const QString &sql, const QString &field)
    {
        return brex::test::queryValue(dbPath, sql, field);
    }

    template <class W = QWidget>
    static W *child(QWidget *w, const char *name)
    {
        return w->findChild<W *>(QLatin1String(name));
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace brex::distribution::test

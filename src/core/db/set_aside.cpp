#include "core/db/set_aside.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include "core/db/database.h"
#include "core/db/database_p.h"
#include "core/db/recordset.h"
#include "core/db/transaction.h"
#include "core/platform/paths.h"

namespace brex::db {

using detail::Statement;

namespace {

const QString kAsideSuffix = QStringLiteral(".in-acquisizione");

// ".<name>.<16 hex digits>.in-acquisizione": the random part makes every import's aside name its own, so the
// record of an earlier import of a file with the same name never speaks for a later one.
QString asideName(const QString &fileName)
{
    const QString token = QUuid::createUuid().toString(QUuid::Id128).left(16);
    return QStringLiteral(".") + fileName + u'.' + token + kAsideSuffix;
}

// The file name an aside name stands for; empty when `name` is not one. Names without the random part are
// those of older versions, which recorded nothing.
QString originalName(const QString &name)
{
    if (!name.startsWith(u'.') || !name.endsWith(kAsideSuffix))
        return {};
    const QString middle = name.mid(1, name.size() - 1 - kAsideSuffix.size());
    static const QRegularExpression withToken(QStringLiteral("^(.+)\\.[0-9a-f]{16}$"));
    const QRegularExpressionMatch m = withToken.match(middle);
    return m.hasMatch() ? m.captured(1) : middle;
}

bool hasImportedFilesTable(Database &db)
{
    const QString wanted = QString::fromLatin1(kImportedFilesTable);
    for (const QString &t : db.tableNames())
        if (t.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isRecorded(Database &db, const QString &name)
{
    Statement st(db.d(), QStringLiteral("SELECT count(*) FROM %1 WHERE nome = ?1").arg(QLatin1String(kImportedFilesTable)));
    st.bind(1, name);
    return st.step() && sqlite3_column_int(st.get(), 0) > 0;
}

void forget(Database &db, const QString &name)
{
    Statement st(db.d(), QStringLiteral("DELETE FROM %1 WHERE nome = ?1").arg(QLatin1String(kImportedFilesTable)));
    st.bind(1, name);
    st.run();
}

} // namespace

QString importedFilesTableDdl()
{
    return QStringLiteral("create table [%1] ([nome] text(255), [data] date)").arg(QLatin1String(kImportedFilesTable));
}

SetAsideFile::~SetAsideFile()
{
    putBack();
}

bool SetAsideFile::setAside(const std::shared_ptr<Database> &db, const QString &windowsPath, QString *why)
{
    if (!db || db->d()->connection()->transactionDepth == 0)
        throw DbError(QStringLiteral("Il file viene messo da parte solo dentro una transazione"),
                      db ? db->windowsPath() : QString());
    putBack();
    const QString host = platform::hostPath(windowsPath);
    const QFileInfo fi(host);
    const QString name = asideName(fi.fileName());
    const QString aside = fi.dir().filePath(name);
    if (!fi.isFile() || !QFile::rename(host, aside)) {
        *why = QStringLiteral("il file %1 non può essere spostato").arg(fi.fileName());
        return false;
    }
    m_db = db;
    m_original = host;
    m_aside = aside;
    m_pending = true;
    try {
        Recordset files = db->openTable(QString::fromLatin1(kImportedFilesTable));
        files.addNew();
        files.setField(QStringLiteral("nome"), name);
        files.setField(QStringLiteral("data"), QDateTime::currentDateTime());
        files.update();
    } catch (...) {
        putBack();
        throw;
    }
    return true;
}

void SetAsideFile::committed()
{
    if (!m_pending)
        return;
    if (m_db->d()->connection()->transactionDepth > 0)
        throw DbError(QStringLiteral("Il file messo da parte si elimina solo dopo la conferma delle modifiche"),
                      m_db->windowsPath());
    m_pending = false;
    QFile::remove(m_aside);
    // The record only speaks for a file still aside; one left behind (the program dying right here) is harmless.
    try {
        forget(*m_db, QFileInfo(m_aside).fileName());
    } catch (const DbError &) {
    }
    m_db.reset();
}

void SetAsideFile::putBack()
{
    if (!m_pending)
        return;
    m_pending = false;
    if (!QFileInfo::exists(m_original))
        QFile::rename(m_aside, m_original);
    m_db.reset();
}

void restoreSetAsideFiles(const QString &windowsFolder, const QString &dbWindowsPath)
{
    const QDir dir(platform::hostPath(windowsFolder));
    if (!dir.exists())
        return;
    QStringList leftovers;
    for (const QString &name : dir.entryList({QStringLiteral(".*") + kAsideSuffix}, QDir::Files | QDir::Hidden))
        if (!originalName(name).isEmpty())
            leftovers << name;
    if (leftovers.isEmpty())
        return;

    std::shared_ptr<Database> db = Database::open(dbWindowsPath);
    // A write transaction: an import committing in another program right now is waited for, so its file is
    // never taken for one whose import failed.
    Transaction tr(db);
    const bool recorded = hasImportedFilesTable(*db);
    for (const QString &name : std::as_const(leftovers)) {
        if (recorded && isRecorded(*db, name)) {
            // Its rows were committed: the file is done with.
            if (QFile::remove(dir.filePath(name)))
                forget(*db, name);
            continue;
        }
        const QString original = originalName(name);
        if (!dir.exists(original))
            QFile::rename(dir.filePath(name), dir.filePath(original));
    }
    tr.commit();
}

} // namespace brex::db

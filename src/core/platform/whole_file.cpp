#include "core/platform/whole_file.h"

#include "core/platform/paths.h"

#include <QFileInfo>

#include <cerrno>

namespace brex::platform {

WholeFile::WholeFile(const QString &hostPath) : m_path(hostPath), m_file(hostPath) {}

bool WholeFile::open()
{
    // Qt refuses a folder in the file's place itself, with no errno and an English text.
    if (QFileInfo(m_path).isDir())
        return fail(EISDIR);
    errno = 0;
    return m_file.open(QIODevice::WriteOnly) || fail(errno);
}

void WholeFile::setPermissions(QFileDevice::Permissions permissions) { m_file.setPermissions(permissions); }

bool WholeFile::write(QByteArrayView bytes)
{
    if (!m_why.isEmpty())
        return false;
    errno = 0;
    return m_file.write(bytes.data(), bytes.size()) == bytes.size() || fail(errno);
}

bool WholeFile::commit()
{
    if (!m_why.isEmpty())
        return false;
    errno = 0;
    if (!m_file.flush())
        return fail(errno);
    errno = 0;
    return m_file.commit() || fail(errno);
}

void WholeFile::cancel()
{
    if (!m_file.isOpen())
        return;
    // commit() after cancelWriting() removes the temporary file instead of renaming it.
    m_file.cancelWriting();
    m_file.commit();
}

QString WholeFile::errorText() const
{
    return QStringLiteral("Impossibile scrivere %1: %2").arg(shownPath(m_path), m_why);
}

bool WholeFile::fail(int error)
{
    // A system call that failed leaves its errno; a failure Qt finds itself (a folder in the file's place) has
    // only its own text.
    m_why = error != 0 ? writeFailure(error) : m_file.errorString();
    cancel();
    return false;
}

bool writeWholeFile(const QString &hostPath, QByteArrayView bytes, QString *why)
{
    WholeFile out(hostPath);
    if (out.open() && out.write(bytes) && out.commit())
        return true;
    if (why)
        *why = out.why();
    return false;
}

QString writeFailure(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("spazio esaurito sul disco");
    case EDQUOT:
        return QStringLiteral("spazio concesso all'utente esaurito");
    case EACCES:
    case EPERM:
        return QStringLiteral("accesso negato");
    case EROFS:
        return QStringLiteral("disco protetto in scrittura");
    case EIO:
        return QStringLiteral("errore del disco");
    case EFBIG:
        return QStringLiteral("file troppo grande");
    case ENAMETOOLONG:
        return QStringLiteral("nome troppo lungo");
    case EISDIR:
        return QStringLiteral("esiste una cartella con questo nome");
    case EEXIST:
        return QStringLiteral("esiste già un file con questo nome");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("cartella inesistente");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    default:
        return QStringLiteral("errore di sistema %1").arg(error);
    }
}

} // namespace brex::platform

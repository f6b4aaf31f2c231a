#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

// A file written whole: its bytes go to a temporary file beside it, which is renamed over it only once every
// byte reached the file. Any failure (a short write, a flush the disk refuses, the rename) drops the temporary
// file and leaves the old file byte for byte.
//
// QSaveFile alone is not enough here: it keeps a write smaller than its buffer (16 KB) in memory, writes it
// inside commit(), and Qt 6.4's commit() does not see that write fail, so a full disk used to rename a short or
// empty file over the old one and report success. The flush is done and checked before the commit.
//
//   WholeFile out(hostPath);
//   if (!out.open() || !out.write(a) || !out.write(b) || !out.commit())
//       error = out.errorText();   // "Impossibile scrivere C:\Brex\F12.txt: spazio esaurito sul disco"
namespace brex::platform {

class WholeFile {
public:
    explicit WholeFile(const QString &hostPath);
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // Makes the temporary file beside the target. An existing target's permissions carry over.
    bool open();
    // Permissions of the file once renamed into place (after open()).
    void setPermissions(QFileDevice::Permissions permissions);
    // Appends the bytes; false when not all of them went out, and the write is then given up.
    bool write(QByteArrayView bytes);
    // Writes out what is still buffered and checks it, then renames the temporary file over the target.
    bool commit();
    // Gives the write up: the temporary file goes, the target stays as it was.
    void cancel();

    // After a failure: why, in Italian ("spazio esaurito sul disco").
    QString why() const { return m_why; }
    // After a failure: the file, by its Windows path when it lies in the drives, and why
    // ("Impossibile scrivere C:\Brex\F12.txt: spazio esaurito sul disco").
    QString errorText() const;

private:
    bool fail(int error);

    QString m_path;
    QSaveFile m_file;
    QString m_why;
};

// Writes `bytes` whole as the file at hostPath (see WholeFile). False with *why (when given) set when it could
// not, the old file untouched.
bool writeWholeFile(const QString &hostPath, QByteArrayView bytes, QString *why = nullptr);

// Why a file could not be written, in Italian, for an errno value (strerror speaks the machine's language,
// often English).
QString writeFailure(int error);

} // namespace brex::platform

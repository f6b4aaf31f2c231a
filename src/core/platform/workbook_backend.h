#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/platform/workbook.h"

// What the workbook front end needs from a file format. Only the workbook files use it.
namespace brex::platform::detail {

class Book {
public:
    virtual ~Book() = default;

    virtual bool readOnly() const = 0;
    virtual int maxRows() const = 0;
    virtual int maxColumns() const = 0;
    virtual QStringList sheetNames() const = 0;
    // Rows and columns from 1, already checked against the limits above.
    virtual CellValue value(int sheet, int row, int column) const = 0;
    virtual QString text(int sheet, int row, int column) const = 0;
    virtual void write(int sheet, int row, int column, const CellValue &value) = 0;
    // The whole workbook as xlsx bytes, with what was written; nullopt (and *why) when it cannot be built.
    virtual std::optional<QByteArray> serialize(QString *why) = 0;
    // The bytes of serialize() are now the file's content.
    virtual void saved(const QByteArray &bytes) = 0;
};

struct WorkbookState {
    std::unique_ptr<Book> book;
    QString path;
    QString error;
};

// A new xlsx workbook with one empty sheet "Foglio1"; nullptr (*why) only when memory runs out.
std::unique_ptr<Book> newXlsxBook(QString *why);
// An xlsx package read from its bytes; nullptr when it is not a readable workbook (*why: a short reason).
std::unique_ptr<Book> openXlsxBook(const QByteArray &bytes, QString *why);
// An old-format workbook read through FreeXL; nullptr with *why on failure, *passwordProtected when the
// file is encrypted.
std::unique_ptr<Book> openXlsBook(const QString &path, QString *why, bool *passwordProtected);

// For tests: a function the reading child process runs before it reads (a crash injected there stands for
// FreeXL crashing on a damaged file); nullptr for none.
void setXlsChildFault(void (*fault)());

} // namespace brex::platform::detail

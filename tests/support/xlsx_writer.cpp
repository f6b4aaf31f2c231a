/*
 * Builds a minimal .xlsx workbook for tests: five XML parts are assembled in memory, then zipped
 * with libzip into the host file. The content-types part declares the workbook and the sheet. The
 * root relationships point at the workbook, which names the one sheet under rId1. The workbook's
 * own relationships map rId1 to sheet1.xml, whose rows sheetXml writes. The parts must stay alive
 * until zip_close, because libzip reads buffer sources only when it writes the archive.
 */
#include "support/xlsx_writer.h"

#include <QFile>

#include <gtest/gtest.h>
#include <zip.h>

namespace brex::test {

namespace {

// toHtmlEscaped turns &, <, > and " into entities, which covers both element text and the quoted
// name attribute.
QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Maps a 1-based column to a single letter: 1 gives A, 3 gives C. The result is always one
// character, so a row can only reach column Z.
QString columnLetter(int column)
{
    return QString(QChar(u'A' + column - 1));
}

// An .xlsx package with one worksheet of the given name: numbers as numbers, texts as inline texts.
QByteArray sheetXml(const QList<XlsxRow> &rows)
{
    // Built as one string and converted to UTF-8 at the end, so texts with accents are written as
    // proper UTF-8.
    QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                 R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                                 R"(<sheetData>)");
    // Rows are numbered from 1, so the list's first entry is row 1.
    for (int r = 0; r < rows.size(); ++r) {
        xml += QStringLiteral(R"(<row r="%1">)").arg(r + 1);
        for (int c = 0; c < rows[r].size(); ++c) {
            // For r = 0 and c = 1 the reference is "B1".
            const QString ref = columnLetter(c + 1) + QString::number(r + 1);
            // Seventeen significant digits let any double be read back as exactly the same value.
            // A monostate or an empty text writes no <c> element, and later cells keep their own
            // reference, so the gap stays a blank cell.
            if (const double *n = std::get_if<double>(&rows[r][c]))
                xml += QStringLiteral(R"(<c r="%1"><v>%2</v></c>)").arg(ref, QString::number(*n, 'g', 17));
            else if (const QString *t = std::get_if<QString>(&rows[r][c]); t && !t->isEmpty())
                xml += QStringLiteral(R"(<c r="%1" t="inlineStr"><is><t>%2</t></is></c>)").arg(ref, xmlEscaped(*t));
        }
        xml += QStringLiteral("</row>");
    }
    xml += QStringLiteral("</sheetData></worksheet>");
    return xml.toUtf8();
}

} // namespace

// The ASSERT macros return from this void function on failure, so later parts are not attempted
// once one step fails.
void writeXlsx(const QString &hostPath, const QString &sheetName, const QList<XlsxRow> &rows)
{
    const QByteArray types =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
        R"(</Types>)";
    const QByteArray rootRels =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
        R"(</Relationships>)";
    const QByteArray workbook =
        QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                       R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                       R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                       R"(<sheets><sheet name="%1" sheetId="1" r:id="rId1"/></sheets></workbook>)")
            .arg(xmlEscaped(sheetName))
            .toUtf8();
    const QByteArray workbookRels =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(</Relationships>)";
    const QByteArray sheet = sheetXml(rows);
    // The names are the package paths that the relationship targets and the content-type overrides
    // refer to, so a name changed here must change there too.
    const std::pair<const char *, const QByteArray *> parts[] = {{"[Content_Types].xml", &types},
                                                                 {"_rels/.rels", &rootRels},
                                                                 {"xl/workbook.xml", &workbook},
                                                                 {"xl/_rels/workbook.xml.rels", &workbookRels},
                                                                 {"xl/worksheets/sheet1.xml", &sheet}};
    // Written with the library the workbook reader uses, so the package is one it checks as consistent.
    int error = 0;
    // ZIP_TRUNCATE replaces any existing file at the path instead of adding parts to it.
    zip_t *zip = zip_open(QFile::encodeName(hostPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << hostPath.toStdString();
    for (const auto &[name, bytes] : parts) {
        // A freep of 0 leaves the bytes owned by the QByteArrays above; they outlive zip_close,
        // which is where libzip reads them.
        zip_source_t *source = zip_source_buffer(zip, bytes->constData(), zip_uint64_t(bytes->size()), 0);
        ASSERT_GE(zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    // Nothing reaches the disk until zip_close, so write errors only show here.
    ASSERT_EQ(zip_close(zip), 0);
}

} // namespace brex::test

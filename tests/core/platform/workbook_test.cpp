// Spreadsheet workbooks: real files made by a spreadsheet application (tests/fixtures/spreadsheet), read
// cell by cell in both formats, written, saved and read back; the packages are checked entry by entry.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <string>

#include "core/platform/workbook.h"
#include "core/platform/workbook_format.h"
#include "support/fixture.h"

namespace brex::platform {
// Readable failure messages for cell values.
void PrintTo(const CellValue &v, std::ostream *os)
{
    // Indexed by the Kind value, so the five names must stay in the enum's order. Being in
    // CellValue's namespace lets gtest find PrintTo when it prints a failed comparison.
    static const char *const kinds[] = {"vuota", "numero", "testo", "booleano", "errore"};
    *os << kinds[static_cast<int>(v.kind)] << " " << v.number << " \"" << v.text.toStdString() << "\""
        << (v.date ? " (data)" : "");
}
} // namespace brex::platform

using brex::platform::CellValue;
using brex::platform::Workbook;
using brex::platform::Worksheet;

namespace {

QString fixture(const char *name)
{
    // BREX_FIXTURES_DIR is joined to the literal at compile time, so the macro must expand to a
    // string literal.
    return QStringLiteral(BREX_FIXTURES_DIR "/spreadsheet/") + QLatin1String(name);
}

// Every entry of a zip package, by name.
std::map<std::string, std::string> zipEntries(const QString &path)
{
    // Maps each entry name to its raw bytes. If the file cannot be opened as a zip the map is
    // empty. Comparing two maps with == compares whole packages regardless of entry order.
    std::map<std::string, std::string> out;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return out;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        // Sized from the entry's stat, so binary data with zero bytes is kept whole.
        std::string data(st.size, '\0');
        zip_file_t *f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out[st.name] = data;
    }
    zip_close(z);
    return out;
}

pugi::xml_node cellXml(const pugi::xml_document &doc, const char *ref)
{
    // An XPath match on the r attribute. With no match pugixml returns a null node, whose
    // attributes and children read as empty, so callers can test for absence directly.
    return doc.select_node((std::string("//c[@r='") + ref + "']").c_str()).node();
}

CellValue number(double v)
{
    return CellValue::ofNumber(v);
}
CellValue text(const char *s)
{
    return CellValue::ofText(QString::fromUtf8(s));
}
CellValue date(double serial)
{
    return CellValue::ofDate(serial);
}

// The fixture's host paths let files be written under c/Brex; the workbooks are opened and saved
// there.
class WorkbookTest : public brex::test::BrexTest {
protected:
    // A copy of a fixture under a name of the test's choosing (the name says nothing of the content).
    QString copyFixture(const char *name, const QString &as)
    {
        // The existing file is removed first because QFile::copy does not overwrite. The owner is
        // given read and write access so the workbook can save over its copy.
        const QString target = hostPath(QStringLiteral("c/Brex/") + as);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(fixture(name), target));
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
};

// ---------------------------------------------------------------------------------------------------------
// Reading: the same sheet saved by the spreadsheet application as xlsx and as old xls.

struct CellCase {
    // Rows and columns are 1-based: (1, 1) is the heading cell A1.
    int row;
    int column;
    CellValue value;        // as read from the xlsx file
    const char *xlsxText;   // as the cell shows it there
    CellValue xlsValue;     // as read from the xls file
    const char *xlsText;
};

TEST_F(WorkbookTest, ReadsEveryCellOfBothFormats)
{
    // Each case gives the value and the shown text for both files. For 8001234567890 the "0"
    // format shows every digit, whereas General would give "8,00123E+12". For 0.15 the "0%" format
    // multiplies by 100 and shows "15%".
    const CellCase cases[] = {
        {1, 1, text("Codice"), "Codice", text("Codice"), "Codice"},
        {1, 5, text("Quantità"), "Quantità", text("Quantità"), "Quantità"},
        // A code kept as a number with the format "0": shown in full.
        {2, 1, number(8001234567890), "8001234567890", number(8001234567890), "8001234567890"},
        {2, 2, text("Caffè macinato"), "Caffè macinato", text("Caffè macinato"), "Caffè macinato"},
        // "#,##0.00": thousands "." and decimal ","; the old format's number formats are not available.
        {2, 3, number(1234.5), "1.234,50", number(1234.5), "1234,5"},
        {2, 4, date(45366), "15/03/2024", date(45366), "15/03/2024"},
        {2, 5, number(12), "12", number(12), "12"},
        {3, 1, number(80012345), "80012345", number(80012345), "80012345"},
        {3, 2, text("Acqua naturale 1,5 l"), "Acqua naturale 1,5 l", text("Acqua naturale 1,5 l"), "Acqua naturale 1,5 l"},
        {3, 3, number(0.5), "0,50", number(0.5), "0,5"},
        {3, 4, CellValue(), "", CellValue(), ""},
        {3, 5, number(2.75), "2,75", number(2.75), "2,75"},
        // A text of digits stays a text.
        {4, 1, text("00123"), "00123", text("00123"), "00123"},
        {4, 2, CellValue(), "", CellValue(), ""},
        {4, 3, number(-3.2), "-3,20", number(-3.2), "-3,2"},
        {4, 4, number(0.15), "15%", number(0.15), "0,15"},
        // A formula: its stored result in xlsx; FreeXL gives formula cells of old files as empty.
        {4, 5, number(14.75), "14,75", CellValue(), ""},
        // Beyond the used range.
        {50, 30, CellValue(), "", CellValue(), ""},
    };

    Workbook xlsx;
    ASSERT_TRUE(xlsx.open(fixture("elenco.xlsx"))) << xlsx.errorText().toStdString();
    Workbook xls;
    ASSERT_TRUE(xls.open(fixture("elenco.xls"))) << xls.errorText().toStdString();
    // Only the xlsx workbook can be written; the old format opens read only.
    EXPECT_FALSE(xlsx.isReadOnly());
    EXPECT_TRUE(xls.isReadOnly());

    for (Workbook *wb : {&xlsx, &xls}) {
        EXPECT_EQ(wb->worksheetNames(), QStringList({QStringLiteral("Foglio1"), QStringLiteral("Riepilogo")}));
        EXPECT_EQ(wb->worksheetCount(), 2);
    }
    const auto sheetX = xlsx.worksheet(QStringLiteral("Foglio1"));
    // Sheets are looked up by name or by 1-based number; number 1 is "Foglio1".
    const auto sheetB = xls.worksheet(1);
    ASSERT_TRUE(sheetX && sheetB);

    for (const CellCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "riga " << c.row << " colonna " << c.column);
        const CellValue vx = sheetX->value(c.row, c.column);
        const CellValue vb = sheetB->value(c.row, c.column);
        EXPECT_EQ(vx.kind, c.value.kind);
        EXPECT_EQ(vx.text, c.value.text);
        // Compared within 1e-9 because decimals such as 2.75 or -3.2 are read back as doubles from
        // the files.
        EXPECT_NEAR(vx.number, c.value.number, 1e-9);
        EXPECT_EQ(vx.date, c.value.date);
        EXPECT_EQ(sheetX->text(c.row, c.column), QString::fromUtf8(c.xlsxText));
        EXPECT_EQ(vb.kind, c.xlsValue.kind);
        EXPECT_EQ(vb.text, c.xlsValue.text);
        EXPECT_NEAR(vb.number, c.xlsValue.number, 1e-9);
        EXPECT_EQ(vb.date, c.xlsValue.date);
        EXPECT_EQ(sheetB->text(c.row, c.column), QString::fromUtf8(c.xlsText));
    }

    // The value as the program's locale writes it, whatever the cell's format.
    EXPECT_EQ(sheetX->value(2, 3).toString(), QStringLiteral("1234,5"));
    EXPECT_EQ(sheetB->value(4, 3).toString(), QStringLiteral("-3,2"));
    EXPECT_EQ(sheetX->value(2, 1).toString(), QStringLiteral("8001234567890"));
    EXPECT_EQ(sheetX->value(2, 4).toString(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(sheetB->value(2, 4).toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));

    // The second sheet, by name in any case and by number.
    for (Workbook *wb : {&xlsx, &xls}) {
        // The name lookup ignores letter case, while name() returns the spelling stored in the
        // workbook.
        const auto byName = wb->worksheet(QStringLiteral("RIEPILOGO"));
        const auto byNumber = wb->worksheet(2);
        ASSERT_TRUE(byName && byNumber);
        EXPECT_EQ(byName->name(), QStringLiteral("Riepilogo"));
        EXPECT_EQ(byNumber->number(), 2);
        EXPECT_EQ(byName->text(1, 1), QStringLiteral("Totale"));
        EXPECT_EQ(byNumber->value(1, 2), number(42));
    }
}

TEST_F(WorkbookTest, TellsTheFormatByContentNotByName)
{
    // The program's own order sheet: xlsx content under an .xls name.
    Workbook a;
    // The content decides the format: xlsx bytes under an .xls name open read-write, and old bytes
    // under .xlsx open read only.
    ASSERT_TRUE(a.open(copyFixture("elenco.xlsx", QStringLiteral("ordine.xls")))) << a.errorText().toStdString();
    EXPECT_FALSE(a.isReadOnly());
    EXPECT_EQ(a.worksheet(1)->text(2, 3), QStringLiteral("1.234,50"));

    // And an old workbook that someone renamed to .xlsx.
    Workbook b;
    ASSERT_TRUE(b.open(copyFixture("elenco.xls", QStringLiteral("listino.xlsx")))) << b.errorText().toStdString();
    EXPECT_TRUE(b.isReadOnly());
    EXPECT_EQ(b.worksheet(1)->value(2, 2), text("Caffè macinato"));
}

// ---------------------------------------------------------------------------------------------------------
// Writing.

TEST_F(WorkbookTest, NewWorkbookIsSavedAndReadBack)
{
    // create() gives one sheet "Foglio1" and no path, so save() is refused until saveAs names the
    // file.
    Workbook wb = Workbook::create();
    ASSERT_TRUE(wb.isOpen()) << wb.errorText().toStdString();
    EXPECT_EQ(wb.worksheetNames(), QStringList{QStringLiteral("Foglio1")});
    EXPECT_TRUE(wb.path().isEmpty());
    EXPECT_FALSE(wb.save());
    EXPECT_EQ(wb.errorText(), QStringLiteral("La cartella di lavoro non ha ancora un nome: va salvata con nome."));

    auto sheet = wb.worksheet(QStringLiteral("foglio1"));
    ASSERT_TRUE(sheet);
    const QString awkward = QStringLiteral(" <a & b> \"c\"\x01 _x0041_ fine ");
    ASSERT_TRUE(sheet->setValue(1, 1, QStringLiteral("8001234567890")));
    ASSERT_TRUE(sheet->setValue(1, 2, 12.5));
    ASSERT_TRUE(sheet->setValue(1, 3, QStringLiteral("Caffè")));
    // Column 28 is AB: 1 to 26 are A to Z, then AA is 27 and AB is 28.
    ASSERT_TRUE(sheet->setValue(3, 28, awkward)); // AB3, written before a cell to its left
    ASSERT_TRUE(sheet->setValue(3, 2, -0.1));
    ASSERT_TRUE(sheet->setValue(2, 1, 1e20));
    ASSERT_TRUE(sheet->setValue(1, 2, 7.0)); // written twice: the last value counts
    // Read before saving, as the spreadsheet application would show it.
    EXPECT_EQ(sheet->text(1, 2), QStringLiteral("7"));

    const QString path = hostPath(QStringLiteral("c/Brex/ordine.xls"));
    // saveAs writes xlsx content whatever the extension, and from then on path() is the new name.
    ASSERT_TRUE(wb.saveAs(path)) << wb.errorText().toStdString();
    EXPECT_EQ(wb.path(), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == QByteArray("PK\x03\x04", 4)); // xlsx content under the .xls name
    f.close();

    Workbook back;
    ASSERT_TRUE(back.open(path)) << back.errorText().toStdString();
    EXPECT_EQ(back.worksheetNames(), QStringList{QStringLiteral("Foglio1")});
    const auto s = back.worksheet(1);
    EXPECT_EQ(s->value(1, 1), text("8001234567890"));
    EXPECT_EQ(s->value(1, 2), number(7));
    EXPECT_EQ(s->value(1, 3), text("Caffè"));
    EXPECT_EQ(s->value(3, 28), CellValue::ofText(awkward));
    EXPECT_EQ(s->value(3, 2), number(-0.1));
    EXPECT_EQ(s->text(3, 2), QStringLiteral("-0,1"));
    EXPECT_EQ(s->value(2, 1), number(1e20));
    // General allows at most 11 characters, so 1e20 is shown in scientific form.
    EXPECT_EQ(s->text(2, 1), QStringLiteral("1E+20"));

    // The sheet XML keeps its cells in order and its dimension covers them.
    const auto entries = zipEntries(path);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(entries.at("xl/worksheets/sheet1.xml").c_str()));
    // The dimension runs from the smallest to the largest cell written: rows 1 to 3 and columns A
    // to AB.
    EXPECT_STREQ(doc.select_node("//dimension").node().attribute("ref").value(), "A1:AB3");
    std::string order;
    for (pugi::xpath_node c : doc.select_nodes("//c"))
        order += std::string(c.node().attribute("r").value()) + " ";
    // Cells come out row by row with columns in numeric order, so B3 (column 2) precedes AB3
    // (column 28) even though AB3 was written first.
    EXPECT_EQ(order, "A1 B1 C1 A2 B3 AB3 ");

    // Saving again after more writes.
    ASSERT_TRUE(back.worksheet(1)->setValue(4, 1, 99));
    // save() writes back to the path the workbook was opened from.
    ASSERT_TRUE(back.save()) << back.errorText().toStdString();
    Workbook again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.worksheet(1)->value(4, 1), number(99));
    EXPECT_EQ(again.worksheet(1)->value(1, 3), text("Caffè"));
}

TEST_F(WorkbookTest, WritingIntoATemplateKeepsWhatItDoesNotTouch)
{
    // The order export: a copy of the template, lines written into "Foglio1", saved.
    const QString path = copyFixture("origine.xlsx", QStringLiteral("001234ordexc.xlsx"));
    Workbook wb;
    ASSERT_TRUE(wb.open(path)) << wb.errorText().toStdString();
    auto sheet = wb.worksheet(QStringLiteral("Foglio1"));
    ASSERT_TRUE(sheet);
    struct Line {
        const char *ean;
        double code;
        const char *description;
        double price;
        double packages;
    };
    const Line lines[] = {{"8001234567890", 1234567, "Caffè macinato", 2.35, 3},
                          {"8009876543210", 7654321, "Acqua naturale 1,5 l", 0.29, 12}};
    // Starts at the heading row and is incremented before writing, so the two lines land in rows 2
    // and 3.
    int row = 1;
    for (const Line &l : lines) {
        ++row;
        ASSERT_TRUE(sheet->setValue(row, 1, QString::fromUtf8(l.ean)));
        ASSERT_TRUE(sheet->setValue(row, 2, l.code));
        ASSERT_TRUE(sheet->setValue(row, 3, QString::fromUtf8(l.description)));
        ASSERT_TRUE(sheet->setValue(row, 4, l.price));
        ASSERT_TRUE(sheet->setValue(row, 5, l.packages));
    }
    ASSERT_TRUE(sheet->setValue(1, 2, QStringLiteral("del 15/03/2024"))); // beside the styled heading
    ASSERT_TRUE(wb.save()) << wb.errorText().toStdString();

    // Every other part of the package is the template's, byte for byte.
    const auto before = zipEntries(fixture("origine.xlsx"));
    const auto after = zipEntries(path);
    // The same entries must exist, and every entry except the written sheet must be byte-identical
    // to the template.
    ASSERT_EQ(before.size(), after.size());
    for (const auto &[name, data] : before) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(after.count(name));
        if (name != "xl/worksheets/sheet1.xml") {
            EXPECT_TRUE(after.at(name) == data);
        }
    }
    EXPECT_NE(after.at("xl/worksheets/sheet1.xml"), before.at("xl/worksheets/sheet1.xml"));

    // In the sheet, the styled heading cell is untouched and the new cells follow it.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(after.at("xl/worksheets/sheet1.xml").c_str()));
    // A1 keeps its style index 1 and its shared-string reference 0, so existing cells are not
    // rewritten.
    const pugi::xml_node a1 = cellXml(doc, "A1");
    EXPECT_STREQ(a1.attribute("s").value(), "1");
    EXPECT_STREQ(a1.attribute("t").value(), "s");
    EXPECT_STREQ(a1.child_value("v"), "0");
    EXPECT_STREQ(cellXml(doc, "B1").attribute("t").value(), "inlineStr");
    // Numbers are written in the shortest decimal form, so 2.35 appears as "2.35".
    EXPECT_STREQ(cellXml(doc, "D2").child_value("v"), "2.35");
    EXPECT_STREQ(cellXml(doc, "A3").child("is").child_value("t"), "8009876543210");
    // Grown to cover the new cells: 5 columns (A to E) and 3 rows.
    EXPECT_STREQ(doc.select_node("//dimension").node().attribute("ref").value(), "A1:E3");
    // Parts of the sheet that the program knows nothing of are still there.
    EXPECT_TRUE(doc.select_node("//pageSetup"));
    EXPECT_TRUE(doc.select_node("//headerFooter"));

    Workbook back;
    ASSERT_TRUE(back.open(path));
    const auto s = back.worksheet(1);
    EXPECT_EQ(s->value(1, 1), text("Ordine"));
    EXPECT_EQ(s->value(1, 2), text("del 15/03/2024"));
    EXPECT_EQ(s->value(2, 1), text("8001234567890"));
    EXPECT_EQ(s->value(3, 3), text("Acqua naturale 1,5 l"));
    EXPECT_EQ(s->text(3, 4), QStringLiteral("0,29"));
    EXPECT_EQ(back.worksheet(QStringLiteral("Note"))->value(1, 1), text("Da non toccare"));
}

TEST_F(WorkbookTest, OverwrittenFormulasLeaveAConsistentPackage)
{
    const QString path = copyFixture("formule.xlsx", QStringLiteral("formule.xlsx"));
    Workbook wb;
    ASSERT_TRUE(wb.open(path));
    auto sheet = wb.worksheet(1);
    // These values are the results stored in the file; no formula is evaluated when reading.
    EXPECT_EQ(sheet->value(3, 1), number(5));       // stored result of A1+A2
    EXPECT_EQ(sheet->value(1, 3), text("Tot 2"));   // a formula with a text result
    EXPECT_EQ(sheet->value(3, 2), number(10));      // a shared formula's copy

    ASSERT_TRUE(sheet->setValue(3, 1, 7));          // plain formula replaced
    ASSERT_TRUE(sheet->setValue(1, 2, 1));          // the master of a shared formula replaced
    // A new cell takes its column's or row's style: D2 gets s="1" and shows 2.5 as "2,50", and A5
    // gets s="2" and shows 1234.5678 as "1.234,568".
    ASSERT_TRUE(sheet->setValue(2, 4, 2.5));        // column D is formatted "0.00"
    ASSERT_TRUE(sheet->setValue(5, 1, 1234.5678));  // row 5 is formatted "#,##0.000"
    EXPECT_EQ(sheet->text(2, 4), QStringLiteral("2,50"));
    EXPECT_EQ(sheet->text(5, 1), QStringLiteral("1.234,568"));
    ASSERT_TRUE(wb.save()) << wb.errorText().toStdString();

    const auto entries = zipEntries(path);
    // The calculation chain listed the replaced formulas: it is dropped with its references, and the
    // formulas left are recalculated when the spreadsheet application opens the file.
    EXPECT_EQ(entries.count("xl/calcChain.xml"), 0u);
    EXPECT_EQ(entries.at("[Content_Types].xml").find("calcChain"), std::string::npos);
    EXPECT_EQ(entries.at("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
    EXPECT_NE(entries.at("xl/_rels/workbook.xml.rels").find("styles.xml"), std::string::npos);
    pugi::xml_document workbook;
    ASSERT_TRUE(workbook.load_string(entries.at("xl/workbook.xml").c_str()));
    EXPECT_STREQ(workbook.select_node("//calcPr").node().attribute("fullCalcOnLoad").value(), "1");

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(entries.at("xl/worksheets/sheet1.xml").c_str()));
    EXPECT_FALSE(cellXml(doc, "A3").child("f"));
    EXPECT_FALSE(cellXml(doc, "B1").child("f"));
    EXPECT_FALSE(cellXml(doc, "B2").child("f")); // copies of the replaced shared formula keep their values
    EXPECT_STREQ(cellXml(doc, "B2").child_value("v"), "6");
    EXPECT_TRUE(cellXml(doc, "C1").child("f"));  // an untouched formula stays
    EXPECT_STREQ(cellXml(doc, "D2").attribute("s").value(), "1");
    EXPECT_STREQ(cellXml(doc, "A5").attribute("s").value(), "2");
    // spans are kept in step with the cells: row 1 covers columns 1 to 3, and row 2 widens to 1 to
    // 4 once D2 is written.
    EXPECT_STREQ(doc.select_node("//row[@r='1']").node().attribute("spans").value(), "1:3");
    EXPECT_STREQ(doc.select_node("//row[@r='2']").node().attribute("spans").value(), "1:4");

    Workbook back;
    ASSERT_TRUE(back.open(path));
    const auto s = back.worksheet(1);
    EXPECT_EQ(s->value(3, 1), number(7));
    EXPECT_EQ(s->value(1, 2), number(1));
    EXPECT_EQ(s->value(2, 2), number(6));
    EXPECT_EQ(s->text(2, 4), QStringLiteral("2,50"));
    EXPECT_EQ(s->text(5, 1), QStringLiteral("1.234,568"));
}

// ---------------------------------------------------------------------------------------------------------
// Failures: Italian texts, nothing thrown, nothing half-written.

TEST_F(WorkbookTest, OpenFailuresAreExplained)
{
    const QString missing = hostPath(QStringLiteral("c/Brex/nessuno.xls"));
    const QString brokenZip = writeHostFile(QStringLiteral("c/Brex/rotto.xlsx"), QByteArray("PK\x03\x04", 4) + QByteArray(300, 'x'));
    const QString brokenOle = writeHostFile(QStringLiteral("c/Brex/rotto.xls"),
                                            QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'));
    const QString plainText = writeHostFile(QStringLiteral("c/Brex/testo.xls"), QByteArray("Codice;Quantita\r\n1;2\r\n"));
    const QString empty = writeHostFile(QStringLiteral("c/Brex/vuoto.xlsx"), QByteArray());
    // A zip that is no workbook, and a workbook package whose sheet is cut short.
    QByteArray truncated;
    {
        QFile f(fixture("elenco.xlsx"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Only the first 2000 bytes of a real package, so the zip is cut off partway through.
        truncated = f.readAll().left(2000);
    }
    const QString cut = writeHostFile(QStringLiteral("c/Brex/tagliato.xlsx"), truncated);
    // A directory named like a workbook has its own message in the table below.
    QDir().mkpath(hostPath(QStringLiteral("c/Brex/cartella.xlsx")));

    const struct {
        QString path;
        QString message;
    } cases[] = {
        {missing, QStringLiteral("Il file \"nessuno.xls\" non esiste.")},
        {brokenZip, QStringLiteral("Il file \"rotto.xlsx\" è danneggiato o non è una cartella di lavoro di Excel.")},
        {brokenOle, QStringLiteral("Il file \"rotto.xls\" è danneggiato o non è una cartella di lavoro di Excel.")},
        {plainText, QStringLiteral("Il file \"testo.xls\" è danneggiato o non è una cartella di lavoro di Excel.")},
        {empty, QStringLiteral("Il file \"vuoto.xlsx\" è danneggiato o non è una cartella di lavoro di Excel.")},
        {cut, QStringLiteral("Il file \"tagliato.xlsx\" è danneggiato o non è una cartella di lavoro di Excel.")},
        {hostPath(QStringLiteral("c/Brex/cartella.xlsx")),
         QStringLiteral("\"cartella.xlsx\" è una cartella, non una cartella di lavoro di Excel.")},
        {QString(), QStringLiteral("Manca il nome del file da aprire.")},
    };
    // Each case fails with its own text. The next call (worksheet(1)) replaces that text with
    // "Nessuna cartella di lavoro aperta.", so errorText always reflects the latest call.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Workbook wb;
        EXPECT_FALSE(wb.open(c.path));
        EXPECT_FALSE(wb.isOpen());
        EXPECT_EQ(wb.errorText(), c.message);
        EXPECT_FALSE(wb.worksheet(1));
        EXPECT_EQ(wb.errorText(), QStringLiteral("Nessuna cartella di lavoro aperta."));
    }
}

TEST_F(WorkbookTest, SheetAndCellFailuresAreExplained)
{
    Workbook xlsx;
    ASSERT_TRUE(xlsx.open(fixture("elenco.xlsx")));
    EXPECT_FALSE(xlsx.worksheet(QStringLiteral("Foglio2")));
    EXPECT_EQ(xlsx.errorText(), QStringLiteral("Il foglio di lavoro \"Foglio2\" non esiste nella cartella di lavoro \"elenco.xlsx\"."));
    // Sheet numbers run from 1 to worksheetCount(), so 0, 3 and -1 are all refused.
    for (int n : {0, 3, -1}) {
        EXPECT_FALSE(xlsx.worksheet(n));
        EXPECT_EQ(xlsx.errorText(),
                  QStringLiteral("Il foglio di lavoro numero %1 non esiste: la cartella di lavoro \"elenco.xlsx\" ne ha 2.").arg(n));
    }
    auto sheet = xlsx.worksheet(1);
    ASSERT_TRUE(sheet);
    // A successful call clears errorText.
    EXPECT_TRUE(xlsx.errorText().isEmpty());

    const struct {
        int row, column;
    } outside[] = {{0, 1}, {1, 0}, {1048577, 1}, {1, 16385}};
    for (const auto &c : outside) {
        const QString message = QStringLiteral("La cella (riga %1, colonna %2) è fuori dal foglio di lavoro \"Foglio1\".")
                                    .arg(c.row)
                                    .arg(c.column);
        EXPECT_TRUE(sheet->value(c.row, c.column).isEmpty());
        EXPECT_EQ(sheet->errorText(), message);
        EXPECT_TRUE(sheet->text(c.row, c.column).isEmpty());
        EXPECT_FALSE(sheet->setValue(c.row, c.column, 1.0));
        EXPECT_EQ(sheet->errorText(), message);
    }
    EXPECT_TRUE(sheet->setValue(1048576, 16384, 1.0)); // the last cell of the sheet
    // NaN is refused, and so is text of 32768 characters, one more than the 32767 a cell may hold.
    EXPECT_FALSE(sheet->setValue(1, 1, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(sheet->errorText(), QStringLiteral("Il valore da scrivere nella cella (riga 1, colonna 1) non è un numero valido."));
    EXPECT_FALSE(sheet->setValue(1, 1, QString(32768, u'x')));
    EXPECT_EQ(sheet->errorText(),
              QStringLiteral("Il testo da scrivere nella cella (riga 1, colonna 1) supera i 32767 caratteri che una cella può contenere."));
    EXPECT_EQ(sheet->value(1, 1), text("Codice")); // refused writes changed nothing

    // A sheet kept after its workbook is closed fails cleanly.
    xlsx.close();
    EXPECT_TRUE(sheet->value(1, 1).isEmpty());
    EXPECT_EQ(sheet->errorText(), QStringLiteral("Nessuna cartella di lavoro aperta."));
    EXPECT_FALSE(sheet->setValue(1, 1, 2.0));
    EXPECT_FALSE(xlsx.save());
    EXPECT_EQ(xlsx.errorText(), QStringLiteral("Nessuna cartella di lavoro aperta."));

    // Old workbooks are read only; row 65537 lies beyond their sheets.
    Workbook xls;
    ASSERT_TRUE(xls.open(fixture("elenco.xls")));
    auto old = xls.worksheet(1);
    const QString readOnly = QStringLiteral("La cartella di lavoro \"elenco.xls\" è nel vecchio formato di Excel (.xls): si "
                                            "può solo leggere, non modificare né salvare.");
    EXPECT_FALSE(old->setValue(1, 1, QStringLiteral("x")));
    EXPECT_EQ(old->errorText(), readOnly);
    EXPECT_FALSE(xls.save());
    EXPECT_EQ(xls.errorText(), readOnly);
    EXPECT_FALSE(xls.saveAs(hostPath(QStringLiteral("c/Brex/copia.xlsx"))));
    EXPECT_EQ(xls.errorText(), readOnly);
    EXPECT_FALSE(QFileInfo::exists(hostPath(QStringLiteral("c/Brex/copia.xlsx"))));
    EXPECT_TRUE(old->value(65537, 1).isEmpty());
    EXPECT_EQ(old->errorText(), QStringLiteral("La cella (riga 65537, colonna 1) è fuori dal foglio di lavoro \"Foglio1\"."));
}

TEST_F(WorkbookTest, FailedSaveLeavesFilesAsTheyWere)
{
    Workbook wb = Workbook::create();
    ASSERT_TRUE(wb.worksheet(1)->setValue(1, 1, 5));

    const QString noFolder = hostPath(QStringLiteral("c/manca/ordine.xlsx"));
    EXPECT_FALSE(wb.saveAs(noFolder));
    // The missing folder is named with native separators.
    EXPECT_EQ(wb.errorText(), QStringLiteral("Impossibile salvare il file \"ordine.xlsx\": la cartella \"%1\" non esiste.")
                                  .arg(QDir::toNativeSeparators(hostPath(QStringLiteral("c/manca")))));
    EXPECT_FALSE(QFileInfo::exists(noFolder));

    const QString folder = hostPath(QStringLiteral("c/Brex/ordine.xlsx"));
    QDir().mkpath(folder);
    EXPECT_FALSE(wb.saveAs(folder));
    EXPECT_EQ(wb.errorText(), QStringLiteral("Impossibile salvare il file \"ordine.xlsx\": esiste una cartella con questo nome."));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // A failed saveAs leaves the workbook unnamed.
    EXPECT_TRUE(wb.path().isEmpty()); // still unnamed

    // An opened workbook whose save fails keeps its own file untouched, and a later save still works.
    const QString path = copyFixture("origine.xlsx", QStringLiteral("origine.xlsx"));
    Workbook t;
    ASSERT_TRUE(t.open(path));
    ASSERT_TRUE(t.worksheet(1)->setValue(2, 1, QStringLiteral("riga")));
    // The failed saveAs leaves the opened file byte-equal to the template and keeps the pending
    // change, which the next save() writes.
    EXPECT_FALSE(t.saveAs(folder));
    EXPECT_EQ(zipEntries(path), zipEntries(fixture("origine.xlsx")));
    ASSERT_TRUE(t.save());
    Workbook back;
    ASSERT_TRUE(back.open(path));
    EXPECT_EQ(back.worksheet(1)->value(2, 1), text("riga"));
}

TEST_F(WorkbookTest, UnchangedWorkbookIsSavedAsItWas)
{
    const QString path = copyFixture("elenco.xlsx", QStringLiteral("elenco.xlsx"));
    Workbook wb;
    ASSERT_TRUE(wb.open(path));
    const QString copy = hostPath(QStringLiteral("c/Brex/copia.xls"));
    // Nothing was changed, so saveAs writes the original bytes exactly and then takes the copy's
    // path.
    ASSERT_TRUE(wb.saveAs(copy));
    QFile a(fixture("elenco.xlsx"));
    QFile b(copy);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());
    EXPECT_EQ(wb.path(), copy);
}

// ---------------------------------------------------------------------------------------------------------
// Number formats, as the cell's text shows them.

TEST(WorkbookFormat, FormatsValuesTheItalianWay)
{
    using brex::platform::detail::formatCellText;
    // Under General, 12345678901 (11 digits) stays as written while 123456789012 (12 digits)
    // becomes "1,23457E+11", and an empty format acts as General. Rounding uses 15 significant
    // digits, half away from zero: 1.005 becomes "1,01" and -2.5 becomes "-3". A trailing comma
    // divides by 1000, so 1234567 becomes "1.235". Under "0%", 0.155 gives 15.5, rounded to "16%".
    // A negative section prints its own sign, so -5 becomes "(5,00)". The "# ?/?" format shows a
    // plain decimal. A fourth section applies to text.
    const struct {
        CellValue value;
        const char *format;
        const char *shown;
    } cases[] = {
        // General: at most 11 characters, then scientific notation.
        {number(1234.5), "General", "1234,5"},
        {number(-1234.5), "General", "-1234,5"},
        {number(1.0 / 3.0), "General", "0,333333333"},
        {number(2.0 / 3.0 * 1000), "General", "666,6666667"},
        {number(12345678901), "General", "12345678901"},
        {number(123456789012), "General", "1,23457E+11"},
        {number(8001234567890), "", "8,00123E+12"},
        {number(0.0001234), "General", "0,0001234"},
        {number(1e-10), "General", "1E-10"},
        {number(0), "General", "0"},
        {number(-3.2000000000000002), "General", "-3,2"},
        // Digits, grouping, rounding half away from zero on 15 digits.
        {number(1234567.891), "#,##0.00", "1.234.567,89"},
        {number(1.005), "0.00", "1,01"},
        {number(-2.5), "0", "-3"},
        {number(-0.001), "0.00", "0,00"},
        {number(0.5), "#.##", ",5"},
        {number(5), "0.0#", "5,0"},
        {number(12), "00000", "00012"},
        {number(123456), "000-000", "123-456"},
        {number(1234567), "#,##0,", "1.235"},
        {number(0.155), "0%", "16%"},
        {number(0.0525), "0.00%", "5,25%"},
        {number(12345), "0.00E+00", "1,23E+04"},
        {number(0.00012), "0.0E+00", "1,2E-04"},
        {number(1234.5), "[$€-410] #,##0.00", "€ 1.234,50"},
        {number(1234.5), "#,##0.00 \"€\"", "1.234,50 €"},
        {number(-5), "#,##0.00;[Red]-#,##0.00", "-5,00"},
        {number(-5), "#,##0.00;(#,##0.00)", "(5,00)"},
        {number(0), "0;-0;\"zero\"", "zero"},
        {number(0), "0;-0;;@", ""},
        {number(150), "[>100]\"molti\";0", "molti"},
        {number(3.5), "# ?/?", "3,5"},
        {number(7), "\"Colli: \"0", "Colli: 7"},
        {number(42), "@", "42"},
        // Dates and times.
        {date(45366), "dd/mm/yyyy", "15/03/2024"},
        {date(45366), "d/m/yy", "15/3/24"},
        {date(45366), "d-mmm-yy", "15-mar-24"},
        {date(45366), "dddd d mmmm yyyy", "venerdì 15 marzo 2024"},
        {date(45366), "[$-410]ddd dd mmm", "ven 15 mar"},
        {date(45366.75), "dd/mm/yyyy hh:mm", "15/03/2024 18:00"},
        {date(0.5), "hh:mm:ss", "12:00:00"},
        {date(0.75), "h:mm AM/PM", "6:00 PM"},
        {date(1.5), "[h]:mm", "36:00"},
        {date(0.000011574), "mm:ss.0", "00:01,0"},
        {date(60), "dd/mm/yyyy", "29/02/1900"},
        {date(61), "dd/mm/yyyy", "01/03/1900"},
        {date(1), "dd/mm/yyyy", "01/01/1900"},
        {date(45366.999999), "dd/mm/yyyy hh:mm:ss", "16/03/2024 00:00:00"},
        {date(-1), "dd/mm/yyyy", "########"},
        // Texts, booleans and errors.
        {text("abc"), "0.00", "abc"},
        {text("abc"), "\"Cod. \"@", "Cod. abc"},
        {text("abc"), "0;-0;0;\"[\"@\"]\"", "[abc]"},
        {CellValue::ofBoolean(true), "General", "VERO"},
        {CellValue::ofBoolean(false), "0.00", "FALSO"},
        {CellValue{CellValue::Kind::Error, 0, QStringLiteral("#N/A"), false}, "General", "#N/D"},
        {CellValue{CellValue::Kind::Error, 0, QStringLiteral("#DIV/0!"), false}, "General", "#DIV/0!"},
        {CellValue(), "0.00", ""},
    };
    // For times, 0.75 of a day is 18 hours ("6:00 PM"), "[h]" counts 1.5 days as 36 hours, and
    // 0.000011574 of a day rounds to one second. 45366.999999 rounds up to the next midnight.
    // Negative serials show "########". Booleans and "#N/A" appear in Italian; other error texts
    // are shown unchanged.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.value.toString().toStdString());
        EXPECT_EQ(formatCellText(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown));
    }
}

TEST(WorkbookFormat, ValueTextFollowsTheProgramsLocale)
{
    // toString keeps up to 15 digits plainly, so 123456789012345 stays while 1e15 becomes "1E+15".
    // 0.0001 is plain but 0.00001 becomes "1E-05". A date with no fraction shows no time, and a
    // fraction below 1 shows only the time. A boolean here is "Vero", while the formatted cell
    // text is "VERO".
    const struct {
        CellValue value;
        const char *text;
    } cases[] = {
        {number(1234.5), "1234,5"},
        {number(-3.2000000000000002), "-3,2"},
        {number(8001234567890), "8001234567890"},
        {number(123456789012345), "123456789012345"},
        {number(1e15), "1E+15"},
        {number(0.0001), "0,0001"},
        {number(0.00001), "1E-05"},
        {number(0), "0"},
        {date(45366), "15/03/2024"},
        {date(45366.5), "15/03/2024 12:00:00"},
        {date(0.5), "12:00:00"},
        {CellValue::ofBoolean(true), "Vero"},
        {text(" a "), " a "},
        {CellValue(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value.toString(), QString::fromUtf8(c.text));
}

} // namespace

/*
 * Tests reading and writing text files as Windows-1252 bytes, plus the column helpers used on
 * fixed-width lines. TextFileWriter encodes each text and ends each writeLine with CR LF, while
 * write leaves the line open. TextFileReader decodes the bytes back, accepting CR LF, LF or a lone
 * CR as a line end, or only CR-based ends in CarriageReturn mode. readTextLines and writeTextLines
 * wrap a whole file and report failures through an error string. Each test gets a fresh temporary
 * folder that the fixture removes afterwards.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/values/textfile.h"

namespace {

using namespace brex;

class TextFiles : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    // A file that cannot be opened reads as no bytes, the same as an empty file.
    QByteArray bytesOf(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // An ASSERT failure inside this void helper returns only from the helper, not from the calling
    // test.
    void writeBytes(const QString &name, const QByteArray &b) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    QTemporaryDir dir;
};

TEST_F(TextFiles, LineWithAccentsAndEuroIsWrittenAsWindows1252AndReadBack)
{
    const QString line = QStringLiteral("0001CAFFÈ è 1,50€ fine");
    TextFileWriter w;
    ASSERT_TRUE(w.open(path(QStringLiteral("out.txt"))));
    EXPECT_TRUE(w.writeLine(line));
    EXPECT_TRUE(w.write(QStringLiteral("pezzo ")));
    EXPECT_TRUE(w.writeLine(QStringLiteral("unico")));
    ASSERT_TRUE(w.close()) << w.errorText().toStdString();

    // Each accented letter and the euro sign become one byte. The write call's text joins the next
    // writeLine on one line, and every line ends with CR LF.
    EXPECT_EQ(bytesOf(QStringLiteral("out.txt")),
              QByteArray("0001CAFF\xC8 \xE8 1,50\x80 fine\r\npezzo unico\r\n"));

    TextFileReader r;
    ASSERT_TRUE(r.open(path(QStringLiteral("out.txt"))));
    QString got;
    ASSERT_TRUE(r.readLine(&got));
    EXPECT_EQ(got, line);
    // Columns count characters: "È" is one column although UTF-8 would take two bytes.
    EXPECT_EQ(fixedField(got, 5, 5), QStringLiteral("CAFFÈ"));
    EXPECT_EQ(fixedField(got, 11, 1), QStringLiteral("è"));
    EXPECT_EQ(fixedField(got, 17, 1), QStringLiteral("€"));
    ASSERT_TRUE(r.readLine(&got));
    EXPECT_EQ(got, QStringLiteral("pezzo unico"));
    // At end of file readLine returns false with an empty errorText, which tells the end apart
    // from a failure.
    EXPECT_FALSE(r.readLine(&got));
    EXPECT_TRUE(r.errorText().isEmpty());
}

TEST_F(TextFiles, UndefinedBytesRoundTripAndForeignCharactersBecomeQuestionMarks)
{
    // These bytes map to the code points of the same value, so they survive a decode and encode
    // round trip unchanged.
    const QByteArray undefined("\x81\x8D\x8F\x90\x9D");
    const QString decoded = fromWin1252(undefined);
    ASSERT_EQ(decoded.size(), 5);
    EXPECT_EQ(decoded.at(0).unicode(), 0x81);
    EXPECT_EQ(decoded.at(4).unicode(), 0x9D);
    EXPECT_EQ(toWin1252(decoded), undefined);
    EXPECT_EQ(fromWin1252("a\x81" "b\x80"), QString(QStringLiteral("a")) + QChar(0x81) + QStringLiteral("b€"));

    // A character outside the set becomes one '?', even one stored as a surrogate pair.
    EXPECT_EQ(toWin1252(QStringLiteral("Łódź")), QByteArray("?\xF3" "d?"));
    EXPECT_EQ(toWin1252(QStringLiteral("x😀y")), QByteArray("x?y")); // one character, one "?"
    EXPECT_EQ(toWin1252(QStringLiteral("«Perché» – “sì”")), QByteArray("\xABPerch\xE9\xBB \x96 \x93s\xEC\x94"));
}

TEST_F(TextFiles, LineEndsOfEveryKindAreAccepted)
{
    // CR LF, LF and a lone CR each end a line; two CR LFs in a row give an empty line, and a last
    // line with no end is still returned.
    writeBytes(QStringLiteral("mixed.txt"), QByteArray("uno\r\ndue\ntre\rquattro\r\n\r\nultima"));
    QStringList lines;
    QString error;
    ASSERT_TRUE(readTextLines(path(QStringLiteral("mixed.txt")), &lines, &error));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre"),
                                  QStringLiteral("quattro"), QString(), QStringLiteral("ultima")}));

    // A CR LF split across the reader's 64 KiB blocks is still one line end.
    QByteArray big(65535, 'x');
    // The 65535 'x' bytes put the CR at the last byte of the first 65536-byte block and the LF at
    // the first byte of the next.
    big += "\r\nsecond\r\n";
    writeBytes(QStringLiteral("big.txt"), big);
    ASSERT_TRUE(readTextLines(path(QStringLiteral("big.txt")), &lines, &error));
    // The list held six lines from the earlier call; two here shows that readTextLines replaces
    // its contents rather than appending.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).size(), 65535);
    EXPECT_EQ(lines.at(1), QStringLiteral("second"));

    writeBytes(QStringLiteral("empty.txt"), QByteArray());
    ASSERT_TRUE(readTextLines(path(QStringLiteral("empty.txt")), &lines, &error));
    // An empty file gives no lines, not one empty line.
    EXPECT_TRUE(lines.isEmpty());
}

// In CarriageReturn mode only CR and CR LF end lines; a lone LF stays inside the line, even at the
// very end.
TEST_F(TextFiles, CarriageReturnOnlyModeKeepsLoneLineFeedsInTheLine)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    QByteArray big(65535, 'x'); // a CR LF split across the reader's 64 KiB blocks
    big += "\r\nsecond";
    const Case cases[] = {
        {"uno\r\ndue\r\n", {"uno", "due"}},
        {"uno\rdue", {"uno", "due"}},
        {"uno\ndue\ntre\n", {"uno\ndue\ntre\n"}},
        {"uno\ndue\r\ntre", {"uno\ndue", "tre"}},
        {"uno\r\n\r\nultima", {"uno", "", "ultima"}},
        {"", {}},
        {big, {QString(65535, u'x'), "second"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        const QString name = QStringLiteral("cr%1.txt").arg(n++);
        writeBytes(name, c.bytes);
        TextFileReader r(path(name), TextFileReader::LineEnds::CarriageReturn);
        QStringList lines;
        QString line;
        while (r.readLine(&line))
            lines << line;
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(TextFiles, FailuresAreReportedNotCrashed)
{
    QStringList lines;
    QString error;
    EXPECT_FALSE(readTextLines(path(QStringLiteral("missing.txt")), &lines, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile aprire il file"))) << error.toStdString();

    // A folder where the file should be: the write fails and says so.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("occupied")));
    // A folder in the file's place makes the write fail with the message checked below.
    EXPECT_FALSE(writeTextLines(path(QStringLiteral("occupied")), {QStringLiteral("x")}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile scrivere il file"))) << error.toStdString();

    // A writer that was never opened refuses both writeLine and close, and a reader that was never
    // opened returns no line.
    TextFileWriter notOpen;
    EXPECT_FALSE(notOpen.writeLine(QStringLiteral("x")));
    EXPECT_FALSE(notOpen.close());

    TextFileReader r;
    QString line;
    EXPECT_FALSE(r.readLine(&line));
}

TEST_F(TextFiles, AppendAddsLinesAfterTheExistingOnes)
{
    ASSERT_TRUE(writeTextLines(path(QStringLiteral("a.txt")), {QStringLiteral("uno")}));
    TextFileWriter w;
    // Append mode keeps the existing bytes and adds after them.
    ASSERT_TRUE(w.open(path(QStringLiteral("a.txt")), TextFileWriter::Mode::Append));
    w.writeLine(QStringLiteral("due"));
    ASSERT_TRUE(w.close());
    EXPECT_EQ(bytesOf(QStringLiteral("a.txt")), QByteArray("uno\r\ndue\r\n"));
}

// fixedField clips at the end of the line, so start 7 with length 5 gives "GH", and a start past
// the end or a zero length gives nothing. fitRight pads blanks on the left but keeps the first
// characters when too long ("12.345." from "12.345.678"). fitLeft pads on the right.
TEST(FixedColumns, FieldsAndAlignment)
{
    const QString line = QStringLiteral("ABCDEFGH");
    EXPECT_EQ(fixedField(line, 1, 3), QStringLiteral("ABC"));
    EXPECT_EQ(fixedField(line, 7, 5), QStringLiteral("GH"));
    EXPECT_EQ(fixedField(line, 9, 2), QString());
    EXPECT_EQ(fixedField(line, 3, 0), QString());
    EXPECT_EQ(fitRight(QStringLiteral("1.234"), 7), QStringLiteral("  1.234"));
    EXPECT_EQ(fitRight(QStringLiteral("12.345.678"), 7), QStringLiteral("12.345."));
    EXPECT_EQ(fitLeft(QStringLiteral("12"), 5), QStringLiteral("12   "));
    EXPECT_EQ(fitLeft(QStringLiteral("123456"), 5), QStringLiteral("12345"));
}

} // namespace

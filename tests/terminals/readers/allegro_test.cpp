// The Allegro reader: its three lookups, the not-found file it writes in place of a printed list, the first
// readings file by name of its folder, and its window.

#include <QLineEdit>
#include <QPushButton>

#include "readers_fixture.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

const QString kFolder = QStringLiteral("\\MC3000\\dati\\");
const QString kNotFound = QStringLiteral("c/Brex/ARTNOT202403151030.txt");

// Columns 1-23 and 37-43 are not read; the code stands in 24-36, the quantity in 44-49.
QString allegroLine(const QString &code, const QString &quantity)
{
    return QStringLiteral("LETTURA 0001 15/03/2024 ").left(23) + fitLeft(code, 13) + QStringLiteral("#######")
           + quantity + QStringLiteral(" fine");
}

class Allegro : public ReadersTest {
protected:
    void SetUp() override
    {
        ReadersTest::SetUp();
        addAcqua();
        // Known only by its own EAN, and without description.
        addArticleRow({{"codart", 222222}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 1}, {"ea1art", "8002222222222"}});
        addArticleRow({{"codart", 333}, {"desart", "SALE"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 1}});
        addEan(QStringLiteral("8000000003331"), 333);
        addEan(QStringLiteral("8004444444444"), 444444); // its article is missing
        addArticleRow({{"codart", 80012345}, {"desart", "CORTO"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 1}});
        addEan(QStringLiteral("0000080012345"), 80012345);
    }
    RunResult runAllegro(const QStringList &lines, qint16 stpnot)
    {
        writeReadings(kFolder + QStringLiteral("lettura.txt"), lines);
        RunRequest rq = request(kFolder + QStringLiteral("lettura.txt"));
        rq.stpnot = stpnot;
        return run(allegroProfile(), rq);
    }
};

TEST_F(Allegro, ThreeLookupsGiveTheLineOrTheNotFoundFile)
{
    const QStringList lines = {
        allegroLine("8001234567897", "000002"), // an EAN of the map
        allegroLine("8002222222222", "000003"), // only an article's own EAN
        allegroLine("0000000003339", "000004"), // its first 12 digits an article code of the map
        allegroLine("     80012345", "000001"), // eight digits after five blanks: zeros filled in
        allegroLine("8009999999991", "000005"), // nowhere: listed
        allegroLine("8009999999992", "0001.5"), // nowhere, a fraction
        allegroLine("8009999999993", "000000"), // nowhere, quantity 0: not listed
        allegroLine("8004444444444", "000000"), // found, article missing: listed whatever the quantity
        allegroLine("ABCDEFGHIJKLM", "000003"), // no number: listed as read
    };
    const RunResult r = runAllegro(lines, 1);
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    struct Expected {
        int bns;
        int article;
        const char *ean;
        const char *description;
    };
    const Expected expected[] = {{1, 123456, "8001234567897", "ACQUA"},
                                 {2, 222222, "8002222222222", ""},
                                 {3, 333, "8000000003331", "SALE"},
                                 {4, 80012345, "0000080012345", "CORTO"}};
    EXPECT_EQ(lineCount(2024, 1), 4);
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.bns);
        EXPECT_EQ(lineField(2024, 1, e.bns, "articoli").toInt(), e.article);
        EXPECT_EQ(lineField(2024, 1, e.bns, "eanrig").toString(), QLatin1String(e.ean));
        EXPECT_EQ(lineField(2024, 1, e.bns, "descrizione").toString(), fitLeft(QLatin1String(e.description), 35));
    }
    EXPECT_EQ(lineField(2024, 1, 1, "quantita").toDouble(), 2);
    EXPECT_EQ(lineField(2024, 1, 1, "totrig").toDouble(), 30);
    EXPECT_EQ(readHostFile(kNotFound),
              QByteArray("8009999999991;5\r\n8009999999992;1,5\r\n8004444444444;0\r\nABCDEFGHIJKLM;3\r\n"));
    EXPECT_EQ(r.notFoundPath, QStringLiteral("C:\\brex\\ARTNOT202403151030.txt"));
    // Nothing is printed.
    EXPECT_EQ(printer->documentCount(), 0);
    EXPECT_TRUE(printer->texts().isEmpty());

    // A second run in the same minute extends the file.
    runAllegro({allegroLine("8009999999994", "000007")}, 1);
    EXPECT_TRUE(readHostFile(kNotFound).endsWith("ABCDEFGHIJKLM;3\r\n8009999999994;7\r\n"));
}

TEST_F(Allegro, WithoutTheStoresListTheFileIsMadeEmpty)
{
    const RunResult r = runAllegro({allegroLine("8009999999991", "000005"), allegroLine("8004444444444", "000001")}, 0);
    ASSERT_EQ(r.status, RunResult::Status::Done);
    EXPECT_TRUE(QFileInfo::exists(hostPath(kNotFound)));
    EXPECT_TRUE(readHostFile(kNotFound).isEmpty());
    EXPECT_TRUE(headerExists(2024, 1));
}

TEST_F(Allegro, TheFirstFileByNameIsReadAndTheWindowShowsIt)
{
    messages().clear();
    EXPECT_EQ(platform::windows().open(QStringLiteral("trxALLEGRO")), nullptr);
    EXPECT_EQ(messages().texts(), QStringList{"File Dati Terminalino non esiste ..."});

    writeReadings(kFolder + QStringLiteral("B.txt"), {allegroLine("8001234567897", "000001")});
    writeReadings(kFolder + QStringLiteral("a.TXT"), {allegroLine("8001234567897", "000009")});
    QWidget *w = platform::windows().open(QStringLiteral("trxALLEGRO"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Trasferimento Dati Terminale Allegro"));
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("desclw"))->text(), QStringLiteral("TARVO SRL"));
    auto *path = w->findChild<QLineEdit *>(QStringLiteral("tlxfdiw"));
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->isVisible());
    EXPECT_TRUE(path->isReadOnly());
    EXPECT_EQ(path->text(), QStringLiteral("C:\\MC3000\\dati\\a.TXT"));
    w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    settle();
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("ord02")));
    EXPECT_EQ(lineField(2024, 1, 1, "quantita").toDouble(), 9);
    EXPECT_FALSE(readingsExist(kFolder + QStringLiteral("a.TXT")));
    EXPECT_TRUE(readingsExist(kFolder + QStringLiteral("B.txt")));
}

} // namespace
} // namespace brex::readers::test

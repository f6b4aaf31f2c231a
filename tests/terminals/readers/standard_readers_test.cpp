// The Vespari, MemorX3 and PDT6100 readers: where each finds its readings, how it cuts and looks them up, what
// it lists as not found, and their windows.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/values/ean.h"
#include "readers_fixture.h"
#include "terminals/readers/profiles.h"

namespace brex::readers::test {
namespace {

// Shadows the fixture's lead in this file. These readers print two blanks between the lead and the
// quantity in their courier runs. The bar-code run of a 13-digit code held nowhere still joins the
// fixture's form straight to the code, as the Vespari expectation spells out.
const QString kLead = QStringLiteral("Articolo non Trovato !!!!!!!  ->>  ");

// Every test here starts from four articles. ACQUA 123456 and OLIO 654321 each have an EAN row,
// 777777 has none, and SALE 123 has one.
class StandardReaders : public ReadersTest {
protected:
    void SetUp() override
    {
        ReadersTest::SetUp();
        addAcqua();
        addArticleRow({{"codart", 654321}, {"desart", "OLIO"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 4},
                       {"ivart", 4}});
        addEan(QStringLiteral("8000000654321"), 654321);
        // With no codean row, a MemorX3 reading of "0777777" finds no article and goes to the
        // not-found list.
        addArticleRow({{"codart", 777777}, {"desart", "SENZA EAN"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 1}});
        addArticleRow({{"codart", 123}, {"desart", "SALE"}, {"umart", "PZ"}, {"imbart", 1}, {"przart", 1}});
        addEan(QStringLiteral("8000000001231"), 123);
    }
    // Opens a reader window through the platform registry. Returns nullptr when the window refuses
    // to open, as it does when its readings file is missing.
    QWidget *openReader(const QString &name) { return platform::windows().open(name); }
};

// ---- Vespari ---------------------------------------------------------------------------------------------------

QString vespariLine(const QString &code, const QString &quantity)
{
    // Columns 1-5, 19-26 and 31-40 are not read: filled with whatever the terminal puts there.
    return QStringLiteral("99999") + fitLeft(code, 13) + QStringLiteral("77777777") + fitLeft(quantity, 4)
           + QStringLiteral("5555555555");
}

// Three files sit in the terminal's folder. 12345.TXT sorts before the other two by name and is
// still not taken. Of the other two, 3867600001 is taken over 3867600002, and only that file is
// read and deleted.
TEST_F(StandardReaders, VespariTakesTheFirstFileByNameAndLeavesTheOthers)
{
    // Written first but named after the other, so it must survive the run untouched.
    writeReadings(QStringLiteral("\\mc-controller\\3867600002.TXT"), {vespariLine(QStringLiteral("8001234567897"), "0001")});
    writeReadings(QStringLiteral("\\mc-controller\\3867600001.TXT"),
                  {vespariLine(QStringLiteral("8001234567897"), "0012"),
                   vespariLine(QStringLiteral("        12345"), "0002"),  // first 11 digits an article: not tried
                   vespariLine(QStringLiteral("8009999999991"), "0003")}); // 13 digits held nowhere: layout B
    writeReadings(QStringLiteral("\\mc-controller\\12345.TXT"), {QStringLiteral("altro")});

    // The window picks its file when it opens: perlet already names 3867600001 before any button
    // is clicked.
    QWidget *w = openReader(QStringLiteral("trxvespari"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Trasferimento Dati da PDT3100"));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label3"))->text(),
              QStringLiteral("Programma di acquisizione Dati da terminalino VESPARINO"));
    EXPECT_TRUE(w->findChild<QGroupBox *>(QStringLiteral("Frame1"))->isVisible());
    EXPECT_EQ(mod().perfil.perlet, QStringLiteral("C:\\mc-controller\\3867600001.TXT"));
    // Command1 runs the reader and hands the new order to the order editor, ord02, once the event
    // loop settles.
    w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    settle();
    EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("ord02")));

    // Only the first reading of the file gives a line: its quantity "0012" is read as 12.
    EXPECT_EQ(lineCount(2024, 1), 1);
    EXPECT_EQ(lineField(2024, 1, 1, "quantita").toDouble(), 12);
    EXPECT_EQ(lineField(2024, 1, 1, "eanrig").toString(), QStringLiteral("8001234567897"));
    // Each not-found entry is a courier run of the lead and the quantity as six digits, without a
    // line end. Then come the bars of the code's first twelve digits and the quantity again with a
    // line end. For example, "0002" prints as 000002. A 13-digit code also gets the lead and the
    // code in the bar-code font before its bars.
    EXPECT_EQ(printedRuns(), (QStringList{
                                 // 12345: the article code of its first 12 digits (1234) has no article
                                 "C12|" + kLead + "000002|", "B24|" + bars13("000000001234") + "|E", "C12|000002|E",
                                 "C12|" + kLead + "000003|",
                                 "B24|Articolo non Trovato !!!!!!!  ->>8009999999991|E",
                                 "B24|" + bars13("800999999999") + "|E", "C12|000003|E",
                             }));
    // Only the file that was read is removed; the later-named file and the foreign 12345.TXT stay.
    EXPECT_FALSE(readingsExist(QStringLiteral("\\mc-controller\\3867600001.TXT")));
    EXPECT_TRUE(readingsExist(QStringLiteral("\\mc-controller\\3867600002.TXT")));
    EXPECT_TRUE(readingsExist(QStringLiteral("\\mc-controller\\12345.TXT")));
}

// ---- MemorX3 ---------------------------------------------------------------------------------------------------

TEST_F(StandardReaders, MemorX3RecordsGiveLinesOrListedReadings)
{
    // Written afresh on each pass of the loop below, because every run deletes it.
    const QString file = QStringLiteral("\\prova\\letture.csv");
    const QStringList records = {
        "Codice;Quantita",                   // heading
        "codice;1",                          // not a heading, and no number: nothing
        "   ",                               // blank
        "8001234567897;12",                  // an EAN of the map
        "0000001234565;2",                   // its first 12 digits: article 123456
        "00000654321;3",                     // its whole value: article 654321
        "0654321;4",                         // a 7-character article code with an EAN row
        "0777777;5",                         // ... without one: listed
        "80055555;1",                        // 8 digits held nowhere: listed
        "8001234567897;7;DESCRIZIONE LUNGA", // a third field, cut at column 25
        "8001234567897",                     // no quantity: listed, never ordered
        "8001234567897;AB",                  // letters as quantity: the same
        "8001234567897;0",                   // a found article read with 0: nothing
    };
    // The expected contents of one order line, by line number (bns).
    struct Line {
        int bns;
        int article;
        const char *ean;
        double quantity;
        double pieces;
        double amount;
    };
    // Pieces are the quantity times the article's package, and the amount is pieces times price.
    // For example, 12 of ACQUA give 12 × 6 = 72 pieces and 72 × 2.50 = 180; 3 of OLIO give 3
    // pieces and 3 × 4 = 12. Of the thirteen records, only the fourth, fifth, sixth, seventh and
    // tenth become lines.
    const Line lines[] = {
        {1, 123456, "8001234567897", 12, 72, 180},
        {2, 123456, "8001234567897", 2, 12, 30},
        {3, 654321, "8000000654321", 3, 3, 12},
        {4, 654321, "8000000654321", 4, 4, 16},
        {5, 123456, "8001234567897", 7, 42, 105},
    };
    // The not-found list in reading order. Codes of up to eight characters are drawn with EAN-8
    // bars, thirteen-character ones with the EAN-13 bars of their first twelve digits. The two
    // readings without a usable quantity show it as 000000.
    const QStringList entries = {
        "C12|" + kLead + "000005|", "B24|" + bars8("0077777") + "|E",
        "C12|" + kLead + "000001|", "B24|" + bars8("8005555") + "|E",
        "C12|" + kLead + "000000|", "B24|" + bars13("800123456789") + "|E",
        "C12|" + kLead + "000000|", "B24|" + bars13("800123456789") + "|E",
    };
    // The same readings are run twice: stpnot 1 prints the not-found list, stpnot 0 prints
    // nothing. The list is cleared first so each pass checks only its own output.
    for (int stpnot : {1, 0}) {
        SCOPED_TRACE(stpnot);
        writeReadings(file, records);
        printer->clear();
        // The second pass takes order 2, because order 1 already exists from the first pass.
        const int number = stpnot == 1 ? 1 : 2;
        RunRequest rq = request(file);
        // A header date different from the run's own day shows which of the two each record takes.
        rq.dateText = QStringLiteral("14/03/2024");
        rq.stpnot = qint16(stpnot);
        const RunResult r = run(memorx3Profile(), rq);
        ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
        EXPECT_EQ(r.number, number);
        EXPECT_EQ(headerField(2024, number, "dataor").toDate(), QDate(2024, 3, 14));
        EXPECT_EQ(lineCount(2024, number), 5);
        for (const Line &l : lines) {
            SCOPED_TRACE(l.bns);
            EXPECT_EQ(lineField(2024, number, l.bns, "articoli").toInt(), l.article);
            EXPECT_EQ(lineField(2024, number, l.bns, "eanrig").toString(), QLatin1String(l.ean));
            EXPECT_EQ(lineField(2024, number, l.bns, "quantita").toDouble(), l.quantity);
            EXPECT_EQ(lineField(2024, number, l.bns, "Colli").toDouble(), l.pieces);
            EXPECT_EQ(lineField(2024, number, l.bns, "totrig").toDouble(), l.amount);
            // The line's date is the day of the run, the header's the date typed.
            EXPECT_EQ(lineField(2024, number, l.bns, "bdator").toDate(), QDate(2024, 3, 15));
        }
        if (stpnot == 1) {
            EXPECT_EQ(printedRuns(), entries);
            // The whole not-found list is a single printed document.
            EXPECT_EQ(printer->documentCount(), 1);
        } else {
            EXPECT_EQ(printer->documentCount(), 0);
            EXPECT_TRUE(printer->texts().isEmpty());
        }
        EXPECT_FALSE(readingsExist(file));
    }
}

// ---- PDT6100 ---------------------------------------------------------------------------------------------------

TEST_F(StandardReaders, Pdt6100ReadsTheSlotsOfEachLine)
{
    const QString file = QStringLiteral("\\pralo\\filedati.001");
    // Every line starts with 104 characters that are not read. Then come 22-character slots: a
    // 13-character code, a 7-character quantity and two characters not read.
    const QString head(104, u'H');
    writeReadings(file, {
                            head,                                                            // no slot
                            head + "8001234567897" + "0000003" + "XX" + "8000000654321" + "0000010" + "YY",
                            head + "8001234567897" + "0000000" + "XX" + "8000000654321" + "       " + "YY",
                            head + "80012344     " + "0000002" + "XX",                       // an EAN-8 and blanks
                            head + "8009999999991" + "0000005" + "XX" + "8000000654321" + "12", // a short last slot
                        });
    // Maps the zero-filled form of the EAN-8 read below to OLIO. The run must still list that
    // reading, because it is looked up with its blanks.
    addEan(QStringLiteral("0000080012344"), 654321);
    // Collects the values the run reports to its progress callback, in order.
    std::vector<int> bar;
    const RunResult r =
        runReader(pdt6100Profile(), request(file), platform::currentPrinter(), [&](int v) { bar.push_back(v); });
    ASSERT_EQ(r.status, RunResult::Status::Done) << r.error.toStdString();
    // A zero or blank quantity gives no line. The last slot, cut short at "12", still orders 12 of
    // OLIO.
    EXPECT_EQ(lineCount(2024, 1), 3);
    EXPECT_EQ(lineField(2024, 1, 1, "quantita").toDouble(), 3);
    EXPECT_EQ(lineField(2024, 1, 2, "quantita").toDouble(), 10);
    EXPECT_EQ(lineField(2024, 1, 2, "articoli").toInt(), 654321);
    EXPECT_EQ(lineField(2024, 1, 3, "quantita").toDouble(), 12);
    EXPECT_EQ(lineField(2024, 1, 3, "eanrig").toString(), QStringLiteral("8000000654321"));
    // One step per reading with a quantity; the empty slots do not move the bar.
    EXPECT_EQ(bar, (std::vector<int>{1, 2, 3, 4, 5}));
    // The EAN-8 is looked up as read (with its blanks), so the map's zero-filled form does not match; with its
    // blanks it draws no bars, and is printed as text, a blank after the quantity.
    EXPECT_EQ(printedRuns(), (QStringList{
                                 "C12|" + kLead + "000002|", "C12| 80012344     |E",
                                 "C12|" + kLead + "000005|", "B24|" + bars13("800999999999") + "|E",
                             }));
    EXPECT_FALSE(readingsExist(file));
}

// ---- the three windows ------------------------------------------------------------------------------------------

TEST_F(StandardReaders, EachWindowOpensOnItsFileAndHandsItsOrderToTheEditor)
{
    // One reader window: the file it looks for, one reading to put in it, and the caption and
    // heading it must show.
    struct Case {
        const char *window;
        QString file;
        QString line;
        const char *caption;
        const char *title;
    };
    // The PDT6100 line is 104 blanks, then one slot of EAN and 7-digit quantity, with no filler
    // after it.
    const Case cases[] = {
        {"trxvespari", QStringLiteral("\\mc-controller\\38676.dat"), vespariLine(QStringLiteral("8001234567897"), "1"),
         "Trasferimento Dati da PDT3100", "Programma di acquisizione Dati da terminalino VESPARINO"},
        {"trxmemorx3", QStringLiteral("\\prova\\letture.csv"), QStringLiteral("8001234567897;1"),
         "Trasferimento Dati da MEMORX3", "Programma di acquisizione Dati da terminalino MEMORX3"},
        {"trxpdt6100", QStringLiteral("\\pralo\\filedati.001"), QString(104, u' ') + "80012345678970000001",
         "Trasferimento Dati da PDT3100", "Programma di acquisizione Dati da terminalino SYMBOL  PDT6100"},
    };
    // Counts the orders made so far: each window's run takes the next number of 2024.
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        messages().clear();
        // Before its file exists, each window refuses to open and shows a critical message.
        EXPECT_EQ(openReader(QLatin1String(c.window)), nullptr);
        EXPECT_EQ(messages().texts(), QStringList{"File Dati Terminalino non esiste ..."});
        EXPECT_EQ(messages().records().value(0).icon, platform::MsgIcon::Critical);

        writeReadings(c.file, {c.line});
        QWidget *w = openReader(QLatin1String(c.window));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.caption));
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label3"))->text(), QLatin1String(c.title));
        // The date emptied: the message, the window stays, nothing written.
        messages().clear();
        // An emptied date must stop the run before any header is written.
        w->findChild<QLineEdit *>(QStringLiteral("datorw"))->clear();
        w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        EXPECT_EQ(messages().texts(), QStringList{" Attenzione !!     Devi Inserire la data dell' Ordine "});
        EXPECT_TRUE(platform::windows().isOpen(QLatin1String(c.window)));
        EXPECT_FALSE(headerExists(2024, number + 1));

        w->findChild<QLineEdit *>(QStringLiteral("datorw"))->setText(QStringLiteral("15/03/2024"));
        w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        settle();
        ++number;
        EXPECT_TRUE(platform::windows().isOpen(QStringLiteral("ord02")));
        EXPECT_EQ(mod().ordatt.numatt, number);
        EXPECT_EQ(lineField(2024, number, 1, "articoli").toInt(), 123456);
        EXPECT_FALSE(readingsExist(c.file));
        // Clears the open windows so the next case starts with neither the reader nor ord02 open.
        platform::windows().reset();
    }
}

} // namespace
} // namespace brex::readers::test

// The article card: what it shows for the articles of a real database, the unknown article, the other EANs
// and the print of description and price.

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "consultation/art03.h"
#include "consultation/article_card.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_recording.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "support/fixture.h"
#include "support/printers.h"
#include "support/test_database.h"

namespace brex::consultation {
namespace {

using brex::test::addRow;
using brex::test::Fields;
using platform::windows;

const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");

// Each test writes its articles into the installed main database and opens the card through the
// window registry.
class ArticleCardTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        brex::test::installMainDatabase();
        mod().perfil.perdat = kDb;
    }
    void TearDown() override
    {
        windows().reset();
        platform::resetPrinters();
        BrexTest::TearDown();
    }

    // codart is always set first; the extra fields are appended after it.
    static void addArticle(qint32 code, const Fields &more)
    {
        Fields f{{QStringLiteral("codart"), code}};
        f += more;
        addRow(kDb, QStringLiteral("articolo"), f);
    }
    static void addEan(qint32 code, const QString &ean)
    {
        addRow(kDb, QStringLiteral("codean"), {{QStringLiteral("codare"), code}, {QStringLiteral("eanare"), ean}});
    }

    // The card reads mod().artsel.codsel when it opens; the tests below show it clears codsel to 0
    // afterwards.
    art03 *openCard(qint32 code)
    {
        mod().artsel.codsel = code;
        return windows().open<art03>(QStringLiteral("art03"));
    }
    // EXPECT_NE rather than ASSERT_NE, so a missing child is reported and the test goes on with
    // whatever findChild returned.
    template <class W>
    static W *child(QWidget *w, const char *name)
    {
        W *c = w->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static QString box(QWidget *w, const char *name) { return child<QLineEdit>(w, name)->text(); }
};

TEST_F(ArticleCardTest, ShowsPricesPromotionMarginAndFlagsOfEachArticle)
{
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    struct Case {
        const char *what;
        Fields fields;
        QList<QPair<const char *, QString>> boxes;
        bool magazzino;
        bool inOffer;
    };
    // Worked numbers of the first case: change (9−10)/10 = −10,00; price with VAT 10×1,22 =
    // 12,200; margin (15,86−12,2)/15,86 ≈ 0,23, so 23%. In the second, 1234,5×1,10 = 1.357,950,
    // with a dot for thousands. With a Null cession price the change stays 0 and the margin
    // (5−0)/5 gives 100%. A public price of 0 or below shows "0" and margin "0".
    const QList<Case> cases = {
        {"cession 10, promotion 9, VAT 22, public price 15.86",
         {{"desart", "ACQUA MINERALE"}, {"przart", 10.0}, {"przoff", 9.0}, {"data1", from}, {"data2", to},
          {"ivart", 22}, {"przpub", 15.86}, {"tipges", "M"}, {"fl1art", -1}, {"umart", "PZ"}, {"imbart", 6.0},
          {"desfor", "FORNITORE SPA"}, {"desgru", "BEVANDE"}, {"codgru", 12}, {"dessot", "ACQUE"}, {"codsot", 1203},
          {"stato", "ATTIVO"}},
         {{"codarw", "1"}, {"desarw", "ACQUA MINERALE"}, {"przarw", "10,000"}, {"przoffw", "9,000"},
          {"variaw", "-10,00"}, {"data1w", "01/03/2024"}, {"data2w", "31/03/2024"}, {"ivaarw", "22"},
          {"Przivw", "12,200"}, {"przpubw", "15,86"}, {"Margw", "23%"}, {"umarw", "PZ"}, {"imbarw", "6"},
          {"desfow", "FORNITORE SPA"}, {"desgrw", "BEVANDE"}, {"codgruw", "12"}, {"dessotw", "ACQUE"},
          {"codsotw", "1203"}, {"Stato", "ATTIVO"}},
         true, true},
        {"thousands in the cession price, no promotion",
         {{"desart", "FORNO"}, {"przart", 1234.5}, {"ivart", 10}, {"tipges", "D"}},
         {{"przarw", "1.234,500"}, {"przoffw", "0,000"}, {"variaw", "0"}, {"data1w", ""}, {"data2w", ""},
          {"Przivw", "1.357,950"}, {"przpubw", "0"}, {"Margw", "0"}, {"codgruw", "0"}, {"codsotw", "0"},
          {"eanw1", "0"}, {"umarw", ""}},
         false, false},
        {"Null cession price with a promotion: no change computed",
         {{"desart", "SENZA PREZZO"}, {"przoff", 3.0}, {"data1", from}, {"ivart", 22}, {"przpub", 5.0}},
         {{"przarw", "0,000"}, {"przoffw", "3,000"}, {"variaw", "0"}, {"data1w", "01/03/2024"}, {"data2w", ""},
          {"Przivw", "0,000"}, {"przpubw", "5,00"}, {"Margw", "100%"}},
         false, false},
        {"public price 0 and VAT 0",
         {{"desart", "ESENTE"}, {"przart", 4.0}, {"ivart", 0}, {"przpub", 0.0}},
         {{"Przivw", "4,000"}, {"przpubw", "0"}, {"Margw", "0"}}, false, false},
        {"negative public price",
         {{"desart", "NEGATIVO"}, {"przart", 4.0}, {"ivart", 22}, {"przpub", -3.0}},
         {{"przpubw", "0"}, {"Margw", "0"}}, false, false},
        {"Null description and VAT rate, dates of the last change",
         {{"przart", 2.0}, {"datagg", QDate(2024, 2, 14)}, {"ora", QDateTime(QDate(1899, 12, 30), QTime(9, 5, 7))}},
         {{"desarw", ""}, {"ivaarw", "0"}, {"Przivw", "2,000"}, {"dataggw", "14/02/2024"}, {"oraw", "09:05:07"}},
         false, false},
    };
    // Each case gets its own article code, 1 to 6, so rows from earlier cases never collide in the
    // shared database.
    qint32 code = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++code;
        addArticle(code, c.fields);
        // readArticleCard reads the card's texts from the database alone, with no window, and must
        // find each new article.
        const ArticleCardTexts t = readArticleCard(kDb, code);
        EXPECT_TRUE(t.found);
        art03 *card = openCard(code);
        ASSERT_NE(card, nullptr);
        for (const auto &[name, expected] : c.boxes)
            EXPECT_EQ(box(card, name), expected) << name;
        // tipges "M" checks the "mag" button and anything else checks "del"; fl1art −1 ticks
        // flag1w.
        EXPECT_EQ(child<QRadioButton>(card, "mag")->isChecked(), c.magazzino);
        EXPECT_EQ(child<QRadioButton>(card, "del")->isChecked(), !c.magazzino);
        EXPECT_EQ(child<QCheckBox>(card, "flag1w")->isChecked(), c.inOffer);
        // Opening the card clears the selection: codsel becomes 0 and dessel becomes 35 spaces.
        EXPECT_EQ(mod().artsel.codsel, 0);
        EXPECT_EQ(mod().artsel.dessel.str(), QString(35, QLatin1Char(' ')));
        // Without the reset the next openCard would bring this card forward instead of loading the
        // next article.
        windows().reset();
    }
    EXPECT_TRUE(messages().records().isEmpty());
}

// Article 7's ea1art and its two linked codes compete, and "0801…" wins as the smallest text;
// article 8 has no linked code and shows its ea1art.
TEST_F(ArticleCardTest, ShowsTheEanFirstInTextOrder)
{
    addArticle(7, {{"desart", "BISCOTTI"}, {"ea1art", "8001111111111"}});
    addEan(7, QStringLiteral("8009999999999"));
    addEan(7, QStringLiteral("0801234567890"));
    addArticle(8, {{"desart", "SOLO EA1ART"}, {"ea1art", "8002222222222"}});
    EXPECT_EQ(readArticleCard(kDb, 7).eanw1, QStringLiteral("0801234567890"));
    EXPECT_EQ(readArticleCard(kDb, 8).eanw1, QStringLiteral("8002222222222"));
}

TEST_F(ArticleCardTest, UnknownArticleAsksAndShowsTheEmptyCard)
{
    // For both the Yes and the No answer, the card opens empty and no article is written.
    for (platform::MsgAnswer answer : {platform::MsgAnswer::Yes, platform::MsgAnswer::No}) {
        // The queued answer is given to the next message box, here the question about the unknown
        // article.
        messages().pushAnswer(answer);
        art03 *card = openCard(424242);
        ASSERT_NE(card, nullptr);
        ASSERT_FALSE(messages().records().isEmpty());
        const platform::MessageRecord &m = messages().records().last();
        EXPECT_EQ(m.text, QStringLiteral("Attenzione Articolo non esiste. Procedi con la creazione"));
        EXPECT_EQ(m.buttons, platform::MsgButtons::YesNo);
        EXPECT_EQ(m.icon, platform::MsgIcon::None);
        // Numeric boxes show "0" and text boxes stay empty on the empty card.
        for (const char *zero : {"przpubw", "Margw", "variaw", "eanw1", "codgruw", "codsotw", "przarw", "przoffw"})
            EXPECT_EQ(box(card, zero), QStringLiteral("0")) << zero;
        for (const char *empty : {"codarw", "desarw", "desfow", "ivaarw", "Przivw", "data1w", "dataggw", "Stato"})
            EXPECT_EQ(box(card, empty), QString()) << empty;
        EXPECT_EQ(mod().artsel.codsel, 0);
        // Nothing was created.
        EXPECT_FALSE(readArticleCard(kDb, 424242).found);
        windows().reset();
    }
}

// A second openCard while the card is open returns the same window and does not reload it, so it
// still shows article 1.
TEST_F(ArticleCardTest, OpenCardOnlyComesToTheFront)
{
    addArticle(1, {{"desart", "PRIMO"}});
    addArticle(2, {{"desart", "SECONDO"}});
    art03 *card = openCard(1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(openCard(2), card);
    EXPECT_EQ(box(card, "desarw"), QStringLiteral("PRIMO"));
}

// Command1 passes the card's article to the EAN list through artean, or 0 for the unknown article
// 999, whose card is empty.
TEST_F(ArticleCardTest, OtherEansOpensTheListAndClosingTheCardClosesIt)
{
    struct Case {
        qint32 code;
        qint32 artean;
    };
    addArticle(55, {{"desart", "CON EAN"}});
    for (const Case &c : {Case{55, 55}, Case{999, 0}}) {
        SCOPED_TRACE(c.code);
        art03 *card = openCard(c.code);
        ASSERT_NE(card, nullptr);
        // Preset to −1 so the check shows that Command1 itself wrote the value.
        mod().artsel.artean = -1;
        child<QPushButton>(card, "Command1")->click();
        EXPECT_EQ(mod().artsel.artean, c.artean);
        EXPECT_TRUE(windows().isOpen(QStringLiteral("aggean")));
        // Cmdann closes the card and, with it, the EAN list it opened.
        child<QPushButton>(card, "Cmdann")->click();
        EXPECT_FALSE(windows().isOpen(QStringLiteral("art03")));
        EXPECT_FALSE(windows().isOpen(QStringLiteral("aggean")));
        windows().reset();
    }
}

// A double click makes only eanw1 editable; the other boxes stay read-only.
TEST_F(ArticleCardTest, DoubleClickUnlocksTheEanBoxOnly)
{
    addArticle(3, {{"desart", "EAN"}, {"ea1art", "8003333333333"}});
    art03 *card = openCard(3);
    ASSERT_NE(card, nullptr);
    auto *ean = child<QLineEdit>(card, "eanw1");
    EXPECT_TRUE(ean->isReadOnly());
    QTest::mouseDClick(ean, Qt::LeftButton);
    EXPECT_FALSE(ean->isReadOnly());
    ean->setText(QStringLiteral("1234"));
    // Editing the box writes nothing to the database.
    EXPECT_EQ(readArticleCard(kDb, 3).eanw1, QStringLiteral("8003333333333"));
    EXPECT_TRUE(child<QLineEdit>(card, "desarw")->isReadOnly());
}

// printDescriptionAndPrice returns true on success and false on a printer failure, whose text it
// shows as a message.
TEST_F(ArticleCardTest, PrintsDescriptionAndPriceAndReportsPrinterFailure)
{
    addArticle(4, {{"desart", "OLIO"}, {"przart", 5.5}});
    auto recorder = std::make_unique<platform::RecordingPrinter>();
    platform::RecordingPrinter *rec = recorder.get();
    platform::setCurrentPrinter(std::move(recorder));
    art03 *card = openCard(4);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->printDescriptionAndPrice());
    // Label and value lines alternate; the price 5,5 is printed with three decimals as "5,500".
    EXPECT_EQ(rec->printedLines(0, 1),
              QStringList({QStringLiteral("descrizione"), QStringLiteral("OLIO"), QStringLiteral("Prezzo"),
                           QStringLiteral("5,500")}));
    for (const auto &t : rec->texts())
        EXPECT_EQ(t.font, (platform::PrinterFont{QStringLiteral("Arial"), 14, true, false, false}));

    rec->failDocuments({482, QStringLiteral("Stampante non disponibile")});
    EXPECT_FALSE(card->printDescriptionAndPrice());
    EXPECT_EQ(messages().texts().last(), QStringLiteral("Stampante non disponibile"));
}

// openArticleSearch clears codsel and blanks dessel to 35 spaces before opening art01.
TEST_F(ArticleCardTest, ArticleSearchClearsTheChoice)
{
    addArticle(5, {{"desart", "X"}});
    art03 *card = openCard(5);
    ASSERT_NE(card, nullptr);
    mod().artsel.codsel = 77;
    mod().artsel.dessel = QStringLiteral("QUALCOSA");
    card->openArticleSearch();
    EXPECT_EQ(mod().artsel.codsel, 0);
    EXPECT_EQ(mod().artsel.dessel.str(), QString(35, QLatin1Char(' ')));
    EXPECT_TRUE(windows().isOpen(QStringLiteral("art01")));
}

} // namespace
} // namespace brex::consultation

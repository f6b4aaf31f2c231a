// The article pickers hand the chosen article over in artsel.

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "shop/Ord01A.h"
#include "shop/art01.h"
#include "shop/article_pickers.h"
#include "core/db/database.h"
#include "core/db/schema.h"
#include "core/platform/settings.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::shop {
namespace {

using platform::windows;

// Main database path, assigned to mod().perfil.perdat so the article search reads the rows added
// in SetUp.
const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");
const QString kArticles = QStringLiteral("C:\\Trav\\articoli.mdb");
// Longer than 35 characters, so it shows the cut applied to dessel and dessel2.
const QString kLong = QStringLiteral("DETERSIVO LIQUIDO LAVATRICE PROFUMO LAVANDA 40 LAVAGGI");

class PickersTest : public test::BrexTest {
protected:
    // Articles are added out of code and name order, so the sorted lists the pickers show come
    // from the pickers themselves. The external articles database is registered under
    // kExternalArticlesKey, which is how Ord01A finds it.
    void SetUp() override
    {
        BrexTest::SetUp();
        test::installMainDatabase();
        mod().perfil.perdat = kDb;
        test::addRow(kDb, QStringLiteral("articolo"), {{"codart", 20}, {"desart", "BIRRA CHIARA"}});
        test::addRow(kDb, QStringLiteral("articolo"), {{"codart", 10}, {"desart", "ACQUA MINERALE"}});
        test::addRow(kDb, QStringLiteral("articolo"), {{"codart", 30}, {"desart", kLong}});

        test::installDatabase(kArticles, db::SchemaKind::Articles);
        test::addRow(kArticles, QStringLiteral("articoli"),
                     {{"IDArticolo", "A2"}, {"codice", "8001234567890"}, {"Descrizione", kLong}});
        test::addRow(kArticles, QStringLiteral("articoli"),
                     {{"IDArticolo", "A1"}, {"codice", "8000000000017"}, {"Descrizione", "CAFFE MOKA"}});
        platform::setSetting(QLatin1String(kExternalArticlesKey), kArticles);
    }

    // Windows close before the connection cache is dropped, so no open picker is left using a
    // cached connection.
    void TearDown() override
    {
        windows().reset();
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // The template keyword is required because w has a dependent type.
    template <class W>
    static QComboBox *combo(W *w)
    {
        return w->template findChild<QComboBox *>(QStringLiteral("DBCombo1"));
    }
    template <class W>
    static QLineEdit *code(W *w)
    {
        return w->template findChild<QLineEdit *>(QStringLiteral("Text1"));
    }
    template <class W>
    static void press(W *w, const char *button)
    {
        w->template findChild<QPushButton *>(QLatin1String(button))->click();
        QCoreApplication::processEvents();
    }
    // setCurrentIndex alone never emits activated, which Qt emits only on a user choice. The
    // signal is emitted by hand to act like a user pick.
    template <class W>
    static void chooseRow(W *w, const QString &description)
    {
        const int index = combo(w)->findText(description);
        ASSERT_GE(index, 0);
        combo(w)->setCurrentIndex(index);
        emit combo(w)->activated(index);
    }
    static QStringList items(QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
};

TEST_F(PickersTest, ArticleSearchOpensTheCardOnTheChosenArticleAndStaysOpen)
{
    // A stale choice is set first, to show that opening the search resets codsel to 0 and dessel
    // to 35 blanks.
    mod().artsel.codsel = 99;
    mod().artsel.dessel = QStringLiteral("vecchia scelta");
    auto *w = windows().open<Art01>(QStringLiteral("art01"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ricerca articoli"));
    EXPECT_EQ(mod().artsel.codsel, 0);
    // dessel is fixed width: empty reads back as 35 spaces, not as an empty string.
    EXPECT_EQ(mod().artsel.dessel.str(), QString(35, QLatin1Char(' ')));
    EXPECT_EQ(items(combo(w)), (QStringList{"ACQUA MINERALE", "BIRRA CHIARA", kLong}));

    // "OK" with an empty code box does nothing.
    press(w, "OKButton");
    EXPECT_EQ(mod().artsel.codsel, 0);
    EXPECT_FALSE(windows().isOpen(QStringLiteral("art03")));

    chooseRow(w, QStringLiteral("BIRRA CHIARA"));
    // Picking a row writes its code into the code box; BIRRA CHIARA is code 20.
    EXPECT_EQ(code(w)->text(), QStringLiteral("20"));
    press(w, "OKButton");
    // The card opened on the choice reads the article and then clears the choice.
    QWidget *card = windows().find(QStringLiteral("art03"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLineEdit *>(QStringLiteral("codarw"))->text(), QStringLiteral("20"));
    EXPECT_EQ(card->findChild<QLineEdit *>(QStringLiteral("desarw"))->text(), QStringLiteral("BIRRA CHIARA"));
    EXPECT_EQ(mod().artsel.codsel, 0);
    EXPECT_EQ(mod().artsel.dessel.str(), QString(35, QLatin1Char(' ')));
    EXPECT_TRUE(code(w)->text().isEmpty());
    EXPECT_TRUE(combo(w)->currentText().isEmpty());
    EXPECT_TRUE(windows().isOpen(QStringLiteral("art01")));

    // A code typed by hand goes with whatever the list shows; a long description is cut to 35.
    chooseRow(w, kLong);
    code(w)->setText(QStringLiteral("10"));
    press(w, "OKButton");
    EXPECT_EQ(mod().artsel.codsel, 10);
    EXPECT_EQ(mod().artsel.dessel.str(), kLong.left(35));

    // Cancel clears the choice again and closes the search, with no message.
    press(w, "CancelButton");
    EXPECT_EQ(mod().artsel.codsel, 0);
    EXPECT_EQ(mod().artsel.dessel.str(), QString(35, QLatin1Char(' ')));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("art01")));
    EXPECT_TRUE(messages().records().isEmpty());
}

TEST_F(PickersTest, StockTakingPickerReturnsTheExternalArticleOrNothing)
{
    struct Case {
        const char *button;
        QString description; // row chosen; empty: none
        double codsel2;
        QString dessel2;
    };
    // Each case gives the button, the row to pick, and the expected codsel2 and dessel2. The
    // 13-digit barcodes are below 2^53, so a double holds them exactly and EXPECT_EQ can compare
    // them.
    const Case cases[] = {
        {"OKButton", kLong, 8001234567890.0, kLong.left(35)},
        {"OKButton", QStringLiteral("CAFFE MOKA"), 8000000000017.0, QStringLiteral("CAFFE MOKA").leftJustified(35)},
        {"CancelButton", QStringLiteral("CAFFE MOKA"), 0, QString(35, QLatin1Char(' '))},
        // Nothing typed or chosen: the box holds no number.
        {"OKButton", QString(), 0, QString(35, QLatin1Char(' '))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // The opener clears the choice; the picker resets nothing itself.
        mod().artsel.codsel2 = 0;
        mod().artsel.dessel2 = QString();
        auto *w = windows().open<Ord01A>(QStringLiteral("Ord01A"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestione Inventario / Ricerca Articoli TRAV"));
        EXPECT_EQ(items(combo(w)), (QStringList{"CAFFE MOKA", kLong}));
        if (!c.description.isEmpty())
            chooseRow(w, c.description);
        press(w, c.button);
        EXPECT_EQ(mod().artsel.codsel2, c.codsel2);
        EXPECT_EQ(mod().artsel.dessel2.str(), c.dessel2);
        EXPECT_FALSE(windows().isOpen(QStringLiteral("Ord01A")));
    }
    EXPECT_TRUE(messages().records().isEmpty());
}

TEST_F(PickersTest, TheStockTakingPickerSaysWhenNoArticleDatabaseIsConfigured)
{
    // Without the setting, opening shows one message naming the key and leaves the list empty.
    platform::removeSetting(QLatin1String(kExternalArticlesKey));
    auto *w = windows().open<Ord01A>(QStringLiteral("Ord01A"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(messages().records().at(0).text.contains(QLatin1String(kExternalArticlesKey)));
    EXPECT_EQ(combo(w)->count(), 0);
    // A typed code still reaches codsel2 even when there is no article list.
    code(w)->setText(QStringLiteral("8000000000017"));
    press(w, "OKButton");
    EXPECT_EQ(mod().artsel.codsel2, 8000000000017.0);
}

// The settings file as a shop writes it by hand, following docs/settings.md: the path with single backslashes
// reaches the picker; a path spoilt by a control character is named with its key and nothing is opened.
TEST_F(PickersTest, TheStockTakingPickerTakesTheHandWrittenPathOfTheDocs)
{
    // line is the single entry written under [databases]; listed says whether the pickers' rows
    // should appear.
    struct Case {
        QByteArray line;
        bool listed;
    } cases[] = {
        {"articoli=C:\\Trav\\articoli.mdb", true},
        {"articoli=C:\\\\Trav\\\\articoli.mdb", true}, // as earlier versions wrote it
        {"articoli=C:\\Trav\x07rticoli.mdb", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        messages().clear();
        // The settings file is rewritten from scratch for each case, so earlier entries cannot
        // leak into it.
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[databases]\n" + c.line + "\n");
        f.close();
        // Cached connections are dropped so the picker opens the path named by this case's file.
        db::resetConnectionCache();
        auto *w = windows().open<Ord01A>(QStringLiteral("Ord01A"));
        ASSERT_NE(w, nullptr);
        if (c.listed) {
            EXPECT_EQ(items(combo(w)), (QStringList{"CAFFE MOKA", kLong}));
            EXPECT_TRUE(messages().records().isEmpty());
        } else {
            EXPECT_EQ(combo(w)->count(), 0);
            ASSERT_EQ(messages().records().size(), 1);
            EXPECT_TRUE(messages().records().at(0).text.startsWith(
                QStringLiteral("Il valore della chiave databases/articoli nel file delle impostazioni")));
        }
        // Closes the picker, so the next case opens a fresh one that reads the new file.
        windows().reset();
    }
}

} // namespace
} // namespace brex::shop

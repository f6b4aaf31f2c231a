// The quick-entry dialog Ord01: codes typed as internal codes, article codes, short codes and EANs; the line
// written with its price, packages, pieces and EAN; refusals; line numbering; and the line handed over by the
// order editor.

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "orders/quick_entry.h"
#include "orders_fixture.h"

namespace brex::orders::test {
namespace {

using platform::MsgIcon;

const QString kBlankEan(13, QLatin1Char(' '));

class QuickEntryTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        addStoreRecord();
        addHeader(2024, 7);
        article(123456, "ACQUA NATURALE", "CT", 6, 2.0, 0);
        ean(123456, "8001234567890");
        ean(123456, "8001234567999");
        article(1234567, "BISCOTTI", "PZ", 12, 1.0, 1.5);
        article(555, "PASTA", "CT", 24, 0.8, -1);
        ean(555, "0000800123456");
        mod().ordatt.annatt = 2024;
        mod().ordatt.numatt = 7;
    }

    static void article(int code, const char *description, const char *unit, double size, double price, double offer)
    {
        brex::test::addRow(kDb, QStringLiteral("articolo"),
                           {{"codart", code}, {"desart", description}, {"umart", unit}, {"imbart", size},
                            {"przart", price}, {"przoff", offer}, {"ivart", 22}, {"tipges", "M"}});
    }
    static void ean(int code, const char *text)
    {
        brex::test::addRow(kDb, QStringLiteral("codean"), {{"codare", code}, {"eanare", text}});
    }

    QWidget *openDialog()
    {
        QWidget *w = platform::windows().open(QStringLiteral("Ord01"));
        EXPECT_NE(w, nullptr);
        if (w)
            QApplication::setActiveWindow(w);
        m_dialog = w;
        return w;
    }
    QLineEdit *box(const char *name) const { return m_dialog->findChild<QLineEdit *>(QLatin1String(name)); }
    QPushButton *button(const char *name) const { return m_dialog->findChild<QPushButton *>(QLatin1String(name)); }

    // The user types a code and presses Enter.
    void enterCode(const QString &code)
    {
        box("codarw")->clear();
        typeText(box("codarw"), code);
        pressKey(box("codarw"), Qt::Key_Return);
    }
    // The user types the packages and presses Enter, which saves the line.
    void enterQuantity(const QString &quantity)
    {
        box("colliw")->setText(quantity);
        pressKey(box("colliw"), Qt::Key_Return);
    }

    QWidget *m_dialog = nullptr;
};

TEST_F(QuickEntryTest, TypedCodesResolveToTheArticleThatIsThenWritten)
{
    struct Case {
        const char *typed;
        int article;          // 0: none found
        bool unknown;         // "Articolo inesistente" shown
        const char *codeBox;  // the code box afterwards
        const char *eanrig;   // EAN of the line written
    };
    const Case cases[] = {
        // an article code with an EAN: its first EAN is the line's
        {"123456", 123456, false, "123456", "8001234567890"},
        // an internal code (10 or 11 digits): characters 3 to 11; the EAN of the previous code does not stay
        {"11001234567", 1234567, false, "1234567", ""},
        // an 8-digit code without EAN as article code: a short code whose last digit is its check digit
        {"12345678", 1234567, false, "1234567", "0000012345678"},
        // 9 to 12 characters: the number padded to an EAN of 13 digits
        {"800123456", 555, false, "555", "0000800123456"},
        // a whole EAN
        {"8001234567999", 123456, false, "123456", "8001234567999"},
        // an EAN the map does not hold: the code box is emptied
        {"8009999999999", 0, true, "", nullptr},
        // not an internal code: 999999999 and the upper bound 99999999999 are EANs nobody has
        {"999999999", 0, true, "", nullptr},
        {"99999999999", 0, true, "", nullptr},
        // an internal code of article 0: no such article, the code stays
        {"1000000000", 0, true, "1000000000", nullptr},
        // letters: the number they begin with, without its check digit
        {"12A", 0, true, "12A", nullptr},
    };
    openDialog();
    int line = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        messages().clear();
        enterCode(QString::fromLatin1(c.typed));
        EXPECT_EQ(box("codarw")->text(), QString::fromLatin1(c.codeBox));
        if (c.unknown) {
            ASSERT_EQ(messages().records().size(), 1);
            EXPECT_EQ(messages().records()[0].text, "ATTENZIONE !!!! Articolo inesistente ...");
            EXPECT_EQ(messages().records()[0].icon, MsgIcon::Critical);
            continue;
        }
        EXPECT_TRUE(messages().records().isEmpty());
        EXPECT_EQ(box("colliw")->text(), "1");
        EXPECT_EQ(box("descrw")->text(),
                  queryValue(QStringLiteral("SELECT * FROM articolo WHERE codart = %1").arg(c.article), "desart"));
        enterQuantity(QStringLiteral("2"));
        ++line;
        EXPECT_TRUE(messages().records().isEmpty());
        EXPECT_EQ(lineField(2024, 7, line, "articoli").toInt(), c.article);
        EXPECT_EQ(lineField(2024, 7, line, "eanrig").toString().trimmed(), QString::fromLatin1(c.eanrig));
        EXPECT_DOUBLE_EQ(lineField(2024, 7, line, "quantita").toDouble(), 2);
        // Ready for the next line, with no EAN left over.
        EXPECT_TRUE(box("codarw")->text().isEmpty());
        EXPECT_TRUE(box("descrw")->text().isEmpty());
        EXPECT_EQ(mod().eanapp.str(), kBlankEan);
    }
    EXPECT_EQ(lineCount(2024, 7), line);
}

TEST_F(QuickEntryTest, TheLineTakesPriceUnitPackagesPiecesAndNote)
{
    openDialog();
    // Offer price above 0 wins; "CT" amounts count pieces. (A code without EAN is read with a check digit.)
    enterCode(QStringLiteral("12345678"));
    EXPECT_EQ(box("umw")->text(), "PZ");
    box("Notew")->setText(QStringLiteral("consegna urgente"));
    enterQuantity(QStringLiteral("3"));
    // No offer (0 or negative): the list price.
    enterCode(QStringLiteral("8001234567890"));
    enterQuantity(QStringLiteral("2"));
    enterCode(QStringLiteral("555"));
    enterQuantity(QStringLiteral("1"));
    EXPECT_TRUE(messages().records().isEmpty());

    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "prezzo").toDouble(), 1.5);
    EXPECT_EQ(lineField(2024, 7, 1, "unitam").toString(), "PZ");
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "imballo").toDouble(), 12);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "quantita").toDouble(), 3);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "Colli").toDouble(), 36);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "totrig").toDouble(), 4.5); // not "CT": price x packages
    EXPECT_EQ(lineField(2024, 7, 1, "descrizione").toString(), "BISCOTTI");
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "iva").toDouble(), 22);
    EXPECT_EQ(lineField(2024, 7, 1, "note").toString(), "consegna urgente");
    EXPECT_EQ(lineField(2024, 7, 1, "bdator").toDateTime().date(), QDate(2024, 3, 15));

    EXPECT_DOUBLE_EQ(lineField(2024, 7, 2, "prezzo").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 2, "totrig").toDouble(), 24.0); // "CT": price x 12 pieces
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 3, "prezzo").toDouble(), 0.8);
    EXPECT_TRUE(box("Notew")->text().isEmpty());
}

TEST_F(QuickEntryTest, QuantitiesAreRoundedHalvesToEvenAndRefusedWhenZeroOrTooLarge)
{
    struct Case {
        const char *typed;
        int packages; // 0: refused with the message on packages
    };
    const Case cases[] = {{"2.5", 2}, {"3.5", 4}, {"2,5", 2}, {"7", 7}, {"", 0}, {"0", 0}, {"abc", 0},
                          {"0.4", 0}, {"99999999999", 0}, {"2147483648", 0}};
    openDialog();
    int line = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        messages().clear();
        enterCode(QStringLiteral("123456"));
        enterQuantity(QString::fromLatin1(c.typed));
        if (c.packages == 0) {
            EXPECT_EQ(messages().texts(), QStringList{"ATTENZIONE !!!! Il Numero Colli è zero ..."});
            EXPECT_EQ(lineCount(2024, 7), line);
            continue;
        }
        ++line;
        EXPECT_TRUE(messages().records().isEmpty());
        EXPECT_DOUBLE_EQ(lineField(2024, 7, line, "quantita").toDouble(), c.packages);
        EXPECT_EQ(mod().ordatt.qtacol, c.packages);
    }
}

TEST_F(QuickEntryTest, ASaveWithoutUnitOrWithoutCodeWritesNothing)
{
    openDialog();
    // With the code box empty a save does nothing at all.
    button("Command1")->click();
    EXPECT_TRUE(messages().records().isEmpty());

    // A code typed but not resolved: no unit yet, whatever the quantity.
    typeText(box("codarw"), QStringLiteral("123456"));
    box("colliw")->setText(QStringLiteral("4"));
    button("Command1")->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records()[0].text, "ATTENZIONE !!!! Unità di misura non valida ...");
    EXPECT_EQ(messages().records()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(lineCount(2024, 7), 0);

    // An unknown article with a unit: the quantity box is emptied.
    messages().clear();
    box("codarw")->clear();
    typeText(box("codarw"), QStringLiteral("777"));
    m_dialog->findChild<QRadioButton *>(QStringLiteral("Option1"))->click();
    EXPECT_EQ(messages().texts(), QStringList{"ATTENZIONE !!!! Articolo inesistente ..."});
    EXPECT_TRUE(box("colliw")->text().isEmpty());
    EXPECT_EQ(lineCount(2024, 7), 0);
}

TEST_F(QuickEntryTest, UnitOptionsSaveWithTheirUnitAndTheCodeAsItStands)
{
    openDialog();
    struct Option {
        const char *name;
        const char *unit;
    };
    const Option options[] = {{"Option1", "CT"}, {"Option2", "PZ"}, {"Option3", "FR"}, {"Option4", "BS"},
                              {"Option5", "PD"}};
    int line = 0;
    for (const Option &o : options) {
        SCOPED_TRACE(o.name);
        enterCode(QStringLiteral("123456")); // resolved: its EAN is the one being processed
        // The code changed after its resolution: the line is the article now in the box, not the EAN's.
        box("codarw")->setText(QStringLiteral("555"));
        auto *option = m_dialog->findChild<QRadioButton *>(QLatin1String(o.name));
        option->click();
        ++line;
        EXPECT_EQ(lineField(2024, 7, line, "articoli").toInt(), 555);
        EXPECT_EQ(lineField(2024, 7, line, "unitam").toString(), QLatin1String(o.unit));
        EXPECT_DOUBLE_EQ(lineField(2024, 7, line, "quantita").toDouble(), 1);
        EXPECT_FALSE(option->isChecked()); // cleared after the save
    }
    EXPECT_TRUE(messages().records().isEmpty());

    // Double click on the unit toggles "CT" and "PZ"; other units become "CT". Nothing is saved.
    for (const auto &[before, after] : {std::pair{"FR", "CT"}, std::pair{"CT", "PZ"}, std::pair{"PZ", "CT"}}) {
        box("umw")->setText(QLatin1String(before));
        mouseOn(box("umw"), QEvent::MouseButtonDblClick, QPoint(5, 5));
        EXPECT_EQ(box("umw")->text(), QLatin1String(after));
    }
    EXPECT_EQ(lineCount(2024, 7), line);
}

TEST_F(QuickEntryTest, AClickInTheQuantityBoxResolvesATypedCode)
{
    openDialog();
    typeText(box("codarw"), QStringLiteral("555")); // not resolved by Enter
    mouseOn(box("colliw"), QEvent::MouseButtonPress, QPoint(5, 5));
    mouseOn(box("colliw"), QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(box("descrw")->text(), "PASTA");
    EXPECT_EQ(box("umw")->text(), "CT");
    EXPECT_EQ(box("colliw")->text(), "1");
    EXPECT_EQ(box("colliw")->styleSheet(), "background-color: yellow;");

    // Once resolved, a click only moves into the box: the packages typed stay.
    box("colliw")->setText(QStringLiteral("5"));
    mouseOn(box("colliw"), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(box("colliw")->text(), "5");
    pressKey(box("colliw"), Qt::Key_Return);
    EXPECT_EQ(lineField(2024, 7, 1, "articoli").toInt(), 555);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 1, "quantita").toDouble(), 5);

    // A whole EAN, and a code nobody has.
    typeText(box("codarw"), QStringLiteral("8001234567999"));
    mouseOn(box("colliw"), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(box("descrw")->text(), "ACQUA NATURALE");
    EXPECT_TRUE(messages().records().isEmpty());
    box("codarw")->clear();
    typeText(box("codarw"), QStringLiteral("4242"));
    mouseOn(box("colliw"), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(messages().texts(), QStringList{"ATTENZIONE !!!! Articolo inesistente ..."});
}

TEST_F(QuickEntryTest, SuccessiveSavesAddLinesAfterTheLastLine)
{
    for (int bns = 1; bns <= 7; ++bns)
        addLine(2024, 7, {.bns = bns, .article = 555, .unit = "CT", .price = 1, .packages = 1});
    mod().ordatt.numrig = 3; // left by earlier work
    openDialog();
    EXPECT_EQ(mod().ordatt.numrig, 8); // the opening proposes the line after the last one
    enterCode(QStringLiteral("123456"));
    enterQuantity(QStringLiteral("1"));
    enterCode(QStringLiteral("555"));
    enterQuantity(QStringLiteral("2"));
    EXPECT_EQ(lineCount(2024, 7), 9);
    EXPECT_EQ(lineField(2024, 7, 8, "articoli").toInt(), 123456);
    EXPECT_EQ(lineField(2024, 7, 9, "articoli").toInt(), 555);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 7, "quantita").toDouble(), 1); // untouched
    EXPECT_EQ(mod().ordatt.rigini, 0);

    // Lines written meanwhile by another window are not overwritten: the next save goes after them.
    addLine(2024, 7, {.bns = 10, .article = 555, .unit = "CT", .price = 1, .packages = 9});
    enterCode(QStringLiteral("555"));
    enterQuantity(QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 10, "quantita").toDouble(), 9);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 11, "quantita").toDouble(), 3);

    // The editor's page start follows the line saved: line 18 is on the first page, line 19 starts the next.
    for (int bns = 12; bns <= 17; ++bns)
        addLine(2024, 7, {.bns = bns, .article = 555, .unit = "CT", .price = 1, .packages = 1});
    enterCode(QStringLiteral("555"));
    enterQuantity(QStringLiteral("1"));
    EXPECT_EQ(lineField(2024, 7, 18, "articoli").toInt(), 555);
    EXPECT_EQ(mod().ordatt.rigini, 0);
    enterCode(QStringLiteral("555"));
    enterQuantity(QStringLiteral("1"));
    EXPECT_EQ(mod().ordatt.rigini, 19);
    EXPECT_EQ(mod().ordatt.numrig, 20);

    // An order without lines starts at 1.
    platform::windows().close(QStringLiteral("Ord01"));
    settle();
    mod().ordatt.numatt = 8;
    openDialog();
    EXPECT_EQ(mod().ordatt.numrig, 0);
    enterCode(QStringLiteral("555"));
    enterQuantity(QStringLiteral("1"));
    enterCode(QStringLiteral("555"));
    enterQuantity(QStringLiteral("1"));
    EXPECT_EQ(lineCount(2024, 8), 2);
    EXPECT_EQ(lineField(2024, 8, 1, "bns").toInt(), 1);
    EXPECT_EQ(lineField(2024, 8, 2, "bns").toInt(), 2);
}

TEST_F(QuickEntryTest, ALineHandedOverByTheEditorIsChangedOnceAndTheEditorFollows)
{
    addLine(2024, 7, {.bns = 1, .article = 555, .unit = "CT", .price = 0.8, .packages = 1, .size = 24, .ean = "0000800123456", .description = "PASTA"});
    addLine(2024, 7, {.bns = 2, .article = 123456, .unit = "CT", .price = 2, .packages = 1, .size = 6, .ean = "8001234567890", .description = "ACQUA NATURALE"});
    mod().ordatt.datatt = QDate(2024, 3, 1);
    QWidget *editor = platform::windows().open(QStringLiteral("ord02"));
    ASSERT_NE(editor, nullptr);
    QApplication::setActiveWindow(editor);
    auto *grid = editor->findChild<core::RecordGrid *>(QStringLiteral("flex1"));
    clickCell(grid, 2, 3); // the EAN of line 2
    m_dialog = openWindow("Ord01");
    ASSERT_NE(m_dialog, nullptr);
    EXPECT_EQ(box("codarw")->text(), "8001234567890");
    EXPECT_EQ(box("descrw")->text(), "ACQUA NATURALE");

    enterQuantity(QStringLiteral("5"));
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_EQ(lineCount(2024, 7), 2);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 2, "quantita").toDouble(), 5);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 2, "Colli").toDouble(), 30);
    // The editor recomputed: 24 x 0.80 + 5 x 6 x 2.00 = 79.20.
    EXPECT_EQ(editor->findChild<QLineEdit *>(QStringLiteral("txtimp"))->text(), "79,20");

    // The next save adds a line after the last one; line 2 is not changed again.
    enterCode(QStringLiteral("555"));
    enterQuantity(QStringLiteral("2"));
    EXPECT_EQ(lineCount(2024, 7), 3);
    EXPECT_DOUBLE_EQ(lineField(2024, 7, 2, "quantita").toDouble(), 5);
    EXPECT_EQ(lineField(2024, 7, 3, "articoli").toInt(), 555);
    EXPECT_EQ(grid->rowCount(), 3); // the editor's page shows it
    EXPECT_EQ(editor->findChild<QLineEdit *>(QStringLiteral("txtimp"))->text(), "117,60");
}

TEST_F(QuickEntryTest, CodeReadingWithoutTheWindow)
{
    // Internal codes lie strictly between 999,999,999 and 99,999,999,999.
    EXPECT_FALSE(isInternalCode(QStringLiteral("999999999")));
    EXPECT_TRUE(isInternalCode(QStringLiteral("1000000000")));
    EXPECT_EQ(internalArticleCode(QStringLiteral("1100123456")), 123456);
    EXPECT_EQ(internalArticleCode(QStringLiteral("1000000000")), 0);
    EXPECT_TRUE(isInternalCode(QStringLiteral("99999999998")));
    EXPECT_FALSE(isInternalCode(QStringLiteral("99999999999")));
    EXPECT_EQ(articleCodeOf(2147483647.0), 2147483647);
    EXPECT_EQ(articleCodeOf(2147483648.0), std::nullopt);
    EXPECT_EQ(typedPackages(QStringLiteral("-2147483649")), std::nullopt);

    // An EAN the resolution finds by the article's code when a short code is typed.
    const CodeResolution r = resolveCode(kDb, QStringLiteral("555"));
    EXPECT_EQ(r.outcome, CodeResolution::Outcome::Found);
    EXPECT_EQ(r.article.code, 555);
    EXPECT_EQ(r.eanapp, std::optional<QString>(QStringLiteral("0000800123456")));
    // An internal code leaves the EAN being processed alone.
    EXPECT_EQ(resolveCode(kDb, QStringLiteral("11001234567")).eanapp, std::nullopt);
}

} // namespace
} // namespace brex::orders::test

/*
 * Checks the behaviour of the lis06 windows apart from the import itself. It covers which files
 * each window lists, what a real click on a listed file fills in, and the captions, accessible
 * names and tips of the controls. It also covers the order of Importa's checks, the confirmation
 * and bare-name rule of Elimina file, the launching of store programs, the all-articles flag and
 * the file box colour. Answers to questions are queued before a click and every message is
 * recorded for inspection. The shared fixture installs the databases and fixes the date.
 */
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "core/platform/paths.h"
#include "distribution/lis06.h"
#include "distribution/records.h"
#include "distribution_fixture.h"

namespace brex::distribution::test {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::windows;

namespace {

// Message texts the windows must show exactly. kDeleteQuestion has a double space after
// "Attenzione".
const QString kLastRow = QStringLiteral("ATTENZIONE !!!! Inserire il numero della riga finale da elaborare ...");
const QString kNoFile = QStringLiteral("ATTENZIONE !!!! Non è stato selezionato un file da elaborare ...");
const QString kDeleteQuestion = QStringLiteral("Attenzione  !!  Sei sicuro di voler Eliminare il file selezionato ?");
const QString kSelectFirst = QStringLiteral("Attenzione !!! Devi prima selezionare il file ...");

// Names of the File1 list, in display order.
QStringList listed(QWidget *w)
{
    QStringList names;
    auto *list = w->findChild<QListWidget *>(QStringLiteral("File1"));
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// A real click on the i-th file of the list.
void clickFile(QWidget *w, int i)
{
    auto *list = w->findChild<QListWidget *>(QStringLiteral("File1"));
    // Clicking at the item's centre through the viewport runs the list's own mouse handling, not
    // just a selection change.
    const QPoint p = list->visualItemRect(list->item(i)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(p), QPointF(list->viewport()->mapToGlobal(p)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &e);
    }
}

} // namespace

class Lis06 : public DistributionTest {
protected:
    // windows().open returns the window registered under the name, or null when it cannot open it.
    QWidget *open(const char *name) { return windows().open(QLatin1String(name)); }
    void click(QWidget *w, const char *button) { child<QPushButton>(w, button)->click(); }
    QLineEdit *box(QWidget *w, const char *name) { return child<QLineEdit>(w, name); }
};

TEST_F(Lis06, EachWindowListsItsFilesAndLis06aChoosesTheKindByTheFirstLetter)
{
    putFile(QStringLiteral("Vara01.txt"));
    putFile(QStringLiteral("vara02.txt"));
    putFile(QStringLiteral("listino.txt"));
    putFile(QStringLiteral("acq_0315.zip"));
    putFile(QStringLiteral("altro.zip"));

    QWidget *a = open("lis06a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Elaborazione files"));
    // lis06a lists only the two "vara" text files, whatever the case of their first letter, and
    // starts with tpr checked.
    EXPECT_EQ(listed(a), (QStringList{"Vara01.txt", "vara02.txt"}));
    EXPECT_TRUE(child<QRadioButton>(a, "tpr")->isChecked());
    clickFile(a, 0);
    EXPECT_EQ(box(a, "numfatw")->text(), QStringLiteral("Vara01.txt"));
    EXPECT_TRUE(child<QRadioButton>(a, "tpr")->isChecked());
    // The upper-case V above kept tpr; a lower-case v switches to vol.
    clickFile(a, 1); // a lower-case v is a price list
    EXPECT_EQ(box(a, "numfatw")->text(), QStringLiteral("vara02.txt"));
    EXPECT_TRUE(child<QRadioButton>(a, "vol")->isChecked());

    QWidget *b = open("lis06b");
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Elaborazione files Excel"));
    EXPECT_EQ(child<QLabel>(b, "Label2")->text(), QStringLiteral("Importa file Excel"));
    // lis06b lists every .txt file, ordered without regard to case: listino comes before Vara01
    // although 'V' sorts before 'l' by code.
    EXPECT_EQ(listed(b), (QStringList{"listino.txt", "Vara01.txt", "vara02.txt"}));
    clickFile(b, 1);
    EXPECT_EQ(box(b, "numfatw")->text(), QStringLiteral("Vara01.txt"));
    EXPECT_TRUE(child<QRadioButton>(b, "tpr")->isChecked()); // only lis06a chooses the kind

    QWidget *c = open("lis06c");
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Elaborazione file"));
    // lis06c lists only the acq zip package, not altro.zip.
    EXPECT_EQ(listed(c), QStringList{"acq_0315.zip"});
    clickFile(c, 0);
    EXPECT_EQ(box(c, "numfatw")->text(), QStringLiteral("acq_0315.zip"));
}

TEST_F(Lis06, ControlsCarryTheirCaptionsLabelsAndTips)
{
    QWidget *a = open("lis06a");
    QWidget *c = open("lis06c");
    struct Case {
        QWidget *window;
        const char *control;
        const char *text; // caption, or the accessible name its label gives a box
        const char *tip;
    };
    const Case cases[] = {
        {a, "Command3", "Elimina file", "Cancellazione file fatture ricevute"},
        {a, "Command4", "Importa", "Stampa"},
        {a, "Command2", "Uscita", "Uscita programma"},
        {a, "tuttiA", "Tutti", ""},
        {a, "VariaA", "Solo Articoli Variati", ""},
        {a, "vol", "Listino", ""},
        {a, "tpr", "Variazioni", ""},
        {a, "nov", "Altro", ""},
        {a, "numfatw", "File selezionato", ""},
        {a, "c2w", "Ean", ""},
        {a, "c3w", "Descrizione", ""},
        {a, "c4w", "Costo", ""},
        {a, "c5w", "Iva", ""},
        {a, "c6w", "Prezzo Ven.", ""},
        {a, "inizw", "Elaborazione dalla  riga", ""},
        {a, "finew", "Alla riga", ""},
        {c, "codartw", "Codice", ""},
        {c, "cntw", "Nr.Art.elab.", ""},
        {c, "desgruw", "Gruppo", ""},
        {c, "Text2", "Sottogruppo", ""},
        {c, "cntaw", "Totale", ""},
        {c, "cntcw", "Nuovi/Modificati", ""},
        {c, "Text1", "Annullati", ""},
        {c, "artw", "Record Elaborati", ""},
        {c, "cnttw", "TABELLE", ""},
        {c, "cntow", "Numero Promozioni", ""},
        {c, "cntbw", "Numero Documenti", ""},
        {c, "Command5", "Prosegui", "Gestione Articolo"},
        {c, "Command8", "Elabora", "Gestione Articolo"},
        {c, "Command1", "Prosegui", "Gestione Articolo"},
        {c, "Command7", "Prosegui", "Gestione Articolo"},
        {c, "Command6", "Uscita", "Gestione Articolo"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.control);
        QWidget *w = child(k.window, k.control);
        ASSERT_NE(w, nullptr);
        // Buttons are checked by their caption. Boxes have none, so they are checked by the
        // accessible name their label gives them.
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            EXPECT_EQ(b->text(), QString::fromUtf8(k.text));
        else
            EXPECT_EQ(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name), QString::fromUtf8(k.text));
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(k.tip));
    }
    // The controls lis06c does not use exist but stay hidden, as do some of lis06a's.
    EXPECT_FALSE(child(c, "VariaA")->isVisibleTo(c));
    EXPECT_FALSE(child(c, "Frame4")->isVisibleTo(c));
    EXPECT_FALSE(child(a, "c1w")->isVisibleTo(a));
    EXPECT_FALSE(child(a, "ProgressBar1")->isVisibleTo(a));
    auto *status = child<QPlainTextEdit>(c, "txtStatus");
    EXPECT_TRUE(status->isReadOnly());
    EXPECT_EQ(status->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(status->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(box(a, "inizw")->text(), QStringLiteral("1"));
    // lis06a opens with rows 1 to 13500 in its range boxes.
    EXPECT_EQ(box(a, "finew")->text(), QStringLiteral("13500"));
}

TEST_F(Lis06, ImportaChecksTheLastRowThenTheFileThenRunsTheImportOfTheKind)
{
    putFile(QStringLiteral("listino.txt"));
    struct Case {
        const char *window;
        const char *finew;
        const char *numfatw;
        const char *kind; // vol, tpr, nov
        QString message;  // empty: nothing said
    };
    // The file holds no price-list record: the price-list import refuses it.
    const QString priceList = noRecordsText(QStringLiteral("C:\\Brex\\listino.txt"));
    const Case cases[] = {
        {"lis06a", "", "", "vol", kLastRow},
        {"lis06a", "0", "listino.txt", "vol", kLastRow},
        {"lis06a", "abc", "listino.txt", "vol", kLastRow},
        {"lis06a", "13500", "", "vol", kNoFile},
        {"lis06a", "13500", "listino.txt", "nov", QString()},
        {"lis06a", "13500", "listino.txt", "vol", priceList},
        // A variation file without records changes nothing and, applied at once, says nothing.
        {"lis06b", "13500", "LISTINO.TXT", "tpr", QString()},
        {"lis06b", "", "", "tpr", kLastRow},
        {"lis06b", "13500", "", "tpr", kNoFile},
        {"lis06b", "13500", "listino.txt", "nov", QString()},
        {"lis06b", "13500", "listino.txt", "vol", priceList},
        // A typed name that is not a bare name of the install folder never reaches an import.
        {"lis06a", "13500", "..\\dati.mdb", "vol", QString()},
        {"lis06b", "13500", "manca.txt", "vol", QString()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.window) + " " + k.finew + " " + k.numfatw + " " + k.kind);
        messages().clear();
        QWidget *w = open(k.window);
        box(w, "finew")->setText(QLatin1String(k.finew));
        box(w, "numfatw")->setText(QLatin1String(k.numfatw));
        child<QRadioButton>(w, k.kind)->setChecked(true);
        click(w, "Command4");
        const QString typed = QLatin1String(k.numfatw);
        // A name with a backslash, or one that does not exist, must give a single critical message
        // starting "Attenzione !!! Il ".
        if (typed.contains(u'\\') || typed == QLatin1String("manca.txt")) {
            ASSERT_EQ(messages().records().size(), 1);
            EXPECT_TRUE(messages().records().first().text.startsWith(QStringLiteral("Attenzione !!! Il ")));
            EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
        } else if (k.message.isEmpty()) {
            EXPECT_TRUE(messages().texts().isEmpty());
        } else {
            ASSERT_EQ(messages().texts(), QStringList{k.message});
            // Only the two input checks are required to be critical; the icon of the import's own
            // refusal is not checked.
            if (k.message == kLastRow || k.message == kNoFile) {
                EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
            }
        }
    }
}

TEST_F(Lis06, EliminaFileAsksThenDeletesOnlyTheChosenBareName)
{
    const QString listino = putFile(QStringLiteral("listino.txt"));
    const QString other = putFile(QStringLiteral("vara01.txt"));
    // A file outside the install folder, which no typed name may reach.
    const QString outside = writeHostFile(QStringLiteral("c/x.txt"), "x");
    QWidget *w = open("lis06b");
    ASSERT_EQ(listed(w).size(), 2);

    // No: nothing goes.
    box(w, "numfatw")->setText(QStringLiteral("listino.txt"));
    // The queued answer is consumed by the confirmation question the click raises.
    messages().pushAnswer(MsgAnswer::No);
    click(w, "Command3");
    ASSERT_EQ(messages().records().size(), 1);
    const platform::MessageRecord question = messages().records().first();
    EXPECT_EQ(question.text, kDeleteQuestion);
    EXPECT_EQ(question.title, QStringLiteral("Elimina file"));
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MsgAnswer::No);
    EXPECT_EQ(question.icon, MsgIcon::Information);
    EXPECT_TRUE(QFile::exists(listino));

    // Names that are not a bare name of the install folder are refused, whatever is answered.
    for (const char *typed : {"..\\dati.mdb", "C:\\x.txt", "../x.txt"}) {
        SCOPED_TRACE(typed);
        messages().clear();
        box(w, "numfatw")->setText(QLatin1String(typed));
        messages().pushAnswer(MsgAnswer::Yes);
        click(w, "Command3");
        ASSERT_EQ(messages().records().size(), 2);
        EXPECT_EQ(messages().records().at(1).icon, MsgIcon::Critical);
        EXPECT_TRUE(QFile::exists(outside));
        EXPECT_TRUE(QFile::exists(platform::hostPath(kDb)));
    }

    // Yes: only the chosen file goes, the box empties and the list is read again.
    messages().clear();
    // The case differs from the file on disk, yet listino.txt is the one deleted.
    box(w, "numfatw")->setText(QStringLiteral("LISTINO.txt"));
    messages().pushAnswer(MsgAnswer::Yes);
    click(w, "Command3");
    EXPECT_EQ(messages().texts(), QStringList{kDeleteQuestion});
    EXPECT_FALSE(QFile::exists(listino));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(box(w, "numfatw")->text().isEmpty());
    // The list is read again after the deletion, so only vara01.txt remains.
    EXPECT_EQ(listed(w), QStringList{"vara01.txt"});

    // Yes with no name: the second message, with Yes and No, no icon and no title.
    messages().clear();
    // With an empty box the question is still asked first; kSelectFirst follows only after Yes.
    messages().pushAnswer(MsgAnswer::Yes);
    click(w, "Command3");
    ASSERT_EQ(messages().records().size(), 2);
    const platform::MessageRecord second = messages().records().at(1);
    EXPECT_EQ(second.text, kSelectFirst);
    EXPECT_EQ(second.buttons, MsgButtons::YesNo);
    EXPECT_EQ(second.icon, MsgIcon::None);
    EXPECT_TRUE(second.title.isEmpty());
    EXPECT_TRUE(QFile::exists(other));
}

TEST_F(Lis06, StoreProgramsStartOnlyWhenPresent)
{
    QWidget *c = open("lis06c");
    // Importa on lis06c opens the package panel Frame4 even when the package is missing.
    click(c, "Command4"); // the package panel; there is no package
    EXPECT_TRUE(child(c, "Frame4")->isVisibleTo(c));
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("File divulgazioni non esiste")});

    messages().clear();
    click(c, "Command1");
    ASSERT_EQ(messages().records().size(), 1);
    // The program path is built from the store folder C:\merca.
    EXPECT_EQ(messages().records().first().text,
              QStringLiteral("Attenzione...Programma C:\\merca\\promozioni_Brex.exe  non esiste"));
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    // A missing documents program is passed over silently, and nothing is recorded as launched.
    click(c, "Command7"); // the documents program is missing: nothing said
    EXPECT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(launches().starts().isEmpty());

    writeHostFile(QStringLiteral("c/merca/promozioni_Brex.exe"), "x");
    writeHostFile(QStringLiteral("c/merca/Fatture_Brex.exe"), "x");
    messages().clear();
    click(c, "Command1");
    click(c, "Command7");
    EXPECT_TRUE(messages().texts().isEmpty());
    // With both programs on disk each click launches one, in click order, and no message is shown.
    ASSERT_EQ(launches().starts().size(), 2);
    EXPECT_EQ(launches().starts().at(0).program, QStringLiteral("C:\\merca\\promozioni_Brex.exe"));
    EXPECT_EQ(launches().starts().at(0).style, platform::WindowStyle::MaximizedFocus);
    EXPECT_EQ(launches().starts().at(1).program, QStringLiteral("C:\\merca\\Fatture_Brex.exe"));

    // The launcher could not start it: its reason is shown.
    launches().setMissing(QStringLiteral("C:\\merca\\promozioni_Brex.exe"));
    click(c, "Command1");
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text,
              platform::programNotFoundText(QStringLiteral("C:\\merca\\promozioni_Brex.exe")));

    // The panel's exit only hides the panel; the window's exit closes it.
    click(c, "Command6");
    EXPECT_FALSE(child(c, "Frame4")->isVisibleTo(c));
    EXPECT_TRUE(windows().isOpen(QStringLiteral("lis06c")));
    click(c, "Command2");
    EXPECT_FALSE(windows().isOpen(QStringLiteral("lis06c")));
}

TEST_F(Lis06, ProductOptionsSetTheAllArticlesFlag)
{
    // A value none of the windows sets, so the test can tell whether a window wrote the flag.
    mod().flgtut = QStringLiteral("X");
    QWidget *b = open("lis06b");
    child<QRadioButton>(b, "tuttiA")->click();
    child<QRadioButton>(b, "VariaA")->click();
    EXPECT_EQ(mod().flgtut, QStringLiteral("X")); // lis06b leaves it as it was

    QWidget *a = open("lis06a");
    // Opening lis06a sets the flag to N and checks VariaA. Its buttons then switch the flag
    // between S and N.
    EXPECT_EQ(mod().flgtut, QStringLiteral("N"));
    EXPECT_TRUE(child<QRadioButton>(a, "VariaA")->isChecked());
    child<QRadioButton>(a, "tuttiA")->click();
    EXPECT_EQ(mod().flgtut, QStringLiteral("S"));
    child<QRadioButton>(a, "VariaA")->click();
    EXPECT_EQ(mod().flgtut, QStringLiteral("N"));

    open("lis06c");
    // Opening lis06c sets the flag to S, with no click needed.
    EXPECT_EQ(mod().flgtut, QStringLiteral("S"));
}

TEST_F(Lis06, Lis06bChoosesTuttiByTheStoreSetting)
{
    for (const char *modvar : {"", "0", "1"}) {
        SCOPED_TRACE(modvar);
        mod().parneg.modvar = QLatin1String(modvar);
        QWidget *b = open("lis06b");
        // tuttiA starts checked unless modvar is exactly "1", including when it is empty.
        EXPECT_EQ(child<QRadioButton>(b, "tuttiA")->isChecked(), QLatin1String(modvar) != QLatin1String("1"));
        windows().close(QStringLiteral("lis06b"));
        // The window is closed and its deletion processed, so the next setting gets a fresh
        // lis06b.
        settle();
    }
}

TEST_F(Lis06, TheFileBoxTurnsYellowWithItsFirstFocus)
{
    QWidget *a = open("lis06a");
    QLineEdit *numfatw = box(a, "numfatw");
    const QColor before = numfatw->palette().color(QPalette::Base);
    // The box must not already be yellow, or the final check would prove nothing.
    EXPECT_NE(before, QColor(255, 255, 0));
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(numfatw, &in);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(numfatw, &out);
    // The yellow set on focus-in is still there after focus-out.
    EXPECT_EQ(numfatw->palette().color(QPalette::Base), QColor(255, 255, 0));
}

} // namespace brex::distribution::test

/*
 * These tests check the delivery-site screens sed02, sed01 and sed03 against a test database. Each
 * test drives them through widget signals, button clicks and synthetic key presses. The tests
 * check both the sedi table and the mod().parneg values these windows share: sedatt, ricsed,
 * dscsed and dsccli. Each test starts from the Sites fixture, with customer 1 as current store and
 * sedatt 0, meaning no current site. Helpers read sedi straight from the database, so saved values
 * are checked as stored. Tests call flushDeletes after actions that close or swap windows, before
 * asking which windows are open.
 */
#include <QComboBox>
#include <cstring>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/db/database.h"
#include "core/db/recordset.h"
#include "core/platform/window_registry.h"
#include "core/record_grid.h"
#include "shop/sites.h"
#include "core/state/modulo1.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace {

using brex::mod;
using brex::platform::MsgAnswer;
using brex::platform::MsgButtons;
using brex::platform::MsgIcon;
using brex::platform::windows;
using brex::test::addRow;

// The same path is given to mod().perfil.perdat and used by the helpers, so the tests and the
// windows read one database.
const QString kDatabase = QStringLiteral("C:\\Brex\\dati.mdb");

// The shipped database with the store's row; the process-wide values as the start-up leaves them for the
// store "Supermercato Rossi" (customer 1), with no current site.
class Sites : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        brex::test::installMainDatabase();
        addRow(kDatabase, QStringLiteral("clienti"),
               {{QStringLiteral("codcliente"), 1},
                {QStringLiteral("dsccliente"), QStringLiteral("Supermercato Rossi")}});
        // perdat tells the windows which database holds sedi.
        mod().perfil.perdat = kDatabase;
        mod().parneg.codcli = 1;
        mod().parneg.dsccli = QStringLiteral("Supermercato Rossi");
        mod().parneg.sedatt = 0;
    }

    // Defaults: mark-up 5, city Milano and codfat "777". indirizzo is "Via " plus the description,
    // so "Centro" gives "Via Centro", which a later test expects to find unchanged.
    static void addSite(qint32 codcli, int codsede, const QString &dscsede, const QVariant &ric = 5,
                        const QString &citta = QStringLiteral("Milano"))
    {
        addRow(kDatabase, QStringLiteral("sedi"),
               {{QStringLiteral("codcliente"), codcli},
                {QStringLiteral("codsede"), codsede},
                {QStringLiteral("dscsede"), dscsede},
                {QStringLiteral("indirizzo"), QStringLiteral("Via ") + dscsede},
                {QStringLiteral("citta"), citta},
                {QStringLiteral("ric"), ric},
                {QStringLiteral("codfat"), QStringLiteral("777")}});
    }

    // A column of the site (codcli, codsede) as the program shows it; "<none>" when there is no such site.
    static QString site(qint32 codcli, int codsede, const QString &column)
    {
        // Opens the database on every call and scans each row. It returns the first row with a
        // matching customer and code, shown through displayText, so numbers read back as text such
        // as "10".
        auto rs = brex::db::Database::open(kDatabase)->openTable(QStringLiteral("sedi"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            if (rs.field(QStringLiteral("codcliente")).toInt() == codcli
                && rs.field(QStringLiteral("codsede")).toInt() == codsede)
                return brex::db::displayText(rs.field(column));
        return QStringLiteral("<none>");
    }
    static int siteCount()
    {
        // Counts every row in sedi, whatever the customer.
        return brex::db::Database::open(kDatabase)->openTable(QStringLiteral("sedi")).recordCount();
    }

    // A missing child is reported with its name through a non-fatal expectation, and the helper
    // returns nullptr.
    template <class W = QWidget>
    static W *child(QWidget *w, const char *name)
    {
        W *c = w->findChild<W *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Processes the pending DeferredDelete events of all objects, so windows closed by deleteLater
    // are really gone before isOpen is checked.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The editor marks a required box it refuses by turning its Base color yellow; isYellow checks
    // only that color.
    static bool isYellow(const QWidget *box) { return box->palette().color(QPalette::Base) == QColor(Qt::yellow); }
    static void key(QWidget *w, int k)
    {
        // Only a KeyPress is sent, with no release, which is enough for handlers that react on
        // press.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    }

    // Row of the list whose "Codice" cell is `code`; -1 when none.
    static int rowOf(brex::core::RecordGrid *grid, int code)
    {
        // Matches column 0, "Codice", as text: code 6 matches "6" only.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->records()->text(r, 0) == QString::number(code))
                return r;
        return -1;
    }
    // Values of column c in display order, to check sorting and filtering.
    static QStringList column(brex::core::RecordGrid *grid, int c)
    {
        QStringList values;
        for (int r = 0; r < grid->rowCount(); ++r)
            values.append(grid->records()->text(r, c));
        return values;
    }

    // The fixture's sedatt is 0, so the list opens with no site chosen.
    QWidget *openList() { return windows().open(QStringLiteral("sed02")); }
};

// ---- Numbering ------------------------------------------------------------------------------------------------

TEST_F(Sites, ANewSiteTakesTheHighestCodePlusOneAndADeletedHighestCodeIsGivenAgain)
{
    // The next code is the highest code of that customer plus one. Customer 1 has 1, 2 and 5, so
    // the next is 6; customer 2's code 9 is ignored. Customer 3 has no sites, so the next is 1.
    EXPECT_EQ(brex::shop::nextSiteCode(kDatabase, 1), 1);
    addSite(1, 1, QStringLiteral("Centro"));
    addSite(1, 2, QStringLiteral("Stazione"));
    addSite(1, 5, QStringLiteral("Porto"));
    addSite(2, 9, QStringLiteral("Altro cliente"));
    EXPECT_EQ(brex::shop::nextSiteCode(kDatabase, 1), 6);
    EXPECT_EQ(brex::shop::nextSiteCode(kDatabase, 3), 1);

    // "Inserimento" in the list: the editor numbers the new site 6 before anything is saved.
    QWidget *list = openList();
    ASSERT_NE(list, nullptr);
    // Command1 in the list replaces it with the editor. The code 6 is assigned to sedatt when the
    // editor opens, not when it saves.
    child<QPushButton>(list, "Command1")->click();
    flushDeletes();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("sed02")));
    QWidget *editor = windows().find(QStringLiteral("sed01"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(mod().parneg.sedatt, 6);
    EXPECT_EQ(child<QLineEdit>(editor, "codsedw")->text(), QStringLiteral("6"));
    child<QLineEdit>(editor, "desedew")->setText(QStringLiteral("Nuova"));
    child<QPushButton>(editor, "Command1")->click();
    flushDeletes();
    EXPECT_EQ(site(1, 6, QStringLiteral("dscsede")), QStringLiteral("Nuova"));

    // Back in the list: choose site 6 and delete it; the next new site is 6 again.
    list = windows().find(QStringLiteral("sed02"));
    ASSERT_NE(list, nullptr);
    auto *grid = child<brex::core::RecordGrid>(list, "flex1");
    const int row = rowOf(grid, 6);
    ASSERT_GE(row, 0);
    // Clicking any column of a row makes that row's site current.
    emit grid->cellClicked(row, 1);
    EXPECT_EQ(mod().parneg.sedatt, 6);
    // Queues Yes for the delete confirmation that Command3 asks.
    messages().pushAnswer(MsgAnswer::Yes);
    child<QPushButton>(list, "Command3")->click();
    EXPECT_EQ(site(1, 6, QStringLiteral("dscsede")), QStringLiteral("<none>"));
    EXPECT_EQ(rowOf(grid, 6), -1);
    // With 6 gone the highest code is 5 again, so 5 + 1 gives 6 once more.
    EXPECT_EQ(brex::shop::nextSiteCode(kDatabase, 1), 6);
}

// ---- The list -------------------------------------------------------------------------------------------------

TEST_F(Sites, TheListShowsTheStoresSitesByDescriptionAndAClickMakesOneCurrent)
{
    // Stazione is stored with mark-up 0, to show the 0-to-10 rule when it is chosen.
    addSite(1, 1, QStringLiteral("Stazione"), 0);
    addSite(1, 2, QStringLiteral("Centro"), 7, QStringLiteral("Città Alta"));
    addSite(2, 3, QStringLiteral("Altro cliente"));
    QWidget *list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Sedi di Consegna"));
    EXPECT_EQ(child<QLabel>(list, "Label1")->text(), QStringLiteral("Cliente"));
    EXPECT_EQ(child<QLabel>(list, "Label2")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>(list, "Label3")->text(), QStringLiteral("Supermercato Rossi"));
    EXPECT_EQ(child<QPushButton>(list, "Command1")->toolTip(), QStringLiteral("Crea  Nuova Sede"));

    auto *grid = child<brex::core::RecordGrid>(list, "flex1");
    QStringList headings;
    for (int c = 0; c < grid->columnCount(); ++c)
        headings.append(grid->heading(c));
    // The last heading is the raw column name codcliente, as the grid shows it.
    EXPECT_EQ(headings, (QStringList{"Codice", "Descrizione", "Indirizzo", "Città", "codcliente"}));
    // Rows are sorted by description, so Centro, code 2, comes before Stazione, code 1. Customer
    // 2's site is left out.
    EXPECT_EQ(column(grid, 1), (QStringList{"Centro", "Stazione"}));
    EXPECT_EQ(column(grid, 3), (QStringList{"Città Alta", "Milano"}));
    // Column 1 is 3200 divided by 15, which is 213 in integer division.
    EXPECT_EQ(grid->columnWidth(1), 3200 / 15);

    // The chosen site becomes current with its description and mark-up (0 counts as 10).
    emit grid->cellClicked(1, 2);
    EXPECT_EQ(mod().parneg.sedatt, 1);
    EXPECT_EQ(mod().parneg.dscsed.trimmedRight(), QStringLiteral("Stazione"));
    EXPECT_EQ(mod().parneg.ricsed, 10);
    // Row 0 is Centro: code 2, mark-up 7 as stored.
    emit grid->cellClicked(0, 0);
    EXPECT_EQ(mod().parneg.sedatt, 2);
    EXPECT_EQ(mod().parneg.ricsed, 7);

    // The current site stays after the list is closed and is still current when it opens again.
    child<QPushButton>(list, "Command4")->click();
    flushDeletes();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("sed02")));
    EXPECT_EQ(mod().parneg.sedatt, 2);
}

TEST_F(Sites, ViewingWithoutAChosenSiteAsksToChooseOne)
{
    addSite(1, 1, QStringLiteral("Centro"));
    QWidget *list = openList();
    ASSERT_NE(list, nullptr);
    // With sedatt 0, Command2 refuses with a critical message and keeps the list open.
    child<QPushButton>(list, "Command2")->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, QStringLiteral("ATTENZIONE ! ! ! . Selezionare prima una Sede !!!"));
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    EXPECT_TRUE(windows().isOpen(QStringLiteral("sed02")));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("sed01")));

    // With a site chosen the editor opens in place of the list.
    messages().clear();
    // Row 0 is the only site, Centro, which becomes current.
    emit child<brex::core::RecordGrid>(list, "flex1")->cellClicked(0, 0);
    child<QPushButton>(list, "Command2")->click();
    flushDeletes();
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_FALSE(windows().isOpen(QStringLiteral("sed02")));
    QWidget *editor = windows().find(QStringLiteral("sed01"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(child<QLineEdit>(editor, "desedew")->text(), QStringLiteral("Centro"));
}

TEST_F(Sites, DeletionAsksFirstAndOnlyYesDeletes)
{
    addSite(1, 1, QStringLiteral("Centro"));
    addSite(1, 2, QStringLiteral("Stazione"));
    QWidget *list = openList();
    ASSERT_NE(list, nullptr);
    auto *grid = child<brex::core::RecordGrid>(list, "flex1");
    // Makes Stazione, code 2, current before the delete attempts.
    emit grid->cellClicked(rowOf(grid, 2), 0);

    // No: nothing happens.
    messages().pushAnswer(MsgAnswer::No);
    child<QPushButton>(list, "Command3")->click();
    ASSERT_EQ(messages().records().size(), 1);
    const auto &question = messages().records().first();
    EXPECT_EQ(question.text, QStringLiteral("Sei sicuro di voler cancellare questa Sede ..."));
    // The question has no icon, Yes and No buttons, and Yes as default, so pressing Enter would
    // delete.
    EXPECT_EQ(question.icon, MsgIcon::None);
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MsgAnswer::Yes);
    EXPECT_EQ(siteCount(), 2);

    // Esc is the list's cancel key: it asks the same; Yes deletes, the list reloads, the code stays current.
    messages().clear();
    messages().pushAnswer(MsgAnswer::Yes);
    // Sent to the grid itself, not to a button, and answered Yes, which deletes code 2.
    key(grid, Qt::Key_Escape);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, QStringLiteral("Sei sicuro di voler cancellare questa Sede ..."));
    EXPECT_EQ(site(1, 2, QStringLiteral("dscsede")), QStringLiteral("<none>"));
    EXPECT_EQ(site(1, 1, QStringLiteral("dscsede")), QStringLiteral("Centro"));
    // The list reloads at once: only Centro remains.
    EXPECT_EQ(column(grid, 1), QStringList{QStringLiteral("Centro")});
    // sedatt still holds 2 after its row is gone.
    EXPECT_EQ(mod().parneg.sedatt, 2);

    // A site that is not there (none chosen, or just deleted): the question, then the refusal.
    for (qint16 sedatt : {qint16(0), qint16(2)}) {
        messages().clear();
        mod().parneg.sedatt = sedatt;
        messages().pushAnswer(MsgAnswer::Yes);
        child<QPushButton>(list, "Command3")->click();
        EXPECT_EQ(messages().texts(),
                  (QStringList{QStringLiteral("Sei sicuro di voler cancellare questa Sede ..."),
                               QStringLiteral("Questa Sede non può essere eliminata perchè ha dei movimenti in "
                                              "scadenze ...")}));
        EXPECT_EQ(messages().records().last().icon, MsgIcon::Critical);
        EXPECT_EQ(siteCount(), 1);
    }
}

TEST_F(Sites, ADoubleClickOpensTheEditorBesideTheListWhichComesBackToTheFrontAfterwards)
{
    addSite(1, 1, QStringLiteral("Centro"));
    addSite(1, 2, QStringLiteral("Stazione"));
    QWidget *list = openList();
    ASSERT_NE(list, nullptr);
    auto *grid = child<brex::core::RecordGrid>(list, "flex1");
    // A double click on Stazione's row opens the editor while the list stays open.
    emit grid->cellDoubleClicked(rowOf(grid, 2), 1);
    QWidget *editor = windows().find(QStringLiteral("sed01"));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(windows().isOpen(QStringLiteral("sed02")));
    EXPECT_EQ(child<QLineEdit>(editor, "desedew")->text(), QStringLiteral("Stazione"));

    // The list stays usable: choosing another site there does not move the open editor's save elsewhere.
    emit grid->cellClicked(rowOf(grid, 1), 0);
    EXPECT_EQ(mod().parneg.sedatt, 1);
    child<QLineEdit>(editor, "indirw")->setText(QStringLiteral("Piazza Stazione 3"));
    child<QPushButton>(editor, "Command1")->click();
    flushDeletes();
    // The save goes to code 2, the site the editor loaded, not to the new sedatt 1; Centro's
    // address is unchanged.
    EXPECT_EQ(site(1, 2, QStringLiteral("indirizzo")), QStringLiteral("Piazza Stazione 3"));
    EXPECT_EQ(site(1, 1, QStringLiteral("indirizzo")), QStringLiteral("Via Centro"));

    // The editor went back to the list it came from, still showing the rows it had.
    EXPECT_FALSE(windows().isOpen(QStringLiteral("sed01")));
    EXPECT_EQ(windows().find(QStringLiteral("sed02")), list);
}

// ---- The editor -----------------------------------------------------------------------------------------------

TEST_F(Sites, TheEditorShowsTheSiteAndSavesEveryColumn)
{
    // Every column is filled, with a CRLF in note and a negative mark-up, to check that each one
    // is shown and written back.
    addRow(kDatabase, QStringLiteral("sedi"),
           {{"codcliente", 1}, {"codsede", 4}, {"dscsede", "Magazzino"}, {"indirizzo", "Via Po 2"}, {"cap", "10100"},
            {"citta", "Torino"}, {"provincia", "TO"}, {"telefono1", "011 1"}, {"telefono2", "011 2"},
            {"fax", "011 3"}, {"note", "Scarico\r\ndal retro"}, {"codpagamento", 7}, {"ric", -3}, {"codfat", "4321"}});
    mod().parneg.sedatt = 4;
    QWidget *editor = windows().open(QStringLiteral("sed01"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Visualizza/Modifica  Sedi di Consegna"));
    const std::pair<const char *, const char *> shown[] = {
        {"codcliw", "1"},       {"desclw", "Supermercato Rossi"}, {"codsedw", "4"},   {"desedew", "Magazzino"},
        {"indirw", "Via Po 2"}, {"capw", "10100"},                {"cittaw", "Torino"}, {"provw", "TO"},
        {"tel1w", "011 1"},     {"tel2w", "011 2"},               {"faxw", "011 3"},  {"ricw", "-3"},
        {"codclicliw", "4321"},
    };
    // Each box is compared with its expected text, and its name is printed on failure.
    for (const auto &[name, value] : shown)
        EXPECT_EQ(child<QLineEdit>(editor, name)->text(), QString::fromUtf8(value)) << name;
    // The stored CRLF is shown as a single LF in the note box.
    EXPECT_EQ(child<QPlainTextEdit>(editor, "notew")->toPlainText(), QStringLiteral("Scarico\ndal retro"));
    EXPECT_EQ(mod().parneg.ricsed, -3);
    // Label8 is the buddy of ricw, so its mnemonic moves focus to the mark-up box.
    EXPECT_EQ(child<QLabel>(editor, "Label8")->buddy(), child<QLineEdit>(editor, "ricw"));

    // Boxes that are not saved; the rest is rewritten, payment code 1.
    child<QLineEdit>(editor, "desede2w")->setText(QStringLiteral("seconda riga"));
    child<QLineEdit>(editor, "sgirosw")->setText(QStringLiteral("12"));
    // Editing the code box does not move the row: the save still goes to code 4, and no code 99
    // appears.
    child<QLineEdit>(editor, "codsedw")->setText(QStringLiteral("99"));
    child<QLineEdit>(editor, "cittaw")->setText(QStringLiteral("Moncalieri"));
    child<QPlainTextEdit>(editor, "notew")->setPlainText(QStringLiteral("Riga uno\nRiga due"));
    child<QPushButton>(editor, "Command1")->click();
    flushDeletes();
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_EQ(siteCount(), 1);
    EXPECT_EQ(site(1, 4, QStringLiteral("citta")), QStringLiteral("Moncalieri"));
    // On save the LF typed in the box is stored as CRLF again.
    EXPECT_EQ(site(1, 4, QStringLiteral("note")), QStringLiteral("Riga uno\r\nRiga due"));
    // The stored payment code 7 is overwritten with 1.
    EXPECT_EQ(site(1, 4, QStringLiteral("codpagamento")), QStringLiteral("1"));
    EXPECT_EQ(site(1, 4, QStringLiteral("ric")), QStringLiteral("-3"));
    EXPECT_EQ(site(1, 4, QStringLiteral("codfat")), QStringLiteral("4321"));
    EXPECT_EQ(site(1, 99, QStringLiteral("dscsede")), QStringLiteral("<none>"));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("sed01")));
    // After saving, the list opens even though it was not open before.
    EXPECT_TRUE(windows().isOpen(QStringLiteral("sed02")));
}

TEST_F(Sites, TheRequiredBoxesAreCheckedAndEmptyMarkupAndCediCodeGetTheirDefaults)
{
    // With no sites yet for customer 1, the editor numbers the new site 1.
    QWidget *editor = windows().open(QStringLiteral("sed01")); // a new site: 1
    ASSERT_NE(editor, nullptr);
    auto *desedew = child<QLineEdit>(editor, "desedew");
    auto *indirw = child<QLineEdit>(editor, "indirw");
    indirw->setText(QStringLiteral("Via Nuova 1"));

    // Saving with an empty site description gives one critical message, colors that box yellow and
    // writes nothing.
    child<QPushButton>(editor, "Command1")->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, QStringLiteral("Il campo Sede deve essere inserito !!!"));
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    EXPECT_TRUE(isYellow(desedew));
    EXPECT_TRUE(windows().isOpen(QStringLiteral("sed01")));
    EXPECT_EQ(siteCount(), 0);

    // The store name is required too, and checked first.
    messages().clear();
    // With both empty, only the customer message appears: desclw turns yellow and desedew loses
    // its yellow, so only the first failing check is shown.
    child<QLineEdit>(editor, "desclw")->clear();
    child<QPushButton>(editor, "Command1")->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, QStringLiteral("Il campo Cliente deve essere inserito !!!"));
    EXPECT_TRUE(isYellow(child<QLineEdit>(editor, "desclw")));
    EXPECT_FALSE(isYellow(desedew));
    EXPECT_EQ(siteCount(), 0);

    // A mark-up that is not a whole number is refused.
    messages().clear();
    child<QLineEdit>(editor, "desclw")->setText(QStringLiteral("Supermercato Rossi"));
    desedew->setText(QStringLiteral("Nuova sede"));
    // "1,5" is refused even as a decimal with a comma; nothing is saved.
    child<QLineEdit>(editor, "ricw")->setText(QStringLiteral("1,5"));
    child<QPushButton>(editor, "Command1")->click();
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("Il campo % Lis +/- deve essere un numero intero !!!")});
    EXPECT_EQ(siteCount(), 0);

    // Empty mark-up and "Codice Cedi": 10 and "0".
    messages().clear();
    // An empty mark-up is stored as 10, the empty codfat as "0", and the payment code is always 1.
    child<QLineEdit>(editor, "ricw")->clear();
    child<QPushButton>(editor, "Command1")->click();
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_EQ(site(1, 1, QStringLiteral("ric")), QStringLiteral("10"));
    EXPECT_EQ(site(1, 1, QStringLiteral("codfat")), QStringLiteral("0"));
    EXPECT_EQ(site(1, 1, QStringLiteral("codpagamento")), QStringLiteral("1"));
    EXPECT_EQ(site(1, 1, QStringLiteral("indirizzo")), QStringLiteral("Via Nuova 1"));
}

TEST_F(Sites, ASiteStoredWithoutMarkupOpensWithTenAndSavesTen)
{
    // Covers both a stored 0 and a Null mark-up.
    for (const QVariant &ric : {QVariant(0), QVariant()}) {
        SCOPED_TRACE(ric.isValid() ? "ric 0" : "ric Null");
        // The table is emptied each time, so site 3 is added once per pass.
        brex::test::execRaw(kDatabase, QStringLiteral("DELETE FROM sedi"));
        addSite(1, 3, QStringLiteral("Centro"), ric);
        mod().parneg.sedatt = 3;
        // Set to 0 first, so the test shows that opening the editor sets ricsed to 10.
        mod().parneg.ricsed = 0;
        QWidget *editor = windows().open(QStringLiteral("sed01"));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(child<QLineEdit>(editor, "ricw")->text(), QStringLiteral("10"));
        EXPECT_EQ(mod().parneg.ricsed, 10);
        child<QPushButton>(editor, "Command1")->click();
        EXPECT_EQ(site(1, 3, QStringLiteral("ric")), QStringLiteral("10"));
        // Closes the editor, so the next pass opens a fresh one.
        windows().reset();
    }
}

TEST_F(Sites, EnterMovesAlongTheBoxesAndOnTheSaveButtonSavesAndStays)
{
    QWidget *editor = windows().open(QStringLiteral("sed01"));
    ASSERT_NE(editor, nullptr);
    auto *desedew = child<QLineEdit>(editor, "desedew");
    desedew->setFocus();
    // Return moves focus to the next box in order: desedew goes to indirw, and faxw goes to the
    // note box.
    key(desedew, Qt::Key_Return);
    EXPECT_EQ(editor->focusWidget(), child<QLineEdit>(editor, "indirw"));
    key(child<QLineEdit>(editor, "faxw"), Qt::Key_Return);
    EXPECT_EQ(editor->focusWidget(), child<QPlainTextEdit>(editor, "notew"));

    desedew->setText(QStringLiteral("Sede 1"));
    // Return on the save button saves and keeps the editor open. The boxes then show the stored
    // defaults, 10 and "0".
    key(child<QPushButton>(editor, "Command1"), Qt::Key_Return);
    flushDeletes();
    EXPECT_EQ(site(1, 1, QStringLiteral("dscsede")), QStringLiteral("Sede 1"));
    EXPECT_TRUE(windows().isOpen(QStringLiteral("sed01")));
    EXPECT_EQ(child<QLineEdit>(editor, "ricw")->text(), QStringLiteral("10"));
    EXPECT_EQ(child<QLineEdit>(editor, "codclicliw")->text(), QStringLiteral("0"));
}

TEST_F(Sites, LeavingANewSiteSavesNothingButKeepsItsCodeCurrent)
{
    addSite(1, 2, QStringLiteral("Centro"));
    // With site 2 present, the new site is numbered 3.
    QWidget *editor = windows().open(QStringLiteral("sed01"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(mod().parneg.sedatt, 3);
    child<QLineEdit>(editor, "desedew")->setText(QStringLiteral("Mai salvata"));
    // Command2 leaves without saving. sedatt keeps the unused code 3 and the list opens.
    child<QPushButton>(editor, "Command2")->click();
    flushDeletes();
    EXPECT_EQ(siteCount(), 1);
    EXPECT_EQ(mod().parneg.sedatt, 3);
    EXPECT_FALSE(windows().isOpen(QStringLiteral("sed01")));
    EXPECT_TRUE(windows().isOpen(QStringLiteral("sed02")));
}

// ---- The search window ----------------------------------------------------------------------------------------

TEST_F(Sites, TheSearchListsTheStoresSitesAndEnterOnARowMakesItCurrent)
{
    addSite(1, 1, QStringLiteral("Stazione"));
    addSite(1, 2, QStringLiteral("Centro"));
    addSite(1, 7, QStringLiteral("Porto vecchio"), 12);
    addSite(2, 3, QStringLiteral("Altro cliente"));
    // Preset to 2 to show that opening the search resets sedatt to 0.
    mod().parneg.sedatt = 2;
    QWidget *search = windows().open(QStringLiteral("sed03"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), QStringLiteral("Ricerca Sedi di Consegna"));
    EXPECT_EQ(mod().parneg.sedatt, 0);
    EXPECT_EQ(child<QLineEdit>(search, "codcw")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLineEdit>(search, "descli2w")->text(), QStringLiteral("Supermercato Rossi"));
    auto *grid = child<brex::core::RecordGrid>(search, "flex2");
    // Only customer 1's sites appear, sorted by description.
    EXPECT_EQ(column(grid, 1), (QStringList{"Centro", "Porto vecchio", "Stazione"}));

    // Typing code "2" sets sedatt to 2 and keeps codes 2 and 7, dropping code 1.
    child<QLineEdit>(search, "ricsedw")->setText(QStringLiteral("2"));
    EXPECT_EQ(mod().parneg.sedatt, 2);
    EXPECT_EQ(column(grid, 0), (QStringList{"2", "7"}));

    // The description box takes over from the code filter. Typing "p" keeps Porto vecchio and
    // Stazione, code 1, which both sort at or after "p", and drops Centro. Return with "vec"
    // narrows to the one row containing it.
    child<QLineEdit>(search, "ricdesw")->setText(QStringLiteral("p"));
    EXPECT_EQ(column(grid, 1), (QStringList{"Porto vecchio", "Stazione"}));
    child<QLineEdit>(search, "ricdesw")->setText(QStringLiteral("vec"));
    key(child<QLineEdit>(search, "ricdesw"), Qt::Key_Return);
    EXPECT_EQ(column(grid, 1), QStringList{QStringLiteral("Porto vecchio")});

    // dsccli is cleared to show that choosing a site fills it again from the store.
    mod().parneg.dsccli = QString();
    grid->setCurrentCell(0, 0);
    // Return on the grid makes the chosen row current: code 7, mark-up 12, its description, and
    // the store name. Then the search closes.
    key(grid, Qt::Key_Return);
    flushDeletes();
    EXPECT_EQ(mod().parneg.sedatt, 7);
    EXPECT_EQ(mod().parneg.ricsed, 12);
    EXPECT_EQ(mod().parneg.dscsed.trimmedRight(), QStringLiteral("Porto vecchio"));
    EXPECT_EQ(mod().parneg.dsccli.trimmedRight(), QStringLiteral("Supermercato Rossi"));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("sed03")));
}

TEST_F(Sites, ATypedTextWithWildcardsOrQuotesIsSearchedLiterally)
{
    // A description containing a quote and square brackets.
    addSite(1, 1, QStringLiteral("L'Aquila [nord]"));
    addSite(1, 2, QStringLiteral("Lago"));
    QWidget *search = windows().open(QStringLiteral("sed03"));
    ASSERT_NE(search, nullptr);
    auto *grid = child<brex::core::RecordGrid>(search, "flex2");
    auto *ricdesw = child<QLineEdit>(search, "ricdesw");
    // Each typed text is searched with Return. "'A" and "[nord]" match L'Aquila as plain text with
    // no error message, while "*" matches nothing, so it is not a wildcard.
    for (const char *typed : {"'A", "[nord]", "*"}) {
        SCOPED_TRACE(typed);
        ricdesw->setText(QString::fromUtf8(typed));
        key(ricdesw, Qt::Key_Return);
        EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(u'|').toStdString();
        EXPECT_EQ(column(grid, 1), strcmp(typed, "*") == 0 ? QStringList{} : QStringList{"L'Aquila [nord]"});
    }
    // Without Return, "L'" lists both rows, Lago included, since both sort at or after "L'".
    ricdesw->setText(QStringLiteral("L'"));
    EXPECT_EQ(column(grid, 1), (QStringList{"L'Aquila [nord]", "Lago"}));
}

} // namespace

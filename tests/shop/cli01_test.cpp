/*
 * Exercises the store-settings window against the shipped database. Each test installs the
 * database, can write the store's row (which the helpers look up by primary key 1), opens the main
 * window and then this window through the registry, works its widgets, and reads the stored
 * columns back with separate recordsets. Picking an option changes the process-wide parameters in
 * mod().parneg at once. Command4 checks the boxes, writes the row, closes the window and reloads
 * the main window, while Command6 closes without writing. The loop tests reset the registry, the
 * messages, mod() and the connection cache after each case, because all of them outlive a window.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "shop/cli01.h"
#include "shop/main_window.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "shop/store_record.h"
#include "shop/store_settings.h"
#include "store_fixture.h"

namespace {

using brex::mod;
using brex::platform::MsgAnswer;
using brex::platform::MsgButtons;
using brex::platform::MsgIcon;
using brex::platform::windows;

// The same program-form database path the window opens.
const QString kDatabase = QStringLiteral("C:\\Brex\\dati.mdb");

class StoreWindow : public brex::test::StoreTest {
protected:
    // The shipped database with the store's row, the main window loaded from it (as the program starts),
    // then the store window opened as its menu item does.
    brex::shop::cli01 *openStoreWindow(const QMap<QString, QVariant> &fields, bool withRecord = true)
    {
        // A fresh copy of the shipped database on drive C, so every test starts from the same
        // listini and clienti tables.
        installDatabaseOn(QStringLiteral("C"));
        if (withRecord)
            writeStoreRecord(fields);
        // The main window is opened first, as at program start. A null return tells the caller to
        // stop, and every test asserts on it.
        if (!windows().open(QStringLiteral("Main")))
            return nullptr;
        return windows().open<brex::shop::cli01>(QStringLiteral("cli01"));
    }

    // A missing child is reported by name but still returned as null, so a wrong name fails and
    // then crashes on the next use.
    template <class W = QWidget>
    static W *child(QWidget *w, const QString &name)
    {
        W *c = w->findChild<W *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    // Deletions queued by deleteLater run only when their deferred-delete events are delivered.
    // This delivers them, so a replaced main window is really gone and a QPointer to it reads
    // null.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The store's row as stored, each column as the program shows a value ("" for Null).
    static QString stored(const QString &column)
    {
        auto rs = brex::db::Database::open(kDatabase)->openTable(QStringLiteral("clienti"));
        rs.setIndex(QStringLiteral("primary"));
        rs.seek(QStringLiteral("="), brex::db::Value(1));
        if (rs.noMatch())
            return QStringLiteral("<no row>");
        return brex::db::displayText(rs.field(column));
    }
    static bool storedIsNull(const QString &column)
    {
        auto rs = brex::db::Database::open(kDatabase)->openTable(QStringLiteral("clienti"));
        rs.setIndex(QStringLiteral("primary"));
        rs.seek(QStringLiteral("="), brex::db::Value(1));
        // False both when there is no row and when the value is not Null, so callers that want
        // Null must know that the row exists.
        return !rs.noMatch() && brex::db::isNull(rs.field(column));
    }
    static int storeRows()
    {
        return brex::db::Database::open(kDatabase)->openTable(QStringLiteral("clienti")).recordCount();
    }

    // Line edits have no click(), so a press and release are sent at (2,2) inside the box.
    // Anything watching mouse presses on it then reacts as it would to the user.
    static void click(QWidget *box)
    {
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(box, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(box, &release);
    }
    // Only the Base colour, the background of the text area, is compared.
    static bool isYellow(const QWidget *box) { return box->palette().color(QPalette::Base) == QColor(Qt::yellow); }

    // Options of a group that are ticked, by name.
    static QStringList ticked(QWidget *w, const QStringList &names)
    {
        // QAbstractButton covers both radio buttons and tick boxes. Names with no widget are
        // skipped, and the result keeps the order of names.
        QStringList on;
        for (const QString &n : names)
            if (auto *b = w->findChild<QAbstractButton *>(n); b && b->isChecked())
                on.append(n);
        return on;
    }
    // Terminal types with an empty option string have no button, so they are left out of the
    // group.
    static QStringList terminalOptions()
    {
        QStringList names;
        for (const auto &t : brex::shop::store::terminalTypes())
            if (*t.option)
                names.append(QLatin1String(t.option));
        return names;
    }
};

// ---- Loading and saving the store record ---------------------------------------------------------------------

TEST_F(StoreWindow, EachStoredValueTicksItsOptionAndIsSavedAsTheOptionSays)
{
    const QStringList invio = {"automa", "outlo", "manu"};
    const QStringList barcode = {"fean13", "fean39", "fean13B"};
    const QStringList ricerca = {"libe", "clis"};
    const QStringList ftp = {"FtpI", "FtpB"};
    const QStringList fileOrdine = {"Option1", "Option2"};
    const QStringList scarico = {"testox", "rarx"};
    const QStringList flags = {"stant", "vara", "nuovoT"};

    // One case: the fields laid over the typical store, the group to check, and the expected load
    // and save. Empty or -1 fields switch their check off.
    struct Case {
        QString what;
        QMap<QString, QVariant> stored;  // over the typical store
        QStringList group;               // the options looked at
        QStringList ticked;              // those of them ticked after the load
        QMap<QString, QString> saved;    // columns after an unchanged save
        QString tipter = {};             // process-wide key after the load ("" = not checked)
        qint16 modric = -1, modftp = -1; // process-wide values after the load (-1 = not checked)
    };
    QList<Case> cases;

    // Every terminal-type key, the hidden SORVEL and the two keys without an option included.
    for (const auto &t : brex::shop::store::terminalTypes()) {
        const QString key = QLatin1String(t.key);
        // The key as stored is padded to ten characters, e.g. "TELXON" plus four blanks. The load
        // must copy it into tipter unchanged.
        Case c{QStringLiteral("cc ") + key, {{"cc", brex::shop::store::paddedKey(key)}}, terminalOptions(), {},
               {{"cc", brex::shop::store::paddedKey(key)}}, brex::shop::store::paddedKey(key)};
        if (*t.option)
            c.ticked = QStringList{QLatin1String(t.option)};
        cases.append(c);
    }
    // Trailing blanks after the key still tick its option.
    cases.append({"cc PDT6100 followed by blanks", {{"cc", "PDT6100   "}}, terminalOptions(), {"pdt6100"},
                  {{"cc", "PDT6100   "}}, "PDT6100   "});
    // An unknown key ticks nothing but is kept, padded to ten characters when saved.
    cases.append({"cc unknown", {{"cc", "TELXON"}}, terminalOptions(), {}, {{"cc", "TELXON    "}}, "TELXON    "});

    // Order-sending method: an unknown code ticks nothing and saves 0.
    cases.append({"cash 0", {{"cash", 0}}, invio, {"automa"}, {{"cash", "0"}}});
    cases.append({"cash 1", {{"cash", 1}}, invio, {"outlo"}, {{"cash", "1"}}});
    cases.append({"cash 2", {{"cash", 2}}, invio, {"manu"}, {{"cash", "2"}}});
    // With no option of the group ticked, the save writes 0.
    cases.append({"cash 3", {{"cash", 3}}, invio, {}, {{"cash", "0"}}});
    cases.append({"cash Null", {{"cash", QVariant()}}, invio, {}, {{"cash", "0"}}});

    // Bar-code type: empty or missing is "13".
    cases.append({"tipobarcode empty", {{"tipobarcode", ""}}, barcode, {"fean13"}, {{"tipobarcode", "13"}}});
    cases.append({"tipobarcode Null", {{"tipobarcode", QVariant()}}, barcode, {"fean13"}, {{"tipobarcode", "13"}}});
    cases.append({"tipobarcode 39", {{"tipobarcode", "39"}}, barcode, {"fean39"}, {{"tipobarcode", "39"}}});
    cases.append({"tipobarcode 3B", {{"tipobarcode", "3B"}}, barcode, {"fean13B"}, {{"tipobarcode", "3B"}}});
    // An unknown bar-code type ticks nothing but is written back unchanged.
    cases.append({"tipobarcode XY", {{"tipobarcode", "XY"}}, barcode, {}, {{"tipobarcode", "XY"}}});

    // Article search on order entry: 1 is "Libera", anything else "Come Listino".
    cases.append({"arro 1", {{"arro", 1}}, ricerca, {"libe"}, {{"arro", "1"}}, {}, 1});
    cases.append({"arro 2", {{"arro", 2}}, ricerca, {"clis"}, {{"arro", "2"}}, {}, 2});
    // 0 is shown as "Come Listino", saved as 2, and puts 2 into modric.
    cases.append({"arro 0", {{"arro", 0}}, ricerca, {"clis"}, {{"arro", "2"}}, {}, 2});

    // FTP mode: anything but 0 is "Batch".
    cases.append({"iper 0", {{"iper", 0}}, ftp, {"FtpI"}, {{"iper", "0"}}, {}, -1, 0});
    cases.append({"iper 1", {{"iper", 1}}, ftp, {"FtpB"}, {{"iper", "1"}}, {}, -1, 1});
    // Any non-zero mode is shown, saved and loaded as 1.
    cases.append({"iper 5", {{"iper", 5}}, ftp, {"FtpB"}, {{"iper", "1"}}, {}, -1, 1});

    // Order-file kind: 1 is "Multi", anything else "Sing.".
    cases.append({"cedi 1", {{"cedi", 1}}, fileOrdine, {"Option1"}, {{"cedi", "1"}}});
    cases.append({"cedi 0", {{"cedi", 0}}, fileOrdine, {"Option2"}, {{"cedi", "0"}}});
    // 7 shows as "Sing." and is saved as 0.
    cases.append({"cedi 7", {{"cedi", 7}}, fileOrdine, {"Option2"}, {{"cedi", "0"}}});

    // Download kind.
    cases.append({"tiposcarico R", {{"tiposcarico", "R"}}, scarico, {"rarx"}, {{"tiposcarico", "R"}}});
    cases.append({"tiposcarico blank", {{"tiposcarico", " "}}, scarico, {"testox"}, {{"tiposcarico", " "}}});

    // Tick boxes.
    cases.append({"flags on", {{"bofa", 1}, {"vara", "1"}, {"tipodivu", "1"}}, flags, {"stant", "vara", "nuovoT"},
                  {{"bofa", "1"}, {"vara", "1"}, {"tipodivu", "1"}}});
    cases.append({"flags off", {{"bofa", 0}, {"vara", "0"}, {"tipodivu", "0"}}, flags, {},
                  {{"bofa", "0"}, {"vara", "0"}, {"tipodivu", "0"}}});

    // Price list: a code that listini lacks shows nothing and is kept.
    cases.append({"listino 02", {{"listino", "02"}}, {}, {}, {{"listino", "02"}}});
    // ZZ is not in listini, so the combo shows no entry, yet the save keeps the stored code.
    cases.append({"listino ZZ", {{"listino", "ZZ"}}, {}, {}, {{"listino", "ZZ"}}});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        // Only the case's own columns differ from the typical store.
        auto fields = typicalStore();
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            fields.insert(it.key(), it.value());
        brex::shop::cli01 *w = openStoreWindow(fields);
        ASSERT_NE(w, nullptr);

        // An empty group means the case checks only the saved columns.
        if (!c.group.isEmpty()) {
            EXPECT_EQ(ticked(w, c.group), c.ticked);
        }
        if (!c.tipter.isEmpty()) {
            EXPECT_EQ(mod().parneg.tipter.str(), c.tipter);
        }
        if (c.modric >= 0) {
            EXPECT_EQ(mod().parneg.modric, c.modric);
        }
        if (c.modftp >= 0) {
            EXPECT_EQ(mod().parneg.modftp, c.modftp);
        }
        if (c.what == QLatin1String("cc SORVEL")) {
            EXPECT_TRUE(child<QRadioButton>(w, "sorvel")->isHidden());
        }
        if (c.what == QLatin1String("listino 02")) {
            EXPECT_EQ(child<QComboBox>(w, "DBCombo3")->currentText(), QStringLiteral("LISTINO SUPERMERCATI"));
        }
        if (c.what == QLatin1String("listino ZZ")) {
            EXPECT_EQ(child<QComboBox>(w, "DBCombo3")->currentIndex(), -1);
        }

        // An unchanged save must raise no message. Any text is joined into the failure output.
        child<QPushButton>(w, "Command4")->click();
        EXPECT_TRUE(messages().records().isEmpty()) << messages().texts().join(u'|').toStdString();
        for (auto it = c.saved.begin(); it != c.saved.end(); ++it)
            EXPECT_EQ(stored(it.key()), it.value()) << it.key().toStdString();

        // Reset in this order, so the next case opens windows on a clean state and a fresh
        // connection.
        windows().reset();
        messages().clear();
        mod().reset();
        brex::db::resetConnectionCache();
    }
}

TEST_F(StoreWindow, ShowsTheRecordInItsBoxesAndWritesThemBack)
{
    auto fields = typicalStore();
    // Columns that the typical store leaves unset, each with a box to show it in.
    const QMap<QString, QVariant> more = {
        {"codfis", "RSSMRA80A01H501U"}, {"piva", "01234567890"}, {"indirizzo", "Via Roma 1"}, {"cap", "20100"},
        {"citta", "Milano"}, {"provincia", "MI"}, {"nazione", "Gruppo Nord"}, {"telefono1", "cedi@example.org"},
        {"telefono2", "altri@example.org"}, {"fax", "02 1234"}, {"postad", "agente@example.org"},
        {"postam", "negozio@example.org"}, {"server", "smtp.example.org"}, {"passm", "segreta"}, {"smtp", 587},
        {"qua", 99}, {"codpagamento", 3}, {"bofa", 1}};
    for (auto it = more.begin(); it != more.end(); ++it)
        fields.insert(it.key(), it.value());
    brex::shop::cli01 *w = openStoreWindow(fields);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("cli01"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gestione Clienti"));
    // The window can be resized but not maximised.
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(child<QTabWidget>(w, "SSTab1")->tabText(child<QTabWidget>(w, "SSTab1")->currentIndex()),
              QStringLiteral("Impostazioni"));

    // Box names differ from their columns, e.g. codclw shows codfat and Distriw shows distri.
    const std::pair<const char *, const char *> boxes[] = {
        {"codfiw", "RSSMRA80A01H501U"}, {"pivaw", "01234567890"}, {"indirw", "Via Roma 1"}, {"capw", "20100"},
        {"cittaw", "Milano"}, {"provw", "MI"}, {"naziow", "Gruppo Nord"}, {"tel1w", "cedi@example.org"},
        {"tel2w", "altri@example.org"}, {"faxw", "02 1234"}, {"postadw", "agente@example.org"},
        {"postamw", "negozio@example.org"}, {"serverw", "smtp.example.org"}, {"passmw", "segreta"},
        {"smtpw", "587"}, {"quaw", "99"}, {"codclw", "123456"}, {"Distriw", "Agenzia Nord"},
        {"Riferw", "METEOR EACQ"}, {"cediw", "1"},
    };
    for (const auto &[name, value] : boxes)
        EXPECT_EQ(child<QLineEdit>(w, QLatin1String(name))->text(), QString::fromUtf8(value)) << name;
    EXPECT_EQ(child<QPlainTextEdit>(w, "desclw")->toPlainText(), QStringLiteral("Supermercato Rossi"));
    EXPECT_EQ(child<QComboBox>(w, "DBCombo3")->currentText(), QStringLiteral("LISTINO GENERALE"));
    // The label's buddy is the box it names, so its shortcut moves focus there.
    EXPECT_EQ(child<QLabel>(w, "lblPiva")->buddy(), child<QLineEdit>(w, "pivaw"));

    // Sender, server and password are shown and cannot be edited; the password never in clear.
    auto *password = child<QLineEdit>(w, "passmw");
    EXPECT_TRUE(password->isReadOnly());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The displayed text is masked, not the password in clear.
    EXPECT_NE(password->displayText(), QStringLiteral("segreta"));
    EXPECT_TRUE(child<QLineEdit>(w, "serverw")->isReadOnly());
    EXPECT_TRUE(child<QLineEdit>(w, "postamw")->isReadOnly());
    // cediw exists but is hidden; its value is only written back.
    EXPECT_TRUE(child<QLineEdit>(w, "cediw")->isHidden());

    child<QLineEdit>(w, "cittaw")->setText(QStringLiteral("Monza"));
    child<QPushButton>(w, "Command4")->click();
    // A successful save also closes the window.
    EXPECT_FALSE(windows().isOpen(QStringLiteral("cli01")));
    EXPECT_EQ(stored("citta"), QStringLiteral("Monza"));
    // Columns with no box, or with a read-only box, survive the save unchanged.
    const std::pair<const char *, const char *> kept[] = {
        {"codfis", "RSSMRA80A01H501U"}, {"passm", "segreta"}, {"server", "smtp.example.org"},
        {"postam", "negozio@example.org"}, {"smtp", "587"}, {"qua", "99"}, {"codpagamento", "3"},
        {"dsccliente", "Supermercato Rossi"}, {"listino", "01"}, {"cc", "PDT3100   "}, {"super", "0"},
        {"superette", "0"}, {"bofa", "1"},
    };
    for (const auto &[column, value] : kept)
        EXPECT_EQ(stored(QLatin1String(column)), QString::fromUtf8(value)) << column;
    // The saved port also becomes the process-wide SMTP port.
    EXPECT_EQ(mod().parneg.porsmt, 587);
    // No message text may carry the password.
    for (const QString &t : messages().texts())
        EXPECT_FALSE(t.contains(QStringLiteral("segreta")));
}

TEST_F(StoreWindow, AnEmptyDescriptionIsRefusedAndOneOfBlanksAccepted)
{
    brex::shop::cli01 *w = openStoreWindow(typicalStore());
    ASSERT_NE(w, nullptr);
    // An empty description stops the whole save, so even the city typed with it is not written.
    child<QPlainTextEdit>(w, "desclw")->clear();
    child<QLineEdit>(w, "cittaw")->setText(QStringLiteral("Monza"));
    child<QPushButton>(w, "Command4")->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text,
              QStringLiteral("La descrizione del Cliente non puo essere blanks...."));
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    EXPECT_TRUE(windows().isOpen(QStringLiteral("cli01")));
    EXPECT_EQ(stored("citta"), QString());
    EXPECT_EQ(stored("dsccliente"), QStringLiteral("Supermercato Rossi"));

    messages().clear();
    // Only an empty description is refused. Blanks are accepted and stored as typed.
    child<QPlainTextEdit>(w, "desclw")->setPlainText(QStringLiteral("   "));
    child<QPushButton>(w, "Command4")->click();
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_EQ(stored("dsccliente"), QStringLiteral("   "));
    EXPECT_EQ(stored("citta"), QStringLiteral("Monza"));
}

TEST_F(StoreWindow, APortOrQuantityThatIsNoWholeNumberIsRefusedAndEmptyOnesSaveZero)
{
    struct Case {
        const char *box;
        const char *typed;
        const char *message; // "" = saved
        const char *column;
        const char *saved;
    };
    // The port must be a whole number from 0 to 65535, so 70000 and -1 fail. The quantity must be
    // whole, so "12,5" fails. An empty box saves 0, and blanks around a number are trimmed.
    const Case cases[] = {
        {"smtpw", "25a", brex::shop::kBadSmtpPortText, "smtp", "587"},
        {"smtpw", "70000", brex::shop::kBadSmtpPortText, "smtp", "587"},
        {"smtpw", "-1", brex::shop::kBadSmtpPortText, "smtp", "587"},
        {"quaw", "12,5", brex::shop::kBadMaxQuantityText, "qua", "40"},
        {"quaw", "molti", brex::shop::kBadMaxQuantityText, "qua", "40"},
        {"smtpw", "", "", "smtp", "0"},
        {"quaw", "", "", "qua", "0"},
        {"smtpw", " 465 ", "", "smtp", "465"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " '" + c.typed + "'");
        auto fields = typicalStore();
        fields.insert(QStringLiteral("smtp"), 587);
        fields.insert(QStringLiteral("qua"), 40);
        brex::shop::cli01 *w = openStoreWindow(fields);
        ASSERT_NE(w, nullptr);
        child<QLineEdit>(w, "cittaw")->setText(QStringLiteral("Monza"));
        child<QLineEdit>(w, QLatin1String(c.box))->setText(QLatin1String(c.typed));
        child<QPushButton>(w, "Command4")->click();
        if (*c.message) {
            ASSERT_EQ(messages().records().size(), 1);
            EXPECT_EQ(messages().records().first().text, QString::fromUtf8(c.message));
            EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
            EXPECT_TRUE(windows().isOpen(QStringLiteral("cli01")));
            // A refused value abandons the whole save, so the city change is not written either.
            EXPECT_EQ(stored("citta"), QString()); // nothing written
        } else {
            EXPECT_TRUE(messages().records().isEmpty());
            EXPECT_EQ(stored("citta"), QStringLiteral("Monza"));
        }
        // Refused: the old value stays. Accepted: the typed or default value is stored.
        EXPECT_EQ(stored(QLatin1String(c.column)), QLatin1String(c.saved));
        windows().reset();
        messages().clear();
        mod().reset();
        brex::db::resetConnectionCache();
    }
}

TEST_F(StoreWindow, EmptiedAgentStoreCodeAndReferenceKeepTheirStoredValues)
{
    brex::shop::cli01 *w = openStoreWindow(typicalStore());
    ASSERT_NE(w, nullptr);
    // Three of the cleared boxes keep what is stored, while the fiscal code is written empty.
    for (const char *box : {"Distriw", "codclw", "Riferw", "codfiw"})
        child<QLineEdit>(w, QLatin1String(box))->clear();
    child<QPushButton>(w, "Command4")->click();
    EXPECT_EQ(stored("distri"), QStringLiteral("Agenzia Nord"));
    EXPECT_EQ(stored("codfat"), QStringLiteral("123456"));
    EXPECT_EQ(stored("riferi"), QStringLiteral("METEOR EACQ"));
    EXPECT_EQ(stored("codfis"), QString()); // any other box is written as it is
}

TEST_F(StoreWindow, WithoutAStoreRowTheWindowOpensEmptyAndTheSaveAddsTheRowWithTheDefaults)
{
    // The store row is not written at all, so the load finds nothing and shows no message.
    brex::shop::cli01 *w = openStoreWindow({}, false);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_EQ(child<QPlainTextEdit>(w, "desclw")->toPlainText(), QString());
    EXPECT_EQ(child<QComboBox>(w, "DBCombo3")->currentIndex(), -1);
    QStringList all = terminalOptions();
    all << "fean13" << "fean39" << "fean13B" << "automa" << "outlo" << "manu" << "Option1" << "Option2" << "FtpI"
        << "FtpB" << "libe" << "clis" << "testox" << "rarx" << "stant" << "vara" << "nuovoT";
    // The only option ticked is the blank download kind, "testox".
    EXPECT_EQ(ticked(w, all), QStringList{QStringLiteral("testox")});
    // With no row the store-code box stays light red (0xffc0c0). Loading a record sets it back to
    // the normal colour.
    EXPECT_EQ(child<QLineEdit>(w, "codclw")->palette().color(QPalette::Base), QColor(0xff, 0xc0, 0xc0));

    child<QPlainTextEdit>(w, "desclw")->setPlainText(QStringLiteral("Nuovo Negozio"));
    child<QLineEdit>(w, "cittaw")->setText(QStringLiteral("Lodi"));
    child<QPushButton>(w, "Command4")->click();
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_EQ(storeRows(), 1);
    // A new row takes blank-padded keys. The bar-code type is an empty string here, although an
    // empty one loaded from a row is saved as "13".
    const std::pair<const char *, const char *> expected[] = {
        {"codcliente", "1"}, {"dsccliente", "Nuovo Negozio"}, {"citta", "Lodi"}, {"cc", "          "},
        {"listino", "  "}, {"tiposcarico", " "}, {"tipobarcode", ""}, {"arro", "0"}, {"iper", "0"}, {"cash", "0"},
        {"bofa", "0"}, {"smtp", "0"}, {"qua", "0"}, {"codpagamento", "0"}, {"super", "0"}, {"superette", "0"},
        {"vara", "0"}, {"tipodivu", "0"}, {"cedi", "0"}, {"codfis", ""}, {"passm", ""},
    };
    for (const auto &[column, value] : expected)
        EXPECT_EQ(stored(QLatin1String(column)), QString::fromUtf8(value)) << column;
    // Empty boxes of the agent, store code and reference write nothing into a new row.
    EXPECT_TRUE(storedIsNull(QStringLiteral("distri")));
    EXPECT_TRUE(storedIsNull(QStringLiteral("codfat")));
    EXPECT_TRUE(storedIsNull(QStringLiteral("riferi")));
}

// ---- The save restarts the main window ------------------------------------------------------------------------

TEST_F(StoreWindow, TheSaveReloadsTheMainWindowAndTheNextAcquisitionUsesTheNewTerminalType)
{
    brex::shop::cli01 *w = openStoreWindow(typicalStore());
    ASSERT_NE(w, nullptr);
    // A QPointer turns null when the old main window is destroyed, which shows it was really
    // replaced.
    QPointer<QWidget> oldMain = windows().find(QStringLiteral("Main"));
    ASSERT_FALSE(oldMain.isNull());

    child<QRadioButton>(w, "dl764")->click();
    // Clicking the option sets tipter before any save.
    EXPECT_EQ(mod().parneg.tipter.str(), QStringLiteral("DL764     ")); // in force at once
    child<QLineEdit>(w, "codclw")->setText(QStringLiteral("654321"));
    child<QPushButton>(w, "Command4")->click();
    flushDeletes();

    EXPECT_FALSE(windows().isOpen(QStringLiteral("cli01")));
    EXPECT_TRUE(oldMain.isNull());
    auto *main = windows().find<brex::shop::Main>(QStringLiteral("Main"));
    ASSERT_NE(main, nullptr);
    // The reloaded main window shows the new store code, and codpdv holds it as a number.
    EXPECT_EQ(main->findChild<QLineEdit *>(QStringLiteral("codazw"))->text(), QStringLiteral("654321"));
    EXPECT_EQ(mod().parneg.codpdv, 654321);
    EXPECT_EQ(stored("cc"), QStringLiteral("DL764     "));
    EXPECT_EQ(mod().parneg.tipter.str(), QStringLiteral("DL764     "));

    // A data file for the acquisition. With DL764 stored, Command2 on the main window opens the
    // matching trxdl764 window without complaint.
    writeHostFile(QStringLiteral("c/foltains/dati.dat"), "lettura\r\n");
    main->findChild<QToolButton *>(QStringLiteral("Command2"))->click();
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_TRUE(windows().isOpen(QStringLiteral("trxdl764")));
}

TEST_F(StoreWindow, AStoreCodeWithLettersIsSavedAsTypedAndTheReloadReportsIt)
{
    brex::shop::cli01 *w = openStoreWindow(typicalStore());
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(mod().parneg.codpdv, 123456);
    // Letters cannot become codpdv. The text is still saved, and the main window's reload reports
    // it.
    child<QLineEdit>(w, "codclw")->setText(QStringLiteral("12A456"));
    child<QPushButton>(w, "Command4")->click();
    flushDeletes();

    EXPECT_EQ(stored("codfat"), QStringLiteral("12A456"));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("cli01")));
    ASSERT_TRUE(windows().isOpen(QStringLiteral("Main")));
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text, QStringLiteral("Attenzione... Codice Punto vendita non corretto"));
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    // The store number read before the save stays in force.
    EXPECT_EQ(mod().parneg.codpdv, 123456); // the number read before stays
}

TEST_F(StoreWindow, PickedOptionsActAtOnceAndCloseWritesNothing)
{
    brex::shop::cli01 *w = openStoreWindow(typicalStore());
    ASSERT_NE(w, nullptr);
    child<QRadioButton>(w, "vesparino")->click();
    child<QRadioButton>(w, "clis")->click();
    child<QRadioButton>(w, "FtpB")->click();
    child<QRadioButton>(w, "rarx")->click();
    auto *listino = child<QComboBox>(w, "DBCombo3");
    // setCurrentIndex alone emits no activated signal. It is emitted by hand, as a user's choice
    // would emit it.
    listino->setCurrentIndex(2);
    emit listino->activated(2);
    EXPECT_EQ(mod().parneg.tipter.str(), QStringLiteral("VESPARINO "));
    EXPECT_EQ(mod().parneg.modric, 2);
    EXPECT_EQ(mod().parneg.modftp, 1);
    EXPECT_EQ(mod().parneg.tipsca.str(), QStringLiteral("R"));
    // The third list entry's code, taken from the combo's own list.
    EXPECT_EQ(mod().parneg.lisatt.str(), QStringLiteral("03"));

    // Closing writes nothing, but the parameters already changed by the picks stay changed.
    child<QPushButton>(w, "Command6")->click();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("cli01")));
    EXPECT_EQ(stored("cc"), QStringLiteral("PDT3100   "));
    EXPECT_EQ(stored("listino"), QStringLiteral("01"));
    EXPECT_EQ(mod().parneg.tipter.str(), QStringLiteral("VESPARINO "));

    // Picked and saved: the key VESPARINO is stored.
    w = windows().open<brex::shop::cli01>(QStringLiteral("cli01"));
    ASSERT_NE(w, nullptr);
    // Reopening loads the stored row again, which undoes the unsaved VESPARINO in tipter.
    EXPECT_EQ(mod().parneg.tipter.str(), QStringLiteral("PDT3100   ")); // the load reads the record again
    child<QRadioButton>(w, "vesparino")->click();
    child<QPushButton>(w, "Command4")->click();
    EXPECT_EQ(stored("cc"), QStringLiteral("VESPARINO "));
}

TEST_F(StoreWindow, TheClickedBoxIsYellowAndAChosenPriceListStaysYellow)
{
    brex::shop::cli01 *w = openStoreWindow(typicalStore());
    ASSERT_NE(w, nullptr);
    auto *codfiw = child<QLineEdit>(w, "codfiw");
    auto *pivaw = child<QLineEdit>(w, "pivaw");
    auto *listino = child<QComboBox>(w, "DBCombo3");
    EXPECT_FALSE(isYellow(codfiw));

    click(codfiw);
    EXPECT_TRUE(isYellow(codfiw));
    click(pivaw);
    EXPECT_FALSE(isYellow(codfiw));
    EXPECT_TRUE(isYellow(pivaw));

    // Choosing a price list turns the combo yellow and takes yellow off the last clicked box.
    emit listino->activated(1);
    EXPECT_TRUE(isYellow(listino));
    EXPECT_FALSE(isYellow(pivaw));
    click(child<QLineEdit>(w, "Riferw"));
    EXPECT_TRUE(isYellow(child<QLineEdit>(w, "Riferw")));
    // A later click elsewhere leaves the chosen price list yellow.
    EXPECT_TRUE(isYellow(listino));

    // Loading a record gives every text box its normal colour, the store code's light red included.
    auto *codclw = child<QLineEdit>(w, "codclw");
    // Compared with the application's default Base colour for a line edit.
    EXPECT_EQ(codclw->palette().color(QPalette::Base), QApplication::palette(codclw).color(QPalette::Base));
}

TEST_F(StoreWindow, SitesOpenOnlyForAChosenCustomer)
{
    brex::shop::cli01 *w = openStoreWindow(typicalStore());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(child<QPushButton>(w, "Command5")->text(), QStringLiteral("Sedi/Clienti"));

    // Another window (the order editor) may have changed the customer meanwhile.
    mod().parneg.codcli = 0;
    child<QPushButton>(w, "Command5")->click();
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text,
              QStringLiteral("ATTENZIONE !!! Occorre prima selezionare un Cliente ...."));
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    EXPECT_FALSE(windows().isOpen(QStringLiteral("sed02")));

    mod().parneg.codcli = 1;
    // The sites window opens beside this one, which stays open.
    child<QPushButton>(w, "Command5")->click();
    EXPECT_TRUE(windows().isOpen(QStringLiteral("sed02")));
    EXPECT_TRUE(windows().isOpen(QStringLiteral("cli01")));
}

} // namespace

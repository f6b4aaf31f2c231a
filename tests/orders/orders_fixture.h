/*
 * Shared fixture for the orders tests. Each test gets a freshly installed main database at kDb,
 * customer 1 named MARKET ROSSI, and a clock fixed at 15/03/2024 10:30. Helpers insert rows into
 * the testa, movimenti, articolo and clienti tables and read values back through single queries.
 * TearDown drops registered windows and cached connections before the base fixture ends. The free
 * functions drive real widgets by sending mouse and key events straight to them, and
 * OrderWindowTest adds lookup by name inside the one window held in m_window.
 */
#pragma once

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QTableView>
#include <QTreeWidget>
#include <QPushButton>
#include <QLineEdit>
#include <QVariant>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/sqlquote.h"
#include "core/record_grid.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::orders::test {

// The database path put in perdat and used by every query helper; inline, so all translation units
// share one object.
inline const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");

// One movimenti row; each field's comment names the column it fills.
struct Line {
    int bns;
    int article;      // articoli
    QString unit;     // unitam
    double price;     // prezzo
    double packages;  // quantita
    // size and amount default to 0, so a Line that leaves them out stores Colli 0 and totrig 0.
    double size = 0;  // imballo as stored
    double amount = 0; // totrig as stored
    double vat = 22;  // iva
    QString ean = QStringLiteral("8000000000001");
    QString description = QStringLiteral("ARTICOLO");
};

// A shop with its store record, a fresh main database and the date fixed at 15/03/2024.
class OrdersTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        // The database is installed before perdat points at it, so it is in place before the
        // program's settings name it.
        brex::test::installMainDatabase();
        mod().perfil.perdat = kDb;
        mod().parneg.codcli = 1;
        mod().parneg.dsccli = QStringLiteral("MARKET ROSSI");
        mod().parneg.modric = 1;
        // Every date the code reads from the clock is 15/03/2024, such as the print's "Richiesta
        // il".
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    }
    void TearDown() override
    {
        // Windows go first, then the cached connections, while the base fixture's setup is still
        // in place.
        platform::windows().reset();
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    void addStoreRecord()
    {
        brex::test::addRow(kDb, QStringLiteral("clienti"),
                           {{"codcliente", 1}, {"dsccliente", "MARKET ROSSI"}, {"listino", "01"}, {"codfat", "1234"}});
    }
    // Defaults give state "I" in fl3ts and date 1 March 2024, with customer 1, site 0 and list
    // "01".
    void addHeader(int year, int number, const QString &state = QStringLiteral("I"),
                   const QDate &date = QDate(2024, 3, 1))
    {
        brex::test::addRow(kDb, QStringLiteral("testa"),
                           {{"anno", year}, {"numero", number}, {"dataor", date}, {"cliente", 1},
                            {"dsccliente", "MARKET ROSSI"}, {"codsede", 0}, {"codlis", "01"}, {"fl3ts", state},
                            {"fl1ts", 1}});
    }
    void addLine(int year, int number, const Line &l)
    {
        brex::test::addRow(kDb, QStringLiteral("movimenti"),
                           {{"bannoc", year}, {"bnumer", number}, {"bns", l.bns}, {"articoli", l.article},
                            {"descrizione", l.description}, {"eanrig", l.ean}, {"unitam", l.unit},
                            {"imballo", l.size}, {"prezzo", l.price}, {"quantita", l.packages},
                            {"Colli", l.packages * l.size}, {"totrig", l.amount}, {"iva", l.vat}});
    }
    void addArticle(int code, double packageSize, double price = 1, int vat = 22)
    {
        brex::test::addRow(kDb, QStringLiteral("articolo"),
                           {{"codart", code}, {"desart", QStringLiteral("ARTICOLO %1").arg(code)},
                            {"umart", "CT"}, {"imbart", packageSize}, {"przart", price}, {"ivart", vat}});
    }

    // One field of the first row of a query on the main database (invalid when there is no row).
    static QVariant queryValue(const QString &sql, const QString &field)
    {
        return brex::test::queryValue(kDb, sql, field);
    }
    static int queryCount(const QString &sql)
    {
        db::DataSource src;
        src.setDatabaseName(kDb);
        src.setRecordSource(sql);
        // The query runs only on refresh(), so recordCount() is read after it.
        src.refresh();
        return src.recordCount();
    }
    static QVariant headerField(int year, int number, const QString &field)
    {
        // The SQL is built with arg() from integers only, so no quoting is needed.
        return queryValue(QStringLiteral("SELECT * FROM testa WHERE anno = %1 and numero = %2").arg(year).arg(number),
                          field);
    }
    static QVariant lineField(int year, int number, int bns, const QString &field)
    {
        return queryValue(QStringLiteral("SELECT * FROM movimenti WHERE bannoc = %1 and bnumer = %2 and bns = %3")
                              .arg(year)
                              .arg(number)
                              .arg(bns),
                          field);
    }
    static int lineCount(int year, int number)
    {
        return queryCount(QStringLiteral("SELECT * FROM movimenti WHERE bannoc = %1 and bnumer = %2").arg(year).arg(number));
    }
    static bool headerExists(int year, int number)
    {
        // Any count above zero means the header exists, duplicates included.
        return queryCount(QStringLiteral("SELECT * FROM testa WHERE anno = %1 and numero = %2").arg(year).arg(number)) > 0;
    }

    // The open window of that name, or nullptr.
    template <class W = QWidget>
    static W *openWindow(const QString &name)
    {
        // qobject_cast yields nullptr both when no window has that name and when it is not a W.
        return qobject_cast<W *>(platform::windows().find(name));
    }
    // Lets closed windows go.
    static void settle()
    {
        QCoreApplication::processEvents();
        // Objects scheduled with deleteLater are destroyed only by this explicit DeferredDelete
        // dispatch; processEvents alone leaves them alive here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// --- driving real widgets ---------------------------------------------------------------------------------

inline void mouseOn(QWidget *target, QEvent::Type type, const QPoint &pos)
{
    // On release the held-buttons set is NoButton, since no button stays down; the button itself
    // is always the left one.
    QMouseEvent e(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// A click on a grid cell, by the grid's numbering (rows and columns from 1; row 0 is the heading).
inline void clickCell(QTableView *grid, int gridRow, int gridColumn)
{
    // Grid numbering is 1-based and the model's is 0-based: grid row 1, column 1 is model index
    // (0, 0).
    const QModelIndex index = grid->model()->index(gridRow - 1, gridColumn - 1);
    // ASSERT in a void helper returns only from this function; the calling test carries on, with
    // the failure recorded.
    ASSERT_TRUE(index.isValid());
    // Scrolling first keeps visualRect's centre inside the viewport, where the events are sent.
    grid->scrollTo(index);
    const QPoint p = grid->visualRect(index).center();
    mouseOn(grid->viewport(), QEvent::MouseButtonPress, p);
    mouseOn(grid->viewport(), QEvent::MouseButtonRelease, p);
}

inline void doubleClickCell(QTableView *grid, int gridRow, int gridColumn)
{
    clickCell(grid, gridRow, gridColumn);
    const QPoint p = grid->visualRect(grid->model()->index(gridRow - 1, gridColumn - 1)).center();
    // Qt's double click arrives as press, release, double-click, release; the click above supplies
    // the first pair.
    mouseOn(grid->viewport(), QEvent::MouseButtonDblClick, p);
    mouseOn(grid->viewport(), QEvent::MouseButtonRelease, p);
}

inline void pressKey(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Types a text key by key into the widget that has (or is given) the focus.
inline void typeText(QWidget *target, const QString &text)
{
    for (QChar c : text)
        pressKey(target, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, QString(c));
}

inline QString cellText(const QTableView *grid, int gridRow, int gridColumn)
{
    // Reads the display data; an index outside the model gives an empty string.
    return grid->model()->index(gridRow - 1, gridColumn - 1).data().toString();
}

// A test of one window on the order fixture: the window, its controls by name, and the articles it shows.
class OrderWindowTest : public OrdersTest {
protected:
    // findChild returns nullptr for an unknown name, and callers use the result directly.
    QLineEdit *box(const char *name) const { return m_window->findChild<QLineEdit *>(QLatin1String(name)); }
    QPushButton *button(const char *name) const { return m_window->findChild<QPushButton *>(QLatin1String(name)); }
    QTreeWidget *tree() const { return m_window->findChild<QTreeWidget *>(QStringLiteral("TreeView1")); }
    static QVariant articleField(int code, const QString &field)
    {
        return queryValue(QStringLiteral("SELECT * FROM articolo WHERE codart = %1").arg(code), field);
    }
    // A search box filled and confirmed with Enter.
    void enter(const char *name, const QString &text)
    {
        // The text is set directly rather than typed, and Return is then sent to the same box to
        // confirm it.
        box(name)->setText(text);
        pressKey(box(name), Qt::Key_Return);
    }
    // The window's confirming button clicked, its question answered Yes.
    void confirmWith(const char *buttonName)
    {
        // The Yes answer is pushed before the click, so it is already waiting when the click asks
        // its question.
        messages().pushAnswer(platform::MsgAnswer::Yes);
        button(buttonName)->click();
        // Lets a window closed by the confirmation go before the test looks for it.
        settle();
    }

    // Set by each test; box, button and tree dereference it, so it must be set before they are
    // used.
    QWidget *m_window = nullptr;
};

} // namespace brex::orders::test

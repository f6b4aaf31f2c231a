/*
 * Shared gtest fixture for the transmission window tests. SetUp installs the shop on the main
 * database, fixes the clock and resets the printers. TearDown clears the window registry, the
 * printers and the connection cache before the base teardown runs. Static helpers seed store,
 * header, line and article rows in kDb through brex::test::addRow, so a test adds its rows first
 * and only then opens Trxord. Widget helpers look up children by object name and read back line
 * edits, buttons and the status box. settle flushes posted events so that objects scheduled for
 * deferred deletion are really gone before a test checks the registry.
 */
#pragma once

// Tests of the transmission windows: the main database in "C:\Brex\" (the transmission program's folder
// "C:\brex\" is the same folder), a store record holding the handed-over order, and the clock fixed.

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVariant>

#include "core/db/database.h"
#include "core/platform/paths.h"
#include "core/platform/printer_current.h"
#include "transmission/trxord.h"
#include "core/db/datasource.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::transmission::test {

// Every row helper and queryValue writes to or reads from this single database path.
inline const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");

// One movimenti row as addLine writes it. bns, article and packages have no default and must
// always be given; the other fields default to a CT unit, a fixed EAN and a generic description,
// so a test names only the fields it checks.
struct OrderLine {
    int bns;
    int article;
    double packages;
    QString unit = QStringLiteral("CT");
    QString ean = QStringLiteral("8000000000001");
    QString description = QStringLiteral("ARTICOLO");
    // The default is a null QVariant, so the note column is written as null unless a test sets it.
    QVariant note = {};
    double pieces = 0; // Colli
};

class TransmissionTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        // The clock is fixed at 15/03/2024 09:41:07; the trxord tests expect this date in the
        // datcow box.
        brex::test::installShopOnMainDatabase();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 41, 7)));
        platform::resetPrinters();
    }
    void TearDown() override
    {
        // The window registry is reset first, then printers and cached connections are cleared;
        // the base teardown runs last, mirroring SetUp.
        platform::windows().reset();
        platform::resetPrinters();
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // The store record (codcliente 1) with the given fields.
    static void addStore(const brex::test::Fields &fields)
    {
        // codcliente 1 comes first and the caller's fields are appended after it; addHeader's
        // cliente 1 refers to this store.
        brex::test::Fields all{{QStringLiteral("codcliente"), 1}};
        all.append(fields);
        brex::test::addRow(kDb, QStringLiteral("clienti"), all);
    }
    // A store record holding order `number` of `year` handed over.
    static void addHandedOverStore(int number = 12, int year = 2024, const brex::test::Fields &more = {})
    {
        // Defaults: order 12 of 2024 dated 14/03/2024, codfat "123" (shown as customer 000123 in
        // the PDF) and total 1234.5 (shown as "1.234,50"). Tests pass totord or codfat again in
        // `more` and expect the later value to count.
        brex::test::Fields f{{QStringLiteral("dsccliente"), QStringLiteral("MARKET ROSSI")},
                             {QStringLiteral("codfat"), QStringLiteral("123")},
                             {QStringLiteral("numord"), number},
                             {QStringLiteral("annord"), year},
                             {QStringLiteral("datord"), QDate(2024, 3, 14)},
                             {QStringLiteral("totord"), 1234.5}};
        f.append(more);
        addStore(f);
    }
    static void addHeader(int number = 12, int year = 2024, const brex::test::Fields &more = {})
    {
        // A testa header for the same order, linked to store 1 through cliente; fl3ts "I" and
        // fl1ts 1 are fixed unless `more` overrides them.
        brex::test::Fields f{{QStringLiteral("anno"), year},         {QStringLiteral("numero"), number},
                             {QStringLiteral("dataor"), QDate(2024, 3, 14)}, {QStringLiteral("cliente"), 1},
                             {QStringLiteral("fl3ts"), QStringLiteral("I")},  {QStringLiteral("fl1ts"), 1}};
        f.append(more);
        brex::test::addRow(kDb, QStringLiteral("testa"), f);
    }
    static void addLine(const OrderLine &l, int number = 12, int year = 2024)
    {
        // packages goes to quantita and pieces to Colli. Year and number default to order 12 of
        // 2024, so the lines join the default store and header.
        brex::test::addRow(kDb, QStringLiteral("movimenti"),
                           {{QStringLiteral("bannoc"), year},
                            {QStringLiteral("bnumer"), number},
                            {QStringLiteral("bns"), l.bns},
                            {QStringLiteral("articoli"), l.article},
                            {QStringLiteral("descrizione"), l.description},
                            {QStringLiteral("eanrig"), l.ean},
                            {QStringLiteral("unitam"), l.unit},
                            {QStringLiteral("quantita"), l.packages},
                            {QStringLiteral("Colli"), l.pieces},
                            {QStringLiteral("note"), l.note}});
    }
    // Lines 1 to count of order 12, one package each, "RIGA 1" ...
    static void addLines(int count)
    {
        // For example, addLines(3) writes bns 1 to 3 with articles 1001 to 1003. A count of 0 or
        // less adds nothing.
        for (int i = 1; i <= count; ++i)
            addLine({.bns = i, .article = 1000 + i, .packages = 1, .description = QStringLiteral("RIGA %1").arg(i)});
    }
    // No store, no order, no article: the start of the next case of a table.
    static void clearOrders()
    {
        // sedi is emptied as well; unita and every other table keep their rows.
        brex::test::execRaw(kDb, QStringLiteral("DELETE FROM clienti; DELETE FROM sedi; DELETE FROM testa; "
                                                "DELETE FROM movimenti; DELETE FROM articolo;"));
    }
    static void addArticle(int code, const QString &description)
    {
        // imbart is always 6 for articles added here.
        brex::test::addRow(kDb, QStringLiteral("articolo"),
                           {{QStringLiteral("codart"), code}, {QStringLiteral("desart"), description},
                            {QStringLiteral("imbart"), 6}});
    }

    static QVariant queryValue(const QString &sql, const QString &field)
    {
        return brex::test::queryValue(kDb, sql, field);
    }

    static Trxord *openTrxord()
    {
        // EXPECT_NE only records a failure and still returns null, so callers must check the
        // result before using it.
        auto *w = platform::windows().open<Trxord>(QStringLiteral("trxord"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Opens the window on the handed-over order and presses "Crea file ".
    static Trxord *creaFile()
    {
        Trxord *w = openTrxord();
        // If the open failed, nothing is clicked and null is returned.
        if (w)
            button(w, QStringLiteral("Command1"))->click();
        return w;
    }
    static QByteArray fileBytes(const QString &windowsPath)
    {
        QFile f(platform::hostPath(windowsPath));
        // A missing or unreadable file yields an empty array instead of a failure, so content
        // comparisons just fail.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void putFile(const QString &windowsPath, const QByteArray &content = "x")
    {
        QFile f(platform::hostPathForWrite(windowsPath));
        // ASSERT_TRUE in a void helper returns only from this helper, not from the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    template <class W = QWidget>
    static W *openWindow(const QString &name)
    {
        // Gives null when no window is registered under the name or when the window is of another
        // type.
        return qobject_cast<W *>(platform::windows().find(name));
    }
    template <class T = QWidget>
    static T *child(QWidget *w, const QString &name)
    {
        // A null widget gives null, so a failed open does not crash this lookup.
        return w ? w->findChild<T *>(name) : nullptr;
    }
    // The named QLineEdit must exist, because the lookup result is dereferenced directly.
    static QString text(QWidget *w, const QString &box) { return child<QLineEdit>(w, box)->text(); }
    static QPushButton *button(QWidget *w, const QString &name) { return child<QPushButton>(w, name); }
    static QStringList statusLines(QWidget *w)
    {
        QStringList out;
        auto *box = child<QPlainTextEdit>(w, QStringLiteral("txtStatus"));
        // An empty block is kept unless it is the last one, so only a trailing empty block is
        // dropped. mid(10) strips the 8-character time plus the colon and the space.
        for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
            if (!b.text().isEmpty() || b.next().isValid())
                out.append(b.text().mid(10)); // without "hh:mm:ss: "
        return out;
    }
    static void settle()
    {
        // processEvents alone does not run DeferredDelete events; the explicit sendPostedEvents is
        // what deletes objects scheduled with deleteLater.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace brex::transmission::test

/*
 * Sets up a test shop for the promotions code: the main database installed, the shop's profile
 * pointing at C:\Brex\, customer 1 with price list "01", and the clock fixed at 15/03/2024 10:30.
 * Its helpers either write rows straight into the customer, promotion-header, promotion-line and
 * article tables, or write the two CR LF text files that the promotions window reads. Promo
 * renders one fixed-column line of the promotion file, and OfferLine holds the values that
 * addPromotion writes for one promotion line. SetUp must run before any helper, since every helper
 * writes into the database that SetUp installs.
 */
#pragma once

#include <QApplication>
#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/textfile.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::promotions::test {

// The same path becomes the profile's perdat in SetUp, so the helpers and the code under test use
// one database.
inline const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");
inline const QString kNoEanText = QStringLiteral("0000000000000");

// One line of a promotion file, its fields as they stand in the file.
struct Promo {
    int year = 2024;
    int number = 30;
    QString recordDate = QStringLiteral("15/03/24");
    QString code = QStringLiteral("000012345");
    QString ean = QStringLiteral("8001234500001");
    QString description = QStringLiteral("BISCOTTI IN OFFERTA");
    QString pack = QStringLiteral("  12");
    QString unit = QStringLiteral("CT");
    QString vat = QStringLiteral("22");
    QString cost = QStringLiteral("000001500");
    QString start = QStringLiteral("01/04/24");
    QString end = QStringLiteral("15/04/24");
    QString kind = QStringLiteral("L");
    QString publicPrice = QStringLiteral("000002990");
    QString promotionDescription = QStringLiteral("VOLANTINO DI PRIMAVERA");
    QString delivery = QStringLiteral("Consegna CEDI"); // empty: the line ends before it
    QString longDescription;

    QString text() const
    {
        // The line is 318 characters because the last field starts at column 219 and is 100 wide.
        QString t(318, u' ');
        // Columns are 1-based, and leftJustified with truncation pads or cuts each value to its
        // width, so replace never changes the line's length; a 35-character description keeps only
        // its first 30.
        const auto put = [&t](int column, int width, const QString &value) {
            t.replace(column - 1, width, value.leftJustified(width, u' ', true));
        };
        put(1, 4, QString::number(year));
        // The default number 30 becomes "00030".
        put(6, 5, QString::number(number).rightJustified(5, u'0'));
        put(12, 8, recordDate);
        put(21, 9, code);
        put(31, 13, ean);
        put(45, 30, description);
        put(76, 4, pack);
        put(81, 2, unit);
        put(84, 2, vat);
        put(102, 9, cost);
        put(114, 8, start);
        put(125, 8, end);
        put(134, 1, kind);
        put(136, 9, publicPrice);
        put(152, 50, promotionDescription);
        put(203, 15, delivery);
        put(219, 100, longDescription);
        // Without a delivery, the line stops at column 201, the end of the 50-wide promotion
        // description that starts at column 152.
        return delivery.isEmpty() ? t.left(201) : t;
    }
};

// One line of the promotion tables as the offer window reads it.
struct OfferLine {
    int bns = 1;
    int article = 100;
    QString description = QStringLiteral("ARTICOLO");
    QString ean = QStringLiteral("8000000000100");
    QString unit = QStringLiteral("CT");
    double pack = 6;
    double cost = 1.5;
    QString vat = QStringLiteral("22");
    double publicPrice = 2.99;
    int markUp = 25;
    QString delivery = QStringLiteral("Consegna CEDI");
    QString supplierCode = QStringLiteral("000000100");
    QString group;
    QVariant quantity; // sel
};

// A shop installed in "C:\Brex\" with a fresh main database and the date fixed at 15/03/2024.
class PromotionsTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        brex::test::installMainDatabase();
        Perfil &p = mod().perfil;
        p.disco = QStringLiteral("C:");
        p.cartel = QStringLiteral("\\Brex\\");
        p.perdat = kDb;
        mod().parneg.codcli = 1;
        mod().parneg.dsccli = QStringLiteral("MARKET ROSSI");
        mod().parneg.lisatt = QStringLiteral("01");
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    }
    void TearDown() override
    {
        // The window registry and cached connections are cleared before the base fixture tears
        // down what it set up.
        platform::windows().reset();
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    void addStoreRecord(const QString &codfat)
    {
        brex::test::addRow(kDb, QStringLiteral("clienti"),
                           {{"codcliente", 1}, {"dsccliente", "MARKET ROSSI"}, {"listino", "01"}, {"codfat", codfat}});
    }
    // A promotion header and its lines, written straight into the tables.
    void addPromotion(int year, int number, const QString &kind, const QList<OfferLine> &lines)
    {
        // The header is keyed by anno and numero, and its lines point back to it through bannoc
        // and bnumer. Its dates are always 01/04 to 15/04/2024, whatever the lines hold.
        brex::test::addRow(kDb, QStringLiteral("locte"),
                           {{"anno", year}, {"numero", number}, {"codutente", 1}, {"tipo", kind},
                            {"dsccliente", "VOLANTINO"}, {"data1", QDate(2024, 4, 1)}, {"data2", QDate(2024, 4, 15)}});
        // Both przpro and przpub take publicPrice, and marg is always 12.5. sel takes quantity,
        // which is a null QVariant unless set.
        for (const OfferLine &l : lines)
            brex::test::addRow(kDb, QStringLiteral("locmo"),
                               {{"bannoc", year}, {"bnumer", number}, {"bns", l.bns}, {"articoli", l.article},
                                {"descrizione", l.description}, {"eanrig", l.ean},
                                {"unitam", l.unit}, {"imballo", l.pack}, {"costof", l.cost}, {"iva", l.vat},
                                {"przpro", l.publicPrice}, {"przpub", l.publicPrice}, {"ric", l.markUp},
                                {"marg", 12.5}, {"taglia", l.delivery}, {"codafo", l.supplierCode},
                                {"desgru", l.group}, {"sel", l.quantity}, {"bflag1", 0}, {"codute", 1}});
    }
    void addArticle(int code, const QString &unit = QStringLiteral("PZ"), double pack = 12, double cost = 1.2,
                    int vat = 22)
    {
        brex::test::addRow(kDb, QStringLiteral("articolo"),
                           {{"codart", code}, {"desart", QStringLiteral("ARTICOLO %1").arg(code)}, {"umart", unit},
                            {"imbart", pack}, {"przart", cost}, {"ivart", vat}});
    }

    // The promotions window's two files, CR LF lines.
    void writePromotions(const QList<Promo> &lines, const QStringList &participations)
    {
        QStringList text;
        for (const Promo &p : lines)
            text << p.text();
        writeHostFile(QStringLiteral("c/Brex/promofolta.txt"), toBytes(text));
        writeHostFile(QStringLiteral("c/Brex/abiprofolta.txt"), toBytes(participations));
    }
    static QByteArray toBytes(const QStringList &lines)
    {
        QByteArray b;
        // Each line is converted with toWin1252 and ended with CR LF, the last one included, so an
        // empty list writes an empty file.
        for (const QString &l : lines)
            b += toWin1252(l) + "\r\n";
        return b;
    }

    static int count(const QString &sql)
    {
        // Each call opens a new source on kDb and counts after refresh, so rows written just
        // before are seen.
        db::DataSource src;
        src.setDatabaseName(kDb);
        src.setRecordSource(sql);
        src.refresh();
        return src.recordCount();
    }
    static QVariant value(const QString &sql, const QString &field) { return brex::test::queryValue(kDb, sql, field); }
    template <class W = QWidget>
    static W *child(QWidget *w, const char *name)
    {
        // findChild searches all descendants by object name and returns null when no child of type
        // W has that name.
        return w->findChild<W *>(QLatin1String(name));
    }
    // Lets closed windows go.
    static void settle()
    {
        // Objects passed to deleteLater are deleted by this explicit send, which processEvents
        // alone does not do outside a running event loop. processEvents then handles the events
        // those deletions post.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

} // namespace brex::promotions::test

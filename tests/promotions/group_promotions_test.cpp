/*
 * Tests the import of group promotions and customer promotions into the header table locte and the
 * line table locmo. The imports run both through the art16t window and through direct calls to
 * `elaborag` and `elabora_orla`. `Group` and `Customer` build fixed-column lines of the two file
 * formats with `put`; the fixture writes them to the host files and adds price-list rows to
 * listi01. Each test then reads single locmo fields, picked by promotion number and bns, to check
 * where each value came from.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "core/record_grid.h"
#include "orders/orders_fixture.h"
#include "promotions/art16t.h"
#include "promotions/customer_promotions.h"
#include "promotions/group_promotions.h"
#include "promotions_fixture.h"

namespace brex::promotions::test {

using brex::test::addRow;
using brex::test::execRaw;
using orders::test::cellText;
using platform::MsgIcon;
using platform::windows;

namespace {

// Pads the line with spaces up to the end of the field when it is shorter, then overwrites at a
// 1-based column. Fields can therefore be placed in any order and gaps stay blank: put("", 3,
// "ab") gives two spaces followed by ab.
QString put(QString line, int column, const QString &value)
{
    if (line.size() < column - 1 + value.size())
        line = line.leftJustified(column - 1 + value.size());
    line.replace(column - 1, value.size(), value);
    return line;
}

// One line of the group-promotion file.
struct Group {
    int number = 50;
    QString ean = QStringLiteral("8000000000500");
    QString description = QStringLiteral("DETERSIVO");
    QString pack = QStringLiteral("  10");
    QString unit = QStringLiteral("PZ");
    QString vat = QStringLiteral("22");
    QString promotional = QStringLiteral("000001000"); // 1.000
    // Only lines of kind G are imported as group promotion lines; a file holding only kind L lines
    // leaves no locmo line.
    QString kind = QStringLiteral("G");
    QString publicPrice = QStringLiteral("000002440"); // 2.440

    // The promotion code at column 21 is fixed. The dates at columns 111 and 122 are the ones the
    // grid shows as DataInz and DataFin.
    QString text() const
    {
        QString t;
        t = put(t, 1, QStringLiteral("2024"));
        t = put(t, 6, QString::number(number).rightJustified(5, u'0'));
        t = put(t, 12, QStringLiteral("15/03/24"));
        t = put(t, 21, QStringLiteral("000500"));
        t = put(t, 28, ean);
        t = put(t, 42, description.leftJustified(30));
        t = put(t, 73, pack);
        t = put(t, 78, unit);
        t = put(t, 81, vat);
        t = put(t, 99, promotional);
        t = put(t, 111, QStringLiteral("01/05/24"));
        t = put(t, 122, QStringLiteral("31/05/24"));
        t = put(t, 131, kind);
        t = put(t, 133, publicPrice);
        return t;
    }
};

// One line of a customer promotion file.
struct Customer {
    QString code = QStringLiteral("000123");
    QString description = QStringLiteral("CAFFE MACINATO");
    QString department = QStringLiteral("007");
    QString vat = QStringLiteral("22");
    QString pack = QStringLiteral("  12");
    QString ean = QStringLiteral("8000000000123");
    // Lines of kind S or blank are skipped; kinds O, N and H are imported.
    QString kind = QStringLiteral("O");
    QString start = QStringLiteral("010424");
    QString end = QStringLiteral("150424");
    QString promotional = QStringLiteral("0000244"); // 2.44
    QString cost = QStringLiteral("000000150");      // 1.50
    QString unit = QStringLiteral("CT");

    QString text() const
    {
        QString t;
        t = put(t, 3, code);
        t = put(t, 16, description.leftJustified(40));
        t = put(t, 76, department);
        t = put(t, 95, vat);
        t = put(t, 106, pack);
        t = put(t, 110, ean.leftJustified(13));
        t = put(t, 149, kind);
        t = put(t, 151, start);
        t = put(t, 157, end);
        t = put(t, 167, promotional);
        t = put(t, 174, cost);
        t = put(t, 205, unit);
        return t;
    }
};

} // namespace

// Adds to the promotions fixture writers for the group file and the customer file, a price-list
// row builder, and a reader for single locmo fields.
class GroupPromotionsTest : public PromotionsTest {
protected:
    void writeGroupFile(const QList<Group> &lines)
    {
        QStringList text;
        for (const Group &g : lines)
            text << g.text();
        writeHostFile(QStringLiteral("c/Brex/promogruppo.txt"), toBytes(text));
    }
    void writeCustomerFile(const QList<Customer> &lines)
    {
        QStringList text;
        for (const Customer &c : lines)
            text << c.text();
        writeHostFile(QStringLiteral("c/Brex/cliente.txt"), toBytes(text));
    }
    // Filters on promotion number and bns only, not on the year.
    static QVariant line(int number, int bns, const char *field)
    {
        return value(QStringLiteral("SELECT * FROM locmo WHERE bnumer = %1 and bns = %2").arg(number).arg(bns),
                     QLatin1String(field));
    }
    // Adds a listi01 row whose cosmp is 0.1 above the cost, and whose codafo is the code
    // zero-padded to six digits: 77 becomes 000077.
    static void addListed(int code, const QString &description, double publicPrice, const QString &vat, double cost)
    {
        addRow(kDb, QStringLiteral("listi01"),
               {{"codart", code}, {"Desart", description}, {"desgru", "GRUPPO DEL LISTINO LUNGO"}, {"desfor", "FORNITORE"},
                {"cofart", cost}, {"cosmp", cost + 0.1}, {"przpub", publicPrice}, {"Umart", "BS"}, {"ivart", vat},
                {"codafo", QStringLiteral("%1").arg(code, 6, 10, QLatin1Char('0'))}});
    }
    // Second database that `elabora_orla` searches for codes the price list lacks.
    const QString kSecondDb = QStringLiteral("C:\\Clienti\\articoli.mdb");
};

TEST_F(GroupPromotionsTest, DaGrigliaRebuildsTheGroupPromotions)
{
    // A promotion of another kind keeps its header and loses its lines.
    addPromotion(2024, 30, QStringLiteral("L"), {OfferLine()});
    addRow(kDb, QStringLiteral("locte"), {{"anno", 2023}, {"numero", 9}, {"codutente", 1}, {"tipo", "G"}});
    QWidget *w = windows().open(QStringLiteral("art16t"));
    // Cleared so only messages raised by the click are checked.
    messages().clear();

    // No group file: the message and nothing deleted.
    child<QRadioButton>(w, "griglia")->click();
    EXPECT_EQ(messages().texts(),
              QStringList{QStringLiteral("ATTENZIONE !!! Il file delle promozioni di gruppo C:\\Brex\\promogruppo.txt "
                                         "non esiste")});
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Critical);
    // Without the group file nothing is deleted: promotion 30's line and both headers remain.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locte")), 2);

    // EAN 8000000000777 links to price-list article 77, which has VAT 10, unit BS and cost 1.2.
    addRow(kDb, QStringLiteral("codean"), {{"codare", 77}, {"eanare", "8000000000777"}});
    addListed(77, QStringLiteral("AMMORBIDENTE CONCENTRATO PROFUMATO LAVANDA"), 3.5, QStringLiteral("10"), 1.2);
    Group unknown;
    Group known;
    known.ean = QStringLiteral("8000000000777");
    // A zero public price for the known article leaves its margin at 0.
    known.publicPrice = QStringLiteral("000000000");
    // A copy of `unknown` with kind L and number 51, which the import must ignore.
    Group other = unknown;
    other.kind = QStringLiteral("L");
    other.number = 51;
    writeGroupFile({unknown, other, known});
    messages().clear();
    // With vira chosen, the new G header gets customer 1 and that option's text in dsccliente.
    w->findChild<QRadioButton *>(QStringLiteral("vira"))->setChecked(true);
    child<QRadioButton>(w, "griglia")->click();
    EXPECT_TRUE(messages().texts().isEmpty());
    // The old G header of 2023 is replaced by one for promotion 50, while the L header stays.
    // locmo now holds only promotion 50's two lines.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locte WHERE tipo = 'G'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locte WHERE tipo = 'L'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo")), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT * FROM locte WHERE tipo = 'G'"), QStringLiteral("dsccliente")),
              QVariant(QStringLiteral("SOC.COOP.VIRA ")));
    EXPECT_EQ(value(QStringLiteral("SELECT * FROM locte WHERE tipo = 'G'"), QStringLiteral("cliente")), QVariant(1));

    // An EAN nobody knows: the file's description, pack, unit and VAT.
    EXPECT_EQ(line(50, 1, "articoli"), QVariant(0));
    EXPECT_EQ(line(50, 1, "descrizione"), QVariant(QStringLiteral("DETERSIVO").leftJustified(35)));
    EXPECT_EQ(line(50, 1, "imballo"), QVariant(10));
    EXPECT_EQ(line(50, 1, "unitam"), QVariant(QStringLiteral("PZ")));
    EXPECT_EQ(line(50, 1, "iva"), QVariant(QStringLiteral("22")));
    EXPECT_EQ(line(50, 1, "costof"), QVariant(0));
    // The file's promotional price 000001000, read with three decimals, gives 1.
    EXPECT_EQ(line(50, 1, "przpro"), QVariant(1));
    // 100 x (2.44 - 1.22) / 2.44, full precision.
    EXPECT_NEAR(line(50, 1, "marg").toDouble(), 50.0, 1e-9);
    EXPECT_EQ(line(50, 1, "taglia"), QVariant(QStringLiteral(".")));
    EXPECT_EQ(line(50, 1, "bflag2"), QVariant(QStringLiteral(" ")));
    // A known article: description, VAT and unit of the price list, the file's pack; no public price, no margin.
    EXPECT_EQ(line(50, 2, "articoli"), QVariant(77));
    // The price-list description is cut to 35 characters.
    EXPECT_EQ(line(50, 2, "descrizione"), QVariant(QStringLiteral("AMMORBIDENTE CONCENTRATO PROFUMATO ")));
    EXPECT_EQ(line(50, 2, "iva"), QVariant(QStringLiteral("10")));
    EXPECT_EQ(line(50, 2, "unitam"), QVariant(QStringLiteral("BS")));
    EXPECT_EQ(line(50, 2, "imballo"), QVariant(10));
    EXPECT_EQ(line(50, 2, "costof"), QVariant(1.2));
    EXPECT_EQ(line(50, 2, "codafo"), QVariant(QStringLiteral("000077")));
    EXPECT_EQ(line(50, 2, "desfor"), QVariant(QStringLiteral("FORNITORE")));
    EXPECT_EQ(line(50, 2, "marg"), QVariant(0));
    EXPECT_EQ(mod().promatt.tippro, 1);

    // The grid lists the group promotions only.
    auto *grid = child<core::RecordGrid>(w, "flex1");
    // A single row, promotion 50; the L promotion is not listed.
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->heading(2), QStringLiteral("DataInz"));
    EXPECT_EQ(grid->heading(3), QStringLiteral("DataFin"));
    EXPECT_EQ(cellText(grid, 1, 2), QStringLiteral("50"));
    EXPECT_EQ(cellText(grid, 1, 3), QStringLiteral("01/05/2024"));

    // A file without "G" lines leaves no promotion line at all.
    writeGroupFile({other});
    w->findChild<QRadioButton *>(QStringLiteral("vira"))->setChecked(true);
    child<QRadioButton>(w, "griglia")->click();
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo")), 0);
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(GroupPromotionsTest, AGroupLineOfAPromotionOfAnotherKindIsSkippedAndAFailureChangesNothing)
{
    // Promotion 50 already exists as kind L, so the file's line for 50 is skipped and counted in
    // `skipped`.
    addPromotion(2024, 50, QStringLiteral("L"), {OfferLine()});
    Group g;
    Group h = g;
    h.number = 52;
    writeGroupFile({g, h});
    const GroupImportResult r = elaborag(groupPromotionFile(), kDb);
    EXPECT_EQ(r.lines, 1);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(messages().texts().last(), QStringLiteral("Attenzione !!! Righe di promozione di gruppo non importate "
                                                        "(promozione di altro tipo o prezzo non numerico): 1"));
    // Promotion 52's line is imported, and promotion 50's own line is gone.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo WHERE bnumer = 52")), 1);

    // The trigger aborts any insert with bns 2, so the second line for promotion 52 fails after
    // the first one has been written.
    execRaw(kDb, QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON locmo WHEN NEW.bns = 2 "
                                "BEGIN SELECT RAISE(ABORT, 'disco guasto'); END"));
    writeGroupFile({h, h});
    // The error reaches the caller as `db::DbError`, and the counts are back to those after the
    // first run, one line and two headers, so the partial write is undone.
    EXPECT_THROW(elaborag(groupPromotionFile(), kDb), db::DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locte")), 2);
}

TEST_F(GroupPromotionsTest, CustomerImportMakesPromotionOne)
{
    // Creates the second database; it holds only article 456.
    brex::test::installDatabase(kSecondDb);
    addRow(kSecondDb, QStringLiteral("articolo"),
           {{"codart", 456}, {"desart", "ZUCCHERO DELLA SECONDA BASE"}, {"desgru", "DOLCIFICANTI E ZUCCHERI"},
            {"desfor", "ZUCCHERIFICIO"}});
    addRow(kDb, QStringLiteral("codean"), {{"codare", 321}, {"eanare", "8000000000321"}});
    // Article 321 has public price 122 with VAT 22 and cost 80; article 654 has public price 0.
    addListed(321, QStringLiteral("CAFFE DEL LISTINO"), 122, QStringLiteral("22"), 80);
    addListed(654, QStringLiteral("TE DEL LISTINO"), 0, QStringLiteral("22"), 1);
    // A 2023 promotion exists beforehand; afterwards only the new header remains.
    addPromotion(2023, 7, QStringLiteral("L"), {OfferLine()});
    mod().parneg.ricsed = 12;
    // `tipoff` becomes the header's dsccliente and, cut to 25 characters, each line's taglia.
    mod().promatt.tipoff = QStringLiteral("OFFERTE PROMOZIONALI PER I CLIENTI");

    Customer skippedS;
    skippedS.kind = QStringLiteral("S");
    Customer skippedBlank;
    skippedBlank.kind = QStringLiteral(" ");
    Customer unknown; // an EAN nobody knows and a code no table holds
    // A padded EAN is trimmed and zero-filled to 13 digits: " 12345 " becomes 0000000012345.
    unknown.ean = QStringLiteral(" 12345 ");
    unknown.start = QStringLiteral("050424");
    Customer listed; // known EAN: the price-list article
    listed.ean = QStringLiteral("8000000000321");
    listed.kind = QStringLiteral("N");
    Customer bySupplierCode; // new EAN, code in the price list
    bySupplierCode.ean = QStringLiteral("8000000000999");
    bySupplierCode.code = QStringLiteral("000654");
    bySupplierCode.kind = QStringLiteral("H");
    Customer inSecond; // new EAN, code only in the second database
    inSecond.ean = QStringLiteral("8000000000888");
    inSecond.code = QStringLiteral("000456");
    Customer noEan;
    // An all-zero EAN counts as no EAN: no search is made and the line has no new-EAN mark.
    noEan.ean = QStringLiteral("0000000000000");
    noEan.code = QStringLiteral("000456");
    noEan.promotional = QStringLiteral("0000000");
    writeCustomerFile({skippedS, unknown, skippedBlank, listed, bySupplierCode, inSecond, noEan});

    QList<int> progress;
    // The callback is called once per imported line, five times for seven file lines. The first
    // value is 20000 / 7 = 2857 in integer division.
    const CustomerImportResult r = elabora_orla(QStringLiteral("C:\\Brex\\cliente.txt"), kSecondDb, kDb,
                                                [&progress](int v) { progress << v; });
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.lines, 5);
    EXPECT_EQ(progress.size(), 5);
    EXPECT_EQ(progress.first(), 2857); // 20000 / 7 lines
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locte")), 1);
    // All five imported lines go to promotion 1 of 2024, the year matching the header's dataor
    // 15/03/24.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo WHERE bnumer = 1 and bannoc = 2024")), 5);
    EXPECT_EQ(value(QStringLiteral("SELECT * FROM locte"), QStringLiteral("tipo")), QVariant(QStringLiteral("P")));
    EXPECT_EQ(value(QStringLiteral("SELECT * FROM locte"), QStringLiteral("dsccliente")),
              QVariant(QStringLiteral("OFFERTE PROMOZIONALI PER I CLIENTI")));
    EXPECT_EQ(value(QStringLiteral("SELECT * FROM locte"), QStringLiteral("dataor")), QVariant(QStringLiteral("15/03/24")));
    EXPECT_EQ(db::displayText(value(QStringLiteral("SELECT * FROM locte"), QStringLiteral("data1"))),
              QStringLiteral("05/04/2024"));
    EXPECT_EQ(db::displayText(value(QStringLiteral("SELECT * FROM locte"), QStringLiteral("data2"))),
              QStringLiteral("15/04/2024"));

    // bns 1: nothing known.
    EXPECT_EQ(line(1, 1, "eanrig"), QVariant(QStringLiteral("0000000012345")));
    EXPECT_EQ(line(1, 1, "articoli"), QVariant(0));
    EXPECT_EQ(line(1, 1, "descrizione"), QVariant(QStringLiteral("CAFFE MACINATO").leftJustified(35)));
    EXPECT_EQ(line(1, 1, "cosmp"), QVariant(0));
    EXPECT_EQ(line(1, 1, "dsccolore"), QVariant(QStringLiteral("* NUOVO EAN *")));
    EXPECT_EQ(line(1, 1, "ric"), QVariant(25));
    EXPECT_EQ(line(1, 1, "taglia"), QVariant(QStringLiteral("OFFERTE PROMOZIONALI PER ")));
    EXPECT_EQ(line(1, 1, "codafo"), QVariant(QStringLiteral("000123")));
    EXPECT_EQ(line(1, 1, "codrep"), QVariant(7));
    EXPECT_EQ(line(1, 1, "prezzo"), QVariant(2.44));
    EXPECT_EQ(line(1, 1, "costof"), QVariant(1.5));
    // 2.44 / 1.22 = 2; 100 x (2 - 1.5) / 2
    EXPECT_EQ(line(1, 1, "marg"), QVariant(25));
    // bns 2: price list 122 with VAT 22 is 100 net; cost 80 gives a mark-up of 20.
    EXPECT_EQ(line(1, 2, "articoli"), QVariant(321));
    EXPECT_EQ(line(1, 2, "ric"), QVariant(20));
    EXPECT_EQ(line(1, 2, "przpub"), QVariant(122));
    EXPECT_EQ(line(1, 2, "descrizione"), QVariant(QStringLiteral("CAFFE DEL LISTINO").leftJustified(35)));
    // desgru is cut to 20 characters.
    EXPECT_EQ(line(1, 2, "desgru"), QVariant(QStringLiteral("GRUPPO DEL LISTINO L")));
    EXPECT_EQ(line(1, 2, "dsccolore"), QVariant(QString()));
    // bns 3: a new EAN whose code the price list holds; public price 0 makes no mark-up: 25.
    EXPECT_EQ(line(1, 3, "articoli"), QVariant(654));
    EXPECT_EQ(line(1, 3, "dsccolore"), QVariant(QStringLiteral("* NUOVO EAN *")));
    EXPECT_EQ(line(1, 3, "ric"), QVariant(25));
    // bns 4: only the second database knows the code.
    EXPECT_EQ(line(1, 4, "descrizione"), QVariant(QStringLiteral("ZUCCHERO DELLA SECONDA BASE").leftJustified(35)));
    EXPECT_EQ(line(1, 4, "desgru"), QVariant(QStringLiteral("DOLCIFICANTI E ZUCCH")));
    EXPECT_EQ(line(1, 4, "desfor"), QVariant(QStringLiteral("ZUCCHERIFICIO")));
    // Found only in the second database: its descriptions are used but articoli stays 0.
    EXPECT_EQ(line(1, 4, "articoli"), QVariant(0));
    // bns 5: no EAN, no search; promotional price 0, margin 0.
    EXPECT_EQ(line(1, 5, "dsccolore"), QVariant(QString()));
    EXPECT_EQ(line(1, 5, "descrizione"), QVariant(QStringLiteral("CAFFE MACINATO").leftJustified(35)));
    EXPECT_EQ(line(1, 5, "marg"), QVariant(0));

    EXPECT_EQ(mod().parneg.ricsed, 12);
    // After the import the current promotion is 1 of 2024, `codcli` is 1 and `ricsed` keeps its
    // 12.
    EXPECT_EQ(mod().promatt.numatt, 1);
    EXPECT_EQ(mod().promatt.annpro, 2024);
    EXPECT_EQ(mod().parneg.codcli, 1);

    // An empty file empties both promotion tables.
    writeCustomerFile({});
    EXPECT_TRUE(elabora_orla(QStringLiteral("C:\\Brex\\cliente.txt"), kSecondDb, kDb).ran);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locte")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo")), 0);
}

TEST_F(GroupPromotionsTest, VerificoTipoWantsAnOfferType)
{
    brex::test::installDatabase(kSecondDb);
    writeCustomerFile({Customer()});
    auto *w = qobject_cast<art16t *>(windows().open(QStringLiteral("art16t")));
    ASSERT_NE(w, nullptr);
    auto *combo = child<QComboBox>(w, "DBCombo1");
    // With no offer type, `verifico_tipo` shows an information message and imports nothing.
    combo->setEditText(QString());
    messages().clear();
    w->verifico_tipo(QStringLiteral("C:\\Brex\\cliente.txt"), kSecondDb);
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("ATTENZIONE !!! Occorre selezionare il tipo offerta")});
    EXPECT_EQ(messages().records().first().icon, MsgIcon::Information);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo")), 0);

    // With a type set, the file's one line is imported, the grid shows the promotion and codcliw
    // shows 0.
    combo->setEditText(QStringLiteral("OFFERTE PROMOZIONALI"));
    messages().clear();
    w->verifico_tipo(QStringLiteral("C:\\Brex\\cliente.txt"), kSecondDb);
    EXPECT_TRUE(messages().texts().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM locmo")), 1);
    auto *grid = child<core::RecordGrid>(w, "flex1");
    EXPECT_TRUE(grid->isVisible());
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->heading(2), QStringLiteral("DataInz"));
    EXPECT_EQ(child<QLineEdit>(w, "codcliw")->text(), QStringLiteral("0"));
}

} // namespace brex::promotions::test

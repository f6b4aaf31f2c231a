/*
 * Checks how values pass through Recordset and DataSource by the declared type of each articolo
 * column: dates and times, whole numbers, single-precision reals, four-decimal currency, yes/no
 * flags and text. roundTrip writes one value into a new row through a table recordset and reads it
 * back. stored shows the raw value of the newest row with its SQLite storage class. Each case can
 * therefore check both what the program reads and what the file actually holds. Refused values
 * must raise DbError and leave no row behind.
 */
#include <QDateTime>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "dbtest.h"

using namespace brex::db;

namespace brex::test {
namespace {

// Every value is read and written by the column's declared type.
class TypesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Each test starts from a new database, so articolo holds only the rows that test writes.
        database = Database::open(makeDatabase(shopSchema()));
    }

    // Writes one value into a new article row and reads it back.
    Value roundTrip(const QString &column, const Value &value)
    {
        Recordset rs = database->openTable(QStringLiteral("articolo"));
        rs.addNew();
        rs.setField(column, value);
        rs.update();
        // Reads back from the last row, which is assumed to be the one just added. stored likewise
        // takes the highest rowid.
        rs.moveLast();
        return rs.field(column);
    }
    QString stored(const QString &column)
    {
        // rawText gives the value followed by its storage class in parentheses, as in "123
        // (integer)".
        return rawText(database, QStringLiteral("SELECT %1 FROM articolo ORDER BY rowid DESC LIMIT 1").arg(column).toUtf8());
    }

    std::shared_ptr<Database> database;
};

TEST_F(TypesTest, DatesFromTheTextsTheProgramWrites)
{
    // Dates are stored as ISO text with a time. Two-digit years up to 29 fall in the 2000s and 30
    // in the 1900s. A time alone is stored on the base day and shown without a date, and a
    // midnight value shows only the date.
    struct Case {
        Value in;
        const char *stored;
        const char *text;
    } cases[] = {
        {QStringLiteral("05/03/2024"), "2024-03-05 00:00:00 (text)", "05/03/2024"},
        {QStringLiteral("05/03/24"), "2024-03-05 00:00:00 (text)", "05/03/2024"},
        {QStringLiteral("5/3/29"), "2029-03-05 00:00:00 (text)", "05/03/2029"},
        {QStringLiteral("05/03/30"), "1930-03-05 00:00:00 (text)", "05/03/1930"},
        {QStringLiteral("14:30"), "1899-12-30 14:30:00 (text)", "14:30:00"},
        {QStringLiteral("14:30:15"), "1899-12-30 14:30:15 (text)", "14:30:15"},
        {QStringLiteral("05/03/2024 08:15"), "2024-03-05 08:15:00 (text)", "05/03/2024 08:15:00"},
        {QDate(2024, 3, 5), "2024-03-05 00:00:00 (text)", "05/03/2024"},
        {QTime(9, 5, 7), "1899-12-30 09:05:07 (text)", "09:05:07"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), "2024-12-31 23:59:59 (text)", "31/12/2024 23:59:59"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toString().toStdString());
        const Value back = roundTrip(QStringLiteral("datauo"), c.in);
        EXPECT_EQ(stored(QStringLiteral("datauo")), QString::fromLatin1(c.stored));
        // Whatever came in, the column reads back as a QDateTime.
        EXPECT_EQ(back.metaType().id(), QMetaType::QDateTime);
        EXPECT_EQ(displayText(back), QString::fromLatin1(c.text));
    }
    const Value t = roundTrip(QStringLiteral("datauo"), QStringLiteral("14:30"));
    EXPECT_EQ(t.toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(14, 30)));
}

TEST_F(TypesTest, InvalidValuesAreRefusedWithAClearMessageAndNothingIsStored)
{
    // Each message names the column, the input and the reason, and the table is appended. codart
    // accepts the 32-bit integer range, and ea1art holds at most 13 characters.
    struct Case {
        const char *column;
        Value in;
        const char *message;
    } cases[] = {
        {"datauo", QStringLiteral("31/02/2024"), "Valore non valido per il campo \"datauo\": \"31/02/2024\" non è una data valida"},
        {"datauo", QStringLiteral("domani"), "Valore non valido per il campo \"datauo\": \"domani\" non è una data valida"},
        {"datauo", QStringLiteral("25:00"), "Valore non valido per il campo \"datauo\": \"25:00\" non è una data valida"},
        {"codart", QStringLiteral("12A"), "Valore non valido per il campo \"codart\": il testo \"12A\" non è un numero"},
        {"codart", QStringLiteral(""), "Valore non valido per il campo \"codart\": un testo vuoto non è un numero"},
        {"codart", 3000000000LL, "Valore non valido per il campo \"codart\": il valore 3000000000 è fuori dall'intervallo del campo (da -2147483648 a 2147483647)"},
        {"ea1art", QStringLiteral("80012345678901"), "Valore non valido per il campo \"ea1art\": il testo \"80012345678901\" è lungo 14 caratteri e il campo ne contiene al massimo 13"},
        {"attivo", QStringLiteral("forse"), "Valore non valido per il campo \"attivo\": \"forse\" non è un valore Sì/No"},
        {"przart", QStringLiteral("dieci"), "Valore non valido per il campo \"przart\": il testo \"dieci\" non è un numero"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        Recordset rs = database->openTable(QStringLiteral("articolo"));
        rs.addNew();
        try {
            rs.setField(QString::fromLatin1(c.column), c.in);
            ADD_FAILURE() << "accepted";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message) + QStringLiteral(" (tabella \"articolo\")"));
            // The error also carries the database file, under the name the program uses for it.
            EXPECT_EQ(e.file(), QStringLiteral("C:\\Brex\\test.mdb"));
        }
        // Discards the pending new row, so the final count can show that nothing was stored.
        rs.cancelUpdate();
    }
    EXPECT_EQ(database->openTable(QStringLiteral("articolo")).recordCount(), 0);
}

TEST_F(TypesTest, NumbersYesNoAndCurrency)
{
    // Digit text into a whole number.
    EXPECT_EQ(roundTrip(QStringLiteral("codart"), QStringLiteral("000123")), QVariant(123));
    EXPECT_EQ(stored(QStringLiteral("codart")), QStringLiteral("123 (integer)"));
    EXPECT_EQ(roundTrip(QStringLiteral("codart"), QStringLiteral("  42 ")), QVariant(42));
    // 2.5 goes to 2 and "3,5" goes to 4: halves go to the even neighbour, and a comma is read as
    // the decimal separator.
    EXPECT_EQ(roundTrip(QStringLiteral("codart"), 2.5), QVariant(2));   // halves to even
    EXPECT_EQ(roundTrip(QStringLiteral("codart"), QStringLiteral("3,5")), QVariant(4));
    // true becomes -1 in a whole-number column too.
    EXPECT_EQ(roundTrip(QStringLiteral("codart"), true), QVariant(-1));

    // Floating point: a whole value stored by SQLite as an integer still reads as a number with decimals.
    const Value colli = roundTrip(QStringLiteral("colli"), 12);
    // Read back as a Double, even though SQLite kept the whole value 12 as an integer.
    EXPECT_EQ(colli.metaType().id(), QMetaType::Double);
    EXPECT_EQ(colli.toDouble(), 12.0);
    EXPECT_EQ(roundTrip(QStringLiteral("colli"), 0.1).toDouble(), 0.1); // single precision, shortest digits
    EXPECT_EQ(roundTrip(QStringLiteral("colli"), QStringLiteral("1,25")).toDouble(), 1.25);
    EXPECT_EQ(roundTrip(QStringLiteral("quantiuo"), QStringLiteral("12.5")).toDouble(), 12.5);

    // Currency keeps exactly four decimals.
    EXPECT_EQ(roundTrip(QStringLiteral("przart"), 1.23456).toDouble(), 1.2346);
    EXPECT_EQ(roundTrip(QStringLiteral("przart"), 0.00005).toDouble(), 0.0);   // half to even
    // 0.00015 lies between 1 and 2 ten-thousandths and goes to the even 2, giving 0.0002.
    EXPECT_EQ(roundTrip(QStringLiteral("przart"), 0.00015).toDouble(), 0.0002);
    // Dot for thousands, comma for decimals.
    EXPECT_EQ(roundTrip(QStringLiteral("przart"), QStringLiteral("1.234,5678")).toDouble(), 1234.5678);
    // Currency units are ten-thousandths, so 123456789 units is 12345.6789.
    EXPECT_EQ(toCurrency(roundTrip(QStringLiteral("przart"), QVariant::fromValue(Currency::fromUnits(123456789)))).units(), 123456789);
    // As a double, 0.1 + 0.2 is slightly off 0.3, yet it rounds to exactly 3000 units.
    EXPECT_EQ(toCurrency(roundTrip(QStringLiteral("przart"), 0.1 + 0.2)).units(), 3000);

    // Yes/no: true is -1 and false matches "= 0".
    EXPECT_EQ(roundTrip(QStringLiteral("attivo"), true), QVariant(-1));
    EXPECT_EQ(stored(QStringLiteral("attivo")), QStringLiteral("-1 (integer)"));
    EXPECT_EQ(roundTrip(QStringLiteral("attivo"), false), QVariant(0));
    // Any non-zero number, and the text Vero, both store true as -1.
    EXPECT_EQ(roundTrip(QStringLiteral("attivo"), 1), QVariant(-1));
    EXPECT_EQ(roundTrip(QStringLiteral("attivo"), QStringLiteral("Vero")), QVariant(-1));
    DataSource ds;
    ds.setDatabaseName(database->windowsPath());
    ds.setRecordSource(QStringLiteral("SELECT * FROM articolo WHERE attivo = 0"));
    ds.refresh();
    // Every row but the three written true: those that never set the field read false too.
    EXPECT_EQ(QString::number(ds.rowCount() + 3) + QStringLiteral(" (integer)"),
              rawText(database, "SELECT count(*) FROM articolo"));
    // Never Null, even in a column declared without a default: Null stores false, and a new row, through a
    // table or a query, reads false where nothing was written.
    EXPECT_EQ(roundTrip(QStringLiteral("attivo"), Value()), QVariant(0));
    EXPECT_EQ(stored(QStringLiteral("attivo")), QStringLiteral("0 (integer)"));
    {
        // One row is added through a table recordset and one through a query DataSource; neither
        // sets attivo.
        Recordset rs = database->openTable(QStringLiteral("articolo"));
        rs.addNew();
        rs.setField(QStringLiteral("codart"), 900);
        rs.update();
        DataSource added;
        added.setDatabaseName(database->windowsPath());
        added.setRecordSource(QStringLiteral("SELECT codart FROM articolo"));
        added.refresh();
        added.addNew();
        added.setField(QStringLiteral("codart"), 901);
        added.update();
    }
    EXPECT_EQ(rawText(database, "SELECT count(*) FROM articolo WHERE codart >= 900 AND attivo = 0"),
              QStringLiteral("2 (integer)"));
    // Forces a Null into the stored flag to test reading, not writing.
    rawExec(database, "UPDATE articolo SET attivo = NULL WHERE codart = 900");
    DataSource unmended; // a row an older version left Null, before the start-up mends it
    unmended.setDatabaseName(database->windowsPath());
    unmended.setRecordSource(QStringLiteral("SELECT * FROM articolo WHERE codart = 900"));
    unmended.refresh();
    // The query DataSource already reads the Null as 0.
    EXPECT_EQ(unmended.field(QStringLiteral("attivo")), QVariant(0));

    // Null in, Null out; a text keeps its trailing blanks.
    EXPECT_TRUE(isNull(roundTrip(QStringLiteral("desart"), Value())));
    EXPECT_EQ(roundTrip(QStringLiteral("desart"), QStringLiteral("OLIO   ")), QVariant(QStringLiteral("OLIO   ")));
    // A number written to a text column is formatted with a comma as decimal separator, as
    // displayText shows it.
    EXPECT_EQ(roundTrip(QStringLiteral("desart"), 12.5), QVariant(QStringLiteral("12,5")));
}

TEST_F(TypesTest, LargeAmountsKeepTheirLastDecimal)
{
    // Amounts of tens of thousands and more: the fourth decimal and the whole part stay as written.
    struct Case {
        double value;
        qint64 units;
    } cases[] = {
        {50000.0001, 500000001}, {123456.7891, 1234567891}, {-98765.4321, -987654321},
        {1000000.3, 10000003000}, {2500000.00005, 25000000000}, {2500000.00015, 25000000002},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(toCurrency(roundTrip(QStringLiteral("przart"), c.value)).units(), c.units) << c.value;
        // toCurrency on the plain double must give the same units as the stored round trip.
        EXPECT_EQ(toCurrency(c.value).units(), c.units) << c.value;
    }
    // codart rounds large doubles as well: .2 goes down, and .5 goes up to the even 600000002.
    EXPECT_EQ(roundTrip(QStringLiteral("codart"), 600000001.2), QVariant(600000001));
    EXPECT_EQ(roundTrip(QStringLiteral("codart"), 600000001.5), QVariant(600000002));
}

TEST_F(TypesTest, ValuesStoredByOthersAreReadByTheDeclaredType)
{
    // Written by plain SQL with other storage classes: texts in codart and colli, more decimals
    // than currency keeps, an ISO date text, and 1 for the flag.
    rawExec(database, "INSERT INTO articolo (codart, colli, przart, datauo, attivo) "
                      "VALUES ('77', '2.5', 1.23456789, '2024-03-05 00:00:00', 1)");
    Recordset rs = database->openTable(QStringLiteral("articolo"));
    EXPECT_EQ(rs.field(QStringLiteral("codart")), QVariant(77));
    EXPECT_EQ(rs.field(QStringLiteral("colli")).toDouble(), 2.5);
    // Currency is rounded to four decimals on reading too.
    EXPECT_EQ(rs.field(QStringLiteral("przart")).toDouble(), 1.2346);
    EXPECT_EQ(rs.field(QStringLiteral("datauo")).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // A stored 1 reads as the program's true, -1.
    EXPECT_EQ(rs.field(QStringLiteral("attivo")), QVariant(-1));
}

TEST(DisplayText, AsTheProgramShowsValues)
{
    EXPECT_EQ(displayText(Value()), QString());
    EXPECT_EQ(displayText(QDateTime(QDate(2024, 6, 12), QTime(0, 0))), QStringLiteral("12/06/2024"));
    // A time on the base day shows as the time alone, with seconds.
    EXPECT_EQ(displayText(QDateTime(QDate(1899, 12, 30), QTime(7, 5))), QStringLiteral("07:05:00"));
    EXPECT_EQ(displayText(QDateTime(QDate(2024, 6, 12), QTime(7, 5, 1))), QStringLiteral("12/06/2024 07:05:01"));
    EXPECT_EQ(displayText(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(displayText(3.0), QStringLiteral("3"));
    EXPECT_EQ(displayText(-1), QStringLiteral("-1"));
    // toCurrency also parses comma text: 2,5 is 25000 units.
    EXPECT_EQ(toCurrency(QStringLiteral("2,5")).units(), 25000);
    EXPECT_EQ(toCurrency(Value()).units(), 0);
}

} // namespace
} // namespace brex::test

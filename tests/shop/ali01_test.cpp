// The conversion-factor window on a real database and real widgets.

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <gtest/gtest.h>

#include "shop/ali01.h"
#include "core/record_grid.h"
#include "shop/conversion_factors.h"
#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::shop {
namespace {

using platform::windows;

// The path in the program's own drive-letter form. SetUp makes it the profile's data file, so the
// window and the stored() helper work on the same file.
const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");

// Each test gets a freshly installed main database with three eanconv rows: two for supplier 1 and
// one for supplier 2.
class Ali01Test : public test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        test::installMainDatabase();
        // The window opens whatever file the profile names, so this must be set before any call to
        // open().
        mod().perfil.perdat = kDb;
        // Written out of EAN order: the grid reads in EAN order.
        addFactor(1, "8000000000300", 12, "M", "");
        // This is the only row with an alternative EAN, so one column check sees both a filled
        // cell and an empty one.
        addFactor(1, "8000000000100", 6, "D", "8000000000199");
        addFactor(2, "8000000000200", 2.5, "M", "");
    }

    void TearDown() override
    {
        // Windows are closed first, because closing saves a row still pending. Then the connection
        // cache is cleared so the next test opens its freshly installed file again.
        windows().reset();
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // Writes the row straight into the file, outside the window. The alternative is passed as an
    // empty string, which the grid shows as "".
    static void addFactor(int supplier, const char *ean, double factor, const char *action, const char *alternative)
    {
        test::addRow(kDb, QStringLiteral("eanconv"),
                     {{"CodFor", supplier},
                      {"Ean", ean},
                      {"fatconv", factor},
                      {"Azione", action},
                      {"EanAlternativo", alternative}});
    }

    // Reads the file through its own DataSource, so it sees what was written, not what the grid's
    // model holds. It returns an invalid QVariant when no row has that EAN, which the delete test
    // relies on. The EAN is pasted into the SQL, so callers pass plain digits only.
    static QVariant stored(const QString &ean, const QString &column)
    {
        db::DataSource src;
        src.setDatabaseName(kDb);
        src.setRecordSource(QStringLiteral("SELECT * FROM eanconv WHERE ean = '%1'").arg(ean));
        src.refresh();
        return src.rowCount() == 0 ? QVariant() : src.value(0, column);
    }

    Ali01 *open()
    {
        // Opened through the registry under its key, as the menu does. The registry owns the
        // window and TearDown's reset closes it.
        auto *w = windows().open<Ali01>(QStringLiteral("ali01"));
        // EXPECT, not ASSERT, because a gtest ASSERT cannot return a value from this helper. Each
        // test follows with its own ASSERT_NE.
        EXPECT_NE(w, nullptr);
        return w;
    }

    static QTableView *grid(Ali01 *w) { return w->findChild<QTableView *>(QStringLiteral("DBGrid1")); }

    static QStringList headings(Ali01 *w)
    {
        QStringList names;
        const QAbstractItemModel *m = grid(w)->model();
        for (int c = 0; c < m->columnCount(); ++c)
            names << m->headerData(c, Qt::Horizontal).toString();
        return names;
    }

    // Walks every model row, the trailing new-row line included, which is why each expected list
    // ends in "".
    static QStringList column(Ali01 *w, int c)
    {
        QStringList values;
        const QAbstractItemModel *m = grid(w)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            values << m->data(m->index(r, c)).toString();
        return values;
    }

    // click() sends the signal a user's click sends, so the window reloads the grid for that
    // supplier. Setting the checked state directly need not do the same.
    static void choose(Ali01 *w, const char *option) { w->findChild<QRadioButton *>(QLatin1String(option))->click(); }
};

TEST_F(Ali01Test, OpensOnTheFirstSupplierWithTheFactorHeadedNxmAndTheColumnWidths)
{
    Ali01 *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tabella fattori moltiplicatori/divisori"));
    EXPECT_TRUE(w->findChild<QRadioButton *>(QStringLiteral("fo1"))->isChecked());
    // On the first open the factor column is headed NXM. After any supplier is chosen it takes the
    // table's own name, fatconv.
    EXPECT_EQ(headings(w), (QStringList{"CodFor", "Ean", "NXM", "Azione", "EanAlternativo"}));
    // Two rows in EAN order, then the new-row line.
    EXPECT_EQ(column(w, 1), (QStringList{"8000000000100", "8000000000300", ""}));
    EXPECT_EQ(column(w, 2), (QStringList{"6", "12", ""}));
    EXPECT_EQ(column(w, 4), (QStringList{"8000000000199", "", ""}));
    EXPECT_EQ(grid(w)->currentIndex().row(), 0);

    // Widths are in twips, 1440 to the inch, and converted with the grid's DPI. For example, 2200
    // twips at 96 DPI is 2200*96/1440 = 146.67, rounded to 147 pixels.
    const double dpi = grid(w)->logicalDpiX();
    const int twips[] = {700, 2200, 1000, 600, 600};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(grid(w)->columnWidth(c), qRound(twips[c] * dpi / 1440.0)) << c;
    EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("Command2"))->toolTip(), QStringLiteral("Uscita programma"));
}

TEST_F(Ali01Test, EachSupplierShowsItsRowsUnderTheTableOwnNames)
{
    Ali01 *w = open();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char *option;
        QStringList eans;
    };
    // Choosing "Fornitore 1" again after another supplier shows the factor as fatconv, not NXM.
    for (const Case &c :
         {Case{"fo2", {"8000000000200", ""}}, Case{"f03", {""}}, Case{"fo1", {"8000000000100", "8000000000300", ""}}}) {
        // SCOPED_TRACE tags any failure with the option, since the three cases share one body.
        SCOPED_TRACE(c.option);
        choose(w, c.option);
        EXPECT_EQ(headings(w), (QStringList{"CodFor", "Ean", "fatconv", "Azione", "EanAlternativo"}));
        EXPECT_EQ(column(w, 1), c.eans);
        // An empty supplier still gets its column widths.
        EXPECT_EQ(grid(w)->columnWidth(1), qRound(2200 * grid(w)->logicalDpiX() / 1440.0));
    }
}

TEST_F(Ali01Test, AnEditedRowIsSavedWhenTheUserLeavesIt)
{
    Ali01 *w = open();
    ASSERT_NE(w, nullptr);
    QAbstractItemModel *m = grid(w)->model();
    // Typed into the grid's own cell editor.
    grid(w)->setCurrentIndex(m->index(0, 2));
    grid(w)->edit(m->index(0, 2));
    auto *editor = grid(w)->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // A comma decimal separator: the stored value reads back as 2.5.
    editor->setText(QStringLiteral("2,5"));
    // Moving to another cell of the same row commits the editor text into the model, but it does
    // not save the row.
    grid(w)->setCurrentIndex(m->index(0, 3)); // the next cell of the same row
    ASSERT_TRUE(m->setData(m->index(0, 3), QStringLiteral("D")));
    // Still on the row: nothing written yet.
    EXPECT_EQ(stored(QStringLiteral("8000000000100"), QStringLiteral("fatconv")).toDouble(), 6.0);

    // Moving to a different row is what writes the edited row, with both changed columns, to the
    // table.
    grid(w)->setCurrentIndex(m->index(1, 0));
    EXPECT_EQ(stored(QStringLiteral("8000000000100"), QStringLiteral("fatconv")).toDouble(), 2.5);
    EXPECT_EQ(stored(QStringLiteral("8000000000100"), QStringLiteral("Azione")).toString(), QStringLiteral("D"));
    // The cell keeps showing the value as typed, with its comma.
    EXPECT_EQ(m->data(m->index(0, 2)).toString(), QStringLiteral("2,5"));
    EXPECT_TRUE(messages().records().isEmpty());

    // A change still pending when the window closes is saved too.
    ASSERT_TRUE(m->setData(m->index(1, 4), QStringLiteral("8000000000399")));
    w->close();
    EXPECT_EQ(stored(QStringLiteral("8000000000300"), QStringLiteral("EanAlternativo")).toString(),
              QStringLiteral("8000000000399"));
}

TEST_F(Ali01Test, ARowTypedForAnotherSupplierIsStoredAndListedThere)
{
    Ali01 *w = open();
    ASSERT_NE(w, nullptr);
    QAbstractItemModel *m = grid(w)->model();
    // The last model row is the new-row line, not a row of the table.
    const int newRow = m->rowCount() - 1;
    grid(w)->setCurrentIndex(m->index(newRow, 0)); // the user goes to the new-row line and types
    ASSERT_TRUE(m->setData(m->index(newRow, 0), QStringLiteral("2")));
    ASSERT_TRUE(m->setData(m->index(newRow, 1), QStringLiteral("8000000000250")));
    ASSERT_TRUE(m->setData(m->index(newRow, 2), QStringLiteral("3")));
    // Leaving the new-row line stores it. It is kept with supplier 2 even though supplier 1 is on
    // screen, and it stays listed until the supplier changes.
    grid(w)->setCurrentIndex(m->index(0, 0));
    EXPECT_EQ(stored(QStringLiteral("8000000000250"), QStringLiteral("CodFor")).toInt(), 2);
    EXPECT_EQ(m->rowCount(), 4); // the two rows, the new one, the new-row line

    choose(w, "fo2");
    EXPECT_EQ(column(w, 1), (QStringList{"8000000000200", "8000000000250", ""}));
}

TEST_F(Ali01Test, AValueTheTableRefusesIsReportedAndNothingStoredIsLost)
{
    Ali01 *w = open();
    ASSERT_NE(w, nullptr);
    QAbstractItemModel *m = grid(w)->model();
    // "sei" is not a number. The model takes it into the cell, and only the save on leaving the
    // row fails.
    ASSERT_TRUE(m->setData(m->index(0, 2), QStringLiteral("sei")));
    grid(w)->setCurrentIndex(m->index(1, 0));
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(messages().records().at(0).text.startsWith(QStringLiteral("La riga non è stata salvata:")));
    EXPECT_EQ(messages().records().at(0).icon, platform::MsgIcon::Critical);
    // The refused save writes nothing, and the cell goes back to the stored 6.
    EXPECT_EQ(stored(QStringLiteral("8000000000100"), QStringLiteral("fatconv")).toDouble(), 6.0);
    EXPECT_EQ(m->data(m->index(0, 2)).toString(), QStringLiteral("6"));
}

TEST_F(Ali01Test, DeletingARowRemovesItFromTheTable)
{
    Ali01 *w = open();
    ASSERT_NE(w, nullptr);
    auto *model = w->model();
    // removeRows on the window's model deletes from the table at once, with no row change needed.
    ASSERT_TRUE(model->removeRows(0, 1));
    EXPECT_FALSE(stored(QStringLiteral("8000000000100"), QStringLiteral("Ean")).isValid());
    EXPECT_EQ(column(w, 1), (QStringList{"8000000000300", ""}));
    // The new-row line is only a place to type, so removing it is refused with false.
    EXPECT_FALSE(model->removeRows(1, 1)); // the new-row line is not a row of the table
}

} // namespace
} // namespace brex::shop

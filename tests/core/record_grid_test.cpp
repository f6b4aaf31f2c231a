// The bound grid on a real database: cells by the grid's numbering, texts a window writes, the look of a cell
// from its row, rows removed with their source rows; the editing mode with its new-row line, changes written
// once when the row is left, revert, the check before a write, locked columns and headings.

#include <QApplication>
#include <gtest/gtest.h>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/record_grid.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::core {
namespace {

const QString kDb = QStringLiteral("C:\\Brex\\dati.mdb");
const QString kFactors = QStringLiteral("SELECT * FROM eanconv WHERE codfor = 1 ORDER BY [ean]");

class RecordGridTest : public test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        test::installMainDatabase();
        for (const auto &[ean, factor] : {std::pair{"8000000000300", 12.0}, {"8000000000100", 6.0}, {"8000000000200", 2.5}})
            test::addRow(kDb, QStringLiteral("eanconv"),
                         {{"CodFor", 1}, {"Ean", ean}, {"fatconv", factor}, {"Azione", "M"}, {"EanAlternativo", ""}});
        m_grid.resize(600, 300);
        m_grid.show();
        model()->query(kDb, kFactors);
    }
    void TearDown() override
    {
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    RecordGridModel *model() { return m_grid.records(); }
    QStringList column(int c)
    {
        QStringList out;
        for (int r = 0; r < model()->rowCount(); ++r)
            out << model()->data(model()->index(r, c)).toString();
        return out;
    }
    static int storedCount(const QString &where = QStringLiteral("1 = 1"))
    {
        db::DataSource src;
        src.setDatabaseName(kDb);
        src.setRecordSource(QStringLiteral("SELECT * FROM eanconv WHERE ") + where);
        src.refresh();
        return src.rowCount();
    }
    static QVariant stored(const QString &ean, const QString &field)
    {
        db::DataSource src;
        src.setDatabaseName(kDb);
        src.setRecordSource(QStringLiteral("SELECT * FROM eanconv WHERE ean = '%1'").arg(ean));
        src.refresh();
        return src.rowCount() == 0 ? QVariant() : src.value(0, field);
    }

    RecordGrid m_grid;
};

TEST_F(RecordGridTest, ShowsTheRowsWithTheTextsAWindowWritesAndTheLookOfEachRow)
{
    EXPECT_EQ(m_grid.rowCount(), 3);
    EXPECT_EQ(m_grid.heading(1), "Ean");
    EXPECT_EQ(model()->cell(1, 2), "8000000000100");
    EXPECT_EQ(model()->cell(3, 3), "12");
    EXPECT_EQ(model()->cell(4, 2), ""); // past the rows
    EXPECT_FALSE(model()->flags(model()->index(0, 0)) & Qt::ItemIsEditable);

    // A text written into a cell shows there; the source keeps its value until the next query.
    model()->setCell(2, 3, QStringLiteral("99"));
    EXPECT_EQ(model()->cell(2, 3), "99");
    EXPECT_EQ(stored(QStringLiteral("8000000000200"), QStringLiteral("fatconv")).toDouble(), 2.5);

    // The look comes from the row's own cells, asked when drawn.
    model()->setCellStyle([](const RecordGridModel &m, int row, int column) -> std::optional<CellLook> {
        if (column == 2 && m.text(row, 2).toDouble() > 10)
            return CellLook{true, Qt::red, Qt::yellow};
        return std::nullopt;
    });
    const QModelIndex big = model()->index(1, 2); // "99" written over 2.5
    EXPECT_TRUE(big.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(big.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(big.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(model()->index(1, 1).data(Qt::FontRole).isValid());
    EXPECT_FALSE(model()->index(0, 2).data(Qt::FontRole).isValid()); // 6 is not above 10

    // The next query drops what was written.
    model()->query(kDb, kFactors);
    EXPECT_EQ(model()->cell(2, 3), "2,5");
}

TEST_F(RecordGridTest, ARowRemovedGoesWithItsSourceRowAndTheWrittenTextsBelowMoveUp)
{
    model()->setCell(3, 5, QStringLiteral("scritto"));
    db::DataSource &src = model()->source();
    EXPECT_TRUE(model()->removeGridRow(2, [&] {
        src.setCurrentRow(1);
        src.deleteCurrent();
        return true;
    }));
    EXPECT_EQ(m_grid.rowCount(), 2);
    EXPECT_EQ(column(1), (QStringList{"8000000000100", "8000000000300"}));
    EXPECT_EQ(model()->cell(2, 5), "scritto");
    EXPECT_EQ(storedCount(), 2);

    // Nothing deleted: the grid keeps its rows.
    EXPECT_FALSE(model()->removeGridRow(1, [] { return false; }));
    EXPECT_EQ(m_grid.rowCount(), 2);
    EXPECT_FALSE(model()->removeGridRow(3, [] { return true; })); // no such row
}

TEST_F(RecordGridTest, EditingKeepsChangesUntilTheRowIsLeftAndWritesThemOnce)
{
    model()->setEditable(true);
    EXPECT_EQ(column(1), (QStringList{"8000000000100", "8000000000200", "8000000000300", ""}));
    EXPECT_EQ(model()->headerData(3, Qt::Vertical).toString(), "*");

    int updates = 0;
    model()->setBeforeWrite([&](RecordGridModel::RowEdit &) {
        ++updates;
        return true;
    });
    m_grid.setCurrentCell(0, 2);
    ASSERT_TRUE(model()->setData(model()->index(0, 2), QStringLiteral("7")));
    ASSERT_TRUE(model()->setData(model()->index(0, 3), QStringLiteral("D")));
    EXPECT_EQ(stored(QStringLiteral("8000000000100"), QStringLiteral("fatconv")).toDouble(), 6);
    EXPECT_EQ(model()->cell(1, 3), "7");
    m_grid.setCurrentCell(0, 4); // same row: still pending
    EXPECT_EQ(updates, 0);
    m_grid.setCurrentCell(1, 4);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(stored(QStringLiteral("8000000000100"), QStringLiteral("fatconv")).toDouble(), 7);
    EXPECT_EQ(stored(QStringLiteral("8000000000100"), QStringLiteral("Azione")).toString(), "D");

    // Revert drops what was typed.
    ASSERT_TRUE(model()->setData(model()->index(1, 2), QStringLiteral("100")));
    model()->revertRow();
    EXPECT_EQ(model()->cell(2, 3), "2,5");
    m_grid.setCurrentCell(2, 0);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(stored(QStringLiteral("8000000000200"), QStringLiteral("fatconv")).toDouble(), 2.5);
}

TEST_F(RecordGridTest, TheCheckBeforeAWriteFillsFieldsOrRefusesAndTheGridStaysOnTheRow)
{
    model()->setEditable(true);
    // A new row needs its EAN; the supplier is filled in when not typed.
    model()->setBeforeWrite([](RecordGridModel::RowEdit &edit) {
        if (edit.text(QStringLiteral("ean")).trimmed().isEmpty())
            return false;
        if (edit.adding() && edit.text(QStringLiteral("CodFor")).isEmpty())
            edit.setText(QStringLiteral("CodFor"), QStringLiteral("1"));
        return true;
    });
    const int newRow = 3;
    m_grid.setCurrentCell(newRow, 2);
    ASSERT_TRUE(model()->setData(model()->index(newRow, 2), QStringLiteral("4")));
    m_grid.setCurrentCell(0, 0);
    // Refused: nothing written, the typed text kept, the grid back on the row.
    EXPECT_EQ(storedCount(), 3);
    EXPECT_EQ(m_grid.currentRow(), newRow);
    EXPECT_EQ(model()->pendingRow(), newRow);
    EXPECT_EQ(model()->cell(newRow + 1, 3), "4");

    ASSERT_TRUE(model()->setData(model()->index(newRow, 1), QStringLiteral("8000000000400")));
    m_grid.setCurrentCell(0, 0);
    EXPECT_EQ(m_grid.currentRow(), 0);
    EXPECT_EQ(stored(QStringLiteral("8000000000400"), QStringLiteral("CodFor")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("8000000000400"), QStringLiteral("fatconv")).toDouble(), 4);
    EXPECT_EQ(model()->rowCount(), 5); // the four rows and the new-row line
}

TEST_F(RecordGridTest, LockedColumnsHeadingsAndAValueTheTableRefuses)
{
    model()->setEditable(true);
    model()->setColumnLocked(0, true);
    model()->setHeading(2, QStringLiteral("Fattore"));
    EXPECT_EQ(m_grid.heading(2), "Fattore");
    EXPECT_FALSE(model()->flags(model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model()->flags(model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model()->setData(model()->index(0, 0), QStringLiteral("3")));

    QStringList failures;
    QObject::connect(model(), &RecordGridModel::writeFailed, [&](const QString &text) { failures << text; });
    ASSERT_TRUE(model()->setData(model()->index(0, 2), QStringLiteral("sei")));
    EXPECT_FALSE(model()->commitRow());
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(model()->cell(1, 3), "6"); // what is stored shows again
    EXPECT_EQ(stored(QStringLiteral("8000000000100"), QStringLiteral("fatconv")).toDouble(), 6);

    // A new query brings the table's own headings and no locks back.
    model()->query(kDb, kFactors);
    EXPECT_EQ(m_grid.heading(2), "fatconv");
    EXPECT_TRUE(model()->flags(model()->index(0, 0)) & Qt::ItemIsEditable);
}

} // namespace
} // namespace brex::core

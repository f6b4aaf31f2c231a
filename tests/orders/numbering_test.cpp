/*
 * Checks per-year order numbering. lastOrderNumber gives the highest header number stored for a
 * year, or 0 when the year has none, and nextOrderNumber gives that plus one. Other years and the
 * order of insertion do not affect it. Deleting the highest order frees its number again, while
 * deleting a lower one leaves a gap.
 */
#include "orders/numbering.h"
#include "orders/order_header.h"
#include "orders_fixture.h"

namespace brex::orders::test {
namespace {

class NumberingTest : public OrdersTest {};

TEST_F(NumberingTest, AYearWithoutOrdersStartsAtOne)
{
    addHeader(2023, 250);
    EXPECT_EQ(lastOrderNumber(kDb, 2024), 0);
    EXPECT_EQ(nextOrderNumber(kDb, 2024), 1);
}

TEST_F(NumberingTest, NextIsTheHighestNumberOfTheYearPlusOne)
{
    // Inserted out of order, with a gap and another year's higher number.
    addHeader(2024, 41);
    addHeader(2024, 3);
    addHeader(2024, 17);
    addHeader(2023, 250);
    EXPECT_EQ(lastOrderNumber(kDb, 2024), 41);
    EXPECT_EQ(nextOrderNumber(kDb, 2024), 42);
    EXPECT_EQ(nextOrderNumber(kDb, 2023), 251);
}

TEST_F(NumberingTest, DeletingTheHighestOrderGivesItsNumberAgainButALowerOneLeavesAGap)
{
    addHeader(2024, 1);
    addHeader(2024, 2);
    addHeader(2024, 3);
    // After 3 goes the highest is 2, so next is 3 again; after 1 goes the highest is still 2, so
    // next stays 3.
    deleteOrder(kDb, 2024, 3);
    EXPECT_EQ(nextOrderNumber(kDb, 2024), 3);
    deleteOrder(kDb, 2024, 1);
    EXPECT_EQ(nextOrderNumber(kDb, 2024), 3);
}

} // namespace
} // namespace brex::orders::test

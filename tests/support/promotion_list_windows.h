#pragma once

class QWidget;

namespace brex::test {

// Starts the promotion-list print of whichever of the three windows offering it (lis06a/lis06b, lis06c,
// lis06d) w is. False when w offers none.
bool startPromotionList(QWidget *w);

} // namespace brex::test

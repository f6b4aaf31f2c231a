#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

#include "core/db/dbtypes.h"
#include "core/platform/messages.h"
#include "core/form_helpers.h"
#include "core/values/fixedtext.h"

class QPushButton;

namespace brex::db {
class DataSource;
}

// Small helpers shared by the order windows.
namespace brex::orders {

// Runs a step that touches the database; a failure is shown to the user and the step ends there.
// Returns false when it failed.
template <class F>
bool guarded(F &&step)
{
    return core::databaseStep(std::forward<F>(step));
}

// A fixed-width value as it is written into the database: all its characters, or empty while it was never set.
template <int N>
QString fixedText(const FixedText<N> &value)
{
    return value.isUnset() ? QString() : value.str();
}

// The number shown in a box: Italian form with thousands points ("1.234"), else the number it begins with.
double boxNumber(const QString &text);

using core::centreOnScreen;

} // namespace brex::orders

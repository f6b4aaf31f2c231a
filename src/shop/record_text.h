#pragma once

#include <QString>

#include "core/db/dbtypes.h"

// Reading and writing text columns of the store and site records.
namespace brex::shop {

// A column's value as text; Null reads as empty.
QString fieldText(const db::Value &v);

// Boxes of several lines: the records keep the line ends the old program wrote (CR LF), the boxes hold LF.
QString linesFromRecord(const QString &stored);
QString linesForRecord(const QString &boxText);

} // namespace brex::shop

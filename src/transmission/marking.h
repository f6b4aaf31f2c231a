#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// Marking an order as transmitted, once its mail has gone out. Database failures throw brex::db::DbError;
// then nothing is marked.
namespace brex::transmission {

// Order `numatt` of `annatt`: the header's state "T" (when the header exists); for each line, the article's
// last-order fields (packages, pieces, the date and time of `moment`) when the article exists, and the
// line's sent flag whether or not it does. One transaction: every row or none.
void markTransmitted(const QString &perdat, qint32 numatt, qint32 annatt, const QDateTime &moment);

// Only the header's state "T" (the existing-PDF sender leaves lines and articles as they are).
void markHeaderTransmitted(const QString &perdat, qint32 numatt, qint32 annatt);

} // namespace brex::transmission

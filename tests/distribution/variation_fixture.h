/*
 * Builds test lines of the fixed-column travar variation layout and writes them as a file. Rec
 * holds one record's field texts with defaults for a single article; line() places each field at
 * its 1-based column in a blank line of kTravarLength characters and cuts the result to
 * Rec::length, so a test can make a full, short or malformed record. crlf() turns the finished
 * lines into Windows-1252 bytes with CR LF ends.
 */
#pragma once

// Variation files written by the tests: one record of the travar layout with its fields at their columns.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/values/textfile.h"
#include "distribution/variation_record.h"
#include "distribution_fixture.h"

namespace brex::distribution::test {

struct Rec {
    QString code = QStringLiteral("00000000000042");
    QString ean = QStringLiteral("8000000000010");
    QString description = QStringLiteral("ACQUA MINERALE");
    QString variation = QStringLiteral("01");
    QString price = QStringLiteral("00001100"); // 11,00
    QString cost = QStringLiteral("00000800");
    QString group = QStringLiteral("000000000012");
    QString pack = QStringLiteral("00006");
    QString size = QStringLiteral("000500");
    QString unit = QStringLiteral("PZ");
    QString vat = QStringLiteral("22");
    QString department = QStringLiteral("0007");
    // Characters of the line that are kept; a value below kTravarLength drops the fields past it,
    // and kTravarShortLength gives a record without price, cost, pack, group or department.
    int length = kTravarLength;
};

inline QString line(const Rec &r)
{
    QString s(kTravarLength, u' ');
    // Writes v at 1-based column col, padded with spaces or cut to width, so each field keeps its
    // slot. Example: unit "PZ" at column 88, width 2, fills indexes 87 and 88.
    auto put = [&s](int col, int width, const QString &v) { s.replace(col - 1, width, v.leftJustified(width).left(width)); };
    put(7, 2, r.variation);
    put(17, 14, r.code);
    put(31, 13, r.ean);
    put(44, 30, r.description);
    put(74, 6, r.size);
    put(88, 2, r.unit);
    put(90, 2, r.vat);
    put(158, 12, r.group);
    put(171, 8, r.price);
    put(179, 8, r.cost);
    put(207, 5, r.pack);
    put(219, 4, r.department);
    // Cutting after all the fields are placed lets a short record keep the leading fields at their
    // columns.
    return s.left(r.length);
}

// The lines as a Windows-1252 file with CR LF line ends.
inline QByteArray crlf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += toWin1252(l) + "\r\n";
    return out;
}

} // namespace brex::distribution::test

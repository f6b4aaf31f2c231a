#pragma once

// Readable failure output for Qt types in GoogleTest assertions.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

// GoogleTest finds PrintTo through argument-dependent lookup, so these overloads sit in Qt's
// namespace; a byte array prints as spaced hex, such as "01 ff".
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l.at(i).toStdString() << '"';
    *os << '}';
}
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << "QByteArray(\"" << b.toHex(' ').toStdString() << "\")";
}
QT_END_NAMESPACE

#pragma once

#include <QString>

namespace brex {

// A text of exactly N characters, as the program's fixed-width records hold them.
// Before anything is assigned it holds N characters of code 0; an assigned value is cut to N characters or
// padded on the right with blanks; reading yields all N characters, trailing blanks included.
template <int N>
class FixedText {
public:
    static constexpr int width = N;

    FixedText() : m_text(N, QChar(u'\0')) {}
    FixedText(const QString &value) { assign(value); } // NOLINT(google-explicit-constructor): assignment semantics

    FixedText &operator=(const QString &value)
    {
        assign(value);
        return *this;
    }

    void assign(const QString &value)
    {
        m_text = value.left(N);
        if (m_text.size() < N)
            m_text += QString(N - m_text.size(), QLatin1Char(' '));
    }

    const QString &str() const { return m_text; }
    operator const QString &() const { return m_text; } // NOLINT(google-explicit-constructor)

    // The text without trailing blanks and NULs, for display and for keys compared as the engine does.
    QString trimmedRight() const
    {
        int n = m_text.size();
        while (n > 0 && (m_text.at(n - 1) == QLatin1Char(' ') || m_text.at(n - 1) == QChar(u'\0')))
            --n;
        return m_text.left(n);
    }

    // Keys are compared with the first characters of the text ("PDT3100" against a 10-character key).
    bool startsWith(const QString &prefix) const { return m_text.startsWith(prefix); }

    // True while nothing has been assigned (all characters are code 0).
    bool isUnset() const
    {
        for (QChar c : m_text)
            if (c != QChar(u'\0'))
                return false;
        return true;
    }

    void reset() { m_text = QString(N, QChar(u'\0')); }

    friend bool operator==(const FixedText &a, const FixedText &b) { return a.m_text == b.m_text; }
    friend bool operator==(const FixedText &a, const QString &b) { return a.m_text == b; }

private:
    QString m_text;
};

} // namespace brex

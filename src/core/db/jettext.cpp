/*
 * Compares and matches text while ignoring case, and formats real numbers as text. compareText
 * drops trailing spaces and compares any leading run of ASCII bytes directly. From the first
 * non-ASCII byte on, each code point becomes a pair of its case-folded form and its unaccented
 * base, and strings are ordered by base letters, then by length, then by accents. likeMatch turns
 * a wildcard pattern into items and matches it greedily, backing up to the last star. Weights for
 * code points below 0x250 come from a table built on first use; the others are computed on each
 * call.
 */
#include "core/db/jettext_p.h"

#include <QChar>
#include <QList>
#include <array>
#include <cmath>
#include <vector>

namespace brex::db::detail {

// ASCII letters fold by adding 32 ('A' 65 becomes 'a' 97); everything else uses Qt's Unicode case
// folding.
char32_t foldCase(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

namespace {

// Case folding keeps the accent; the base is the folded letter without it.
struct Weights {
    char32_t folded;
    char32_t base;
};

// The base follows canonical decomposition through its first code point only, recursively, so 'é'
// keeps folded 'é' with base 'e'. Code points without a canonical decomposition, and all of ASCII,
// have base equal to folded.
Weights computeWeights(char32_t c)
{
    const char32_t folded = foldCase(c);
    char32_t base = folded;
    if (folded >= 0x80 && QChar::decompositionTag(folded) == QChar::Canonical) {
        const QString dec = QChar::decomposition(folded);
        if (!dec.isEmpty()) {
            // A decomposition that starts with a high surrogate is joined with the next unit into
            // one code point.
            const char32_t first = dec.at(0).isHighSurrogate() && dec.size() > 1
                ? QChar::surrogateToUcs4(dec.at(0), dec.at(1))
                : char32_t(dec.at(0).unicode());
            // Decompose fully (ǖ -> ü -> u).
            base = computeWeights(first).base;
        }
    }
    return {folded, base};
}

// The Latin letters the program's texts hold are looked up; the rest are computed.
const std::array<Weights, 0x250> &latinTable()
{
    // Built once, on the first call; C++ initialises a local static a single time even when
    // several threads race to reach it.
    static const std::array<Weights, 0x250> table = [] {
        std::array<Weights, 0x250> t{};
        for (char32_t c = 0; c < t.size(); ++c)
            t[c] = computeWeights(c);
        return t;
    }();
    return table;
}

inline Weights weights(char32_t c)
{
    if (c < 0x250)
        return latinTable()[c];
    return computeWeights(c);
}

// Decodes one code point; malformed bytes stand for themselves.
inline char32_t nextCodePoint(std::string_view s, size_t &i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // Lead bytes 110xxxxx, 1110xxxx and 11110xxx announce one, two or three continuation bytes;
    // any other byte above 0x7F is returned alone and skips one byte.
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return b0;
    }
    // A sequence cut off by the end of the input gives back its lead byte alone.
    if (i + extra >= s.size()) {
        ++i;
        return b0;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return b0;
        }
        // Each continuation byte adds its low six bits, for example C3 A9 gives (0x03 << 6) | 0x29
        // = 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Only trailing spaces go; leading spaces and other blanks still count.
inline std::string_view trimBlanks(std::string_view s)
{
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return s.substr(0, n);
}

} // namespace

std::u32string toUtf32(std::string_view utf8)
{
    std::u32string out;
    // The byte count is an upper bound on the number of code points.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size())
        out.push_back(nextCodePoint(utf8, i));
    return out;
}

std::u32string toUtf32(const QString &text)
{
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4())
        out.push_back(c);
    return out;
}

// Returns -1, 0 or 1, and "ab " equals "ab" because trailing spaces are dropped first.
int compareText(std::string_view a, std::string_view b)
{
    a = trimBlanks(a);
    b = trimBlanks(b);
    // Plain ASCII on both sides needs no table and has no accents.
    size_t i = 0;
    const size_t common = std::min(a.size(), b.size());
    for (; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // Stopping at the first non-ASCII byte on either side leaves i on a code point boundary,
        // because every byte before it was ASCII.
        if ((ca | cb) & 0x80)
            break;
        const int fa = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
        const int fb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (i == common) {
        // One is a prefix of the other (after the blanks went): the shorter comes first.
        if (a.size() == b.size())
            return 0;
        return a.size() < b.size() ? -1 : 1;
    }
    // General case from the common ASCII prefix on: first by base letters, then by accents.
    const std::string_view ra = a.substr(i);
    const std::string_view rb = b.substr(i);
    std::vector<Weights> wa;
    std::vector<Weights> wb;
    wa.reserve(ra.size());
    wb.reserve(rb.size());
    for (size_t k = 0; k < ra.size();)
        wa.push_back(weights(nextCodePoint(ra, k)));
    for (size_t k = 0; k < rb.size();)
        wb.push_back(weights(nextCodePoint(rb, k)));
    // Length is compared only after all shared base letters agree, so "é" < "ez" because the bases
    // tie and "é" is shorter. Accents decide only between strings of equal length: "resume" <
    // "résumé" because the unaccented 'e' ranks as 0 at the first accent.
    const size_t n = std::min(wa.size(), wb.size());
    for (size_t k = 0; k < n; ++k) {
        if (wa[k].base != wb[k].base)
            return wa[k].base < wb[k].base ? -1 : 1;
    }
    if (wa.size() != wb.size())
        return wa.size() < wb.size() ? -1 : 1;
    for (size_t k = 0; k < n; ++k) {
        // The unaccented letter (folded == base) first, then the accented ones by code.
        const char32_t sa = wa[k].folded == wa[k].base ? 0 : wa[k].folded;
        const char32_t sb = wb[k].folded == wb[k].base ? 0 : wb[k].folded;
        if (sa != sb)
            return sa < sb ? -1 : 1;
    }
    return 0;
}

// Both sides go through UTF-8, so QString and byte strings share one ordering.
int compareText(const QString &a, const QString &b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compareText(std::string_view(ua.constData(), size_t(ua.size())),
                       std::string_view(ub.constData(), size_t(ub.size())));
}

namespace {

struct PatternItem {
    // Any comes from '*', One from '?', Digit from '#', Set from a bracket and Literal from
    // anything else; literals and ranges are stored folded, so matching ignores case.
    enum Kind { Any, One, Digit, Set, Literal } kind;
    char32_t literal = 0;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges; // folded
};

std::vector<PatternItem> parsePattern(std::u32string_view p, char32_t escape)
{
    std::vector<PatternItem> items;
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        // An escape of 0 turns escaping off, and an escape character at the very end stays an
        // ordinary literal.
        if (escape && c == escape && i + 1 < p.size()) {
            items.push_back({PatternItem::Literal, foldCase(p[++i]), false, {}});
        } else if (c == U'*') {
            // Consecutive stars collapse into one Any, which keeps the backtracking in likeMatch
            // linear per star.
            if (items.empty() || items.back().kind != PatternItem::Any)
                items.push_back({PatternItem::Any, 0, false, {}});
        } else if (c == U'?') {
            items.push_back({PatternItem::One, 0, false, {}});
        } else if (c == U'#') {
            items.push_back({PatternItem::Digit, 0, false, {}});
        } else if (c == U'[') {
            // A bracket expression runs to the next ']' (the first character may itself be ']'... never in
            // practice; a '[' with no ']' stands for itself).
            size_t close = p.find(U']', i + 1);
            if (close == std::u32string_view::npos) {
                items.push_back({PatternItem::Literal, U'[', false, {}});
                continue;
            }
            PatternItem set{PatternItem::Set, 0, false, {}};
            size_t k = i + 1;
            if (k < close && p[k] == U'!') {
                set.negate = true;
                ++k;
            }
            for (; k < close; ++k) {
                char32_t lo = foldCase(p[k]);
                char32_t hi = lo;
                // A range forms only when both ends lie before ']', so "[a-]" holds 'a' and '-' as
                // single members.
                if (k + 2 < close && p[k + 1] == U'-') {
                    hi = foldCase(p[k + 2]);
                    k += 2;
                }
                set.ranges.emplace_back(lo, hi);
            }
            // "[!]" stays as a negated empty set and matches any one character.
            if (set.ranges.empty() && !set.negate) {
                // "[]" matches nothing in particular: the empty string.
                i = close;
                continue;
            }
            items.push_back(std::move(set));
            i = close;
        } else {
            items.push_back({PatternItem::Literal, foldCase(c), false, {}});
        }
    }
    return items;
}

// Any is not matched here; likeMatch handles stars itself.
bool matchOne(const PatternItem &item, char32_t c)
{
    switch (item.kind) {
    case PatternItem::One:
        return true;
    case PatternItem::Digit:
        return c >= U'0' && c <= U'9';
    case PatternItem::Literal:
        return foldCase(c) == item.literal;
    case PatternItem::Set: {
        const char32_t f = foldCase(c);
        bool in = false;
        for (const auto &[lo, hi] : item.ranges)
            if (f >= lo && f <= hi) {
                in = true;
                break;
            }
        return in != item.negate;
    }
    case PatternItem::Any:
        break;
    }
    return false;
}

} // namespace

// Only the last star is remembered. On a mismatch that star takes one more text character and
// matching restarts just after it; for example, "a*c" against "abcc" first matches the first 'c',
// then fails at the last 'c' and retries from there.
bool likeMatch(std::u32string_view pattern, std::u32string_view text, char32_t escape)
{
    const std::vector<PatternItem> items = parsePattern(pattern, escape);
    // Greedy matching with one back-tracking point per star, as for file-name wildcards.
    size_t pi = 0;
    size_t ti = 0;
    size_t starItem = size_t(-1);
    size_t starText = 0;
    while (ti < text.size()) {
        if (pi < items.size() && items[pi].kind == PatternItem::Any) {
            starItem = pi++;
            starText = ti;
        } else if (pi < items.size() && matchOne(items[pi], text[ti])) {
            ++pi;
            ++ti;
        } else if (starItem != size_t(-1)) {
            pi = starItem + 1;
            ti = ++starText;
        } else {
            return false;
        }
    }
    // Trailing stars can match nothing, so "ab*" matches "ab"; an empty pattern matches only empty
    // text.
    while (pi < items.size() && items[pi].kind == PatternItem::Any)
        ++pi;
    return pi == items.size();
}

bool likeMatch(const QString &pattern, const QString &text)
{
    return likeMatch(toUtf32(pattern), toUtf32(text));
}

QString realText(double d)
{
    // Whole values below 1e15 in size print as integers (3.0 gives "3"); others print with 15
    // significant digits and a comma as the decimal point (2.5 gives "2,5").
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    QString s = QString::number(d, 'g', 15);
    s.replace(u'.', u',');
    return s;
}

} // namespace brex::db::detail

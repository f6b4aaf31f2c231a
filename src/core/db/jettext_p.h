#pragma once

// Text comparison and pattern matching as the program's text columns expect them (internal).

#include <QString>
#include <string_view>

namespace brex::db::detail {

// Orders two UTF-8 texts: case ignored, trailing blanks ignored, accents significant but an accented letter
// right after its base letter (all of "citta" < "città" < "cittaa" hold). Returns <0, 0 or >0.
int compareText(std::string_view a, std::string_view b);
int compareText(const QString &a, const QString &b);

// The engine's like: `*` any run, `?` any one character, `#` one digit, `[abc]`, `[a-z]`, `[!abc]` one
// character of (not of) the set; `[*]` and `[[]` stand for the character itself. Letters compare without
// regard to case (accents kept); trailing blanks count. `escape`, when not 0, makes the next pattern
// character literal.
bool likeMatch(std::u32string_view pattern, std::u32string_view text, char32_t escape = 0);
bool likeMatch(const QString &pattern, const QString &text);

// A number as the program shows it and its like matches it: a whole one without decimals ("3"), else up to
// 15 digits with a decimal comma ("2,5").
QString realText(double d);

// One character as the comparison and the like see it: a letter folded without regard to case, its accent
// kept; every other character as it is.
char32_t foldCase(char32_t c);

std::u32string toUtf32(std::string_view utf8);
std::u32string toUtf32(const QString &text);

} // namespace brex::db::detail

/*
 * Turns SQL in the engine's dialect into text SQLite runs with the same meaning, and parses search
 * criteria. tokenize() keeps each token's raw text, so translate() rebuilds the statement by
 * emitting every token's text or a replacement, plus added suffixes and collations. Before
 * rewriting, translate() reads the FROM sources so that literals can be matched to column types
 * and rowid columns added. Criteria::parse uses the same tokens in a recursive-descent parser that
 * builds a tree of Logical and Comparison nodes. matches() evaluates that tree through a caller's
 * Resolver callback.
 */
#include "core/db/jetsql_p.h"

#include <QDateTime>
#include <cmath>

#include "core/db/jettext_p.h"

namespace brex::db::detail {

// The comparison ignores case and the first match wins; -1 when absent.
int TableInfo::indexOf(const QString &column) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Every ']' is removed so the name cannot close the bracket early. Example: a]b becomes [ab].
QString quoteName(const QString &name)
{
    QString n = name;
    n.remove(u']');
    return u'[' + n + u']';
}

// Each character lands in exactly one token's text, so joining the texts reproduces the input;
// translate() relies on this.
std::vector<Token> tokenize(const QString &sql)
{
    std::vector<Token> out;
    const int n = int(sql.size());
    int i = 0;
    auto isIdentChar = [](QChar c) {
        // Any non-ASCII character that is not a blank joins an identifier, so accented letters do.
        return c.isLetterOrNumber() || c == u'_' || c == u'$' || (c.unicode() >= 0x80 && !c.isSpace());
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const int start = i;
        if (c.isSpace()) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            out.push_back({Token::Space, sql.mid(start, i - start), {}, false});
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote inside a string is one literal quote, so 'l''anno' has the value
            // l'anno. A string with no closing quote runs to the end of the text.
            QString content;
            ++i;
            while (i < n) {
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        content += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                content += sql.at(i++);
            }
            out.push_back({Token::String, sql.mid(start, i - start), content, c == u'"'});
        } else if (c == u'[' || c == u'`') {
            // Bracketed and backtick names have no escapes, and their value is the text between
            // the delimiters. An unclosed one takes the rest of the text.
            const QChar close = c == u'[' ? u']' : u'`';
            int j = sql.indexOf(close, i + 1);
            if (j < 0)
                j = n - 1;
            i = j + 1;
            out.push_back({Token::Name, sql.mid(start, i - start), sql.mid(start + 1, j - start - 1), false});
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            // Digits and dots are taken together, so 1.2.3 is a single token. An exponent is taken
            // only when a digit follows e or its sign; 2e gives the number 2 and then the
            // identifier e.
            while (i < n && (sql.at(i).isDigit() || sql.at(i) == u'.'))
                ++i;
            if (i < n && (sql.at(i) == u'e' || sql.at(i) == u'E')) {
                int j = i + 1;
                if (j < n && (sql.at(j) == u'+' || sql.at(j) == u'-'))
                    ++j;
                if (j < n && sql.at(j).isDigit()) {
                    i = j;
                    while (i < n && sql.at(i).isDigit())
                        ++i;
                }
            }
            out.push_back({Token::Number, sql.mid(start, i - start), sql.mid(start, i - start), false});
        } else if (isIdentChar(c)) {
            while (i < n && isIdentChar(sql.at(i)))
                ++i;
            out.push_back({Token::Ident, sql.mid(start, i - start), sql.mid(start, i - start), false});
        } else {
            // Any other character is a one-character Punct token, so -5 is a minus sign followed
            // by a number.
            static const QStringList twoChar = {u"<>"_qs, u"<="_qs, u">="_qs, u"!="_qs, u"=="_qs, u"||"_qs};
            const QString two = sql.mid(i, 2);
            if (twoChar.contains(two))
                i += 2;
            else
                ++i;
            out.push_back({Token::Punct, sql.mid(start, i - start), sql.mid(start, i - start), false});
        }
    }
    return out;
}

namespace {

// Only a bare identifier counts as a keyword, so a bracketed [where] never matches.
bool isWord(const Token &t, const char *word)
{
    return t.type == Token::Ident && t.value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isPunct(const Token &t, const char *p) { return t.type == Token::Punct && t.text == QLatin1String(p); }

// Returns tk.size() when no solid token follows. Passing -1 gives the first solid token.
int nextSolid(const std::vector<Token> &tk, int i)
{
    ++i;
    while (i < int(tk.size()) && tk[i].type == Token::Space)
        ++i;
    return i;
}

// Returns -1 when no solid token comes before.
int prevSolid(const std::vector<Token> &tk, int i)
{
    --i;
    while (i >= 0 && tk[i].type == Token::Space)
        --i;
    return i;
}

bool isComparison(const Token &t)
{
    static const QStringList ops = {u"="_qs, u"=="_qs, u"<>"_qs, u"!="_qs, u"<"_qs, u">"_qs, u"<="_qs, u">="_qs};
    return t.type == Token::Punct && ops.contains(t.text);
}

// These words cannot be a table alias in readSources().
bool isClauseWord(const Token &t)
{
    static const QStringList words = {u"where"_qs,  u"order"_qs, u"group"_qs,  u"having"_qs,  u"union"_qs,
                                      u"limit"_qs,  u"inner"_qs, u"left"_qs,   u"right"_qs,   u"join"_qs,
                                      u"on"_qs,     u"cross"_qs, u"natural"_qs, u"outer"_qs,  u"full"_qs,
                                      u"except"_qs, u"intersect"_qs, u"set"_qs, u"values"_qs};
    return t.type == Token::Ident && words.contains(t.value.toLower());
}

// Depth of parentheses before each token.
std::vector<int> depths(const std::vector<Token> &tk)
{
    // Both parentheses of a pair carry the outer depth and their contents one more. Example: f(a)
    // gives f 0, ( 0, a 1, ) 0.
    std::vector<int> d(tk.size());
    int depth = 0;
    for (size_t i = 0; i < tk.size(); ++i) {
        if (isPunct(tk[i], ")"))
            --depth;
        d[i] = depth;
        if (isPunct(tk[i], "("))
            ++depth;
    }
    return d;
}

// Starting after FROM or UPDATE, reads each source as a name, an optional AS and an optional
// alias. It then moves to the next source after a comma or JOIN at the same depth. Example: FROM a
// x INNER JOIN b ON x.k = b.k WHERE gives a with alias x, then b. INNER is a clause word and so is
// not an alias.
std::vector<Source> readSources(const std::vector<Token> &tk, const std::vector<int> &depth, int from,
                                const TableLookup &lookup)
{
    std::vector<Source> sources;
    int i = nextSolid(tk, from);
    const int n = int(tk.size());
    while (i < n) {
        if (tk[i].type != Token::Ident && tk[i].type != Token::Name)
            return sources; // a sub-select or something unexpected: stop here
        Source s;
        s.name = tk[i].value;
        i = nextSolid(tk, i);
        if (i < n && isWord(tk[i], "as"))
            i = nextSolid(tk, i);
        if (i < n && (tk[i].type == Token::Name || (tk[i].type == Token::Ident && !isClauseWord(tk[i])))) {
            s.alias = tk[i].value;
            i = nextSolid(tk, i);
        }
        // Without a lookup, or for an unknown name, info stays null and the source takes no part
        // in type decisions or rowids.
        s.info = lookup ? lookup(s.name) : nullptr;
        sources.push_back(s);
        // To the next source: after a comma or a JOIN; stop at the clauses.
        bool more = false;
        // Tokens at a greater depth, such as a parenthesized ON condition, are skipped. A closing
        // parenthesis of the enclosing level ends the list, as a sub-select does.
        while (i < n && depth[i] >= depth[from]) {
            if (depth[i] == depth[from]) {
                if (isPunct(tk[i], ",") || isWord(tk[i], "join")) {
                    more = true;
                    i = nextSolid(tk, i);
                    break;
                }
                if (isWord(tk[i], "where") || isWord(tk[i], "order") || isWord(tk[i], "group")
                    || isWord(tk[i], "having") || isWord(tk[i], "union") || isWord(tk[i], "limit")
                    || isPunct(tk[i], ";"))
                    return sources;
            } else if (isPunct(tk[i], ")") && depth[i] < depth[from]) {
                return sources;
            }
            i = nextSolid(tk, i);
        }
        if (!more)
            break;
    }
    return sources;
}

// Any owner before a dot is ignored, and the first source having a column of that name wins.
const ColumnInfo *findColumn(const std::vector<Source> &sources, const QString &name)
{
    for (const Source &s : sources) {
        if (!s.info)
            continue;
        const int c = s.info->indexOf(name);
        if (c >= 0)
            return &s.info->columns[size_t(c)];
    }
    return nullptr;
}

// The column a name token (possibly qualified) refers to, for the date comparison.
const ColumnInfo *columnAt(const std::vector<Token> &tk, int i, const std::vector<Source> &sources)
{
    if (i < 0 || i >= int(tk.size()))
        return nullptr;
    if (tk[i].type != Token::Ident && tk[i].type != Token::Name)
        return nullptr;
    return findColumn(sources, tk[i].value);
}

// The column of the operand that ends at token i: a name, a qualified name, or either in parentheses
// ("(dataor)"). Null when the operand is anything else.
const ColumnInfo *columnEndingAt(const std::vector<Token> &tk, int i, const std::vector<Source> &sources)
{
    // Each closing parenthesis after the name must be matched by an opening one before the name or
    // its owner. Example: (t.dataor) resolves to dataor.
    int close = 0;
    while (i >= 0 && isPunct(tk[i], ")")) {
        ++close;
        i = prevSolid(tk, i);
    }
    const ColumnInfo *col = columnAt(tk, i, sources);
    if (!col)
        return nullptr;
    int start = i;
    const int dot = prevSolid(tk, i);
    if (dot >= 0 && isPunct(tk[dot], ".")) {
        const int owner = prevSolid(tk, dot);
        if (owner < 0 || (tk[owner].type != Token::Ident && tk[owner].type != Token::Name))
            return nullptr;
        start = owner;
    }
    for (int j = prevSolid(tk, start); close > 0; j = prevSolid(tk, j), --close)
        if (j < 0 || !isPunct(tk[j], "("))
            return nullptr;
    return col;
}

// The same for the operand that starts at token i.
const ColumnInfo *columnStartingAt(const std::vector<Token> &tk, int i, const std::vector<Source> &sources)
{
    // The mirror of columnEndingAt(), scanning forward over opening parentheses, an optional owner
    // and dot, then the same number of closing ones.
    const int n = int(tk.size());
    int open = 0;
    while (i < n && isPunct(tk[i], "(")) {
        ++open;
        i = nextSolid(tk, i);
    }
    int last = i;
    const int dot = nextSolid(tk, i);
    if (i < n && dot < n && isPunct(tk[dot], ".")) {
        last = nextSolid(tk, dot);
        if (last >= n)
            return nullptr;
    }
    const ColumnInfo *col = columnAt(tk, last, sources);
    if (!col)
        return nullptr;
    for (int j = nextSolid(tk, last); open > 0; j = nextSolid(tk, j), --open)
        if (j >= n || !isPunct(tk[j], ")"))
            return nullptr;
    return col;
}

bool isValueToken(const Token &t) { return t.type == Token::String || t.type == Token::Number; }

// The column a literal at token i is compared with: "col = '…'", "'…' = col", "col [not] between '…' and
// '…'", "col [not] in ('…', …)", the column possibly in parentheses. Null when it is compared with none.
const ColumnInfo *comparedColumn(const std::vector<Token> &tk, int i, const std::vector<Source> &sources)
{
    const int n = int(tk.size());
    // The operand in front of "between" or "in", past an optional "not".
    auto operandBefore = [&](int keyword) {
        int j = prevSolid(tk, keyword);
        if (j >= 0 && isWord(tk[j], "not"))
            j = prevSolid(tk, j);
        return columnEndingAt(tk, j, sources);
    };
    const int prev = prevSolid(tk, i);
    if (prev >= 0 && isComparison(tk[prev]))
        if (const ColumnInfo *col = columnEndingAt(tk, prevSolid(tk, prev), sources))
            return col;
    const int next = nextSolid(tk, i);
    if (next < n && isComparison(tk[next]))
        if (const ColumnInfo *col = columnStartingAt(tk, nextSolid(tk, next), sources))
            return col;
    if (prev < 0)
        return nullptr;
    if (isWord(tk[prev], "between"))
        return operandBefore(prev);
    if (isWord(tk[prev], "and")) {
        const int low = prevSolid(tk, prev);
        const int between = low >= 0 && isValueToken(tk[low]) ? prevSolid(tk, low) : -1;
        if (between >= 0 && isWord(tk[between], "between"))
            return operandBefore(between);
        return nullptr;
    }
    // A list "in (…)": back over the values and commas to its parenthesis.
    int j = prev;
    // Only literal values and commas may lie between the literal and the list's parenthesis;
    // anything else ends the search with no column.
    while (j >= 0 && isPunct(tk[j], ",")) {
        const int value = prevSolid(tk, j);
        if (value < 0 || !isValueToken(tk[value]))
            return nullptr;
        j = prevSolid(tk, value);
    }
    if (j < 0 || !isPunct(tk[j], "("))
        return nullptr;
    const int in = prevSolid(tk, j);
    if (in >= 0 && isWord(tk[in], "in"))
        return operandBefore(in);
    return nullptr;
}

// The functions a text may call: those the engine and SQLite read alike, and mid (written as substr).
bool isKnownFunction(const QString &name)
{
    static const QStringList known = {u"count"_qs, u"sum"_qs, u"min"_qs,  u"max"_qs,   u"avg"_qs,
                                      u"abs"_qs,   u"trim"_qs, u"ltrim"_qs, u"rtrim"_qs, u"mid"_qs};
    return known.contains(name.toLower());
}

// Words that may stand before a parenthesis without calling a function.
bool isWordBeforeParenthesis(const Token &t)
{
    static const QStringList words = {u"in"_qs,     u"exists"_qs, u"values"_qs, u"not"_qs,    u"and"_qs,
                                      u"or"_qs,     u"on"_qs,     u"as"_qs,     u"from"_qs,   u"join"_qs,
                                      u"where"_qs,  u"select"_qs, u"when"_qs,   u"then"_qs,   u"else"_qs,
                                      u"between"_qs, u"is"_qs,    u"like"_qs,   u"all"_qs,    u"any"_qs,
                                      u"some"_qs,   u"union"_qs,  u"having"_qs, u"by"_qs,     u"set"_qs,
                                      u"distinct"_qs, u"using"_qs,  u"case"_qs};
    return t.type == Token::Ident && words.contains(t.value.toLower());
}

// Forms of the engine's dialect that SQLite would run with another meaning, or not at all: refused when the
// text is prepared, so a text using them fails at once instead of returning wrong rows.
void refuseUntranslatedForms(const std::vector<Token> &tk, const QString &sql, bool isDdl)
{
    const int n = int(tk.size());
    for (int i = 0; i < n; ++i) {
        const Token &t = tk[i];
        if (isPunct(t, "&"))
            throw DbError(QStringLiteral("Testo SQL non accettato: l'operatore & (unione di testi) non è tradotto "
                                         "per questo database"),
                          QString(), sql);
        if (isPunct(t, "#"))
            throw DbError(QStringLiteral("Testo SQL non accettato: le date tra # non sono tradotte per questo "
                                         "database (scrivere la data tra apici come 'gg/mm/aaaa')"),
                          QString(), sql);
        if (isDdl || t.type != Token::Ident)
            continue;
        const int next = nextSolid(tk, i);
        if (next >= n || !isPunct(tk[next], "(") || isWordBeforeParenthesis(t) || isKnownFunction(t.value))
            continue;
        // "insert into testa (anno, …)": a table's column list, not a call.
        const int prev = prevSolid(tk, i);
        if (prev >= 0 && isWord(tk[prev], "into"))
            continue;
        throw DbError(QStringLiteral("Testo SQL non accettato: la funzione %1 non è tradotta per questo database")
                          .arg(t.value),
                      QString(), sql);
    }
}

bool isTextType(const QString &word) { return parseDeclaredType(word).kind == ColumnType::Text; }

// Token indexes after which the text collation goes, in a create table or alter table ... add.
std::vector<int> collationPoints(const std::vector<Token> &tk, const std::vector<int> &depth)
{
    std::vector<int> points;
    const int n = int(tk.size());
    int first = nextSolid(tk, -1);
    if (first >= n)
        return points;
    // One column definition starting at i (its name); returns the index where it ends (exclusive).
    auto definition = [&](int i, int level) {
        // Table constraints and definitions already carrying COLLATE get no point.
        const bool tableConstraint = isWord(tk[i], "constraint") || isWord(tk[i], "primary")
            || isWord(tk[i], "unique") || isWord(tk[i], "check") || isWord(tk[i], "foreign");
        int end = i;
        bool hasCollate = false;
        // The definition ends at a comma of its own level or at the parenthesis closing the list.
        while (end < n && !(depth[end] == level && isPunct(tk[end], ","))
               && !(isPunct(tk[end], ")") && depth[end] < level)) {
            if (isWord(tk[end], "collate"))
                hasCollate = true;
            ++end;
        }
        if (tableConstraint || hasCollate)
            return end;
        // The type is the solid token after the column name. When it is a text type followed by a
        // size, the point moves to that size's closing parenthesis, found by its depth matching
        // the opening one.
        const int type = nextSolid(tk, i);
        if (type < end && tk[type].type == Token::Ident && isTextType(tk[type].value)) {
            int after = type;
            const int open = nextSolid(tk, type);
            if (open < end && isPunct(tk[open], "(")) {
                int close = open;
                while (close < end && !(isPunct(tk[close], ")") && depth[close] == depth[open]))
                    ++close;
                // Without a closing parenthesis inside the definition, the collation goes right
                // after the type word.
                after = close < end ? close : after;
            }
            points.push_back(after);
        }
        return end;
    };
    if (isWord(tk[first], "create")) {
        int i = first;
        while (i < n && !isPunct(tk[i], "("))
            ++i;
        if (i >= n)
            return points;
        // Column definitions lie one level inside the first parenthesis of the create statement.
        const int level = depth[i] + 1;
        i = nextSolid(tk, i);
        while (i < n) {
            i = definition(i, level);
            if (i >= n || isPunct(tk[i], ")"))
                break;
            i = nextSolid(tk, i); // past the comma
        }
    } else if (isWord(tk[first], "alter")) {
        int i = first;
        // For alter, the single definition after ADD, with an optional COLUMN, is used, at the
        // depth where it starts.
        while (i < n && !isWord(tk[i], "add"))
            ++i;
        if (i >= n)
            return points;
        i = nextSolid(tk, i);
        if (i < n && isWord(tk[i], "column"))
            i = nextSolid(tk, i);
        if (i < n)
            definition(i, depth[i]);
    }
    return points;
}

// Inner single quotes are doubled, so the result reads back as the same text in SQL.
QString singleQuoted(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

} // namespace

Translation translate(const QString &sql, const TableLookup &lookup, bool addRowids)
{
    Translation result;
    std::vector<Token> tk = tokenize(sql);
    const std::vector<int> depth = depths(tk);
    const int n = int(tk.size());
    const int first = nextSolid(tk, -1);
    const bool isSelect = first < n && isWord(tk[first], "select");
    const bool isDdl = first < n && (isWord(tk[first], "create") || isWord(tk[first], "alter"));
    // Refusal runs before any rewriting, so a text using an untranslated form fails whole.
    refuseUntranslatedForms(tk, sql, isDdl);

    // The tables and views the statement reads.
    int fromAt = -1;
    // Only a FROM outside all parentheses counts, so the sources of a sub-select are not read.
    for (int i = 0; i < n; ++i) {
        if (depth[i] == 0 && isWord(tk[i], "from")) {
            fromAt = i;
            break;
        }
    }
    if (fromAt >= 0) {
        result.sources = readSources(tk, depth, fromAt, lookup);
    } else if (first < n && isWord(tk[first], "update")) {
        result.sources = readSources(tk, depth, first, lookup);
    }
    const std::vector<Source> &sources = result.sources;

    // A null entry in replaced means the token's own text is emitted. drop removes a token
    // entirely.
    std::vector<QString> replaced(tk.size());
    std::vector<bool> drop(tk.size(), false);

    for (int i = 0; i < n; ++i) {
        const Token &t = tk[i];
        if (t.type == Token::String) {
            // A date written as text and compared with a date column (also through between and in) is that
            // date.
            const ColumnInfo *col = comparedColumn(tk, i, sources);
            QDateTime dt;
            if (col && col->type.kind == ColumnType::Date && parseJetDateTime(t.value, &dt))
                replaced[size_t(i)] = singleQuoted(storedDateText(dt));
            else if (t.doubleQuoted)
                replaced[size_t(i)] = singleQuoted(t.value);
        } else if (t.type == Token::Ident) {
            const int next = nextSolid(tk, i);
            const bool call = next < n && isPunct(tk[next], "(");
            if (call && t.value.compare(u"mid"_qs, Qt::CaseInsensitive) == 0) {
                replaced[size_t(i)] = QStringLiteral("substr");
            } else if (!call && !isDdl
                       && (t.value.compare(u"true"_qs, Qt::CaseInsensitive) == 0
                           || t.value.compare(u"false"_qs, Qt::CaseInsensitive) == 0)
                       && !findColumn(sources, t.value)) {
                replaced[size_t(i)] = t.value.compare(u"true"_qs, Qt::CaseInsensitive) == 0 ? u"-1"_qs : u"0"_qs;
            } else if (i + 2 < n && isPunct(tk[i + 1], ".") && tk[i + 2].type == Token::Ident) {
                // A bare dotted name that is a column of a view in FROM, not a table's column.
                bool isSourceName = false;
                for (const Source &s : sources)
                    if (s.name.compare(t.value, Qt::CaseInsensitive) == 0
                        || s.alias.compare(t.value, Qt::CaseInsensitive) == 0)
                        isSourceName = true;
                const QString dotted = t.value + u'.' + tk[i + 2].value;
                if (!isSourceName) {
                    for (const Source &s : sources) {
                        if (s.info && s.info->isView && s.info->indexOf(dotted) >= 0) {
                            replaced[size_t(i)] = quoteName(s.info->columns[size_t(s.info->indexOf(dotted))].name);
                            drop[size_t(i + 1)] = true;
                            drop[size_t(i + 2)] = true;
                            break;
                        }
                    }
                }
            }
        }
    }

    // A column selected by its bare name is named as the statement writes it ([Articoli] stays "Articoli"),
    // not as the table spells it, so grids and callers see the names of the SQL text.
    std::vector<QString> suffix(tk.size());
    if (isSelect && fromAt > first) {
        int start = nextSolid(tk, first);
        if (start < n && (isWord(tk[start], "distinct") || isWord(tk[start], "all")))
            start = nextSolid(tk, start);
        // A lone name gets AS with its own spelling, and a qualified t.c gets AS [c]. A rewritten
        // view column keeps its dotted name. Expressions, *, items already aliased and literals
        // get nothing. Example: SELECT [Articoli], r.qta FROM gives [Articoli] AS [Articoli],
        // r.qta AS [qta].
        auto nameItem = [&](const std::vector<int> &item) {
            if (item.empty())
                return;
            const Token &last = tk[size_t(item.back())];
            QString alias;
            if (item.size() == 1 && (last.type == Token::Name || last.type == Token::Ident)) {
                if (last.type == Token::Ident && !replaced[size_t(item[0])].isNull())
                    return; // true/false turned into numbers
                static const QStringList literals = {u"null"_qs, u"true"_qs, u"false"_qs, u"current_date"_qs,
                                                     u"current_time"_qs, u"current_timestamp"_qs};
                if (last.type == Token::Ident && literals.contains(last.value.toLower()))
                    return;
                alias = last.value;
            } else if (item.size() == 3 && isPunct(tk[size_t(item[1])], ".")
                       && (tk[size_t(item[0])].type == Token::Ident || tk[size_t(item[0])].type == Token::Name)
                       && (last.type == Token::Ident || last.type == Token::Name)) {
                alias = drop[size_t(item[1])] ? tk[size_t(item[0])].value + u'.' + last.value : last.value;
            } else {
                return;
            }
            suffix[size_t(item.back())] = u" AS "_qs + quoteName(alias);
        };
        std::vector<int> item;
        // Items are split on commas outside parentheses, so function arguments stay in one item.
        for (int i = start; i < fromAt; ++i) {
            if (tk[size_t(i)].type == Token::Space)
                continue;
            if (depth[size_t(i)] == 0 && isPunct(tk[size_t(i)], ",")) {
                nameItem(item);
                item.clear();
            } else {
                item.push_back(i);
            }
        }
        nameItem(item);
    }

    std::vector<int> collate;
    if (isDdl)
        collate = collationPoints(tk, depth);

    // The rowids of the tables read, so that each row can be written back.
    int insertAfter = -1;
    QString rowidList;
    // Rowids are added only where each result row comes from one row per table, so not after
    // DISTINCT or with a top-level GROUP, UNION, INTERSECT or EXCEPT.
    if (addRowids && isSelect) {
        bool plain = true;
        const int afterSelect = nextSolid(tk, first);
        if (afterSelect < n && (isWord(tk[afterSelect], "distinct")))
            plain = false;
        for (int i = 0; i < n && plain; ++i)
            if (depth[i] == 0
                && (isWord(tk[i], "group") || isWord(tk[i], "union") || isWord(tk[i], "intersect")
                    || isWord(tk[i], "except")))
                plain = false;
        if (plain) {
            QStringList items;
            for (const Source &s : sources) {
                if (!s.info)
                    continue;
                // The rowid is read through the alias when there is one. Example: FROM Righe r
                // adds [r].rowid AS [_rid_righe] right after SELECT.
                const QString ref = quoteName(s.alias.isEmpty() ? s.name : s.alias);
                if (!s.info->isView) {
                    const QString rid = u"_rid_"_qs + s.info->name.toLower();
                    // A table read twice, as in a self-join, gets its rowid column only for its
                    // first source.
                    if (result.rowidColumns.contains(rid, Qt::CaseInsensitive))
                        continue;
                    items << ref + u".rowid AS "_qs + quoteName(rid);
                    result.rowidColumns << rid;
                } else {
                    // A view carries no rowid of its own, so its own _rid_ columns are selected
                    // under the same names.
                    for (const ColumnInfo &c : s.info->columns) {
                        if (!c.name.startsWith(u"_rid_"_qs, Qt::CaseInsensitive)
                            || result.rowidColumns.contains(c.name, Qt::CaseInsensitive))
                            continue;
                        items << ref + u'.' + quoteName(c.name) + u" AS "_qs + quoteName(c.name);
                        result.rowidColumns << c.name;
                    }
                }
            }
            if (!items.isEmpty()) {
                insertAfter = first;
                rowidList = u' ' + items.join(u", "_qs) + u',';
            }
        }
    }

    QString out;
    out.reserve(sql.size() + rowidList.size() + 32);
    size_t nextCollate = 0;
    // Spaces are emitted unchanged, so the output keeps the layout of the input apart from
    // replacements and insertions.
    for (int i = 0; i < n; ++i) {
        if (!drop[size_t(i)])
            out += replaced[size_t(i)].isNull() ? tk[size_t(i)].text : replaced[size_t(i)];
        out += suffix[size_t(i)];
        if (i == insertAfter)
            out += rowidList;
        while (nextCollate < collate.size() && collate[nextCollate] == i) {
            out += u" COLLATE "_qs + QLatin1String(kTextCollation);
            ++nextCollate;
        }
    }
    result.sql = out;
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// Criteria

namespace {

// A Name operand is resolved when the criteria are matched; a Literal carries its value from
// parsing.
struct Operand {
    enum Kind { Name, Literal } kind = Literal;
    QString name;
    Value value;
};

struct Node : Criteria {
    void names(QStringList *) const override {}
};

struct Logical : Node {
    enum Op { And, Or, Not } op;
    std::unique_ptr<Criteria> a, b;
    // And and Or stop at the first operand that decides the result. Not uses only a.
    bool matches(const Resolver &r) const override
    {
        switch (op) {
        case And:
            return a->matches(r) && b->matches(r);
        case Or:
            return a->matches(r) || b->matches(r);
        case Not:
            return !a->matches(r);
        }
        return false;
    }
    void names(QStringList *out) const override
    {
        a->names(out);
        // b is null for Not.
        if (b)
            b->names(out);
    }
};

bool isNumberValue(const Value &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    // A bool counts as a number, and toNumber() maps true to -1 to match the yes/no values.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool toNumber(const Value &v, double *out)
{
    if (isNumberValue(v)) {
        *out = v.metaType().id() == QMetaType::Bool ? (v.toBool() ? -1.0 : 0.0) : v.toDouble();
        return true;
    }
    // Texts are parsed as numbers by parseNumberText(); any other type fails, and the comparison
    // then does not match.
    if (v.metaType().id() == QMetaType::QString)
        return parseNumberText(v.toString(), out);
    return false;
}

bool toMoment(const Value &v, QDateTime *out)
{
    if (v.metaType().id() == QMetaType::QDateTime) {
        *out = v.toDateTime();
        return true;
    }
    // A date alone is taken at midnight, and a text is parsed as the engine's date text.
    if (v.metaType().id() == QMetaType::QDate) {
        *out = QDateTime(v.toDate(), QTime(0, 0));
        return true;
    }
    if (v.metaType().id() == QMetaType::QString)
        return parseJetDateTime(v.toString(), out);
    return false;
}

QString likeText(const Value &v) { return displayText(v); }

struct Comparison : Node {
    enum Op { Eq, Ne, Lt, Gt, Le, Ge, Like, IsNull } op = Eq;
    bool negate = false;
    Operand left, right;

    void fetch(const Operand &o, const Resolver &r, Value *v, ColumnType *t) const
    {
        if (o.kind == Operand::Literal) {
            *v = o.value;
            return;
        }
        // When the full name is unknown, only the part after the last dot is tried, as in
        // codean.eanare. The DbError thrown here names no file, and findFirst() adds it.
        if (!r(o.name, v, t)) {
            // "codean.eanare": try the column's own name too.
            const int dot = o.name.lastIndexOf(u'.');
            if (dot < 0 || !r(o.name.mid(dot + 1), v, t))
                throw DbError(QStringLiteral("Il nome \"%1\" del criterio di ricerca non è un campo").arg(o.name));
        }
    }

    bool compare(const Resolver &r) const
    {
        Value a, b;
        ColumnType ta, tb;
        fetch(left, r, &a, &ta);
        // IS NULL looks at the left operand only.
        if (op == IsNull)
            return isNull(a);
        fetch(right, r, &b, &tb);
        // Any other comparison with a Null side is false, so matches() makes a NOT LIKE with a
        // Null side true.
        if (isNull(a) || isNull(b))
            return false;
        if (op == Like)
            return likeMatch(likeText(b), likeText(a));
        // The column type steering the comparison is the left one when the left is a name,
        // otherwise the right one. So 1 = codcliente uses codcliente's type.
        const ColumnType &field = left.kind == Operand::Name ? ta : tb;
        int c = 0;
        // A date comparison is used when the column is a date or either value is a date and time.
        // If either side cannot be read as a moment, the comparison is false.
        if (field.kind == ColumnType::Date || a.metaType().id() == QMetaType::QDateTime
            || b.metaType().id() == QMetaType::QDateTime) {
            QDateTime x, y;
            if (!toMoment(a, &x) || !toMoment(b, &y))
                return false;
            c = x < y ? -1 : (x == y ? 0 : 1);
        } else if (field.isNumeric() || (isNumberValue(a) && isNumberValue(b))) {
            double x = 0, y = 0;
            if (!toNumber(a, &x) || !toNumber(b, &y))
                return false;
            c = x < y ? -1 : (x == y ? 0 : 1);
        } else {
            c = compareText(displayText(a), displayText(b));
        }
        switch (op) {
        case Eq:
            return c == 0;
        case Ne:
            return c != 0;
        case Lt:
            return c < 0;
        case Gt:
            return c > 0;
        case Le:
            return c <= 0;
        case Ge:
            return c >= 0;
        default:
            return false;
        }
    }

    bool matches(const Resolver &r) const override { return compare(r) != negate; }
    void names(QStringList *out) const override
    {
        if (left.kind == Operand::Name)
            out->append(left.name);
        if (right.kind == Operand::Name)
            out->append(right.name);
    }
};

// Precedence from loosest to tightest is or, and, not, then a single comparison or a parenthesized
// expression. Blanks are dropped on construction.
class Parser {
public:
    explicit Parser(const QString &text)
    {
        for (Token &t : tokenize(text))
            if (t.type != Token::Space)
                m_tk.push_back(std::move(t));
    }

    std::unique_ptr<Criteria> parseAll()
    {
        auto e = orExpr();
        // Tokens left after a complete expression are an error, so a b = 1 fails at b.
        if (m_pos != m_tk.size())
            fail();
        return e;
    }

private:
    [[noreturn]] void fail() const
    {
        // The thrown QString is caught by Criteria::parse and returned as the error text.
        throw QStringLiteral("criterio di ricerca non valido vicino a \"%1\"")
            .arg(m_pos < m_tk.size() ? m_tk[m_pos].text : QStringLiteral("(fine)"));
    }
    const Token *peek() const { return m_pos < m_tk.size() ? &m_tk[m_pos] : nullptr; }
    bool word(const char *w)
    {
        if (peek() && isWord(*peek(), w)) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::unique_ptr<Criteria> orExpr()
    {
        auto a = andExpr();
        // Repeated or and and build left-leaning trees: a or b or c is (a or b) or c.
        while (word("or")) {
            auto n = std::make_unique<Logical>();
            n->op = Logical::Or;
            n->a = std::move(a);
            n->b = andExpr();
            a = std::move(n);
        }
        return a;
    }
    std::unique_ptr<Criteria> andExpr()
    {
        auto a = notExpr();
        while (word("and")) {
            auto n = std::make_unique<Logical>();
            n->op = Logical::And;
            n->a = std::move(a);
            n->b = notExpr();
            a = std::move(n);
        }
        return a;
    }
    std::unique_ptr<Criteria> notExpr()
    {
        // not applies to the next not-level item only, so not a = 1 and b = 2 negates the first
        // comparison alone.
        if (word("not")) {
            auto n = std::make_unique<Logical>();
            n->op = Logical::Not;
            n->a = notExpr();
            return n;
        }
        if (peek() && isPunct(*peek(), "(")) {
            ++m_pos;
            auto e = orExpr();
            if (!peek() || !isPunct(*peek(), ")"))
                fail();
            ++m_pos;
            return e;
        }
        return comparison();
    }

    Operand operand()
    {
        const Token *t = peek();
        if (!t)
            fail();
        Operand o;
        if (t->type == Token::String) {
            o.value = t->value;
            ++m_pos;
        } else if (t->type == Token::Number || (isPunct(*t, "-") && m_pos + 1 < m_tk.size()
                                                && m_tk[m_pos + 1].type == Token::Number)) {
            QString num;
            if (isPunct(*t, "-")) {
                num = u"-"_qs;
                ++m_pos;
            }
            num += m_tk[m_pos++].text;
            bool ok = false;
            const qlonglong w = num.toLongLong(&ok);
            o.value = ok ? Value(w) : Value(num.toDouble());
        } else if (isPunct(*t, "#")) {
            // #mm/dd/yyyy#: the engine's date literal, month first.
            QString text;
            ++m_pos;
            // Everything up to the next # is joined and split on slashes, month first. Example:
            // #03/15/2024# is 15 March 2024. Anything else that fails to give a valid date is an
            // error.
            while (peek() && !isPunct(*peek(), "#"))
                text += m_tk[m_pos++].text;
            if (!peek())
                fail();
            ++m_pos;
            const QStringList p = text.split(u'/');
            QDate d;
            if (p.size() == 3)
                d = QDate(p[2].toInt(), p[0].toInt(), p[1].toInt());
            if (!d.isValid())
                fail();
            o.value = QDateTime(d, QTime(0, 0));
        } else if (isWord(*t, "true") || isWord(*t, "false")) {
            o.value = isWord(*t, "true") ? -1 : 0;
            ++m_pos;
        } else if (isWord(*t, "null")) {
            o.value = Value();
            ++m_pos;
        } else if (t->type == Token::Ident || t->type == Token::Name) {
            o.kind = Operand::Name;
            o.name = t->value;
            ++m_pos;
            // Dotted parts are joined into one name, kept whole for the resolver, which can then
            // retry with the last part.
            while (peek() && isPunct(*peek(), ".") && m_pos + 1 < m_tk.size()
                   && (m_tk[m_pos + 1].type == Token::Ident || m_tk[m_pos + 1].type == Token::Name)) {
                o.name += u'.' + m_tk[m_pos + 1].value;
                m_pos += 2;
            }
        } else {
            fail();
        }
        return o;
    }

    std::unique_ptr<Criteria> comparison()
    {
        auto c = std::make_unique<Comparison>();
        c->left = operand();
        // Accepts is null and is not null, not like and like, or one of the comparison operators.
        // Any other word after the left operand, such as not =, is an error.
        if (word("is")) {
            c->negate = word("not");
            if (!word("null"))
                fail();
            c->op = Comparison::IsNull;
            return c;
        }
        if (word("not")) {
            c->negate = true;
            if (!word("like"))
                fail();
            c->op = Comparison::Like;
        } else if (word("like")) {
            c->op = Comparison::Like;
        } else {
            const Token *t = peek();
            if (!t || !isComparison(*t))
                fail();
            const QString op = t->text;
            ++m_pos;
            if (op == u"=" || op == u"==")
                c->op = Comparison::Eq;
            else if (op == u"<>" || op == u"!=")
                c->op = Comparison::Ne;
            else if (op == u"<")
                c->op = Comparison::Lt;
            else if (op == u">")
                c->op = Comparison::Gt;
            else if (op == u"<=")
                c->op = Comparison::Le;
            else
                c->op = Comparison::Ge;
        }
        c->right = operand();
        return c;
    }

    std::vector<Token> m_tk;
    size_t m_pos = 0;
};

} // namespace

// On failure, returns null and writes the parser's message to error.
std::unique_ptr<Criteria> Criteria::parse(const QString &text, QString *error)
{
    try {
        Parser p(text);
        return p.parseAll();
    } catch (const QString &why) {
        *error = why;
        return nullptr;
    }
}

} // namespace brex::db::detail

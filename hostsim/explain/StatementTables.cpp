/*
 * Reads a statement's SQLite text token by token to learn which host tables it reads, which names
 * stand for them, and how its conditions test their columns. Construction does all the work:
 * readTables finds table names, table functions and common-table references, and readView reads
 * each view's definition in its place, with the view's library used for unqualified names.
 * readConditions then records each column beside an operator as a Use on the known tables that
 * have that column. m_text points at the tokens being read only during construction, so literal
 * values and SQLite's correlation names are available then; the public queries afterwards only
 * search m_tables, m_names, m_views and m_functions in order.
 */
#include "hostsim/explain/StatementTables.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Words that can follow a table or function without being its correlation name; readTables and
// readFunction record no alias when the next token is one of these.
bool isReservedWord(QStringView word)
{
    static constexpr QLatin1StringView words[] = {
        QLatin1StringView("WHERE"),  QLatin1StringView("JOIN"),     QLatin1StringView("INNER"),    QLatin1StringView("LEFT"),
        QLatin1StringView("RIGHT"),  QLatin1StringView("FULL"),     QLatin1StringView("CROSS"),    QLatin1StringView("OUTER"),
        QLatin1StringView("ON"),     QLatin1StringView("USING"),    QLatin1StringView("GROUP"),    QLatin1StringView("ORDER"),
        QLatin1StringView("HAVING"), QLatin1StringView("UNION"),    QLatin1StringView("EXCEPT"),   QLatin1StringView("INTERSECT"),
        QLatin1StringView("LIMIT"),  QLatin1StringView("OFFSET"),   QLatin1StringView("FETCH"),    QLatin1StringView("FOR"),
        QLatin1StringView("NATURAL"), QLatin1StringView("SET"),     QLatin1StringView("VALUES"),   QLatin1StringView("SELECT"),
        QLatin1StringView("FROM"),   QLatin1StringView("AND"),      QLatin1StringView("OR"),       QLatin1StringView("NOT"),
        QLatin1StringView("AS"),     QLatin1StringView("WINDOW"),   QLatin1StringView("RETURNING"), QLatin1StringView("WITH"),
        QLatin1StringView("OPTIMIZE"), QLatin1StringView("ALL")};
    // The match is exact and case-sensitive, as QStringView equality is.
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// The "LIB.FILE" form under which readView records each view it reads in m_views, next to bare
// file and correlation names.
QString key(const TableRef &table)
{
    return table.library + u'.' + table.file;
}

// QTEMP is the session's temporary schema.
bool isTempSchema(QStringView schema)
{
    // Both SQLite's TEMP and MAIN schema names are mapped to QTEMP by tableAt and resolve.
    return schema == QLatin1String("TEMP") || schema == QLatin1String("MAIN");
}

// Whether each token is a comma between the items of a FROM list (at the list's own
// depth of parentheses): a call after one is a table function, after any other comma a
// value of a select list, an argument or a key.
QList<bool> fromItemCommas(const QList<StatementTokens::Token> &tokens)
{
    using Token = StatementTokens::Token;
    static constexpr QLatin1StringView listEnds[] = {
        QLatin1StringView("WHERE"),  QLatin1StringView("GROUP"),  QLatin1StringView("HAVING"),    QLatin1StringView("ORDER"),
        QLatin1StringView("LIMIT"),  QLatin1StringView("WINDOW"), QLatin1StringView("UNION"),     QLatin1StringView("EXCEPT"),
        QLatin1StringView("INTERSECT"), QLatin1StringView("SELECT"), QLatin1StringView("VALUES"), QLatin1StringView("SET"),
        QLatin1StringView("RETURNING")};
    // One flag per open parenthesis level, plus the outer level, saying whether that level is
    // currently inside a FROM list. For "SELECT a, b FROM t1, (SELECT x, y FROM u)", the comma
    // after a is false (SELECT cleared the flag), the one after t1 is true, and the one between x
    // and y is false because the parenthesis pushed a fresh level.
    QList<bool> commas(tokens.size(), false);
    std::vector<bool> inList{false}; // one for each open parenthesis
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &token = tokens.at(i);
        if (token.kind == Token::Other && token.text == u"(")
            inList.push_back(false);
        else if (token.kind == Token::Other && token.text == u")" && inList.size() > 1)
            inList.pop_back();
        else if (token.kind == Token::Other && token.text == u",")
            commas[i] = inList.back();
        else if (token.kind == Token::Name && token.text == QLatin1StringView("FROM"))
            inList.back() = true;
        else if (token.kind == Token::Name && std::find(std::begin(listEnds), std::end(listEnds), token.text) != std::end(listEnds))
            inList.back() = false;
    }
    return commas;
}

// A statement's views (within views too) are read up to this many; a definition is
// never read twice.
constexpr int maxViews = 16;

} // namespace

// The temporary StatementTokens lives until this full-expression ends, which covers the delegated
// constructor; that constructor clears m_text before returning.
StatementTables::StatementTables(const QString &sqliteText, const QStringList &libraries, LibraryOf libraryOf,
                                 ColumnsOf columnsOf, ViewOf viewOf)
    : StatementTables(StatementTokens(sqliteText), libraries, std::move(libraryOf), std::move(columnsOf),
                      std::move(viewOf))
{
}

StatementTables::StatementTables(const StatementTokens &text, const QStringList &libraries, LibraryOf libraryOf,
                                 ColumnsOf columnsOf, ViewOf viewOf)
    : m_libraries(libraries)
    , m_libraryOf(std::move(libraryOf))
    , m_columnsOf(std::move(columnsOf))
    , m_viewOf(std::move(viewOf))
    , m_text(&text)
    , m_common(text)
{
    // Tables are read first because noteColumn only records columns of tables already in m_tables.
    readTables(text.tokens());
    readConditions(text.tokens());
    // The tokens need not outlive construction, so later nameOf calls fall back to the raw token
    // text.
    m_text = nullptr;
}

// A table name at `index` (LIB.FILE or FILE), advancing past it; invalid when the
// name is no table.
TableRef StatementTables::tableAt(const QList<Token> &tokens, int *index) const
{
    const int i = *index;
    if (tokens.at(i).kind != Token::Name)
        return {};
    // A qualified name spans three tokens, e.g. LIB1 . T gives {LIB1, T} with *index moved to T;
    // an unqualified name is one token and leaves *index as it is.
    if (i + 2 < tokens.size() && tokens.at(i + 1).text == QLatin1String(".") && tokens.at(i + 2).kind == Token::Name) {
        const QString library = isTempSchema(tokens.at(i).text) ? QStringLiteral("QTEMP") : tokens.at(i).text.toString();
        // A qualifier that is no library in m_libraries (for example a correlation name before a
        // column) is not a table.
        if (!m_libraries.contains(library))
            return {};
        *index = i + 2;
        return {library, tokens.at(i + 2).text.toString()};
    }
    const QStringView word = tokens.at(i).text;
    // Outside a view, an unqualified name is looked up in the job's search order through
    // m_libraryOf.
    if (m_viewLibrary.isEmpty()) {
        const QString library = m_libraryOf(word);
        return library.isEmpty() ? TableRef{} : TableRef{library, word.toString()};
    }
    const QString name = word.toString();
    // Inside a view of a library, an unqualified name is of the view's own library,
    // when that holds it (a table or view has columns).
    const TableRef own{m_viewLibrary, name};
    return m_columnsOf(own).isEmpty() ? TableRef{} : own;
}

void StatementTables::readTables(const QList<Token> &tokens)
{
    const QList<bool> itemCommas = fromItemCommas(tokens);
    for (int i = 0; i < tokens.size(); ++i) {
        if (readFunction(tokens, i, i > 0 && itemCommas.at(i - 1)))
            continue;
        const bool qualified = i + 1 < tokens.size() && tokens.at(i + 1).text == QLatin1String(".");
        // An unqualified common-table name is no host table; a non-reserved name after it, or
        // after AS, is kept as its correlation name. In "WITH c AS (" the token after AS is "(",
        // so the definition itself records nothing.
        if (tokens.at(i).kind == Token::Name && !qualified && m_common.contains(tokens.at(i).text)) {
            const int next = i + 1 < tokens.size() && tokens.at(i + 1).text == QLatin1String("AS") ? i + 2 : i + 1;
            if (next < tokens.size() && tokens.at(next).kind == Token::Name && !isReservedWord(tokens.at(next).text))
                m_commonNames.insert(nameOf(tokens.at(next)), tokens.at(i).text.toString());
            continue;
        }
        int end = i;
        const TableRef table = tableAt(tokens, &end);
        // A name directly followed by a parenthesis is taken as a call, not a table.
        if (!table.isValid() || (end + 1 < tokens.size() && tokens.at(end + 1).text == QLatin1String("(")))
            continue;
        m_temporary = m_temporary || table.library == QLatin1String("QTEMP");
        const QString definition = m_viewOf ? m_viewOf(table) : QString();
        int next = end + 1;
        if (next < tokens.size() && tokens.at(next).text == QLatin1String("AS"))
            ++next;
        const bool named =
            next < tokens.size() && tokens.at(next).kind == Token::Name && !isReservedWord(tokens.at(next).text);
        // A view's file name and correlation name go into m_views, so that resolve reports them as
        // no table; the view's own select is read instead.
        if (!definition.isEmpty()) {
            m_views.insert(table.file);
            if (named)
                m_views.insert(nameOf(tokens.at(next)));
            readView(table, definition);
        } else {
            // A table is appended once, with its columns; its file and correlation names are
            // recorded with name(), where a later use of the same name wins.
            if (!known(table))
                m_tables.append({table, m_columnsOf(table), {}, {}, {}});
            name(table.file, table);
            if (named)
                name(nameOf(tokens.at(next)), table);
        }
        // Skips the library and dot of a qualified name; the loop's increment then moves past the
        // file token.
        i = end;
    }
}

void StatementTables::readView(const TableRef &view, const QString &definition)
{
    // Each view definition is read at most once, and at most maxViews per statement, which bounds
    // views that refer to each other.
    if (m_views.contains(key(view)) || m_viewsRead >= maxViews)
        return;
    m_views.insert(key(view));
    ++m_viewsRead;
    const StatementTokens text(definition);
    const QList<Token> &tokens = text.tokens();
    // valueAt and name must read the view's own tokens while its body is scanned.
    const StatementTokens *outerText = std::exchange(m_text, &text);
    // The body is everything after the first AS name token, the select of "CREATE VIEW ... AS
    // SELECT ..."; a definition with no AS contributes nothing.
    const auto select = std::find_if(tokens.begin(), tokens.end(), [](const Token &token) {
        return token.kind == Token::Name && token.text == QLatin1String("AS");
    });
    if (select == tokens.end())
        return;
    const QList<Token> body(select + 1, tokens.end());
    // Inside a QTEMP view m_viewLibrary is empty, so unqualified names go through the job's search
    // order; inside another library's view they resolve only within that library. The outer value
    // is restored afterwards for nested views.
    const QString outer =
        std::exchange(m_viewLibrary, view.library == QLatin1String("QTEMP") ? QString() : view.library);
    readTables(body);
    readConditions(body);
    m_viewLibrary = outer;
    m_text = outerText;
}

void StatementTables::readConditions(const QList<Token> &tokens)
{
    for (int i = 0; i < tokens.size(); ++i) {
        // One OR or NOT anywhere, view bodies included, marks the whole statement loose, and that
        // flag is never cleared.
        m_loose = m_loose || tokens.at(i).text == QLatin1String("OR") || tokens.at(i).text == QLatin1String("NOT");
        if (tokens.at(i).kind != Token::Name)
            continue;
        QStringView qualifier;
        int last = i;
        if (i + 2 < tokens.size() && tokens.at(i + 1).text == QLatin1String(".") && tokens.at(i + 2).kind == Token::Name) {
            qualifier = tokens.at(i).text;
            last = i + 2;
        }
        const bool before = i > 0 && tokens.at(i - 1).kind == Token::Operator;
        const bool after = last + 1 < tokens.size() && tokens.at(last + 1).kind == Token::Operator;
        // A name, or qualifier.name, with an operator token directly before or after it is taken
        // as a column tested by a condition.
        if (before || after)
            noteColumn(qualifier, tokens.at(last).text, useAt(tokens, i, last));
        // Moves past a qualified column so its qualifier is not read again as a column.
        i = last;
    }
}

// The condition around the column written from token `first` to `last`: the operator
// after it (or before it), and the literals it is compared with.
StatementTables::Use StatementTables::useAt(const QList<Token> &tokens, int first, int last) const
{
    Use use;
    // Reads a literal at index through m_text, also giving the index after it; with no m_text or
    // past the end the value is invalid.
    const auto value = [&](int index, int *end = nullptr) {
        qsizetype next = index + 1;
        const QVariant found = m_text && index < tokens.size() ? m_text->valueAt(index, &next) : QVariant();
        if (end)
            *end = int(next);
        return found;
    };
    const bool after = last + 1 < tokens.size() && tokens.at(last + 1).kind == Token::Operator;
    // The operator after the column is used when there is one, and the compared token is two past
    // the column's last token; otherwise the operator before it and the token two before its
    // first. readConditions only calls this when one of these exists, so first - 1 is in range.
    const QStringView op = after ? tokens.at(last + 1).text : tokens.at(first - 1).text;
    const int other = after ? last + 2 : first - 2;
    use.equality = op == QLatin1String("=");
    use.againstValue = other >= 0 && other < tokens.size() && StatementTokens::isValue(tokens.at(other));
    use.pattern = op == QLatin1String("LIKE");
    // For BETWEEN x AND y, low is read at last + 2 and and_ becomes the index after it; high is
    // read only when that token is AND. If either value is missing, the use is marked otherwise.
    if (op == QLatin1String("BETWEEN") && after) {
        int and_ = last + 2;
        use.low = value(last + 2, &and_);
        use.high = and_ < tokens.size() && tokens.at(and_).text == QLatin1String("AND") ? value(and_ + 1) : QVariant();
        use.otherwise = !use.low.isValid() || !use.high.isValid();
        return use;
    }
    // Counts literal values separated by commas, stopping at the first non-value or missing comma:
    // IN (1, 2, 3) steps i by 2 and counts 3.
    if (op == QLatin1String("IN") && after && other < tokens.size() && tokens.at(other).text == QLatin1String("(")) {
        for (int i = other + 1; i < tokens.size() && StatementTokens::isValue(tokens.at(i)); i += 2) {
            ++use.inList;
            if (i + 1 >= tokens.size() || tokens.at(i + 1).text != QLatin1String(","))
                break;
        }
    }
    // The side depends on where the column stands: "A < 5" gives below, so high is 5, while "5 <
    // A" gives above, so low is 5. "<>" and "=" are neither, leaving an invalid value in low and
    // otherwise set.
    const bool below = after ? op.startsWith(u'<') && op != QLatin1String("<>") : op.startsWith(u'>');
    const bool above = after ? op.startsWith(u'>') : op.startsWith(u'<') && op != QLatin1String("<>");
    const QVariant compared = other >= 0 && (below || above) ? value(other) : QVariant();
    (below ? use.high : use.low) = compared;
    use.otherwise = !compared.isValid();
    return use;
}

void StatementTables::noteColumn(QStringView qualifier, QStringView name, const Use &use)
{
    // Only tables whose column list holds the name are touched, so an unqualified name shared by
    // two tables is noted on both.
    const auto note = [&](Known &known) {
        if (!known.columns.contains(name))
            return;
        const QString column = name.toString();
        if (use.againstValue && !known.valued.contains(column))
            known.valued.append(column);
        if (use.equality && !known.equal.contains(column))
            known.equal.append(column);
        const qsizetype at = known.tested.indexOf(column);
        if (at < 0) {
            known.tested.append(column);
            known.uses.append(use);
            return;
        }
        // A second bound of the same side, or any other use, leaves no range.
        Use &all = known.uses[at];
        // Merges a later condition on a known column. For A >= 1 AND A <= 9, the first gives low 1
        // and the second high 9, giving the range [1, 9]; A > 1 AND A > 5 sets low twice and so
        // leaves no range.
        all.otherwise = all.otherwise || use.otherwise || (all.low.isValid() && use.low.isValid())
                        || (all.high.isValid() && use.high.isValid());
        all.low = all.low.isValid() ? all.low : use.low;
        all.high = all.high.isValid() ? all.high : use.high;
        all.inList = std::max(all.inList, use.inList);
        all.pattern = all.pattern || use.pattern;
    };
    if (qualifier.isEmpty()) {
        for (Known &known : m_tables)
            note(known);
        return;
    }
    // A qualifier that names no correlation or file name gives an invalid table, and nothing is
    // noted.
    const TableRef table = named(qualifier);
    for (Known &known : m_tables) {
        if (table.isValid() && known.table == table)
            note(known);
    }
}

const StatementTables::Known *StatementTables::known(const TableRef &table) const
{
    // Linear search; the returned pointer into m_tables is usable only until that list next grows.
    const auto found = std::find_if(m_tables.cbegin(), m_tables.cend(), [&](const Known &each) { return each.table == table; });
    return found == m_tables.cend() ? nullptr : &*found;
}

TableRef StatementTables::named(QStringView name) const
{
    const auto found = std::find_if(m_names.cbegin(), m_names.cend(), [&](const Named &each) { return each.name == name; });
    return found == m_names.cend() ? TableRef{} : found->table;
}

// A later table of the same name stands for it from then on.
void StatementTables::name(const QString &name, const TableRef &table)
{
    const auto found = std::find_if(m_names.begin(), m_names.end(), [&](const Named &each) { return each.name == name; });
    if (found == m_names.end())
        m_names.append({name, table});
    else
        found->table = table;
}

TableRef StatementTables::resolve(const QString &planName) const
{
    // Plan names are compared upper case, which matches the upper-case names this class stores.
    const QString name = planName.toUpper();
    // A correlation name first: a quoted one may hold a dot.
    const TableRef table = named(name);
    if (table.isValid())
        return table;
    const int dot = name.indexOf(u'.');
    if (dot > 0) {
        const QString library = isTempSchema(name.left(dot)) ? QStringLiteral("QTEMP") : name.left(dot);
        const TableRef qualified{library, name.mid(dot + 1)};
        // A qualified name is a table only if the statement read it as one, and not if it was read
        // as a view; for example "TEMP.T" resolves to {QTEMP, T} only when that table is known.
        return !known(qualified) || (!m_views.isEmpty() && m_views.contains(key(qualified))) ? TableRef{} : qualified;
    }
    if (m_views.contains(name))
        return {};
    const QString library = m_libraryOf(name);
    const TableRef found = library.isEmpty() ? TableRef{} : TableRef{library, name};
    // A name found in a library but defined as a view gives an invalid table, even when that view
    // was not read.
    return found.isValid() && m_viewOf && !m_viewOf(found).isEmpty() ? TableRef{} : found;
}

QStringList StatementTables::testedColumns(const TableRef &table, bool againstValues) const
{
    const Known *found = known(table);
    return !found ? QStringList() : againstValues ? found->valued : found->tested;
}

bool StatementTables::testedForEquality(const TableRef &table, const QString &column) const
{
    const Known *found = known(table);
    return found && found->equal.contains(column);
}

QString StatementTables::nameOf(const Token &token) const
{
    return m_text ? m_text->name(token) : token.text.toString();
}

QList<TableRef> StatementTables::tables() const
{
    QList<TableRef> list;
    for (const Known &each : m_tables)
        list << each.table;
    return list;
}

QString StatementTables::commonTableOf(const QString &planName) const
{
    const QString name = planName.toUpper();
    // The name itself may be a common table; otherwise the correlation map is used, and
    // QHash::value gives an empty string for none.
    if (m_common.contains(name))
        return name;
    return m_commonNames.value(name);
}

std::optional<double> StatementTables::functionRows(const QString &planName) const
{
    const qsizetype at = functionAt(planName.toUpper());
    // Function names and their correlation names share m_functions, so either form of plan name
    // resolves.
    return at < 0 ? std::nullopt : std::optional<double>(m_functions.at(at).rows);
}

std::optional<StatementTables::Range> StatementTables::rangeOf(const TableRef &table, const QString &column) const
{
    const Known *found = known(table);
    const Use *use = found ? found->useOf(column) : nullptr;
    // No range is given when the statement is loose, or when the column is also used for equality,
    // in an IN list, with a pattern, in any other way, or with neither bound.
    if (!use || m_loose || use->otherwise || use->equality || use->inList > 0
        || use->pattern || (!use->low.isValid() && !use->high.isValid()))
        return std::nullopt;
    return Range{use->low, use->high};
}

int StatementTables::inListValues(const TableRef &table, const QString &column) const
{
    const Known *found = known(table);
    const Use *use = found ? found->useOf(column) : nullptr;
    return use ? use->inList : 0;
}

bool StatementTables::matchedByPattern(const TableRef &table, const QString &column) const
{
    const Known *found = known(table);
    const Use *use = found ? found->useOf(column) : nullptr;
    return use && use->pattern;
}

const StatementTables::Use *StatementTables::Known::useOf(const QString &column) const
{
    // tested and uses are parallel lists: a column's merged Use sits at the same index as its
    // name.
    const qsizetype at = tested.indexOf(column);
    return at < 0 ? nullptr : &uses.at(at);
}

// name(arguments) [AS] [correlation] in a FROM list. JSON text written as literals
// holds at most one element for every two of its characters.
bool StatementTables::readFunction(const QList<Token> &tokens, int index, bool afterItemComma)
{
    // Only a call in a FROM-list position counts: directly after FROM or JOIN, or after a comma
    // fromItemCommas marked as separating FROM items.
    const bool listed = afterItemComma
                        || (index > 0
                            && (tokens.at(index - 1).text == QLatin1String("FROM")
                                || tokens.at(index - 1).text == QLatin1String("JOIN")));
    if (!listed || tokens.at(index).kind != Token::Name || index + 1 >= tokens.size()
        || tokens.at(index + 1).text != QLatin1String("("))
        return false;
    const QString name = tokens.at(index).text.toString();
    int close = index + 2;
    qsizetype literalLength = 0;
    bool literal = true;
    // Finds the matching ")" by depth, summing literal lengths; any token other than a literal or
    // comma makes the arguments non-literal. Without m_text, literals are not measured and also
    // clear the flag.
    for (int depth = 1; close < tokens.size(); ++close) {
        const Token &token = tokens.at(close);
        if (token.text == QLatin1String("(") && token.kind == Token::Other)
            ++depth;
        else if (token.text == QLatin1String(")") && token.kind == Token::Other && --depth == 0)
            break;
        if (StatementTokens::isLiteral(token) && m_text)
            literalLength += m_text->literal(token).size();
        else if (token.text != QLatin1String(","))
            literal = false;
    }
    const bool json = name.startsWith(QLatin1String("JSON_"));
    // For a JSON_ function over literal arguments of total length 7, rows is (7 + 1) / 2 = 4, and
    // never below 1. Any other function, computed arguments or zero length gives
    // ComputedFunctionRows, 1000.
    const double rows = json && literal && literalLength > 0 ? std::max(1.0, double(literalLength + 1) / 2)
                                                             : ComputedFunctionRows;
    // The function name keeps the larger figure over repeated calls; a correlation name takes the
    // latest.
    noteFunction(name, rows, true);
    int next = close + 1;
    if (next < tokens.size() && tokens.at(next).text == QLatin1String("AS"))
        ++next;
    if (next < tokens.size() && tokens.at(next).kind == Token::Name && !isReservedWord(tokens.at(next).text))
        noteFunction(nameOf(tokens.at(next)), rows, false);
    // readTables goes on at the next token, so the argument tokens are still scanned for tables.
    return true;
}

qsizetype StatementTables::functionAt(const QString &name) const
{
    const auto found =
        std::find_if(m_functions.cbegin(), m_functions.cend(), [&](const Function &each) { return each.name == name; });
    return found == m_functions.cend() ? -1 : found - m_functions.cbegin();
}

// `most`: a name called twice gives the rows of its larger call; else the last call's.
void StatementTables::noteFunction(const QString &name, double rows, bool most)
{
    // For example, a function called first with 4 rows and then with 1000 keeps 1000 under its
    // name when most is true.
    const qsizetype at = functionAt(name);
    if (at < 0)
        m_functions.append({name, rows});
    else
        m_functions[at].rows = most ? std::max(rows, m_functions.at(at).rows) : rows;
}

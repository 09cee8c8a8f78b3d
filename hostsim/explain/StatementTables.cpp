#include "hostsim/explain/StatementTables.h"

#include <algorithm>
#include <utility>

namespace {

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
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

QString key(const TableRef &table)
{
    return table.library + u'.' + table.file;
}

// QTEMP is the session's temporary schema.
bool isTempSchema(QStringView schema)
{
    return schema == QLatin1String("TEMP") || schema == QLatin1String("MAIN");
}

// A statement's views (within views too) are read up to this many; a definition is
// never read twice.
constexpr int maxViews = 16;

} // namespace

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
{
    readTables(text.tokens());
    readConditions(text.tokens());
}

// A table name at `index` (LIB.FILE or FILE), advancing past it; invalid when the
// name is no table.
TableRef StatementTables::tableAt(const QList<Token> &tokens, int *index) const
{
    const int i = *index;
    if (tokens.at(i).kind != Token::Name)
        return {};
    if (i + 2 < tokens.size() && tokens.at(i + 1).text == QLatin1String(".") && tokens.at(i + 2).kind == Token::Name) {
        const QString library = isTempSchema(tokens.at(i).text) ? QStringLiteral("QTEMP") : tokens.at(i).text.toString();
        if (!m_libraries.contains(library))
            return {};
        *index = i + 2;
        return {library, tokens.at(i + 2).text.toString()};
    }
    const QStringView word = tokens.at(i).text;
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
    for (int i = 0; i < tokens.size(); ++i) {
        int end = i;
        const TableRef table = tableAt(tokens, &end);
        if (!table.isValid() || (end + 1 < tokens.size() && tokens.at(end + 1).text == QLatin1String("(")))
            continue;
        m_temporary = m_temporary || table.library == QLatin1String("QTEMP");
        const QString definition = m_viewOf ? m_viewOf(table) : QString();
        int next = end + 1;
        if (next < tokens.size() && tokens.at(next).text == QLatin1String("AS"))
            ++next;
        const bool named =
            next < tokens.size() && tokens.at(next).kind == Token::Name && !isReservedWord(tokens.at(next).text);
        if (!definition.isEmpty()) {
            m_views.insert(table.file);
            if (named)
                m_views.insert(tokens.at(next).text.toString());
            readView(table, definition);
        } else {
            if (!known(table))
                m_tables.append({table, m_columnsOf(table), {}, {}, {}});
            name(table.file, table);
            if (named)
                name(tokens.at(next).text.toString(), table);
        }
        i = end;
    }
}

void StatementTables::readView(const TableRef &view, const QString &definition)
{
    if (m_views.contains(key(view)) || m_viewsRead >= maxViews)
        return;
    m_views.insert(key(view));
    ++m_viewsRead;
    const StatementTokens text(definition);
    const QList<Token> &tokens = text.tokens();
    const auto select = std::find_if(tokens.begin(), tokens.end(), [](const Token &token) {
        return token.kind == Token::Name && token.text == QLatin1String("AS");
    });
    if (select == tokens.end())
        return;
    const QList<Token> body(select + 1, tokens.end());
    const QString outer =
        std::exchange(m_viewLibrary, view.library == QLatin1String("QTEMP") ? QString() : view.library);
    readTables(body);
    readConditions(body);
    m_viewLibrary = outer;
}

void StatementTables::readConditions(const QList<Token> &tokens)
{
    for (int i = 0; i < tokens.size(); ++i) {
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
        if (before || after) {
            const bool equality = (after && tokens.at(last + 1).text == QLatin1String("="))
                                  || (before && tokens.at(i - 1).text == QLatin1String("="));
            const bool againstValue = (after && last + 2 < tokens.size() && StatementTokens::isValue(tokens.at(last + 2)))
                                      || (before && i >= 2 && StatementTokens::isValue(tokens.at(i - 2)));
            noteColumn(qualifier, tokens.at(last).text, equality, againstValue);
        }
        i = last;
    }
}

void StatementTables::noteColumn(QStringView qualifier, QStringView name, bool equality, bool againstValue)
{
    const auto note = [&](Known &known) {
        if (!known.columns.contains(name))
            return;
        const QString column = name.toString();
        if (!known.tested.contains(column))
            known.tested.append(column);
        if (againstValue && !known.valued.contains(column))
            known.valued.append(column);
        if (equality && !known.equal.contains(column))
            known.equal.append(column);
    };
    if (qualifier.isEmpty()) {
        for (Known &known : m_tables)
            note(known);
        return;
    }
    const TableRef table = named(qualifier);
    for (Known &known : m_tables) {
        if (table.isValid() && known.table == table)
            note(known);
    }
}

const StatementTables::Known *StatementTables::known(const TableRef &table) const
{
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
    const QString name = planName.toUpper();
    const int dot = name.indexOf(u'.');
    if (dot > 0) {
        const QString library = isTempSchema(name.left(dot)) ? QStringLiteral("QTEMP") : name.left(dot);
        const TableRef table{library, name.mid(dot + 1)};
        return m_views.contains(key(table)) ? TableRef{} : table;
    }
    const TableRef table = named(name);
    if (table.isValid())
        return table;
    if (m_views.contains(name))
        return {};
    const QString library = m_libraryOf(name);
    const TableRef found = library.isEmpty() ? TableRef{} : TableRef{library, name};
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

#include "hostsim/sql/SelectListTypes.h"

#include <QByteArray>
#include <QList>

#include <cctype>

namespace {

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '@';
}

// The text split at its top level: words, quoted texts and bracketed groups each one
// piece, commas and other signs one piece each; blanks dropped.
QList<QByteArrayView> pieces(QByteArrayView sql)
{
    QList<QByteArrayView> out;
    qsizetype i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        const qsizetype start = i;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            // A doubled quote stays inside the text.
            for (++i; i < sql.size(); ++i) {
                if (sql[i] == c && !(i + 1 < sql.size() && sql[i + 1] == c))
                    break;
                if (sql[i] == c)
                    ++i;
            }
            ++i;
        } else if (c == '(') {
            int depth = 0;
            for (; i < sql.size(); ++i) {
                const char d = sql[i];
                if (d == '\'' || d == '"' || d == '`') {
                    for (++i; i < sql.size() && sql[i] != d; ++i) {
                    }
                } else if (d == '(') {
                    ++depth;
                } else if (d == ')' && --depth == 0) {
                    break;
                }
            }
            ++i;
        } else if (isWordChar(c)) {
            while (i < sql.size() && isWordChar(sql[i]))
                ++i;
        } else {
            ++i;
        }
        out << sql.sliced(start, qMin(i, sql.size()) - start);
    }
    return out;
}

bool is(QByteArrayView piece, const char *word)
{
    return piece.compare(QByteArrayView(word), Qt::CaseInsensitive) == 0;
}

bool isWord(QByteArrayView piece)
{
    return !piece.isEmpty() && isWordChar(piece.front());
}

// How many pieces at the item's end name it: "AS name", "name" or none.
qsizetype nameLength(const QList<QByteArrayView> &item)
{
    if (item.size() < 2 || !isWord(item.last()))
        return 0;
    return item.size() >= 3 && is(item.at(item.size() - 2), "AS") ? 2 : 1;
}

// DATE(x) or TIME(x), named or not.
QString typeOf(const QList<QByteArrayView> &item)
{
    if (item.size() - nameLength(item) != 2)
        return {};
    const QByteArrayView group = item.at(1);
    if (group.size() < 2 || !group.startsWith('(') || !group.endsWith(')'))
        return {};
    // One argument: no comma at the argument list's own level.
    const QList<QByteArrayView> arguments = pieces(group.sliced(1, group.size() - 2));
    if (arguments.isEmpty() || arguments.contains(QByteArrayView(",")))
        return {};
    if (is(item.front(), "DATE"))
        return QStringLiteral("DATE");
    return is(item.front(), "TIME") ? QStringLiteral("TIME") : QString();
}

} // namespace

QStringList SelectListTypes::of(QByteArrayView sql)
{
    // A comment could hide or add a comma: such a text is not read at all.
    if (sql.contains("--") || sql.contains("/*"))
        return {};
    const QList<QByteArrayView> all = pieces(sql);
    if (all.isEmpty() || !is(all.front(), "SELECT"))
        return {};
    for (const QByteArrayView piece : all) {
        if (is(piece, "UNION") || is(piece, "INTERSECT") || is(piece, "EXCEPT"))
            return {};
    }
    qsizetype i = 1;
    if (i < all.size() && (is(all.at(i), "DISTINCT") || is(all.at(i), "ALL")))
        ++i;
    QStringList types;
    QList<QByteArrayView> item;
    for (; i <= all.size(); ++i) {
        const bool end = i == all.size() || is(all.at(i), "FROM");
        if (end || all.at(i) == ",") {
            types << typeOf(item);
            item.clear();
            if (end)
                break;
            continue;
        }
        item << all.at(i);
    }
    return types;
}

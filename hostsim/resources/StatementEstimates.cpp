#include "hostsim/resources/StatementEstimates.h"

#include "hostsim/sql/TableCounts.h"

namespace {

bool isComparison(const QString &op)
{
    static const QStringList comparisons = {"=", "==", "<>", "!=", "<", "<=", ">", ">="};
    return comparisons.contains(op);
}

// The end of the string literal that starts at `start`, doubled quotes included.
qsizetype literalEnd(const QString &text, qsizetype start)
{
    qsizetype i = start + 1;
    while (i < text.size()) {
        if (text.at(i) == u'\'') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\'') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

qsizetype numberEnd(const QString &text, qsizetype start)
{
    qsizetype i = start + 1;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const bool exponentSign = (c == u'+' || c == u'-') && (text.at(i - 1) == u'E' || text.at(i - 1) == u'e');
        if (!c.isDigit() && c != u'.' && c != u'E' && c != u'e' && !exponentSign)
            break;
        ++i;
    }
    return i;
}

} // namespace

StatementEstimates::StatementEstimates(TableCounts &counts)
    : m_counts(counts)
{
}

QString StatementEstimates::formOf(const QString &statement)
{
    QString form;
    form.reserve(statement.size());
    bool afterComparison = false;
    for (qsizetype i = 0; i < statement.size();) {
        const QChar c = statement.at(i);
        const bool signedNumber = (c == u'-' || c == u'+') && i + 1 < statement.size() && statement.at(i + 1).isDigit();
        qsizetype end = i + 1;
        if (c.isSpace()) {
            form += c;
            ++i;
            continue;
        }
        if (c == u'\'' || c.isDigit() || (afterComparison && signedNumber)) {
            end = c == u'\'' ? literalEnd(statement, i) : numberEnd(statement, i);
            form += afterComparison ? (c == u'\'' ? QStringLiteral("'?'") : QStringLiteral("?")) : statement.mid(i, end - i);
            afterComparison = false;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            while (end < statement.size() && QStringLiteral("=<>!").contains(statement.at(end)))
                ++end;
            const QString op = statement.mid(i, end - i);
            form += op;
            afterComparison = isComparison(op);
        } else if (c == u'"') {
            end = statement.indexOf(u'"', i + 1);
            end = end < 0 ? statement.size() : end + 1;
            form += statement.mid(i, end - i);
            afterComparison = false;
        } else if (c.isLetter() || c == u'_') {
            while (end < statement.size() && (statement.at(end).isLetterOrNumber() || statement.at(end) == u'_'))
                ++end;
            form += statement.mid(i, end - i);
            afterComparison = false;
        } else {
            form += c;
            afterComparison = false;
        }
        i = end;
    }
    return form;
}

QString StatementEstimates::key(const QString &statement, const QStringList &libraryList)
{
    return libraryList.join(u' ') + u'\n' + formOf(statement);
}

std::optional<int> StatementEstimates::find(const QString &statement, const QStringList &libraryList,
                                            quint64 definitions)
{
    const auto found = m_entries.constFind(key(statement, libraryList));
    if (found == m_entries.constEnd() || found->definitions != definitions
        || (found->valueSensitive && found->text != statement))
        return std::nullopt;
    for (auto stamp = found->stamps.cbegin(); stamp != found->stamps.cend(); ++stamp) {
        if (m_counts.epoch(stamp.key()) != stamp.value())
            return std::nullopt;
    }
    return found->seconds;
}

void StatementEstimates::keep(const QString &statement, const QStringList &libraryList, quint64 definitions,
                              int seconds, const StatementExplain::Basis &basis)
{
    if (!basis.stamps)
        return;
    if (m_entries.size() >= MaxKept)
        m_entries.clear();
    m_entries.insert(key(statement, libraryList), {statement, seconds, *basis.stamps, definitions, basis.valueSensitive});
}

/*
 * Replaces each "&name" token of a statement with a host object name. tokenAt cuts the token out,
 * and MapToken either reuses the name recorded in TokenList or makes one from a new id; cleanUpFor
 * then gives each new name its drop statements. TokenList persists across calls, so one resolver
 * keeps names stable for a whole run.
 */
#include "usage/analysis/TokenResolver.h"

TokenResolver::TokenResolver(QString dataLibrary, QString factTable, NewId newId)
    : m_dataLibrary(std::move(dataLibrary)), m_factTable(std::move(factTable)), m_newId(std::move(newId))
{
}

QString TokenResolver::tokenAt(const QString &statement, int start)
{
    // The "&" itself is always taken. For example, "&T1," read from 0 stops at the comma and
    // yields "&T1".
    int end = start + 1;
    static const QString stops = QStringLiteral(",.)");
    // A statement typed on several lines breaks them where a blank would stand.
    while (end < statement.size() && !statement.at(end).isSpace() && !stops.contains(statement.at(end)))
        ++end;
    return statement.mid(start, end - start);
}

QString TokenResolver::ResolveTableReference(const QString &statement, QStringList *cleanUp)
{
    QString resolved = statement;
    // Example: with library WORK and a new id 7, "FROM &T1 JOIN &FACTS" becomes "FROM WORK/V7 JOIN
    // " followed by the fact table name, and TokenList gains "&T1=WORK/V7".
    for (int at = resolved.indexOf(u'&'); at >= 0;) {
        const QString raw = tokenAt(resolved, at);
        const QString mapped = MapToken(raw, resolved, cleanUp);
        // A name that failed stays out of the statement: it then fails on the host.
        const QString name = mapped.isEmpty() ? QStringLiteral("*NONE") : mapped;
        resolved.replace(at, raw.size(), name);
        // A name's own "&" (a fact table or library so named) is no token: resolving
        // it again would never end.
        at = resolved.indexOf(u'&', at + name.size());
    }
    return resolved;
}

QString TokenResolver::MapToken(const QString &token, const QString &statement, QStringList *cleanUp)
{
    if (token == QLatin1String("&FACTS"))
        return m_factTable;
    const QString prefix = token + QLatin1Char('=');
    for (const QString &entry : std::as_const(TokenList)) {
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    }
    // When there is no id source, or it returns a negative id, the run is marked failed and the
    // name comes back empty.
    const int id = m_newId ? m_newId() : -1;
    if (id < 0) {
        m_failed = true;
        return QString();
    }
    const QString name = m_dataLibrary + QStringLiteral("/V") + QString::number(id);
    LastToken = name;
    TokenList << prefix + name;
    *cleanUp << cleanUpFor(statement, name);
    return name;
}

QStringList TokenResolver::cleanUpFor(const QString &statement, const QString &name)
{
    const QStringList words = statement.split(u' ');
    // The type is the second space-separated word and is compared case-sensitively. A statement of
    // fewer than three words gets "*ALL", which matches none of the cases and so falls through to
    // the three generic drops.
    const QString type = words.size() < 3 ? QStringLiteral("*ALL") : words.at(1);
    // shortName keeps only what follows the library, so "WORK/V7" gives "V7".
    const QString shortName = name.section(u'/', 1);
    const auto call = [&](const QString &kind, const QString &option) {
        return QStringLiteral("CALL DropZelObjectIfExists('%1','%2',%3)").arg(shortName, kind, option);
    };
    if (type == QLatin1String("VIEW"))
        return {call(type, QStringLiteral("'CASCADE'"))};
    if (type == QLatin1String("TABLE"))
        return {call(type, QStringLiteral("'CASCADE'"))};
    if (type == QLatin1String("INDEX"))
        return {call(type, QStringLiteral("NULL"))};
    return {QStringLiteral("DROP TABLE %1 CASCADE").arg(name), QStringLiteral("DROP VIEW %1 CASCADE").arg(name),
            QStringLiteral("DROP INDEX %1").arg(name)};
}

/*
 * Checks a row's text before any of it is built into SQL or a command. The index name, the index
 * library, the file library and the file must each pass ObjectName's test, in that order. Then
 * each comma-separated key element must be one non-blank word, optionally followed by ASC or DESC
 * in any case. The first problem found is returned as text; an empty string means the row is fine.
 */
#include "indextools/create/IndexDefinitionCheck.h"

#include "hostaccess/ObjectName.h"
#include "indextools/create/IndexScript.h"

#include <QRegularExpression>

bool IndexDefinitionCheck::isName(const QString &name)
{
    return ObjectName::isValid(name);
}

QString IndexDefinitionCheck::badName(const QString &name)
{
    return QStringLiteral("%1 is not a valid name.").arg(name);
}

QString IndexDefinitionCheck::problem(const IdxListRow &row)
{
    const QString names[] = {row.caption.trimmed(), row.subItems.value(IndexScript::IndexLibrary).trimmed(),
                             row.subItems.value(IndexScript::FileLibrary).trimmed(),
                             row.subItems.value(IndexScript::File).trimmed()};
    for (const QString &name : names) {
        if (!isName(name))
            return QStringLiteral("Index %1:  %2").arg(row.caption.trimmed(), badName(name));
    }
    const QString keyList = row.subItems.value(IndexScript::KeyList).trimmed();
    if (keyList.isEmpty())
        return QStringLiteral("Index %1:  At least one key field is required.").arg(row.caption.trimmed());
    // The list goes into the statement as it stands: names, each with an optional order.
    static const QRegularExpression key(QStringLiteral("^(\\S+)(?:\\s+(?:ASC|DESC))?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    // "CUSTNO desc, NAME" passes. "CUSTNO DOWN" fails, with the whole element quoted in the
    // message. "A,,B" also fails, because an empty element cannot match \S+. Only the check
    // upper-cases the field; the list itself is left as typed.
    for (const QString &element : keyList.split(u',')) {
        const auto match = key.match(element.trimmed());
        if (!match.hasMatch() || !isName(match.captured(1).toUpper()))
            return QStringLiteral("Index %1:  %2 is not a valid key field.").arg(row.caption.trimmed(), element.trimmed());
    }
    return QString();
}

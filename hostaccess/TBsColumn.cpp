#include "hostaccess/TBsColumn.h"

#include "hostaccess/HostText.h"

namespace {

// Looks the trimmed text up among the trimmed `keys` without regard to case and
// gives the trimmed entry at the same position of `values`, or the trimmed text
// when it is not there. Entries are trimmed too, so that what GetMap shows UnMap
// finds again.
QString lookUp(const QStringList &keys, const QStringList &values, const QString &text)
{
    const QString trimmed = trimmedHostText(text);
    for (qsizetype i = 0; i < keys.size() && i < values.size(); ++i) {
        if (trimmedHostText(keys.at(i)).compare(trimmed, Qt::CaseInsensitive) == 0)
            return trimmedHostText(values.at(i));
    }
    return trimmed;
}

} // namespace

QString TBsColumn::GetMap(const QString &value) const
{
    return ValueList.isEmpty() ? trimmedHostText(value) : lookUp(ValueList, SubstList, value);
}

QString TBsColumn::UnMap(const QString &text) const
{
    return SubstList.isEmpty() ? trimmedHostText(text) : lookUp(SubstList, ValueList, text);
}

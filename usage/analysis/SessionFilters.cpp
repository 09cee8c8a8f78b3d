/*
 * Saves and restores the analysis filters in the registry. save() deletes the whole Filters key,
 * then writes each item under <column>\<escaped sql>, with CAPTION and numbered COLUMNn, VALUEn
 * and NUMERICn values counted from 1. restore() walks the column subkeys and their value subkeys,
 * and rebuilds each condition from its pairs.
 */
#include "usage/analysis/SessionFilters.h"

#include "platform/Registry.h"
#include "usage/analysis/AnalysisCatalogue.h"
#include "usage/analysis/FilterModel.h"

namespace {

QString pairValue(const char *name, int n)
{
    return QLatin1String(name) + QString::number(n);
}

// A key name may not hold the path separator, which is written as %5C (and a % as
// %25), so that no two values share a key. The value is read back from the key's
// pairs, not from its name.
QString keyName(const FilterCondition &value)
{
    // % is escaped before \. In the other order, the % of each %5C just added would become %25 as
    // well.
    return value.sql().replace(u'%', QStringLiteral("%25")).replace(u'\\', QStringLiteral("%5C"));
}

bool writeItem(const TFilter &filter, const TFilterItem &item)
{
    Registry key;
    const QString path = AnalysisCatalogue::filtersPath() + u'\\' + filter.ColumnName + u'\\' + keyName(item.Value);
    if (!key.openKey(path, true) || !key.writeString(QStringLiteral("CAPTION"), item.Caption))
        return false;
    int n = 1;
    for (const FilterCondition::Pair &pair : item.Value.pairs()) {
        if (!key.writeString(pairValue("COLUMN", n), pair.column) || !key.writeString(pairValue("VALUE", n), pair.value)
            || !key.writeBool(pairValue("NUMERIC", n), pair.numeric))
            return false;
        ++n;
    }
    return true;
}

std::optional<RowFilter::Filter> readItem(const QString &column, const QString &path)
{
    Registry key;
    if (!key.openKeyReadOnly(path))
        return std::nullopt;
    QList<FilterCondition::Pair> pairs;
    // Pairs are read up to the first missing COLUMNn, so a gap in the numbers ends the list.
    for (int n = 1; key.valueExists(pairValue("COLUMN", n)); ++n)
        pairs.append({key.readString(pairValue("COLUMN", n)), key.readString(pairValue("VALUE", n)),
                      key.readBool(pairValue("NUMERIC", n))});
    // A value key with no pairs is skipped rather than restored as an empty condition.
    if (pairs.isEmpty())
        return std::nullopt;
    // The constructor checks the numeric flags again, so a stored numeric value that is not plain
    // digits comes back as text.
    return RowFilter::Filter{column, FilterCondition(pairs), key.readString(QStringLiteral("CAPTION"))};
}

} // namespace

bool SessionFilters::exist()
{
    Registry key;
    // True only when at least one column subkey exists; an empty Filters key counts as no filters.
    return key.openKeyReadOnly(AnalysisCatalogue::filtersPath()) && !key.keyNames().isEmpty();
}

bool SessionFilters::save(const FilterModel &model)
{
    Registry key;
    // Clearing first keeps values removed during the session from coming back. If the delete
    // fails, nothing is written.
    if (key.keyExists(AnalysisCatalogue::filtersPath()) && !key.deleteKey(AnalysisCatalogue::filtersPath()))
        return false;
    for (const auto &filter : model.filters()) {
        for (const auto &item : filter->Items) {
            // Stops at the first item that fails; the items already written stay written.
            if (!writeItem(*filter, *item))
                return false;
        }
    }
    return true;
}

QList<RowFilter::Filter> SessionFilters::restore()
{
    QList<RowFilter::Filter> filters;
    Registry columns;
    if (!columns.openKeyReadOnly(AnalysisCatalogue::filtersPath()))
        return filters;
    for (const QString &column : columns.keyNames()) {
        const QString columnPath = AnalysisCatalogue::filtersPath() + u'\\' + column;
        Registry values;
        // A column key that cannot be opened is skipped, and the other columns are still restored.
        if (!values.openKeyReadOnly(columnPath))
            continue;
        for (const QString &value : values.keyNames()) {
            if (const auto filter = readItem(column, columnPath + u'\\' + value))
                filters << *filter;
        }
    }
    return filters;
}

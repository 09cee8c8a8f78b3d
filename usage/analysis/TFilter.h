#pragma once

#include "usage/analysis/FilterCondition.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TFilter;

// One filter value of a fact column, as the filter tree shows it.
struct TFilterItem
{
    QString Caption; // at most 127 characters
    FilterCondition Value;
    TFilter *Filter = nullptr;
};

// The filter of one fact column: its values, ORed together.
class TFilter
{
public:
    TFilter(QString columnName, QString caption);

    QString Caption;    // the column's description
    QString ColumnName; // the fact column
    std::vector<std::unique_ptr<TFilterItem>> Items;

    bool hasValue(const FilterCondition &value) const;
    // The column's condition: its ready conditions ORed, then the IN list of its
    // single values; empty when it has no items.
    QString condition() const;
};

#pragma once

#include "usage/analysis/TFilter.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The filters of an analysis session: one TFilter per fact column, in the fact
// table's order, and the statements that build the fact subset from them.
class FilterModel
{
public:
    enum class Added { Added, Duplicate, UnknownColumn, Invalid };

    // (column name, description) of the fact table; a name that is no host name is left out.
    void setColumns(const QList<QPair<QString, QString>> &columns);
    const std::vector<std::unique_ptr<TFilter>> &filters() const { return m_filters; }
    TFilter *filterOf(const QString &column) const;
    bool hasItems() const;

    // Adds a value to the filter of `column`; the caption is cut to 127 characters.
    Added add(const QString &column, const FilterCondition &value, const QString &caption);
    void remove(const TFilterItem *item);
    void clear(TFilter *filter);

    // "SELECT * FROM <facts>" with the filters' conditions; the bare select when
    // there are none.
    QString subsetSelect(const QString &originalFactTable) const;
    // The statements that make `name` the subset: a view, or a table of the fact
    // columns filled from the select.
    QStringList subsetStatements(const QString &name, const QString &select, bool asView) const;

    static constexpr int captionLimit = 127;

private:
    std::vector<std::unique_ptr<TFilter>> m_filters;
};

#pragma once

#include "platform/report/ReportRows.h"

#include <QStringList>
#include <QVariant>

// The rows a report's query returned, as the driver gave them.
struct ReportData
{
    QStringList columns; // result column names
    ReportRows rows;
};

// The value at `index` of a row; null where the row has none.
inline QVariant cellAt(const QVariantList &row, int index)
{
    return index >= 0 && index < row.size() ? row.at(index) : QVariant();
}

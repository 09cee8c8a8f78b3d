#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

// The rows a report's query returned, as the driver gave them.
struct ReportData
{
    QStringList columns; // result column names
    QList<QVariantList> rows;
};

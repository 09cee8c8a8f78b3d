#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One report of the analysis catalogue, as its key holds it.
struct ReportEntry
{
    QString description; // names the report's key
    QString crystal;     // report file, without folder
    bool navigate = false;
    std::optional<bool> noFilt; // absent in the store: the reader decides
    QString navDesc;
    QString navSql;
    QString navDlo;
    QString filterDesc;
    QStringList sql;        // preprocessing statements in run order
    QStringList categories;
    QStringList associated;
    QStringList filters;    // entry 1 also names the fact column of the filter
};

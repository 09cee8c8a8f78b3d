#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A report as its definition file describes it (format: README.md beside this file):
// what to select, how to order, cut, group and total the rows, and how each column
// is shown.
class ReportDefinition
{
public:
    enum class Align { Left, Right, Center };
    enum class Total { None, Sum, Count, Min, Max, Average };

    struct Column
    {
        QString name;    // result column, compared case-insensitively
        QString heading;
        int width = 10;  // in characters
        Align align = Align::Left;
        int decimals = -1; // -1: text; 0: whole number; n: n decimals
        Total total = Total::None;
    };

    struct SortKey
    {
        QString column;
        bool descending = false;
    };

    QString title;
    bool landscape = true;
    QString table;    // the first table; {table} in the SQL stands for it
    QString sql;
    QList<SortKey> sort;
    int limit = 0;    // detail rows kept after sorting; 0: all
    QString groupColumn;
    QString groupHeading; // {value} stands for the group's value
    QList<Column> columns;

    // The SQL with the first table put in.
    QString statement() const;
    bool hasTotals() const;

    // Reads a definition; on failure returns false with the reason in `error` (the
    // file's line number included).
    static bool parse(const QString &text, ReportDefinition *definition, QString *error);
    static bool load(const QString &path, ReportDefinition *definition, QString *error);
};

#pragma once

#include <QList>
#include <QRect>
#include <QString>

// One user's line of the dashboard file: the user id, then one entry per open tool
// window (charts last), each token followed by one blank:
//   NAME top left height width [filter view interval] focused|notFocused
//   SYSACTchartCOLUMN top left height width [caption][pieChart|barChart] focused|notFocused
//   JDESTATS top left height width [pieChart|barChart] focused|notFocused
// where the three numbers in brackets are written for the active users window only.
namespace DashboardLine {

struct Entry
{
    enum class Kind { Window, ActiveUsers, ColumnChart, OneWorldChart };
    Kind kind = Kind::Window;
    QString name;
    QRect geometry;
    int jobFilter = -1;
    int dataView = -1;
    qint32 interval = 0; // milliseconds
    QString caption;     // of a column chart
    bool pie = false;
    bool focused = false;

    // The result column of a column chart: the text of its name after "chart".
    QString column() const;
    bool operator==(const Entry &other) const = default;
};

struct Parsed
{
    QList<Entry> entries; // those read before any damage
    QString error;        // what could not be read; empty when the whole line was read
};

QString format(const QString &user, const QList<Entry> &entries);
// The entries of a line that `format` wrote for `user`.
Parsed parse(const QString &line, const QString &user);

} // namespace DashboardLine

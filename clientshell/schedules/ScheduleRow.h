#pragma once

#include <QString>

// One row of the host's job schedule table YKSCD, built into its sixteen-value
// insert. Every text is written as it is meant to stand in its column, except the
// date and the omitted dates, which already hold their quotes doubled.
struct ScheduleRow
{
    QString id;
    QString type;
    QString job;
    QString frequency;
    QString days;
    QString date;   // ''mm/dd/yy'' or "*NONE"
    QString time;   // hh:nn:ss
    QString weeks;
    QString jobd;
    QString jobdLib;
    QString listText;
    QString command; // as the column holds it
    QString omits;   // ''mm/dd/yy'' followed by a blank, for each omitted date

    QString insertStatement() const;
    static QString deleteStatement(const QString &id);
};

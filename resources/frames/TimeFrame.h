#pragma once

#include <QString>
#include <QTime>

// A named time frame of the day (a YKTIME row) for which templates are assigned. An
// end not after the start is on the next day; a start equal to the end is a whole day.
struct TimeFrame
{
    static constexpr int nameLength = 18;
    static constexpr int descriptionLength = 256;

    int id = -1; // TIMEID; -1 until the host gave one
    QString name;
    QString description;
    QTime start;
    QTime end;

    friend bool operator==(const TimeFrame &, const TimeFrame &) = default;
};

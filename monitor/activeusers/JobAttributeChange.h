#pragma once

#include "monitor/activeusers/QualifiedJob.h"

#include <QString>

#include <optional>

// The run attributes the user changed in the "Change Job Attributes" dialog, and the
// CHGJOB command they make for one job. Only changed attributes are set; each is
// checked before anything is sent.
struct JobAttributeChange
{
    std::optional<QString> runPriority; // RUNPTY, 1-99
    std::optional<QString> timeSlice;   // TIMESLICE, milliseconds
    std::optional<QString> purge;       // PURGE, *YES or *NO
    std::optional<QString> defaultWait; // DFTWAIT, seconds, *NOMAX or *SAME

    struct Invalid
    {
        QString keyword; // of the first invalid value
        QString message;
    };

    bool isEmpty() const;
    // Nothing when every changed value may be sent.
    std::optional<Invalid> check() const;
    // "CHGJOB JOB(<job>) " and "<KEYWORD>(<value>) " per changed value, in the order
    // RUNPTY, TIMESLICE, PURGE, DFTWAIT. The values must have passed check().
    QString command(const QualifiedJob &job) const;
};

#pragma once

#include <QString>

// One item of a schedule editor's sample list: a sample (the start, and unless the
// schedule is start-only the end, of a scheduled host command) or an omitted date
// of the sample above it. Date and Omit hold their dates as they stand inside the
// YKSCD statement: "mm/dd/yy" between doubled single quotes.
struct TScdE
{
    QString Frq;        // "*WEEKLY", "*MONTHLY" or "*ONCE"; empty for an omitted date
    QString Day;        // day tokens; "*NONE" for "*ONCE"
    QString Date;       // "*ONCE": ''mm/dd/yy''; else "*NONE"
    QString Time;       // start "hh:nn:ss"
    QString EndTime;    // end "hh:nn:ss"; the start time when start-only
    QString Week;       // week tokens of "*MONTHLY"
    QString Omit;       // sample: "*NONE" or the stored omitted dates; omitted date: ''mm/dd/yy''
    QString StartScdId; // YKSCD row of the start
    QString EndScdId;   // YKSCD row of the end; the start row when start-only
    bool Changed = false;  // the rows are (re)written at Apply
    bool NewEntry = false; // not yet stored on the host
};

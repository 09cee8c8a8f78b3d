#pragma once

#include <QList>
#include <QString>

// Which items of the console's popup menu are enabled, from the view (its layout
// file name and the SQL of its result set) and the selected rows. Add filter, Add
// schedule, Subset by field and Refresh are always enabled.
class PopupRules
{
public:
    struct Row
    {
        QString actDone;  // ACTDONE
        QString category; // MSGCAT
    };

    struct Items
    {
        bool execute = false;
        bool undo = false;
        bool feedback = false;
        bool implemented = false;
        bool deleteAdvice = false;
        bool configThreshold = false;
        bool configInterval = false;
        bool editFilter = false;
        bool removeFilter = false;
        bool editSchedule = false;
        bool removeSchedule = false;
        // "Create inde&x" goes at the top of the menu.
        bool createIndex = false;
    };

    static Items decide(const QString &layoutFile, const QString &sql, const QList<Row> &selected);

    // The selection tests: false without rows; true when at least one row passes.
    static bool IsExecutable(const QList<Row> &selected);
    static bool IsMarkable(const QList<Row> &selected);
    static bool IsUndoable(const QList<Row> &selected);
    static bool FeedbackAvailable(const QList<Row> &selected);
};

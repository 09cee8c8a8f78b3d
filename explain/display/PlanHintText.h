#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class TPlanStep;

// What a step's hint says below its title and description: labelled facts by kind,
// and for a plain join the table of its joined chains.
namespace PlanHintText {

struct Line
{
    QString label; // bold at the left
    QString value; // at 152
    QString unit;  // "minutes" or "seconds" at 185
    bool wraps = false; // the value is word-wrapped in the hint's width (key fields)
};

// With the show-time switch off only index builds, temporary files and sorts show
// their estimated time. The step itself is not changed.
QList<Line> facts(const TPlanStep &step, bool showTime);

// Whether the hint shows facts at all (the selection filter, the root and the joins
// other than the plain join show title and description only).
bool hasFacts(const TPlanStep &step);

// A plain join: one row per joined chain: number, type, operator, rows, selection.
QList<QStringList> joinTable(const TPlanStep &step);

// The reason texts of the indexes considered, by code; "Reason " + code otherwise.
QString reasonText(const QString &code);

// The indexes the optimizer considered, from its CPI432C and CPI432A messages in order.
struct ConsideredFile
{
    QString file;                               // "LIB/FILE"
    QList<std::pair<QString, QString>> indexes; // name, reason text
    bool timedOut = false;                      // CPI432A: more indexes were not looked at
};
QList<ConsideredFile> indexesConsidered(const QStringList &MsgList);

} // namespace PlanHintText

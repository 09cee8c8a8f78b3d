#pragma once

#include "indextools/autodba/actions/AutoDbaPrivileges.h"

#include <QList>
#include <QString>
#include <QStringList>

// The schedules the console adds through the generic schedule editor, and the
// statements that remove schedule entries.
namespace AutoDbaSchedules {

struct Schedule
{
    QString operation;   // the node and menu text
    QList<Privilege> privileges;
    QString description;
    QString command;     // after the program library and "/"
};

// "Discover all", "Execute all actions", "Discover and execute all actions", "Undo all".
const QList<Schedule> &schedules();
const Schedule *find(const QString &operation);

// The values every added schedule hands to the editor.
QString entryType();    // "AUTODBA"
QString jobName();      // "YKAUTODBA"
QString jobDescription(); // "YKAUTODBA"

QString refusalTwoBlanks(); // AUTOSCHED for editing and the first three
QString refusalOneBlank();  // AUTOSCHED for Undo all and the removals

// Per pair "start=end" of the list, sorted and without duplicates.
QStringList removeEntries(const QStringList &pairs);
// Per schedule id, sorted and without duplicates.
QStringList removeSchedules(const QList<qint64> &ids);

} // namespace AutoDbaSchedules

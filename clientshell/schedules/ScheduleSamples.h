#pragma once

#include "clientshell/schedules/TScdE.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// What an editor puts into the rows of its samples besides the samples themselves:
// the entry type, the job, the commands and the link rows. The functions read the
// sample's row ids.
struct ScheduleTarget
{
    QString type;
    QString job;
    QString jobd;
    QString jobdLib;
    bool twoRows = true; // a start row and an end row per sample; else start rows only
    // A stored sample that changes gets its link row anew; else the link row stays as
    // it is, with what the host keeps in it.
    bool relinkChanged = true;
    std::function<QString(const TScdE &)> startCommand; // as the column holds it
    std::function<QString(const TScdE &)> endCommand;
    std::function<QString(const TScdE &)> linkInsert;
    std::function<QString(const TScdE &)> linkDelete;
    // The host command that ends a removed sample's period; empty: none.
    std::function<QString(const TScdE &)> stopCommand;
};

// The sample list of a schedule editor (its DateList): samples, each followed by its
// omitted dates, and the stored samples removed since the last Apply (DeleteList).
class ScheduleSamples
{
public:
    enum class Kind { Sample, OneDate, OmittedDate };
    // A list text's kind by its first character.
    static Kind kindOf(const QString &text);

    int count() const { return int(m_items.size()); }
    QString text(int row) const { return m_items.at(std::size_t(row)).text; }
    TScdE &entry(int row) const { return *m_items.at(std::size_t(row)).entry; }
    QStringList texts() const;

    // Appends a sample; returns its row.
    int append(std::unique_ptr<TScdE> entry, const QString &text);
    // Puts a new omitted date right under the sample at `row` and marks the sample
    // changed; returns the new row.
    int addOmit(int row, const QDate &date);
    // Removes an item. A sample takes its omitted dates with it and, when stored,
    // goes to the delete list; an omitted date marks its sample changed. Returns the
    // row to select afterwards, -1 when the list is empty.
    int remove(int row);

    // The first one-date sample whose period holds `start` or begins within
    // [start, end]; -1 when none. A start-only sample's period is its start.
    int dateConflict(const QDateTime &start, const QDateTime &end) const;
    // A one-date sample whose period is running at `now` (also across midnight).
    bool isRunning(int row, const QDateTime &now) const;
    // A one-date sample whose start is past at `now`; the stored 02/29/00 never is.
    bool hasStarted(int row, const QDateTime &now) const;

    // Appends the samples of one row of an editor's view (STRSCD... columns).
    void readBack(const std::function<QString(const QString &column)> &value);

    // Apply: the samples that need row ids, the host commands that end removed
    // samples, and every statement in order. markApplied() then settles the list.
    QList<TScdE *> newSamples() const;
    QStringList stopCommands(const ScheduleTarget &target) const;
    QStringList statements(const ScheduleTarget &target) const;
    void markApplied();
    // Every sample is to be written again at Apply: the job its rows name changed.
    void markAllChanged();
    bool hasDeleted() const { return !m_deleted.empty(); }

private:
    struct Item
    {
        QString text;
        std::unique_ptr<TScdE> entry;
    };

    // The start and end of a one-date sample's period.
    std::pair<QDateTime, QDateTime> periodOf(int row) const;
    void appendRows(int row, const ScheduleTarget &target, QStringList *statements) const;
    static void appendDeletes(const TScdE &entry, const ScheduleTarget &target, bool withLink,
                              QStringList *statements);

    std::vector<Item> m_items;
    std::vector<std::unique_ptr<TScdE>> m_deleted;
};

#pragma once

#include "explain/TSubPlan.h"

#include <QHash>
#include <QList>

#include <functional>

#include <memory>
#include <vector>

// The builder's list of pending sub-plans, oldest first. Besides the order it keeps
// the entries by file name and the entries that began with a temporary file, so that
// finding the chain of a temporary object does not walk the whole list. A sub-plan's
// file names are fixed once it is in the list.
class PendingSubPlans
{
public:
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    TSubPlan *at(int i) const { return m_entries[size_t(i)].get(); }
    TSubPlan *last() const { return m_entries.empty() ? nullptr : m_entries.back().get(); }
    int indexOf(const TSubPlan *subPlan) const;

    void append(std::unique_ptr<TSubPlan> subPlan);
    std::unique_ptr<TSubPlan> takeAt(int i);
    std::vector<std::unique_ptr<TSubPlan>> takeAll();
    // Every TSubPlanJoin, in list order.
    std::vector<std::unique_ptr<TSubPlan>> takeJoins();

    // Entries named so, in list order.
    QList<TSubPlan *> named(const QString &file, const QString &lib, const QString &mbr) const;
    // The first entry, in list order, whose chain begins with a temporary file and that
    // accept takes; null when there is none.
    TSubPlan *firstWithTempFile(const std::function<bool(const TSubPlan &)> &accept);

private:
    static QString key(const QString &file, const QString &lib, const QString &mbr);

    std::vector<std::unique_ptr<TSubPlan>> m_entries;
    QHash<QString, QList<TSubPlan *>> m_byName;
    // The entries that began with a temporary file when they were added. No step ever
    // puts a temporary file on top of a pending chain, so an entry that lost it is
    // dropped for good.
    QList<TSubPlan *> m_tempFiles;
    int m_joinCount = 0;
};

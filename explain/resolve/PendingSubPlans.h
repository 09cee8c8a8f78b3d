#pragma once

#include "explain/memory/StepArenaAllocator.h"
#include "explain/memory/StepQueue.h"
#include "explain/memory/TextHash.h"
#include "explain/model/TSubPlan.h"

#include <QHash>
#include <QList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The builder's list of pending sub-plans, oldest first. Besides the order it files the
// entries by name and by the kind of their first step, so that finding the chain of a
// temporary object looks only at entries that can fit instead of walking the list.
// A sub-plan's names are fixed once it is in the list; whoever changes the first step
// of an entry in the list calls refile.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class PendingSubPlans
{
public:
    // What a message may take over, by the kind of the chain's first step.
    enum Category {
        Joined,      // a chain of a nested-loop join: never taken by name
        Plain,       // no step, or a kind none of the others names
        TempFile,    // a temporary file
        IndexBuild,  // a temporary index build
        IndexAccess, // an index access
        ScanOrJoin,  // a table scan or a join
        CategoryCount
    };
    using Categories = unsigned;
    static Category categoryOf(const TSubPlan &subPlan);

    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    TSubPlan *at(int i) const { return m_entries[size_t(i)].get(); }
    TSubPlan *last() const { return m_entries.empty() ? nullptr : m_entries.back().get(); }
    int indexOf(const TSubPlan *subPlan) const;
    // Each entry's place in list order, kept while other entries come and go.
    quint64 orderAt(int i) const { return m_filings[size_t(i)].order; }
    // Where the entry of that order is now; -1 once it has been taken.
    int indexOfOrder(quint64 order) const;

    void append(std::unique_ptr<TSubPlan> subPlan);
    std::unique_ptr<TSubPlan> takeAt(int i);
    using SubPlans = StepList<std::unique_ptr<TSubPlan>>;
    SubPlans takeAll();
    // Every TSubPlanJoin, in list order.
    SubPlans takeJoins();
    void refile(TSubPlan *subPlan);

    // The first entry, in list order, with these names and of one of the categories (a
    // bit mask of 1 << Category); null when there is none.
    TSubPlan *firstNamed(const PlanText &file, const PlanText &lib, const PlanText &mbr,
                         Categories categories) const;
    // The first entry, in list order, whose chain begins with a temporary file and that
    // accept takes; null when there is none.
    TSubPlan *firstWithTempFile(const std::function<bool(const TSubPlan &)> &accept);

private:
    struct Name
    {
        PlanText file;
        PlanText lib;
        PlanText mbr;
        friend bool operator==(const Name &a, const Name &b)
        {
            return a.file == b.file && a.lib == b.lib && a.mbr == b.mbr;
        }
        friend size_t qHash(const Name &name, size_t seed = 0)
        {
            const size_t file = textHash(name.file.view(), seed);
            return textHash(name.mbr.view(), textHash(name.lib.view(), file));
        }
    };
    // What the list knows of each entry, kept beside it.
    struct Filing
    {
        Category category;
        quint64 order;           // the entry's place in list order, for every shelf
        const TPlanStep *first;  // the first step when the entry was last filed
    };
    struct Shelved
    {
        quint64 order;
        TSubPlan *entry;
    };
    using Shelf = StepQueue<Shelved>;
    using Shelves = std::array<Shelf, CategoryCount>;

    static Category stepCategory(const TPlanStep *first);
    static Name nameOf(const TSubPlan &subPlan);
    static void insertInOrder(Shelf &shelf, const Shelved &shelved);
    // Where the entry of this order is on the shelf, or end when it is not there.
    static Shelf::iterator find(Shelf &shelf, quint64 order);
    Shelves &shelvesFor(const Name &name);
    void shelve(TSubPlan *subPlan, const Filing &filing);
    void unshelve(TSubPlan *subPlan, const Filing &filing);

    StepQueue<std::unique_ptr<TSubPlan>> m_entries;
    StepQueue<Filing> m_filings; // one for each entry, in order
    // The shelves of each name, each shelf in list order. The index holds only where
    // they are, so that its entries stay small to probe and to move.
    QHash<Name, quint32> m_byName;
    StepList<Shelves> m_shelves;
    StepList<quint32> m_freeShelves; // emptied, for the next name
    // The entries whose chain began with a temporary file when they were filed, in list
    // order; an entry that lost it is dropped when next looked at.
    Shelf m_tempFiles;
    quint64 m_nextOrder = 0;
    int m_joinCount = 0;
};

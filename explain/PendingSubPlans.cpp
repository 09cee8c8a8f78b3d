/*
 * Owns the pending sub-plans in list order and indexes them two further ways: by a file, library
 * and member key, with one shelf per category, and in a list of temporary-file chains. Each entry
 * gets a rising filing order when appended, and shelves stay sorted by it, so a shelf's front is
 * its oldest entry. append, refile and takeAt keep these indexes and the join count in step with
 * m_entries.
 */
#include "explain/PendingSubPlans.h"

#include "explain/TIndexAccess.h"
#include "explain/TIndexBuild.h"
#include "explain/TJoin.h"
#include "explain/TTableScan.h"
#include "explain/TTempFile.h"

#include <algorithm>

QString PendingSubPlans::key(const QString &file, const QString &lib, const QString &mbr)
{
    // The NUL separators keep apart names that would concatenate alike, such as AB with C and A
    // with BC.
    return file + QChar(0) + lib + QChar(0) + mbr;
}

PendingSubPlans::Category PendingSubPlans::categoryOf(const TSubPlan &subPlan)
{
    const TPlanStep *first = subPlan.Step.get();
    // Tested first: a join sub-plan is Joined whatever step it begins with. Otherwise its first
    // step decides, and the category is Plain when none of the types matches.
    if (dynamic_cast<const TSubPlanJoin *>(&subPlan))
        return Joined;
    if (isA<TTempFile>(first))
        return TempFile;
    if (isA<TIndexBuild>(first))
        return IndexBuild;
    if (isA<TIndexAccess>(first))
        return IndexAccess;
    if (isA<TTableScan>(first) || isA<TJoin>(first))
        return ScanOrJoin;
    return Plain;
}

int PendingSubPlans::indexOf(const TSubPlan *subPlan) const
{
    // Entries taken are mostly recent ones: search from the end.
    for (int i = size() - 1; i >= 0; --i) {
        if (m_entries[size_t(i)].get() == subPlan)
            return i;
    }
    return -1;
}

void PendingSubPlans::insertInOrder(QList<TSubPlan *> &shelf, TSubPlan *subPlan,
                                    quint64 order) const
{
    // An entry filed anew goes before the entries added after it.
    const auto at = std::upper_bound(shelf.begin(), shelf.end(), order,
                                     [this](quint64 own, const TSubPlan *other) {
                                         return own < m_filings.value(other).order;
                                     });
    shelf.insert(at, subPlan);
}

void PendingSubPlans::shelve(TSubPlan *subPlan, const Filing &filing)
{
    insertInOrder(m_byName[filing.key][filing.category], subPlan, filing.order);
    // m_tempFiles is not cleared when an entry leaves TempFile, so this check keeps an entry that
    // returns to TempFile from being filed twice.
    if (filing.category == TempFile && !m_tempFiles.contains(subPlan))
        insertInOrder(m_tempFiles, subPlan, filing.order);
}

void PendingSubPlans::unshelve(TSubPlan *subPlan, const Filing &filing)
{
    auto shelves = m_byName.find(filing.key);
    if (shelves == m_byName.end())
        return;
    QList<TSubPlan *> &shelf = (*shelves)[filing.category];
    if (!shelf.isEmpty() && shelf.last() == subPlan)
        shelf.removeLast();
    else
        shelf.removeOne(subPlan);
    // A name with no entries left is erased, so a lookup of it stops at the hash.
    if (std::all_of(shelves->begin(), shelves->end(), [](const auto &s) { return s.isEmpty(); }))
        m_byName.erase(shelves);
}

void PendingSubPlans::append(std::unique_ptr<TSubPlan> subPlan)
{
    TSubPlan *entry = subPlan.get();
    const Filing filing{key(entry->RefFile, entry->RefLib, entry->RefMbr), categoryOf(*entry),
                        m_nextOrder++};
    m_filings.insert(entry, filing);
    shelve(entry, filing);
    if (filing.category == Joined)
        ++m_joinCount;
    m_entries.push_back(std::move(subPlan));
}

void PendingSubPlans::refile(TSubPlan *subPlan)
{
    auto filing = m_filings.find(subPlan);
    if (filing == m_filings.end())
        return;
    const Category category = categoryOf(*subPlan);
    // An unchanged category keeps the entry where it is. The filing order never changes, so a
    // refiled entry keeps its age.
    if (category == filing->category)
        return;
    unshelve(subPlan, *filing);
    filing->category = category;
    shelve(subPlan, *filing);
}

std::unique_ptr<TSubPlan> PendingSubPlans::takeAt(int i)
{
    std::unique_ptr<TSubPlan> entry = std::move(m_entries[size_t(i)]);
    m_entries.erase(m_entries.begin() + i);
    const Filing filing = m_filings.take(entry.get());
    unshelve(entry.get(), filing);
    // removeOne does nothing when the entry is not in the list.
    m_tempFiles.removeOne(entry.get());
    if (filing.category == Joined)
        --m_joinCount;
    return entry;
}

std::vector<std::unique_ptr<TSubPlan>> PendingSubPlans::takeAll()
{
    m_filings.clear();
    m_byName.clear();
    m_tempFiles.clear();
    m_joinCount = 0;
    return std::exchange(m_entries, {});
}

std::vector<std::unique_ptr<TSubPlan>> PendingSubPlans::takeJoins()
{
    // Joined chains are nearly always the newest entries: look from the end until all
    // of them are found.
    std::vector<std::unique_ptr<TSubPlan>> joins;
    // takeAt lowers m_joinCount, so the walk ends once the last join is taken. Inserting at the
    // front restores list order: joins at 2 and 5 come back as 2, 5.
    for (int i = size() - 1; i >= 0 && m_joinCount > 0; --i) {
        if (m_filings.value(at(i)).category == Joined)
            joins.insert(joins.begin(), takeAt(i));
    }
    return joins;
}

TSubPlan *PendingSubPlans::firstNamed(const QString &file, const QString &lib, const QString &mbr,
                                      Categories categories) const
{
    const auto shelves = m_byName.constFind(key(file, lib, mbr));
    if (shelves == m_byName.cend())
        return nullptr;
    TSubPlan *first = nullptr;
    quint64 firstOrder = 0;
    for (int category = 0; category < CategoryCount; ++category) {
        const QList<TSubPlan *> &shelf = (*shelves)[category];
        // categories holds bit n for category n; unchosen shelves and empty shelves are passed
        // over.
        if (!(categories & (1u << category)) || shelf.isEmpty())
            continue;
        const quint64 order = m_filings.value(shelf.front()).order;
        // The fronts of the chosen shelves are compared by filing order, so the result is the
        // oldest named entry across them.
        if (!first || order < firstOrder) {
            first = shelf.front();
            firstOrder = order;
        }
    }
    return first;
}

TSubPlan *PendingSubPlans::firstWithTempFile(const std::function<bool(const TSubPlan &)> &accept)
{
    for (auto it = m_tempFiles.begin(); it != m_tempFiles.end();) {
        TSubPlan *entry = *it;
        // Entries whose chain no longer begins with a temporary file are pruned here; entries that
        // accept rejects stay for later calls.
        if (!isA<TTempFile>(entry->Step.get())) {
            it = m_tempFiles.erase(it);
            continue;
        }
        if (accept(*entry))
            return entry;
        ++it;
    }
    return nullptr;
}

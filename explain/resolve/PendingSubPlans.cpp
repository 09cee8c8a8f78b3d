/*
 * Holds the builder's pending sub-plans in arrival order and files each one under its name and
 * category, so the oldest match is found without a scan. m_entries owns the sub-plans and
 * m_filings runs parallel to it, both ordered by the growing order number that append gives. Each
 * name maps to a place in m_shelves, with one order-sorted shelf per category; m_tempFiles lists
 * temporary-file entries across all names, and joined entries are only counted. A change to an
 * entry's first step is seen only when refile is called.
 */
#include "explain/resolve/PendingSubPlans.h"

#include "explain/model/TIndexAccess.h"
#include "explain/model/TIndexBuild.h"
#include "explain/model/TJoin.h"
#include "explain/model/TTableScan.h"
#include "explain/model/TTempFile.h"
#include "explain/resolve/KindCache.h"

#include <algorithm>

PendingSubPlans::Category PendingSubPlans::categoryOf(const TSubPlan &subPlan)
{
    if (dynamic_cast<const TSubPlanJoin *>(&subPlan))
        return Joined;
    const TPlanStep *first = subPlan.Step.get();
    if (!first)
        return Plain;
    // Kept per thread, the cache stores one category per step class, so the isA walk runs once per
    // class.
    thread_local KindCache<Category> categories;
    return categories.of(*first, [](const TPlanStep &step) { return stepCategory(&step); });
}

PendingSubPlans::Category PendingSubPlans::stepCategory(const TPlanStep *first)
{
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

PendingSubPlans::Name PendingSubPlans::nameOf(const TSubPlan &subPlan)
{
    return {subPlan.RefFile, subPlan.RefLib, subPlan.RefMbr};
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

int PendingSubPlans::indexOfOrder(quint64 order) const
{
    const auto at = std::lower_bound(m_filings.begin(), m_filings.end(), order,
                                     [](const Filing &filing, quint64 order) {
                                         return filing.order < order;
                                     });
    // A binary search works because m_filings stays in increasing order: append adds the next
    // order at the end, and erasing leaves the rest in place.
    return at != m_filings.end() && at->order == order ? int(at - m_filings.begin()) : -1;
}

void PendingSubPlans::insertInOrder(Shelf &shelf, const Shelved &shelved)
{
    if (shelf.empty() || shelf.back().order < shelved.order) {
        shelf.push_back(shelved); // the newest entry, as nearly always
        return;
    }
    // An entry filed anew goes before the entries added after it.
    const auto at = std::upper_bound(shelf.begin(), shelf.end(), shelved.order,
                                     [](quint64 order, const Shelved &other) {
                                         return order < other.order;
                                     });
    // Example: on a shelf with orders 3, 7, 9, a refiled entry of order 5 goes between 3 and 7.
    shelf.insert(at, shelved);
}

PendingSubPlans::Shelf::iterator PendingSubPlans::find(Shelf &shelf, quint64 order)
{
    const auto at = std::lower_bound(shelf.begin(), shelf.end(), order,
                                     [](const Shelved &other, quint64 order) {
                                         return other.order < order;
                                     });
    return at != shelf.end() && at->order == order ? at : shelf.end();
}

PendingSubPlans::Shelves &PendingSubPlans::shelvesFor(const Name &name)
{
    auto at = m_byName.find(name);
    if (at == m_byName.end()) {
        quint32 place = 0;
        // A freed place is reused before m_shelves grows; all its shelves are empty, because
        // unshelve frees a place only then.
        if (m_freeShelves.empty()) {
            place = quint32(m_shelves.size());
            m_shelves.emplace_back();
        } else {
            place = m_freeShelves.back();
            m_freeShelves.pop_back();
        }
        at = m_byName.insert(name, place);
    }
    return m_shelves[*at];
}

void PendingSubPlans::shelve(TSubPlan *subPlan, const Filing &filing)
{
    if (filing.category == Joined)
        return; // never taken by name
    const Shelved shelved{filing.order, subPlan};
    insertInOrder(shelvesFor(nameOf(*subPlan))[filing.category], shelved);
    // m_tempFiles may still hold this order if the entry left the temporary-file category and came
    // back, because unshelve does not touch that list; the check keeps the entry listed once.
    if (filing.category == TempFile && find(m_tempFiles, filing.order) == m_tempFiles.end())
        insertInOrder(m_tempFiles, shelved);
}

void PendingSubPlans::unshelve(TSubPlan *subPlan, const Filing &filing)
{
    if (filing.category == Joined)
        return;
    // The name comes from the sub-plan's current RefFile, RefLib and RefMbr, so the entry is found
    // only if these match what shelve saw.
    const auto at = m_byName.find(nameOf(*subPlan));
    if (at == m_byName.end())
        return;
    Shelves &shelves = m_shelves[*at];
    Shelf &shelf = shelves[filing.category];
    if (const auto on = find(shelf, filing.order); on != shelf.end())
        shelf.erase(on);
    // When a name's last entry goes, its place is freed and the name is forgotten.
    if (std::all_of(shelves.begin(), shelves.end(), [](const Shelf &s) { return s.empty(); })) {
        m_freeShelves.push_back(*at);
        m_byName.erase(at);
    }
}

void PendingSubPlans::append(std::unique_ptr<TSubPlan> subPlan)
{
    const Filing filing{categoryOf(*subPlan), m_nextOrder++, subPlan->Step.get()};
    shelve(subPlan.get(), filing);
    if (filing.category == Joined)
        ++m_joinCount;
    m_filings.push_back(filing);
    m_entries.push_back(std::move(subPlan));
}

void PendingSubPlans::refile(TSubPlan *subPlan)
{
    const int i = indexOf(subPlan);
    if (i < 0)
        return;
    Filing &filing = m_filings[size_t(i)];
    // An unchanged first step means an unchanged category, so nothing is recomputed.
    if (filing.first == subPlan->Step.get())
        return;
    filing.first = subPlan->Step.get();
    const Category category = categoryOf(*subPlan);
    if (category == filing.category)
        return;
    // The entry leaves the shelf of its old category and joins the new one with the same order, so
    // it keeps its age among its name's entries.
    unshelve(subPlan, filing);
    filing.category = category;
    shelve(subPlan, filing);
}

std::unique_ptr<TSubPlan> PendingSubPlans::takeAt(int i)
{
    std::unique_ptr<TSubPlan> entry = std::move(m_entries[size_t(i)]);
    const Filing filing = m_filings[size_t(i)];
    m_entries.erase(m_entries.begin() + i);
    m_filings.erase(m_filings.begin() + i);
    unshelve(entry.get(), filing);
    // Looked up whatever the category, which also drops an entry that was listed there before a
    // refile moved it out of TempFile.
    if (const auto on = find(m_tempFiles, filing.order); on != m_tempFiles.end())
        m_tempFiles.erase(on);
    if (filing.category == Joined)
        --m_joinCount;
    return entry;
}

PendingSubPlans::SubPlans PendingSubPlans::takeAll()
{
    m_filings.clear();
    m_byName.clear();
    m_shelves.clear();
    m_freeShelves.clear();
    m_tempFiles.clear();
    m_joinCount = 0;
    // Orders are not reset, so entries appended later still sort after earlier ones.
    return m_entries.takeAll();
}

PendingSubPlans::SubPlans PendingSubPlans::takeJoins()
{
    // Joined chains are nearly always the newest entries: look from the end until all
    // of them are found.
    SubPlans joins;
    joins.reserve(size_t(m_joinCount));
    // Stops once every joined entry is taken; erasing at i only shifts entries already passed.
    // Example: entries P, J1, P, J2 give J2 then J1, reversed to J1, J2.
    for (int i = size() - 1; i >= 0 && m_joinCount > 0; --i) {
        if (m_filings[size_t(i)].category == Joined)
            joins.push_back(takeAt(i));
    }
    std::reverse(joins.begin(), joins.end());
    return joins;
}

TSubPlan *PendingSubPlans::firstNamed(const PlanText &file, const PlanText &lib,
                                      const PlanText &mbr, Categories categories) const
{
    const auto at = m_byName.constFind(Name{file, lib, mbr});
    if (at == m_byName.cend())
        return nullptr;
    const Shelves &shelves = m_shelves[*at];
    const Shelved *first = nullptr;
    for (int category = 0; category < CategoryCount; ++category) {
        const Shelf &shelf = shelves[category];
        // Bit n of categories selects category n, and the oldest front among the selected shelves
        // wins: fronts of orders 12 and 8 give the entry of order 8.
        if ((categories & (1u << category)) && !shelf.empty()
            && (!first || shelf.front().order < first->order))
            first = &shelf.front();
    }
    return first ? first->entry : nullptr;
}

TSubPlan *PendingSubPlans::firstWithTempFile(const std::function<bool(const TSubPlan &)> &accept)
{
    for (auto it = m_tempFiles.begin(); it != m_tempFiles.end();) {
        TSubPlan *entry = it->entry;
        // An entry whose first step is gone or is no longer a temporary file is dropped from the
        // list here, which is why this search is not const.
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

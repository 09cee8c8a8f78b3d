#include "explain/PendingSubPlans.h"

#include "explain/TTempFile.h"

QString PendingSubPlans::key(const QString &file, const QString &lib, const QString &mbr)
{
    return file + QChar(0) + lib + QChar(0) + mbr;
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

void PendingSubPlans::append(std::unique_ptr<TSubPlan> subPlan)
{
    TSubPlan *entry = subPlan.get();
    m_byName[key(entry->RefFile, entry->RefLib, entry->RefMbr)].append(entry);
    if (isA<TTempFile>(entry->Step.get()))
        m_tempFiles.append(entry);
    if (dynamic_cast<TSubPlanJoin *>(entry))
        ++m_joinCount;
    m_entries.push_back(std::move(subPlan));
}

std::unique_ptr<TSubPlan> PendingSubPlans::takeAt(int i)
{
    std::unique_ptr<TSubPlan> entry = std::move(m_entries[size_t(i)]);
    m_entries.erase(m_entries.begin() + i);
    const QString name = key(entry->RefFile, entry->RefLib, entry->RefMbr);
    auto named = m_byName.find(name);
    if (named != m_byName.end()) {
        named->removeOne(entry.get());
        if (named->isEmpty())
            m_byName.erase(named);
    }
    m_tempFiles.removeOne(entry.get());
    if (dynamic_cast<TSubPlanJoin *>(entry.get()))
        --m_joinCount;
    return entry;
}

std::vector<std::unique_ptr<TSubPlan>> PendingSubPlans::takeAll()
{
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
    for (int i = size() - 1; i >= 0 && m_joinCount > 0; --i) {
        if (dynamic_cast<TSubPlanJoin *>(at(i)))
            joins.insert(joins.begin(), takeAt(i));
    }
    return joins;
}

QList<TSubPlan *> PendingSubPlans::named(const QString &file, const QString &lib,
                                        const QString &mbr) const
{
    return m_byName.value(key(file, lib, mbr));
}

TSubPlan *PendingSubPlans::firstWithTempFile(const std::function<bool(const TSubPlan &)> &accept)
{
    for (auto it = m_tempFiles.begin(); it != m_tempFiles.end();) {
        TSubPlan *entry = *it;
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

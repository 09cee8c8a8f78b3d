/*
 * Keeps the ordered list of advisor pairs. Each add first removes the entries its new pair would
 * overlap, then appends the pair, so the newest choice is always last.
 */
#include "indextools/advisor/AdvisorSelection.h"

#include <algorithm>

const QString AdvisorSelection::all = QStringLiteral("*ALL");

AdvisorSelection::AdvisorSelection()
{
    reset();
}

void AdvisorSelection::reset()
{
    m_pairs = {{all, all}};
}

void AdvisorSelection::removeIf(const std::function<bool(const AdvisorPair &)> &test)
{
    m_pairs.erase(std::remove_if(m_pairs.begin(), m_pairs.end(), test), m_pairs.end());
}

void AdvisorSelection::addAllFiles(const QString &library)
{
    // Example: [(*ALL,*ALL)] with addAllFiles("LIB") becomes [(LIB,*ALL)].
    removeIf([&](const AdvisorPair &pair) { return pair.library == library || pair.library == all; });
    m_pairs.append({library, all});
}

void AdvisorSelection::addFiles(const QString &library, const QStringList &files)
{
    for (const QString &file : files) {
        // Adding a file that is already listed moves it to the end; (LIB,*ALL) is removed by the
        // first file.
        removeIf([&](const AdvisorPair &pair) {
            return pair == AdvisorPair{library, all} || pair == AdvisorPair{library, file} || pair.library == all;
        });
        m_pairs.append({library, file});
    }
}

void AdvisorSelection::remove(QList<int> positions)
{
    // Descending order keeps the lower positions valid while removing. Duplicate positions are
    // dropped and out-of-range positions are ignored.
    std::sort(positions.begin(), positions.end(), std::greater<int>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (int position : positions) {
        if (position >= 0 && position < m_pairs.size())
            m_pairs.removeAt(position);
    }
    if (m_pairs.isEmpty())
        reset();
}

#include "explain/resolve/PlanSearch.h"

#include "explain/input/FieldSplitter.h"
#include "explain/model/TIndexAccess.h"
#include "explain/model/TJoin.h"
#include "explain/model/TTableScan.h"
#include "explain/resolve/KindCache.h"

#include <QByteArray>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace PlanSearch {
namespace {
// What the searches tell steps apart by.
enum class Family { TableScan, IndexAccess, Join, Other };

Family familyOf(const TPlanStep *step)
{
    thread_local KindCache<Family> families;
    return families.of(*step, [](const TPlanStep &kind) {
        if (isA<TTableScan>(&kind))
            return Family::TableScan;
        if (isA<TIndexAccess>(&kind))
            return Family::IndexAccess;
        return isA<TJoin>(&kind) ? Family::Join : Family::Other;
    });
}

// Where a walk starts again: the first step of a joined chain, with what the walk that
// reached the join carried on.
template<class Carried>
struct Pending
{
    TPlanStep *step;
    Carried carried;
};

// Most chains join a few others at most: the stack stays in place until one nests deeper.
template<class Carried>
using PendingStack = QVarLengthArray<Pending<Carried>, 16>;

// Puts the joined chains of join on the stack so that the first comes off first.
template<class Carried>
void pushJoined(PendingStack<Carried> &stack, const TPlanStep *join, Carried carried)
{
    const auto &joined = static_cast<const TJoin *>(join)->JoinSteps;
    for (auto it = joined.rbegin(); it != joined.rend(); ++it)
        stack.push_back({it->get(), carried});
}

template<class Match>
TPlanStep *search(TPlanStep *step, const Match &matches, bool ToEnd, const TPlanStep *After)
{
    // A join ends the walk of its chain and its joined chains are searched in order,
    // each with the After the walk had at the join. Kept on a stack of its own: joins
    // nest as deep as the messages make them, far deeper than the thread's stack goes.
    PendingStack<const TPlanStep *> stack{{step, After}};
    while (!stack.empty()) {
        step = stack.back().step;
        After = stack.back().carried;
        stack.pop_back();
        while (step) {
            // Steps lie apart in memory: the next one is asked for while this one is read.
            __builtin_prefetch(step->Step.get());
            if (matches(step)) {
                if (After) {
                    if (step == After)
                        After = nullptr;
                } else if (!ToEnd || !step->Step) {
                    return step;
                }
            } else if (familyOf(step) == Family::Join) {
                pushJoined(stack, step, After);
                break;
            }
            step = step->Step.get();
        }
    }
    return nullptr;
}

// The walk of search for several searches at once, each a bit of what matches gives: a
// search stops where it would alone, and records the first end it finds. The searches
// are apart from each other, so the joined chains may wait on a stack while the walk
// goes on below the join for the searches that matched the join itself.
template<class Match>
void searchEnds(TPlanStep *step, const Match &matches, unsigned wanted, TPlanStep *(&found)[2])
{
    PendingStack<unsigned> stack{{step, wanted}};
    while (!stack.empty()) {
        step = stack.back().step;
        const unsigned unfound = (found[0] ? 0u : 1u) | (found[1] ? 0u : 2u);
        wanted = stack.back().carried & unfound;
        stack.pop_back();
        while (step && wanted) {
            __builtin_prefetch(step->Step.get());
            const unsigned matched = matches(step) & wanted;
            if (matched && !step->Step) {
                for (unsigned search = 0; search < 2; ++search) {
                    if (matched & (1u << search))
                        found[search] = step;
                }
                wanted &= ~matched;
            }
            const unsigned unmatched = wanted & ~matched;
            if (unmatched && familyOf(step) == Family::Join) {
                pushJoined(stack, step, unmatched);
                wanted &= ~unmatched;
            }
            step = step->Step.get();
        }
    }
}

// The name the file searches compare first, of a step that reads or builds a file.
const PlanText *namedFile(const TPlanStep *step, Family family)
{
    if (family == Family::TableScan)
        return &static_cast<const TTableScan *>(step)->NamedFile;
    if (family == Family::IndexAccess)
        return &static_cast<const TIndexAccess *>(step)->NamedFile;
    return nullptr;
}

// A name whose pattern is "*" is not read: the names lie apart from the step's links,
// and most searches look at one name only.
bool allMatch(const PlanText *const (&values)[6], const QStringView (&patterns)[6])
{
    for (int i = 0; i < 6; ++i) {
        if (patterns[i] != QLatin1String("*") && !patternMatches(*values[i], patterns[i]))
            return false;
    }
    return true;
}
} // namespace

bool patternMatches(QStringView Value, QStringView Pattern)
{
    if (Pattern == QLatin1String("*") || trimmedView(Value) == trimmedView(Pattern))
        return true;
    if (!Pattern.endsWith(QLatin1Char('*')))
        return false;
    const qsizetype n = Pattern.size() - 1;
    return Value.left(n) == Pattern.left(n);
}

namespace {
// A step matches when it reads or builds a file that matches the patterns.
auto fileMatcher(const QStringView (&patterns)[6])
{
    return [&patterns](const TPlanStep *step) {
        const Family family = familyOf(step);
        if (family == Family::TableScan) {
            const auto *scan = static_cast<const TTableScan *>(step);
            const PlanText *const values[6] = {&scan->NamedFile, &scan->NamedLib,
                                               &scan->NamedMbr,  &scan->ScanFile,
                                               &scan->ScanLib,   &scan->ScanMbr};
            return allMatch(values, patterns);
        }
        if (family == Family::IndexAccess) {
            const auto *access = static_cast<const TIndexAccess *>(step);
            const PlanText *const values[6] = {&access->NamedFile, &access->NamedLib,
                                               &access->NamedMbr,  &access->IdxFile,
                                               &access->IdxLib,    &access->IdxMbr};
            return allMatch(values, patterns);
        }
        return false;
    };
}

// A step matches when its exact class name is the wanted one, letter case ignored.
class KindMatcher
{
public:
    explicit KindMatcher(const QString &ClassName)
        : m_wanted(ClassName.toLatin1())
        // Kind names are plain letters: a name with anything else matches no kind.
        , m_plain(std::all_of(ClassName.cbegin(), ClassName.cend(), [](QChar c) {
            return c.unicode() < 0x80 && c.isLetterOrNumber();
        }))
    {
    }

    bool operator()(const TPlanStep *step) const
    {
        // A kind's name is one literal: the answer for the kind met last stands.
        const char *const name = step->className();
        if (name != m_lastName) {
            m_lastName = name;
            m_lastMatched = m_plain && qstricmp(m_wanted.constData(), name) == 0;
        }
        return m_lastMatched;
    }

private:
    QByteArray m_wanted;
    bool m_plain;
    mutable const char *m_lastName = nullptr;
    mutable bool m_lastMatched = false;
};
} // namespace

TPlanStep *FindFile(TPlanStep *Step, const QString &Lib, const QString &File, const QString &Mbr,
                    const QString &SecondLib, const QString &SecondFile, const QString &SecondMbr,
                    bool ToEnd, const TPlanStep *After)
{
    const QStringView patterns[6] = {File, Lib, Mbr, SecondFile, SecondLib, SecondMbr};
    return search(Step, fileMatcher(patterns), ToEnd, After);
}

TPlanStep *FindStep(TPlanStep *Step, const QString &ClassName, bool ToEnd, const TPlanStep *After)
{
    return search(Step, KindMatcher(ClassName), ToEnd, After);
}

Ends FindEnds(TPlanStep *Step, const QString &File, const QString &ClassName)
{
    const QStringView any(u"*");
    const QStringView patterns[6] = {File, any, any, any, any, any};
    const auto file = fileMatcher(patterns);
    const KindMatcher kind(ClassName);
    TPlanStep *found[2] = {nullptr, nullptr};
    searchEnds(Step, [&](const TPlanStep *step) {
        return (file(step) ? 1u : 0u) | (kind(step) ? 2u : 0u);
    }, 3u, found);
    return {found[0], found[1]};
}

void prefetchChains(std::span<TPlanStep *const> chains)
{
    // A level of all the chains at a time: its steps do not wait on each other, so their
    // misses overlap. Each round reads what the round before asked for.
    std::vector<TPlanStep *> level;
    std::copy_if(chains.begin(), chains.end(), std::back_inserter(level),
                 [](const TPlanStep *step) { return step != nullptr; });
    std::vector<TPlanStep *> next;
    std::vector<const TJoin *> joins;
    std::vector<const PlanText *> names;
    while (!level.empty()) {
        for (const TPlanStep *step : level) {
            __builtin_prefetch(step);
            __builtin_prefetch(&step->Step);
            __builtin_prefetch(&step->Source);
        }
        next.clear();
        joins.clear();
        names.clear();
        for (TPlanStep *step : level) {
            __builtin_prefetch(step->Source.data());
            if (TPlanStep *below = step->Step.get())
                next.push_back(below);
            const Family family = familyOf(step);
            if (family == Family::Join) {
                const auto *join = static_cast<const TJoin *>(step);
                __builtin_prefetch(join->JoinSteps.data());
                joins.push_back(join);
            } else if (const PlanText *name = namedFile(step, family)) {
                __builtin_prefetch(name);
                names.push_back(name);
            }
        }
        for (const PlanText *name : names)
            __builtin_prefetch(name->data());
        for (const TJoin *join : joins) {
            for (const StepPtr &joined : join->JoinSteps) {
                if (joined)
                    next.push_back(joined.get());
            }
        }
        level.swap(next);
    }
}

} // namespace PlanSearch

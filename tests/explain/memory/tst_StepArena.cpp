// Where plan steps live, built with AddressSanitizer: steps made while a build runs come
// from its arena, outlive it safely, give their room to the next step of their size, and
// once all are freed the arena's blocks go back to the system; steps made outside a build
// stay on the general heap.

#include "explain/memory/BlockSupply.h"
#include "explain/memory/StepArena.h"
#include "explain/memory/StepArenaAllocator.h"
#include "explain/model/TSort.h"
#include "explain/model/TTableScan.h"

#include <QtTest>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace {
// Whether the page of this address is mapped in the process.
bool isMapped(const void *address)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    void *const start = reinterpret_cast<void *>(reinterpret_cast<std::uintptr_t>(address) & ~(page - 1));
    unsigned char resident = 0;
    return mincore(start, 1, &resident) == 0;
}
} // namespace

class tst_StepArena : public QObject
{
    Q_OBJECT

private slots:
    void stepsOutliveTheBuild();
    void freedRoomGoesToTheSameSize_data();
    void freedRoomGoesToTheSameSize();
    void heapStepsStayOnTheHeap();
    void aFreedPlanGivesItsBlocksBack();
    void aChainOfTwoBuildsFreedAtOnceEndsBoth();
    void stepsFreedElsewhereWhileTheBuildRuns();
    void buildsOnSeveralThreadsAtOnce();
    void listsOfAnyLengthOutliveTheBuild();
    void aGrownListsOldRoomIsFilled();
};

void tst_StepArena::stepsOutliveTheBuild()
{
    // Enough steps for several blocks, the large ones among them.
    std::vector<StepPtr> steps;
    {
        const StepArena::Scope build;
        for (int i = 0; i < 20000; ++i) {
            auto scan = std::make_unique<TTableScan>();
            scan->NamedFile = QStringLiteral("T%1").arg(i);
            scan->Step = std::make_unique<TSort>();
            steps.push_back(std::move(scan));
        }
    }
    // Freed out of order, each read first: the blocks must stay until the last goes.
    for (size_t i = 0; i < steps.size(); i += 2)
        steps[i].reset();
    for (size_t i = 1; i < steps.size(); i += 2) {
        const auto *scan = static_cast<const TTableScan *>(steps[i].get());
        QCOMPARE(scan->NamedFile, QStringLiteral("T%1").arg(i));
        QCOMPARE(scan->Step->className(), "TSort");
        steps[i].reset();
    }
}

void tst_StepArena::freedRoomGoesToTheSameSize_data()
{
    QTest::addColumn<bool>("sameKind");
    QTest::addColumn<bool>("reused");
    QTest::newRow("same size") << true << true;
    QTest::newRow("other size") << false << false;
}

void tst_StepArena::freedRoomGoesToTheSameSize()
{
    QFETCH(bool, sameKind);
    QFETCH(bool, reused);
    const StepArena::Scope build;
    auto replaced = std::make_unique<TTableScan>();
    const void *room = replaced.get();
    replaced.reset();
    const StepPtr next = sameKind ? StepPtr(std::make_unique<TTableScan>())
                                  : StepPtr(std::make_unique<TSort>());
    QCOMPARE(static_cast<const void *>(next.get()) == room, reused);
    QCOMPARE(next->Operation(), sameKind ? QStringLiteral("Table scan") : QStringLiteral("Sort"));
}

void tst_StepArena::heapStepsStayOnTheHeap()
{
    auto outside = std::make_unique<TTableScan>();
    outside->NamedFile = QStringLiteral("OUTSIDE");
    const void *room = outside.get();
    const StepArena::Scope build;
    // Freed during a build, a heap step goes back to the heap, not into the arena.
    outside.reset();
    const auto inside = std::make_unique<TTableScan>();
    QVERIFY(static_cast<const void *>(inside.get()) != room);
    inside->NamedFile = QStringLiteral("INSIDE");
    QCOMPARE(inside->NamedFile, QStringLiteral("INSIDE"));
}

void tst_StepArena::aFreedPlanGivesItsBlocksBack()
{
    // Once the last step of a build is freed, its blocks go back to the system: the
    // process keeps nothing of a plan it no longer shows.
    StepPtr step;
    {
        const StepArena::Scope build;
        step = std::make_unique<TSort>();
    }
    const void *room = step.get();
    QTRY_VERIFY(!BlockSupply::shared().preparing()); // no block mapped meanwhile
    QVERIFY(isMapped(room));
    step.reset();
    QVERIFY(!isMapped(room));
    QCOMPARE(BlockSupply::shared().waiting(), std::size_t(0));
}

void tst_StepArena::aChainOfTwoBuildsFreedAtOnceEndsBoth()
{
    // Freeing a chain counts its steps off their arenas in one go. With the steps of two
    // builds taking turns in the chain, both arenas must still end and give back their
    // blocks.
    StepPtr chain;
    const void *outerRoom = nullptr;
    const void *innerRoom = nullptr;
    {
        const StepArena::Scope outer;
        chain = std::make_unique<TSort>();
        outerRoom = chain.get();
        {
            const StepArena::Scope inner;
            chain->Step = std::make_unique<TSort>();
            innerRoom = chain->Step.get();
        }
        chain->Step->Step = std::make_unique<TSort>();
    }
    QTRY_VERIFY(!BlockSupply::shared().preparing());
    chain.reset();
    QVERIFY(!isMapped(outerRoom));
    QVERIFY(!isMapped(innerRoom));
}

void tst_StepArena::stepsFreedElsewhereWhileTheBuildRuns()
{
    // Steps of a running build freed on another thread cannot end its arena early: the
    // build goes on using its blocks, and they stay until its last step is freed.
    std::vector<StepPtr> steps;
    const StepArena::Scope build;
    for (int i = 0; i < 1000; ++i)
        steps.push_back(std::make_unique<TSort>());
    std::thread([&steps] { steps.clear(); }).join();
    auto scan = std::make_unique<TTableScan>();
    scan->NamedFile = QStringLiteral("AFTER");
    QCOMPARE(scan->NamedFile, QStringLiteral("AFTER"));
    QCOMPARE(scan->Operation(), QStringLiteral("Table scan"));
}

void tst_StepArena::buildsOnSeveralThreadsAtOnce()
{
    // Each build takes several blocks while the others take theirs: no block may serve
    // two builds, whether it was kept, prepared ahead or mapped on the spot.
    constexpr int builds = 4;
    constexpr int stepsEach = 20000;
    std::vector<std::vector<StepPtr>> plans(builds);
    std::latch start(builds);
    std::vector<std::thread> threads;
    for (int b = 0; b < builds; ++b) {
        threads.emplace_back([&plans, &start, b] {
            start.arrive_and_wait();
            const StepArena::Scope build;
            for (int i = 0; i < stepsEach; ++i) {
                auto scan = std::make_unique<TTableScan>();
                scan->NamedFile = QStringLiteral("B%1S%2").arg(b).arg(i);
                plans[size_t(b)].push_back(std::move(scan));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int b = 0; b < builds; ++b) {
        for (int i = 0; i < stepsEach; ++i) {
            const auto *scan = static_cast<const TTableScan *>(plans[size_t(b)][size_t(i)].get());
            QCOMPARE(scan->NamedFile, QStringLiteral("B%1S%2").arg(b).arg(i));
        }
    }
}

// A build's lists grow in its arena and, past a quarter of a block, on the heap; both
// kinds of room outlive the build.
void tst_StepArena::listsOfAnyLengthOutliveTheBuild()
{
    using List = std::vector<std::uint64_t, StepArenaAllocator<std::uint64_t>>;
    List kept;
    std::vector<StepPtr> steps;
    {
        const StepArena::Scope build;
        for (std::uint64_t i = 0; i < 1000000; ++i) {
            kept.push_back(i);
            if (i % 50000 == 0)
                steps.push_back(std::make_unique<TSort>());
        }
        List shortList{1, 2, 3};
        kept.push_back(shortList.back());
    }
    QCOMPARE(kept.size(), size_t(1000001));
    QCOMPARE(kept[999999], std::uint64_t(999999));
    QCOMPARE(kept.back(), std::uint64_t(3));
    steps.clear();
    kept.push_back(4); // grown once more, with no build open
    QCOMPARE(kept[500000], std::uint64_t(500000));
}

// The room a list leaves behind as it grows is filled by the steps made after it, before
// the build takes a new block: the build's long lists would otherwise leave blocks of
// room unused until it ends.
void tst_StepArena::aGrownListsOldRoomIsFilled()
{
    const StepArena::Scope build;
    StepList<std::uint64_t> list;
    std::vector<std::pair<const char *, const char *>> oldRooms;
    for (std::uint64_t i = 0; i < 8192; ++i) {
        if (list.size() == list.capacity() && !list.empty()) {
            const auto *const room = reinterpret_cast<const char *>(list.data());
            oldRooms.emplace_back(room, room + list.capacity() * sizeof(std::uint64_t));
        }
        list.push_back(i);
    }
    // More steps than a block holds.
    std::vector<StepPtr> steps;
    bool filled = false;
    for (int i = 0; i < 20000 && !filled; ++i) {
        steps.push_back(std::make_unique<TSort>());
        const auto *const at = reinterpret_cast<const char *>(steps.back().get());
        filled = std::any_of(oldRooms.begin(), oldRooms.end(),
                             [at](const auto &room) { return at >= room.first && at < room.second; });
    }
    QVERIFY(filled);
    QCOMPARE(list[8191], std::uint64_t(8191));
    QCOMPARE(steps.front()->className(), "TSort");
}

QTEST_APPLESS_MAIN(tst_StepArena)
#include "tst_StepArena.moc"

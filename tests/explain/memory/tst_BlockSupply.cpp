// Where the step arenas get their blocks, built with AddressSanitizer: blocks prepared
// ahead come in memory and cleared, the supply keeps no more than its bound, and a
// program ends while its threads are at work or asleep.

#include "explain/memory/BlockSupply.h"

#include <QtTest>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

namespace {
constexpr std::size_t blockSize = BlockSupply::blockSize;
const char exitOption[] = "--take-blocks-and-exit";

// How many of the block's pages are in memory; -1 when the block is not mapped.
int residentPages(const char *block)
{
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident(blockSize / page);
    if (mincore(const_cast<char *>(block), blockSize, resident.data()) != 0)
        return -1;
    return int(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

bool isZero(const char *block)
{
    return std::all_of(block, block + blockSize, [](char c) { return c == 0; });
}

// A program that uses the shared supply and returns from main: its threads are
// preparing (`busy`) or asleep when it ends.
int takeBlocksAndExit(bool busy)
{
    BlockSupply &supply = BlockSupply::shared();
    char *const block = supply.take();
    block[0] = 1;
    supply.give(block);
    while (!busy && supply.preparing())
        std::this_thread::yield();
    return 0;
}
} // namespace

class tst_BlockSupply : public QObject
{
    Q_OBJECT

private slots:
    void blocksPreparedAheadComeReady();
    void theBoundHolds();
    void droppedWhileItsThreadsStart();
    void theProgramEnds_data();
    void theProgramEnds();
};

void tst_BlockSupply::blocksPreparedAheadComeReady()
{
    BlockSupply supply(8, 3);
    QCOMPARE(supply.waiting(), std::size_t(0)); // nothing is prepared before a build takes
    std::vector<char *> taken{supply.take()};
    QTRY_VERIFY(!supply.preparing());
    QCOMPARE(supply.waiting(), std::size_t(3));
    const auto page = int(blockSize / std::size_t(sysconf(_SC_PAGESIZE)));
    for (int i = 0; i < 3; ++i) {
        char *const block = supply.take();
        QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % blockSize, std::uintptr_t(0));
        QCOMPARE(residentPages(block), page);
        QVERIFY(isZero(block));
        std::memset(block, 0x5a, blockSize);
        taken.push_back(block);
    }
    QCOMPARE(std::set<char *>(taken.begin(), taken.end()).size(), taken.size());
    // Taken the last prepared block, the threads prepare more, up to the same number.
    QTRY_VERIFY(!supply.preparing());
    QCOMPARE(supply.waiting(), std::size_t(3));
    for (char *const block : taken)
        supply.give(block);
    QCOMPARE(supply.waiting(), std::size_t(7));
}

void tst_BlockSupply::droppedWhileItsThreadsStart()
{
    // The first thread starts the others: a supply dropped meanwhile stops them all
    // (a thread left running would touch the freed supply and fail the sanitizer).
    for (int i = 0; i < 50; ++i) {
        BlockSupply supply(4, 2);
        if (i % 2)
            supply.give(supply.take());
    }
}

void tst_BlockSupply::theBoundHolds()
{
    BlockSupply supply(4, 2);
    std::vector<char *> taken;
    // One at a time, the threads done each time, so that what they prepare is known.
    const auto takeBlocks = [&supply, &taken](int count) {
        for (int i = 0; i < count; ++i) {
            taken.push_back(supply.take());
            taken.back()[0] = 1; // in use, as a build would use it
            QTRY_VERIFY(!supply.preparing());
        }
    };
    // Blocks lent and waiting stay within the bound: with three lent, one more is ready.
    takeBlocks(3);
    QCOMPARE(supply.waiting(), std::size_t(1));
    takeBlocks(4);
    QCOMPARE(supply.waiting(), std::size_t(0));
    for (char *const block : taken)
        supply.give(block);
    QCOMPARE(supply.waiting(), std::size_t(4));
    // The blocks given beyond the bound went back to the system; the kept ones stay in
    // memory, and the next build as large takes them and no other.
    std::set<char *> kept;
    std::copy_if(taken.begin(), taken.end(), std::inserter(kept, kept.end()),
                 [](const char *block) { return residentPages(block) > 0; });
    QCOMPARE(kept.size(), std::size_t(4));
    taken.clear();
    takeBlocks(4);
    QCOMPARE(supply.waiting(), std::size_t(0));
    QCOMPARE(std::set<char *>(taken.begin(), taken.end()), kept);
    for (char *const block : taken)
        supply.give(block);
    QCOMPARE(supply.waiting(), std::size_t(4));
}

void tst_BlockSupply::theProgramEnds_data()
{
    QTest::addColumn<bool>("busy");
    QTest::newRow("threads preparing") << true;
    QTest::newRow("threads asleep") << false;
}

void tst_BlockSupply::theProgramEnds()
{
    QFETCH(bool, busy);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        char self[] = "/proc/self/exe";
        char option[sizeof exitOption];
        std::memcpy(option, exitOption, sizeof exitOption);
        char mode[] = "busy";
        char asleep[] = "asleep";
        char *const argv[] = {self, option, busy ? mode : asleep, nullptr};
        execv(self, argv);
        _exit(127);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), "the program was ended by a signal");
    QCOMPARE(WEXITSTATUS(status), 0);
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], exitOption) == 0)
        return takeBlocksAndExit(std::strcmp(argv[2], "busy") == 0);
    tst_BlockSupply test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_BlockSupply.moc"

// Shows a grid offscreen over 10,000 and over 1,000,000 rows by 10 columns and prints,
// for each, the time to the first screen after the rows arrived, a header-click sort
// (beside std::stable_sort of the same values as std::string, in the same rounds) and
// scrolling to the end, and the result set's sort alone (of the same rows again): the
// first (cold) run and the median and spread of the warm ones, the measures taking
// turns round by round; and how the first screen of the largest result compares with
// that of the smallest, round by round.
//
//   bench_TBsDataGrid [rounds]      (default 5)

#include "bench/common/Timings.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/RowStore.h"
#include "hostaccess/TBsColumn.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/WireConstants.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 10;
constexpr int kSortColumn = 1; // a text column

std::unique_ptr<TBsResults> makeResults(int rowCount)
{
    auto results = std::make_unique<TBsResults>();
    for (int c = 0; c < kColumns; ++c) {
        const bool number = c % 3 == 0;
        results->describeField(QStringLiteral("COL%1").arg(c),
                               number ? Wire::RemoteLong : Wire::RemoteChar, number ? 4 : 12, c, 13);
        results->ColList.back()->Visible = true;
        results->ColList.back()->DspWidth = 80;
    }
    QRandomGenerator random(42);
    RowStore rows;
    std::vector<QByteArray> values(kColumns);
    std::vector<QByteArrayView> views(kColumns);
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            values[size_t(c)] = c % 3 == 0 ? QByteArray::number(random.bounded(1000000))
                                           : QByteArray("NAME") + QByteArray::number(random.bounded(99999));
            views[size_t(c)] = values[size_t(c)];
        }
        rows.appendRow(views.data(), kColumns);
    }
    results->appendRows(std::move(rows));
    return results;
}

void paint(TBsDataGrid &grid)
{
    grid.viewport()->repaint();
    QCoreApplication::processEvents();
}

// A grid that already showed some rows, as in the program: fonts and glyphs are
// ready before the big result arrives.
std::unique_ptr<TBsResults> warmUpRows(const TBsResults &like)
{
    auto warmUp = std::make_unique<TBsResults>();
    for (const auto &column : like.ColList) {
        warmUp->describeField(column->Name, column->NativeType, column->NativeLen, column->DataPos, 13);
        warmUp->ColList.back()->Visible = true;
    }
    RowStore warmRows;
    for (int r = 0; r < 100; ++r)
        warmRows.appendRow(std::vector<QByteArrayView>(kColumns, "WARM 123").data(), kColumns);
    warmUp->appendRows(std::move(warmRows));
    return warmUp;
}

struct GridTimings
{
    Timings firstScreen, sort, resultSort, baseline, scroll;
};

// One round over one result: the grid shows it, sorts it by a header click and
// scrolls to its end; the baseline sorts the same values as std::string.
void measureRound(TBsDataGrid &grid, TBsResults &results, TBsResults &warmUp,
                  const std::vector<std::string> &values, GridTimings &timings)
{
    grid.Exchange(QString(), &warmUp, false);
    paint(grid);
    timings.firstScreen.add(secondsOf([&] {
        grid.Exchange(QString(), &results, false);
        paint(grid);
    }));
    timings.sort.add(secondsOf([&] {
        emit grid.horizontalHeader()->sectionClicked(kSortColumn);
        paint(grid);
    }));
    TBsColumn &column = *results.ColList[kSortColumn];
    timings.resultSort.add(secondsOf([&] { results.SortColumn(column.DataPos, &column); }));
    std::vector<std::string> sorted = values;
    timings.baseline.add(secondsOf([&] {
        std::stable_sort(sorted.begin(), sorted.end(), [](const std::string &a, const std::string &b) { return b < a; });
    }));
    timings.scroll.add(secondsOf([&] {
        grid.scrollToBottom();
        paint(grid);
    }));
}

void print(int rows, const GridTimings &timings)
{
    std::printf("%d rows by %d columns\n", rows, kColumns);
    timings.firstScreen.print("  first screen", 1000, "ms");
    timings.sort.print("  header-click sort and repaint", 1000, "ms");
    timings.resultSort.print("  result set's sort alone", 1000, "ms");
    timings.baseline.print("  std::stable_sort, std::string", 1000, "ms");
    Timings::printRatio("  sort / std::stable_sort", timings.sort, timings.baseline);
    Timings::printRatio("  result set's sort / std::stable_sort", timings.resultSort, timings.baseline);
    timings.scroll.print("  scroll to the end", 1000, "ms");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const std::vector<int> sizes{10'000, 1'000'000};
    std::vector<std::unique_ptr<TBsResults>> results;
    std::vector<std::vector<std::string>> values;
    for (int rows : sizes) {
        results.push_back(makeResults(rows));
        std::vector<std::string> column;
        column.reserve(size_t(rows));
        for (int r = 0; r < rows; ++r)
            column.push_back(results.back()->RowList().rawValue(r, kSortColumn).toByteArray().toStdString());
        values.push_back(std::move(column));
    }
    std::unique_ptr<TBsResults> warmUp = warmUpRows(*results.front());

    TBsDataGrid grid;
    grid.resize(1200, 800);
    grid.show();
    std::vector<GridTimings> timings(sizes.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < sizes.size(); ++i) {
            const size_t at = (i + size_t(round)) % sizes.size();
            measureRound(grid, *results[at], *warmUp, values[at], timings[at]);
        }
    }
    for (size_t i = 0; i < sizes.size(); ++i)
        print(sizes[i], timings[i]);
    Timings::printRatio("first screen, largest / smallest", timings.back().firstScreen,
                        timings.front().firstScreen);
    grid.Exchange(QString(), new TBsResults, true); // let go of the rows before they go
    return 0;
}

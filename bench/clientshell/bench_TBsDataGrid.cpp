// Shows a grid over 1,000,000 rows by 10 columns offscreen and prints the time to the
// first screen, a header-click sort (beside std::stable_sort of the same values in the
// same run) and scrolling to the end.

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
#include <vector>

namespace {

constexpr int kRows = 1'000'000;
constexpr int kColumns = 10;
constexpr int kSortColumn = 1; // a text column

std::unique_ptr<TBsResults> makeResults()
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
    for (int r = 0; r < kRows; ++r) {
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

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void paint(TBsDataGrid &grid)
{
    grid.viewport()->repaint();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::unique_ptr<TBsResults> results = makeResults();
    std::vector<QString> sortValues;
    sortValues.reserve(kRows);
    for (int r = 0; r < kRows; ++r)
        sortValues.push_back(results->value(*results->ColList[kSortColumn], r));

    TBsDataGrid grid;
    grid.resize(1200, 800);
    grid.show();
    // A grid that already showed some rows, as in the program: fonts and glyphs are
    // ready before the big result arrives.
    auto warmUp = std::make_unique<TBsResults>();
    for (const auto &column : results->ColList) {
        warmUp->describeField(column->Name, column->NativeType, column->NativeLen, column->DataPos, 13);
        warmUp->ColList.back()->Visible = true;
    }
    RowStore warmRows;
    for (int r = 0; r < 100; ++r)
        warmRows.appendRow(std::vector<QByteArrayView>(kColumns, "WARM 123").data(), kColumns);
    warmUp->appendRows(std::move(warmRows));
    grid.Exchange(QString(), warmUp.get(), false);
    paint(grid);

    QElapsedTimer timer;
    timer.start();
    grid.Exchange(QString(), results.get(), false);
    const double load = elapsedMs(timer);
    paint(grid);
    const double firstScreen = elapsedMs(timer);

    timer.restart();
    emit grid.horizontalHeader()->sectionClicked(kSortColumn);
    paint(grid);
    const double gridSort = elapsedMs(timer);

    timer.restart();
    std::stable_sort(sortValues.begin(), sortValues.end(),
                     [](const QString &a, const QString &b) { return b < a; });
    const double baselineSort = elapsedMs(timer);

    timer.restart();
    grid.scrollToBottom();
    paint(grid);
    const double scroll = elapsedMs(timer);

    std::printf("rows: %d, columns: %d\n", kRows, kColumns);
    std::printf("first screen after the rows arrived: %.1f ms (headings and rows %.1f ms)\n",
                firstScreen, load);
    std::printf("header-click sort (with reload and repaint): %.1f ms\n", gridSort);
    std::printf("std::stable_sort of the same values: %.1f ms (ratio %.2f)\n", baselineSort,
                gridSort / baselineSort);
    std::printf("scroll to the end: %.1f ms\n", scroll);
    grid.Exchange(QString(), new TBsResults, true); // let go of the rows before they go
    return 0;
}

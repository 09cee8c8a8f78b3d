// Shows a grid offscreen over 10,000 and over 1,000,000 rows by 10 columns whose values
// have the shapes of real columns, and prints for each size the time to the first
// screen after the rows arrived and to scroll to the end, and for each key shape a
// header click (the sort, the reload and the repaint) beside std::stable_sort of the
// same values as std::string, in the order the grid holds them and in the click's
// direction, in the same rounds; and the result set's sort alone. Each round brings a
// new result of the same shapes, as a refresh does, so that a round's first click on
// a column is a user's first click after a refresh; once every key shape had its first
// click, each has a second one, on rows it sorted before (sorted by another column
// since). The measures take turns round by round;
// medians and spread are of the rounds after the first. The first clicks of fresh
// processes (the benchmark starts itself as many times as it has rounds, for each shape
// and size) are where the click is the first sort the program makes.
//
//   bench_TBsDataGrid [rounds] [rows...]      (default 5 rounds over 10,000 and 1,000,000 rows)
//   bench_TBsDataGrid --cold <rows> <column> <seed>  (one fresh process's first click and
//                                              its baseline, printed in seconds)

#include "bench/common/Offscreen.h"
#include "bench/common/Spread.h"
#include "bench/common/Timings.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/RowStore.h"
#include "hostaccess/TBsColumn.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/WireConstants.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A column of the benchmark's rows: its values drawn for row `row`.
struct Shape
{
    const char *name;
    QByteArray (*value)(QRandomGenerator &random, int row);
    bool sorted; // a key shape the benchmark sorts on
};

QByteArray letters(QRandomGenerator &random, int from, int to)
{
    QByteArray text(random.bounded(from, to + 1), ' ');
    for (char &c : text)
        c = char('A' + random.bounded(26));
    return text;
}

QByteArray padded(int number, int width)
{
    return QByteArray::number(number).rightJustified(width, '0');
}

const Shape shapes[] = {
    {"row number", [](QRandomGenerator &, int row) { return QByteArray::number(row + 1); }, false},
    {"random names", [](QRandomGenerator &random, int) { return letters(random, 3, 10); }, true},
    {"timestamps",
     [](QRandomGenerator &random, int) {
         return "2026-03-" + padded(random.bounded(1, 29), 2) + '-' + padded(random.bounded(24), 2) + '.'
                + padded(random.bounded(60), 2) + '.' + padded(random.bounded(60), 2) + '.'
                + padded(random.bounded(1000000), 6);
     },
     true},
    {"job names",
     [](QRandomGenerator &random, int) {
         static const char *const jobs[] = {"QZDASOINIT", "QZRCSRVS", "QPADEV0001", "DSP01", "NIGHTLY",
                                            "PAYROLL", "QZSOSIGN", "QSQSRVR"};
         return padded(random.bounded(1000000), 6) + "/USER" + padded(random.bounded(40), 2) + '/'
                + jobs[random.bounded(8)];
     },
     true},
    {"texts sharing a long prefix",
     [](QRandomGenerator &random, int) {
         return "/QSYS.LIB/PRODDTA.LIB/QRPGLESRC.FILE/PGM" + padded(random.bounded(100000), 5) + ".MBR";
     },
     true},
    {"numbers as text",
     [](QRandomGenerator &random, int) {
         return QByteArray::number((random.bounded(2000000) - 1000000) / 100.0, 'f', 2);
     },
     true},
    {"mixed", // part codes: some all digits, some not
     [](QRandomGenerator &random, int) {
         return random.bounded(2) ? QByteArray::number(random.bounded(100000))
                                  : letters(random, 1, 2) + QByteArray::number(random.bounded(10000));
     },
     true},
    {"city", [](QRandomGenerator &random, int) { return letters(random, 5, 12); }, false},
    {"status", [](QRandomGenerator &random, int) { return QByteArray(1, "AIHC"[random.bounded(4)]); }, false},
    {"note", [](QRandomGenerator &random, int) { return "Order note " + QByteArray::number(random.bounded(100003)); }, false},
};
constexpr int kColumns = int(std::size(shapes));

// A result of `rowCount` rows of the shapes above, its values drawn from `seed`.
std::unique_ptr<TBsResults> makeResults(int rowCount, quint32 seed)
{
    auto results = std::make_unique<TBsResults>();
    for (int c = 0; c < kColumns; ++c) {
        results->describeField(QString::fromLatin1(shapes[c].name), Wire::RemoteChar, 40, c, 13);
        results->ColList.back()->Visible = true;
        results->ColList.back()->DspWidth = 80;
    }
    QRandomGenerator random(seed);
    RowStore rows;
    std::vector<QByteArray> values(kColumns);
    std::vector<QByteArrayView> views(kColumns);
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            values[size_t(c)] = shapes[c].value(random, r);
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

// Lets the window finish what new rows left to paint beside the table (its scroll
// bars are repainted at the next screen refresh, not at once): a user's click comes
// long after, and must not be timed with it.
void settle()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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

// The column's values as the grid holds them now.
std::vector<std::string> valuesOf(const TBsResults &results, int column)
{
    std::vector<std::string> values;
    values.reserve(size_t(results.rowCount()));
    for (int r = 0; r < results.rowCount(); ++r)
        values.push_back(results.RowList().rawValue(r, column).toByteArray().toStdString());
    return values;
}

// The baseline: the values sorted as the click sorts them (a column clicked for the
// first time sorts descending, the next click ascending).
double baselineSort(std::vector<std::string> values, bool descending)
{
    return secondsOf([&] {
        if (descending)
            std::stable_sort(values.begin(), values.end(), [](const std::string &a, const std::string &b) { return b < a; });
        else
            std::stable_sort(values.begin(), values.end());
    });
}

// A click on the column's heading, timed to the repaint: the window paints what the
// click left to paint (the cells it changed, the heading), as for a user.
double click(TBsDataGrid &grid, int column)
{
    return secondsOf([&] {
        emit grid.horizontalHeader()->sectionClicked(column);
        QCoreApplication::processEvents();
    });
}

// The descending flag the next click on `column` will use.
bool nextClickDescending(TBsDataGrid &grid, int column)
{
    return !(grid.LastSortedColumnIndex() == column && grid.isDescending());
}

struct ShapeTimings
{
    // a round's first click on the column, on rows it has not sorted yet, and a second
    // click once the other columns were clicked, each beside its baseline
    Spread click, baseline, again, againBaseline, resultSort;
    Spread coldClick, coldBaseline; // the first click of fresh processes
};

struct GridTimings
{
    Spread firstScreen, scroll;
    std::vector<ShapeTimings> shapes = std::vector<ShapeTimings>(kColumns);
};

// A click on `column` and the baseline sort of the same values, in the click's
// direction, in the order given.
void clickBeside(TBsDataGrid &grid, const TBsResults &results, int column, bool baselineFirst, Spread &clicks,
                 Spread &baselines)
{
    const std::vector<std::string> before = valuesOf(results, column);
    const bool descending = nextClickDescending(grid, column);
    if (baselineFirst) {
        baselines.add(baselineSort(before, descending));
        clicks.add(click(grid, column));
    } else {
        clicks.add(click(grid, column));
        baselines.add(baselineSort(before, descending));
    }
}

// One round over a new result of `rows` rows, as a refresh brings: the grid shows it,
// each key shape is sorted by a first click, then each by a second one, each click
// beside the baseline on the same values, and the grid scrolls to its end. The first
// round warms up and is not kept.
void measureRound(TBsDataGrid &grid, std::unique_ptr<TBsResults> &shown, int rows, TBsResults &warmUp,
                  GridTimings &timings, int round)
{
    GridTimings discarded;
    GridTimings &kept = round == 0 ? discarded : timings;
    std::unique_ptr<TBsResults> results = makeResults(rows, quint32(1000 + round));
    grid.Exchange(QString(), &warmUp, false);
    paint(grid);
    shown = std::move(results); // the rows of the round before go
    kept.firstScreen.add(secondsOf([&] {
        grid.Exchange(QString(), shown.get(), false);
        grid.repaint(); // the table, its headings and its scroll bars
        QCoreApplication::processEvents();
    }));
    settle();
    // Each pass starts one shape later each round: a first click on each key shape,
    // then a second click on each, on rows sorted by another column since.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kColumns; ++i) {
            const int c = (i + round) % kColumns;
            if (!shapes[c].sorted)
                continue;
            ShapeTimings &shape = kept.shapes[size_t(c)];
            const bool baselineFirst = (round + pass) % 2 == 0;
            if (pass == 0) {
                clickBeside(grid, *shown, c, baselineFirst, shape.click, shape.baseline);
                continue;
            }
            clickBeside(grid, *shown, c, baselineFirst, shape.again, shape.againBaseline);
            TBsColumn &column = *shown->ColList[size_t(c)];
            shape.resultSort.add(secondsOf([&] { shown->SortColumn(column.DataPos, &column); }));
        }
    }
    kept.scroll.add(secondsOf([&] {
        grid.scrollToBottom();
        paint(grid);
    }));
}

// One fresh process's first click on a column and its first baseline sort.
int coldRun(int rows, int column, quint32 seed)
{
    const std::unique_ptr<TBsResults> results = makeResults(rows, seed);
    const std::unique_ptr<TBsResults> warmUp = warmUpRows(*results);
    TBsDataGrid grid;
    grid.resize(1200, 800);
    grid.show();
    grid.Exchange(QString(), warmUp.get(), false);
    paint(grid);
    grid.Exchange(QString(), results.get(), false);
    paint(grid);
    settle();
    const std::vector<std::string> before = valuesOf(*results, column);
    const bool descending = nextClickDescending(grid, column);
    const double clickSeconds = click(grid, column);
    const double baselineSeconds = baselineSort(before, descending);
    std::printf("%.9f %.9f\n", clickSeconds, baselineSeconds);
    grid.Exchange(QString(), new TBsResults, true); // let go of the rows before they go
    return 0;
}

// `processes` first clicks of each key shape at `rows`, each from a fresh process, the
// shapes in turns.
bool addColdRuns(int rows, int processes, GridTimings &timings)
{
    for (int p = 0; p < processes; ++p) {
        for (int c = 0; c < kColumns; ++c) {
            if (!shapes[c].sorted)
                continue;
            QProcess process;
            process.start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--cold"), QString::number(rows), QString::number(c), QString::number(p + 1)});
            if (!process.waitForFinished(600000) || process.exitCode() != 0)
                return false;
            const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
            if (figures.size() != 2)
                return false;
            timings.shapes[size_t(c)].coldClick.add(figures[0].toDouble());
            timings.shapes[size_t(c)].coldBaseline.add(figures[1].toDouble());
        }
    }
    return true;
}

void print(int rows, const GridTimings &timings)
{
    std::printf("%d rows by %d columns\n", rows, kColumns);
    timings.firstScreen.print("first screen", "ms", 1000);
    timings.scroll.print("scroll to the end", "ms", 1000);
    for (int c = 0; c < kColumns; ++c) {
        if (!shapes[c].sorted)
            continue;
        const ShapeTimings &shape = timings.shapes[size_t(c)];
        std::printf("  %s\n", shapes[c].name);
        shape.click.print("  first click after a refresh", "ms", 1000);
        shape.baseline.print("  std::stable_sort, std::string", "ms", 1000);
        Spread::ratios(shape.click, shape.baseline).print("  first click / std::stable_sort", " ", 1);
        shape.again.print("  click again, after the others", "ms", 1000);
        Spread::ratios(shape.again, shape.againBaseline).print("  click again / std::stable_sort", " ", 1);
        shape.resultSort.print("  result set's sort alone", "ms", 1000);
        shape.coldClick.print("  fresh process, first click", "ms", 1000);
        Spread::ratios(shape.coldClick, shape.coldBaseline).print("  fresh process / std::stable_sort", " ", 1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--cold")
        return coldRun(std::atoi(argv[2]), std::atoi(argv[3]), quint32(std::atoi(argv[4])));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {10'000, 1'000'000};
    std::vector<GridTimings> timings(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (!addColdRuns(sizes[i], rounds, timings[i])) {
            std::fprintf(stderr, "bench_TBsDataGrid: a cold run failed\n");
            return 1;
        }
    }
    std::unique_ptr<TBsResults> warmUp = warmUpRows(*makeResults(1, 1));
    std::vector<std::unique_ptr<TBsResults>> shown(sizes.size());

    TBsDataGrid grid;
    grid.resize(1200, 800);
    grid.show();
    for (int round = 0; round <= rounds; ++round) {
        for (size_t i = 0; i < sizes.size(); ++i) {
            const size_t at = (i + size_t(round)) % sizes.size();
            measureRound(grid, shown[at], sizes[at], *warmUp, timings[at], round);
        }
    }
    for (size_t i = 0; i < sizes.size(); ++i)
        print(sizes[i], timings[i]);
    grid.Exchange(QString(), new TBsResults, true); // let go of the rows before they go
    return 0;
}

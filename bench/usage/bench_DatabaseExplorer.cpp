// Expands, in the database explorer, the file list of a library of 10,000 files and
// the field list of a file of 1,000 fields, against an in-process host simulator over
// loopback, and shows each list's Explore view. The two expansions alternate, each on
// a new window; prints the first (cold) run, then the median, minimum and maximum.
// Also prints how long the simulator took to catalogue the library.
//
//   bench_DatabaseExplorer [rounds]      (default 7)

#include "bench/BenchHost.h"
#include "clientshell/widgets/TMSTreeNode.h"
#include "clientshell/widgets/TMSTreeView.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/TBsSysList.h"
#include "hostsim/catalogue/CatalogueFiles.h"
#include "hostsim/storage/HostStorage.h"
#include "usage/explorer/TDBIAForm.h"

#include <QElapsedTimer>
#include <QTabBar>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFiles = 10000;
constexpr int kFields = 1000;
const QString library = QStringLiteral("BIGLIB");

int fail(const char *what)
{
    std::fprintf(stderr, "bench_DatabaseExplorer: %s\n", what);
    return 1;
}

// A library of kFiles - 1 small tables and WIDE, a table of kFields fields.
bool populate(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    QByteArray script = "PRAGMA journal_mode = WAL; BEGIN;";
    for (int i = 1; i < kFiles; ++i)
        script += "CREATE TABLE FILE" + QByteArray::number(i).rightJustified(5, '0')
                  + " (ID INTEGER PRIMARY KEY, NAME CHAR(20), AMOUNT DECIMAL(9,2));";
    static const char *const types[] = {"CHAR(10)", "VARCHAR(40)", "DECIMAL(11,2)", "INTEGER", "TIMESTAMP"};
    QByteArray wide = "CREATE TABLE WIDE (";
    for (int i = 1; i <= kFields; ++i)
        wide += (i > 1 ? ", F" : "F") + QByteArray::number(i).rightJustified(4, '0') + ' ' + types[i % 5];
    script += wide + "); COMMIT;";
    char *error = nullptr;
    const bool ok = sqlite3_exec(db, script.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "sqlite: %s\n", error);
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

QTreeWidgetItem *child(QTreeWidgetItem *parent, const QString &caption)
{
    parent->setExpanded(true);
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == caption)
            return parent->child(i);
    }
    return nullptr;
}

struct Timing
{
    double expandMs = 0;
    double exploreMs = 0;
    int children = 0;
};

// On a new window: the node at `path` is reached untimed, then expanded and shown.
Timing expand(const QStringList &path)
{
    TDBIAForm form;
    form.resize(1000, 600);
    form.show();
    auto *tree = form.findChild<TMSTreeView *>(QStringLiteral("DbaTree"));
    QTreeWidgetItem *node = tree->topLevelItem(0);
    for (const QString &caption : path)
        node = node ? child(node, caption) : nullptr;
    if (!node)
        return {};
    QElapsedTimer timer;
    timer.start();
    node->setExpanded(true);
    Timing timing;
    timing.expandMs = timer.nsecsElapsed() / 1e6;
    timing.children = node->childCount();
    timer.restart();
    form.findChild<QTabBar *>(QStringLiteral("InfoTab"))->setCurrentIndex(TDBIAForm::ExploreTab);
    tree->setSelected(TMSTreeView::node(node));
    timing.exploreMs = timer.nsecsElapsed() / 1e6;
    return timing;
}

void report(const char *what, std::vector<double> times)
{
    const double cold = times.front();
    times.erase(times.begin());
    std::sort(times.begin(), times.end());
    std::printf("%-34s cold %8.1f ms   median %8.1f ms   min %8.1f   max %8.1f  (%zu warm runs)\n", what, cold,
                times[times.size() / 2], times.front(), times.back(), times.size());
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = std::max(2, argc > 1 ? std::atoi(argv[1]) : 7);
    BenchHost bench(argc, argv, "bench_DatabaseExplorer");
    if (!bench.init())
        return 1;
    const HostStorage storage(bench.hostDir());
    if (!populate(storage.libraryPath(library)))
        return fail("cannot create the library");
    QElapsedTimer catalogueTimer;
    catalogueTimer.start();
    QString error;
    if (!CatalogueFiles(storage).refresh(&error))
        return fail(qPrintable(error));
    std::printf("simulator: %d files and %d fields catalogued in %.1f s\n", kFiles, kFields,
                catalogueTimer.nsecsElapsed() / 1e9);

    if (!bench.start())
        return 1;
    ActiveSystem::setSystemList(&bench.systems());

    const QStringList files = {QStringLiteral("Libraries"), library, QStringLiteral("Physical files")};
    const QStringList fields = files + QStringList{QStringLiteral("WIDE"), QStringLiteral("Fields")};
    std::vector<double> fileExpand, fileExplore, fieldExpand, fieldExplore;
    for (int round = 0; round < rounds; ++round) {
        const Timing fileRun = expand(files);
        const Timing fieldRun = expand(fields);
        if (fileRun.children != kFiles || fieldRun.children != kFields)
            return fail("the lists did not hold every file and field");
        fileExpand.push_back(fileRun.expandMs);
        fileExplore.push_back(fileRun.exploreMs);
        fieldExpand.push_back(fieldRun.expandMs);
        fieldExplore.push_back(fieldRun.exploreMs);
    }
    report("expand a library's 10,000 files", fileExpand);
    report("  then its Explore view", fileExplore);
    report("expand a file's 1,000 fields", fieldExpand);
    report("  then its Explore view", fieldExplore);
    ActiveSystem::setSystemList(nullptr);
    return 0;
}

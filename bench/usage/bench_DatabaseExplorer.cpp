// Expands, in the database explorer, the file list of a library of 10,000 files and
// the field list of a file of 1,000 fields, against an in-process host simulator over
// loopback, up to the tree painted with the new nodes, and shows each list's Explore
// view. Beside them SQLite alone runs the explorer's select of the files on the
// simulator's catalogue file, every value read as text: the floor. The measures take
// turns, each expansion on a new window; prints the first (cold) run, the median and
// spread of the others, and the ratio to SQLite alone round by round. Also prints how
// long the simulator took to catalogue the library. The cold expansion is the first of
// the process and the session's first statement, as a user meets it: the session
// signed on and the window open (both untimed) before it.
//
//   bench_DatabaseExplorer [rounds]      (default 7)

#include "bench/BenchHost.h"
#include "bench/common/Timings.h"
#include "clientshell/widgets/TMSTreeNode.h"
#include "clientshell/widgets/TMSTreeView.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/TBsSysList.h"
#include "hostsim/catalogue/CatalogueFiles.h"
#include "hostsim/storage/HostStorage.h"
#include "usage/explorer/ExplorerQueries.h"
#include "usage/explorer/TDBIAForm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTabBar>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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
    // Until the user sees the nodes: the tree lays its rows out and paints them.
    tree->viewport()->repaint();
    QCoreApplication::processEvents();
    Timing timing;
    timing.expandMs = timer.nsecsElapsed() / 1e6;
    timing.children = node->childCount();
    timer.restart();
    form.findChild<QTabBar *>(QStringLiteral("InfoTab"))->setCurrentIndex(TDBIAForm::ExploreTab);
    tree->setSelected(TMSTreeView::node(node));
    timing.exploreMs = timer.nsecsElapsed() / 1e6;
    return timing;
}

// The explorer's select of the library's physical files, stepped through by SQLite on
// a connection of its own, every value read as text; the number of rows.
int selectAlone(const QString &catalogueFile)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(catalogueFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    const QByteArray sql = ExplorerQueries::filesOf(library, QStringLiteral("'PF','TB'")).toUtf8();
    sqlite3_stmt *statement = nullptr;
    int rows = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) == SQLITE_OK) {
        const int columns = sqlite3_column_count(statement);
        size_t bytes = 0;
        for (rows = 0; sqlite3_step(statement) == SQLITE_ROW; ++rows) {
            for (int i = 0; i < columns; ++i) {
                sqlite3_column_text(statement, i);
                bytes += size_t(sqlite3_column_bytes(statement, i));
            }
        }
        rows = bytes > 0 ? rows : -1;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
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

    const QString catalogueFile = storage.libraryPath(CatalogueFiles::library());
    const QStringList files = {QStringLiteral("Libraries"), library, QStringLiteral("Physical files")};
    const QStringList fields = files + QStringList{QStringLiteral("WIDE"), QStringLiteral("Fields")};
    Timings fileExpand, fileExplore, fieldExpand, fieldExplore, alone;
    bool complete = true;
    const std::vector<std::function<void()>> measures = {
        [&] {
            const Timing run = expand(files);
            complete = complete && run.children == kFiles;
            fileExpand.add(run.expandMs / 1e3);
            fileExplore.add(run.exploreMs / 1e3);
        },
        [&] {
            int rows = 0;
            alone.add(secondsOf([&] { rows = selectAlone(catalogueFile); }));
            complete = complete && rows == kFiles;
        },
        [&] {
            const Timing run = expand(fields);
            complete = complete && run.children == kFields;
            fieldExpand.add(run.expandMs / 1e3);
            fieldExplore.add(run.exploreMs / 1e3);
        },
    };
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < measures.size(); ++i)
            measures[(i + size_t(round)) % measures.size()]();
        if (!complete)
            return fail("the lists did not hold every file and field");
    }
    fileExpand.print("expand a library's 10,000 files", 1e3, "ms");
    alone.print("  the same select, SQLite alone", 1e3, "ms");
    fileExplore.print("  then its Explore view", 1e3, "ms");
    fieldExpand.print("expand a file's 1,000 fields", 1e3, "ms");
    fieldExplore.print("  then its Explore view", 1e3, "ms");
    Timings::printRatio("files expanded / SQLite alone", fileExpand, alone);
    std::printf("cold: the process's first expansion, the signed-on session's first statement\n");
    ActiveSystem::setSystemList(nullptr);
    return 0;
}

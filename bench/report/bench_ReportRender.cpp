// Runs a report of 100,000 rows grouped on one column with subtotals and totals over a
// SQLite file through a real unixODBC data source, and prints the time from the query
// to the first page on screen (rows read over ODBC, sorted and counted, the first page
// laid out and painted, the preview's first chunk of the rest laid out) beside the
// time `sqlite3 -csv` takes to write the same rows in the report's order, the two
// taken in turns, round by round; then the time to export every page of the last one
// to PDF. Prints the first (cold) run of each, then the median and spread of the
// others, and the ratio round by round. A small window with a little text is shown
// first, as the program's window is up before a user runs a report; as in the program,
// the query runs on a worker while the report's window, already shown, paints.
//
//   bench_ReportRender [rounds]      (default 7)

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportQuery.h"
#include "tests/fixtures/SqliteDataSource.h"

#include "bench/common/Offscreen.h"
#include "bench/common/Timings.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 100'000;
const QString dataSource = QStringLiteral("PILVARO_BENCH");

const char *const definitionText =
    "title: CPU usage by user\n"
    "sql: SELECT USERID, JOBNAME, STMTSTIM, CPUMS, IO FROM FACTS\n"
    "sort: CPUMS desc\n"
    "group: USERID | User {value}\n"
    "column: STMTSTIM | Started | 26 | left | text | count\n"
    "column: JOBNAME | Job | 12 | left\n"
    "column: CPUMS | CPU (ms) | 10 | right | integer | sum\n"
    "column: IO | I/O | 10 | right | decimal:2 | avg\n";

// The same rows in the report's order: by user, then by CPU, highest first.
const char *const sortedSelect =
    "SELECT USERID, JOBNAME, STMTSTIM, CPUMS, IO FROM FACTS ORDER BY USERID, CPUMS DESC";

// A table as the host's report tables are declared: host timestamps as text.
bool makeTable(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db,
                           "CREATE TABLE FACTS (USERID CHAR(10), JOBNAME CHAR(28), STMTSTIM CHAR(26), "
                           "CPUMS DECIMAL(15,0), IO DECIMAL(11,2)); BEGIN",
                           nullptr, nullptr, nullptr)
              == SQLITE_OK;
    sqlite3_stmt *insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO FACTS VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr) == SQLITE_OK;
    QRandomGenerator random(7);
    for (int i = 0; ok && i < kRows; ++i) {
        const QByteArray user = "USER" + QByteArray::number(random.bounded(200));
        const QByteArray job = QByteArray::number(100000 + random.bounded(900000)) + "/QUSER/QZDASOINIT";
        const QByteArray started = "2026-12-01-09." + QByteArray::number(i % 60).rightJustified(2, '0') + ".00.000000";
        sqlite3_bind_text(insert, 1, user.constData(), int(user.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, job.constData(), int(job.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, started.constData(), int(started.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, random.bounded(100000));
        sqlite3_bind_double(insert, 5, random.bounded(500000) / 100.0);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

int fail(const QString &what)
{
    std::fprintf(stderr, "bench_ReportRender: %s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("facts.db"));
    if (!SqliteDataSource::prepare(dir.path()) || !SqliteDataSource::add(dir.path(), dataSource, file)
        || !makeTable(file))
        return fail(QStringLiteral("cannot make the data source"));
    ReportDefinition definition;
    QString error;
    if (!ReportDefinition::parse(QString::fromLatin1(definitionText), &definition, &error))
        return fail(error);
    // A user runs a report from a program whose window is up: its style and the
    // application's font are loaded. The preview, the report's fonts, the data source
    // and the driver are first met in the timed cold run.
    QLabel programWindow(QStringLiteral("Pilvaro"));
    programWindow.show();
    QCoreApplication::processEvents();
    ReportPreview preview;
    preview.resize(1000, 800);
    preview.show();

    Timings firstPage;
    Timings csv;
    Timings pdf;
    std::shared_ptr<ReportDocument> document;
    const auto runReport = [&] {
        firstPage.add(secondsOf([&] {
            // As the program runs a report: the query and the document on a worker while
            // the window, already up, paints.
            std::shared_ptr<ReportDocument> made;
            const std::unique_ptr<QThread> worker(QThread::create([&] {
                ReportData data;
                error = ReportQuery::run({dataSource, QStringLiteral("BENCH"), QString()}, definition.statement(), 0,
                                         &data);
                if (error.isEmpty())
                    made = std::make_shared<ReportDocument>(definition, data);
            }));
            QEventLoop wait;
            QObject::connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit);
            worker->start();
            wait.exec();
            worker->wait();
            if (!made)
                return;
            document = std::move(made);
            preview.setDocument(document);
            preview.findChild<QWidget *>(QStringLiteral("ReportPage"))->repaint();
            QCoreApplication::processEvents();
        }));
        return error.isEmpty();
    };
    const auto runCsv = [&] {
        QProcess sqlite;
        sqlite.setStandardOutputFile(QProcess::nullDevice());
        csv.add(secondsOf([&] {
            sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), file, QString::fromLatin1(sortedSelect)});
            sqlite.waitForFinished(600000);
        }));
        return sqlite.exitStatus() == QProcess::NormalExit && sqlite.exitCode() == 0;
    };
    for (int round = 0; round <= rounds; ++round) {
        const bool ok = round % 2 ? runCsv() && runReport() : runReport() && runCsv();
        if (!ok)
            return fail(error.isEmpty() ? QStringLiteral("sqlite3 -csv failed") : error);
    }
    // The export, of the last report, after the previews (as a user exports what was shown).
    for (int round = 0; round <= rounds; ++round) {
        bool written = false;
        pdf.add(secondsOf([&] { written = document->exportPdf(dir.filePath(QStringLiteral("report.pdf"))); }));
        if (!written)
            return fail(QStringLiteral("the PDF export failed"));
    }
    std::printf("%d rows, 200 groups, %d pages, %d rounds after the cold one\n", kRows, document->pageCount(), rounds);
    firstPage.print("query to first page on screen", 1000.0, "ms");
    csv.print("sqlite3 -csv, same rows sorted", 1000.0, "ms");
    Timings::printRatio("first page / sqlite3 -csv", firstPage, csv);
    pdf.print("every page to PDF", 1000.0, "ms");
    return 0;
}

// Lays out a 100,000-row report grouped on one column with subtotals and totals, and
// prints, for several runs one after another, the time from the rows to the first
// page on screen (rows sorted and counted, the first page laid out and painted, and
// the preview's first chunk of the rest laid out) and the time to export every page
// to PDF (laying out what is left): the first (cold) run, then the median and the
// spread of the others.

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreview.h"

#include "bench/common/Offscreen.h"
#include "bench/common/Timings.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 100'000;
constexpr int kRuns = 7;

const char *const definitionText =
    "title: CPU usage by user\n"
    "sql: SELECT USERID, JOBNAME, STMTSTIM, CPUMS, IO FROM FACTS\n"
    "sort: CPUMS desc\n"
    "group: USERID | User {value}\n"
    "column: STMTSTIM | Started | 26 | left | text | count\n"
    "column: JOBNAME | Job | 12 | left\n"
    "column: CPUMS | CPU (ms) | 10 | right | integer | sum\n"
    "column: IO | I/O | 10 | right | decimal:2 | avg\n";

ReportData makeRows()
{
    ReportData data{{"USERID", "JOBNAME", "STMTSTIM", "CPUMS", "IO"}, {}};
    QRandomGenerator random(7);
    data.rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        data.rows.append({QStringLiteral("USER%1").arg(random.bounded(200)),
                          QStringLiteral("QZDASOINIT"),
                          QStringLiteral("2026-12-01-09.%1.00.000000").arg(i % 60, 2, 10, QLatin1Char('0')),
                          QString::number(random.bounded(100000)), random.bounded(5000) / 7.0});
    }
    return data;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    ReportDefinition definition;
    QString error;
    if (!ReportDefinition::parse(QString::fromLatin1(definitionText), &definition, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const ReportData data = makeRows();
    QTemporaryDir dir;
    ReportPreview preview;
    preview.resize(1000, 800);
    preview.show();

    Timings firstPage;
    Timings pdf;
    int pages = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::shared_ptr<ReportDocument> document;
        firstPage.add(secondsOf([&] {
            document = std::make_shared<ReportDocument>(definition, data);
            preview.setDocument(document);
            preview.findChild<QWidget *>(QStringLiteral("ReportPage"))->repaint();
            QCoreApplication::processEvents();
        }));
        bool written = false;
        pdf.add(secondsOf([&] { written = document->exportPdf(dir.filePath(QStringLiteral("report.pdf"))); }));
        if (!written)
            return 1;
        pages = document->pageCount();
    }
    std::printf("%d rows, 200 groups, %d pages\n", kRows, pages);
    firstPage.print("rows to first page on screen", 1000.0, "ms");
    pdf.print("every page to PDF", 1000.0, "ms");
    return 0;
}

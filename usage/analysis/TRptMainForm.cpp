/*
 * Shows the analysis catalogue's report categories in a left pane and the reports of the chosen
 * category in a right list, split by Splitter2. Clicking a category refills the list, and Run or a
 * double-click hands the report's name to the context's activateReport4 callback. The left pane's
 * width is kept in the catalogue: loadReports reads it back on every load and each splitter move
 * writes it again. Registering a report through the modal TRegRptForm rebuilds the categories and,
 * with them, the report list.
 */
#include "usage/analysis/TRptMainForm.h"

#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "usage/analysis/AnalysisCatalogue.h"
#include "usage/analysis/TRegRptForm.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds the toolbar actions, the splitter panes and their signals, then calls LoadReportTypes
// last, because loadReports needs ReportType, ReportList and Splitter2 to exist already.
TRptMainForm::TRptMainForm(ToolContext context, QWidget *parent)
    : QMainWindow(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("TRptMainForm"));
    setWindowTitle(QStringLiteral("Analysis reports"));
    auto *tools = namedWidget(addToolBar(QStringLiteral("Reports")), QStringLiteral("ToolBar1"));
    SpeedButton2 = tools->addAction(QStringLiteral("Register"), this, &TRptMainForm::SpeedButton2Click);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QStringLiteral("Register new report"));
    SpeedButton3 = tools->addAction(QStringLiteral("Run"), this, &TRptMainForm::SpeedButton3Click);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setToolTip(QStringLiteral("Run selected report"));

    Splitter2 = namedWidget(new QSplitter(this), QStringLiteral("Splitter2"));
    Panel1 = namedWidget(new QWidget(Splitter2), QStringLiteral("Panel1"));
    ReportType = namedWidget(new QTreeWidget(Panel1), QStringLiteral("ReportType"));
    ReportType->setHeaderHidden(true);
    ReportType->setRootIsDecorated(false);
    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(new QLabel(QStringLiteral("Report types"), Panel1));
    panel->addWidget(ReportType);
    ReportList = namedWidget(new QTreeWidget(Splitter2), QStringLiteral("ReportList"));
    ReportList->setHeaderLabels({QStringLiteral("Reports")});
    ReportList->setRootIsDecorated(false);
    Splitter2->addWidget(Panel1);
    Splitter2->addWidget(ReportList);
    setCentralWidget(Splitter2);
    statusBar();

    // Only a mouse click on a category refills the report list; moving the current item with the
    // keyboard emits no itemClicked.
    connect(ReportType, &QTreeWidget::itemClicked, this, &TRptMainForm::loadReports);
    connect(ReportList, &QTreeWidget::itemDoubleClicked, this, &TRptMainForm::SpeedButton3Click);
    // The pane width is written on every step of a drag, so the catalogue always holds the latest
    // width.
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] {
        fitColumn();
        AnalysisCatalogue::writeRtWidth(Panel1->width());
    });
    resize(640, 400);
    LoadReportTypes();
}

void TRptMainForm::LoadReportTypes()
{
    ReportType->clear();
    // Inserting at index 0 reverses the catalogue's order: categories A, B, C are shown as C, B,
    // A, and C is the one selected first.
    for (const QString &category : AnalysisCatalogue::categories())
        ReportType->insertTopLevelItem(0, new QTreeWidgetItem({category}));
    // With no categories the report list keeps whatever it showed before.
    if (ReportType->topLevelItemCount() == 0)
        return;
    ReportType->setCurrentItem(ReportType->topLevelItem(0));
    loadReports();
}

void TRptMainForm::loadReports()
{
    const QTreeWidgetItem *category = ReportType->currentItem();
    if (!category)
        return;
    QString error;
    const auto paneWidth = AnalysisCatalogue::readRtWidth(&error);
    // When the width cannot be read, the error is shown and the report list is neither cleared nor
    // refilled.
    if (!paneWidth) {
        Dialogs::showMessage(error);
        return;
    }
    // Before the first showing the splitter has no width of its own yet.
    const int total = qMax(Splitter2->width(), width()) - Splitter2->handleWidth();
    // For example, with a window 640 wide, a 5-pixel handle and a saved width of 200, the sizes
    // are {200, 435}; the right pane never drops below 1.
    Splitter2->setSizes({*paneWidth, qMax(1, total - *paneWidth)});
    ReportList->clear();
    for (const QString &report : AnalysisCatalogue::reportsOf(category->text(0)))
        ReportList->addTopLevelItem(new QTreeWidgetItem({report}));
    fitColumn();
}

void TRptMainForm::fitColumn()
{
    // The single Reports column is stretched to the visible width, so it has to be redone after
    // each refill and each splitter move.
    ReportList->header()->resizeSection(0, ReportList->viewport()->width());
}

void TRptMainForm::SpeedButton2Click()
{
    TRegRptForm dialog(m_context, this);
    Dialogs::execModal(&dialog);
    // Rebuilding the categories selects the top one again, so the user's earlier category choice
    // is lost.
    LoadReportTypes();
}

void TRptMainForm::SpeedButton3Click()
{
    const QTreeWidgetItem *report = ReportList->currentItem();
    // Nothing happens with no current report or no callback; the second argument is always empty
    // here.
    if (report && m_context.activateReport4)
        m_context.activateReport4(report->text(0), QString());
}

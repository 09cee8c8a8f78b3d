#pragma once

#include "clientshell/ToolContext.h"

#include <QMainWindow>

class QAction;
class QSplitter;
class QTreeWidget;

// "Analysis reports": the reports of the analysis catalogue by category, each run
// straight over the tables its report file names.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TRptMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TRptMainForm(ToolContext context, QWidget *parent = nullptr);

    void LoadReportTypes();
    void SpeedButton2Click(); // Register new report
    void SpeedButton3Click(); // Run selected report

    QAction *SpeedButton2 = nullptr;
    QAction *SpeedButton3 = nullptr;
    QWidget *Panel1 = nullptr;
    QTreeWidget *ReportType = nullptr;
    QSplitter *Splitter2 = nullptr;
    QTreeWidget *ReportList = nullptr;

private:
    void loadReports();
    void fitColumn();

    ToolContext m_context;
};

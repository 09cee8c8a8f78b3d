#pragma once

#include "monitor/charts/ChartPicture.h"
#include "monitor/common/RestorableWindow.h"

#include <QWidget>

#include <functional>

class QAction;
class QBarCategoryAxis;
class QBarSet;
class QMenu;
class QPrinter;
class QChartView;
class QPieSeries;
class QStackedLayout;
class QTimer;
class TBsComm;
class TBsResults;

// "OneWorld vs. System statistics": the page faults, CPU use and temporary storage of
// the OneWorld jobs against those of all other jobs, as bars or as three pies. Each
// load lists the host's OneWorld jobs and then all jobs; the sums take every row's
// positive values.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TJDEStats : public QWidget, public RestorableWindow
{
    Q_OBJECT

public:
    explicit TJDEStats(TBsComm *connection, QWidget *parent = nullptr);
    ~TJDEStats() override;

    struct Sums
    {
        double pageFaults = 0;
        double cpuUse = 0;
        double tempStorage = 0;
    };
    static Sums sumsOf(const TBsResults &jobs);

    QString ChartKind = QStringLiteral("bar");
    bool Loading = false;
    QString JobType;
    Sums OneWorld;
    Sums AllJobs;
    QTimer *Timer1 = nullptr;
    QChartView *Chart1 = nullptr; // bars
    QChartView *Chart2 = nullptr; // page faults pie
    QChartView *Chart3 = nullptr; // CPU use pie
    QChartView *Chart4 = nullptr; // temporary storage pie
    // F5 in the window: the list's refresh, which reloads every statistics window.
    std::function<void()> refreshList;

    // Reads both lists from the host; `listTimer`, when given, lends its interval.
    void LoadStats(const QTimer *listTimer = nullptr);
    void ShowStats();
    void SetRefreshTimer(int interval);
    // "Pie" or "Bar"; draws what was loaded, without asking the host.
    void Switch(const QString &kind);
    bool isPie() const { return ChartKind == QLatin1String("pie"); }
    void restorePlacement(const MonitorState::Placement &placement) override;
    // A host release before "V05R01M0" (as reported at sign-on, compared as text) counts
    // no page faults of its own: the page-fault titles say " (V5R1+)". An unknown
    // (empty) release says nothing.
    void ShowHostRelease(const QString &release);

    // The three pies, in the order of their menu items.
    enum Pie { PageFaultRate, CPUUsage, TemporaryStorage };
    int Explode[3] = {0, 0, 0}; // how far each pie's biggest slice stands out, 0 to 100
    QMenu *PopupMenu1 = nullptr;
    // Pie mode's legend, below the pies: yellow "OneWorld", fuchsia "Non-OW jobs".
    QWidget *Panel1 = nullptr;
    QWidget *Panel2 = nullptr;
    // Bars: the bar chart titled with the caption. Pies: the whole window as it is.
    ChartPicture::Source picture() const;
    ChartPicture::Source piePicture(Pie pie) const;
    // Bars: the print preview. Pies: the window as is through the printer set-up, or
    // each pie in turn through the print preview.
    void Print1Click();
    // Bars: the bar chart; pies: the window as is, through "Export/Copy Charts".
    void ExportChart();
    void ExportPie(Pie pie);
    void ExplodePieSlice(Pie pie);
    void printWindow(QPrinter &printer);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TBsComm *m_connection;
    void buildMenu();
    void showKindItems();
    void placePanels();
    Sums load(const QString &jobType);

    QBarSet *m_oneWorldBars = nullptr;
    QBarSet *m_otherBars = nullptr;
    QList<QPieSeries *> m_pies; // page faults, CPU use, temporary storage
    QStackedLayout *m_stack = nullptr;
    QWidget *m_piePage = nullptr;
    QList<QChartView *> m_pieViews;
    QAction *m_barExport = nullptr;
    QAction *m_pieExport = nullptr;
    QAction *m_explode = nullptr;
    QBarCategoryAxis *m_categories = nullptr;
};

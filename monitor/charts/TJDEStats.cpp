/*
 * Compares the host's OneWorld jobs (job type Z) with the other jobs (type A minus type Z) in page
 * faults, CPU use and temporary storage, shown as one bar chart or as three pies. LoadStats makes
 * two YKACTODBC calls and keeps their sums in OneWorld and AllJobs. ShowStats derives the other
 * jobs from those sums and refills every chart, so switching the kind or exploding a slice redraws
 * without asking the host again. A stacked layout shows either the bar view or the pie page, and
 * the menu items and hand-placed panels follow ChartKind.
 */
#include "monitor/charts/TJDEStats.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "monitor/charts/ChartExportForm.h"
#include "monitor/charts/ChartLegend.h"
#include "monitor/charts/ChartModel.h"
#include "monitor/charts/NamedAction.h"
#include "monitor/charts/TExplodePieSlice.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QHorizontalBarSeries>
#include <QKeyEvent>
#include <QMenu>
#include <QPieSeries>
#include <QPainter>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QStackedLayout>
#include <QTimer>
#include <QValueAxis>

namespace {

// The captions of the page fault category and pie, to which ShowHostRelease appends the release
// suffix.
const QString pageFaults = QStringLiteral("Page Faults");
const QString pageFaultRate = QStringLiteral("Page Fault Rate");
const QString beforeV5R1 = QStringLiteral(" (V5R1+)");
// Indexed by Pie in buildMenu. Its order must match pieNames in the constructor, since m_pieViews,
// m_pies and Explode are indexed by the same value.
const char *const pieCaptions[] = {"Page Fault Rate", "CPU Usage", "Temporary Storage"};

QChartView *chartView(const QString &name, const QString &title, QWidget *parent)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    // Without animation, a refill shows its values at once.
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// A colour swatch and its caption.
QWidget *legendPanel(const QString &name, const QString &caption, const QColor &colour, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto *swatch = new QLabel(panel);
    swatch->setFixedSize(14, 14);
    swatch->setAutoFillBackground(true);
    QPalette colours = swatch->palette();
    colours.setColor(QPalette::Window, colour);
    swatch->setPalette(colours);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(swatch);
    layout->addWidget(new QLabel(caption, panel));
    // Sized now, because placePanels positions the panels by their width.
    panel->adjustSize();
    return panel;
}

double positiveSumOf(const TBsResults &jobs, const char *column)
{
    // A result without the column adds 0 rather than failing the whole sum.
    const TBsColumn *found = jobs.FindColumn(QString::fromLatin1(column));
    if (!found)
        return 0;
    QStringList values;
    values.reserve(jobs.rowCount());
    for (int row = 0; row < jobs.rowCount(); ++row)
        values << jobs.value(*found, row);
    return ChartModel::positiveSum(values);
}

} // namespace

TJDEStats::TJDEStats(TBsComm *connection, QWidget *parent)
    : QWidget(parent)
    , m_connection(connection)
{
    setWindowTitle(QStringLiteral("OneWorld vs. System statistics"));
    resize(720, 420);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A tick while another host wait runs (a box of it up too) is dropped, as the
    // list's own timer drops it.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (!InputFilter::isWaitInProgress())
            LoadStats();
    });

    // The bar chart has one set per job group over three categories, in the order CPU, page
    // faults, temporary storage. ShowStats appends values in that same order.
    Chart1 = chartView(QStringLiteral("Chart1"), QString(), this);
    auto *bars = new QHorizontalBarSeries;
    bars->setObjectName(QStringLiteral("Series1"));
    m_oneWorldBars = new QBarSet(QStringLiteral("JDE OneWorld  "));
    m_otherBars = new QBarSet(QStringLiteral("  Non-JDE jobs"));
    bars->append({m_oneWorldBars, m_otherBars});
    Chart1->chart()->addSeries(bars);
    m_categories = new QBarCategoryAxis;
    m_categories->append({QStringLiteral("CPU Usage (in MS)"), pageFaults, QStringLiteral("Temporary Storage (in KB)")});
    Chart1->chart()->addAxis(m_categories, Qt::AlignLeft);
    bars->attachAxis(m_categories);
    auto *values = new QValueAxis;
    Chart1->chart()->addAxis(values, Qt::AlignBottom);
    bars->attachAxis(values);

    m_piePage = new QWidget(this);
    auto *pies = new QHBoxLayout(m_piePage);
    pies->setContentsMargins(0, 0, 0, 0);
    // Each row holds the view name, the series name and the chart title. The pies are made in the
    // order page fault rate, CPU, temporary storage, and ShowStats and the Pie index follow that
    // order.
    const char *pieNames[][3] = {{"Chart2", "Series4", "Page Fault Rate"},
                                 {"Chart3", "Series5", "CPU Usage"},
                                 {"Chart4", "Series6", "Temporary Storage"}};
    for (const auto &names : pieNames) {
        QChartView *view = chartView(QString::fromLatin1(names[0]), QString::fromLatin1(names[2]), m_piePage);
        auto *series = new QPieSeries;
        series->setObjectName(QString::fromLatin1(names[1]));
        view->chart()->addSeries(series);
        view->chart()->legend()->hide(); // the panels below name the slices
        pies->addWidget(view);
        m_pieViews << view;
        m_pies << series;
    }
    // The panels are children of the pie page but in no layout; placePanels moves them over the
    // bottom of the pies.
    Panel1 = legendPanel(QStringLiteral("Panel1"), QStringLiteral("OneWorld"), Qt::yellow, m_piePage);
    Panel2 = legendPanel(QStringLiteral("Panel2"), QStringLiteral("Non-OW jobs"), Qt::magenta, m_piePage);
    Chart2 = m_pieViews.at(0);
    Chart3 = m_pieViews.at(1);
    Chart4 = m_pieViews.at(2);

    // The bar view comes first and the pie page second; ShowStats picks which one shows.
    m_stack = new QStackedLayout(this);
    m_stack->addWidget(Chart1);
    m_stack->addWidget(m_piePage);
    buildMenu();
    // Read before the first load, so the first ShowStats already shows the stored default kind;
    // without the key or the value, ChartKind stays as it was.
    Registry family;
    if (family.openKeyReadOnly(FamilyKey::path()) && family.readBool(QStringLiteral("MONITOR_CHARTS_PIE_DFT")))
        ChartKind = QStringLiteral("pie");
    // The constructor itself queries the host twice, through LoadStats.
    LoadStats();
}

TJDEStats::~TJDEStats() = default;

void TJDEStats::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    addNamedAction(PopupMenu1, QStringLiteral("Print1"), QStringLiteral("Print"), this, [this] { Print1Click(); });
    // There are two Export/Copy Chart entries: a plain action for the bar chart and a submenu for
    // the pies. showKindItems keeps one of them visible.
    m_barExport = addNamedAction(PopupMenu1, QStringLiteral("ExportCopyChart1"), QStringLiteral("Export/Copy Chart"),
                                 this, [this] { ExportChart(); });
    QMenu *pieExport = PopupMenu1->addMenu(QStringLiteral("Export/Copy Chart"));
    pieExport->setObjectName(QStringLiteral("ExportCopyChart2"));
    m_pieExport = pieExport->menuAction();
    addNamedAction(pieExport, QStringLiteral("AsIs1"), QStringLiteral("As Is"), this, [this] { ExportChart(); });
    QMenu *explode = PopupMenu1->addMenu(QStringLiteral("Explode Pie Slice"));
    explode->setObjectName(QStringLiteral("ExplodePieSlice1"));
    m_explode = explode->menuAction();
    for (Pie pie : {PageFaultRate, CPUUsage, TemporaryStorage}) {
        const QString caption = QString::fromLatin1(pieCaptions[pie]);
        // Object names come from the caption without blanks: PageFaultRate1 in the export submenu,
        // PageFaultRate2 in the explode submenu.
        const QString name = QString(caption).remove(u' ');
        addNamedAction(pieExport, name + u'1', caption, this, [this, pie] { ExportPie(pie); });
        addNamedAction(explode, name + u'2', caption, this, [this, pie] { ExplodePieSlice(pie); });
    }
    addNamedAction(PopupMenu1, QStringLiteral("Refresh1"), QStringLiteral("Refresh"), this, [this] {
        // refreshList is set from outside; while it is empty, Refresh does nothing.
        if (refreshList)
            refreshList();
    });
    PopupMenu1->addSeparator();
    for (const QString &kind : {QStringLiteral("Pie"), QStringLiteral("Bar")})
        addNamedAction(PopupMenu1, kind + u'1', kind, this, [this, kind] { Switch(kind); })->setCheckable(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, PopupMenu1,
            [this](const QPoint &pos) { PopupMenu1->popup(mapToGlobal(pos)); });
}

void TJDEStats::showKindItems()
{
    // A kind item is checked when its lowercased text equals ChartKind: Pie when ChartKind is pie.
    for (QAction *item : PopupMenu1->actions()) {
        if (item->objectName() == QLatin1String("Pie1") || item->objectName() == QLatin1String("Bar1"))
            item->setChecked(item->text().toLower() == ChartKind);
    }
    m_barExport->setVisible(!isPie());
    m_pieExport->setVisible(isPie());
    m_explode->setVisible(isPie());
}

TJDEStats::Sums TJDEStats::sumsOf(const TBsResults &jobs)
{
    // The Sums fields come in the order page faults, CPU use, temporary storage.
    return {positiveSumOf(jobs, "PAGEFAULT"), positiveSumOf(jobs, "CPUUSE"), positiveSumOf(jobs, "TEMPSTG")};
}

TJDEStats::Sums TJDEStats::load(const QString &jobType)
{
    JobType = jobType;
    TBsDescriptor parameters;
    // The parameter refers to JobType by address, which is why JobType is set first.
    parameters.DefineParm(QStringLiteral("JOBTYPE"), &JobType, Wire::RemoteChar, 1, Wire::UsageIn);
    return sumsOf(*HostQuery::call(m_connection, QStringLiteral("YKACTODBC"), parameters));
}

void TJDEStats::LoadStats(const QTimer *listTimer)
{
    if (Loading)
        return; // a tick during a load is dropped
    // The guard clears Loading on every way out, an exception included, so one failed load does
    // not block later ones.
    Loading = true;
    const auto done = qScopeGuard([this] { Loading = false; });
    // When the list passes its timer, this window takes over the list's interval.
    if (listTimer)
        SetRefreshTimer(listTimer->interval());
    // The Z call fills OneWorld and the A call fills AllJobs. For example, CPU of 40 for Z and 100
    // for A leave 60 for the other jobs in ShowStats.
    OneWorld = load(QStringLiteral("Z"));
    AllJobs = load(QStringLiteral("A"));
    ShowStats();
}

void TJDEStats::ShowStats()
{
    const Sums other{AllJobs.pageFaults - OneWorld.pageFaults, AllJobs.cpuUse - OneWorld.cpuUse,
                     AllJobs.tempStorage - OneWorld.tempStorage};
    const QList<qreal> oneWorldValues = {OneWorld.cpuUse, OneWorld.pageFaults, OneWorld.tempStorage};
    const QList<qreal> otherValues = {other.cpuUse, other.pageFaults, other.tempStorage};
    m_oneWorldBars->remove(0, m_oneWorldBars->count());
    m_oneWorldBars->append(oneWorldValues);
    m_otherBars->remove(0, m_otherBars->count());
    m_otherBars->append(otherValues);
    // The axis runs from 0 to the highest bar, and at least to 1, so all-zero sums still give a
    // usable range; bars of 40 and 60 give 0 to 60.
    double high = 1;
    for (qreal value : oneWorldValues + otherValues)
        high = std::max(high, value);
    for (QAbstractAxis *axis : Chart1->chart()->axes(Qt::Horizontal))
        axis->setRange(0, high);

    // The pies take a different order from the bars: page faults, CPU, temporary storage, matching
    // the views.
    const double oneWorldShares[] = {OneWorld.pageFaults, OneWorld.cpuUse, OneWorld.tempStorage};
    const double otherShares[] = {other.pageFaults, other.cpuUse, other.tempStorage};
    for (int i = 0; i < m_pies.size(); ++i) {
        QPieSeries *pie = m_pies.at(i);
        // clear drops the old slices together with their explosion.
        pie->clear();
        pie->append(QStringLiteral("  JDE OneWorld"), oneWorldShares[i])->setColor(Qt::yellow);
        pie->append(i == 2 ? QStringLiteral("Non-JDE jobs") : QStringLiteral("  Non-JDE jobs"), otherShares[i])
            ->setColor(Qt::magenta);
    }
    // Explosion is kept per pie in Explode and applied again to the new slices.
    for (int i = 0; i < m_pies.size(); ++i)
        TExplodePieSlice::explodeBiggest(*m_pies.at(i), Explode[i]);
    // With no texts given, the current labels are used. On the bar chart, "JDE OneWorld  " has its
    // first blank at 3, so "  Non-JDE jobs", with its first blank at 0, gets three more blanks.
    for (QChartView *view : {Chart1, Chart2, Chart3, Chart4})
        ChartLegend::showAligned(*view->chart());
    // The cast gives both branches of the conditional one type.
    m_stack->setCurrentWidget(isPie() ? m_piePage : static_cast<QWidget *>(Chart1));
    // Panels are placed and the menu items updated after every refill, as the kind may have
    // changed.
    placePanels();
    showKindItems();
}

void TJDEStats::SetRefreshTimer(int interval)
{
    // A negative interval is stored as 0, and an interval of 0 or below stops the timer.
    Timer1->setInterval(std::max(0, interval));
    if (interval > 0)
        Timer1->start();
    else
        Timer1->stop();
}

void TJDEStats::Switch(const QString &kind)
{
    const QString wanted = kind.toLower();
    // Kinds are compared in lower case. An unknown kind, or the one already shown, changes nothing
    // and causes no redraw.
    if (wanted == ChartKind || (wanted != QLatin1String("pie") && wanted != QLatin1String("bar")))
        return;
    ChartKind = wanted;
    ShowStats();
}

void TJDEStats::restorePlacement(const MonitorState::Placement &placement)
{
    // A restored window shows the kind stored with it; ShowStats runs only when that kind differs.
    Switch(placement.pie ? QStringLiteral("Pie") : QStringLiteral("Bar"));
}

ChartPicture::Source TJDEStats::picture() const
{
    // The pie page is captured as the whole window, panels included; ofWindow needs a non-const
    // widget.
    if (isPie())
        return ChartPicture::ofWindow(const_cast<TJDEStats *>(this));
    // Only the bar chart is captured, titled with the window title while it is drawn.
    return ChartPicture::ofChart(Chart1, windowTitle());
}

ChartPicture::Source TJDEStats::piePicture(Pie pie) const
{
    QChartView *view = m_pieViews.at(pie);
    ChartPicture::Source picture = ChartPicture::ofChart(view, view->chart()->title());
    // Alone, a pie names its slices itself.
    picture.draw = [view, draw = std::move(picture.draw)](QPainter &painter, const QRectF &area) {
        QChart *chart = view->chart();
        chart->legend()->show();
        chart->layout()->activate(); // room for the legend now, not at the next event loop
        draw(painter, area);
        chart->legend()->hide();
        chart->layout()->activate();
    };
    return picture;
}

void TJDEStats::printWindow(QPrinter &printer)
{
    ChartPicture::print(picture(), printer);
}

void TJDEStats::Print1Click()
{
    // A bar chart goes straight to a print preview.
    if (!isPie()) {
        ChartPicture::preview(picture(), this);
        return;
    }
    // For pies, Yes prints the whole window after a printer dialog. No opens one preview per pie,
    // one after another.
    if (Dialogs::messageDlg(QStringLiteral("Print window as is, with all three pie charts showing?"),
                            Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No) == Dialogs::Yes) {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog setup(&printer, this);
        setup.setObjectName(QStringLiteral("PrinterSetup"));
        if (Dialogs::execModal(&setup) == QDialog::Accepted)
            printWindow(printer);
        return;
    }
    for (Pie pie : {PageFaultRate, CPUUsage, TemporaryStorage})
        ChartPicture::preview(piePicture(pie), this);
}

void TJDEStats::ExportChart()
{
    // The caption is plural for the pie page, which holds three charts.
    ChartExportForm dialog(picture(), isPie() ? QStringLiteral("Export/Copy Charts") : QStringLiteral("Export/Copy Chart"),
                           this);
    Dialogs::execModal(&dialog);
}

void TJDEStats::ExportPie(Pie pie)
{
    ChartExportForm dialog(piePicture(pie), QStringLiteral("Export/Copy Chart"), this);
    Dialogs::execModal(&dialog);
}

void TJDEStats::ExplodePieSlice(Pie pie)
{
    // The dialog opens at the pie's current value; Cancel keeps that value.
    TExplodePieSlice dialog(Explode[pie], this);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return;
    Explode[pie] = dialog.value();
    // The value is applied at once and kept in Explode, so later refills use it too.
    TExplodePieSlice::explodeBiggest(*m_pies.at(pie), Explode[pie]);
}

void TJDEStats::ShowHostRelease(const QString &release)
{
    // Releases compare as text: V04R05M0 sorts before V05R01M0 and takes the suffix. An empty
    // release takes none, and a later call with a newer release removes the suffix.
    const QString suffix = !release.isEmpty() && release < QLatin1String("V05R01M0") ? beforeV5R1 : QString();
    // Category 1 is the page fault bar; Chart2 is the page fault rate pie.
    m_categories->replace(m_categories->at(1), pageFaults + suffix);
    Chart2->chart()->setTitle(pageFaultRate + suffix);
}

void TJDEStats::placePanels()
{
    // Example: with a pie page 720 wide, middle is 360. Panel2 ends 25 to the left of it, Panel1
    // starts at 385, and both sit 70 above the bottom edge.
    const int middle = m_piePage->width() / 2;
    const int top = m_piePage->height() - 70;
    Panel2->move(middle - Panel2->width() - 25, top);
    Panel1->move(middle + 25, top);
    // Raised above the chart views they overlap.
    Panel1->raise();
    Panel2->raise();
}

void TJDEStats::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_stack->activate(); // the pie page takes its new size before the panels follow it
    placePanels();
}

void TJDEStats::keyReleaseEvent(QKeyEvent *event)
{
    // F5 refreshes through refreshList when it is set; the event is passed on either way.
    if (event->key() == Qt::Key_F5 && refreshList)
        refreshList();
    QWidget::keyReleaseEvent(event);
}

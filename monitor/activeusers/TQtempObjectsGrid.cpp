#include "monitor/activeusers/TQtempObjectsGrid.h"

#include "clientshell/ToolContext.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

TQtempObjectsGrid::TQtempObjectsGrid(const ToolContext &context, const QString &caption, const QString &qualifiedJob,
                                     QWidget *parent)
    : QDialog(parent), m_job(qualifiedJob), m_parameters(std::make_unique<TBsDescriptor>())
{
    setWindowTitle(caption);
    resize(640, 360);
    auto *bar = new QToolBar(this);
    QAction *refresh = bar->addAction(QStringLiteral("Refresh (F5)"));
    refresh->setObjectName(QStringLiteral("ToolButton1"));
    refresh->setShortcut(Qt::Key_F5);
    connect(refresh, &QAction::triggered, this, &TQtempObjectsGrid::RefreshClick);

    QtempGrid = new TBsDataGrid(this);
    QtempGrid->setObjectName(QStringLiteral("QtempGrid"));
    QtempGrid->ProgramName = QStringLiteral("YKQTEMPSTG");
    QtempGrid->LibraryName = QStringLiteral("*LIBL");
    QtempGrid->DloPath = QStringLiteral("QtempGrid.DLO");
    QtempGrid->setMultiSelect(true);
    QtempGrid->System = context.connection;
    QtempGrid->setFont(context.gridFont);
    QtempGrid->DistinctColumns << QStringLiteral("OBJECT") << QStringLiteral("TYPE");
    m_parameters->DefineParm(QStringLiteral("JOB"), &m_job, Wire::RemoteChar, 26, Wire::UsageIn);
    QtempGrid->ParameterDescriptor = m_parameters.get();
    auto *popup = new QMenu(this);
    QAction *again = popup->addAction(QStringLiteral("Re&fresh"));
    again->setObjectName(QStringLiteral("Refresh1"));
    connect(again, &QAction::triggered, this, &TQtempObjectsGrid::RefreshClick);
    QtempGrid->setPopupMenu(popup);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(QtempGrid);
}

TQtempObjectsGrid::~TQtempObjectsGrid() = default;

void TQtempObjectsGrid::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, &TQtempObjectsGrid::RefreshClick);
}

void TQtempObjectsGrid::RefreshClick()
{
    if (InputFilter::isInstalled())
        return;
    QtempGrid->Refresh();
    if (QtempGrid->ResultSet()->rowCount() == 0 && isVisible())
        Dialogs::showMessage(QStringLiteral("There are no objects in QTEMP library for this job at this time."));
}

/*
 * Lists the objects in one job's QTEMP library through the host program YKQTEMPSTG. The
 * constructor binds the qualified job name, kept in m_job, as the grid's only input parameter,
 * through a descriptor the dialog owns. The grid fills when the dialog is shown, deferred to the
 * event loop, and again on F5 or the grid's Refresh item. Each of these paths goes through
 * RefreshClick, which tells the user when the list comes back empty.
 */
#include "monitor/activeusers/TQtempObjectsGrid.h"

#include "clientshell/MenuBuilder.h"
#include "clientshell/ToolContext.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"

#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

TQtempObjectsGrid::TQtempObjectsGrid(const ToolContext &context, const QString &caption, const QString &qualifiedJob,
                                     QWidget *parent)
    : QDialog(parent), m_job(qualifiedJob), m_parameters(std::make_unique<TBsDescriptor>())
{
    setWindowTitle(caption);
    resize(640, 360);
    // One lambda serves both the F5 tool button and the popup menu item, so both refresh the same
    // way.
    const auto refresh = [this] { RefreshClick(); };
    auto *bar = new QToolBar(this);
    const MenuBuilder commands(this);
    commands.add(bar, {ToolCommand::command(QStringLiteral("ToolButton1"), QStringLiteral("Refresh (F5)"), refresh)
                           .withShortcut(Qt::Key_F5)});

    QtempGrid = new TBsDataGrid(this);
    QtempGrid->setObjectName(QStringLiteral("QtempGrid"));
    QtempGrid->ProgramName = QStringLiteral("YKQTEMPSTG");
    QtempGrid->LibraryName = QStringLiteral("*LIBL");
    QtempGrid->DloPath = QStringLiteral("QtempGrid.DLO");
    QtempGrid->setMultiSelect(true);
    QtempGrid->System = context.connection;
    QtempGrid->setFont(context.gridFont);
    QtempGrid->DistinctColumns << QStringLiteral("OBJECT") << QStringLiteral("TYPE");
    // number/user/name: up to 6 + 1 + 10 + 1 + 10 characters.
    m_parameters->DefineParm(QStringLiteral("JOB"), &m_job, Wire::RemoteChar, 28, Wire::UsageIn);
    QtempGrid->ParameterDescriptor = m_parameters.get();
    QtempGrid->setPopupMenu(commands.popup(
        QString(), {ToolCommand::command(QStringLiteral("Refresh1"), QStringLiteral("Re&fresh"), refresh)}));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(QtempGrid);
}

TQtempObjectsGrid::~TQtempObjectsGrid() = default;

void TQtempObjectsGrid::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first filling waits for no other host work.
    QTimer::singleShot(0, this, [this] {
        if (!InputFilter::isInstalled())
            RefreshClick();
    });
}

void TQtempObjectsGrid::RefreshClick()
{
    QtempGrid->Refresh();
    // The isVisible test keeps the message from popping up for a dialog that is already hidden or
    // closing.
    if (QtempGrid->ResultSet()->rowCount() == 0 && isVisible())
        Dialogs::showMessage(QStringLiteral("There are no objects in QTEMP library for this job at this time."));
}

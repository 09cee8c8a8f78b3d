/*
 * Base widget for the detectors. It stacks a toolbar over a multi-select grid that a host program
 * given by the subclass fills. The parameter descriptor is owned here; subclasses define their
 * host parameters on it through parameters(), and the grid reads it at each refresh. Refreshes go
 * RefreshClick, then the grid's Refresh, then reportEmpty. The first showing queues FormActivate,
 * which runs only once and gives the empty-list message that a refresh made while hidden could
 * not.
 */
#include "monitor/locks/WaitDetector.h"

#include "clientshell/MenuBuilder.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

WaitDetector::WaitDetector(const ToolContext &context, const QString &caption, const QString &gridName,
                           const QString &program, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_parameters(std::make_unique<TBsDescriptor>())
    , m_grid(new TBsDataGrid(this))
    , m_toolBar(new QToolBar(this))
    , m_popup(new QMenu(this))
{
    setWindowTitle(caption);
    resize(760, 360);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_grid->setObjectName(gridName);
    m_grid->ProgramName = program;
    m_grid->RowLimit = 0;
    m_grid->SortNumDescending = true;
    m_grid->SortCharDescending = true;
    m_grid->setMultiSelect(true);
    m_grid->setFont(context.gridFont);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Base, context.gridColor);
    m_grid->setPalette(palette);
    // The grid gets only the raw pointer; m_parameters stays the owner.
    m_grid->ParameterDescriptor = m_parameters.get();
    m_grid->setPopupMenu(m_popup);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_grid);
}

WaitDetector::~WaitDetector() = default;

void WaitDetector::buildCommands(const QList<ToolCommand> &popupItems, const QList<ToolCommand> &toolItems)
{
    const MenuBuilder commands(this);
    commands.add(m_popup, popupItems);
    commands.add(m_toolBar, toolItems);
}

ToolCommand WaitDetector::refreshCommand(const QString &name, const QString &caption)
{
    return ToolCommand::command(name, caption, [this] { RefreshClick(); });
}

void WaitDetector::RefreshClick()
{
    Application::BusyCursor busy;
    // The connection is assigned again before each refresh, always from the context the window was
    // built with.
    m_grid->System = m_context.connection;
    m_grid->Refresh();
    reportEmpty();
}

void WaitDetector::FormActivate()
{
    // std::exchange returns the old flag, so only the first call reaches reportEmpty; later calls
    // return at once.
    if (std::exchange(m_activated, true))
        return;
    reportEmpty();
}

void WaitDetector::reportEmpty()
{
    // The visibility check keeps a refresh made in a subclass constructor silent; FormActivate
    // repeats the check once the window is shown.
    if (m_grid->ResultSet()->rowCount() == 0 && isVisible())
        Dialogs::showMessage(QStringLiteral("There are no ") + noun
                             + QStringLiteral(" that satisfy the selection criteria at this time."));
}

QList<int> WaitDetector::selectedRows() const
{
    QList<int> rows;
    // Grid row states are counted from 1 and result rows from 0. For example, selected grid rows 2
    // and 5 give {1, 4}.
    for (int row = 1; row <= m_grid->ResultSet()->rowCount(); ++row) {
        if (m_grid->GetRowState(row))
            rows << row - 1;
    }
    return rows;
}

bool WaitDetector::mayAct(const QString &noSelection, const QString &refusal)
{
    if (m_grid->selectedRow() < 0) {
        Dialogs::showMessage(noSelection);
        return false;
    }
    // The EDITUAACT right is asked only once a row is selected, so a user with no selection sees
    // the selection prompt first.
    return m_context.allowed(QStringLiteral("EDITUAACT"), refusal);
}

void WaitDetector::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The zero-delay timer runs FormActivate after the show event has been handled, so any message
    // appears over a window that is already shown.
    if (!m_activated)
        QTimer::singleShot(0, this, &WaitDetector::FormActivate);
}

void WaitDetector::keyReleaseEvent(QKeyEvent *event)
{
    // F5 refreshes and the event is still passed on to the base class.
    if (event->key() == Qt::Key_F5)
        RefreshClick();
    QWidget::keyReleaseEvent(event);
}

#pragma once

#include "clientshell/MenuEntry.h"
#include "clientshell/ToolContext.h"

#include <QList>
#include <QWidget>

#include <memory>

class QToolBar;
class QMenu;
class TBsDataGrid;
class TBsDescriptor;

// What the lock, mutex and semaphore detectors share: one read-only, multi-select grid
// filled by a host program, refreshed by hand, the empty-list message after each
// refresh and on the first showing, and the checks before an action on the selected
// rows.
class WaitDetector : public QWidget
{
    Q_OBJECT

public:
    TBsDataGrid *grid() const { return m_grid; }
    // The main window's program library, where the detectors' action programs lie.
    QString programLibrary() const { return m_context.programLibrary; }
    // The connection the window was opened on, where its actions go.
    TBsComm *connection() const { return m_context.connection; }
    // The noun of the listed items in messages: "jobs", or "semaphores".
    QString noun = QStringLiteral("jobs");

    void RefreshClick();
    void FormActivate();
    // The result rows selected, in the grid's order.
    QList<int> selectedRows() const;

protected:
    WaitDetector(const ToolContext &context, const QString &caption, const QString &gridName, const QString &program,
                 QWidget *parent);
    ~WaitDetector() override;

    TBsDescriptor &parameters() { return *m_parameters; }
    const ToolContext &context() const { return m_context; }
    // The grid's menu and the tool bar, from their items (MenuBuilder holds the
    // commands back while host work runs).
    void buildCommands(const QList<ToolCommand> &popupItems, const QList<ToolCommand> &toolItems);
    ToolCommand refreshCommand(const QString &name, const QString &caption);
    // Before an action: false without a selected row (after `noSelection`) or without
    // the right (after `refusal`).
    bool mayAct(const QString &noSelection, const QString &refusal);

    void showEvent(QShowEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void reportEmpty();

    ToolContext m_context;
    std::unique_ptr<TBsDescriptor> m_parameters;
    TBsDataGrid *m_grid;
    QToolBar *m_toolBar;
    QMenu *m_popup;
    bool m_activated = false;
};

/*
 * Lists the monitoring policies and lets the user open the policy editor or delete the selected
 * rows. The constructor builds the view, then the menus and tool bar, then shows the view. A
 * deletion reads every policy row from the grid's result set, keeps the rows the grid marks as
 * selected, asks for confirmation, deletes them through the audit saver and then refreshes the
 * list.
 */
#include "monitor/policies/Taudform.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "monitor/policies/AuditRows.h"
#include "monitor/policies/AuditSaver.h"
#include "monitor/policies/TAudEditForm.h"
#include "platform/Dialogs.h"

#include <QApplication>

namespace {

// The one privilege both opening the list and deleting from it are checked against.
const QString privilege = QStringLiteral("EDITUAAUD");

} // namespace

// Passes the privilege and its refusal text to the base list form.
Taudform::Taudform(ToolContext context, QWidget *parent)
    : PolicyListForm(std::move(context),
                     {privilege, QStringLiteral("You are not authorized to edit audit and tracking policies.  "
                                                "Contact your administrator for authorization.")},
                     parent)
{
    // The object name is the view id that the shell registers this window under.
    setObjectName(QStringLiteral("ODBCAUDIT"));
    setWindowTitle(QStringLiteral("ardova/MONITOR"));
    AudView = createView(QStringLiteral("AudView"), QStringLiteral("AUDVIEW.DLO"));
    buildMenus();
    showView();
}

void Taudform::buildMenus()
{
    createMenu(QStringLiteral("Policies1"), QStringLiteral("&Policies"),
               {refreshCommand(QStringLiteral("Refresh1"), QStringLiteral("&Refresh")).withKeysAnywhere(Qt::Key_F5),
                editCommand(QStringLiteral("Edit1"), QStringLiteral("Start &policy editor"))
                    .withKeysAnywhere(Qt::CTRL | Qt::Key_N),
                deleteCommand(QStringLiteral("Delete1"), QStringLiteral("&Delete settings"))
                    .withKeysAnywhere(Qt::Key_Delete)});
    createPopup(false);
    createToolBar(QStringLiteral("Refresh (F5)"));
}

// Each editor gets its own copy of the tool context and has this list as its parent.
std::unique_ptr<PolicyEditForm> Taudform::createEditor()
{
    return std::make_unique<TAudEditForm>(m_context, this);
}

void Taudform::Delete1Click()
{
    // Deleting is checked again here, with its own refusal text.
    if (!m_context.allowed(privilege, QStringLiteral("You are not authorized to delete audit and tracking policies.  "
                                                     "Contact your administrator for authorization.")))
        return;
    const QList<AuditRow> rows = AuditRows::fromResults(*AudView->ResultSet());
    QList<AuditRow> chosen;
    QList<Named> named;
    for (int row = 0; row < rows.size(); ++row) {
        // The grid numbers its rows from 1 and the result set from 0, so result row 0 is grid row
        // 1.
        if (!AudView->GetRowState(row + 1))
            continue;
        const AuditRow &policy = rows.at(row);
        chosen << policy;
        // Profile, interface, day of week and times of each row, for the confirmation text.
        named << Named{policy.profile, policy.exitType, policy.dayOfWeek, policy.startTime, policy.endTime};
    }
    // With nothing selected the method returns without asking.
    if (chosen.isEmpty() || !confirmDelete(named, QStringLiteral("monitoring")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AuditSaver::DeleteRows(m_context.connection, chosen);
    QApplication::restoreOverrideCursor();
    // Reloads the grid so the deleted rows disappear from it.
    refreshList();
}

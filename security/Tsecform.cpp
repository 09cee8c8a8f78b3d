/*
 * Implements the security policy list window. The constructor sets the view's layout file,
 * ascending sort and the columns that tell rows apart, then builds the menus and shows the view.
 * The editor hook hands out a TSecEditForm. Deletion turns the selected rows into delete
 * statements, asks for confirmation, and runs them as one unit of work. It then asks the host to
 * reload the policies of each profile touched, and refreshes the list in every case that gets past
 * the authority check.
 */
#include "security/Tsecform.h"

#include "clientshell/policies/TAuditOperation.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/UnitOfWork.h"
#include "platform/Dialogs.h"
#include "security/PolicyRows.h"
#include "security/PolicyStatements.h"
#include "security/TSecEditForm.h"

#include <QApplication>

#include <set>

// The base form is given the authority name EDITUASEC together with the text it shows when that
// authority is missing.
Tsecform::Tsecform(ToolContext context, QWidget *parent)
    : PolicyListForm(std::move(context),
                     {QStringLiteral("EDITUASEC"), QStringLiteral("You are not authorized to edit security policies.  "
                                                                  "Contact your administrator for authorization.")},
                     parent)
{
    setObjectName(QStringLiteral("ODBCSEC"));
    setWindowTitle(QStringLiteral("ardova/SECURITY"));
    SecView = createView(QStringLiteral("SecView"), QStringLiteral("SECVIEW.DLO"));
    SecView->SortNumDescending = false;
    SecView->SortCharDescending = false;
    // These five columns are the same fields that Delete1Click copies into each Named entry for
    // the confirmation.
    SecView->DistinctColumns = {QStringLiteral("PROFILE"), QStringLiteral("STARTTIME"), QStringLiteral("ENDTIME"),
                                QStringLiteral("DAYOFWEEK"), QStringLiteral("EXITTYPE")};
    buildMenus();
    showView();
}

void Tsecform::buildMenus()
{
    createMenu(QStringLiteral("Security1"), QStringLiteral("&Security"),
               {refreshCommand(QStringLiteral("Refresh1"), QStringLiteral("&Refresh")), ToolCommand::separator(),
                editCommand(QStringLiteral("Edit1"), QStringLiteral("Start policy &editor")),
                deleteCommand(QStringLiteral("Delete1"), QStringLiteral("&Delete")).withKeysAnywhere(Qt::Key_Delete)});
    createPopup(true);
    createToolBar(QStringLiteral("Refresh"));
}

void Tsecform::styleView()
{
    PolicyListForm::styleView();
    QPalette palette = SecView->palette();
    palette.setColor(QPalette::Base, m_context.gridColor);
    SecView->setPalette(palette);
}

std::unique_ptr<PolicyEditForm> Tsecform::createEditor()
{
    return std::make_unique<TSecEditForm>(m_context, this);
}

void Tsecform::Delete1Click()
{
    // Deletion checks the same authority as editing but has its own refusal text; without it
    // nothing runs and the list is not refreshed.
    if (!m_context.allowed(QStringLiteral("EDITUASEC"),
                           QStringLiteral("You are not authorized to delete security policies.  Contact your "
                                          "administrator for authorization.")))
        return;
    const QList<PolicyRow> rows = PolicyRows::fromResults(*SecView->ResultSet());
    QStringList statements;
    QList<Named> named;
    // A std::set keeps each profile once, so a profile with several selected periods is reloaded
    // once, not once per row.
    std::set<QString> profiles;
    for (int row = 0; row < rows.size(); ++row) {
        // GetRowState counts grid rows from 1 while rows counts from 0, so list entry 0 is grid
        // row 1.
        if (!SecView->GetRowState(row + 1))
            continue;
        const PolicyRow &policy = rows.at(row);
        statements << PolicyStatements::deleteRow(policy);
        named << Named{policy.profile, policy.exitType, policy.dayOfWeek, policy.startTime, policy.endTime};
        profiles.insert(policy.profile);
    }
    // With nothing selected there is no confirmation and no statement; profiles stays empty, so
    // only the list refresh below runs.
    if (!statements.isEmpty()) {
        if (!confirmDelete(named, QStringLiteral("security")))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // All the statements share one unit of work: either every selected row is deleted or none
        // is.
        const UnitOfWork::Outcome outcome = UnitOfWork::run(m_context.connection, statements);
        QApplication::restoreOverrideCursor();
        if (!outcome.committed) {
            Dialogs::messageDlg(QStringLiteral("The policies were not deleted; the host's policy rows are as they "
                                               "were.\n\n")
                                    + outcome.message,
                                Dialogs::Icon::Error, Dialogs::Ok);
            // A failed unit changed nothing on the host, so emptying profiles skips the reload,
            // while the list is still refreshed below.
            profiles.clear();
        }
    }
    TAuditOperation refresh(m_context.connection);
    for (const QString &profile : profiles)
        refresh.UpdatePolicies(profile, TAuditOperation::security());
    refreshList();
}

#include "security/Tsecform.h"

#include "clientshell/policies/TAuditOperation.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/UnitOfWork.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"
#include "security/PolicyRows.h"
#include "security/PolicyStatements.h"
#include "security/TSecEditForm.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <set>

namespace {

const QString noRows = QStringLiteral("There are no profiles that satisfy the selection criteria at this time.");

} // namespace

Tsecform::Tsecform(ToolContext context, QWidget *parent) : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("ODBCSEC"));
    setWindowTitle(QStringLiteral("ardova/SECURITY"));
    resize(593, 365);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    SecView = new TBsDataGrid(this);
    SecView->setObjectName(QStringLiteral("SecView"));
    SecView->DloPath = QStringLiteral("SECVIEW.DLO");
    SecView->RowLimit = 0;
    SecView->SqlNaming = false;
    SecView->AdoptAuthority = true;
    SecView->SortNumDescending = false;
    SecView->SortCharDescending = false;
    SecView->setMultiSelect(true);
    SecView->DistinctColumns = {QStringLiteral("PROFILE"), QStringLiteral("STARTTIME"), QStringLiteral("ENDTIME"),
                                QStringLiteral("DAYOFWEEK"), QStringLiteral("EXITTYPE")};
    buildMenus();
    layout->addWidget(SecView);
    connect(SecView, &QAbstractItemView::doubleClicked, this, &Tsecform::Edit1Click);
    // Creation: the list of the active connection.
    SecView->System = ActiveSystem::connection();
    refreshList();
}

void Tsecform::buildMenus()
{
    const auto action = [this](const char *name, const QString &text, void (Tsecform::*handler)()) {
        auto *item = new QAction(text, this);
        item->setObjectName(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    auto *menus = new QMenuBar(this);
    menus->setObjectName(QStringLiteral("MainMenu1"));
    layout()->setMenuBar(menus);
    QMenu *security = menus->addMenu(QStringLiteral("&Security"));
    security->setObjectName(QStringLiteral("Security1"));
    QAction *deleteRows = action("Delete1", QStringLiteral("&Delete"), &Tsecform::Delete1Click);
    deleteRows->setShortcut(Qt::Key_Delete);
    deleteRows->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(deleteRows);
    security->addAction(action("Refresh1", QStringLiteral("&Refresh"), &Tsecform::Refresh1Click));
    security->addSeparator();
    security->addAction(action("Edit1", QStringLiteral("Start policy &editor"), &Tsecform::Edit1Click));
    security->addAction(deleteRows);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(action("Edit2", QStringLiteral("Start policy &editor"), &Tsecform::Edit1Click));
    PopupMenu1->addAction(action("Refresh2", QStringLiteral("&Refresh"), &Tsecform::Refresh1Click));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(action("Delete2", QStringLiteral("&Delete"), &Tsecform::Delete1Click));
    SecView->setPopupMenu(PopupMenu1);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    const auto button = [this, bar](const char *name, const QString &hint, QStyle::StandardPixmap icon,
                                    void (Tsecform::*handler)()) {
        QAction *item = bar->addAction(style()->standardIcon(icon), hint);
        item->setObjectName(QString::fromLatin1(name));
        item->setToolTip(hint);
        connect(item, &QAction::triggered, this, handler);
    };
    button("SpeedButton1", QStringLiteral("Delete selected policies"), QStyle::SP_TrashIcon, &Tsecform::Delete1Click);
    button("SpeedButton2", QStringLiteral("Start policy editor"), QStyle::SP_FileDialogDetailedView,
           &Tsecform::Edit1Click);
    bar->addSeparator();
    button("SpeedButton3", QStringLiteral("Refresh"), QStyle::SP_BrowserReload, &Tsecform::Refresh1Click);
    static_cast<QVBoxLayout *>(layout())->addWidget(bar);
}

void Tsecform::refreshList()
{
    SecView->Refresh();
    if (SecView->ResultSet()->rowCount() == 0 && isVisible())
        Dialogs::showMessage(noRows);
}

void Tsecform::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        QMetaObject::invokeMethod(this, &Tsecform::FormActivate, Qt::QueuedConnection);
    }
}

void Tsecform::FormActivate()
{
    SecView->setFont(m_context.gridFont);
    QPalette palette = SecView->palette();
    palette.setColor(QPalette::Base, m_context.gridColor);
    SecView->setPalette(palette);
    if (SecView->ResultSet()->rowCount() == 0 && isVisible())
        Edit1Click();
}

void Tsecform::Refresh1Click()
{
    if (!InputFilter::isInstalled())
        refreshList();
}

void Tsecform::Edit1Click()
{
    if (InputFilter::isInstalled())
        return;
    if (!m_context.allowed(QStringLiteral("EDITUASEC"),
                           QStringLiteral("You are not authorized to edit security policies.  Contact your "
                                          "administrator for authorization.")))
        return;
    {
        TSecEditForm editor(m_context, this);
        if (SecView->selectedRow() >= 0) {
            editor.chooseProfile(SecView->GetValue(QStringLiteral("PROFILE")));
            editor.Button3Click();
        }
        Dialogs::execModal(&editor);
    }
    refreshList();
}

void Tsecform::Delete1Click()
{
    if (InputFilter::isInstalled())
        return;
    if (!m_context.allowed(QStringLiteral("EDITUASEC"),
                           QStringLiteral("You are not authorized to delete security policies.  Contact your "
                                          "administrator for authorization.")))
        return;
    const QList<PolicyRow> rows = PolicyRows::fromResults(*SecView->ResultSet());
    QStringList statements;
    std::set<QString> profiles;
    for (int row = 0; row < rows.size(); ++row) {
        if (!SecView->GetRowState(row + 1))
            continue;
        statements << PolicyStatements::deleteRow(rows.at(row));
        profiles.insert(rows.at(row).profile);
    }
    if (!statements.isEmpty()) {
        const QString question = statements.size() == 1
                                     ? QStringLiteral("Delete the selected policy?")
                                     : QStringLiteral("Delete the %1 selected policies?").arg(statements.size());
        if (Dialogs::messageDlg(question, Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const UnitOfWork::Outcome outcome = UnitOfWork::run(statements);
        QApplication::restoreOverrideCursor();
        if (!outcome.committed) {
            Dialogs::messageDlg(QStringLiteral("The policies were not deleted; the host's policy rows are as they "
                                               "were.\n\n")
                                    + outcome.message,
                                Dialogs::Icon::Error, Dialogs::Ok);
            profiles.clear();
        }
    }
    TAuditOperation refresh(ActiveSystem::connection());
    for (const QString &profile : profiles)
        refresh.UpdatePolicies(profile, TAuditOperation::security());
    refreshList();
}

#include "monitor/policies/Taudform.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/TBsResults.h"
#include "monitor/policies/AuditRows.h"
#include "monitor/policies/AuditSaver.h"
#include "monitor/policies/TAudEditForm.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString noRows = QStringLiteral("There are no profiles that satisfy the selection criteria at this time.");
const QString privilege = QStringLiteral("EDITUAAUD");

} // namespace

Taudform::Taudform(ToolContext context, QWidget *parent) : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("ODBCAUDIT"));
    setWindowTitle(QStringLiteral("ardova/MONITOR"));
    resize(593, 365);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AudView = new TBsDataGrid(this);
    AudView->setObjectName(QStringLiteral("AudView"));
    AudView->DloPath = QStringLiteral("AUDVIEW.DLO");
    AudView->RowLimit = 0;
    AudView->SqlNaming = false;
    AudView->AdoptAuthority = true;
    AudView->setMultiSelect(true);
    buildMenus();
    layout->addWidget(AudView);
    connect(AudView, &QAbstractItemView::doubleClicked, this, &Taudform::Edit1Click);
    AudView->System = ActiveSystem::connection();
    refreshList();
}

void Taudform::buildMenus()
{
    const auto action = [this](const char *name, const QString &text, void (Taudform::*handler)()) {
        auto *item = new QAction(text, this);
        item->setObjectName(QString::fromLatin1(name));
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    auto *menus = new QMenuBar(this);
    menus->setObjectName(QStringLiteral("MainMenu1"));
    layout()->setMenuBar(menus);
    QMenu *policies = menus->addMenu(QStringLiteral("&Policies"));
    policies->setObjectName(QStringLiteral("Policies1"));
    QAction *refresh = action("Refresh1", QStringLiteral("&Refresh"), &Taudform::Refresh1Click);
    refresh->setShortcut(Qt::Key_F5);
    QAction *edit = action("Edit1", QStringLiteral("Start &policy editor"), &Taudform::Edit1Click);
    edit->setShortcut(Qt::CTRL | Qt::Key_N);
    QAction *deleteRows = action("Delete1", QStringLiteral("&Delete settings"), &Taudform::Delete1Click);
    deleteRows->setShortcut(Qt::Key_Delete);
    for (QAction *item : {refresh, edit, deleteRows}) {
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(item);
        policies->addAction(item);
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(action("Edit2", QStringLiteral("Start policy &editor"), &Taudform::Edit1Click));
    PopupMenu1->addAction(action("Refresh2", QStringLiteral("&Refresh"), &Taudform::Refresh1Click));
    PopupMenu1->addAction(action("Delete2", QStringLiteral("&Delete"), &Taudform::Delete1Click));
    AudView->setPopupMenu(PopupMenu1);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    const auto button = [this, bar](const char *name, const QString &hint, QStyle::StandardPixmap icon,
                                    void (Taudform::*handler)()) {
        QAction *item = bar->addAction(style()->standardIcon(icon), hint);
        item->setObjectName(QString::fromLatin1(name));
        item->setToolTip(hint);
        connect(item, &QAction::triggered, this, handler);
    };
    button("SpeedButton1", QStringLiteral("Delete selected policies"), QStyle::SP_TrashIcon, &Taudform::Delete1Click);
    button("SpeedButton2", QStringLiteral("Start policy editor"), QStyle::SP_FileDialogDetailedView,
           &Taudform::Edit1Click);
    bar->addSeparator();
    button("SpeedButton3", QStringLiteral("Refresh (F5)"), QStyle::SP_BrowserReload, &Taudform::Refresh1Click);
    static_cast<QVBoxLayout *>(layout())->addWidget(bar);
}

void Taudform::refreshList()
{
    AudView->Refresh();
    if (AudView->ResultSet()->rowCount() == 0 && isVisible())
        Dialogs::showMessage(noRows);
}

void Taudform::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        QMetaObject::invokeMethod(this, &Taudform::FormActivate, Qt::QueuedConnection);
    }
}

void Taudform::FormActivate()
{
    AudView->setFont(m_context.gridFont);
    if (AudView->ResultSet()->rowCount() == 0 && isVisible())
        Edit1Click();
}

void Taudform::Refresh1Click()
{
    if (!InputFilter::isInstalled())
        refreshList();
}

void Taudform::Edit1Click()
{
    if (InputFilter::isInstalled())
        return;
    if (!m_context.allowed(privilege, QStringLiteral("You are not authorized to edit audit and tracking policies.  "
                                                     "Contact your administrator for authorization.")))
        return;
    {
        TAudEditForm editor(m_context, this);
        if (AudView->selectedRow() >= 0) {
            editor.chooseProfile(AudView->GetValue(QStringLiteral("PROFILE")));
            editor.Button3Click();
        }
        Dialogs::execModal(&editor);
    }
    refreshList();
}

void Taudform::Delete1Click()
{
    if (InputFilter::isInstalled())
        return;
    if (!m_context.allowed(privilege, QStringLiteral("You are not authorized to delete audit and tracking policies.  "
                                                     "Contact your administrator for authorization.")))
        return;
    const QList<AuditRow> rows = AuditRows::fromResults(*AudView->ResultSet());
    QList<AuditRow> chosen;
    for (int row = 0; row < rows.size(); ++row) {
        if (AudView->GetRowState(row + 1))
            chosen << rows.at(row);
    }
    if (chosen.isEmpty())
        return;
    const QString question = chosen.size() == 1
                                 ? QStringLiteral("Delete the selected monitoring policy?")
                                 : QStringLiteral("Delete the %1 selected monitoring policies?").arg(chosen.size());
    if (Dialogs::messageDlg(question, Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AuditSaver::DeleteRows(chosen);
    QApplication::restoreOverrideCursor();
    refreshList();
}

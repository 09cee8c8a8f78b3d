/*
 * The shared base of the policy list windows: an empty, margin-free vertical layout, then a grid
 * over a host layout with its menus, tool bar and pop-up, and an editor that the subclass
 * supplies. createView must run first, because createPopup attaches its menu to m_view. showView
 * then adds the grid to the layout, binds it to the window's connection, fills it and widens the
 * window. A tool bar added after showView would sit below the grid. On the first show,
 * FormActivate runs once, styles the grid and opens the editor when the list is empty. Edit1Click
 * checks the right, preloads the selected profile's policy, runs the editor modally and refreshes.
 */
#include "clientshell/policies/PolicyListForm.h"

#include "clientshell/MenuBuilder.h"
#include "clientshell/policies/PolicyEditForm.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"

#include <QAction>
#include <QMenuBar>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shown by refreshList only when a refresh of a visible window leaves the grid empty.
const QString noRows = QStringLiteral("There are no profiles that satisfy the selection criteria at this time.");

} // namespace

PolicyListForm::PolicyListForm(ToolContext context, EditRight editRight, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)), m_editRight(std::move(editRight))
{
    // The starting size; fitColumns may only make it wider.
    resize(593, 365);
    auto *layout = new QVBoxLayout(this);
    // No margins, so the grid and the bars fill the window.
    layout->setContentsMargins(0, 0, 0, 0);
}

TBsDataGrid *PolicyListForm::createView(const QString &name, const QString &dloPath)
{
    m_view = new TBsDataGrid(this);
    m_view->setObjectName(name);
    m_view->DloPath = dloPath;
    m_view->RowLimit = 0;
    m_view->SqlNaming = false;
    m_view->AdoptAuthority = true;
    // Several rows can be selected, and confirmDelete names them all in one question.
    m_view->setMultiSelect(true);
    return m_view;
}

void PolicyListForm::showView()
{
    layout()->addWidget(m_view);
    // A double-click opens the editor the same way the Edit command does.
    connect(m_view, &QAbstractItemView::doubleClicked, this, &PolicyListForm::Edit1Click);
    // Creation: the list of the window's connection.
    m_view->System = m_context.connection;
    // The window is usually not yet visible here, so an empty result shows no message;
    // FormActivate deals with that case once the window shows.
    refreshList();
    fitColumns();
}

// The window opens as wide as its columns, where the screen lets it: none is cut.
void PolicyListForm::fitColumns()
{
    int columns = 0;
    for (int section = 0; section < m_view->horizontalHeader()->count(); ++section)
        columns += m_view->horizontalHeader()->sectionSize(section);
    // The width of every column plus both frame edges and a vertical scroll bar. With columns of
    // 500 pixels, a frame of 2 and a scroll bar of 16, this gives 520.
    const int wanted = columns + 2 * m_view->frameWidth() + m_view->verticalScrollBar()->sizeHint().width();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The screen's usable width less 100 pixels; with no screen the wanted width is taken as it
    // is.
    const int room = screen ? screen->availableGeometry().width() - 100 : wanted;
    // The window never shrinks. At a width of 593 and a wanted width of 520 it stays 593. A wanted
    // width of 1400 on a 1280-pixel screen is capped at 1180.
    resize(std::max(width(), std::min(wanted, room)), height());
}

ToolCommand PolicyListForm::refreshCommand(const QString &name, const QString &caption)
{
    // The command calls back into this window through `this`.
    return ToolCommand::command(name, caption, [this] { Refresh1Click(); });
}

ToolCommand PolicyListForm::editCommand(const QString &name, const QString &caption)
{
    return ToolCommand::command(name, caption, [this] { Edit1Click(); });
}

ToolCommand PolicyListForm::deleteCommand(const QString &name, const QString &caption)
{
    return ToolCommand::command(name, caption, [this] { Delete1Click(); });
}

void PolicyListForm::createMenu(const QString &name, const QString &caption, const QList<ToolCommand> &items)
{
    auto *menus = new QMenuBar(this);
    menus->setObjectName(QStringLiteral("MainMenu1"));
    // setMenuBar puts the bar above every item of the layout, whatever order they were added in.
    layout()->setMenuBar(menus);
    MenuBuilder(this).add(menus, {ToolCommand::menu(name, caption, items)});
}

void PolicyListForm::createPopup(bool separated)
{
    QList<ToolCommand> items{editCommand(QStringLiteral("Edit2"), QStringLiteral("Start policy &editor")),
                             refreshCommand(QStringLiteral("Refresh2"), QStringLiteral("&Refresh"))};
    if (separated)
        items << ToolCommand::separator();
    items << deleteCommand(QStringLiteral("Delete2"), QStringLiteral("&Delete"));
    PopupMenu1 = MenuBuilder(this).popup(QStringLiteral("PopupMenu1"), items);
    // The grid shows this menu and keeps it in PopupMenu1.
    m_view->setPopupMenu(PopupMenu1);
}

void PolicyListForm::createToolBar(const QString &refreshHint)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    MenuBuilder(this).add(
        bar, {ToolCommand::button(QStringLiteral("SpeedButton1"), QStringLiteral("Delete selected policies"),
                                  QStyle::SP_TrashIcon, [this] { Delete1Click(); }),
              ToolCommand::button(QStringLiteral("SpeedButton2"), QStringLiteral("Start policy editor"),
                                  QStyle::SP_FileDialogDetailedView, [this] { Edit1Click(); }),
              ToolCommand::separator(),
              ToolCommand::button(QStringLiteral("SpeedButton3"), refreshHint, QStyle::SP_BrowserReload,
                                  [this] { Refresh1Click(); })});
    // Added to the layout as an ordinary item, so the bar sits above the grid only when this runs
    // before showView.
    static_cast<QVBoxLayout *>(layout())->addWidget(bar);
}

bool PolicyListForm::confirmDelete(const QList<Named> &rows, const QString &kind)
{
    const auto name = [](const Named &row) {
        return row.profile + QStringLiteral(" for ") + row.exitType + QStringLiteral(", ") + row.day + u' ' + row.start
               + QStringLiteral(" to ") + row.end;
    };
    QString question;
    if (rows.size() == 1) {
        question = QStringLiteral("Delete the %1 policy of %2?").arg(kind, name(rows.first()));
    } else {
        // A long choice is named in part: the box stays on the screen.
        constexpr int named = 15;
        QStringList lines;
        for (const Named &row : rows.mid(0, named))
            lines << name(row);
        if (rows.size() > named)
            lines << QStringLiteral("and %1 more").arg(rows.size() - named);
        question = QStringLiteral("Delete these %1 %2 policies?\n\n").arg(rows.size()).arg(kind) + lines.join(u'\n');
    }
    return Dialogs::messageDlg(question, Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No) == Dialogs::Yes;
}

void PolicyListForm::refreshList()
{
    m_view->Refresh();
    // A refresh of a hidden window stays silent.
    if (m_view->ResultSet()->rowCount() == 0 && isVisible())
        Dialogs::showMessage(noRows);
}

void PolicyListForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        // The call is queued, so FormActivate runs after the show event has been handled;
        // m_activated keeps it to the first show.
        QMetaObject::invokeMethod(this, &PolicyListForm::FormActivate, Qt::QueuedConnection);
    }
}

void PolicyListForm::styleView()
{
    m_view->setFont(m_context.gridFont);
}

// An empty list opens the editor, unless host work runs meanwhile.
void PolicyListForm::FormActivate()
{
    styleView();
    // The window is checked again because it may have been hidden before the queued call ran.
    if (m_view->ResultSet()->rowCount() == 0 && isVisible() && !InputFilter::isInstalled())
        Edit1Click();
}

void PolicyListForm::Refresh1Click()
{
    refreshList();
}

void PolicyListForm::Edit1Click()
{
    // Without the right, the method returns and nothing is opened or refreshed.
    if (!m_context.allowed(m_editRight.privilege, m_editRight.refusal))
        return;
    {
        const std::unique_ptr<PolicyEditForm> editor = createEditor();
        // When a row is selected, that row's profile is chosen and its policy retrieved before the
        // editor shows; otherwise the editor opens empty.
        if (m_view->selectedRow() >= 0) {
            editor->chooseProfile(m_view->GetValue(QStringLiteral("PROFILE")));
            editor->Button3Click();
        }
        Dialogs::execModal(editor.get());
    }
    // The grid is refreshed however the editor was closed, so saved changes show up in the list.
    refreshList();
}

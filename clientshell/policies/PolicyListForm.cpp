#include "clientshell/policies/PolicyListForm.h"

#include "clientshell/policies/PolicyEditForm.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "platform/Dialogs.h"
#include "platform/InputFilter.h"

#include <QAction>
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

const QString noRows = QStringLiteral("There are no profiles that satisfy the selection criteria at this time.");

} // namespace

PolicyListForm::PolicyListForm(ToolContext context, EditRight editRight, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)), m_editRight(std::move(editRight))
{
    resize(593, 365);
    auto *layout = new QVBoxLayout(this);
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
    m_view->setMultiSelect(true);
    return m_view;
}

void PolicyListForm::showView()
{
    layout()->addWidget(m_view);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &PolicyListForm::Edit1Click);
    // Creation: the list of the window's connection.
    m_view->System = m_context.connection;
    refreshList();
    fitColumns();
}

// The window opens as wide as its columns, where the screen lets it: none is cut.
void PolicyListForm::fitColumns()
{
    int columns = 0;
    for (int section = 0; section < m_view->horizontalHeader()->count(); ++section)
        columns += m_view->horizontalHeader()->sectionSize(section);
    const int wanted = columns + 2 * m_view->frameWidth() + m_view->verticalScrollBar()->sizeHint().width();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() - 100 : wanted;
    resize(std::max(width(), std::min(wanted, room)), height());
}

QAction *PolicyListForm::action(const char *name, const QString &text, std::function<void()> handler)
{
    auto *item = new QAction(text, this);
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, std::move(handler));
    return item;
}

void PolicyListForm::createPopup(bool separated)
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(action("Edit2", QStringLiteral("Start policy &editor"), [this] { Edit1Click(); }));
    PopupMenu1->addAction(action("Refresh2", QStringLiteral("&Refresh"), [this] { Refresh1Click(); }));
    if (separated)
        PopupMenu1->addSeparator();
    PopupMenu1->addAction(action("Delete2", QStringLiteral("&Delete"), [this] { Delete1Click(); }));
    m_view->setPopupMenu(PopupMenu1);
}

void PolicyListForm::createToolBar(const QString &refreshHint)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    const auto button = [this, bar](const char *name, const QString &hint, QStyle::StandardPixmap icon,
                                    std::function<void()> handler) {
        QAction *item = bar->addAction(style()->standardIcon(icon), hint);
        item->setObjectName(QString::fromLatin1(name));
        item->setToolTip(hint);
        connect(item, &QAction::triggered, this, std::move(handler));
    };
    button("SpeedButton1", QStringLiteral("Delete selected policies"), QStyle::SP_TrashIcon,
           [this] { Delete1Click(); });
    button("SpeedButton2", QStringLiteral("Start policy editor"), QStyle::SP_FileDialogDetailedView,
           [this] { Edit1Click(); });
    bar->addSeparator();
    button("SpeedButton3", refreshHint, QStyle::SP_BrowserReload, [this] { Refresh1Click(); });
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
    if (m_view->ResultSet()->rowCount() == 0 && isVisible())
        Dialogs::showMessage(noRows);
}

void PolicyListForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        QMetaObject::invokeMethod(this, &PolicyListForm::FormActivate, Qt::QueuedConnection);
    }
}

void PolicyListForm::styleView()
{
    m_view->setFont(m_context.gridFont);
}

void PolicyListForm::FormActivate()
{
    styleView();
    if (m_view->ResultSet()->rowCount() == 0 && isVisible())
        Edit1Click();
}

void PolicyListForm::Refresh1Click()
{
    if (!InputFilter::isInstalled())
        refreshList();
}

void PolicyListForm::Edit1Click()
{
    if (InputFilter::isInstalled())
        return;
    if (!m_context.allowed(m_editRight.privilege, m_editRight.refusal))
        return;
    {
        const std::unique_ptr<PolicyEditForm> editor = createEditor();
        if (m_view->selectedRow() >= 0) {
            editor->chooseProfile(m_view->GetValue(QStringLiteral("PROFILE")));
            editor->Button3Click();
        }
        Dialogs::execModal(editor.get());
    }
    refreshList();
}

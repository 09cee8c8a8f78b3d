/*
 * Browses the catalogue kept under the family registry key. Value names under
 * Groups\UserAccess\Items are the categories, one tab each. Value names under Cat\<category>\Items
 * are the view keys, one row each. Views\<key> gives each row's NAME, ICON and HELP, and whether
 * it has a REPORT value. Every row carries a `TTracker` in `Qt::UserRole`. Open reads it and goes
 * through the tool context: `activateView` for a plain view, `activateReport3` for a report.
 * `m_categories` must stay index-aligned with the tabs, since a tab's index is its category's
 * position.
 */
#include "security/TPolicyForm.h"

#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

// Registers `TTracker` with the meta-type system so rows can hold it in a `QVariant` and
// `trackerOf` can read it back.
Q_DECLARE_METATYPE(TPolicyForm::TTracker)

namespace {

// The key below the family key, created when missing, as the browser reads it.
QString readValue(const QString &path, const QString &name)
{
    Registry key;
    key.openKey(FamilyKey::sub(path), true);
    return key.readString(name);
}

QStringList itemNames(const QString &path)
{
    Registry key;
    key.openKey(FamilyKey::sub(path + QLatin1String("\\Items")), true);
    return key.valueNames();
}

} // namespace

TPolicyForm::TPolicyForm(ToolContext context, QWidget *parent) : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("EXPLORE"));
    setWindowTitle(QStringLiteral("Pilvaro tracking reports"));
    resize(464, 280);

    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    Actions = new QListWidget(this);
    Actions->setObjectName(QStringLiteral("Actions"));
    Actions->setViewMode(QListView::IconMode);
    Actions->setIconSize(QSize(32, 32));
    Actions->setResizeMode(QListView::Adjust);
    Actions->setMovement(QListView::Static);
    Actions->setWordWrap(true);
    Actions->setGridSize(QSize(140, 72));
    Actions->setToolTip(QStringLiteral("Select one of the following and press open."));
    auto *hint = new QLabel(QStringLiteral("Select the tracking report you want to view and press open."), this);
    hint->setObjectName(QStringLiteral("Label1"));
    Button1 = new QPushButton(QStringLiteral("Open"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(TabControl1);
    layout->addWidget(Actions, 1);
    layout->addSpacing(6);
    layout->addLayout(bottom);

    loadTabs(QStringLiteral("UserAccess"));
    // Runs once by hand because the `currentChanged` connection is made only afterwards. With no
    // categories the current index is -1 and the list stays empty.
    TabControl1Change();
    connect(TabControl1, &QTabBar::currentChanged, this, &TPolicyForm::TabControl1Change);
    connect(Actions, &QListWidget::itemDoubleClicked, this, &TPolicyForm::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &TPolicyForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPolicyForm::Button2Click);
}

void TPolicyForm::loadTabs(const QString &group)
{
    // Removing and adding tabs would emit `currentChanged` at each step; blocking it keeps
    // `TabControl1Change` from running over a half-built tab bar.
    const QSignalBlocker quiet(TabControl1);
    while (TabControl1->count() > 0)
        TabControl1->removeTab(0);
    // Tabs are added in the same order as this list, which keeps tab i showing category i.
    m_categories = itemNames(QLatin1String("Groups\\") + group);
    for (const QString &category : std::as_const(m_categories))
        TabControl1->addTab(readValue(QLatin1String("Cat\\") + category, QStringLiteral("NAME")));
}

void TPolicyForm::TabControl1Change()
{
    // The rows own their trackers: clearing them releases the previous tab's.
    Actions->clear();
    const int tab = TabControl1->currentIndex();
    // Covers a tab bar with no tabs (index -1).
    if (tab < 0 || tab >= m_categories.size())
        return;
    // ICON indexes this five-entry table. For example "3" gives the detailed-view icon, while "7",
    // "-1" or "x" fall back to entry 0.
    static const QStyle::StandardPixmap icons[] = {
        QStyle::SP_ComputerIcon,      QStyle::SP_DriveNetIcon,          QStyle::SP_FileDialogInfoView,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView,
    };
    for (const QString &viewKey : itemNames(QLatin1String("Cat\\") + m_categories.at(tab))) {
        const QString view = QLatin1String("Views\\") + viewKey;
        bool isNumber = false;
        int icon = readValue(view, QStringLiteral("ICON")).trimmed().toInt(&isNumber);
        // A missing or bad icon shows the first one; the row stays usable.
        if (!isNumber || icon < 0 || icon >= int(std::size(icons)))
            icon = 0;
        auto *row = new QListWidgetItem(style()->standardIcon(icons[icon]), readValue(view, QStringLiteral("NAME")),
                                        Actions);
        Registry key;
        key.openKey(FamilyKey::sub(view), true);
        // A row counts as a report when its view key has a REPORT value at all, whatever that
        // value holds.
        row->setData(Qt::UserRole, QVariant::fromValue(TTracker{viewKey, readValue(view, QStringLiteral("HELP")),
                                                                key.valueExists(QStringLiteral("REPORT"))}));
    }
}

TPolicyForm::TTracker TPolicyForm::trackerOf(const QListWidgetItem *row)
{
    // A null row gives an empty tracker, with no view key and not a report.
    return row ? row->data(Qt::UserRole).value<TTracker>() : TTracker();
}

void TPolicyForm::Button1Click()
{
    const QListWidgetItem *row = Actions->currentItem();
    // A list can have a current item that is not selected. Open acts only on a selected row,
    // whether it comes from the button or from a double click.
    if (!row || !row->isSelected())
        return;
    const TTracker tracker = trackerOf(row);
    if (!tracker.isReport) {
        if (m_context.activateView)
            m_context.activateView(tracker.viewKey);
        return;
    }
    if (!m_context.activateReport3)
        return;
    // The second argument is left empty. A non-empty return is an error text and is shown to the
    // user.
    const QString error = m_context.activateReport3(tracker.viewKey, QString());
    if (!error.isEmpty())
        Dialogs::showMessage(error);
}

void TPolicyForm::Button2Click()
{
    // The form is registered as an MDI child, so closing the frame removes the whole sub-window
    // rather than just the form inside it.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

/*
 * Checks that MenuBuilder turns item lists into a window's menu bar, tool bar, popup menu and push
 * buttons. It also checks that a command does not run while an input filter is installed, unless
 * its item is marked to run anyway. init builds a fresh window before each case, so m_ran starts
 * empty and every control is found again by its item's name through findChild. The second case
 * reaches each command through its button or its action, with or without the filter, and reads
 * m_ran to see whether it ran.
 */
#include "clientshell/MenuBuilder.h"
#include "platform/Application.h"
#include "platform/InputFilter.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

// A tool window's menus, tool bar, popup menu and buttons made from their items: what
// each holds, and the one rule that holds a command back while host work runs, however
// the command is reached.
class tst_MenuBuilder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void itemsBecomeTheirControls();
    void commandsWaitForHostWorkUnlessMarked_data();
    void commandsWaitForHostWorkUnlessMarked();

private:
    // A command that notes its name when it runs.
    ToolCommand noting(const QString &name);

    // Owns every control made in init; replacing it there deletes the previous window's controls
    // along with it.
    std::unique_ptr<QWidget> m_window;
    QStringList m_ran;
};

ToolCommand tst_MenuBuilder::noting(const QString &name)
{
    // The name serves both as the object name, which findChild uses, and, with a leading &, as the
    // text, so "Open" shows as "&Open".
    return ToolCommand::command(name, QStringLiteral("&") + name, [this, name] { m_ran << name; });
}

// A menu bar with a menu and a submenu, a tool bar with a button, a drop-down and an
// open-only drop-down, a popup menu and a row of push buttons.
void tst_MenuBuilder::init()
{
    m_ran.clear();
    m_window = std::make_unique<QWidget>();
    auto *bar = new QMenuBar(m_window.get());
    auto *tools = new QToolBar(m_window.get());
    auto *row = new QHBoxLayout(m_window.get());
    // The builder is local; what it makes hangs under the window, which is how the cases find it
    // after init returns.
    const MenuBuilder commands(m_window.get());
    commands.add(bar, {ToolCommand::menu(QStringLiteral("Main"), QStringLiteral("&Main"),
                                         {noting(QStringLiteral("Open")).withKeysAnywhere(Qt::Key_F5),
                                          ToolCommand::separator(),
                                          ToolCommand::menu(QStringLiteral("More"), QStringLiteral("M&ore"),
                                                            {noting(QStringLiteral("Help")).evenWhileBusy(),
                                                             noting(QStringLiteral("Hidden")).hidden()})})});
    // Save runs its own lambda rather than one from noting; Switch is given an empty command,
    // which makes it an open-only drop-down.
    commands.add(tools, {ToolCommand::button(QStringLiteral("Save"), QStringLiteral("Save it"), QStyle::SP_DialogSaveButton,
                                             [this] { m_ran << QStringLiteral("Save"); }),
                         ToolCommand::dropDown(QStringLiteral("Views"), QStringLiteral("Views"),
                                               [this] { m_ran << QStringLiteral("Views"); },
                                               ToolCommand::menu(QStringLiteral("ViewMenu"), QString(),
                                                                 {noting(QStringLiteral("Wide")).checkable()})),
                         ToolCommand::dropDown(QStringLiteral("Switch"), QStringLiteral("Switch"), {},
                                               ToolCommand::menu(QStringLiteral("SwitchMenu"), QString(),
                                                                 {noting(QStringLiteral("Narrow"))}))});
    // The popup is never shown, but its Copy action still hangs under the window, so it can be
    // found and triggered.
    commands.popup(QStringLiteral("Popup"), {noting(QStringLiteral("Copy")).withTip(QStringLiteral("Copy the rows"))});
    commands.addButtons(row, {noting(QStringLiteral("Apply"))});
}

void tst_MenuBuilder::itemsBecomeTheirControls()
{
    const auto *main = m_window->findChild<QMenu *>(QStringLiteral("Main"));
    QVERIFY(main);
    QStringList entries;
    for (const QAction *action : main->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(entries, (QStringList{"&Open", "-", "M&ore"}));
    // A hidden item is still created; it is just not visible.
    QVERIFY(!m_window->findChild<QAction *>(QStringLiteral("Hidden"))->isVisible());
    // Keys that work anywhere in the window are the window's too.
    const auto *open = m_window->findChild<QAction *>(QStringLiteral("Open"));
    QCOMPARE(open->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    QVERIFY(m_window->actions().contains(open));

    const auto *save = m_window->findChild<QAction *>(QStringLiteral("Save"));
    QCOMPARE(save->toolTip(), QStringLiteral("Save it"));
    QVERIFY(!save->icon().isNull());
    const auto *views = m_window->findChild<QToolButton *>(QStringLiteral("Views"));
    // A drop-down with a command gets MenuButtonPopup, while Switch, which has no command, gets
    // InstantPopup below.
    QCOMPARE(views->popupMode(), QToolButton::MenuButtonPopup);
    QCOMPARE(views->menu(), m_window->findChild<QMenu *>(QStringLiteral("ViewMenu")));
    QVERIFY(m_window->findChild<QAction *>(QStringLiteral("Wide"))->isCheckable());
    QCOMPARE(m_window->findChild<QToolButton *>(QStringLiteral("Switch"))->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(m_window->findChild<QAction *>(QStringLiteral("Copy"))->toolTip(), QStringLiteral("Copy the rows"));
    QCOMPARE(m_window->findChild<QPushButton *>(QStringLiteral("Apply"))->text(), QStringLiteral("&Apply"));
}

void tst_MenuBuilder::commandsWaitForHostWorkUnlessMarked_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("runs");
    // Each of these commands runs when idle and is held back while busy; Help, the only
    // evenWhileBusy item, is the one row that runs while busy.
    for (const char *command : {"Open", "Save", "Views", "Wide", "Copy", "Apply"}) {
        QTest::addRow("%s", command) << command << false << true;
        QTest::addRow("%s while busy", command) << command << true << false;
    }
    QTest::newRow("marked entry while busy") << "Help" << true << true;
}

void tst_MenuBuilder::commandsWaitForHostWorkUnlessMarked()
{
    QFETCH(QString, command);
    QFETCH(bool, busy);
    QFETCH(bool, runs);
    // An installed input filter stands for host work in progress.
    InputFilter filter;
    if (busy)
        Application::setInputFilter(&filter);
    // Controls that are buttons, such as Views and Apply, are clicked, so the check covers the
    // button path; the other commands are triggered as actions.
    if (auto *button = m_window->findChild<QAbstractButton *>(command))
        button->click();
    else
        m_window->findChild<QAction *>(command)->trigger();
    // The filter is removed before the compare, so a failing row does not leave the application
    // pointing at this local filter after it goes out of scope.
    Application::setInputFilter(nullptr);
    // A command that is held back leaves m_ran empty, even though it was clicked or triggered.
    QCOMPARE(m_ran, runs ? QStringList{command} : QStringList());
}

QTEST_MAIN(tst_MenuBuilder)
#include "tst_MenuBuilder.moc"

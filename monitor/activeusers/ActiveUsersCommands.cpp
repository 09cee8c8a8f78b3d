/*
 * Builds the command trees of the TSysForm active-users window as ToolCommand values: the menu
 * bar, the tool bar and the job popup, each of whose actions calls a method of the form. The
 * helpers in the anonymous namespace produce lists used in more than one tree, and a suffix ("1",
 * "2" or "Tool") keeps the object names of each copy distinct. filterItems and viewItems compute
 * the object names of the filter and data-view entries. Every lambda holds the form by reference,
 * so the form must outlive the commands built here.
 */
#include "monitor/activeusers/ActiveUsersCommands.h"

#include "monitor/activeusers/PlanViewProgram.h"
#include "monitor/activeusers/TSysForm.h"
#include "monitor/charts/TSysAct.h"

namespace {

using Handler = void (TSysForm::*)();

// Wraps a parameterless TSysForm member function as a named command. The lambda keeps a reference
// to the form and a pointer to the member.
ToolCommand item(TSysForm &form, const QString &name, const QString &caption, Handler handler)
{
    return ToolCommand::command(name, caption, [&form, handler] { (form.*handler)(); });
}

// "&View job": the job details, the plan cache and the QTEMP objects.
QList<ToolCommand> detailItems(TSysForm &form, const QString &suffix)
{
    QList<ToolCommand> items;
    // One entry per TSysForm::details() element, named "Detail", then the index, then the suffix.
    // For example, the third detail with suffix "1" is named Detail21. Each entry opens the detail
    // of its own index.
    for (int i = 0; i < TSysForm::details().size(); ++i) {
        items << ToolCommand::command(QStringLiteral("Detail%1").arg(i) + suffix, TSysForm::details().at(i).caption,
                                      [&form, i] { form.showJobDetail(i); });
    }
    // After a separator come the plan cache and QTEMP entries, whose names carry the same suffix.
    return items << ToolCommand::separator()
                 << item(form, QStringLiteral("PlanCacheData") + suffix, QStringLiteral("&Plan cache data"),
                         &TSysForm::PlanCacheDataDumpClick)
                 << item(form, QStringLiteral("QtempObjects") + suffix, QStringLiteral("&QTEMP library objects"),
                         &TSysForm::QtempObjectsListClick);
}

ToolCommand logItems(TSysForm &form, const QString &caption, const QString &suffix)
{
    // The submenu itself has an empty object name. Only its two log-file items carry the suffix,
    // which keeps the menu bar's copy apart from the popup's.
    return ToolCommand::menu(QString(), caption,
                             {item(form, QStringLiteral("OneWorldlogfile") + suffix, QStringLiteral("&Standard IFS log file"),
                                   &TSysForm::OneWorldlogfile1Click),
                              item(form, QStringLiteral("OneWorlddebuglogfile") + suffix,
                                   QStringLiteral("&Debug IFS log file"), &TSysForm::OneWorlddebuglogfile1Click)});
}

QList<ToolCommand> filterEntries(TSysForm &form, int menu)
{
    QList<ToolCommand> items;
    // `menu` picks which name from filterItems is used: 0 for the tool bar drop-down, 1 for the
    // Options menu. For example, filter 2 in menu 1 is named Filter2. Each entry is checkable and
    // passes the filter's type, not its index, to ToolButton6Click.
    for (int i = 0; i < TSysForm::filters().size(); ++i) {
        const TSysForm::Filter &filter = TSysForm::filters().at(i);
        items << ToolCommand::command(ActiveUsersCommands::filterItems(i).at(menu), filter.item,
                                      [&form, type = filter.type] { form.ToolButton6Click(type); })
                     .checkable();
    }
    return items;
}

QList<ToolCommand> viewEntries(TSysForm &form, int menu)
{
    QList<ToolCommand> items;
    // The entries pass i + 1, so SelectDataView counts views from 1: the first view (i = 0)
    // selects view 1, the same view the tool bar button selects by default.
    for (int i = 0; i < TSysForm::dataViews().size(); ++i) {
        items << ToolCommand::command(ActiveUsersCommands::viewItems(i).at(menu), TSysForm::dataViews().at(i).item,
                                      [&form, i] { form.SelectDataView(i + 1); })
                     .checkable();
    }
    return items;
}

QList<ToolCommand> chartItems(TSysForm &form)
{
    QList<ToolCommand> items;
    // One chart per TSysAct column, named "Chart" plus the column name. The chart title is the
    // caption with its '&' markers removed; for example, "Ab&c" becomes "Abc".
    for (const TSysAct::Column &column : TSysAct::columns()) {
        items << ToolCommand::command(QStringLiteral("Chart") + column.name, column.caption,
                                      [&form, column] { form.OpenColumnChart(column.name, QString(column.caption).remove(u'&')); });
    }
    // The fixed comparison chart comes after all the per-column charts.
    return items << ToolCommand::command(QStringLiteral("JDEOneWorldvsSystemstats1"),
                                         QStringLiteral("OneWorld vs. System stats"),
                                         [&form] { form.JDEOneWorldvsSystemstats1Click(); });
}

} // namespace

QStringList ActiveUsersCommands::filterItems(int filter)
{
    // The tool bar name is element 0 and the menu name is element 1, matching the `menu` argument
    // of filterEntries. For example, filter 3 gives Filter3Tool and Filter3.
    return {QStringLiteral("Filter%1Tool").arg(filter), QStringLiteral("Filter%1").arg(filter)};
}

QStringList ActiveUsersCommands::viewItems(int view)
{
    // Uses the same order as filterItems: element 0 is the tool bar name and element 1 is the
    // Options menu name.
    return {QStringLiteral("View%1Tool").arg(view), QStringLiteral("View%1").arg(view)};
}

QList<ToolCommand> ActiveUsersCommands::menus(TSysForm &form)
{
    // F5 is bound only on this menu item. The tool bar's ToolButton3 runs the same handler and
    // shows F5 only in its caption.
    const ToolCommand activity = ToolCommand::menu(
        QStringLiteral("Activity1"), QStringLiteral("Activity"),
        {item(form, QStringLiteral("Showactiveusers1"), QStringLiteral("&Refresh active users"),
              &TSysForm::Showactiveusers1Click)
             .withShortcut(Qt::Key_F5),
         ToolCommand::menu(QString(), QStringLiteral("&View job"), detailItems(form, QStringLiteral("1"))),
         logItems(form, QStringLiteral("View OneWorld server &log file"), QStringLiteral("1")),
         ToolCommand::menu(QString(), QStringLiteral("&Actions"),
                           {item(form, QStringLiteral("Changejob1"), QStringLiteral("Change &job attributes"),
                                 &TSysForm::Changejob1Click),
                            item(form, QStringLiteral("Changequeryattributes1"), QStringLiteral("Change query &attributes"),
                                 &TSysForm::Changequeryattributes1Click),
                            item(form, QStringLiteral("Holdjob3"), QStringLiteral("&Hold job"), &TSysForm::Holdjob3Click),
                            item(form, QStringLiteral("Endjob3"), QStringLiteral("&End job"), &TSysForm::Endjob3Click)}),
         ToolCommand::menu(QString(), QStringLiteral("&Appearance"),
                           {item(form, QStringLiteral("Font1"), QStringLiteral("&Font"), &TSysForm::Font1Click),
                            item(form, QStringLiteral("Backgroundcolor1"), QStringLiteral("&Background color"),
                                 &TSysForm::Backgroundcolor1Click)})});
    // "Automatic refresh" shares ToolButton7Click with the tool bar's ToolButton7, under a
    // different object name.
    const ToolCommand options = ToolCommand::menu(
        QStringLiteral("Options1"), QStringLiteral("Options"),
        {ToolCommand::menu(QString(), QStringLiteral("&Select Jobs"), filterEntries(form, 1)),
         item(form, QStringLiteral("Automaticrefresh1"), QStringLiteral("&Automatic refresh"), &TSysForm::ToolButton7Click),
         ToolCommand::menu(QString(), QStringLiteral("&Data Views"), viewEntries(form, 1))});
    // Returned in menu bar order: Activity, Options, Charts.
    return {activity, options, ToolCommand::menu(QStringLiteral("Charts1"), QStringLiteral("Charts"), chartItems(form))};
}

QList<ToolCommand> ActiveUsersCommands::toolBar(TSysForm &form)
{
    // Requires at least one TSysAct column. The lambda below captures the column by value, so it
    // does not rely on this reference later.
    const TSysAct::Column &firstChart = TSysAct::columns().first();
    // Each drop-down pairs a default action with a menu: all jobs ("A") for job selection, data
    // view 1, job detail 0, and hold job for the actions button.
    return {
        ToolCommand::dropDown(QStringLiteral("ToolButton6"), QStringLiteral("Select jobs"),
                              [&form] { form.ToolButton6Click(QStringLiteral("A")); },
                              ToolCommand::menu(QStringLiteral("PopupMenu5"), QString(), filterEntries(form, 0))),
        ToolCommand::dropDown(QStringLiteral("ToolButton8"), QStringLiteral("Data views"),
                              [&form] { form.SelectDataView(1); },
                              ToolCommand::menu(QStringLiteral("PopupMenu4"), QString(), viewEntries(form, 0))),
        ToolCommand::dropDown(QStringLiteral("ToolButton1"), QStringLiteral("Job Information"),
                              [&form] { form.showJobDetail(0); },
                              ToolCommand::menu(QString(), QString(), detailItems(form, QStringLiteral("Tool")))),
        ToolCommand::dropDown(
            QStringLiteral("ToolButton2"), QStringLiteral("Hold job/Actions"), [&form] { form.Holdjob3Click(); },
            ToolCommand::menu(QString(), QString(),
                              {item(form, QStringLiteral("ChangejobTool"), QStringLiteral("Change &job attributes"),
                                    &TSysForm::Changejob1Click),
                               item(form, QStringLiteral("ChangequeryTool"), QStringLiteral("Change &query attributes"),
                                    &TSysForm::Changequeryattributes1Click),
                               item(form, QStringLiteral("HoldjobTool"), QStringLiteral("&Hold/release job"),
                                    &TSysForm::Holdjob3Click),
                               item(form, QStringLiteral("EndjobTool"), QStringLiteral("&End job"), &TSysForm::Endjob3Click)})),
        ToolCommand::command(QStringLiteral("ToolButton9"), QStringLiteral("Charts"),
                             [&form, firstChart] { form.OpenColumnChart(firstChart.name, firstChart.caption); }),
        item(form, QStringLiteral("ToolButton3"), QStringLiteral("Manual refresh (F5)"), &TSysForm::Showactiveusers1Click),
        item(form, QStringLiteral("ToolButton7"), QStringLiteral("Automatic refresh"), &TSysForm::ToolButton7Click)};
}

// The plan view item is there once a plan-view program is named.
QList<ToolCommand> ActiveUsersCommands::popup(TSysForm &form)
{
    // One separator value is reused at all four separator positions.
    const ToolCommand separator = ToolCommand::separator();
    // The item is always built and only marked hidden, so the popup keeps the same entries whether
    // or not a plan-view program is set.
    ToolCommand planView = item(form, QStringLiteral("IBMVisualExplain1"), QStringLiteral("&IBM Visual Explain"),
                                &TSysForm::PasteToIBMVisualExplain);
    if (PlanViewProgram::command().isEmpty())
        planView = std::move(planView).hidden();
    // The popup's names use suffix "2" or their own item names, so they stay distinct from the
    // menu bar copies that run the same handlers.
    return {ToolCommand::menu(QString(), QStringLiteral("&View job"), detailItems(form, QStringLiteral("2"))),
            logItems(form, QStringLiteral("View JDE server &log file"), QStringLiteral("2")),
            separator,
            item(form, QStringLiteral("Changejob2"), QStringLiteral("Change &job attributes"), &TSysForm::Changejob1Click),
            item(form, QStringLiteral("Changequeryattributes2"), QStringLiteral("Change query &attributes"),
                 &TSysForm::Changequeryattributes1Click),
            separator,
            item(form, QStringLiteral("Holdjob2"), QStringLiteral("Hold job"), &TSysForm::Holdjob3Click),
            separator,
            item(form, QStringLiteral("Endjob2"), QStringLiteral("&End job"), &TSysForm::Endjob3Click),
            separator,
            item(form, QStringLiteral("VisualExplain1"), QStringLiteral("&Visual Explain"), &TSysForm::PasteToVisualExplain),
            planView};
}

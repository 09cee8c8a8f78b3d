#pragma once

#include "usage/profiles/ProfileCommands.h"
#include "clientshell/MenuEntry.h"
#include "clientshell/ToolContext.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBsDataGrid;

// "Usage tracking - Database profiles": the usage-tracking profiles of the active
// system with the collection history of the selected one, and the commands that
// create, change, start, stop, schedule and delete them and their collected data.
class TProfileForm : public QWidget
{
    Q_OBJECT

public:
    explicit TProfileForm(ToolContext context, QWidget *parent = nullptr);
    ~TProfileForm() override;

    QTreeWidget *Profiles = nullptr;
    QLabel *LoadFailed = nullptr; // shown while the list could not be read from the host
    QTabWidget *PageControl1 = nullptr;
    TBsDataGrid *HistoryLog = nullptr;
    QTreeWidget *ReportList = nullptr; // the catalogue's collection reports
    QSplitter *Splitter1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupCol = nullptr;

    // The DBID whose history the grid shows; "-1" when none.
    QString CurrentId = QStringLiteral("-1");

    // Positions of a list item's hidden values.
    enum Column { NameColumn, StatusColumn, TypeColumn, IdColumn, DbStatusColumn, TypeCodeColumn };

    void RefreshClick();
    void SpeedButton1Click();   // new profile
    void SpeedButton2Click();   // delete profiles
    void SpeedButton5Click();   // schedule
    void ListButtonxClick();    // start or stop collection
    void editProfileButtonClick();
    void ColDelClick();
    void N5Click();             // rename
    void maxsizeButtonClick();
    void crunchClick();
    void clrClick();
    void Indexadvisor1Click();
    // Runs the selected report over the selected collection.
    void RunReportClick();
    // Loads the history of the selected profile and sets the commands it allows.
    void ProfilesKeyUp(int key, Qt::KeyboardModifiers shift);
    void ProfilesMouseUp();
    void FormActivate();

    // True when the profile is driven by a schedule (its message has been shown).
    bool WarnIfEndingActiveOrStartingInactiveScheduledProfile(qint64 profileId);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCommands(QToolBar *tools);
    void buildMenus();
    void buildReportList();
    // Profile and run ids of the first selected collection; false when none.
    bool selectedCollection(qint64 *profileId, qint64 *runId) const;
    ToolCommand command(const QString &name, const QString &text, void (TProfileForm::*handler)());
    // False when the list could not be read (the host's error has been shown).
    bool refresh(bool bySelf);
    void watchActivation();
    void addProfileRow(const QString &name, const QString &status, const QString &type, const QString &id);
    QList<QTreeWidgetItem *> selectedProfiles() const;
    bool allowed(const QString &privilege, const QString &refusal) const;
    void setEditAllowed(bool allowed);
    void renameEdited(QTreeWidgetItem *item);
    void endRenaming();

    ToolContext m_context;
    ProfileCommands m_commands;
    Qt::KeyboardModifiers m_shiftState;
    QPointer<QAction> m_deleteMenuItem;
    QTreeWidgetItem *m_renaming = nullptr;
    bool m_activated = false;
    bool m_loading = false;
    // The first load failed; a return to the window (after leaving it) loads again.
    bool m_loadFailed = false;
    bool m_leftSinceFailure = false;
    QList<QAction *> m_editActions;
    QList<QAction *> m_startActions;
    QAction *m_delete = nullptr;
};

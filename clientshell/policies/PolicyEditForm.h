#pragma once

#include "clientshell/ToolContext.h"
#include "clientshell/policies/PeriodList.h"
#include "clientshell/policies/RetrievedPeriods.h"

#include <QDialog>
#include <QIcon>

class QGroupBox;
class QHBoxLayout;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TBsResults;

// What the security and monitoring policy editors share: the chosen profiles and the
// buttons that move them, the time periods and their editor, the interfaces of YKEXIT,
// a profile's policy read into the form, and OK/Apply. Each editor adds its settings
// pages, its statements and its save through the hooks below.
// Names: PascalCase ones are the system's own and kept as it names them.
class PolicyEditForm : public QDialog
{
    Q_OBJECT

public:
    ~PolicyEditForm() override;

    QTreeWidget *ProfTree = nullptr;
    QListWidget *SelectedUsers = nullptr;
    QTreeWidget *TimeList = nullptr;
    QListWidget *Interfaces = nullptr;
    QPushButton *Apply = nullptr;

    // Adds a profile to the chosen ones and selects it.
    void chooseProfile(const QString &profile);
    void Button3Click(); // Retrieve the current profile's policy
    void Button4Click(); // Add >>
    void Button7Click(); // << Remove
    void Button2Click(); // Edit time periods
    void Button1Click(); // OK
    void ApplyClick();

protected:
    // The names and texts of the profile controls, which differ between the editors.
    struct ProfileControls
    {
        const char *addButton;
        const char *retrieveButton;
        QString retrieveCaption;
        QString treeHeader;
    };

    PolicyEditForm(ToolContext context, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The tree of profiles, "Add >>", "<< Remove", the retrieve button and the chosen
    // profiles, made in `group`: the tree and the buttons are laid out in the row
    // returned; the editor places SelectedUsers.
    QHBoxLayout *createProfileLists(QGroupBox *group, const ProfileControls &controls);
    // The periods box, with its edit button named `editButton`.
    QGroupBox *createPeriods(const char *editButton);
    // OK, Cancel and Apply, on the right of the row.
    QHBoxLayout *createButtons();
    // Profiles and periods side by side, the settings pages below, then the buttons.
    void layOut(QWidget *profiles, QWidget *periods, QHBoxLayout *buttons, QWidget *pages);
    // The one period of a new policy: all day, every day, with default settings.
    void showDefaultPeriod();

    // YKEXIT's shown interfaces, each checked, in Interfaces (and m_exitTypes).
    void LoadDrivers();
    // "Clear all" and "Set all" (named as given), one above the other: they clear or
    // set the mark of every interface that can be chosen (markAllInterfaces).
    QVBoxLayout *createMarkAllButtons(QWidget *parent, const char *clearName, const char *setName);
    void showPeriods(int selected);
    void UpdateTimeSettings();
    void changed();
    QStringList chosenProfiles() const;
    bool readyToSave() const;

    // The SELECT of the profile's policy rows.
    virtual QString selectStatement(const QString &profile) const = 0;
    // The retrieved rows as the editor shows them.
    virtual RetrievedPeriods readPolicy(const TBsResults &results) = 0;
    // After the interfaces were checked and the periods shown.
    virtual void policyShown(const RetrievedPeriods &) {}
    // Marks an interface chosen or not by a retrieved policy.
    virtual void markInterface(int row, bool marked);
    // Every enabled line of Interfaces, marked or not, which by itself changes nothing
    // that Apply would save.
    virtual void markAllInterfaces(bool marked);
    // The settings of a period into the controls, and back.
    virtual void showSettings(const Period &period) = 0;
    virtual void storeSettings(Period &period) const = 0;
    virtual PeriodList::Factory defaultSettings() const = 0;
    // A new YKEXIT row at `row`, with its description.
    virtual void interfaceAdded(int row, const QString &description);
    // The members of a group opened in the tree for the first time.
    virtual void addMembers(QTreeWidgetItem *group) = 0;
    // The picture of a profile chosen by name.
    virtual QIcon chosenIcon() const { return QIcon(); }
    // The EXITTYPEs a save would write.
    virtual QStringList chosenExitTypes() const = 0;
    // Writes the draft; true when it was saved.
    virtual bool save() = 0;

    ToolContext m_context;
    QList<Period> m_periods;
    int m_shownPeriod = -1;
    QStringList m_exitTypes; // interface i
    bool m_loading = false;

private:
    void TimeListChange();
};

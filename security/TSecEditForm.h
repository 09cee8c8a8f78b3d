#pragma once

#include "clientshell/ToolContext.h"
#include "clientshell/policies/PeriodList.h"
#include "security/PolicyStatements.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TBsObjCombo;

// "Edit ardova/SECURITY policy": the chosen profiles, their time periods with each
// period's settings, and the interfaces (with ports) the policy applies to. Apply saves
// through the policy saver (one unit of work, then the host's reload of each profile).
// Names: PascalCase ones are the system's own and kept as it names them.
class TSecEditForm : public QDialog
{
    Q_OBJECT

public:
    TSecEditForm(ToolContext context, QWidget *parent = nullptr);

    QCheckBox *GroupsOnly = nullptr;
    QTreeWidget *ProfTree = nullptr;
    QListWidget *SelectedUsers = nullptr;
    QTreeWidget *TimeList = nullptr;
    QRadioButton *AllowODBC = nullptr;
    QRadioButton *ExcludeOdbc = nullptr;
    QCheckBox *SpecifiedPorts = nullptr;
    TBsObjCombo *ProxyUser = nullptr;
    QCheckBox *AuditCheckBox = nullptr;
    QLineEdit *OptionsDaysEdit = nullptr;
    QLineEdit *OptionsHoursEdit = nullptr;
    QListWidget *Interfaces = nullptr;
    QTableWidget *XStringGrid1 = nullptr; // port, mark, interface
    QPushButton *Apply = nullptr;

    // Adds a profile to the chosen ones and selects it.
    void chooseProfile(const QString &profile);
    void Button3Click(); // Retrieve policies
    void Button4Click(); // Add >>
    void Button7Click(); // << Remove
    void Button2Click(); // Edit time periods
    void Button1Click(); // OK
    void ApplyClick();
    void GroupsOnlyClick();
    // The draft a save would write.
    PolicyDraft draft() const;
    void done(int result) override;

private:
    QWidget *createProfiles();
    QWidget *createPeriods();
    QWidget *createPages();
    void LoadUsers();
    void LoadDrivers();
    void loadOptions();
    void showPeriods(int selected);
    void TimeListChange();
    void UpdateTimeSettings();
    void AllowODBCClick();
    void changed();
    bool readyToSave() const;

    ToolContext m_context;
    QList<Period> m_periods;
    int m_shownPeriod = -1;
    QStringList m_exitTypes; // interface i
    QString m_resetMinutes;
    bool m_loading = false;
};

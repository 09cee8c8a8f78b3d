#pragma once

#include "clientshell/ToolContext.h"
#include "clientshell/policies/PeriodList.h"
#include "monitor/policies/AuditStatements.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBsObjCombo;

// "Edit ardova/MONITOR Policies": the chosen profiles (all, groups only or OneWorld
// groups), their time periods with what the host records during each, and the
// interfaces. Apply saves through the audit saver (one unit of work, then the host's
// reload of each profile).
// Names: PascalCase ones are the system's own and kept as it names them.
class TAudEditForm : public QDialog
{
    Q_OBJECT

public:
    TAudEditForm(ToolContext context, QWidget *parent = nullptr);

    QComboBox *ComboBox1 = nullptr; // "All profiles", "Groups only", "OneWorld profiles"
    QTreeWidget *ProfTree = nullptr;
    QListWidget *SelectedUsers = nullptr;
    QTreeWidget *TimeList = nullptr;
    QCheckBox *AudConnect = nullptr;
    QCheckBox *AudOpJl = nullptr;
    QLineEdit *AcgCde = nullptr;
    QCheckBox *Debug = nullptr;
    QCheckBox *Joblog = nullptr;
    TBsObjCombo *Libq = nullptr;
    TBsObjCombo *Outq = nullptr;
    QCheckBox *OutqLibsOnly = nullptr;
    QListWidget *Interfaces = nullptr;
    QPushButton *Apply = nullptr;
    QPushButton *ResetOneWorld = nullptr;

    void chooseProfile(const QString &profile);
    void Button3Click(); // Retrieve settings
    void Button4Click(); // Add >>
    void Button7Click(); // << Remove
    void Button2Click(); // Edit time periods
    void Button1Click(); // OK
    void ApplyClick();
    void ComboBox1Change();
    void ResetOneWorldClick();
    AuditDraft draft() const;
    QString subset() const;
    QString oneWorldLocation() const { return m_oneWorldLocation; }
    void done(int result) override;

private:
    QWidget *createProfiles();
    QWidget *createPeriods();
    QWidget *createPages();
    void LoadUsers();
    void LoadDrivers();
    void applyInterfaceRule();
    void showPeriods(int selected);
    void TimeListChange();
    void UpdateTimeSettings();
    void outputQueueLeft();
    bool checkOneWorld();
    bool configureOneWorld();
    void changed();
    bool readyToSave() const;

    ToolContext m_context;
    QList<Period> m_periods;
    int m_shownPeriod = -1;
    QStringList m_exitTypes; // interface i
    QString m_oneWorldLocation;
    bool m_loading = false;
};

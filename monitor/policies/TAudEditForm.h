#pragma once

#include "clientshell/policies/PolicyEditForm.h"
#include "monitor/policies/AuditStatements.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TBsObjCombo;

// "Edit ardova/MONITOR Policies": the chosen profiles (all, groups only or OneWorld
// groups), their time periods with what the host records during each, and the
// interfaces. Apply saves through the audit saver (one unit of work, then the host's
// reload of each profile).
// Names: PascalCase ones are the system's own and kept as it names them.
class TAudEditForm : public PolicyEditForm
{
    Q_OBJECT

public:
    TAudEditForm(ToolContext context, QWidget *parent = nullptr);

    QComboBox *ComboBox1 = nullptr; // "All profiles", "Groups only", "OneWorld profiles"
    QCheckBox *AudConnect = nullptr;
    QCheckBox *AudOpJl = nullptr;
    QLineEdit *AcgCde = nullptr;
    QCheckBox *Debug = nullptr;
    QCheckBox *Joblog = nullptr;
    TBsObjCombo *Libq = nullptr;
    TBsObjCombo *Outq = nullptr;
    QCheckBox *OutqLibsOnly = nullptr;
    QPushButton *ResetOneWorld = nullptr;

    void ComboBox1Change();
    void ResetOneWorldClick();
    AuditDraft draft() const;
    QString subset() const;
    QString oneWorldLocation() const { return m_oneWorldLocation; }
    void done(int result) override;

protected:
    QString selectStatement(const QString &profile) const override;
    RetrievedPeriods readPolicy(const TBsResults &results) override;
    void showSettings(const Period &period) override;
    void storeSettings(Period &period) const override;
    PeriodList::Factory defaultSettings() const override;
    void addMembers(QTreeWidgetItem *group) override;
    QStringList chosenExitTypes() const override;
    bool save() override;

private:
    QWidget *createProfiles();
    QWidget *createPages();
    void LoadUsers();
    void applyInterfaceRule();
    void outputQueueLeft();
    bool checkOneWorld();
    bool configureOneWorld();

    QString m_oneWorldLocation;
};

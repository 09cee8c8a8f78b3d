#pragma once

#include "clientshell/policies/PolicyEditForm.h"
#include "security/PolicyStatements.h"

#include <QMap>

class ProxyUserBox;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// "Edit ardova/SECURITY policy": the chosen profiles, their time periods with each
// period's settings, and the interfaces (with ports) the policy applies to. Apply saves
// through the policy saver (one unit of work, then the host's reload of each profile).
// Names: PascalCase ones are the system's own and kept as it names them.
class TSecEditForm : public PolicyEditForm
{
    Q_OBJECT

public:
    TSecEditForm(ToolContext context, QWidget *parent = nullptr);

    QCheckBox *GroupsOnly = nullptr;
    QRadioButton *AllowODBC = nullptr;
    QRadioButton *ExcludeOdbc = nullptr;
    QCheckBox *SpecifiedPorts = nullptr;
    QGroupBox *AuthorityGroup = nullptr; // " User authority "
    ProxyUserBox *ProxyUser = nullptr;
    QCheckBox *AuditCheckBox = nullptr;
    QLineEdit *OptionsDaysEdit = nullptr;
    QLineEdit *OptionsHoursEdit = nullptr;
    QTableWidget *XStringGrid1 = nullptr; // port, mark, interface

    void GroupsOnlyClick();
    // The draft a save would write.
    PolicyDraft draft() const;
    void done(int result) override;

protected:
    QString selectStatement(const QString &profile) const override;
    RetrievedPeriods readPolicy(const TBsResults &results) override;
    void markInterface(int row, bool marked) override;
    void markAllInterfaces(bool marked) override;
    void policyShown(const RetrievedPeriods &policy) override;
    void showSettings(const Period &period) override;
    void storeSettings(Period &period) const override;
    PeriodList::Factory defaultSettings() const override;
    void interfaceAdded(int row, const QString &description) override;
    void addMembers(QTreeWidgetItem *group) override;
    QIcon chosenIcon() const override;
    QStringList chosenExitTypes() const override;
    bool save() override;

private:
    QWidget *createProfiles();
    QWidget *createPeriods();
    QWidget *createPages();
    QWidget *createSecurityPage(QWidget *pages);
    QWidget *createAuditPage(QWidget *pages);
    QWidget *createInterfacesPage(QWidget *pages);
    void LoadUsers();
    void loadOptions();
    void AllowODBCClick();
    void showPortsOrInterfaces();

    // Handed back unchanged when the options are stored; the dialog's default when
    // YKRVOPT holds no row.
    QString m_resetMinutes;
    // Why YKRVOPT's row could not be read when the dialog opened; empty when it was read
    // or the table held none.
    QString m_optionsUnread;
    QMap<QString, QString> m_retrievedPorts; // of the policy read last
};

#pragma once

#include "clientshell/systems/OdbcProviders.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

// "ODBC provider": creates the user data source that a system's reports use, for
// the IBM i Access or the HiT ODBC/400 driver. Closes with Accepted only when the
// data source named in `DataSource` exists afterwards (kept or written).
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TCfgOdbcForm : public QDialog
{
    Q_OBJECT

public:
    explicit TCfgOdbcForm(QWidget *parent = nullptr);

    QLineEdit *SysName = nullptr;
    QLineEdit *DataSource = nullptr;
    QRadioButton *IBMODBC = nullptr;
    QRadioButton *HITODBC = nullptr;
    QPushButton *Continue = nullptr;
    QPushButton *Button1 = nullptr; // Skip

    // The host address given by the caller.
    QString IpAddr;
    // The host's data library as the main window knows it; empty before a sign-on.
    QString DataLibrary;

    void FormCreate();
    void FormActivate();
    void ContinueClick();
    void Button1Click();
    bool ConfigIbmOdbc(bool replace);
    bool ConfigHitOdbc(bool replace);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool configure(OdbcProviders::Provider provider, bool replace);

    bool m_activated = false;
};

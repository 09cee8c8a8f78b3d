#pragma once

#include <QDialog>

class DropDownComboBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "System Properties": the connection settings of one system under its key. For a
// new system `SysName` is left empty; for an existing one the chooser fills it
// before the dialog is shown, and the dialog then loads the system's values.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TSYSPROP : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSPROP(QWidget *parent = nullptr);

    QLineEdit *SysName = nullptr;
    QLineEdit *IPAddr = nullptr;
    QLineEdit *Port = nullptr;
    QCheckBox *CprDta = nullptr;
    DropDownComboBox *OdbcSource = nullptr;
    QPushButton *Button4 = nullptr; // New data source
    QPushButton *Button1 = nullptr; // OK
    QPushButton *Button2 = nullptr; // Cancel
    QPushButton *Button3 = nullptr; // Apply

    // The host's data library for a data source made here; empty before a sign-on.
    QString DataLibrary;

    void FormActivate();
    bool Validate();
    void Button1Click();
    void Button3Click();
    void Button2Click();
    void OdbcSourceDropDown();
    void Button4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *createGeneralPage();
    QWidget *createOdbcPage();
    bool apply();
    bool isOtherConfiguredSystem(const QString &name) const;
    bool dataSourceAcceptable(const QString &name) const;

    QTabWidget *m_pages = nullptr;
    // The system this dialog has loaded or written; another system of the same
    // name is never overwritten from here.
    QString m_system;
    bool m_activated = false;
};

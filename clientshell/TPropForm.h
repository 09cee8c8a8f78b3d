#pragma once

#include "clientshell/ShellSettings.h"
#include "platform/Registry.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class ShellWindow;

// "Options": the active system's address, port and report data source, the start-up
// auto-configuration, the autonomic DBA console's settings, and (on pages not shown)
// the grid and action-bar fonts, the grid colour and the default chart type. Apply
// checks every value first and writes only when all are acceptable.
class TPropForm : public QDialog
{
    Q_OBJECT

public:
    TPropForm(ShellWindow *main, const QString &systemName, QWidget *parent = nullptr);

    // The Options command: the dialog for the main window `parent` and its active
    // system, run modally.
    static void open(QWidget *parent);

    QTabWidget *PageControl1 = nullptr;
    QCheckBox *AutoConfig = nullptr;
    QRadioButton *Welcome = nullptr;
    QRadioButton *Navigator = nullptr;
    QRadioButton *ASsist = nullptr;
    QRadioButton *SelectedInterface = nullptr;
    QComboBox *Interfaces = nullptr;
    QLabel *Gridfont = nullptr;
    QLabel *actionfont = nullptr;
    QComboBox *BackColor = nullptr;
    QFrame *CurrentColor = nullptr;
    QLineEdit *SysName = nullptr;
    QLineEdit *SysAddr = nullptr;
    QLineEdit *SysPort = nullptr;
    QComboBox *ODBCSource = nullptr;
    QPushButton *Button6 = nullptr; // "&New"
    QCheckBox *ChartTypeDefault = nullptr;
    QCheckBox *AutoDbaExecuteAllCheckbox = nullptr;
    QCheckBox *AutoDbaGettingStartedCheckbox = nullptr;
    QLineEdit *AutoDbaRowLimit = nullptr;

    // The row limit's check on leaving the edit: the message shown (empty when none)
    // and the text to keep.
    struct RowLimitCheck
    {
        QString message;
        QString text;
        bool reset = false; // the text was not acceptable and became "5000"
    };
    static RowLimitCheck checkRowLimit(const QString &text);

    void ODBCSourceDropDown();
    void Button6Click();
    void AutoDbaRowLimitExit();
    // Checks everything, then writes everything; false (nothing written) when a value
    // was refused.
    bool ApplyClick();
    void OkClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createStartupPage();
    QWidget *createAppearancePage();
    QWidget *createSystemPage();
    QWidget *createUserOptionsPage();
    QWidget *createAutoDbaPage();
    void FormCreate();
    void editFont(QLabel *label);
    void setFontLabel(QLabel *label, const ToolFont &font);
    void setCurrentColor(const QColor &color);
    bool validate();
    // Whether the active system's key is still there to take the System page's values;
    // when it is not, the page takes nothing more.
    bool systemStillConfigured();
    void takeNoConnectionData();
    QList<Registry::Value> familyValues() const;
    bool store(const QList<Registry::Value> &values);
    QString firstScreen() const;

    ShellWindow *m_main;
    QString m_system;
    bool m_systemLoaded = false; // the System page shows the active system's key
    QString m_firstScreen;
    ToolFont m_gridFont;
    ToolFont m_actionFont;
    QColor m_color;
};

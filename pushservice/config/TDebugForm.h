#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;
class ServiceControl;
class ServiceRestart;

// "Quillantrex Service re-configuration information": switches the push service's
// debug log (TSDebug) and redoes its configuration, then restarts it so that the new
// settings take effect.
// Names: the published members keep the names the system gives them; the internals
// are ours (camelCase, m_ members).
class TDebugForm : public QDialog
{
    Q_OBJECT

public:
    // `control` reaches the service manager; it must outlive the form.
    explicit TDebugForm(ServiceControl &control, QWidget *parent = nullptr);
    ~TDebugForm() override;

    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *DebugOn = nullptr;
    QRadioButton *DebugOff = nullptr;
    QGroupBox *RadioGroup2 = nullptr;
    QRadioButton *Reset = nullptr;
    QPushButton *Button1 = nullptr; // OK
    QPushButton *Button2 = nullptr; // Cancel

    void Button1Click();
    void Button2Click();
    // True when the configuration was redone, whatever became of the restart.
    bool ResetServiceConfiguration();

    // The restart's waits, for tests.
    ServiceRestart &restart() { return *m_restart; }

private:
    bool writeDebugSetting();

    std::unique_ptr<ServiceRestart> m_restart;
};

#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

// "Alter push data interval (seconds)": the push interval of the configured system.
// It opens on the caller's interval when that lies within 1 to 120 seconds, else on
// the default, and takes nothing outside that range. OK stores the chosen value into
// the caller's variable; Cancel stores nothing.
// Names: the published members keep the names the system gives them; the internals
// are ours (camelCase, m_ members).
class TInterval : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Minimum = 1;
    static constexpr int Maximum = 120;

    // `interval` must outlive the dialog.
    TInterval(QWidget *owner, int *interval);

    QLabel *Label1 = nullptr;
    QSpinBox *UpDown1 = nullptr;
    QPushButton *Button1 = nullptr; // OK
    QPushButton *Button2 = nullptr; // Cancel

    void Button1Click();
    void Button2Click();

private:
    int *m_interval;
};

#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// "Save current dashboard (application layout and state)": save now or not, and
// whether to save at every exit without asking, or never ask again.
class TSaveDashboard : public QDialog
{
    Q_OBJECT

public:
    TSaveDashboard(bool alwaysSave, bool dontShow, QWidget *parent = nullptr);

    QPushButton *BitBtn1 = nullptr; // "Save Current Dashboard": OK
    QPushButton *BitBtn2 = nullptr; // "Do not save": Cancel
    QCheckBox *CheckBox1 = nullptr; // always save at exit
    QCheckBox *CheckBox2 = nullptr; // do not show again

private:
    void CheckBox1Click();
    void CheckBox2Click();
};

#pragma once

#include <QDialog>

class QComboBox;
class QLabel;

// "Policy Assignment": the time frame for which a template dropped onto a profile holds.
class TPolicyAssignmentForm : public QDialog
{
    Q_OBJECT

public:
    TPolicyAssignmentForm(const QString &policy, const QString &command, const QString &profile,
                          const QStringList &frameNames, QWidget *parent = nullptr);

    QLabel *PolicyNameLabel;
    QLabel *CommandLabel;
    QLabel *UserProfileLabel;
    QComboBox *TimeFrameComboBox;
};

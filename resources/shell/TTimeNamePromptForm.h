#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Time period name": the name and description of a piece of a time frame that the
// frame editor made and whose name is taken.
class TTimeNamePromptForm : public QDialog
{
    Q_OBJECT

public:
    TTimeNamePromptForm(const QString &range, QWidget *parent = nullptr);

    // Asks until the user gives a name with OK.
    static std::pair<QString, QString> ask(const QString &range, QWidget *parent);

    QLabel *StartEndTimeLabel;
    QLineEdit *NameMaskEdit;
    QLineEdit *DescriptionMaskEdit;
    QPushButton *TimeNameOkButton;
};

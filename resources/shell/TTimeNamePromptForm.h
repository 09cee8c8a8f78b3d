#pragma once

#include <QDialog>

#include <functional>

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

    // Asks until the user gives with OK a name that is not taken.
    static std::pair<QString, QString> ask(const QString &range, const std::function<bool(const QString &)> &isTaken,
                                           QWidget *parent);

    QLabel *StartEndTimeLabel;
    QLineEdit *NameMaskEdit;
    QLineEdit *DescriptionMaskEdit;
    QPushButton *TimeNameOkButton;
};

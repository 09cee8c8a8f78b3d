#pragma once

#include "monitor/activeusers/QualifiedJob.h"

#include <QDialog>

#include <optional>

class QPushButton;
class QRadioButton;
class TBsComm;
class TBsDataGrid;

// "End job" (or "Hold/Release Job"): the waiter or the holder job of the grid's
// selected row, one of them chosen (the holder at first), ended or held or released
// (a held job, shown in red, is released) through one host command. The dialog stays
// open when the host refuses the command; its error has been shown.
// Names: PascalCase ones are the system's own; camelCase functions and m_ members are ours.
class TSelectConfirmForm : public QDialog
{
    Q_OBJECT

public:
    // `action`: "end" or "hold", in any letter case; the command goes to `connection`.
    TSelectConfirmForm(QWidget *owner, const QString &action, TBsDataGrid *grid, TBsComm *connection);

    QRadioButton *Waiter = nullptr;
    QRadioButton *Holder = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    void Button1Click();
    void Button2Click() { reject(); }

    // The command the chosen job gets; empty when the chosen row names no job.
    QString command() const;

private:
    TBsDataGrid *m_grid;
    TBsComm *m_connection;
    QString m_action;
    std::optional<QualifiedJob> m_waiterJob;
    std::optional<QualifiedJob> m_holderJob;
};

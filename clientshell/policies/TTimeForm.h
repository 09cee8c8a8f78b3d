#pragma once

#include "clientshell/policies/PeriodList.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTimeEdit;
class QTreeWidget;

// "Edit Time Periods": the periods of the policy a policy editor is editing. The
// dialog works on a copy of the editor's periods and hands them back on Apply and OK;
// periods it creates get their settings from the editor's factory (DataProc).
// Names: PascalCase ones are the system's own and kept as it names them.
class TTimeForm : public QDialog
{
    Q_OBJECT

public:
    // `TargetList` is the editor's list of periods, which Apply replaces.
    TTimeForm(QWidget *parent, QList<Period> *TargetList, PeriodList::Factory DataProc);

    QTimeEdit *StartTime = nullptr;
    QTimeEdit *EndTime = nullptr;
    QComboBox *DayOfWeek = nullptr;
    QPushButton *Button1 = nullptr; // Add
    QPushButton *UpdateButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QTreeWidget *TimeList = nullptr;
    QPushButton *Button6 = nullptr; // OK
    QPushButton *Button5 = nullptr; // Cancel
    QPushButton *Apply = nullptr;

    const PeriodList &periods() const { return m_periods; }

    void Button1Click();
    void UpdateButtonClick();
    void DeleteButtonClick();
    void ApplyClick();
    void Button6Click();

signals:
    // The editor's list was replaced.
    void applied();

private:
    // True when the proposal was taken; a refusal or a cancelled confirmation is shown
    // and changes nothing.
    bool DateRules(const PeriodList::Proposal &proposal);
    void setInputs(const QTime &start, const QTime &end, const QString &day);
    void showPeriods();
    int selectedRow() const;
    // Loads the selected period into the inputs and derives the buttons.
    void TimeListChange();
    void updateButtons();

    PeriodList m_periods;
    QList<Period> *m_target;
};

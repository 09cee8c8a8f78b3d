#pragma once

#include "clientshell/schedules/TSampleForm.h"

// "Monthly Sample Schedule": the weeks of the month, their days and the period of
// a monthly sample.
class TMonthlySampleForm : public TSampleForm
{
    Q_OBJECT

public:
    explicit TMonthlySampleForm(QWidget *parent);

    QCheckBox *First = nullptr;
    QCheckBox *Second = nullptr;
    QCheckBox *Third = nullptr;
    QCheckBox *Forth = nullptr;
    QCheckBox *Last = nullptr;

    ScheduleText::Weeks weeks() const;

protected:
    bool inputAccepted() override;

private:
    QGroupBox *createWeeks();
};

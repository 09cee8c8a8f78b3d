#pragma once

#include "clientshell/schedules/TSampleForm.h"

// "Daily Sample Schedule": the days of the week and the period of a weekly sample.
class TDailySampleForm : public TSampleForm
{
    Q_OBJECT

public:
    explicit TDailySampleForm(QWidget *parent);

protected:
    bool inputAccepted() override;
};

/*
 * Lays out the weekly sample dialog with every day checked, and accepts its input by the shared
 * time and day checks.
 */
#include "clientshell/schedules/TDailySampleForm.h"

#include <QGroupBox>
#include <QTimeEdit>
#include <QVBoxLayout>

TDailySampleForm::TDailySampleForm(QWidget *parent)
    : TSampleForm(QStringLiteral("Daily Sample Schedule"), parent)
{
    setObjectName(QStringLiteral("TDailySampleForm"));
    body()->addWidget(createDays({true, true, true, true, true, true, true}));
    body()->addWidget(createPeriod(QTime(23, 50)));
    finish(false);
}

bool TDailySampleForm::inputAccepted()
{
    return timesAndDaysAccepted();
}

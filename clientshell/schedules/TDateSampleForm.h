#pragma once

#include "clientshell/schedules/TSampleForm.h"

#include <QDateTime>

// "Sample Date": the date and period of a one-date sample. A period whose end is
// earlier than its start ends the following day, when the user agrees.
class TDateSampleForm : public TSampleForm
{
    Q_OBJECT

public:
    explicit TDateSampleForm(QWidget *parent);

    QDateEdit *DateEdit = nullptr;

    QDate date() const;
    QDateTime startDateTime() const;
    // The end on the chosen date, or the next day; the start when start-only.
    QDateTime endDateTime() const;

protected:
    bool inputAccepted() override;

private:
    int m_endDays = 0;
};

/*
 * Takes one date and a period for a one-date sample. inputAccepted refuses a date or start time
 * already past. For a two-time period whose end is earlier than its start, it asks whether to end
 * on the next day and records the answer in m_endDays, which endDateTime adds to the date.
 */
#include "clientshell/schedules/TDateSampleForm.h"

#include "platform/Dialogs.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QTimeEdit>
#include <QVBoxLayout>

TDateSampleForm::TDateSampleForm(QWidget *parent)
    : TSampleForm(QStringLiteral("Sample Date"), parent)
{
    setObjectName(QStringLiteral("TDateSampleForm"));
    DateEdit = createDatePicker(body());
    body()->addWidget(createPeriod(QTime(23, 50)));
    finish(true);
}

QDate TDateSampleForm::date() const
{
    return DateEdit->date();
}

QDateTime TDateSampleForm::startDateTime() const
{
    return QDateTime(date(), startTime());
}

QDateTime TDateSampleForm::endDateTime() const
{
    // A start-only sample's end is its start. Otherwise, start 22:00 and end 02:00 on May 1, when
    // confirmed, give an end of May 2 at 02:00.
    return Singleton ? startDateTime() : QDateTime(date().addDays(m_endDays), endTime());
}

bool TDateSampleForm::inputAccepted()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Reset on every check, so an earlier "Yes" never carries into a later period.
    m_endDays = 0;
    if (date() < now.date())
        return refuse(QStringLiteral("The date specified has already past."), DateEdit);
    // The start time is compared with the clock only when the date is today.
    if (date() == now.date() && startTime() < now.time())
        return refuse(QStringLiteral("The start time specified has already past."), StartTime);
    if (Singleton)
        return true;
    if (endTime() == startTime())
        return refuse(QStringLiteral("The end time cannot be equal to the start time."), EndTime);
    if (endTime() < startTime()) {
        if (Dialogs::messageDlg(QStringLiteral("Collection will terminate the following day.  Proceed?"),
                                Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No)
            != Dialogs::Yes) {
            EndTime->setFocus();
            return false;
        }
        m_endDays = 1;
    }
    return true;
}

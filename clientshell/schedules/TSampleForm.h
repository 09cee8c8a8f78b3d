#pragma once

#include "clientshell/schedules/ScheduleText.h"

#include <QDialog>

#include <array>
#include <utility>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimeEdit;
class QVBoxLayout;

// What the sample dialogs share: the " Sample period " with its time pickers, the
// day boxes, "&Apply" and "Cancel", and the start-only mode (Singleton) taken from
// the owning editor, in which the end time is hidden and not checked.
// The name is ours, not one the host's product names: written in the style of the sample dialogs.
class TSampleForm : public QDialog
{
    Q_OBJECT

public:
    bool Singleton = false;

    QTimeEdit *StartTime = nullptr;
    QTimeEdit *EndTime = nullptr;
    QLabel *EndTimeLabel = nullptr;
    QPushButton *ApplyButton = nullptr;
    QPushButton *CancelButton = nullptr;

    QTime startTime() const;
    // The end time; the start time when start-only.
    QTime endTime() const;
    ScheduleText::Days days() const;

    // Closes with OK when the input passes the dialog's checks.
    void ApplyClick();

    // A date picker set to today, in the long date format, and its row "D&ate:".
    static QDateEdit *createDatePicker(QVBoxLayout *layout);
    // "&Apply" and "Cancel" (which rejects) at the foot of a dialog.
    static std::pair<QPushButton *, QPushButton *> createButtons(QDialog *dialog, QVBoxLayout *layout,
                                                                  bool applyIsDefault);

protected:
    TSampleForm(const QString &caption, QWidget *parent);

    // Refuses bad input with a box and the focus on the control; false then.
    virtual bool inputAccepted() = 0;
    // Shows the text and puts the focus on `control`; false.
    static bool refuse(const QString &text, QWidget *control);

    QVBoxLayout *body() const { return m_body; }
    // The " Days " group; `initial` Monday to Sunday.
    QGroupBox *createDays(const ScheduleText::Days &initial);
    QGroupBox *createPeriod(const QTime &end);
    // Adds the buttons; call last.
    void finish(bool applyIsDefault);
    // The daily and monthly checks of the times and the days.
    bool timesAndDaysAccepted();

private:
    QVBoxLayout *m_body = nullptr;
    std::array<QCheckBox *, 7> m_days{};
};

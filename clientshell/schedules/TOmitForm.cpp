/*
 * A modal dialog that asks for one date, using the sample forms' shared date picker and button
 * row. Apply closes it with OK only when the date is today or later, and Cancel rejects.
 */
#include "clientshell/schedules/TOmitForm.h"

#include "platform/Dialogs.h"
#include "clientshell/schedules/TSampleForm.h"

#include <QDateEdit>
#include <QPushButton>
#include <QVBoxLayout>

TOmitForm::TOmitForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TOmitForm"));
    setWindowTitle(QStringLiteral("Omit Date"));
    auto *layout = new QVBoxLayout(this);
    DateEdit = TSampleForm::createDatePicker(layout);
    // Apply is made the default button, so pressing Enter also runs the date check. The helper has
    // already wired Cancel to reject.
    std::tie(ApplyButton, CancelButton) = TSampleForm::createButtons(this, layout, true);
    connect(ApplyButton, &QPushButton::clicked, this, &TOmitForm::ApplyClick);
}

QDate TOmitForm::date() const
{
    return DateEdit->date();
}

void TOmitForm::ApplyClick()
{
    // Today passes, because only earlier dates compare less.
    if (date() < QDate::currentDate()) {
        Dialogs::showMessage(QStringLiteral("The date specified has already past."));
        DateEdit->setFocus();
        return;
    }
    accept();
}

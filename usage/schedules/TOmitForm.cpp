/*
 * A date picker: the user chooses a date, and Apply accepts the dialog only when that date is not
 * before today. The chosen value is read back through date(), and Cancel rejects the dialog.
 */
#include "usage/schedules/TOmitForm.h"

#include "platform/Dialogs.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TOmitForm::TOmitForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TOmitForm"));
    setWindowTitle(QStringLiteral("Omit Date"));
    // Starts at today, the earliest date that Apply accepts.
    DateEdit = new QDateEdit(QDate::currentDate());
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    // The C locale and its long date format give the same display on every machine, whatever the
    // user's locale settings.
    DateEdit->setLocale(QLocale::c());
    DateEdit->setDisplayFormat(QLocale::c().dateFormat(QLocale::LongFormat));
    DateEdit->setCalendarPopup(true);
    auto *label = new QLabel(QStringLiteral("D&ate:"));
    label->setBuddy(DateEdit);
    ApplyButton = new QPushButton(QStringLiteral("&Apply"));
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(DateEdit, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ApplyButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(ApplyButton, &QPushButton::clicked, this, &TOmitForm::ApplyClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QDate TOmitForm::date() const
{
    return DateEdit->date();
}

void TOmitForm::ApplyClick()
{
    // Today itself passes and only earlier dates are refused; on refusal the dialog stays open
    // with focus back on the date.
    if (date() < QDate::currentDate()) {
        Dialogs::showMessage(QStringLiteral("The date specified has already past."));
        DateEdit->setFocus();
        return;
    }
    accept();
}

/*
 * Lays out the monthly sample dialog: week check boxes with the second week checked, Monday,
 * Wednesday and Friday checked, and a period widget. Input passes the shared time and day checks
 * and must also have at least one week.
 */
#include "clientshell/schedules/TMonthlySampleForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTimeEdit>
#include <QVBoxLayout>

TMonthlySampleForm::TMonthlySampleForm(QWidget *parent)
    : TSampleForm(QStringLiteral("Monthly Sample Schedule"), parent)
{
    setObjectName(QStringLiteral("TMonthlySampleForm"));
    body()->addWidget(createWeeks());
    body()->addWidget(createDays({true, false, true, false, true, false, false}));
    body()->addWidget(createPeriod(QTime(23, 59, 59)));
    finish(false);
}

QGroupBox *TMonthlySampleForm::createWeeks()
{
    auto *group = new QGroupBox(QStringLiteral(" Week "));
    auto *layout = new QVBoxLayout(group);
    // Makes a check box with its object name and mnemonic text and adds it to the group's layout;
    // the '&' marks the shortcut letter.
    auto box = [layout](const char *name, const char *text) {
        auto *check = new QCheckBox(QString::fromLatin1(text));
        check->setObjectName(QString::fromLatin1(name));
        layout->addWidget(check);
        return check;
    };
    First = box("First", "&First");
    Second = box("Second", "Se&cond");
    Third = box("Third", "Th&ird");
    Forth = box("Forth", "F&ourth");
    Last = box("Last", "&Last");
    Second->setChecked(true);
    return group;
}

ScheduleText::Weeks TMonthlySampleForm::weeks() const
{
    // The order first, second, third, fourth, last matches ScheduleText::Weeks and the week token
    // table.
    return {First->isChecked(), Second->isChecked(), Third->isChecked(), Forth->isChecked(), Last->isChecked()};
}

bool TMonthlySampleForm::inputAccepted()
{
    if (!timesAndDaysAccepted())
        return false;
    const ScheduleText::Weeks chosen = weeks();
    // No true flag means no week is checked, so the input is refused and focus goes to First.
    if (std::find(chosen.begin(), chosen.end(), true) == chosen.end())
        return refuse(QStringLiteral("At least one week must be specified."), First);
    return true;
}

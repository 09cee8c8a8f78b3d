/*
 * Edits the run priority, time slice, lock wait time and purge of the selected jobs. Each editable
 * combo is handed to track by addCombo, and change() copies into a JobAttributeChange only the
 * fields isChanged reports as altered. apply() validates that change first and puts focus back on
 * the field at fault. Only then does it ask the base dialog for the selected jobs and send one
 * host command per job.
 */
#include "monitor/activeusers/TJobAttrForm.h"

#include "hostaccess/HostQuery.h"
#include "monitor/activeusers/JobAttributeChange.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

TJobAttrForm::TJobAttrForm(TBsComm *connection, QWidget *parent) : AttributeDialog(connection, parent)
{
    setWindowTitle(QStringLiteral("Change Job Attributes"));
    auto *group = new QGroupBox(QStringLiteral(" Run attributes "), this);
    group->setObjectName(QStringLiteral("RunAttributes"));
    body()->addWidget(group);
    auto *form = new QFormLayout(group);
    RunPty = addCombo("RunPty", {"20", "50", "90"}, QStringLiteral("20"));
    TimeSlice = addCombo("TimeSlice", {"500", "1000", "1500", "2000", "2500"}, QStringLiteral("2000"));
    LockWait = addCombo("LockWait", {"*NOMAX", "15", "30", "60", "120", "240", "480"}, QStringLiteral("*NOMAX"));
    // Purge starts with empty text, so no choice shows until the user types or picks one.
    Purge = addCombo("Purge", {"*YES", "*NO"}, QString());
    form->addRow(QStringLiteral("&Run priority:"), RunPty);
    form->addRow(QStringLiteral("&Time slice:"), TimeSlice);
    form->addRow(QStringLiteral("&Lock wait time:"), LockWait);
    form->addRow(QStringLiteral("&Eligible for purge:"), Purge);
}

// Builds an editable combo: the items are suggestions, any typed text is kept. Every field is
// passed to track before it is returned.
QComboBox *TJobAttrForm::addCombo(const char *name, const QStringList &items, const QString &text)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    combo->addItems(items);
    combo->setEditText(text);
    track(combo);
    return combo;
}

JobAttributeChange TJobAttrForm::change() const
{
    // An untouched field gives nullopt, which leaves that attribute out of the change. A changed
    // one carries its current text as typed.
    const auto ifChanged = [this](QComboBox *combo) {
        return isChanged(combo) ? std::optional<QString>(combo->currentText()) : std::nullopt;
    };
    JobAttributeChange change;
    change.runPriority = ifChanged(RunPty);
    change.timeSlice = ifChanged(TimeSlice);
    change.purge = ifChanged(Purge);
    change.defaultWait = ifChanged(LockWait);
    return change;
}

AttributeDialog::Applied TJobAttrForm::apply()
{
    const JobAttributeChange wanted = change();
    // check reports the problem with a keyword. The hash maps that keyword back to the combo that
    // holds it.
    if (const auto invalid = wanted.check()) {
        Dialogs::showMessage(invalid->message);
        const QHash<QString, QComboBox *> fields = {
            {"RUNPTY", RunPty}, {"TIMESLICE", TimeSlice}, {"DFTWAIT", LockWait}, {"PURGE", Purge}};
        fields.value(invalid->keyword)->setFocus();
        return Applied::Invalid;
    }
    QList<Job> selected;
    // jobs fills the list of selected jobs. When it returns false, nothing is sent and the dialog
    // reports Invalid.
    if (!jobs(selected))
        return Applied::Invalid;
    bool failed = false;
    // Each job's command runs on its own, so that one refusal does not stop the others.
    for (const Job &job : std::as_const(selected))
        failed |= !HostQuery::command(connection(), {wanted.command(job.name)});
    // Failed when at least one job's command was refused, even if the others went through.
    return failed ? Applied::Failed : Applied::Sent;
}

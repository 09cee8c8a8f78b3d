/*
 * Edits a period list in a dialog. `m_periods` is a `PeriodList` copied from `*TargetList`, and
 * new periods get their settings from the `DataProc` factory. Add and Update ask `PeriodList` for
 * a proposal and pass it to `DateRules`, which shows a refusal, asks about a confirmation, and
 * accepts the proposal only if it passes. After each edit the list is sorted and redrawn with
 * nothing selected. Apply copies `m_periods` back into `*m_target` and emits `applied`; OK applies
 * and then accepts; Cancel only rejects. The enabled state of Apply is what marks changes as
 * pending.
 */
#include "clientshell/policies/TTimeForm.h"

#include "clientshell/policies/PeriodEngine.h"
#include "clientshell/policies/PeriodTime.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These defaults are the starting inputs and also the reset value after a cancelled confirmation:
// the whole day, from 00:00:00 to 23:59:59.
const QTime startOfDay(0, 0);
const QTime lastSecond(23, 59, 59);

QTimeEdit *timePicker(const QString &name, const QTime &time, QWidget *parent)
{
    auto *picker = namedWidget(new QTimeEdit(time, parent), name);
    // The pickers show 12-hour time with AM/PM.
    picker->setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    return picker;
}

QTreeWidgetItem *itemOf(const Period &period)
{
    // The hidden first column holds `PeriodEngine::digits` of the start's seconds, then of the
    // end's seconds, then the day text.
    const QString caption = PeriodEngine::digits(PeriodTime::seconds(period.start))
                            + PeriodEngine::digits(PeriodTime::seconds(period.end)) + period.day;
    return new QTreeWidgetItem(
        QStringList{caption, PeriodTime::text(period.start), PeriodTime::text(period.end), period.day});
}

} // namespace

TTimeForm::TTimeForm(QWidget *parent, QList<Period> *TargetList, PeriodList::Factory DataProc)
    : QDialog(parent), m_periods(std::move(DataProc), *TargetList), m_target(TargetList)
{
    setObjectName(QStringLiteral("TTimeForm"));
    setWindowTitle(QStringLiteral("Edit Time Periods"));
    resize(508, 260);

    StartTime = timePicker(QStringLiteral("StartTime"), startOfDay, this);
    EndTime = timePicker(QStringLiteral("EndTime"), lastSecond, this);
    DayOfWeek = namedWidget(new QComboBox(this), QStringLiteral("DayOfWeek"));
    DayOfWeek->addItems(PeriodList::days());
    auto *inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("&Start time:"), StartTime);
    inputs->addRow(QStringLiteral("&End time:"), EndTime);
    inputs->addRow(QStringLiteral("&Day(s) of week"), DayOfWeek);

    Button1 = namedButton(QStringLiteral("Button1"), QStringLiteral("A&dd"), this);
    UpdateButton = namedButton(QStringLiteral("UpdateButton"), QStringLiteral("&Update"), this);
    DeleteButton = namedButton(QStringLiteral("DeleteButton"), QStringLiteral("De&lete"), this);
    auto *edits = new QVBoxLayout;
    edits->addLayout(inputs);
    edits->addWidget(Button1);
    edits->addWidget(UpdateButton);
    edits->addWidget(DeleteButton);
    edits->addStretch();

    TimeList = namedWidget(new QTreeWidget(this), QStringLiteral("TimeList"));
    TimeList->setHeaderLabels({QStringLiteral("seq"), QStringLiteral("Start"), QStringLiteral("End"),
                               QStringLiteral("Day")});
    TimeList->setRootIsDecorated(false);
    TimeList->setSelectionBehavior(QAbstractItemView::SelectRows);
    TimeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The seq column is hidden; columns 1 to 3 are the ones shown.
    TimeList->setColumnHidden(0, true);
    TimeList->setColumnWidth(1, 105);
    TimeList->setColumnWidth(2, 105);
    TimeList->setColumnWidth(3, 140);

    Button6 = namedButton(QStringLiteral("Button6"), QStringLiteral("OK"), this);
    Button5 = namedButton(QStringLiteral("Button5"), QStringLiteral("Cancel"), this);
    Apply = namedButton(QStringLiteral("Apply"), QStringLiteral("&Apply"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button6);
    buttons->addWidget(Button5);
    buttons->addWidget(Apply);

    auto *layout = new QGridLayout(this);
    layout->addLayout(edits, 0, 0);
    layout->addWidget(TimeList, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);

    connect(Button1, &QPushButton::clicked, this, &TTimeForm::Button1Click);
    connect(UpdateButton, &QPushButton::clicked, this, &TTimeForm::UpdateButtonClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TTimeForm::DeleteButtonClick);
    connect(Apply, &QPushButton::clicked, this, &TTimeForm::ApplyClick);
    connect(Button6, &QPushButton::clicked, this, &TTimeForm::Button6Click);
    // Cancel goes straight to `reject`, so `*m_target` keeps whatever the last Apply wrote, or the
    // original list if Apply never ran.
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    connect(TimeList, &QTreeWidget::itemSelectionChanged, this, &TTimeForm::TimeListChange);

    m_periods.sort();
    showPeriods();
    // Apply is disabled only after `showPeriods`, because nothing is pending when the dialog
    // opens.
    Apply->setEnabled(false);
}

void TTimeForm::Button1Click()
{
    // Apply is enabled only when the proposal was taken. The list is sorted and redrawn either
    // way, which also clears the selection.
    if (DateRules(m_periods.proposeAdd(StartTime->time(), EndTime->time(), DayOfWeek->currentText())))
        Apply->setEnabled(true);
    m_periods.sort();
    showPeriods();
}

void TTimeForm::UpdateButtonClick()
{
    const int row = selectedRow();
    if (row < 0) {
        Dialogs::showMessage(QStringLiteral("Must select an item first"));
        return;
    }
    // Apply is enabled as soon as a row is selected, before the proposal is judged.
    Apply->setEnabled(true);
    // The old period is copied out before the proposal is made. After a refusal or a cancelled
    // confirmation the inputs return to it; this also overrides the whole-day reset that
    // `DateRules` applies on a cancel.
    const Period old = m_periods.periods().at(row);
    if (!DateRules(m_periods.proposeUpdate(row, StartTime->time(), EndTime->time(), DayOfWeek->currentText())))
        setInputs(old.start, old.end, old.day);
    m_periods.sort();
    showPeriods();
}

void TTimeForm::DeleteButtonClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    Apply->setEnabled(true);
    // Removing an item keeps the order, so no sort is needed before redrawing.
    m_periods.remove(row);
    showPeriods();
}

void TTimeForm::ApplyClick()
{
    // Apply runs only while something is pending. When OK is pressed with no pending change,
    // `ApplyClick` returns here and nothing is written back.
    if (!Apply->isEnabled())
        return;
    Apply->setEnabled(false);
    *m_target = m_periods.periods();
    // Connected editors can redraw from the list they were just given.
    emit applied();
}

void TTimeForm::Button6Click()
{
    ApplyClick();
    // `accept` runs after `ApplyClick`, so any pending edits are written back before the dialog
    // closes.
    accept();
}

bool TTimeForm::DateRules(const PeriodList::Proposal &proposal)
{
    using Kind = PeriodList::Proposal::Kind;
    if (proposal.kind == Kind::Refused) {
        Dialogs::showMessage(proposal.text);
        return false;
    }
    // Any answer other than Yes, including closing the message box, resets the inputs to the whole
    // day and all days, and leaves the list unchanged.
    if (proposal.kind == Kind::Confirm
        && Dialogs::messageDlg(proposal.text, Dialogs::Icon::Question, Dialogs::Yes | Dialogs::Cancel)
               != Dialogs::Yes) {
        setInputs(startOfDay, lastSecond, PeriodList::allDays());
        return false;
    }
    // Every kind of proposal other than Refused, and any confirmation answered Yes, reaches here
    // and is applied to `m_periods`.
    m_periods.accept(proposal);
    return true;
}

void TTimeForm::setInputs(const QTime &start, const QTime &end, const QString &day)
{
    StartTime->setTime(start);
    EndTime->setTime(end);
    // On a non-editable combo box, `setCurrentText` selects only an item that matches the text; an
    // unknown day leaves the current selection in place.
    DayOfWeek->setCurrentText(day);
}

// The list is rebuilt with no period selected.
void TTimeForm::showPeriods()
{
    // Blocking signals stops `clear` from firing `itemSelectionChanged`, which would run
    // `TimeListChange` while the list is half built.
    const QSignalBlocker quiet(TimeList);
    TimeList->clear();
    for (const Period &period : m_periods.periods())
        TimeList->addTopLevelItem(itemOf(period));
    updateButtons();
}

int TTimeForm::selectedRow() const
{
    const QList<QTreeWidgetItem *> selected = TimeList->selectedItems();
    // Rows are added in the order of `m_periods.periods()`, so the tree's index is also the index
    // into the list.
    return selected.isEmpty() ? -1 : TimeList->indexOfTopLevelItem(selected.first());
}

void TTimeForm::TimeListChange()
{
    const int row = selectedRow();
    if (row >= 0) {
        const Period &period = m_periods.periods().at(row);
        setInputs(period.start, period.end, period.day);
    }
    // Selecting a row enables Apply whenever any periods exist, even when nothing was edited.
    Apply->setEnabled(m_periods.count() > 0);
    updateButtons();
}

void TTimeForm::updateButtons()
{
    const bool selected = selectedRow() >= 0;
    UpdateButton->setEnabled(selected);
    DeleteButton->setEnabled(selected);
    // Deleting the last period leaves Apply disabled, even though `DeleteButtonClick` enabled it,
    // because `updateButtons` turns it off here. An emptied list therefore cannot be applied.
    if (m_periods.count() == 0)
        Apply->setEnabled(false);
}

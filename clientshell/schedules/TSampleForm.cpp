/*
 * Builds the parts the sample dialogs share and checks what they read back. A derived dialog
 * builds its groups with createDays and createPeriod, adds them to body(), and calls finish last.
 * finish appends Apply and Cancel and routes Apply through ApplyClick, which accepts only when the
 * derived inputAccepted says yes. Singleton is copied from a TScheduleEditor parent at
 * construction and decides whether the end time is shown, returned and checked. The date picker
 * and button helpers are static, so dialogs that do not derive, such as the omit dialog, reuse
 * them.
 */
#include "clientshell/schedules/TSampleForm.h"

#include "platform/Dialogs.h"
#include "clientshell/schedules/TScheduleEditor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Ties each shown check box to its slot in the Monday-first day array, together with its object
// name and its label, where & marks the shortcut letter.
struct DayBox
{
    int index; // Monday = 0
    const char *name;
    const char *text;
};

// In the order they are shown.
const DayBox dayBoxes[] = {
    {6, "Sun", "Su&nday"}, {0, "Mon", "&Monday"}, {1, "Tue", "T&uesday"},  {2, "Wed", "&Wednesday"},
    {3, "Thu", "T&hursday"}, {4, "Fri", "F&riday"}, {5, "Sat", "Sa&turday"},
};

QTimeEdit *timePicker(const QString &name, const QTime &time)
{
    auto *picker = new QTimeEdit(time);
    picker->setObjectName(name);
    // The C locale keeps the AM/PM marker the same whatever the system locale is; with AP in the
    // format, hh shows twelve-hour time.
    picker->setLocale(QLocale::c());
    picker->setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    return picker;
}

} // namespace

TSampleForm::TSampleForm(const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_body(new QVBoxLayout(this))
{
    setWindowTitle(caption);
    // qobject_cast yields null for any parent that is not a schedule editor, so such dialogs keep
    // the default of showing and checking the end time.
    const auto *editor = qobject_cast<const TScheduleEditor *>(parent);
    Singleton = editor && editor->Singleton;
}

QGroupBox *TSampleForm::createDays(const ScheduleText::Days &initial)
{
    auto *group = new QGroupBox(QStringLiteral(" Days "));
    auto *layout = new QVBoxLayout(group);
    for (const DayBox &day : dayBoxes) {
        auto *box = new QCheckBox(QString::fromLatin1(day.text));
        box->setObjectName(QString::fromLatin1(day.name));
        // Sunday is shown first but lives at index 6, so initial and m_days stay Monday-first
        // whatever the display order.
        box->setChecked(initial[std::size_t(day.index)]);
        m_days[std::size_t(day.index)] = box;
        layout->addWidget(box);
    }
    return group;
}

QGroupBox *TSampleForm::createPeriod(const QTime &end)
{
    auto *group = new QGroupBox(QStringLiteral(" Sample period "));
    auto *layout = new QFormLayout(group);
    StartTime = timePicker(QStringLiteral("StartTime"), QTime(0, 0));
    EndTime = timePicker(QStringLiteral("EndTime"), end);
    auto *startLabel = new QLabel(QStringLiteral("&Start time:"));
    startLabel->setBuddy(StartTime);
    EndTimeLabel = new QLabel(QStringLiteral("&End time:"));
    EndTimeLabel->setBuddy(EndTime);
    layout->addRow(startLabel, StartTime);
    layout->addRow(EndTimeLabel, EndTime);
    // Start-only schedules hide the end picker and its label; endTime then answers with the start
    // time.
    EndTime->setVisible(!Singleton);
    EndTimeLabel->setVisible(!Singleton);
    return group;
}

QDateEdit *TSampleForm::createDatePicker(QVBoxLayout *layout)
{
    auto *picker = new QDateEdit(QDate::currentDate());
    picker->setObjectName(QStringLiteral("DateEdit"));
    picker->setLocale(QLocale::c());
    // The long format of the C locale gives the same text on every system.
    picker->setDisplayFormat(QLocale::c().dateFormat(QLocale::LongFormat));
    picker->setCalendarPopup(true);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("D&ate:"));
    label->setBuddy(picker);
    row->addWidget(label);
    row->addWidget(picker, 1);
    layout->addLayout(row);
    return picker;
}

std::pair<QPushButton *, QPushButton *> TSampleForm::createButtons(QDialog *dialog, QVBoxLayout *layout,
                                                                  bool applyIsDefault)
{
    auto *apply = new QPushButton(QStringLiteral("&Apply"));
    apply->setObjectName(QStringLiteral("ApplyButton"));
    // With false, neither default nor auto-default is set, so Enter does not press Apply.
    apply->setDefault(applyIsDefault);
    apply->setAutoDefault(applyIsDefault);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Only Cancel is connected here; each caller attaches its own check to Apply.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {apply, cancel};
}

void TSampleForm::finish(bool applyIsDefault)
{
    std::tie(ApplyButton, CancelButton) = createButtons(this, m_body, applyIsDefault);
    connect(ApplyButton, &QPushButton::clicked, this, &TSampleForm::ApplyClick);
}

QTime TSampleForm::startTime() const
{
    return StartTime->time();
}

QTime TSampleForm::endTime() const
{
    // Start-only gives a zero-length period; for example, a start of 08:00:00 also ends at
    // 08:00:00.
    return Singleton ? StartTime->time() : EndTime->time();
}

ScheduleText::Days TSampleForm::days() const
{
    ScheduleText::Days result{};
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = m_days[i] && m_days[i]->isChecked();
    return result;
}

void TSampleForm::ApplyClick()
{
    if (inputAccepted())
        accept();
}

bool TSampleForm::refuse(const QString &text, QWidget *control)
{
    Dialogs::showMessage(text);
    // The control is dereferenced, so callers must pass one.
    control->setFocus();
    return false;
}

bool TSampleForm::timesAndDaysAccepted()
{
    // Equal times pass; only an end strictly earlier than the start is refused, and the check is
    // skipped when start-only.
    if (!Singleton && EndTime->time() < StartTime->time())
        return refuse(QStringLiteral("The start time is later than the end time."), StartTime);
    const ScheduleText::Days chosen = days();
    // With no day checked, the focus goes to slot 0, Monday, not to the first box shown, which is
    // Sunday.
    if (std::find(chosen.begin(), chosen.end(), true) == chosen.end())
        return refuse(QStringLiteral("At least one day must be specified."), m_days[0]);
    return true;
}

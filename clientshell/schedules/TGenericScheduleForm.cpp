/*
 * Edits any host schedule whose samples link to a caller-given schedule id in YKSCDCOL.
 * SetUniqueVariables fills the fields, showJobValues copies them into the widgets, and activate
 * loads stored samples and can replace the fields with the stored job values. target() turns the
 * commands, the job widgets and the description into what Apply writes. Edits to the description,
 * the job description or its library call jobChanged, so every row is written again.
 */
#include "clientshell/schedules/TGenericScheduleForm.h"

#include "clientshell/widgets/LimitedText.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "hostaccess/SqlText.h"
#include "platform/Dialogs.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString defaultDescription = QStringLiteral("Quillantrex scheduled entry");
const QString defaultJobName = QStringLiteral("YKGENERIC");
const QString defaultJobd = QStringLiteral("YKTCP");

// Only an empty text gets the fallback; a text of spaces is kept.
QString orDefault(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

} // namespace

TGenericScheduleForm::TGenericScheduleForm(TBsComm *connection, QWidget *parent)
    : TScheduleEditor(
        connection,
        {QStringLiteral("JobNameEditBox"), QStringLiteral("JobdLibDropDown"), QStringLiteral("JobdDropDown")}, parent)
{
    setObjectName(QStringLiteral("TGenericScheduleForm"));
    setWindowTitle(QStringLiteral("Generic Schedule"));
    // These pointers alias the widgets the base holds, under this form's names.
    JobNameEditBox = m_jobName;
    JobdLibDropDown = m_jobdLib;
    JobdDropDown = m_jobd;
    JobNameEditBox->setText(defaultJobName);
    JobdLibDropDown->setEditText(QStringLiteral("*LIBL"));
    JobdDropDown->LibraryName = QStringLiteral("*LIBL");
    JobdDropDown->setEditText(defaultJobd);

    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    DescriptiveNameLabel = new QLabel(QStringLiteral("Descriptive name of the scheduled entry"));
    DescriptiveNameLabel->setObjectName(QStringLiteral("DescriptiveNameLabel"));
    DescriptiveName = new QLineEdit(defaultDescription);
    DescriptiveName->setObjectName(QStringLiteral("DescriptiveName"));
    DescriptiveName->setMaxLength(100);
    DescriptiveName->setToolTip(
        QStringLiteral("Use description to make scheduled entry meaningful in the context of your business"));
    QFont bold = DescriptiveName->font();
    bold.setBold(true);
    DescriptiveName->setFont(bold);
    DescriptiveNameLabel->setBuddy(DescriptiveName);
    // Every link row holds the description, so a new one is written like a new job.
    connect(DescriptiveName, &QLineEdit::textEdited, this, &TGenericScheduleForm::jobChanged);
    layout->addWidget(DescriptiveNameLabel);
    layout->addWidget(DescriptiveName);
    addHeader(header);

    // Focus leaving either drop-down runs its exit handler; see eventFilter.
    JobdLibDropDown->installEventFilter(this);
    JobdDropDown->installEventFilter(this);
}

void TGenericScheduleForm::SetUniqueVariables(const QString &scheduleType, const QString &scheduleDescription,
                                              const QString &startCommand, const QString &endCommand,
                                              int scheduleId, const QString &jobName, const QString &jobD,
                                              const QString &jobdLib, const QString &flavor)
{
    ScheduleType = scheduleType;
    ScheduleDescription = orDefault(scheduleDescription, defaultDescription);
    StartCommand = startCommand;
    EndCommand = endCommand;
    ScheduleId = scheduleId;
    JobName = orDefault(jobName, defaultJobName);
    JobD = orDefault(jobD, defaultJobd);
    // ProgramLibrary is read at this call, so it must already be set for the default to be
    // meaningful.
    JobdLib = orDefault(jobdLib, ProgramLibrary);
    // A blank flavour is a single space, which the link row then holds.
    collectionFlavor = orDefault(flavor, QStringLiteral(" "));
}

void TGenericScheduleForm::showJobValues()
{
    JobdLibDropDown->setEditText(JobdLib);
    JobdDropDown->LibraryName = JobdLib;
    JobdDropDown->setEditText(JobD);
    LimitedText::set(DescriptiveName, ScheduleDescription, QStringLiteral("schedule description"));
    JobNameEditBox->setText(JobName);
    setWindowTitle(QStringLiteral("Schedule - ") + ScheduleDescription);
}

void TGenericScheduleForm::activate()
{
    showJobValues();
    // Decided before loading: an empty end command makes target() write start rows only.
    Singleton = EndCommand.isEmpty();
    // A run-once schedule allows only one-date samples: the daily and monthly buttons are disabled
    // and m_excludeAllowed is cleared.
    if (collectionFlavor == QLatin1String("RUNONCE")) {
        DailyButton->setEnabled(false);
        MonthlyButton->setEnabled(false);
        m_excludeAllowed = false;
    }
    // The callback replaces the description and job fields with the stored ones, but the widgets
    // are refreshed only when stored samples were found. Otherwise the SetUniqueVariables values
    // already shown stay.
    const bool stored = loadSamples(
        QStringLiteral("SELECT * FROM YKSCDCOLV WHERE SCHEDULEID = ") + QString::number(ScheduleId),
        [this](const auto &value) {
            ScheduleDescription = value(QStringLiteral("SCDDESC"));
            JobName = value(QStringLiteral("STRSCDNAME"));
            JobD = value(QStringLiteral("STRSCDJOBD"));
            JobdLib = value(QStringLiteral("STRSCDLIBD"));
        });
    if (stored)
        showJobValues();
}

ScheduleTarget TGenericScheduleForm::target()
{
    ScheduleTarget schedule;
    schedule.type = ScheduleType;
    schedule.job = JobNameEditBox->text();
    schedule.jobd = JobdDropDown->currentText();
    schedule.jobdLib = JobdLibDropDown->currentText();
    schedule.twoRows = !Singleton;
    // Every sample gets the same commands; the sample itself is ignored.
    schedule.startCommand = [this](const TScdE &) { return StartCommand; };
    schedule.endCommand = [this](const TScdE &) { return EndCommand; };
    // The id, description and flavour are fixed when target() runs. The texts are escaped because
    // they sit between single quotes. Example: id 42, rows 100 and 101, description Nightly and a
    // blank flavour give "INSERT INTO YKSCDCOL VALUES(42, 100, 101, 'Nightly', ' ')".
    const QString scheduleId = QString::number(ScheduleId);
    const QString description = SqlText::escaped(DescriptiveName->text());
    const QString flavor = SqlText::escaped(collectionFlavor);
    schedule.linkInsert = [=](const TScdE &sample) {
        return QStringLiteral("INSERT INTO YKSCDCOL VALUES(") + scheduleId + QStringLiteral(", ") + sample.StartScdId
               + QStringLiteral(", ") + sample.EndScdId + QStringLiteral(", '") + description
               + QStringLiteral("', '") + flavor + QStringLiteral("')");
    };
    schedule.linkDelete = [](const TScdE &sample) {
        return QStringLiteral("DELETE FROM YKSCDCOL WHERE STARTID = ") + sample.StartScdId
               + QStringLiteral(" AND ENDID = ") + sample.EndScdId;
    };
    return schedule;
}

bool TGenericScheduleForm::scheduleAccepted()
{
    // Any negative id is refused, not only -1.
    if (ScheduleId >= 0)
        return true;
    Dialogs::showMessage(QStringLiteral("Error retrieving object id from the AS/400."));
    return false;
}

void TGenericScheduleForm::resetJobTexts()
{
    // This restores the values from SetUniqueVariables or the stored row, without calling
    // jobChanged.
    JobdLibDropDown->setEditText(JobdLib);
    JobdDropDown->setEditText(JobD);
}

void TGenericScheduleForm::JobdLibDropDownExit()
{
    jobChanged();
    JobdDropDown->LibraryName = JobdLibDropDown->currentText();
    // The blank left in the description box is then refused by JobdDropDownExit when focus leaves
    // it unchanged.
    JobdDropDown->clear();
    JobdDropDown->setEditText(QStringLiteral(" "));
}

void TGenericScheduleForm::JobdDropDownExit()
{
    jobChanged();
    const QString text = JobdDropDown->currentText();
    // This test also catches the single-space placeholder that a library change leaves.
    if (text.isEmpty() || text.startsWith(u' ')) {
        Dialogs::showMessage(QStringLiteral("You must select or enter a valid entry for the object name drop down."));
        JobdDropDown->setEditText(QString());
    }
}

bool TGenericScheduleForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus-out events get special handling; the rest go straight to the base.
    if (event->type() != QEvent::FocusOut)
        return TScheduleEditor::eventFilter(watched, event);
    // Focus that moves to another window or to the box's own list is not leaving it.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        if (watched == JobdLibDropDown)
            JobdLibDropDownExit();
        else if (watched == JobdDropDown)
            JobdDropDownExit();
    }
    // The event always reaches the base as well, so focus-out is handled, never swallowed.
    return TScheduleEditor::eventFilter(watched, event);
}

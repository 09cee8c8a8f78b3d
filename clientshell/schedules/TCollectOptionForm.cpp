/*
 * Edits one profile's statistics collection schedule on top of TScheduleEditor. The constructor
 * exposes the base's job widgets under this form's names. activate loads the profile's stored
 * samples into the base. target() describes the rows, commands and YKDTACOL link rows that Apply
 * writes. User changes to the job description or its library go through jobChanged, so Apply
 * writes the new values to every row.
 */
#include "clientshell/schedules/TCollectOptionForm.h"

#include "clientshell/widgets/TBsObjCombo.h"

#include <QLineEdit>

namespace {

const QString defaultJobd = QStringLiteral("YKTCP");

} // namespace

TCollectOptionForm::TCollectOptionForm(TBsComm *connection, QWidget *parent)
    : TScheduleEditor(connection, {QStringLiteral("JobName"), QStringLiteral("JobdLib"), QStringLiteral("Jobd")},
                      parent)
{
    setObjectName(QStringLiteral("TCollectOptionForm"));
    setWindowTitle(QStringLiteral("Statistics Collection"));
    // This editor's day tokens write Monday as "(*Mon) ", the titleCaseMonday form of
    // ScheduleText::dayTokens.
    m_mondayTitleCase = true;
    // These pointers alias the widgets the base holds; no new widgets are made here.
    JobName = m_jobName;
    JobdLib = m_jobdLib;
    Jobd = m_jobd;
    JobName->setText(QStringLiteral("YKPROFILER"));
    connect(Jobd, &TBsObjCombo::userChanged, this, &TCollectOptionForm::jobChanged);
    connect(JobdLib, &TBsObjCombo::userChanged, this, &TCollectOptionForm::JobdLibChange);
}

void TCollectOptionForm::activate()
{
    // These defaults stand unless the loader calls the callback below, which overwrites them with
    // the stored job, description and library.
    JobdLib->setEditText(QStringLiteral("*LIBL"));
    Jobd->LibraryName = QStringLiteral("*LIBL");
    Jobd->setEditText(defaultJobd);
    loadSamples(QStringLiteral("SELECT * FROM YKVDSCD WHERE DBID = ") + QString::number(ProfileId),
                [this](const auto &value) {
                    JobName->setText(value(QStringLiteral("STRSCDNAME")));
                    Jobd->setEditText(value(QStringLiteral("STRSCDJOBD")));
                    JobdLib->setEditText(value(QStringLiteral("STRSCDLIBD")));
                    // The description box's LibraryName is kept equal to the library text just
                    // shown.
                    Jobd->LibraryName = JobdLib->currentText();
                });
}

QString TCollectOptionForm::profileCall(const QString &program, const QString &rowId) const
{
    // The parameters sit between doubled quotes because the command is held inside a statement
    // literal. Example: library LIB, YKPRFSTR, profile 7 and row id 12 give "CALL
    // PGM(LIB/YKPRFSTR) PARM(''7'' ''12'')".
    return QStringLiteral("CALL PGM(") + ProgramLibrary + u'/' + program + QStringLiteral(") PARM(''")
           + QString::number(ProfileId) + QStringLiteral("'' ''") + rowId + QStringLiteral("'')");
}

ScheduleTarget TCollectOptionForm::target()
{
    ScheduleTarget schedule;
    schedule.type = QStringLiteral("DATACOL");
    schedule.job = JobName->text();
    schedule.jobd = Jobd->currentText();
    schedule.jobdLib = JobdLib->currentText();
    // The host marks the sample whose collection it started in the link row.
    schedule.relinkChanged = false;
    // Each call overwrites StartCommand, so after the statements are built it holds the command of
    // the last sample written.
    schedule.startCommand = [this](const TScdE &sample) {
        StartCommand = profileCall(QStringLiteral("YKPRFSTR"), sample.StartScdId);
        return StartCommand;
    };
    schedule.endCommand = [this](const TScdE &sample) { return profileCall(QStringLiteral("YKPRFEND"), sample.EndScdId); };
    // The profile number is captured as text now, so the lambdas below do not read ProfileId again
    // when Apply runs them.
    const QString profile = QString::number(ProfileId);
    schedule.linkInsert = [profile](const TScdE &sample) {
        // The link row holds the profile, a zero, the start and end row ids and two more zeros.
        return QStringLiteral("INSERT INTO YKDTACOL VALUES(") + profile + QStringLiteral(", 0,") + sample.StartScdId
               + QStringLiteral(", ") + sample.EndScdId + QStringLiteral(",0,0)");
    };
    schedule.linkDelete = [](const TScdE &sample) {
        return QStringLiteral("DELETE FROM YKDTACOL WHERE STARTID = ") + sample.StartScdId
               + QStringLiteral(" AND ENDID = ") + sample.EndScdId;
    };
    schedule.stopCommand = [this, profile](const TScdE &sample) {
        // Unlike profileCall, the parameters stand between single quotes. Example: library LIB,
        // profile 7 and end id 13 give "CALL PGM(LIB/YKPRFEnd) PARM('7' '13')".
        return QStringLiteral("CALL PGM(") + ProgramLibrary + QStringLiteral("/YKPRFEnd) PARM('") + profile
               + QStringLiteral("' '") + sample.EndScdId + QStringLiteral("')");
    };
    return schedule;
}

void TCollectOptionForm::resetJobTexts()
{
    // The job description shown is no longer the stored one: Apply writes it to every row.
    jobChanged();
    // This resets to the program library, not the "*LIBL" that activate shows.
    JobdLib->setEditText(ProgramLibrary);
    Jobd->setEditText(defaultJobd);
}

void TCollectOptionForm::JobdLibChange()
{
    jobChanged();
    // The old description no longer belongs to the new library, so the list is emptied and a blank
    // stands in the box.
    Jobd->LibraryName = JobdLib->currentText();
    Jobd->clear();
    Jobd->setEditText(QStringLiteral(" "));
}

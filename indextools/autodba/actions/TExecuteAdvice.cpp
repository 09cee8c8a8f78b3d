/*
 * Shows how the selected advice rows split into counts, then runs the qualifying rows in one of
 * three ways. Inline makes one execute call to the auto exec program per row; batch sets each
 * advice to state B and then submits one job per advice; schedule ties the advice to a schedule
 * saved in the schedule editor. Every path goes through qualifies, which asks the host program for
 * permission and exclusion unless the matching checkbox overrides it, so the checkbox state at
 * click time decides which rows run. The constructor counts at once and, when the stored setting
 * is on, submits to batch immediately; a counting failure makes the dialog reject itself once
 * shown. Each button handler ends in finish, which closes the dialog only when something was done.
 */
#include "indextools/autodba/actions/TExecuteAdvice.h"

#include "platform/FamilyKey.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/forms/TProgressForm.h"
#include "hostaccess/TRunSql.h"
#include "indextools/autodba/actions/AdviceOnHost.h"
#include "indextools/autodba/actions/AdviceState.h"
#include "indextools/autodba/actions/AdviceStatements.h"
#include "indextools/autodba/actions/AutoExecProgram.h"
#include "indextools/autodba/actions/BusyRun.h"
#include "indextools/autodba/actions/GridRows.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "platform/Registry.h"
#include "clientshell/schedules/TGenericScheduleForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Registry value under the family key that keeps the DontShowCheckbox state between runs.
const QString settingName = QStringLiteral("AUTODBA_EXECUTE_ALL");
// Aqua marks counts that will run through an override; fuchsia marks counts left out or left to
// the user. The two override counts switch between these colours in recolour.
const QString aqua = QStringLiteral("aqua");
const QString fuchsia = QStringLiteral("fuchsia");

QCheckBox *ticked(const QString &name, const QString &text)
{
    auto *box = new QCheckBox(text);
    box->setObjectName(name);
    box->setChecked(true);
    return box;
}

// Joins ids for messages; for example, 12, 40 and 41 give "12, 40, 41".
QString idList(const QList<qint64> &ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts.join(QStringLiteral(", "));
}

} // namespace

TExecuteAdvice::TExecuteAdvice(QWidget *owner, TBsDataGrid *grid, ToolContext context)
    : QDialog(owner)
    , AutoDbaGrid(grid)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("TExecuteAdvice"));
    setWindowTitle(QStringLiteral("Execute advised action(s)"));
    auto *layout = new QVBoxLayout(this);
    auto *counts = new QGridLayout;
    TotalAdvisedMemo = countBox(QStringLiteral("TotalAdvisedMemo"), QString());
    ManualMemo = countBox(QStringLiteral("ManualMemo"), fuchsia);
    NotPermittedMemo = countBox(QStringLiteral("NotPermittedMemo"), aqua);
    ExcludedMemo = countBox(QStringLiteral("ExcludedMemo"), aqua);
    UnrestrictedMemo = countBox(QStringLiteral("UnrestrictedMemo"), QStringLiteral("lime"));
    NotPermittedCheckbox = ticked(QStringLiteral("NotPermittedCheckbox"), QString());
    ExcludedCheckbox = ticked(QStringLiteral("ExcludedCheckbox"), QString());
    addCountRow(counts, 0, TotalAdvisedMemo,
                QStringLiteral("actions were selected for execution.  Out of those, there are:"));
    addCountRow(counts, 1, ManualMemo, QStringLiteral("that can be performed through external user action only"));
    addCountRow(counts, 2, NotPermittedMemo,
                QStringLiteral("that were disallowed by AutoDBA permissions, but will be executed regardless, if you "
                               "leave this checkbox checked"),
                NotPermittedCheckbox);
    addCountRow(counts, 3, ExcludedMemo,
                QStringLiteral("that are prevented by AutoDBA exclude filters, but will be executed regardless, if you "
                               "leave this checkbox checked"),
                ExcludedCheckbox);
    addCountRow(counts, 4, UnrestrictedMemo, QStringLiteral("suggestions (advice) with no restrictions will be executed"));
    layout->addLayout(counts);
    auto *buttons = new QHBoxLayout;
    ExecuteInBatchButton = namedButton(QStringLiteral("ExecuteInBatchButton"), QStringLiteral("Submit to batch"));
    ScheduleButton = namedButton(QStringLiteral("ScheduleButton"), QStringLiteral("Schedule"));
    ExecuteInlineButton = namedButton(QStringLiteral("ExecuteInlineButton"), QStringLiteral("Run now"));
    CancelButton = namedButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
    ExecuteInBatchButton->setDefault(true);
    for (QPushButton *each : {ExecuteInBatchButton, ScheduleButton, ExecuteInlineButton, CancelButton})
        buttons->addWidget(each);
    layout->addLayout(buttons);
    DontShowCheckbox = new QCheckBox(QStringLiteral("Do not show this warning again, simply submit all qualified "
                                                    "actions to batch without prompting."));
    DontShowCheckbox->setObjectName(QStringLiteral("DontShowCheckbox"));
    layout->addWidget(DontShowCheckbox);

    connect(NotPermittedCheckbox, &QCheckBox::clicked, this, &TExecuteAdvice::recolour);
    connect(ExcludedCheckbox, &QCheckBox::clicked, this, &TExecuteAdvice::recolour);
    connect(ExecuteInBatchButton, &QPushButton::clicked, this, &TExecuteAdvice::ExecuteInBatchButtonClick);
    connect(ScheduleButton, &QPushButton::clicked, this, &TExecuteAdvice::ScheduleExecuteClick);
    connect(ExecuteInlineButton, &QPushButton::clicked, this, &TExecuteAdvice::ExecuteInlineButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The stored setting is read only when the value exists, so on a first run the checkbox stays
    // unticked.
    Registry family;
    if (family.openKeyReadOnly(FamilyKey::path()) && family.valueExists(settingName))
        DontShowCheckbox->setChecked(family.readBool(settingName));
    // Captured before counting; ticking the box later changes only what storeSetting writes.
    m_promptOff = DontShowCheckbox->isChecked();
    GetAllValues();
    // Counting runs first even with the prompt off, so an unrecognized ACTDONE marker stops the
    // automatic submit. The submit's outcome is not used, and the result is set to Accepted while
    // the dialog is still unshown; storeSetting is not called on this path.
    if (m_promptOff && !m_countingFailed) {
        ExecuteInBatch();
        setResult(QDialog::Accepted);
    }
}

// A read-only, bold count box starting at 0; an empty colour keeps the default background.
QLineEdit *TExecuteAdvice::countBox(const QString &name, const QString &colour)
{
    auto *box = new QLineEdit(QStringLiteral("0"));
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    if (!colour.isEmpty())
        box->setStyleSheet(QStringLiteral("background-color: ") + colour);
    return box;
}

void TExecuteAdvice::addCountRow(QGridLayout *grid, int row, QLineEdit *box, const QString &text, QCheckBox *check)
{
    grid->addWidget(box, row, 0);
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    grid->addWidget(label, row, 1);
    if (check)
        grid->addWidget(check, row, 2);
}

// A ticked override shows aqua and an unticked one fuchsia; both boxes start ticked and aqua.
void TExecuteAdvice::recolour()
{
    const auto colour = [](QCheckBox *check) {
        return QStringLiteral("background-color: ") + (check->isChecked() ? aqua : fuchsia);
    };
    NotPermittedMemo->setStyleSheet(colour(NotPermittedCheckbox));
    ExcludedMemo->setStyleSheet(colour(ExcludedCheckbox));
}

QString TExecuteAdvice::value(int row, const QString &column) const
{
    return GridRows::value(AutoDbaGrid, row, column);
}

// P asks permission for an advice message id, E asks for exclusion by category, library, object
// and stage, and X executes one advice id; each returns the program run's result unchanged. For X
// the id must parse and fit in 32 bits: 3000000000, for example, is refused because the qint32
// cast changes it. Any other option shows a message and returns false.
bool TExecuteAdvice::CallAutoExecPgm(const QString &option, const QString &var1, const QString &var2,
                                     const QString &var3, const QString &var4)
{
    const QString library = m_context.programLibrary;
    if (option == QLatin1String("P"))
        return AutoExecProgram::permission(library, var1).run(m_context.connection);
    if (option == QLatin1String("E"))
        return AutoExecProgram::exclusion(library, var1, var2, var3, var4).run(m_context.connection);
    if (option == QLatin1String("X")) {
        qint64 id = 0;
        if (!AdviceStatements::parseId(var1, &id) || id != qint32(id)) {
            Dialogs::showMessage(var1 + QStringLiteral(" is not a valid advice id."));
            return false;
        }
        return AutoExecProgram::execution(library, qint32(id)).run(m_context.connection);
    }
    Dialogs::showMessage(QStringLiteral("Value ") + option + QStringLiteral(" is invalid as input to YKAUTOEXEC program. ")
                         + QStringLiteral("Correct it and try again."));
    return false;
}

bool TExecuteAdvice::Permitted(const QString &adviceMessageId)
{
    return CallAutoExecPgm(QStringLiteral("P"), adviceMessageId);
}

// The stage goes in as a one-letter marker; the callers in this file pass "A".
bool TExecuteAdvice::Excluded(const QString &category, const QString &library, const QString &object,
                              const QString &stage)
{
    return CallAutoExecPgm(QStringLiteral("E"), category, library, object, stage);
}

bool TExecuteAdvice::Execute(const QString &advId)
{
    return CallAutoExecPgm(QStringLiteral("X"), advId);
}

// Counts the selected rows in one pass, with two host calls per advised row. M rows, and N rows of
// a category that AdviceState cannot execute, count as manual and are switched off in the grid. An
// N row can count as both not permitted and excluded, so the lower counts need not add up to the
// total. Any other state stops counting, leaves every box at 0 and sets m_countingFailed.
void TExecuteAdvice::GetAllValues()
{
    int selected = 0, manual = 0, notPermitted = 0, excluded = 0, unrestricted = 0;
    for (int row : GridRows::selected(AutoDbaGrid)) {
        ++selected;
        const QString state = value(row, QStringLiteral("ACTDONE"));
        // Advised advice of a kind the autonomic DBA cannot carry out is the user's to do.
        const bool userAction = state == QLatin1String("M")
                                || (state == QLatin1String("N")
                                    && !AdviceState::isExecutable(state, value(row, QStringLiteral("MSGCAT"))));
        if (userAction) {
            ++manual;
            AutoDbaGrid->SetRowState(row + 1, false);
        } else if (state == QLatin1String("N")) {
            const bool permitted = Permitted(value(row, QStringLiteral("ADVMSGID")));
            const bool isExcluded = Excluded(value(row, QStringLiteral("MSGCAT")), value(row, QStringLiteral("LIBRARY")),
                                             value(row, QStringLiteral("OBJECT")), QStringLiteral("A"));
            notPermitted += permitted ? 0 : 1;
            excluded += isExcluded ? 1 : 0;
            unrestricted += permitted && !isExcluded ? 1 : 0;
        } else {
            Dialogs::showMessage(u'"' + state
                                 + QStringLiteral("\" is an unrecognized Action Performed (ACTDONE) marker. Contact "
                                                  "Quillantrex Technology support."));
            m_countingFailed = true;
            return;
        }
    }
    TotalAdvisedMemo->setText(QString::number(selected));
    ManualMemo->setText(QString::number(manual));
    NotPermittedMemo->setText(QString::number(notPermitted));
    ExcludedMemo->setText(QString::number(excluded));
    UnrestrictedMemo->setText(QString::number(unrestricted));
}

// Permission is asked only when its override is unticked, and exclusion only when its own override
// is unticked. The host is therefore asked again on each run rather than reusing the counts. For
// example, with both overrides ticked a row qualifies without any host call.
bool TExecuteAdvice::qualifies(int row)
{
    if (!NotPermittedCheckbox->isChecked() && !Permitted(value(row, QStringLiteral("ADVMSGID"))))
        return false;
    return ExcludedCheckbox->isChecked()
           || !Excluded(value(row, QStringLiteral("MSGCAT")), value(row, QStringLiteral("LIBRARY")),
                        value(row, QStringLiteral("OBJECT")), QStringLiteral("A"));
}

// Called from the button handlers only; when the family key cannot be opened for writing, nothing
// is stored.
void TExecuteAdvice::storeSetting()
{
    Registry family;
    if (family.openKey(FamilyKey::path(), true))
        family.writeBool(settingName, DontShowCheckbox->isChecked());
}

// The success text appears only when there was no failure. The dialog closes whenever anything was
// done, failures or not, and stays open when nothing was done.
void TExecuteAdvice::finish(const Outcome &outcome)
{
    if (outcome.done && !outcome.failed)
        Dialogs::showMessage(outcome.doneText);
    if (outcome.done)
        accept();
}

void TExecuteAdvice::ExecuteInlineButtonClick()
{
    // The setting is stored before the run, so it is kept even when the run fails.
    storeSetting();
    finish(ExecuteAll());
}

void TExecuteAdvice::ExecuteInBatchButtonClick()
{
    storeSetting();
    finish(ExecuteInBatch());
}

void TExecuteAdvice::ScheduleExecuteClick()
{
    // Missing AUTOSCHED authority rejects the whole dialog instead of leaving the other buttons
    // usable, and the setting is not stored.
    if (!m_context.allowed(QStringLiteral("AUTOSCHED"), QStringLiteral("You are not authorized to schedule Autonomic DBA "
                                                                    "commands.  Contact your administrator for "
                                                                    "authorization."))) {
        reject();
        return;
    }
    storeSetting();
    finish(ScheduleExecute());
}

TExecuteAdvice::Outcome TExecuteAdvice::ExecuteAll()
{
    const Application::BusyCursor busy;
    const QList<int> rows = GridRows::selected(AutoDbaGrid);
    TProgressForm progress(this);
    progress.setWindowTitle(QStringLiteral("Executing Advice..."));
    // The range is one step more than the row count, so the bar does not fill during the loop;
    // with 4 rows, for example, it stops at 4 of 5.
    progress.Bar->setRange(0, int(rows.size()) + 1);
    progress.show();
    Outcome outcome;
    outcome.doneText = QStringLiteral("The selected advice was carried out.");
    QList<qint64> failed;
    int n = 0;
    for (int row : rows) {
        progress.Status->setText(QStringLiteral("Executing ") + QString::number(++n) + QStringLiteral(" of ")
                                 + QString::number(rows.size()));
        progress.Bar->setValue(n);
        // A row that does not qualify still moves the progress on but is not run.
        if (!qualifies(row))
            continue;
        const QString id = value(row, QStringLiteral("ADVID"));
        // A single success sets done, so a mixed run both closes the dialog and lists the failed
        // ids. An id that is not a number is listed as 0.
        if (Execute(id))
            outcome.done = true;
        else
            failed << id.toLongLong();
    }
    progress.hide();
    if (!failed.isEmpty()) {
        outcome.failed = true;
        Dialogs::showMessage(QStringLiteral("The host did not carry out advice ") + idList(failed) + u'.');
    }
    return outcome;
}

TExecuteAdvice::Outcome TExecuteAdvice::ExecuteInBatch()
{
    const Application::BusyCursor busy;
    QList<qint64> ids;
    for (int row : GridRows::selected(AutoDbaGrid)) {
        qint64 id = 0;
        // Collects only advised (N) rows with a numeric ADVID that qualify; because the id test
        // comes before qualifies, rows that fail it cost no host calls.
        if (value(row, QStringLiteral("ACTDONE")) == QLatin1String("N")
            && AdviceStatements::parseId(value(row, QStringLiteral("ADVID")), &id) && qualifies(row))
            ids << id;
    }
    Outcome outcome;
    outcome.doneText = QStringLiteral("The selected advice was submitted to the batch job queue.");
    if (ids.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("None of the selected rows qualifies for the Execute in Batch operation."));
        return outcome;
    }
    // The state comes first: the batch job carries out only advice submitted to batch,
    // and it may start as soon as it is submitted.
    TRunSql states(m_context.connection);
    for (qint64 id : std::as_const(ids))
        states.AddSql(AdviceStatements::executeSubmittedUpdate(id));
    // The state updates run first, then AdviceOnHost::meeting reads back which ids match ACTDONE =
    // 'B'. If either step fails, marked holds no list.
    const std::optional<QList<qint64>> marked =
        BusyRun::run(this, states, QStringLiteral("\"Set advice state to Submitted to Batch\""))
            ? AdviceOnHost::meeting(m_context.connection, ids, QStringLiteral(" AND ACTDONE = 'B'"))
            : std::nullopt;
    if (!marked) {
        // Advice the queue did set is not left at B without a job.
        withdraw(ids);
        outcome.failed = true;
        return outcome;
    }
    // Ids that are not at B are reported and left out, while the rest still go on to be submitted.
    if (marked->size() < ids.size()) {
        outcome.failed = true;
        Dialogs::showMessage(AdviceOnHost::changedMeanwhile(AdviceOnHost::without(ids, *marked),
                                                            QStringLiteral("submitted to the batch job queue")));
    }
    if (!marked->isEmpty())
        submitMarked(*marked, outcome);
    return outcome;
}

// Submits the batch job of each advice set to B; the advice whose job could not be
// submitted is set back to N.
void TExecuteAdvice::submitMarked(const QList<qint64> &marked, Outcome &outcome)
{
    QStringList submits;
    for (qint64 id : marked)
        submits << AdviceStatements::executeSubmit(id);
    // The indexes that runEach returns are positions in submits, which line up with marked because
    // both lists share one order. For example, marked 7, 9, 12 with submitted {0, 2} leaves 9 to
    // be set back.
    const QList<int> submitted = BusyRun::runEach(
        this, m_context.connection, submits, QStringLiteral("\"Submit actions to execute to single threaded batch job queue\""));
    // Done as soon as one job was submitted.
    outcome.done = !submitted.isEmpty();
    QList<qint64> notSubmitted;
    for (int i = 0; i < marked.size(); ++i) {
        if (!submitted.contains(i))
            notSubmitted << marked.at(i);
    }
    if (notSubmitted.isEmpty())
        return;
    outcome.failed = true;
    Dialogs::showMessage(QStringLiteral("The batch job of advice ") + idList(notSubmitted)
                         + (withdraw(notSubmitted)
                                ? QStringLiteral(" could not be submitted; that advice was left as it was.")
                                : QStringLiteral(" could not be submitted, and its state could not be set back.")));
}

// Sets every id back in one statement list run through BusyRun; returns true only when that run
// succeeded.
bool TExecuteAdvice::withdraw(const QList<qint64> &ids)
{
    TRunSql reverts(m_context.connection);
    for (qint64 id : ids)
        reverts.AddSql(AdviceStatements::executeSubmitWithdrawn(id));
    return BusyRun::run(this, reverts, QStringLiteral("\"Set advice state back to Advised\""));
}

TExecuteAdvice::Outcome TExecuteAdvice::ScheduleExecute()
{
    const Application::BusyCursor busy;
    Outcome outcome;
    outcome.doneText = QStringLiteral("The selected advice was scheduled.");
    // The schedule id is asked for before anything else; a negative id stops here with nothing
    // done.
    TGenericScheduleForm editor(m_context.connection, this);
    const int scheduleId = editor.GetId();
    if (scheduleId < 0)
        return outcome;
    TRunSql states(m_context.connection);
    QList<qint64> ids;
    for (int row : GridRows::selected(AutoDbaGrid)) {
        qint64 id = 0;
        if (value(row, QStringLiteral("ACTDONE")) == QLatin1String("N")
            && AdviceStatements::parseId(value(row, QStringLiteral("ADVID")), &id) && qualifies(row)) {
            // The state updates are only queued here and run after the schedule is saved, so a
            // cancelled editor changes no advice.
            states.AddSql(AdviceStatements::executeScheduledUpdate(id, scheduleId));
            ids << id;
        }
    }
    if (states.SqlList().isEmpty()) {
        Dialogs::showMessage(
            QStringLiteral("None of the selected rows qualifies for the Schedule Actions to execute operation."));
        return outcome;
    }
    const QString library = m_context.programLibrary;
    // The scheduled command names the program library and this schedule id; library LIB with id
    // 15, for example, gives LIB/ACTIONSCD SCDID(15).
    editor.SetUniqueVariables(QStringLiteral("YKAUTODBA"), QStringLiteral("Execute user scheduled AutoDBA advice"),
                              library + QStringLiteral("/ACTIONSCD SCDID(") + QString::number(scheduleId) + u')',
                              QString(), scheduleId, QStringLiteral("YKAUTOSCD"), QStringLiteral("YKAUTODBA"), library,
                              QStringLiteral("RUNONCE"));
    if (Dialogs::execModal(&editor) != QDialog::Accepted) {
        Dialogs::showMessage(QStringLiteral("The schedule was not saved, so no advice was scheduled."));
        return outcome;
    }
    // Done is set once the schedule is saved, so the dialog closes even when coordinating the
    // advice fails.
    outcome.done = true;
    outcome.failed = !BusyRun::run(this, states, QStringLiteral("\"Coordinate advice with schedule\""));
    if (outcome.failed)
        return outcome;
    // Advice carried out or scheduled since the grid showed it keeps its state.
    const QList<qint64> scheduled
        = AdviceOnHost::meeting(m_context.connection, ids,
                                QStringLiteral(" AND ACTDONE = 'S' AND SCDID = ") + QString::number(scheduleId))
              .value_or(ids);
    // When the read-back fails, value_or counts every id as scheduled, so nothing is reported as
    // changed.
    const QList<qint64> left = AdviceOnHost::without(ids, scheduled);
    if (!left.isEmpty()) {
        outcome.failed = true;
        Dialogs::showMessage(AdviceOnHost::changedMeanwhile(left, QStringLiteral("scheduled")));
    }
    return outcome;
}

// The reject is queued to the event loop instead of being done inside showEvent, so after a
// counting failure the dialog closes right after it appears.
void TExecuteAdvice::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_countingFailed)
        QTimer::singleShot(0, this, &QDialog::reject);
}

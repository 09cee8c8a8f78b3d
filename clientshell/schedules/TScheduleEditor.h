#pragma once

#include "clientshell/schedules/ScheduleSamples.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TBsComm;
class TBsObjCombo;

// What both schedule editors share: the "&Sampling" page with the sample list and
// its buttons, the "&Job Information" page, OK, Cancel and "&Apply", the sample
// dialogs, the read-back of stored samples and the common steps of Apply. Each
// editor supplies its rows' type, job, commands and link rows (target()) and loads
// its stored samples on activation (activate()).
// The name is ours, not one the host's product names: written in the style of the two editors.
class TScheduleEditor : public QDialog
{
    Q_OBJECT

public:
    ~TScheduleEditor() override;

    // Set when the schedule is start-only: its samples have no end.
    bool Singleton = false;
    // The product's program library (the main window's, when there is one).
    QString ProgramLibrary;

    QListWidget *DateList = nullptr;
    QPushButton *DailyButton = nullptr;
    QPushButton *MonthlyButton = nullptr;
    QPushButton *DateButton = nullptr;
    QPushButton *ExcludeButton = nullptr;
    QPushButton *RemoveButton = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *ApplyButton = nullptr;
    QTabWidget *PageControl = nullptr;
    QCheckBox *JobdLibsOnly = nullptr;

    // A new unique id from the host's id generator; -1 when the host gave none
    // (the user has been told).
    int GetId();

    void DailyClick();
    void MonthlyClick();
    void DateClick();
    void ExcludeClick();
    void RemoveClick();
    void DateListClick();
    // Writes what changed; false when nothing was written because a check or the
    // host refused (the user has been told why).
    bool ApplyClick();
    // Applies and closes with OK; stays open when Apply did not complete.
    void OkClick();

    // The row of the first one-date sample that a new period from `start` to `end`
    // would overlap, selected; -1 when none.
    int DateConflict(const QDateTime &start, const QDateTime &end);

    ScheduleSamples &samples() { return m_samples; }

protected:
    // The names of the job page's controls, which differ between the editors.
    struct JobControlNames
    {
        QString jobName;
        QString jobdLib;
        QString jobd;
    };

    TScheduleEditor(TBsComm *connection, const JobControlNames &names, QWidget *parent);

    // The rows' entry type, job fields and commands at Apply time.
    virtual ScheduleTarget target() = 0;
    // Loads the stored schedule, once, when the editor is first shown.
    virtual void activate() = 0;
    // The job texts that the library filter box puts back when it is clicked.
    virtual void resetJobTexts() = 0;
    // False (the user has been told) when the editor cannot write its schedule.
    virtual bool scheduleAccepted() { return true; }

    // Puts a widget above the page control (the generic editor's description).
    void addHeader(QWidget *header);
    // Runs `select` and reads every row's samples back; returns the rows' values of
    // the first row through `first` (empty when no row came back).
    bool loadSamples(const QString &select, const std::function<void(const std::function<QString(const QString &)> &)> &first);
    void setApplyEnabled(bool enabled);
    void refreshList(int select);
    void showEntriesWhole();
    // Enables "&Apply" and has every sample written again then; the edits of what all
    // rows hold (the job page, the generic editor's description) call it.
    void jobChanged();

    // Monthly samples spell Monday "(*Mon)" (the collection editor's host entries).
    bool m_mondayTitleCase = false;
    // False when only one-date samples may be added: "&Exclude" stays disabled.
    bool m_excludeAllowed = true;
    QLineEdit *m_jobName = nullptr;
    TBsObjCombo *m_jobdLib = nullptr;
    TBsObjCombo *m_jobd = nullptr;

    void showEvent(QShowEvent *event) override;

private:
    QWidget *createSamplingPage();
    QWidget *createJobPage(const JobControlNames &names);
    void JobdLibsOnlyClick();
    bool checkJobDescription(const ScheduleTarget &target);
    bool fetchIds(const ScheduleTarget &target);
    bool runStatements(const QStringList &statements);
    void warnIfRunning(int row);

    TBsComm *m_connection;
    ScheduleSamples m_samples;
    QVBoxLayout *m_layout = nullptr;
    bool m_activated = false;
    // The job page was edited since the last Apply: every sample's rows name the job.
    bool m_jobEdited = false;
};

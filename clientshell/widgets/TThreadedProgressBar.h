#pragma once

#include <QDialog>

#include <functional>

class QProgressBar;
class QTimer;
class TBsDataGrid;
class TRunCmd;
class TRunSql;

// The modal "Working..." box of one long host job: shown modally, it starts the
// job, keeps its bar moving while the job's own wait runs, and closes itself with
// Accepted when the job ends, whatever its outcome (the job reports its own
// errors). The user cannot close it meanwhile. The tool sets the caption, runs
// the box through Dialogs::execModal and frees it.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TThreadedProgressBar : public QDialog
{
    Q_OBJECT

public:
    using Job = std::function<void()>;

    TThreadedProgressBar(QWidget *owner, Job job);
    // A grid's Refresh, or a queue's Execute; the job stays the tool's.
    TThreadedProgressBar(QWidget *owner, TBsDataGrid *grid);
    TThreadedProgressBar(QWidget *owner, TRunSql *queue);
    TThreadedProgressBar(QWidget *owner, TRunCmd *queue);

    QProgressBar *ProgressBar1;
    QTimer *Timer1;

    // Nothing but the end of the job closes the box.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void Timer1Timer();
    void CloseModal();

    Job ExecCmd;
    bool m_started = false;
};

/*
 * Shows a fixed-size modal box with a cycling bar while one job runs, then closes the box. Each
 * constructor turns its argument into a Job. On the first show, showEvent queues FormActivate,
 * which starts the timer and runs the job on this thread. If the box still exists afterwards,
 * FormActivate stops the timer and queues CloseModal.
 */
#include "clientshell/widgets/TThreadedProgressBar.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TRunCmd.h"
#include "hostaccess/TRunSql.h"

#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int BarStep = 10;

template<typename Queue>
TThreadedProgressBar::Job executes(Queue *queue)
{
    // A null queue gives a job that does nothing.
    return [queue] {
        if (queue)
            queue->Execute();
    };
}

} // namespace

TThreadedProgressBar::TThreadedProgressBar(QWidget *owner, Job job)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ProgressBar1(new QProgressBar(this)), Timer1(new QTimer(this)), ExecCmd(std::move(job))
{
    setObjectName(QStringLiteral("ThreadedProgressBar"));
    setWindowTitle(QStringLiteral("Working..."));
    setFixedSize(498, 59);

    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(10, 100);
    ProgressBar1->setValue(10);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TThreadedProgressBar::Timer1Timer);
}

TThreadedProgressBar::TThreadedProgressBar(QWidget *owner, TBsDataGrid *grid)
    : TThreadedProgressBar(owner, [grid = QPointer<TBsDataGrid>(grid)] {
          if (grid)
              grid->Refresh();
      })
{
}

TThreadedProgressBar::TThreadedProgressBar(QWidget *owner, TRunSql *queue)
    : TThreadedProgressBar(owner, executes(queue))
{
}

TThreadedProgressBar::TThreadedProgressBar(QWidget *owner, TRunCmd *queue)
    : TThreadedProgressBar(owner, executes(queue))
{
}

// Left empty, so Escape and the close button cannot end the box.
void TThreadedProgressBar::reject()
{
}

// The job starts once the modal loop runs, so that the box is up while it works.
void TThreadedProgressBar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    QMetaObject::invokeMethod(this, &TThreadedProgressBar::FormActivate, Qt::QueuedConnection);
}

void TThreadedProgressBar::FormActivate()
{
    // The job may destroy the box; self is then null and nothing more is touched.
    const QPointer<TThreadedProgressBar> self(this);
    Timer1->start();
    if (ExecCmd)
        ExecCmd();
    if (!self)
        return;
    Timer1->stop();
    // Queued, so done runs from the event loop after this call has returned.
    QMetaObject::invokeMethod(this, &TThreadedProgressBar::CloseModal, Qt::QueuedConnection);
}

void TThreadedProgressBar::Timer1Timer()
{
    const int next = ProgressBar1->value() + BarStep;
    // Steps by 10 and wraps: 100 would become 110, which is past the maximum, so the bar restarts
    // at 10.
    ProgressBar1->setValue(next > ProgressBar1->maximum() ? ProgressBar1->minimum() : next);
}

void TThreadedProgressBar::CloseModal()
{
    done(QDialog::Accepted);
}

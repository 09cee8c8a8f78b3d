/*
 * Shows the waiter and holder jobs of the grid's selected row as two radio choices and sends one
 * host command for the chosen one. The holder is checked at first. Both jobs are read from the
 * grid's result set once, in the constructor, so the labels and the command keep that row even if
 * the grid changes later. In HOLD mode each job the results report as held is marked red and
 * tagged with a "held" property, which command() reads so that the same button releases a held job
 * and holds a free one. Button1Click closes the dialog only after the host call succeeds.
 */
#include "monitor/locks/TSelectConfirmForm.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "monitor/locks/DetectedJobs.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Red is set for both text roles, and a "held" property is set as well; command() reads that
// property, not the colour.
void markHeld(QRadioButton *button)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    palette.setColor(QPalette::ButtonText, Qt::red);
    button->setPalette(palette);
    button->setProperty("held", true);
}

// A button that was never marked has no "held" property, so the invalid value converts to false.
bool isMarkedHeld(const QRadioButton *button)
{
    return button->property("held").toBool();
}

} // namespace

TSelectConfirmForm::TSelectConfirmForm(QWidget *owner, const QString &action, TBsDataGrid *grid,
                                       TBsComm *connection)
    : QDialog(owner)
    , m_grid(grid)
    , m_connection(connection)
    , m_action(action.toUpper())
{
    setWindowTitle(QStringLiteral("End job"));
    auto *group = new QGroupBox(QStringLiteral("  Select either waiter or holder job.  "), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    Waiter = new QRadioButton(QStringLiteral("Waiter Job"), group);
    Waiter->setObjectName(QStringLiteral("Waiter"));
    Holder = new QRadioButton(QStringLiteral("Holder Job"), group);
    Holder->setObjectName(QStringLiteral("Holder"));
    Holder->setChecked(true);
    Button1 = new QPushButton(QStringLiteral("&End job"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // m_action was upper-cased in the initializer, so "hold" or "Hold" from the caller also match
    // here and in the check below.
    if (m_action == QLatin1String("HOLD")) {
        setWindowTitle(QStringLiteral("Hold/Release Job (held job is shown in red font)"));
        Button1->setText(QStringLiteral("Hold/Release"));
    }

    const TBsResults &results = *grid->ResultSet();
    // A negative row means nothing is selected; both jobs then stay empty and the labels end in
    // "Waiter Job - " and "Holder Job - " with nothing after them.
    const int row = grid->selectedRow();
    if (row >= 0) {
        m_waiterJob = DetectedJobs::job(results, row, DetectedJobs::waiter);
        m_holderJob = DetectedJobs::job(results, row, DetectedJobs::holder);
        if (m_action == QLatin1String("HOLD")) {
            if (DetectedJobs::isHeld(results, row, DetectedJobs::waiter))
                markHeld(Waiter);
            if (DetectedJobs::isHeld(results, row, DetectedJobs::holder))
                markHeld(Holder);
        }
    }
    // An empty optional, from no selection or a row that names no job, leaves only the prefix in
    // the label.
    Waiter->setText(QStringLiteral("Waiter Job - ") + (m_waiterJob ? m_waiterJob->text() : QString()));
    Holder->setText(QStringLiteral("Holder Job - ") + (m_holderJob ? m_holderJob->text() : QString()));

    auto *choices = new QVBoxLayout(group);
    choices->addWidget(Waiter);
    choices->addWidget(Holder);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TSelectConfirmForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSelectConfirmForm::Button2Click);
}

QString TSelectConfirmForm::command() const
{
    // Whenever Waiter is not checked, the holder's job and the Holder button's mark are used.
    const bool waiter = Waiter->isChecked();
    const std::optional<QualifiedJob> &job = waiter ? m_waiterJob : m_holderJob;
    return job ? DetectedJobs::command(m_action, *job, isMarkedHeld(waiter ? Waiter : Holder)) : QString();
}

void TSelectConfirmForm::Button1Click()
{
    // The selection is checked again at confirm time; with none, the click does nothing and the
    // dialog stays open.
    if (m_grid->selectedRow() < 0)
        return;
    const QString text = command();
    // An empty command means the chosen side had no job; the dialog stays open so the other side
    // can still be chosen.
    if (text.isEmpty()) {
        Dialogs::showMessage(DetectedJobs::notAJob);
        return;
    }
    bool done;
    {
        // The busy cursor lives only inside this block, so it is restored before the dialog is
        // accepted.
        Application::BusyCursor busy;
        done = HostQuery::command(m_connection, {text});
    }
    if (done)
        accept();
}

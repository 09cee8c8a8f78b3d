/*
 * Shows and edits a policy's job type and simulation flag through three radio buttons and a check
 * box. User actions write to the policy through EditorPage::change, and showRest sets the widgets
 * back from the model with their signals blocked.
 */
#include "resources/pages/BasicTabSheet.h"

#include "platform/NamedWidget.h"
#include "resources/editor/EditorModel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

BasicTabSheet::BasicTabSheet(EditorModel &model, QWidget *parent)
    : EditorPage(model, parent)
{
    auto *group = new QGroupBox(QStringLiteral("Job Types this policy should apply to:"), this);
    // The layout must exist before jobTypeButton adds buttons through group->layout().
    new QVBoxLayout(group);
    // The job type stored is a blank for all jobs, "I" for interactive and "B" for batch; showRest
    // checks the button whose value equals the policy's.
    AllJobsRadioB = jobTypeButton(group, QStringLiteral("All job types"), "AllJobsRadioB", QStringLiteral(" "));
    InteractiveRadioB =
        jobTypeButton(group, QStringLiteral("Interactive only"), "InteractiveRadioB", QStringLiteral("I"));
    BatchRadioB = jobTypeButton(group, QStringLiteral("Batch only"), "BatchRadioB", QStringLiteral("B"));
    ActionsLogOnlyCheckBox = namedWidget(
        new QCheckBox(QStringLiteral("Do not implement actions, only log events (simulation mode)"), this),
        "ActionsLogOnlyCheckBox");
    connect(ActionsLogOnlyCheckBox, &QCheckBox::toggled, this,
            [this](bool simulate) { change([simulate](PolicyTemplate &t) { t.takeActions = !simulate; }); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(ActionsLogOnlyCheckBox);
    layout->addStretch();
}

QRadioButton *BasicTabSheet::jobTypeButton(QGroupBox *group, const QString &caption, const char *name,
                                           const QString &jobType)
{
    auto *button = namedWidget(new QRadioButton(caption, group), name);
    group->layout()->addWidget(button);
    connect(button, &QRadioButton::toggled, this, [this, jobType](bool on) {
        // Switching buttons toggles the old one off and the new one on; only the one turned on
        // writes, so the job type is set once.
        if (on)
            change([&jobType](PolicyTemplate &t) { t.jobType = jobType; });
    });
    // The pairs let showRest find the button for the policy's job type.
    m_jobTypes.append({button, jobType});
    return button;
}

void BasicTabSheet::showRest()
{
    const PolicyTemplate &policy = m_model.policy();
    for (const auto &[button, jobType] : std::as_const(m_jobTypes)) {
        // Blocking signals keeps the buttons from writing back to the policy while they are being
        // set.
        const QSignalBlocker quiet(button);
        button->setChecked(policy.jobType == jobType);
    }
    const QSignalBlocker quiet(ActionsLogOnlyCheckBox);
    ActionsLogOnlyCheckBox->setChecked(!policy.takeActions);
}

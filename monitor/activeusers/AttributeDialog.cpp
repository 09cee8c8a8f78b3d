/*
 * Builds the shared frame of the attribute dialogs and records which controls the user changed.
 * The constructor lays out the subclass's body (m_body), the OK, Cancel, Apply and Details buttons
 * and the hidden jobs list. track() hooks each control so that an edit marks it in m_changed and
 * enables Apply. Apply and OK both go through send(), which calls the subclass's apply() only when
 * something changed, clears the marks when the send reached the host and sets m_sent. jobs() turns
 * the listed rows into QualifiedJob values for apply() to use.
 */
#include "monitor/activeusers/AttributeDialog.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each jobs-list row keeps its job type under this role in column 0, beside the visible texts;
// jobs() reads it back.
constexpr int typeRole = Qt::UserRole;

} // namespace

AttributeDialog::AttributeDialog(TBsComm *connection, QWidget *parent) : QDialog(parent), m_connection(connection)
{
    m_body = new QVBoxLayout;
    Button3 = new QPushButton(QStringLiteral("OK"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Apply = new QPushButton(QStringLiteral("&Apply"), this);
    Apply->setObjectName(QStringLiteral("Apply"));
    Details = new QPushButton(QStringLiteral("Details >>"), this);
    Details->setObjectName(QStringLiteral("Details"));

    DetailsPanel = new QWidget(this);
    DetailsPanel->setObjectName(QStringLiteral("DetailsPanel"));
    SelectedJobs = new QTreeWidget(DetailsPanel);
    SelectedJobs->setObjectName(QStringLiteral("SelectedJobs"));
    SelectedJobs->setRootIsDecorated(false);
    SelectedJobs->setHeaderLabels({QStringLiteral("User"), QStringLiteral("Job"), QStringLiteral("Application")});
    SelectedJobs->header()->resizeSection(0, 90);
    SelectedJobs->header()->resizeSection(1, 176);
    SelectedJobs->header()->resizeSection(2, 153);
    auto *panel = new QVBoxLayout(DetailsPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(new QLabel(QStringLiteral("Selected users:"), DetailsPanel));
    panel->addWidget(SelectedJobs);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {Button3, Button2, Apply, Details})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_body);
    layout->addLayout(buttons);
    layout->addWidget(DetailsPanel);
    // A fixed size constraint resizes the dialog to its layout each time DetailsClick shows or
    // hides DetailsPanel.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Button3, &QPushButton::clicked, this, &AttributeDialog::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(Details, &QPushButton::clicked, this, &AttributeDialog::DetailsClick);
    // Apply starts off; only a change of a tracked control turns it on.
    Apply->setEnabled(false);
    DetailsPanel->hide();
}

void AttributeDialog::addJob(const QString &profile, const QString &job, const QString &application,
                             const QString &jobType)
{
    auto *item = new QTreeWidgetItem(SelectedJobs, {profile, job, application});
    item->setData(0, typeRole, jobType);
}

void AttributeDialog::clearChanges()
{
    forgetChanges();
    Apply->setEnabled(false);
}

void AttributeDialog::track(QWidget *control)
{
    // The control starts as unchanged. A widget that is not a combo box, line edit or check box is
    // recorded but never marked, because no signal is connected for it.
    m_changed.insert(control, false);
    const auto mark = [this, control] {
        m_changed[control] = true;
        Apply->setEnabled(true);
    };
    if (auto *box = qobject_cast<QComboBox *>(control))
        connect(box, &QComboBox::editTextChanged, this, mark);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::textChanged, this, mark);
    else if (auto *check = qobject_cast<QCheckBox *>(control))
        connect(check, &QCheckBox::toggled, this, mark);
}

bool AttributeDialog::hasChanges() const
{
    for (const bool changed : m_changed) {
        if (changed)
            return true;
    }
    return false;
}

void AttributeDialog::forgetChanges()
{
    for (auto it = m_changed.begin(); it != m_changed.end(); ++it)
        it.value() = false;
}

bool AttributeDialog::jobs(QList<Job> &list) const
{
    // Stops at the first row whose job text does not parse; rows before it stay appended in
    // `list`.
    for (int i = 0; i < SelectedJobs->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = SelectedJobs->topLevelItem(i);
        const std::optional<QualifiedJob> job = QualifiedJob::parse(item->text(1));
        if (!job) {
            Dialogs::showMessage(QStringLiteral("The job ") + item->text(1)
                                 + QStringLiteral(" is not a valid job name; nothing was changed."));
            return false;
        }
        list.append({*job, item->data(0, typeRole).toString()});
    }
    return true;
}

AttributeDialog::Applied AttributeDialog::ApplyClick()
{
    // A disabled Apply means nothing new since the last send, so no command goes out.
    if (!Apply->isEnabled())
        return Applied::Nothing;
    return send();
}

// An invalid value leaves Apply off until the next change; a command the host
// refused, or a change the user did not confirm, leaves it on.
AttributeDialog::Applied AttributeDialog::send()
{
    if (!hasChanges())
        return Applied::Nothing;
    Application::BusyCursor busy;
    // Apply is off while apply() runs, so ApplyClick ignores a second click during the send.
    Apply->setEnabled(false);
    const Applied applied = apply();
    if (applied == Applied::Sent) {
        // Only a send that reached the host clears the marks, so hasChanges() stays false until
        // the next edit.
        forgetChanges();
        m_sent = true;
    }
    Apply->setEnabled(applied == Applied::Failed || applied == Applied::Nothing);
    return applied;
}

void AttributeDialog::Button3Click()
{
    // Nothing also covers a change the user did not confirm inside apply(), so that too closes the
    // dialog as rejected. hasSent() can still be true then, if an earlier Apply reached the host.
    switch (send()) {
    case Applied::Sent:
        accept();
        break;
    case Applied::Nothing:
        reject();
        break;
    case Applied::Invalid:
    case Applied::Failed:
        break;
    }
}

void AttributeDialog::DetailsClick()
{
    // isHidden reads the panel's own flag, so the toggle works the same before and after the
    // dialog is shown.
    const bool show = DetailsPanel->isHidden();
    DetailsPanel->setVisible(show);
    Details->setText(show ? QStringLiteral("<< Details") : QStringLiteral("Details >>"));
}

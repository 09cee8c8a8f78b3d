/*
 * Builds a modal dialog with a CPU page and a hidden job-types page, and moves an
 * EditorModel::ThresholdOptions value between it and the model. The static edit fills the dialog
 * with setOptions from the model's options for a mode, runs it, and on Accepted reads options()
 * back into the model. The radio buttons' ids in m_jobTypes are the jobTypes numbers 0 to 2, so
 * setOptions and options() translate by id alone. The constructor builds both pages before it
 * calls setOptions, because that call needs the radio buttons and the combo's items.
 */
#include "resources/controls/TThresholdOptionsForm.h"

#include "platform/Dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TThresholdOptionsForm::TThresholdOptionsForm(QWidget *parent)
    : QDialog(parent),
      ThresholdOptionsPageControl(new QTabWidget(this)),
      ThresholdCPUComboBox(new QComboBox(this)),
      JobTypesRadioGroup(new QGroupBox(QStringLiteral("Job types for this threshold rule"), this)),
      ApplyThresholdOptionsButton(new QPushButton(QStringLiteral("Apply"), this)),
      CancelThresholdOptionsButton(new QPushButton(QStringLiteral("Cancel"), this)),
      m_jobTypes(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("ThresholdOptionsForm"));
    setWindowTitle(QStringLiteral("Threshold Options"));
    ThresholdOptionsPageControl->setObjectName(QStringLiteral("ThresholdOptionsPageControl"));
    ThresholdCPUComboBox->setObjectName(QStringLiteral("ThresholdCPUComboBox"));
    JobTypesRadioGroup->setObjectName(QStringLiteral("JobTypesRadioGroup"));
    ApplyThresholdOptionsButton->setObjectName(QStringLiteral("ApplyThresholdOptionsButton"));
    CancelThresholdOptionsButton->setObjectName(QStringLiteral("CancelThresholdOptionsButton"));

    ThresholdOptionsPageControl->addTab(cpuPage(), QStringLiteral("CPU Threshold"));
    ThresholdOptionsPageControl->addTab(jobTypesPage(), QStringLiteral("Job Types"));
    // The job-types tab is hidden but still built: its radio group holds the jobTypes value that
    // options() returns, so a value read from the model goes back on Apply as it came.
    ThresholdOptionsPageControl->setTabVisible(1, false);
    ApplyThresholdOptionsButton->setDefault(true);
    connect(ApplyThresholdOptionsButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelThresholdOptionsButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ApplyThresholdOptionsButton);
    buttons->addWidget(CancelThresholdOptionsButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ThresholdOptionsPageControl);
    layout->addLayout(buttons);
    // Starts at all job types and the first CPU choice, so a form shown without setOptions still
    // has a checked radio button and a current text.
    setOptions({0, EditorModel::cpuChoices().first()});
}

QWidget *TThresholdOptionsForm::cpuPage()
{
    // The page is created without a parent; addTab gives it the tab widget as parent.
    auto *page = new QWidget;
    auto *group = new QGroupBox(QStringLiteral("Minimum CPU"), page);
    ThresholdCPUComboBox->addItems(EditorModel::cpuChoices());
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(ThresholdCPUComboBox);
    groupLayout->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    return page;
}

QWidget *TThresholdOptionsForm::jobTypesPage()
{
    auto *page = new QWidget;
    auto *groupLayout = new QVBoxLayout(JobTypesRadioGroup);
    const QStringList items{QStringLiteral("All job types"), QStringLiteral("Batch jobs only"),
                            QStringLiteral("Interactive jobs only")};
    // The loop index becomes the button's id in m_jobTypes and so the jobTypes number: "Batch jobs
    // only" gets id 1.
    for (int item = 0; item < items.size(); ++item) {
        auto *button = new QRadioButton(items.at(item), JobTypesRadioGroup);
        m_jobTypes->addButton(button, item);
        groupLayout->addWidget(button);
    }
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(JobTypesRadioGroup);
    return page;
}

void TThresholdOptionsForm::edit(EditorModel &model, EditorModel::OptionsMode mode, QWidget *parent)
{
    // The form lives on the stack for this call only; Cancel or closing the window skips
    // applyThresholdOptions, so the slot keeps its options.
    TThresholdOptionsForm form(parent);
    form.setOptions(model.thresholdOptions(mode));
    if (Dialogs::execModal(&form) == QDialog::Accepted)
        model.applyThresholdOptions(mode, form.options());
}

void TThresholdOptionsForm::setOptions(const EditorModel::ThresholdOptions &options)
{
    // The button group is exclusive, so checking one radio button unchecks the one checked before.
    m_jobTypes->button(options.jobTypes)->setChecked(true);
    // A choice the host holds outside the list is offered too, so that OK keeps it.
    if (ThresholdCPUComboBox->findText(options.cpu) < 0)
        ThresholdCPUComboBox->addItem(options.cpu);
    // A CPU of "35" is not in the list, so it is appended after "90" and made current, and
    // options() returns "35" again.
    ThresholdCPUComboBox->setCurrentText(options.cpu);
}

EditorModel::ThresholdOptions TThresholdOptionsForm::options() const
{
    // checkedId is the id given in jobTypesPage, 0 to 2; one button is always checked from the
    // constructor on.
    return {m_jobTypes->checkedId(), ThresholdCPUComboBox->currentText()};
}

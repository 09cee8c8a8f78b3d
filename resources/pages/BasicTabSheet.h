#pragma once

#include "resources/pages/EditorPage.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

// "Basic": the job types the policy applies to and whether its actions are only logged.
class BasicTabSheet : public EditorPage
{
    Q_OBJECT

public:
    BasicTabSheet(EditorModel &model, QWidget *parent);

    QRadioButton *AllJobsRadioB;
    QRadioButton *InteractiveRadioB;
    QRadioButton *BatchRadioB;
    QCheckBox *ActionsLogOnlyCheckBox;

protected:
    void showRest() override;

private:
    QRadioButton *jobTypeButton(QGroupBox *group, const QString &caption, const char *name, const QString &jobType);

    QList<std::pair<QRadioButton *, QString>> m_jobTypes;
};

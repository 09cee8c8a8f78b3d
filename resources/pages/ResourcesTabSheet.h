#pragma once

#include "resources/pages/EditorPage.h"

class QCheckBox;
class QLabel;
class TBsComm;
class TBsObjCombo;

// "Resources Defaults": the job and query settings the policy gives the jobs it
// governs. Leaving the QAQQINI library box asks the host whether that library holds a
// QAQQINI file.
class ResourcesTabSheet : public EditorPage
{
    Q_OBJECT

public:
    ResourcesTabSheet(EditorModel &model, QWidget *parent);

    QComboBox *JobPty;
    QComboBox *TimeSliceEndPoolComboBox;
    QComboBox *TimeSliceComboBox;
    QComboBox *QryLmt;
    QComboBox *Parallel;
    QComboBox *Tasks;
    QLabel *TasksLabel;
    QCheckBox *Async;
    TBsObjCombo *QAQQINIlib;

    // The connection whose libraries the QAQQINI library box lists, and which checks it.
    void useConnection(TBsComm *connection);

    // Runs the check through the host's command queue on that connection; a library without the file, or a
    // text that is no library name, is reported and the box emptied.
    void QAQQINIlibExit();

protected:
    void showRest() override;

private:
    void ParallelChange();

    TBsComm *m_connection = nullptr;
    bool m_checking = false;
};

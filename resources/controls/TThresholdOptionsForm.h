#pragma once

#include "resources/editor/EditorModel.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTabWidget;

// "Threshold Options": the minimum CPU use at which an action of a threshold is taken,
// and the job types it applies to (a page whose tab stays hidden). Apply closes with
// OK, Cancel with Cancel.
class TThresholdOptionsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TThresholdOptionsForm(QWidget *parent = nullptr);

    // Shows the options of `mode`'s action in the model's current slot and, when the
    // dialog closes with OK, puts the choices back there; Cancel leaves the slot as it is.
    static void edit(EditorModel &model, EditorModel::OptionsMode mode, QWidget *parent);

    void setOptions(const EditorModel::ThresholdOptions &options);
    EditorModel::ThresholdOptions options() const;

    QTabWidget *ThresholdOptionsPageControl;
    QComboBox *ThresholdCPUComboBox;
    QGroupBox *JobTypesRadioGroup;
    QPushButton *ApplyThresholdOptionsButton;
    QPushButton *CancelThresholdOptionsButton;

private:
    QWidget *cpuPage();
    QWidget *jobTypesPage();

    QButtonGroup *m_jobTypes;
};

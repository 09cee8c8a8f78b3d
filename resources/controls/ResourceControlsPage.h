#pragma once

#include "resources/editor/EditorModel.h"

#include <QList>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TBsComm;
class TBsObjCombo;

// The Resource Controls page: four threshold boxes and one set of action controls that
// edits the actions of the threshold whose page is current. The controls sit on that
// threshold's page and move with it, so each threshold page shows the same controls.
// Typed threshold texts are validated when the box is left, a choice from a box's list
// at once; the page says when the thresholds become valid or invalid.
class ResourceControlsPage : public QWidget
{
    Q_OBJECT
public:
    ResourceControlsPage(EditorModel &model, QWidget *parent = nullptr);

    // Controls from the model (after loading or defaults), threshold #1 current.
    void showPolicy();
    // The connection whose libraries, queues and programs the pickers list.
    void useConnection(TBsComm *connection);
    // The threshold boxes and the controls of the current threshold into the model.
    void savePolicy();
    // The validation run when the page is entered.
    void enterPage();

    std::array<QComboBox *, 4> ResourceControlThresholdComboBox{}; // 1 .. 4
    std::array<QLabel *, 4> ThresholdLabel{};                      // 1 .. 4
    QTabWidget *ActionThresholdOptionsPageControl = nullptr;

    QCheckBox *LogEventCheckBox = nullptr;
    QCheckBox *SendMessageCheckBox = nullptr;
    QCheckBox *ChangeJobCheckBox = nullptr;
    QCheckBox *ChangeQueryAttributesCheckBox = nullptr;
    QCheckBox *CallProgramCheckBox = nullptr;
    QCheckBox *CancelRequestCheckBox = nullptr;

    QGroupBox *EmptyActionGroupBox = nullptr;
    QGroupBox *LogThresholdGroupBox = nullptr;
    QGroupBox *MessageDetailGroupBox = nullptr;
    TBsObjCombo *MessageQueueLibrary = nullptr;
    TBsObjCombo *MessageQueueName = nullptr;
    QGroupBox *ChangeJobGroupBox = nullptr;
    QComboBox *ThresholdPriorityComboBox = nullptr;
    QComboBox *ThresholdTSEPoolComboBox = nullptr;
    QComboBox *ThresholdTSComboBox = nullptr;
    QPushButton *ThresholdOptionsButton = nullptr;
    QGroupBox *ChangeQueryGroupBox = nullptr;
    QComboBox *ChangeQueryParallelismComboBox = nullptr;
    QLabel *ChangeQueryParallelDegreeLabel = nullptr;
    QComboBox *ChangeQueryParallelDegreeComboBox = nullptr;
    QCheckBox *ChangeQueryAsyncCheckBox = nullptr;
    QPushButton *ChangeQueryOptionsButton = nullptr;
    QGroupBox *CallProgramGroupBox = nullptr;
    TBsObjCombo *ProgramLibBsObjCombo = nullptr;
    TBsObjCombo *ProgramBsObjCombo = nullptr;
    QGroupBox *CancelGroupBox = nullptr;
    QCheckBox *ThresholdOptionsFeedback1CheckBox = nullptr;
    QPushButton *CancelActionOptionsButton = nullptr;

    // The detail panel shown, and the check box and panel of an action.
    EditorModel::Panel shownPanel() const { return m_shown; }
    QCheckBox *checkBox(EditorModel::Panel action) const;
    QGroupBox *panel(EditorModel::Panel panel) const;

signals:
    void thresholdsChanged(bool valid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the page holds of each action: its check box with its label, its panel
    // and the panel's controls that follow the check box.
    struct Action
    {
        QCheckBox *box = nullptr;
        QLabel *label = nullptr;
        QList<QWidget *> controls;
    };

    QWidget *buildThresholds();
    QWidget *buildCarrier();
    QWidget *buildActions();
    QWidget *buildPanels();
    QGroupBox *buildPanel(EditorModel::Panel panel, const char *name);
    void buildMessagePanel();
    void buildChangeJobPanel();
    void buildChangeQueryPanel();
    void buildCallProgramPanel();
    void buildCancelPanel();
    void addAction(EditorModel::Panel action, const char *name, const QString &caption);
    QLabel *addRow(EditorModel::Panel panel, const QString &caption, QWidget *field);
    void addButton(EditorModel::Panel panel, QPushButton *button);

    // Threshold boxes: a key press marks a box typed; its change validates when it was
    // not typed (a choice from the list); leaving a box validates.
    void thresholdEdited(int box);
    void validateThresholds();
    void showThresholds(const Thresholds::Outcome &outcome);
    void setThresholdTexts(const Thresholds::Boxes &texts);
    void tellValidity();

    // The one set of action controls and the current threshold's slot.
    void thresholdPagePicked(int index);
    void moveCarrier(int index);
    void saveSlot();
    void restoreSlot();
    void showPanel(EditorModel::Panel panel);
    void updateDegree();
    void editOptions(EditorModel::OptionsMode mode);

    EditorModel &m_model;
    QWidget *m_carrier = nullptr;
    std::array<Action, 7> m_actions;          // by Panel; Empty has no check box
    std::array<QGroupBox *, 7> m_panels{};    // by Panel
    EditorModel::Panel m_shown = EditorModel::Panel::Empty;
    std::array<bool, 4> m_typed{};
    bool m_validating = false;
    bool m_showing = false;
    bool m_valid = false;
};

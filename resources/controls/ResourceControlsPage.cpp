/*
 * Builds the resource-controls page: four threshold boxes, four threshold tabs, and a single
 * action area that is moved into whichever tab is current. The action area holds the check boxes
 * on the left and their detail panels stacked on the right. The page edits m_model: the threshold
 * boxes feed setThreshold and validateThresholds, and saveSlot and restoreSlot copy the action
 * controls to and from the model's slot whenever the tab changes or a policy is shown or saved.
 * Event filters on boxes and labels decide when thresholds are validated and which panel is shown.
 * The flags m_showing, m_validating and m_typed stop text set by the code from starting a
 * validation.
 */
#include "resources/controls/ResourceControlsPage.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "resources/controls/TThresholdOptionsForm.h"
#include "resources/templates/TemplateChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using Panel = EditorModel::Panel;

namespace {

// An editable box with a value list whose typed text stays as typed: no completion
// from the list, nothing typed added to it.
QComboBox *choiceBox(const char *name, const QStringList &items, QWidget *parent)
{
    auto *box = namedWidget(new QComboBox(parent), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->addItems(items);
    return box;
}

TBsObjCombo *objectBox(const char *name, const QString &type, QWidget *parent)
{
    auto *box = namedWidget(new TBsObjCombo(parent), name);
    // Library and object boxes both start on QSYS; pointAt later moves an object box to the
    // library the user chose.
    box->ObjectType = type;
    box->LibraryName = QStringLiteral("QSYS");
    return box;
}

// A focus change that the user made inside the window, not the window losing or
// getting the focus or a drop-down list opening.
bool movedWithin(QEvent *event)
{
    // The cast holds because eventFilter calls this only for FocusIn and FocusOut events.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// An object box that lists the objects of `library` once it drops down, showing `text`.
void pointAt(TBsObjCombo *object, const QString &library, const QString &text)
{
    object->LibraryName = library;
    object->clear();
    // The text is set after clear() so that emptying the list does not leave the box blank.
    object->setEditText(text);
}

// A library box and the object box that lists that library's objects.
void setObject(TBsObjCombo *library, TBsObjCombo *object, const QString &libraryText, const QString &objectText)
{
    library->setEditText(libraryText);
    pointAt(object, libraryText, objectText);
}

constexpr int thresholdCount = 4;
// The six actions in the order of their rows in the Actions group; Panel::Empty has a panel but no
// check box, so it is not listed.
constexpr std::array<Panel, 6> actionPanels{Panel::Log,         Panel::Message,     Panel::ChangeJob,
                                            Panel::ChangeQuery, Panel::CallProgram, Panel::Cancel};

} // namespace

ResourceControlsPage::ResourceControlsPage(EditorModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_valid(model.thresholds().isValid())
{
    setObjectName(QStringLiteral("ResourceControlsTabSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildThresholds());
    ActionThresholdOptionsPageControl = namedWidget(new QTabWidget(this), "ActionThresholdOptionsPageControl");
    // Each tab starts empty; moveCarrier puts the one action area into the current tab.
    for (int index = 0; index < thresholdCount; ++index) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("Threshold%1TabSheet").arg(index + 1));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(4, 4, 4, 4);
        ActionThresholdOptionsPageControl->addTab(page, QStringLiteral("Threshold #%1").arg(index + 1));
    }
    layout->addWidget(ActionThresholdOptionsPageControl, 1);
    // The carrier has no parent until moveCarrier adds it to a tab's layout.
    m_carrier = buildCarrier();
    // Connected after addTab, so the tab made current while adding does not reach
    // thresholdPagePicked.
    connect(ActionThresholdOptionsPageControl, &QTabWidget::currentChanged, this,
            &ResourceControlsPage::thresholdPagePicked);
    showPolicy();
}

QWidget *ResourceControlsPage::buildThresholds()
{
    auto *group = namedWidget(new QGroupBox(QStringLiteral("Threshold ranges (in seconds)"), this),
                        "ThresholdRangesGroupBox");
    auto *grid = new QGridLayout(group);
    for (int index = 0; index < thresholdCount; ++index) {
        const QByteArray number = QByteArray::number(index + 1);
        // Each threshold takes two grid columns, the box at 2*index and the label at 2*index+1;
        // the third box sits in column 4 and its label in column 5.
        QComboBox *box = choiceBox(QByteArray("ResourceControlThreshold" + number + "ComboBox").constData(),
                                   Thresholds::choices(), group);
        QLabel *label = namedWidget(new QLabel(group), QByteArray("Threshold" + number + "Label").constData());
        // The boxes keep their places while a label is hidden.
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
        // The minimum width fits "and higher" plus 8 pixels, so a label of that length does not
        // push the boxes aside.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("and higher")) + 8);
        // The box holds the focus and passes keys on to its line edit.
        box->installEventFilter(this);
        // Every text change, typed or set, reaches thresholdEdited, which decides whether to
        // validate.
        connect(box, &QComboBox::editTextChanged, this, [this, index] { thresholdEdited(index); });
        grid->addWidget(box, 0, 2 * index);
        grid->addWidget(label, 0, 2 * index + 1);
        ResourceControlThresholdComboBox[index] = box;
        ThresholdLabel[index] = label;
    }
    // The stretch column after the last label keeps the pairs packed to the left.
    grid->setColumnStretch(2 * thresholdCount, 1);
    return group;
}

QWidget *ResourceControlsPage::buildCarrier()
{
    auto *carrier = namedWidget(new QWidget, "ActionControls");
    auto *layout = new QHBoxLayout(carrier);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildActions());
    layout->addWidget(buildPanels(), 1);
    return carrier;
}

QWidget *ResourceControlsPage::buildActions()
{
    auto *actions = namedWidget(new QGroupBox(QStringLiteral("Actions")), "ActionsGroupBox");
    actions->setLayout(new QGridLayout);
    addAction(Panel::Log, "LogEvent", QStringLiteral("Log threshold exceeded event"));
    addAction(Panel::Message, "SendMessage", QStringLiteral("Send message to message queue"));
    addAction(Panel::ChangeJob, "ChangeJob", QStringLiteral("Change job's run attributes"));
    addAction(Panel::ChangeQuery, "ChangeQueryAttributes", QStringLiteral("Change job's query attributes"));
    addAction(Panel::CallProgram, "CallProgram", QStringLiteral("Call a program"));
    addAction(Panel::Cancel, "CancelRequest", QStringLiteral("Cancel the query or SQL statement"));
    auto *grid = static_cast<QGridLayout *>(actions->layout());
    int row = 0;
    // Rows follow actionPanels, not the order of the addAction calls.
    for (Panel action : actionPanels) {
        Action &entry = m_actions[int(action)];
        grid->addWidget(entry.box, row, 0);
        grid->addWidget(entry.label, row, 1);
        ++row;
    }
    grid->setRowStretch(row, 1);
    LogEventCheckBox = m_actions[int(Panel::Log)].box;
    SendMessageCheckBox = m_actions[int(Panel::Message)].box;
    ChangeJobCheckBox = m_actions[int(Panel::ChangeJob)].box;
    ChangeQueryAttributesCheckBox = m_actions[int(Panel::ChangeQuery)].box;
    CallProgramCheckBox = m_actions[int(Panel::CallProgram)].box;
    CancelRequestCheckBox = m_actions[int(Panel::Cancel)].box;
    return actions;
}

void ResourceControlsPage::addAction(Panel action, const char *name, const QString &caption)
{
    Action &entry = m_actions[int(action)];
    entry.box = namedWidget(new QCheckBox, QByteArray(name + QByteArray("CheckBox")).constData());
    entry.label = namedWidget(new QLabel(caption), QByteArray(name + QByteArray("Label")).constData());
    entry.label->setCursor(Qt::PointingHandCursor);
    // Both are filtered so that clicking the label or moving the focus into the box shows the
    // action's panel.
    entry.label->installEventFilter(this);
    entry.box->installEventFilter(this);
    // A click shows the panel again, which sets its controls enabled or disabled to match the new
    // check state.
    connect(entry.box, &QCheckBox::clicked, this, [this, action] { showPanel(action); });
}

QWidget *ResourceControlsPage::buildPanels()
{
    auto *place = namedWidget(new QWidget, "ActionDetails");
    auto *grid = new QGridLayout(place);
    grid->setContentsMargins(0, 0, 0, 0);
    // Panel::Empty gets no check box, so showPanel enables and disables nothing on it.
    EmptyActionGroupBox = buildPanel(Panel::Empty, "EmptyActionGroupBox");
    addRow(Panel::Empty, QStringLiteral("Click an action on the left to see its details."), nullptr);
    LogThresholdGroupBox = buildPanel(Panel::Log, "LogThresholdGroupBox");
    addRow(Panel::Log, QStringLiteral("An event is logged each time a query's estimated time reaches this threshold."),
           nullptr);
    buildMessagePanel();
    buildChangeJobPanel();
    buildChangeQueryPanel();
    buildCallProgramPanel();
    buildCancelPanel();
    // One place for all panels: only the shown one takes it.
    for (QGroupBox *panel : m_panels)
        grid->addWidget(panel, 0, 0);
    return place;
}

QGroupBox *ResourceControlsPage::buildPanel(Panel panel, const char *name)
{
    auto *box = namedWidget(new QGroupBox(QStringLiteral("Action Details")), name);
    auto *form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // addRow and addButton look the panel up here, so buildPanel must run first for that panel.
    m_panels[int(panel)] = box;
    return box;
}

QLabel *ResourceControlsPage::addRow(Panel panel, const QString &caption, QWidget *field)
{
    auto *form = static_cast<QFormLayout *>(m_panels[int(panel)]->layout());
    auto *label = new QLabel(caption);
    // A caption without a field becomes a wrapped full-width row and is left out of controls, so
    // it stays enabled when the action is off.
    if (!field) {
        label->setWordWrap(true);
        form->addRow(label);
        return label;
    }
    form->addRow(label, field);
    // Label and field are recorded together, so showPanel enables or disables both with the check
    // box.
    m_actions[int(panel)].controls << label << field;
    return label;
}

void ResourceControlsPage::addButton(Panel panel, QPushButton *button)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    static_cast<QFormLayout *>(m_panels[int(panel)]->layout())->addRow(row);
    m_actions[int(panel)].controls << button;
}

void ResourceControlsPage::buildMessagePanel()
{
    MessageDetailGroupBox = buildPanel(Panel::Message, "MessageDetailGroupBox");
    MessageQueueLibrary = objectBox("MessageQueueLibrary", QStringLiteral("*LIB"), MessageDetailGroupBox);
    MessageQueueName = objectBox("MessageQueueName", QStringLiteral("*MSGQ"), MessageDetailGroupBox);
    addRow(Panel::Message, QStringLiteral("Message queue library:"), MessageQueueLibrary);
    addRow(Panel::Message, QStringLiteral("Message queue:"), MessageQueueName);
    // When the user picks a library, the queue box is pointed at it and its text is reset to " ".
    connect(MessageQueueLibrary, &TBsObjCombo::userChanged, this,
            [this](const QString &library) { pointAt(MessageQueueName, library, QStringLiteral(" ")); });
}

void ResourceControlsPage::buildChangeJobPanel()
{
    ChangeJobGroupBox = buildPanel(Panel::ChangeJob, "ChangeJobGroupBox");
    ThresholdPriorityComboBox = choiceBox("ThresholdPriorityComboBox", EditorModel::priorityChoices(),
                                          ChangeJobGroupBox);
    ThresholdTSEPoolComboBox = choiceBox("ThresholdTSEPoolComboBox", {"*SAME", "*SYSVAL", "*NONE", "*BASE"},
                                         ChangeJobGroupBox);
    ThresholdTSComboBox = choiceBox("ThresholdTSComboBox", {"*SAME", "500", "1000", "2000", "3000"}, ChangeJobGroupBox);
    ThresholdOptionsButton = namedWidget(new QPushButton(QStringLiteral("Options..."), ChangeJobGroupBox),
                                   "ThresholdOptionsButton");
    addRow(Panel::ChangeJob, QStringLiteral("Run priority:"), ThresholdPriorityComboBox);
    addRow(Panel::ChangeJob, QStringLiteral("Time slice end pool:"), ThresholdTSEPoolComboBox);
    addRow(Panel::ChangeJob, QStringLiteral("Time slice (milliseconds):"), ThresholdTSComboBox);
    addButton(Panel::ChangeJob, ThresholdOptionsButton);
    connect(ThresholdOptionsButton, &QPushButton::clicked, this,
            [this] { editOptions(EditorModel::OptionsMode::ChangeJob); });
}

void ResourceControlsPage::buildChangeQueryPanel()
{
    ChangeQueryGroupBox = buildPanel(Panel::ChangeQuery, "ChangeQueryGroupBox");
    ChangeQueryParallelismComboBox = choiceBox("ChangeQueryParallelismComboBox", TemplateChecks::parallelism(),
                                               ChangeQueryGroupBox);
    ChangeQueryParallelDegreeComboBox = choiceBox("ChangeQueryParallelDegreeComboBox", EditorModel::degreeChoices(),
                                                  ChangeQueryGroupBox);
    ChangeQueryAsyncCheckBox = namedWidget(
        new QCheckBox(QStringLiteral("Use multiple asyncronous jobs:"), ChangeQueryGroupBox), "ChangeQueryAsyncCheckBox");
    ChangeQueryOptionsButton = namedWidget(new QPushButton(QStringLiteral("Options..."), ChangeQueryGroupBox),
                                     "ChangeQueryOptionsButton");
    addRow(Panel::ChangeQuery, QStringLiteral("Parallel processing:"), ChangeQueryParallelismComboBox);
    // The degree follows the parallelism, not the check box alone.
    auto *form = static_cast<QFormLayout *>(ChangeQueryGroupBox->layout());
    ChangeQueryParallelDegreeLabel = namedWidget(new QLabel(QStringLiteral("Degree of parallelism:")),
                                           "ChangeQueryParallelDegreeLabel");
    form->addRow(ChangeQueryParallelDegreeLabel, ChangeQueryParallelDegreeComboBox);
    form->addRow(ChangeQueryAsyncCheckBox);
    // The check box is recorded so that it follows the change-query check box.
    m_actions[int(Panel::ChangeQuery)].controls << ChangeQueryAsyncCheckBox;
    addButton(Panel::ChangeQuery, ChangeQueryOptionsButton);
    // Each change to the parallelism text rechecks whether a degree applies.
    connect(ChangeQueryParallelismComboBox, &QComboBox::editTextChanged, this, &ResourceControlsPage::updateDegree);
    connect(ChangeQueryOptionsButton, &QPushButton::clicked, this,
            [this] { editOptions(EditorModel::OptionsMode::ChangeQuery); });
}

void ResourceControlsPage::buildCallProgramPanel()
{
    CallProgramGroupBox = buildPanel(Panel::CallProgram, "CallProgramGroupBox");
    ProgramLibBsObjCombo = objectBox("ProgramLibBsObjCombo", QStringLiteral("*LIB"), CallProgramGroupBox);
    ProgramBsObjCombo = objectBox("ProgramBsObjCombo", QStringLiteral("*PGM"), CallProgramGroupBox);
    addRow(Panel::CallProgram, QStringLiteral("Program library:"), ProgramLibBsObjCombo);
    addRow(Panel::CallProgram, QStringLiteral("Program:"), ProgramBsObjCombo);
    connect(ProgramLibBsObjCombo, &TBsObjCombo::userChanged, this,
            [this](const QString &library) { pointAt(ProgramBsObjCombo, library, QStringLiteral(" ")); });
}

void ResourceControlsPage::buildCancelPanel()
{
    CancelGroupBox = buildPanel(Panel::Cancel, "CancelGroupBox");
    ThresholdOptionsFeedback1CheckBox = namedWidget(
        new QCheckBox(QStringLiteral("Inform user about cancelled request"), CancelGroupBox),
        "ThresholdOptionsFeedback1CheckBox");
    CancelActionOptionsButton = namedWidget(new QPushButton(QStringLiteral("Options..."), CancelGroupBox),
                                      "CancelActionOptionsButton");
    static_cast<QFormLayout *>(CancelGroupBox->layout())->addRow(ThresholdOptionsFeedback1CheckBox);
    m_actions[int(Panel::Cancel)].controls << ThresholdOptionsFeedback1CheckBox;
    addButton(Panel::Cancel, CancelActionOptionsButton);
    connect(CancelActionOptionsButton, &QPushButton::clicked, this,
            [this] { editOptions(EditorModel::OptionsMode::Cancel); });
}

QCheckBox *ResourceControlsPage::checkBox(Panel action) const
{
    return m_actions[int(action)].box;
}

QGroupBox *ResourceControlsPage::panel(Panel panel) const
{
    return m_panels[int(panel)];
}

void ResourceControlsPage::useConnection(TBsComm *connection)
{
    // Only the four object boxes use the connection.
    for (TBsObjCombo *box : {MessageQueueLibrary, MessageQueueName, ProgramLibBsObjCombo, ProgramBsObjCombo})
        box->System = connection;
}

void ResourceControlsPage::showPolicy()
{
    // While m_showing is set, thresholdEdited and thresholdPagePicked ignore the text and tab
    // changes made here.
    m_showing = true;
    const Thresholds::Outcome &outcome = m_model.thresholds();
    // A valid outcome shows its derived boxes, labels and tabs; otherwise the policy's threshold
    // texts are shown as stored.
    if (outcome.isValid())
        showThresholds(outcome);
    else
        setThresholdTexts(m_model.policy().thresholds);
    ActionThresholdOptionsPageControl->setCurrentIndex(0);
    m_showing = false;
    // Text set while showing counts as not typed, so the next change is judged on its own.
    m_typed.fill(false);
    // The current threshold is set before restoreSlot reads m_model.slot(), so the controls show
    // the first threshold's actions.
    m_model.setCurrentThreshold(0);
    moveCarrier(0);
    restoreSlot();
    tellValidity();
}

void ResourceControlsPage::savePolicy()
{
    for (int index = 0; index < thresholdCount; ++index)
        m_model.setThreshold(index, ResourceControlThresholdComboBox[index]->currentText());
    saveSlot();
}

void ResourceControlsPage::enterPage()
{
    validateThresholds();
}

bool ResourceControlsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Events on a threshold box are handled here and passed on; they never reach the action checks
    // below.
    for (int index = 0; index < thresholdCount; ++index) {
        if (watched != ResourceControlThresholdComboBox[index])
            continue;
        // A key press marks the box, so the editTextChanged it causes does not validate at once;
        // validation waits for the focus to leave.
        if (event->type() == QEvent::KeyPress)
            m_typed[index] = true;
        else if (event->type() == QEvent::FocusOut && movedWithin(event))
            validateThresholds();
        return QWidget::eventFilter(watched, event);
    }
    for (Panel action : actionPanels) {
        const Action &entry = m_actions[int(action)];
        // The label shows the action's details without changing its check box.
        const bool labelClicked = watched == entry.label && event->type() == QEvent::MouseButtonRelease
                                  && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        // Tabbing or clicking into a check box shows its panel.
        const bool boxEntered = watched == entry.box && event->type() == QEvent::FocusIn && movedWithin(event);
        if (labelClicked || boxEntered)
            showPanel(action);
    }
    // Every event is passed on; the filter never consumes one.
    return QWidget::eventFilter(watched, event);
}

void ResourceControlsPage::thresholdEdited(int box)
{
    if (m_validating || m_showing)
        return;
    // Typed text only clears the flag; picking an item from the drop-down has no key press before
    // it, so it validates at once.
    if (m_typed[box]) {
        m_typed[box] = false;
        return;
    }
    validateThresholds();
}

void ResourceControlsPage::validateThresholds()
{
    // The message box and the texts that showThresholds sets cause focus and text events that
    // would call back here; m_validating turns them away.
    if (m_validating)
        return;
    m_validating = true;
    for (int index = 0; index < thresholdCount; ++index)
        m_model.setThreshold(index, ResourceControlThresholdComboBox[index]->currentText());
    const QString problem = m_model.validateThresholds();
    const Thresholds::Outcome &outcome = m_model.thresholds();
    // Only an Invalid outcome shows the problem; an outcome that is neither Invalid nor valid
    // leaves the boxes as typed, without a message.
    if (outcome.kind == Thresholds::Outcome::Kind::Invalid)
        Dialogs::messageDlg(problem, Dialogs::Icon::Error, Dialogs::Ok);
    else if (outcome.isValid())
        showThresholds(outcome);
    m_typed.fill(false);
    m_validating = false;
    // Runs after m_validating is cleared, so the signal reflects the final outcome.
    tellValidity();
}

void ResourceControlsPage::showThresholds(const Thresholds::Outcome &outcome)
{
    setThresholdTexts(outcome.boxes);
    for (int index = 0; index < thresholdCount; ++index) {
        ThresholdLabel[index]->setText(outcome.labels[index]);
        // A label with empty text is hidden, but its space is kept by the retained size policy.
        ThresholdLabel[index]->setVisible(!outcome.labels[index].isEmpty());
    }
    // Hiding the current page makes another current, which saves and restores the slots.
    for (int index = 0; index < thresholdCount; ++index)
        ActionThresholdOptionsPageControl->setTabVisible(index, outcome.pages[index]);
}

void ResourceControlsPage::setThresholdTexts(const Thresholds::Boxes &texts)
{
    for (int index = 0; index < thresholdCount; ++index)
        ResourceControlThresholdComboBox[index]->setCurrentText(texts[index]);
}

void ResourceControlsPage::tellValidity()
{
    const bool valid = m_model.thresholds().isValid();
    // Signals only a change: two invalid validations in a row emit once.
    if (valid == m_valid)
        return;
    m_valid = valid;
    emit thresholdsChanged(valid);
}

void ResourceControlsPage::thresholdPagePicked(int index)
{
    // Ignores changes made while showing, the -1 sent when no tab remains, and reselection of the
    // current threshold.
    if (m_showing || index < 0 || index == m_model.currentThreshold())
        return;
    // The departing threshold's actions are saved before the index changes, since saveSlot writes
    // the current slot.
    savePolicy();
    m_model.setCurrentThreshold(index);
    moveCarrier(index);
    restoreSlot();
}

void ResourceControlsPage::moveCarrier(int index)
{
    // Adding the carrier to another tab's layout reparents it, and a widget reparented into a
    // visible parent stays hidden until show() is called.
    ActionThresholdOptionsPageControl->widget(index)->layout()->addWidget(m_carrier);
    m_carrier->show();
}

void ResourceControlsPage::saveSlot()
{
    ActionSlot &slot = m_model.slot();
    slot.log = LogEventCheckBox->isChecked();
    slot.message = SendMessageCheckBox->isChecked();
    slot.queueLibrary = MessageQueueLibrary->currentText();
    slot.queueName = MessageQueueName->currentText();
    slot.changeJob = ChangeJobCheckBox->isChecked();
    slot.priority = ThresholdPriorityComboBox->currentText();
    slot.timeSliceEndPool = ThresholdTSEPoolComboBox->currentText();
    slot.timeSlice = ThresholdTSComboBox->currentText();
    slot.changeQuery = ChangeQueryAttributesCheckBox->isChecked();
    slot.parallelism = ChangeQueryParallelismComboBox->currentText();
    slot.degree = ChangeQueryParallelDegreeComboBox->currentText();
    slot.async = ChangeQueryAsyncCheckBox->isChecked();
    slot.callProgram = CallProgramCheckBox->isChecked();
    slot.programLibrary = ProgramLibBsObjCombo->currentText();
    slot.programName = ProgramBsObjCombo->currentText();
    slot.cancel = CancelRequestCheckBox->isChecked();
    slot.warn = ThresholdOptionsFeedback1CheckBox->isChecked();
}

void ResourceControlsPage::restoreSlot()
{
    const ActionSlot &slot = m_model.slot();
    LogEventCheckBox->setChecked(slot.log);
    SendMessageCheckBox->setChecked(slot.message);
    // Through setObject the library text is set before the object box is pointed at it.
    setObject(MessageQueueLibrary, MessageQueueName, slot.queueLibrary, slot.queueName);
    ChangeJobCheckBox->setChecked(slot.changeJob);
    ThresholdPriorityComboBox->setCurrentText(slot.priority);
    ThresholdTSEPoolComboBox->setCurrentText(slot.timeSliceEndPool);
    ThresholdTSComboBox->setCurrentText(slot.timeSlice);
    ChangeQueryAttributesCheckBox->setChecked(slot.changeQuery);
    ChangeQueryParallelismComboBox->setCurrentText(slot.parallelism);
    ChangeQueryParallelDegreeComboBox->setCurrentText(slot.degree);
    ChangeQueryAsyncCheckBox->setChecked(slot.async);
    CallProgramCheckBox->setChecked(slot.callProgram);
    setObject(ProgramLibBsObjCombo, ProgramBsObjCombo, slot.programLibrary, slot.programName);
    CancelRequestCheckBox->setChecked(slot.cancel);
    ThresholdOptionsFeedback1CheckBox->setChecked(slot.warn);
    // The panel follows the restored slot, and showing it also sets its controls' enabled state.
    showPanel(EditorModel::panelFor(slot));
}

void ResourceControlsPage::showPanel(Panel panel)
{
    m_shown = panel;
    for (QGroupBox *box : m_panels)
        box->setVisible(box == m_panels[int(panel)]);
    const Action &action = m_actions[int(panel)];
    // Only an action whose check box was created, which excludes Panel::Empty, has its controls
    // enabled or disabled by it.
    if (action.box) {
        for (QWidget *control : action.controls)
            control->setEnabled(action.box->isChecked());
    }
    // Runs last because the degree row is not in controls; it is enabled only when change-query is
    // checked and the parallelism takes a degree.
    updateDegree();
}

void ResourceControlsPage::updateDegree()
{
    const bool enabled = ChangeQueryAttributesCheckBox->isChecked()
                         && EditorModel::takesDegree(ChangeQueryParallelismComboBox->currentText());
    ChangeQueryParallelDegreeLabel->setEnabled(enabled);
    ChangeQueryParallelDegreeComboBox->setEnabled(enabled);
}

void ResourceControlsPage::editOptions(EditorModel::OptionsMode mode)
{
    // Each Options button passes its own mode.
    TThresholdOptionsForm::edit(m_model, mode, this);
}

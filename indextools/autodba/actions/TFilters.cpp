/*
 * Builds a dialog for choosing an advice category, a library and object, a stage and a filter
 * action, and sends the add command that ObjectFilterRules builds from them to the host through
 * TRunCmd. Activating a category, stage or filter refills the other lists from ObjectFilterRules,
 * except that under the index-advice discovery category only the category drives them. To edit an
 * existing row, the caller first runs setEditAttributes, which loads the row and stores its remove
 * command in preCommand. Button1Click then verifies the input and adds the new filter, and runs
 * preCommand only after a successful add.
 */
#include "indextools/autodba/actions/TFilters.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "hostaccess/TRunCmd.h"
#include "indextools/autodba/actions/ObjectFilterPickers.h"
#include "indextools/autodba/actions/ObjectFilterRules.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Replaces a list's items and selects one, without running the dialog's rules.
void fill(QComboBox *combo, const QStringList &items, const QString &selected)
{
    // Blocking signals keeps the combo silent while its items are swapped, so no handler reacts to
    // an intermediate state.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(items);
    // When selected is not among items, indexOf gives -1 and the combo is left with no current
    // item. For example, items {"*DISCOVERY"} with selected "*ACTION" shows an empty choice.
    combo->setCurrentIndex(int(items.indexOf(selected)));
}

} // namespace

TFilters::TFilters(QWidget *owner, TBsComm *connection, const QString &objectType)
    : QDialog(owner)
    , m_connection(connection)
    , m_pickers(new ObjectFilterPickers(this, connection, objectType, QStringLiteral("BsObjCombo1"),
                                        QStringLiteral("BsObjCombo2")))
{
    setObjectName(QStringLiteral("TFilters"));
    setWindowTitle(QStringLiteral("Add new Exclude/Include filters"));
    BsObjCombo1 = m_pickers->library();
    BsObjCombo2 = m_pickers->object();
    CategoryComboBox = namedWidget(new QComboBox, QStringLiteral("CategoryComboBox"));
    CategoryComboBox->setMaxVisibleItems(9);
    for (const ObjectFilterRules::Category &category : ObjectFilterRules::categories())
        CategoryComboBox->addItem(category.text);
    StageComboBox = namedWidget(new QComboBox, QStringLiteral("StageComboBox"));
    FilterComboBox = namedWidget(new QComboBox, QStringLiteral("FilterComboBox"));
    // The first category is current, but stage and filter hold one entry each until a category is
    // activated.
    fill(StageComboBox, {QStringLiteral("*DISCOVERY")}, QStringLiteral("*DISCOVERY"));
    fill(FilterComboBox, {QStringLiteral("*INCLUDE")}, QStringLiteral("*INCLUDE"));

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(CategoryComboBox, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Select advice category to add filter to")), 0, 1);
    m_pickers->addTo(grid, 1);
    grid->addWidget(StageComboBox, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Stage to apply filter to: *DISCOVERY or *ACTION")), 3, 1);
    grid->addWidget(FilterComboBox, 4, 0);
    grid->addWidget(new QLabel(QStringLiteral("Filter action: *INCLUDE or *EXCLUDE")), 4, 1);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    OkButton = namedButton(QStringLiteral("OkButton"), QStringLiteral("OK"));
    CancelButton = namedButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"));
    OkButton->setDefault(true);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    // activated fires only on a user's choice, so the setCurrentIndex calls in setEditAttributes
    // and fill never reach these handlers.
    connect(CategoryComboBox, &QComboBox::activated, this, &TFilters::CategoryChanged);
    connect(StageComboBox, &QComboBox::activated, this, &TFilters::StageChanged);
    connect(FilterComboBox, &QComboBox::activated, this, &TFilters::FilterChanged);
    connect(OkButton, &QPushButton::clicked, this, &TFilters::Button1Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFilters::categoryText() const
{
    return CategoryComboBox->currentText();
}

bool TFilters::indexAdvice() const
{
    return categoryText() == ObjectFilterRules::indexAdviceDiscovery();
}

void TFilters::CategoryChanged()
{
    // Both lists and their selections are replaced with the category's defaults, which discards
    // any stage or filter chosen earlier.
    const ObjectFilterRules::Choices choices = ObjectFilterRules::forCategory(categoryText());
    fill(StageComboBox, choices.stages, choices.stage);
    fill(FilterComboBox, choices.filters, choices.filter);
}

void TFilters::StageChanged()
{
    // For index advice the stage and filter lists do not depend on each other, so changing one
    // leaves the other alone.
    if (indexAdvice())
        return;
    // Only the filter list is rebuilt for the chosen stage; the stage list keeps its items.
    const ObjectFilterRules::Choices choices = ObjectFilterRules::forStage(StageComboBox->currentText());
    fill(FilterComboBox, choices.filters, choices.filter);
}

void TFilters::FilterChanged()
{
    if (indexAdvice())
        return;
    const ObjectFilterRules::Choices choices = ObjectFilterRules::forFilter(FilterComboBox->currentText());
    fill(StageComboBox, choices.stages, choices.stage);
}

bool TFilters::refuseEdit(const QString &message)
{
    // Returns false so that callers can hand the result straight back from setEditAttributes.
    Dialogs::showMessage(message);
    return false;
}

bool TFilters::setEditAttributes(const QString &code, const QString &library, const QString &object,
                                 const QString &stageMarker, const QString &filterMarker)
{
    // Setting the index emits no activated signal, so CategoryChanged does not run here; the stage
    // and filter lists are built further down.
    CategoryComboBox->setCurrentIndex(ObjectFilterRules::ConvertToCategory(code));
    BsObjCombo1->setEditText(library);
    BsObjCombo2->setEditText(object);
    BsObjCombo2->LibraryName = library;
    const QString stage = ObjectFilterRules::stageOfMarker(stageMarker);
    // The category, library and object are already written when a marker is refused; the caller is
    // not to show the dialog after false.
    if (stage.isEmpty())
        return refuseEdit(QStringLiteral("Stage ") + stageMarker
                          + QStringLiteral(" is invalid input to setEditAttributes procedure. Contact Quillantrex "
                                           "Technology support."));
    const QString filter = ObjectFilterRules::filterOfMarker(filterMarker);
    if (filter.isEmpty())
        return refuseEdit(QStringLiteral("Filter ") + filterMarker
                          + QStringLiteral(" is invalid input to setEditAttributes procedure. Contact Quillantrex "
                                           "Technology support."));
    // The old filter's texts go into the command that removes it.
    const QString names = ObjectFilterRules::verifyDiscover(library, object);
    // When verifyDiscover returns a message, that message is shown; the generic category text is
    // used only when the names passed and the code did not.
    if (!ObjectFilterRules::isValidCode(code) || !names.isEmpty())
        return refuseEdit(names.isEmpty() ? code + QStringLiteral(" is an invalid filter category. Contact Quillantrex "
                                                                  "Technology support.")
                                          : names);
    ObjectFilterRules::Choices choices = ObjectFilterRules::forCategory(categoryText());
    // Outside index advice, the lists are built the way StageChanged and FilterChanged would build
    // them: filters for the row's stage and stages for the row's filter.
    if (!indexAdvice()) {
        choices.filters = ObjectFilterRules::forStage(stage).filters;
        choices.stages = ObjectFilterRules::forFilter(filter).stages;
    }
    // The row's own values are shown even where the rules would not offer them now (a
    // discovery include of another category): they name the filter that is replaced.
    if (!choices.stages.contains(stage))
        choices.stages << stage;
    if (!choices.filters.contains(filter))
        choices.filters << filter;
    // Because any missing value was appended above, indexOf finds the row's stage and filter, and
    // both lists end up with the row's own selection.
    fill(StageComboBox, choices.stages, stage);
    fill(FilterComboBox, choices.filters, filter);
    // Built from the values just loaded, this is the same text that currentRemoveCommand gives
    // while nothing is changed, which is what lets Button1Click detect an unchanged edit.
    preCommand = currentRemoveCommand();
    return true;
}

QString TFilters::currentRemoveCommand() const
{
    // Uses the same inputs as the add command, so two calls with unchanged selections return equal
    // strings.
    return ObjectFilterRules::removeCommand(ObjectFilterRules::ConvertCategory(categoryText()),
                                            m_pickers->libraryText(), m_pickers->objectText(),
                                            StageComboBox->currentText(), FilterComboBox->currentText());
}

bool TFilters::VerifyInput()
{
    // An empty message means the input passed; otherwise the message is shown and Button1Click
    // returns with the dialog still open.
    const QString message
        = ObjectFilterRules::verifyFilter(categoryText(), m_pickers->libraryText(), m_pickers->objectText(),
                                          StageComboBox->currentText(), FilterComboBox->currentText());
    if (!message.isEmpty())
        Dialogs::showMessage(message);
    return message.isEmpty();
}

void TFilters::Button1Click()
{
    if (!VerifyInput())
        return;
    // An edit that changed nothing leaves the host's filter as it is.
    if (!preCommand.isEmpty() && preCommand == currentRemoveCommand()) {
        accept();
        return;
    }
    TRunCmd add(m_connection);
    add.AddCmd(ObjectFilterRules::addCommand(ObjectFilterRules::ConvertCategory(categoryText()),
                                             m_pickers->libraryText(), m_pickers->objectText(),
                                             StageComboBox->currentText(), FilterComboBox->currentText()));
    add.Execute();
    // On a failed add the dialog stays open and preCommand is kept, so a later OK still removes
    // the old filter.
    if (add.ErrorOccurred())
        return;
    // preCommand is set only in edit mode, so a new filter skips the removal.
    if (!preCommand.isEmpty()) {
        TRunCmd remove(m_connection);
        remove.AddCmd(preCommand);
        remove.Execute();
        // The dialog still closes with OK, because the new filter is on the host; the old one then
        // remains beside it.
        if (remove.ErrorOccurred())
            Dialogs::showMessage(QStringLiteral("The new filter was added, but the filter it replaces could not be "
                                                "removed. Remove it from the list of filters."));
    }
    accept();
}

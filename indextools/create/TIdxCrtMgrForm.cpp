/*
 * A modal dialog that gathers a list of index definitions, the way to build them (interactively,
 * in batch or on a schedule), a history category and the options for saving a creation script,
 * then hands them all to IndexCreation. open() copies the caller's context and rows in and runs
 * the dialog. The New and Edit buttons run TCrtIdxForm, and each list row keeps its full
 * definition as a string list in the item's user data. Create validates every page, resolves the
 * category's identifier and runs IndexCreation, which reports progress through a status callback
 * and asks questions through a confirm callback. Job settings are saved to the registry on every
 * close, and source settings only by "Set as default".
 */
#include "indextools/create/TIdxCrtMgrForm.h"

#include "clientshell/DropDownComboBox.h"
#include "platform/FamilyKey.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "clientshell/widgets/UpperCaseValidator.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/SqlText.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/forms/TConfirmForm.h"
#include "hostaccess/TRunCmd.h"
#include "indextools/create/IndexCreation.h"
#include "indextools/create/IndexDefinitionCheck.h"
#include "indextools/create/IndexScript.h"
#include "indextools/create/TCrtIdxForm.h"
#include "indextools/create/TidxCrtStsForm.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

// Registry key, under the family key, that holds both the job settings and the source-script
// defaults.
const QString settingsKey = FamilyKey::sub(QStringLiteral("Idxmgr"));

// Makes a combo editable and gives its editor an upper-case validator, returning the same combo so
// the call can wrap the widget's construction.
template <typename Combo>
Combo *upperCase(Combo *combo)
{
    combo->setEditable(true);
    combo->setValidator(new UpperCaseValidator(combo));
    return combo;
}

// Wraps a layout in a titled group box that takes ownership of the layout.
QGroupBox *group(const QString &title, QLayout *layout)
{
    auto *box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

// The items of a combo box filled by a select, one per row of the named column.
void fillFromSelect(TBsComm *connection, QComboBox *combo, const QString &sql, const QString &column)
{
    // When the named column is missing from the results, the loop condition fails at once and the
    // combo is left with no items.
    const std::unique_ptr<TBsResults> results = HostQuery::select(connection, sql);
    const TBsColumn *found = results->FindColumn(column);
    for (int row = 0; found && row < results->rowCount(); ++row)
        combo->addItem(results->value(*found, row));
}

} // namespace

// Runs the dialog modally and returns the exec result. The caller's category is written back to
// finalCategory whatever that result is, so a cancelled dialog still reports the text left in the
// category box.
int TIdxCrtMgrForm::open(const ToolContext &context, QWidget *parent, const QList<IdxListRow> &rows,
                         const QString &category, QString *finalCategory)
{
    TIdxCrtMgrForm dialog(context.connection, parent);
    dialog.Levels.As400Version = context.as400Version;
    dialog.Levels.ServerVersion = context.serverVersion;
    dialog.Levels.ProgramLibrary = context.programLibrary;
    dialog.Levels.DataLibrary = context.dataLibrary;
    dialog.CheckPriv = context.checkPriv;
    for (const IdxListRow &row : rows)
        dialog.addRow(row);
    // With an empty category the box keeps the defaultCategory() text it was given in
    // createDetailsPage.
    if (!category.isEmpty())
        dialog.setCategory(category);
    const int result = Dialogs::execModal(&dialog);
    if (finalCategory)
        *finalCategory = dialog.category();
    return result;
}

// Order matters: the controls must exist before readSettings writes into them, and
// updateScriptControls runs last so the groups follow a GenScript state loaded from the registry.
// Loading an unchecked state emits no toggled signal, so the explicit call is still needed.
TIdxCrtMgrForm::TIdxCrtMgrForm(TBsComm *connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("IdxCrtMgrForm"));
    setWindowTitle(QStringLiteral("Create index"));
    createControls();
    readSettings();
    SrcLib->System = m_connection;
    IdxJobd->System = m_connection;
    IdxJobdLib->System = m_connection;
    CrtDate->setDate(QDate::currentDate());
    updateScriptControls();
}

TIdxCrtMgrForm::~TIdxCrtMgrForm() = default;

void TIdxCrtMgrForm::createControls()
{
    // Pages are added in the order Index, Details, Source code; validated() and
    // scheduleValidated() find them by these indexes 0, 1 and 2.
    PageControl = namedWidget(new QTabWidget, QStringLiteral("PageControl"));
    PageControl->addTab(createIndexPage(), QStringLiteral("Index"));
    PageControl->addTab(createDetailsPage(), QStringLiteral("Details"));
    PageControl->addTab(createSourcePage(), QStringLiteral("Source code"));
    CreateButton = namedButton(QStringLiteral("CreateButton"), QStringLiteral("Create"), this);
    CreateButton->setDefault(true);
    CancelButton = namedButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), this);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(CreateButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    connect(CreateButton, &QPushButton::clicked, this, &TIdxCrtMgrForm::Button3Click);
    // Cancel goes through reject(), which reaches the overridden done(), so the job settings are
    // saved on cancel as well.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TIdxCrtMgrForm::createIndexPage()
{
    auto *page = new QWidget;
    BldInter = namedWidget(new QRadioButton(QStringLiteral("Run interactively")), QStringLiteral("BldInter"));
    BldBatch = namedWidget(new QRadioButton(QStringLiteral("Submit to batch")), QStringLiteral("BldBatch"));
    BldScd = namedWidget(new QRadioButton(QStringLiteral("Schedule")), QStringLiteral("BldScd"));
    BldInter->setChecked(true);
    auto *modes = new QHBoxLayout;
    modes->addWidget(BldInter);
    modes->addWidget(BldBatch);
    modes->addWidget(BldScd);

    // Column 0 holds the index name, which the user can edit in place, and column 1 the library,
    // both shown from the row's sub-items. Only column 0 and the user data are read back by
    // rows().
    IdxList = namedWidget(new QTreeWidget, QStringLiteral("IdxList"));
    IdxList->setRootIsDecorated(false);
    IdxList->setHeaderLabels({QStringLiteral("Index name"), QStringLiteral("Library"), QStringLiteral("Description")});
    IdxList->setColumnWidth(0, 100);
    IdxList->setColumnWidth(1, 100);
    IdxList->setColumnWidth(2, 175);
    IdxList->setSelectionBehavior(QAbstractItemView::SelectRows);
    IdxList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Setting the upper-cased text emits itemChanged again; on that second pass the text is
    // already upper case, so the comparison stops the recursion.
    connect(IdxList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column == 0 && item->text(0) != item->text(0).toUpper())
            item->setText(0, item->text(0).toUpper());
    });
    EditButton = namedButton(QStringLiteral("EditButton"), QStringLiteral("Edit"), page);
    NewButton = namedButton(QStringLiteral("NewButton"), QStringLiteral("New"), page);
    RemoveButton = namedButton(QStringLiteral("RemoveButton"), QStringLiteral("Remove"), page);
    connect(EditButton, &QPushButton::clicked, this, &TIdxCrtMgrForm::Button1Click);
    connect(NewButton, &QPushButton::clicked, this, &TIdxCrtMgrForm::Button2Click);
    connect(RemoveButton, &QPushButton::clicked, this, &TIdxCrtMgrForm::RemoveClick);
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addStretch();
    rowButtons->addWidget(EditButton);
    rowButtons->addWidget(NewButton);
    rowButtons->addWidget(RemoveButton);

    DropAll = namedWidget(new QCheckBox(QStringLiteral("Drop and recreate the indexes if they exist")),
                          QStringLiteral("DropAll"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group(QStringLiteral(" Create index processing "), modes));
    layout->addWidget(new QLabel(QStringLiteral("Create the following indexes")));
    layout->addWidget(IdxList, 1);
    layout->addLayout(rowButtons);
    layout->addWidget(DropAll);
    return page;
}

QWidget *TIdxCrtMgrForm::createDetailsPage()
{
    auto *page = new QWidget;
    // Focus-out on this box is caught by eventFilter and resolves the typed text to a category
    // identifier through IdxCatExit.
    auto *categories = namedWidget(new DropDownComboBox, QStringLiteral("IdxCat"));
    categories->setEditable(true);
    categories->lineEdit()->setMaxLength(130);
    categories->setEditText(defaultCategory());
    categories->OnDropDown = [this] { IdxCatDropDown(); };
    categories->installEventFilter(this);
    IdxCat = categories;
    IdxJob = namedWidget(new QLineEdit(QStringLiteral("CRTIDX")), QStringLiteral("IdxJob"));
    IdxJob->setValidator(new UpperCaseValidator(IdxJob));
    IdxJob->setMaxLength(10);
    // Lists library objects (*LIB in QSYS). Its focus-out, caught by the event filter, moves its
    // text into IdxJobd's LibraryName.
    IdxJobdLib = upperCase(namedWidget(new TBsObjCombo, QStringLiteral("IdxJobdLib")));
    IdxJobdLib->ObjectType = QStringLiteral("*LIB");
    IdxJobdLib->LibraryName = QStringLiteral("QSYS");
    IdxJobdLib->setEditText(QStringLiteral("QGPL"));
    IdxJobd = upperCase(namedWidget(new TBsObjCombo, QStringLiteral("IdxJobd")));
    IdxJobd->ObjectType = QStringLiteral("*JOBD");
    // The initial LibraryName matches IdxJobdLib's initial text, QGPL, so the two agree before
    // either is edited.
    IdxJobd->LibraryName = QStringLiteral("QGPL");
    IdxJobd->setEditText(QStringLiteral("QBATCH"));
    IdxJobdLib->installEventFilter(this);
    CrtDate = namedWidget(new QDateEdit, QStringLiteral("CrtDate"));
    CrtDate->setCalendarPopup(true);
    CrtDate->setDisplayFormat(QStringLiteral("dddd, MMMM d, yyyy"));
    // Default schedule time is 23:50. The date is set to today in the constructor.
    CrtTime = namedWidget(new QTimeEdit(QTime(23, 50)), QStringLiteral("CrtTime"));
    CrtTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Job name"), IdxJob);
    fields->addRow(QStringLiteral("Job description library"), IdxJobdLib);
    fields->addRow(QStringLiteral("Job description"), IdxJobd);
    auto *schedule = new QHBoxLayout;
    schedule->addWidget(CrtDate);
    schedule->addWidget(CrtTime);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("History description to identify this index creation activity ")));
    layout->addWidget(IdxCat);
    layout->addLayout(fields);
    layout->addWidget(group(QStringLiteral(" Schedule "), schedule));
    layout->addStretch();
    return page;
}

QWidget *TIdxCrtMgrForm::createSourcePage()
{
    auto *page = new QWidget;
    GenScript = namedWidget(new QCheckBox(QStringLiteral("Save the index creation script")), QStringLiteral("GenScript"));
    connect(GenScript, &QCheckBox::toggled, this, &TIdxCrtMgrForm::updateScriptControls);
    SrcLib = upperCase(namedWidget(new TBsObjCombo, QStringLiteral("SrcLib")));
    SrcLib->ObjectType = QStringLiteral("*LIB");
    SrcLib->LibraryName = QStringLiteral("QSYS");
    SrcLib->setEditText(QStringLiteral("QGPL"));
    // The member and file combos list nothing until dropped down; each drop-down re-queries the
    // host and keeps the typed text.
    auto *files = upperCase(namedWidget(new DropDownComboBox, QStringLiteral("SrcFile")));
    files->setEditText(QStringLiteral("QTXTSRC"));
    files->OnDropDown = [this] { SrcFileDropDown(); };
    SrcFile = files;
    auto *members = upperCase(namedWidget(new DropDownComboBox, QStringLiteral("SrcMbr")));
    members->setEditText(QStringLiteral("CRTIDX"));
    members->OnDropDown = [this] { SrcMbrDropDown(); };
    SrcMbr = members;
    AppendSrc = namedWidget(new QCheckBox(QStringLiteral("Append to the end of the member if it exists")),
                            QStringLiteral("AppendSrc"));
    AppendSrc->setChecked(true);
    IncludeDrop = namedWidget(new QCheckBox(QStringLiteral("Include DROP INDEX statements in the script")),
                              QStringLiteral("IncludeDrop"));
    IncludeDrop->setChecked(true);
    ScriptOnly = namedWidget(
        new QCheckBox(QStringLiteral("Save the creation script only.  Do not actually create the indexes now")),
        QStringLiteral("ScriptOnly"));
    DefaultButton = namedButton(QStringLiteral("DefaultButton"), QStringLiteral("Set as default"), page);
    connect(DefaultButton, &QPushButton::clicked, this, &TIdxCrtMgrForm::Button4Click);

    auto *fileFields = new QFormLayout;
    fileFields->addRow(QStringLiteral("Library"), SrcLib);
    fileFields->addRow(QStringLiteral("Source file"), SrcFile);
    fileFields->addRow(QStringLiteral("Source member"), SrcMbr);
    auto *options = new QVBoxLayout;
    options->addWidget(AppendSrc);
    options->addWidget(IncludeDrop);
    options->addWidget(ScriptOnly);
    QGroupBox *fileGroup = group(QStringLiteral(" Source file "), fileFields);
    QGroupBox *optionGroup = group(QStringLiteral(" Options "), options);
    // Only these two groups follow GenScript; the checkbox itself and the default button stay
    // enabled.
    m_scriptControls = {fileGroup, optionGroup};
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(GenScript);
    layout->addWidget(fileGroup);
    layout->addWidget(optionGroup);
    layout->addWidget(DefaultButton, 0, Qt::AlignRight);
    layout->addStretch();
    return page;
}

void TIdxCrtMgrForm::updateScriptControls()
{
    for (QWidget *control : std::as_const(m_scriptControls))
        control->setEnabled(GenScript->isChecked());
}

// Opens the key with create set, so a missing key is made. Each group of values is read only when
// its first value exists: the job group appears after any close of the dialog, and the source
// group only after "Set as default".
void TIdxCrtMgrForm::readSettings()
{
    Registry registry;
    if (!registry.openKey(settingsKey, true))
        return;
    if (registry.valueExists(QStringLiteral("JobName"))) {
        IdxJob->setText(registry.readString(QStringLiteral("JobName")));
        IdxJobd->setEditText(registry.readString(QStringLiteral("Jobd")));
        IdxJobdLib->setEditText(registry.readString(QStringLiteral("JobdLib")));
        // The job-description combo must list objects of the library just loaded, not the QGPL
        // default set when it was built.
        IdxJobd->LibraryName = IdxJobdLib->currentText().trimmed();
        BldInter->setChecked(registry.readBool(QStringLiteral("Inter")));
        BldScd->setChecked(registry.readBool(QStringLiteral("Sched")));
        BldBatch->setChecked(registry.readBool(QStringLiteral("Batch")));
    }
    if (registry.valueExists(QStringLiteral("SrcLib"))) {
        SrcLib->setEditText(registry.readString(QStringLiteral("SrcLib")));
        SrcFile->setEditText(registry.readString(QStringLiteral("SrcFile")));
        SrcMbr->setEditText(registry.readString(QStringLiteral("SrcMbr")));
        GenScript->setChecked(registry.readBool(QStringLiteral("CrtSrc")));
        AppendSrc->setChecked(registry.readBool(QStringLiteral("Append")));
        IncludeDrop->setChecked(registry.readBool(QStringLiteral("DropIndex")));
        ScriptOnly->setChecked(registry.readBool(QStringLiteral("SrcOnly")));
    }
}

// Only the job and build-mode values are written here; source options are left to Button4Click so
// that closing never changes the saved defaults.
void TIdxCrtMgrForm::writeJobSettings() const
{
    Registry registry;
    if (!registry.openKey(settingsKey, true))
        return;
    registry.writeString(QStringLiteral("JobName"), IdxJob->text());
    registry.writeString(QStringLiteral("Jobd"), IdxJobd->currentText());
    registry.writeString(QStringLiteral("JobdLib"), IdxJobdLib->currentText());
    registry.writeBool(QStringLiteral("Inter"), BldInter->isChecked());
    registry.writeBool(QStringLiteral("Sched"), BldScd->isChecked());
    registry.writeBool(QStringLiteral("Batch"), BldBatch->isChecked());
}

void TIdxCrtMgrForm::Button4Click()
{
    Registry registry;
    if (!registry.openKey(settingsKey, true))
        return;
    registry.writeString(QStringLiteral("SrcLib"), SrcLib->currentText());
    registry.writeString(QStringLiteral("SrcFile"), SrcFile->currentText());
    registry.writeString(QStringLiteral("SrcMbr"), SrcMbr->currentText());
    registry.writeBool(QStringLiteral("CrtSrc"), GenScript->isChecked());
    registry.writeBool(QStringLiteral("Append"), AppendSrc->isChecked());
    registry.writeBool(QStringLiteral("DropIndex"), IncludeDrop->isChecked());
    registry.writeBool(QStringLiteral("SrcOnly"), ScriptOnly->isChecked());
}

// Every way of closing, whether accept, reject or Create's accept(), passes through here, so the
// job settings are saved each time.
void TIdxCrtMgrForm::done(int result)
{
    writeJobSettings();
    QDialog::done(result);
}

void TIdxCrtMgrForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs again each time the dialog is re-shown; the flag keeps FormActivate to the
    // first showing only.
    if (m_activated)
        return;
    m_activated = true;
    // After the dialog is up: an empty list opens the wizard over it.
    QMetaObject::invokeMethod(this, &TIdxCrtMgrForm::FormActivate, Qt::QueuedConnection);
}

// CatId starts unresolved (-1) until the category text is matched. If the wizard run for an empty
// list is cancelled, the list stays empty and nothing is selected.
void TIdxCrtMgrForm::FormActivate()
{
    CatId = -1;
    if (IdxList->topLevelItemCount() == 0)
        Button2Click();
    if (IdxList->topLevelItemCount() > 0)
        IdxList->setCurrentItem(IdxList->topLevelItem(0));
}

// The filter only reacts and never consumes the event: the base class still handles the focus-out.
bool TIdxCrtMgrForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == IdxCat)
            IdxCatExit();
        else if (watched == IdxJobdLib)
            IdxJobdLibExit();
    }
    return QDialog::eventFilter(watched, event);
}

// Clearing the items drops any job descriptions listed for the previous library, while the typed
// job description is put back so it is not lost.
void TIdxCrtMgrForm::IdxJobdLibExit()
{
    IdxJobd->LibraryName = IdxJobdLib->currentText().trimmed();
    const QString text = IdxJobd->currentText();
    IdxJobd->clear();
    IdxJobd->setEditText(text);
}

// Normalises the sub-items to exactly IndexScript::SubItemCount entries. Extra entries are cut
// off; missing ones are appended as an empty string, except the one landing at DistinctCount,
// which becomes "0". The full list goes into user data, and the library and description columns
// are shown from it.
void TIdxCrtMgrForm::setRowTexts(QTreeWidgetItem *item, const IdxListRow &row) const
{
    QStringList subItems = row.subItems.mid(0, IndexScript::SubItemCount);
    while (subItems.size() < IndexScript::SubItemCount)
        subItems << (subItems.size() == IndexScript::DistinctCount ? QStringLiteral("0") : QString());
    item->setText(0, row.caption);
    item->setText(1, subItems.at(IndexScript::IndexLibrary));
    setDescription(item, subItems.at(IndexScript::Description));
    item->setData(0, Qt::UserRole, subItems);
}

// The index keeps only the start of a long description: the list shows what is kept
// and says so.
void TIdxCrtMgrForm::setDescription(QTreeWidgetItem *item, const QString &description)
{
    // Compares the trimmed length, but a short description is shown as given, blanks included.
    if (description.trimmed().size() <= IndexScript::descriptionLength) {
        item->setText(2, description);
        item->setToolTip(2, QString());
        return;
    }
    // For example, with a descriptionLength of 50 and a 60-character trimmed description, the
    // first 50 characters are shown followed by an ellipsis, and the tooltip shows both the kept
    // text and the full text.
    const QString kept = description.trimmed().left(IndexScript::descriptionLength);
    item->setText(2, kept + QChar(0x2026));
    item->setToolTip(2, QStringLiteral("An index description holds %1 characters: the index keeps \"%2\" of \"%3\".")
                            .arg(IndexScript::descriptionLength)
                            .arg(kept, description.trimmed()));
}

void TIdxCrtMgrForm::addRow(const IdxListRow &row)
{
    auto *item = new QTreeWidgetItem(IdxList);
    // Editable so that the index name in column 0 can be renamed directly in the list.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    setRowTexts(item, row);
}

// Rebuilds the rows from the visible caption, including any in-place rename, and the stored
// sub-items; the library and description columns are display only.
QList<IdxListRow> TIdxCrtMgrForm::rows() const
{
    QList<IdxListRow> result;
    for (int i = 0; i < IdxList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = IdxList->topLevelItem(i);
        result << IdxListRow{item->text(0), item->data(0, Qt::UserRole).toStringList()};
    }
    return result;
}

void TIdxCrtMgrForm::setCategory(const QString &category)
{
    IdxCat->setEditText(category);
}

QString TIdxCrtMgrForm::category() const
{
    return IdxCat->currentText();
}

// Edits only a row that is both current and selected. The definition is replaced only on Accepted;
// the wizard's Scheduled result leaves the row as it was, and so does a cancel.
void TIdxCrtMgrForm::Button1Click()
{
    QTreeWidgetItem *item = IdxList->currentItem();
    if (!item || !item->isSelected())
        return;
    TCrtIdxForm wizard(m_connection, this);
    wizard.Levels = Levels;
    wizard.FastPath = true;
    wizard.setDefinition(IdxListRow{item->text(0), item->data(0, Qt::UserRole).toStringList()});
    if (Dialogs::execModal(&wizard) == QDialog::Accepted)
        setRowTexts(item, wizard.definition());
}

// A definition is added only on Accepted. A build the wizard already scheduled returns Scheduled
// and is not listed.
void TIdxCrtMgrForm::Button2Click()
{
    TCrtIdxForm wizard(m_connection, this);
    wizard.Levels = Levels;
    if (Dialogs::execModal(&wizard) == QDialog::Accepted)
        addRow(wizard.definition());
}

void TIdxCrtMgrForm::RemoveClick()
{
    QTreeWidgetItem *item = IdxList->currentItem();
    // takeTopLevelItem hands ownership of the item back, so it is deleted here.
    if (item && item->isSelected())
        delete IdxList->takeTopLevelItem(IdxList->indexOfTopLevelItem(item));
}

// Reads the categories from the host only while the combo is empty, so later calls reuse the
// cached list. m_trackers holds each category's identifier at the same position as its item.
// Returns false only when the select call fails, and the typed text is put back after the items
// are added.
bool TIdxCrtMgrForm::IdxCatDropDown()
{
    if (IdxCat->count() > 0)
        return true;
    const QString text = IdxCat->currentText();
    const std::unique_ptr<TBsResults> results
        = HostQuery::select(m_connection, QStringLiteral("SELECT * FROM YKIXMCAT"));
    if (results->callFailed())
        return false;
    const TBsColumn *name = results->FindColumn(QStringLiteral("CATNAME"));
    const TBsColumn *id = results->FindColumn(QStringLiteral("CATID"));
    m_trackers.clear();
    for (int row = 0; name && id && row < results->rowCount(); ++row) {
        IdxCat->addItem(results->value(*name, row));
        m_trackers << TTracker{results->value(*id, row).toInt()};
    }
    IdxCat->setEditText(text);
    return true;
}

// Empties the cached categories while keeping the typed text, so the next drop-down or IdxCatExit
// reads them from the host again.
void TIdxCrtMgrForm::forgetCategories()
{
    const QString text = IdxCat->currentText();
    IdxCat->clear();
    m_trackers.clear();
    IdxCat->setEditText(text);
}

// The text as it stands names the category: one matched before gives its identifier
// to no other text, which registration makes a category of its own.
bool TIdxCrtMgrForm::IdxCatExit()
{
    CatId = -1;
    if (!IdxCatDropDown())
        return false;
    // Registration stores the text without blanks around it: it is compared so.
    const QString typed = IdxCat->currentText().trimmed().toUpper();
    // The loop does not stop at the first match, so among duplicate names the last listed wins.
    // Text that matches nothing leaves CatId at -1.
    for (int i = 0; i < IdxCat->count() && i < m_trackers.size(); ++i) {
        if (IdxCat->itemText(i).trimmed().toUpper() == typed)
            CatId = m_trackers.at(i).CatId;
    }
    return true;
}

// The items are always cleared, but are refilled only when the library passes
// IndexDefinitionCheck::isName. The library name is quoted for the SQL text, and source files are
// the rows whose DBXTYP is 'S'.
void TIdxCrtMgrForm::SrcFileDropDown()
{
    const QString text = SrcFile->currentText();
    SrcFile->clear();
    const QString library = SrcLib->currentText().trimmed();
    if (IndexDefinitionCheck::isName(library))
        fillFromSelect(m_connection, SrcFile,
                       QStringLiteral("SELECT DBXFIL, DBXTXT FROM QADBXREF WHERE DBXTYP = 'S' AND DBXLIB = %1")
                           .arg(SqlText::quoted(library)),
                       QStringLiteral("DBXFIL"));
    SrcFile->setEditText(text);
}

void TIdxCrtMgrForm::SrcMbrDropDown()
{
    const QString text = SrcMbr->currentText();
    SrcMbr->clear();
    const QString library = SrcLib->currentText().trimmed();
    const QString file = SrcFile->currentText().trimmed();
    // Both names must pass isName before they are put into the command text. The member list is
    // written to a work file in QTEMP and read back only when the command reported no error.
    if (IndexDefinitionCheck::isName(library) && IndexDefinitionCheck::isName(file)) {
        TRunCmd list(m_connection);
        list.AddCmd(QStringLiteral("DSPFD FILE(%1/%2) TYPE(*MBRLIST) OUTPUT(*OUTFILE) FILEATR(*PF) "
                                   "OUTFILE(QTEMP/MBRLIST) OUTMBR(*FIRST *REPLACE)")
                        .arg(library, file));
        list.Execute();
        if (!list.ErrorOccurred())
            fillFromSelect(m_connection, SrcMbr,
                           QStringLiteral("SELECT MLNAME AS OBJECTNAME, MLMTXT AS OBJECTDESC, '*MBR' AS OBJECTTYPE "
                                          "FROM QTEMP/MBRLIST"),
                           QStringLiteral("OBJECTNAME"));
    }
    SrcMbr->setEditText(text);
}

// Always returns false, so a check can fail and report in one `return refuse(...)`. It shows the
// message, then switches to the page and focuses the control when they are given.
bool TIdxCrtMgrForm::refuse(const QString &text, QWidget *page, QWidget *focus)
{
    Dialogs::showMessage(text);
    if (page)
        PageControl->setCurrentWidget(page);
    if (focus)
        focus->setFocus();
    return false;
}

// Checks run in a fixed order and stop at the first failure: script names when a script is wanted,
// then the job fields for batch and schedule modes, then the category, a non-empty list, each
// row's definition, and last the schedule time.
bool TIdxCrtMgrForm::validated()
{
    QWidget *indexPage = PageControl->widget(0);
    QWidget *detailsPage = PageControl->widget(1);
    QWidget *sourcePage = PageControl->widget(2);
    if (GenScript->isChecked()) {
        const struct { QComboBox *control; const char *missing; } sources[] = {
            {SrcLib, "A source file library name must be specified."},
            {SrcFile, "A source file name must be specified."},
            {SrcMbr, "A source file member name must be specified."},
        };
        for (const auto &source : sources) {
            const QString text = source.control->currentText().trimmed();
            if (text.isEmpty())
                return refuse(QString::fromLatin1(source.missing), sourcePage, source.control);
            if (!IndexDefinitionCheck::isName(text))
                return refuse(IndexDefinitionCheck::badName(text), sourcePage, source.control);
        }
    }
    if (!BldInter->isChecked()) {
        // Each entry pairs a control with its trimmed text and its message; the texts are captured
        // once, when the array is built.
        const struct { QWidget *control; QString text; const char *missing; } jobs[] = {
            {IdxJob, IdxJob->text().trimmed(), "A job name must be specified."},
            {IdxJobd, IdxJobd->currentText().trimmed(), "A job description must be specified."},
            {IdxJobdLib, IdxJobdLib->currentText().trimmed(), "A job description library must be specified."},
        };
        for (const auto &job : jobs) {
            if (job.text.isEmpty())
                return refuse(QString::fromLatin1(job.missing), detailsPage, job.control);
            if (!IndexDefinitionCheck::isName(job.text))
                return refuse(IndexDefinitionCheck::badName(job.text), detailsPage, job.control);
        }
    }
    if (IdxCat->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("A description for this index build activity must be specified."), detailsPage,
                      IdxCat);
    if (IdxList->topLevelItemCount() == 0)
        return refuse(QStringLiteral("At least one index must be defined."), indexPage, NewButton);
    for (const IdxListRow &row : rows()) {
        const QString problem = IndexDefinitionCheck::problem(row);
        if (!problem.isEmpty())
            return refuse(problem, indexPage, IdxList);
    }
    // The schedule is checked only for scheduled builds, against the current date and time.
    return !BldScd->isChecked() || scheduleValidated(QDate::currentDate(), QTime::currentTime());
}

// Today and now are parameters, so the check can be run against any moment. A start equal to now
// passes; for example, at 14:00:00 today a time of 13:59:59 is refused and 14:00:00 is accepted.
// On success DateStr and TimeStr are left holding the formatted values.
bool TIdxCrtMgrForm::scheduleValidated(const QDate &today, const QTime &now)
{
    QWidget *detailsPage = PageControl->widget(1);
    if (CrtDate->date() < today)
        return refuse(QStringLiteral("The date specified has already past."), detailsPage, CrtDate);
    if (CrtDate->date() == today && now > CrtTime->time())
        return refuse(QStringLiteral("The start time specified has already past."), detailsPage, CrtTime);
    DateStr = IndexSchedule::dateValue(CrtDate->date());
    TimeStr = IndexSchedule::timeValue(CrtTime->time());
    return true;
}

IndexCreation::Settings TIdxCrtMgrForm::creationSettings() const
{
    IndexCreation::Settings settings;
    settings.rows = rows();
    settings.category = IdxCat->currentText().trimmed();
    // Interactive wins over Batch; Schedule is taken when neither of those is checked.
    settings.mode = BldInter->isChecked()  ? IndexCreation::Mode::Interactive
                    : BldBatch->isChecked() ? IndexCreation::Mode::Batch
                                            : IndexCreation::Mode::Schedule;
    settings.dropAll = DropAll->isChecked();
    settings.job = {IdxJob->text().trimmed(), IdxJobd->currentText().trimmed(), IdxJobdLib->currentText().trimmed()};
    settings.date = CrtDate->date();
    settings.time = CrtTime->time();
    settings.genScript = GenScript->isChecked();
    // Source names are trimmed and upper-cased here, while the job names are only trimmed.
    settings.srcLib = SrcLib->currentText().trimmed().toUpper();
    settings.srcFile = SrcFile->currentText().trimmed().toUpper();
    settings.srcMbr = SrcMbr->currentText().trimmed().toUpper();
    settings.append = AppendSrc->isChecked();
    settings.includeDrops = IncludeDrop->isChecked();
    settings.scriptOnly = ScriptOnly->isChecked();
    settings.serverVersion = Levels.ServerVersion;
    settings.programLibrary = Levels.ProgramLibrary;
    settings.dataLibrary = Levels.DataLibrary;
    settings.connection = m_connection;
    return settings;
}

void TIdxCrtMgrForm::Button3Click()
{
    // "Script only" holds only with a script: without one the indexes are created.
    const bool scriptOnly = GenScript->isChecked() && ScriptOnly->isChecked();
    // The privilege is checked only when indexes would really be created, and only when the caller
    // supplied a CheckPriv function.
    if (!scriptOnly && CheckPriv && !CheckPriv(QStringLiteral("CRTIDX"))) {
        Dialogs::showMessage(QStringLiteral("You can only create index scripts.  You are not authorized to create "
                                            "indexes using Pilvaro.  Contact your administrator for authorization."));
        return;
    }
    if (!validated())
        return;
    // The busy cursor is held in an optional so it can be released before any message box and
    // still be freed on return.
    std::optional<Application::BusyCursor> busy(std::in_place);
    TidxCrtStsForm status(this);
    status.setAction(QStringLiteral("Processing index creation details"));
    status.show();
    // Resolved again here because the category text may have changed without a focus-out, and the
    // creation needs the identifier that matches its current text.
    if (!IdxCatExit()) {
        // A category the host did not list may hold the typed name: registering would
        // make it twice.
        status.hide();
        busy.reset();
        Dialogs::showMessage(QStringLiteral("The history categories could not be read.  Nothing was created."));
        return;
    }
    // The status callback refers to the local status form, which outlives the creation since both
    // live only in this function.
    IndexCreation creation(creationSettings());
    creation.CatId = CatId;
    creation.status = [&status](const QString &text) { status.setAction(text); };
    creation.confirm = [this](const QString &text) {
        TConfirmForm box(this);
        box.MessageText->setText(text);
        return Dialogs::execModal(&box) == QDialog::Accepted;
    };
    const bool done = creation.ProcessIndex();
    // A category registration made is read with the others at the next Create.
    if (creation.CatId != CatId)
        forgetCategories();
    // The identifiers the creation ended with are kept on the dialog after the run.
    CatId = creation.CatId;
    ScdId = creation.ScdId;
    status.hide();
    busy.reset();
    // The dialog closes only on success. A failure with no text shows nothing and leaves the
    // dialog open for another try.
    if (done) {
        Dialogs::showMessage(creation.doneText());
        accept();
    } else if (!creation.failure().isEmpty())
        Dialogs::showMessage(creation.failure());
}

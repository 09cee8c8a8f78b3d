/*
 * Builds a four-page wizard in a stacked widget and moves through it with Back and Next. Next
 * leaves the profile page only when the profile choice passes profileChecked. The profile page
 * fills its list from YKDBPROF when needed. The file page lists the files of the library typed
 * into LibName and keeps the chosen (library, file) pairs in m_selection, which SelectedList
 * mirrors row for row. Analyze takes a session id from the host generator, runs analyse over every
 * pair and accepts the dialog only when no pair failed; otherwise the session's advice is deleted
 * on the host.
 */
#include "indextools/advisor/TIdxWizForm.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "hostaccess/LayoutFile.h"
#include "hostaccess/ObjectName.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TGenId.h"
#include "indextools/advisor/AdvisorHost.h"
#include "indextools/advisor/AdvisorTexts.h"
#include "indextools/advisor/TIdxOptForm.h"
#include "indextools/create/RtfText.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Gives the top-level indexes of the selected items, in the order selectedItems returns them;
// since showSelection rebuilds SelectedList from m_selection, these indexes are positions in
// m_selection.pairs().
QList<int> selectedRows(QTreeWidget *list)
{
    QList<int> rows;
    for (QTreeWidgetItem *item : list->selectedItems())
        rows << list->indexOfTopLevelItem(item);
    return rows;
}

} // namespace

TIdxWizForm::TIdxWizForm(TBsComm *connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("IdxWizForm"));
    setWindowTitle(QStringLiteral("Index advisor wizard"));
    // The pages must be added in the order of the Page enum, because enterPage, NextClick and
    // BackClick use the enum value as the stack index.
    PageControl1 = namedWidget(new QStackedWidget, QStringLiteral("PageControl1"));
    PageControl1->addWidget(introPage());
    PageControl1->addWidget(profilePage());
    PageControl1->addWidget(filePage());
    PageControl1->addWidget(analyzePage());
    BackButton = namedButton(QStringLiteral("BackButton"), QStringLiteral("<< Back"), nullptr);
    NextButton = namedButton(QStringLiteral("NextButton"), QStringLiteral("Next >>"), nullptr);
    CancelButton = namedButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), nullptr);
    AdvancedButton = namedButton(QStringLiteral("AdvancedButton"), QStringLiteral("Advanced"), nullptr);
    AdvancedButton->setVisible(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AdvancedButton);
    buttons->addStretch();
    buttons->addWidget(BackButton);
    buttons->addWidget(NextButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    connect(BackButton, &QPushButton::clicked, this, &TIdxWizForm::BackClick);
    connect(NextButton, &QPushButton::clicked, this, &TIdxWizForm::NextClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Advanced starts hidden; when it is clicked it opens TIdxOptForm modally on the same
    // connection.
    connect(AdvancedButton, &QPushButton::clicked, this, [this] {
        TIdxOptForm options(m_connection, this);
        Dialogs::execModal(&options);
    });
    // These steps need every page built: ProfileClick writes to DBProfile, which the analyze page
    // creates. With AllProfile checked by default, ProfileClick sets the caption and disables the
    // empty profile list, and enterPage(IntroPage) then hides Back.
    loadIntroduction();
    showSelection();
    ProfileClick();
    enterPage(IntroPage);
}

QWidget *TIdxWizForm::introPage()
{
    RichEdit1 = namedWidget(new QTextEdit, QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    auto *page = new QWidget;
    (new QVBoxLayout(page))->addWidget(RichEdit1);
    return page;
}

QWidget *TIdxWizForm::profilePage()
{
    AllProfile = namedControl<QRadioButton>(QStringLiteral("AllProfile"), QStringLiteral("Analyze all available data"), nullptr);
    SelProfile = namedControl<QRadioButton>(QStringLiteral("SelProfile"), QStringLiteral("Use the selected profile"), nullptr);
    AllProfile->setChecked(true);
    ProfileList = namedWidget(new QTreeWidget, QStringLiteral("ProfileList"));
    // Column 0 shows DBNAME; hidden column 1 keeps DBID, which AnalyzeClick hands to
    // AdvisorTexts::profileHex.
    ProfileList->setColumnCount(2);
    ProfileList->setColumnHidden(1, true);
    ProfileList->setHeaderHidden(true);
    ProfileList->setRootIsDecorated(false);
    connect(AllProfile, &QRadioButton::clicked, this, &TIdxWizForm::ProfileClick);
    connect(SelProfile, &QRadioButton::clicked, this, &TIdxWizForm::ProfileClick);
    // Every selection change updates the DBProfile caption on the analyze page.
    connect(ProfileList, &QTreeWidget::itemSelectionChanged, this, &TIdxWizForm::profileSelected);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(AllProfile);
    layout->addWidget(SelProfile);
    layout->addWidget(ProfileList);
    return page;
}

QWidget *TIdxWizForm::filePage()
{
    // The combo lists the *LIB objects of QSYS and starts at QGPL; LoadFiles loads that library's
    // files the first time the file page is entered.
    LibName = namedWidget(new TBsObjCombo, QStringLiteral("LibName"));
    LibName->setEditable(true);
    LibName->System = m_connection;
    LibName->LibraryName = QStringLiteral("QSYS");
    LibName->ObjectType = QStringLiteral("*LIB");
    LibName->setEditText(QStringLiteral("QGPL"));
    FileList = namedWidget(new QListWidget, QStringLiteral("FileList"));
    // Extended selection lets AddClick and RemoveClick act on several rows at once.
    FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SelectedList = namedWidget(new QTreeWidget, QStringLiteral("SelectedList"));
    SelectedList->setHeaderLabels({QStringLiteral("Library"), QStringLiteral("File")});
    SelectedList->setRootIsDecorated(false);
    SelectedList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AllFilesButton = namedButton(QStringLiteral("AllFilesButton"), QStringLiteral("All files >>"), nullptr);
    AddButton = namedButton(QStringLiteral("AddButton"), QStringLiteral("Add >>"), nullptr);
    RemoveButton = namedButton(QStringLiteral("RemoveButton"), QStringLiteral("<< Remove"), nullptr);
    AllLibButton = namedButton(QStringLiteral("AllLibButton"), QStringLiteral("All libraries >>"), nullptr);
    connect(AllFilesButton, &QPushButton::clicked, this, &TIdxWizForm::AllFilesClick);
    connect(AddButton, &QPushButton::clicked, this, &TIdxWizForm::AddClick);
    connect(RemoveButton, &QPushButton::clicked, this, &TIdxWizForm::RemoveClick);
    connect(AllLibButton, &QPushButton::clicked, this, &TIdxWizForm::AllLibrariesClick);
    // Both choosing an entry and finishing an edit reload, and LoadFiles itself skips the query
    // when the library has not changed.
    connect(LibName, &QComboBox::activated, this, &TIdxWizForm::LoadFiles);
    connect(LibName->lineEdit(), &QLineEdit::editingFinished, this, &TIdxWizForm::LoadFiles);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *button : {AllLibButton, AllFilesButton, AddButton, RemoveButton})
        middle->addWidget(button);
    middle->addStretch();
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Library")), 0, 0);
    layout->addWidget(LibName, 1, 0);
    layout->addWidget(FileList, 2, 0);
    layout->addLayout(middle, 2, 1);
    layout->addWidget(SelectedList, 1, 2, 2, 1);
    return page;
}

QWidget *TIdxWizForm::analyzePage()
{
    AnalyzeButton = namedButton(QStringLiteral("AnalyzeButton"), QStringLiteral("Analyze"), nullptr);
    DBProfile = namedWidget(new QLabel, QStringLiteral("DBProfile"));
    FileSet = namedWidget(new QLabel, QStringLiteral("FileSet"));
    xofy = namedWidget(new QLabel, QStringLiteral("xofy"));
    Progress = namedControl<QGroupBox>(QStringLiteral("Progress"), QStringLiteral(" Progress "), nullptr);
    auto *progress = new QVBoxLayout(Progress);
    progress->addWidget(DBProfile);
    progress->addWidget(FileSet);
    progress->addWidget(xofy);
    // Hidden until AnalyzeClick has a profile to run with.
    Progress->setVisible(false);
    connect(AnalyzeButton, &QPushButton::clicked, this, &TIdxWizForm::AnalyzeClick);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(AnalyzeButton);
    layout->addWidget(Progress);
    layout->addStretch();
    return page;
}

void TIdxWizForm::loadIntroduction()
{
    // The introduction is read from ADVIDX.RTF in the layout folder.
    RtfText::load(LayoutFile::folder() + QStringLiteral("ADVIDX.RTF"), *RichEdit1);
}

void TIdxWizForm::enterPage(Page page)
{
    // Back is hidden on the first page and Next on the last, so Analyze is the only way forward
    // from the analyze page. Entering the file page loads the library's files.
    PageControl1->setCurrentIndex(page);
    BackButton->setVisible(page != IntroPage);
    NextButton->setVisible(page != AnalyzePage);
    if (page == FilePage)
        LoadFiles();
}

void TIdxWizForm::NextClick()
{
    const int page = PageControl1->currentIndex();
    // Only leaving the profile page is checked; going Back never is.
    if (page == ProfilePage && !profileChecked())
        return;
    if (page < AnalyzePage)
        enterPage(Page(page + 1));
}

void TIdxWizForm::BackClick()
{
    const int page = PageControl1->currentIndex();
    if (page > IntroPage)
        enterPage(Page(page - 1));
}

void TIdxWizForm::ProfileClick()
{
    // With all data chosen the list is emptied and disabled, so a later switch to one profile
    // queries the host again.
    if (AllProfile->isChecked()) {
        DBProfile->setText(AllProfile->text());
        ProfileList->clear();
        ProfileList->setEnabled(false);
        return;
    }
    // Profiles are read only while the list is empty. Each row shows DBNAME and keeps DBID, and
    // the first row is made current.
    if (ProfileList->topLevelItemCount() == 0) {
        const std::unique_ptr<TBsResults> profiles
            = HostQuery::select(m_connection, QStringLiteral("SELECT * FROM YKDBPROF"));
        for (int row = 0; row < profiles->rowCount(); ++row) {
            ProfileList->addTopLevelItem(new QTreeWidgetItem(
                {profiles->GetValue(QStringLiteral("DBNAME"), row), profiles->GetValue(QStringLiteral("DBID"), row)}));
        }
        if (ProfileList->topLevelItemCount() > 0)
            ProfileList->setCurrentItem(ProfileList->topLevelItem(0));
    }
    ProfileList->setEnabled(true);
}

void TIdxWizForm::profileSelected()
{
    // When the selection becomes empty, the caption last shown is kept.
    if (!profileName().isEmpty())
        DBProfile->setText(profileName());
}

QString TIdxWizForm::profileName() const
{
    const QList<QTreeWidgetItem *> items = ProfileList->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text(0);
}

bool TIdxWizForm::profileChecked()
{
    // Passes at once for all data. For one profile it needs at least one loaded and one selected,
    // and it tells the user which of these is lacking.
    if (!SelProfile->isChecked())
        return true;
    if (ProfileList->topLevelItemCount() == 0) {
        Dialogs::showMessage(
            QStringLiteral("There are no profiles to analyze.  Profile a database workload before using the index anlyzer."));
        return false;
    }
    if (ProfileList->selectedItems().isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Select a profile to continue."));
        return false;
    }
    return true;
}

void TIdxWizForm::LoadFiles()
{
    // The name is trimmed and upper-cased, so " qgpl " and "QGPL" count as the same library and do
    // not cause a second query.
    const QString library = LibName->currentText().trimmed().toUpper();
    if (library == LastLib)
        return;
    // LastLib is set before the name is checked, so an invalid name empties FileList and is not
    // checked again until the text changes.
    LastLib = library;
    FileList->clear();
    if (!ObjectName::isValid(library))
        return;
    // Each result row gives one file name from DBXFIL.
    const std::unique_ptr<TBsResults> files = HostQuery::select(m_connection, AdvisorTexts::fileListSelect(library));
    for (int row = 0; row < files->rowCount(); ++row)
        FileList->addItem(files->GetValue(QStringLiteral("DBXFIL"), row));
}

void TIdxWizForm::showSelection()
{
    // Rebuilt from scratch after each change, so row i of SelectedList is always pair i of
    // m_selection, which RemoveClick relies on.
    SelectedList->clear();
    for (const AdvisorPair &pair : m_selection.pairs())
        SelectedList->addTopLevelItem(new QTreeWidgetItem({pair.library, pair.file}));
}

void TIdxWizForm::AllFilesClick()
{
    // Nothing happens before a library's files have been loaded.
    if (LastLib.isEmpty())
        return;
    m_selection.addAllFiles(LastLib);
    showSelection();
}

void TIdxWizForm::AddClick()
{
    QStringList files;
    // The selected names are collected in list order and added under LastLib, the library FileList
    // shows.
    for (int row = 0; row < FileList->count(); ++row) {
        if (FileList->item(row)->isSelected())
            files << FileList->item(row)->text();
    }
    // With no file selected the selection is left unchanged.
    if (files.isEmpty())
        return;
    m_selection.addFiles(LastLib, files);
    showSelection();
}

void TIdxWizForm::RemoveClick()
{
    m_selection.remove(selectedRows(SelectedList));
    showSelection();
}

void TIdxWizForm::AllLibrariesClick()
{
    // The selection is reset and shown again.
    m_selection.reset();
    showSelection();
}

int TIdxWizForm::GetId()
{
    // GlobalId keeps the same value that is returned.
    TGenId generator(m_connection);
    GlobalId = generator.GetId();
    return GlobalId;
}

void TIdxWizForm::AnalyzeClick()
{
    const QList<AdvisorPair> &pairs = m_selection.pairs();
    // profileHex is built from the all-data flag or from the hidden DBID of the first selected
    // profile. An empty result means there is no usable profile, and nothing is started.
    const QString profileHex = AdvisorTexts::profileHex(AllProfile->isChecked(),
                                                        ProfileList->selectedItems().isEmpty()
                                                            ? QString()
                                                            : ProfileList->selectedItems().first()->text(1));
    if (profileHex.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Select a profile to continue."));
        return;
    }
    // Progress starts at 0 of the pair count and names the first pair.
    xofy->setText(AdvisorTexts::progressText(0, int(pairs.size())));
    FileSet->setText(AdvisorTexts::fileSetText(pairs.first()));
    Progress->setVisible(true);
    AnalysisId = GetId();
    // A negative id means no session exists, so no host work is done.
    if (AnalysisId < 0) {
        Dialogs::showMessage(QStringLiteral("No analysis session id came from the host.  The analysis was not started."));
        return;
    }
    // analyse runs every pair even after one fails, and lists each failure.
    const QStringList failed = analyse(profileHex);
    if (!failed.isEmpty()) {
        // An incomplete session is not kept: it could never be named.
        HostQuery::execute(m_connection, {AdvisorTexts::sessionAdviceDelete(AnalysisId)});
        Dialogs::showMessage(QStringLiteral("The index analysis did not complete:\r\n") + failed.join(QStringLiteral("\r\n")));
        return;
    }
    // OK is given only when every pair succeeded, so the caller can take AnalysisId as a complete
    // session.
    accept();
}

QStringList TIdxWizForm::analyse(const QString &profileHex)
{
    // The busy cursor lasts for the whole loop of host commands.
    const Application::BusyCursor busy;
    const QList<AdvisorPair> pairs = m_selection.pairs();
    // Every YKADVIX command carries the same session id, in hex form.
    const QString session = AdvisorTexts::hexId(AnalysisId);
    QStringList failed;
    for (int i = 0; i < pairs.size(); ++i) {
        const AdvisorPair &pair = pairs.at(i);
        FileSet->setText(AdvisorTexts::fileSetText(pair));
        // The progress shows i before pair i runs.
        xofy->setText(AdvisorTexts::progressText(i, int(pairs.size())));
        QString message;
        // A pair with an invalid name is reported without any host command; a failed command adds
        // the host's message to the pair.
        if (!AdvisorTexts::validPair(pair))
            failed << AdvisorTexts::fileSetText(pair) + QStringLiteral(": not a valid name.");
        else if (!AdvisorHost::command(m_connection, AdvisorTexts::advisorCommand(pair, profileHex, session), &message))
            failed << AdvisorTexts::fileSetText(pair) + QStringLiteral(": ") + message;
    }
    return failed;
}

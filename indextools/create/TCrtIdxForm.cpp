/*
 * A wizard dialog that defines one index on a host file, then either returns it to its caller or
 * schedules its build. The pages sit in a QTabWidget whose tabs are hidden. NextClick and
 * BackClick move through them in a fixed order, checking the current page before moving on, and
 * WizardChange refreshes each page on arrival. The chosen library and file are copied into
 * LibLabel and FileLabel; a change clears the fields, keys and indexes, which are reloaded from
 * the host catalogue tables. definition and GenSql turn the widgets into an IdxListRow and its
 * CREATE statement. Button10Click accepts the dialog, while Button9Click stores the statement and
 * a scheduler entry and ends with Scheduled.
 */
#include "indextools/create/TCrtIdxForm.h"

#include "platform/FamilyKey.h"
#include "clientshell/widgets/LimitedText.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "clientshell/widgets/UpperCaseValidator.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/SqlText.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TGenId.h"
#include "hostaccess/UnitOfWork.h"
#include "indextools/create/IndexDefinitionCheck.h"
#include "indextools/create/IndexKeys.h"
#include "indextools/create/IndexSchedule.h"
#include "indextools/create/IndexScript.h"
#include "indextools/create/RtfText.h"
#include "indextools/create/TShowSqlForm.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "platform/Registry.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShortcut>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

TBsObjCombo *picker(TBsComm *connection, const QString &name, const QString &type, const QString &library,
                    const QString &text)
{
    // Each picker upper-cases what is typed and lists objects of `type` in `library` over
    // `connection`, starting with `text` shown.
    auto *combo = namedWidget(new TBsObjCombo, name);
    combo->setEditable(true);
    combo->setValidator(new UpperCaseValidator(combo));
    combo->ObjectType = type;
    combo->LibraryName = library;
    combo->setEditText(text);
    combo->System = connection;
    return combo;
}

QTreeWidget *list(const QString &name, const QStringList &headings, const QList<int> &widths)
{
    auto *tree = namedWidget(new QTreeWidget, name);
    tree->setRootIsDecorated(false);
    tree->setHeaderLabels(headings);
    // A column is never narrower than its heading.
    for (int i = 0; i < widths.size(); ++i)
        tree->setColumnWidth(i, std::max(widths.at(i), tree->header()->sectionSizeHint(i)));
    return tree;
}

QWidget *titledPage(const QString &title, QLayout *contents)
{
    auto *page = new QWidget;
    auto *heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(heading);
    layout->addLayout(contents, 1);
    return page;
}

QString firstNonBlank(const QStringList &texts)
{
    for (const QString &text : texts) {
        if (!text.trimmed().isEmpty())
            return text.trimmed();
    }
    return QString();
}

QString trimmedText(const QComboBox *combo)
{
    return combo->currentText().trimmed();
}

} // namespace

TCrtIdxForm::TCrtIdxForm(TBsComm *connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("CrtIdxForm"));
    setWindowTitle(QStringLiteral("Create index wizard"));
    Wizard = namedWidget(new QTabWidget, QStringLiteral("Wizard"));
    // With the tab bar hidden, pages change only through the buttons, the shortcuts and the code.
    // Each page's object name doubles as its tab text.
    Wizard->tabBar()->hide();
    IntroPage = createIntroPage();
    IndexPage = createIndexPage();
    TypePage = createTypePage();
    FieldPage = createFieldPage();
    SummaryPage = createSummaryPage();
    SchedPage = createSchedPage();
    // TabSheet1 is an empty page, reachable only by the page-cycling shortcuts.
    TabSheet1 = new QWidget;
    const QList<QPair<QWidget *, QString>> pages = {
        {IntroPage, QStringLiteral("IntroPage")},     {IndexPage, QStringLiteral("IndexPage")},
        {TypePage, QStringLiteral("TypePage")},       {FieldPage, QStringLiteral("FieldPage")},
        {SummaryPage, QStringLiteral("SummaryPage")}, {SchedPage, QStringLiteral("SchedPage")},
        {TabSheet1, QStringLiteral("TabSheet1")}};
    for (const auto &[page, name] : pages) {
        page->setObjectName(name);
        Wizard->addTab(page, name);
    }
    BackButton = namedButton(QStringLiteral("BackButton"), QStringLiteral("<< Back"), this);
    NextButton = namedButton(QStringLiteral("NextButton"), QStringLiteral("Next >>"), this);
    QPushButton *cancel = namedButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), this);
    connect(BackButton, &QPushButton::clicked, this, &TCrtIdxForm::BackClick);
    connect(NextButton, &QPushButton::clicked, this, &TCrtIdxForm::NextClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Wizard, &QTabWidget::currentChanged, this, &TCrtIdxForm::WizardChange);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BackButton);
    buttons->addWidget(NextButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Wizard, 1);
    layout->addLayout(buttons);
    // WizardChange shows EditDetails again on the summary page only when FastPath is set.
    EditDetails->hide();
    // Ctrl+Tab and Ctrl+Shift+Tab switch through every page, the hidden schedule page too.
    const auto pageStep = [this](int step) {
        // Adding count before the modulo keeps the index non-negative. From page 0 a step of -1
        // gives (0 - 1 + 7) % 7 = 6, the last of the seven pages.
        Wizard->setCurrentIndex((Wizard->currentIndex() + step + Wizard->count()) % Wizard->count());
    };
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this,
            [pageStep] { pageStep(1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this), &QShortcut::activated, this,
            [pageStep] { pageStep(-1); });
    // currentChanged for the first page added was emitted before the connection existed, so the
    // buttons are set here for the intro page.
    WizardChange();
}

QWidget *TCrtIdxForm::createIntroPage()
{
    Intro = namedWidget(new QTextEdit, QStringLiteral("Intro"));
    Intro->setReadOnly(true);
    Registry registry;
    // The file name is appended straight to the DLOPATH value, so that value must end in a
    // separator. Without the family key the introduction stays empty.
    if (registry.openKeyReadOnly(FamilyKey::path()))
        RtfText::load(registry.readString(QStringLiteral("DLOPATH")) + QStringLiteral("CRTIDX.RTF"), *Intro);
    auto *layout = new QVBoxLayout;
    layout->addWidget(Intro);
    auto *page = new QWidget;
    page->setLayout(layout);
    return page;
}

QWidget *TCrtIdxForm::createIndexPage()
{
    // The library picker lists the libraries in QSYS and starts at QGPL. The file picker lists
    // QGPL's files until a library is chosen.
    LibName = picker(m_connection, QStringLiteral("LibName"), QStringLiteral("*LIB"), QStringLiteral("QSYS"),
                     QStringLiteral("QGPL"));
    FileName
        = picker(m_connection, QStringLiteral("FileName"), QStringLiteral("*FILE"), QStringLiteral("QGPL"), QString());
    // A pick from the list chooses at once; typed text when the picker is left.
    connect(LibName, &QComboBox::activated, this, &TCrtIdxForm::LibNameClick);
    connect(FileName, &QComboBox::activated, this, &TCrtIdxForm::FileNameClick);
    // See eventFilter for what entering and leaving these pickers does.
    LibName->installEventFilter(this);
    FileName->installEventFilter(this);
    // The given widths are minimums; list() widens any column to fit its heading.
    IdxList = list(QStringLiteral("IdxList"),
                   {QStringLiteral("Index"), QStringLiteral("Library"), QStringLiteral("Type"),
                    QStringLiteral("Creation date"), QStringLiteral("Key fields")},
                   {65, 65, 82, 82, 222});
    QPushButton *show = namedButton(QStringLiteral("ShowIndexes"), QStringLiteral("Show indexes"), nullptr);
    connect(show, &QPushButton::clicked, this, &TCrtIdxForm::ShowIndexes);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Library"), LibName);
    fields->addRow(QStringLiteral("File"), FileName);
    auto *layout = new QVBoxLayout;
    layout->addLayout(fields);
    layout->addWidget(new QLabel(QStringLiteral("The following indexes and keyed logical files already exist for this file.")));
    layout->addWidget(IdxList, 1);
    layout->addWidget(show, 0, Qt::AlignRight);
    return titledPage(QStringLiteral("Select the database file to index"), layout);
}

QWidget *TCrtIdxForm::createTypePage()
{
    EVIType = namedWidget(new QRadioButton(QStringLiteral("Encoded vector index (EVI)")), QStringLiteral("EVIType"));
    KeyType = namedWidget(new QRadioButton(QStringLiteral("Conventional key index")), QStringLiteral("KeyType"));
    NullKeyType = namedWidget(new QRadioButton(QStringLiteral("Unique, non-null key index")), QStringLiteral("NullKeyType"));
    UnqKeyType = namedWidget(new QRadioButton(QStringLiteral("Unique key index")), QStringLiteral("UnqKeyType"));
    // The conventional key index is the default, and typeCode reports it as "B".
    KeyType->setChecked(true);
    auto *types = new QVBoxLayout;
    for (QRadioButton *type : {EVIType, KeyType, NullKeyType, UnqKeyType})
        types->addWidget(type);
    auto *box = new QGroupBox(QStringLiteral(" Index types "));
    box->setLayout(types);
    auto *layout = new QVBoxLayout;
    layout->addWidget(box);
    layout->addStretch();
    return titledPage(QStringLiteral("Select the type of index"), layout);
}

QWidget *TCrtIdxForm::createFieldPage()
{
    FieldList = list(QStringLiteral("FieldList"), {QStringLiteral("Field"), QStringLiteral("Description")}, {80, 165});
    // Several fields can be moved at once; the list stays sorted by field name, so fields given
    // back by RemoveClick fall into place.
    FieldList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FieldList->setSortingEnabled(true);
    FieldList->sortByColumn(0, Qt::AscendingOrder);
    KeyFields = list(QStringLiteral("KeyFields"), {QStringLiteral("Field"), QStringLiteral("Order")}, {80, 80});
    KeyFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // MoveUp and MoveDown follow the key selection; the call at the end of this method sets their
    // first state.
    connect(KeyFields, &QTreeWidget::itemSelectionChanged, this, &TCrtIdxForm::updateMoveButtons);
    const QList<std::pair<QPushButton *, void (TCrtIdxForm::*)()>> moves = {
        {namedButton(QStringLiteral("AscendButton"), QStringLiteral("Ascend >>"), nullptr), &TCrtIdxForm::AscendClick},
        {namedButton(QStringLiteral("DescendButton"), QStringLiteral("Descend >>"), nullptr), &TCrtIdxForm::DescendClick},
        {namedButton(QStringLiteral("RemoveButton"), QStringLiteral("<< Remove"), nullptr), &TCrtIdxForm::RemoveClick}};
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (const auto &[button, handler] : moves) {
        connect(button, &QPushButton::clicked, this, handler);
        middle->addWidget(button);
    }
    middle->addStretch();
    MoveUp = namedButton(QStringLiteral("MoveUp"), QStringLiteral("Move up"), nullptr);
    MoveDown = namedButton(QStringLiteral("MoveDown"), QStringLiteral("Move down"), nullptr);
    connect(MoveUp, &QPushButton::clicked, this, &TCrtIdxForm::MoveUpClick);
    connect(MoveDown, &QPushButton::clicked, this, &TCrtIdxForm::MoveDownClick);
    auto *keyButtons = new QHBoxLayout;
    keyButtons->addWidget(MoveUp);
    keyButtons->addWidget(MoveDown);
    auto *keys = new QVBoxLayout;
    keys->addWidget(KeyFields, 1);
    keys->addLayout(keyButtons);
    auto *lists = new QHBoxLayout;
    lists->addWidget(FieldList, 1);
    lists->addLayout(middle);
    lists->addLayout(keys, 1);
    // Distinct starts at "0" and goes into the definition's DistinctCount as typed.
    Distinct = namedWidget(new QLineEdit(QStringLiteral("0")), QStringLiteral("Distinct"));
    auto *distinct = new QFormLayout;
    distinct->addRow(QStringLiteral("Approximate number of distinct key values "), Distinct);
    auto *layout = new QVBoxLayout;
    layout->addLayout(lists, 1);
    layout->addLayout(distinct);
    updateMoveButtons();
    return titledPage(QStringLiteral("Select the fields for the index"), layout);
}

QWidget *TCrtIdxForm::createSummaryPage()
{
    IdxDesc = namedWidget(new QLineEdit, QStringLiteral("IdxDesc"));
    // The description is limited to the length the script keeps as the index comment, so nothing
    // typed is lost there.
    IdxDesc->setMaxLength(IndexScript::descriptionLength);
    IdxName = namedWidget(new QLineEdit(QStringLiteral("IDXNAME")), QStringLiteral("IdxName"));
    IdxName->setValidator(new UpperCaseValidator(IdxName));
    // IdxLib starts as IDXLIB. clearFileChoice replaces it with the file's library while no index
    // name is typed.
    IdxLib = picker(m_connection, QStringLiteral("IdxLib"), QStringLiteral("*LIB"), QStringLiteral("QSYS"),
                    QStringLiteral("IDXLIB"));
    TypeLabel = namedWidget(new QLabel, QStringLiteral("TypeLabel"));
    FileLabel = namedWidget(new QLabel, QStringLiteral("FileLabel"));
    LibLabel = namedWidget(new QLabel, QStringLiteral("LibLabel"));
    KeySummary = list(QStringLiteral("KeySummary"), {QStringLiteral("Field"), QStringLiteral("Order")}, {85, 85});
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Description"), IdxDesc);
    fields->addRow(QStringLiteral("Index name"), IdxName);
    fields->addRow(QStringLiteral("Index library"), IdxLib);
    fields->addRow(QStringLiteral("Index type :"), TypeLabel);
    fields->addRow(QStringLiteral("File :"), FileLabel);
    fields->addRow(QStringLiteral("Library :"), LibLabel);
    fields->addRow(KeySummary);
    auto *box = new QGroupBox(QStringLiteral(" Summary "));
    box->setLayout(fields);
    QPushButton *viewSql = namedButton(QStringLiteral("ViewSql"), QStringLiteral("View SQL"), nullptr);
    EditDetails = namedButton(QStringLiteral("EditDetails"), QStringLiteral("Edit details"), nullptr);
    QPushButton *finish = namedButton(QStringLiteral("Finish"), QStringLiteral("Finish"), nullptr);
    connect(viewSql, &QPushButton::clicked, this, &TCrtIdxForm::Button7Click);
    connect(EditDetails, &QPushButton::clicked, this, &TCrtIdxForm::EditDetailsClick);
    connect(finish, &QPushButton::clicked, this, &TCrtIdxForm::Button10Click);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(viewSql);
    buttons->addWidget(EditDetails);
    buttons->addStretch();
    buttons->addWidget(finish);
    auto *layout = new QVBoxLayout;
    layout->addWidget(box, 1);
    layout->addLayout(buttons);
    return titledPage(QStringLiteral("Verify index creation information"), layout);
}

QWidget *TCrtIdxForm::createSchedPage()
{
    SchedDate = namedWidget(new QDateEdit(QDate::currentDate()), QStringLiteral("SchedDate"));
    SchedDate->setDisplayFormat(QStringLiteral("dddd, MMMM d, yyyy"));
    SchedTime = namedWidget(new QTimeEdit(QTime(23, 0)), QStringLiteral("SchedTime"));
    SchedTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    JobName = namedWidget(new QLineEdit(QStringLiteral("CRTIDX")), QStringLiteral("JobName"));
    JobName->setValidator(new UpperCaseValidator(JobName));
    JobdLib = picker(m_connection, QStringLiteral("JobdLib"), QStringLiteral("*LIB"), QStringLiteral("QSYS"),
                     QStringLiteral("QGPL"));
    Jobd = picker(m_connection, QStringLiteral("Jobd"), QStringLiteral("*JOBD"), QStringLiteral("QGPL"),
                  QStringLiteral("QBATCH"));
    // Changing the job-description library points Jobd at it. clear drops the list built for the
    // old library, and the typed name is put back so it survives.
    connect(JobdLib, &TBsObjCombo::userChanged, this, [this](const QString &text) {
        Jobd->LibraryName = text.trimmed();
        const QString jobd = Jobd->currentText();
        Jobd->clear();
        Jobd->setEditText(jobd);
    });
    auto *when = new QFormLayout;
    when->addRow(QStringLiteral("Schedule date"), SchedDate);
    when->addRow(QStringLiteral("Schedule time"), SchedTime);
    auto *job = new QFormLayout;
    job->addRow(QStringLiteral("Job name"), JobName);
    job->addRow(QStringLiteral("Job description library"), JobdLib);
    job->addRow(QStringLiteral("Job description"), Jobd);
    auto *box = new QGroupBox(QStringLiteral(" Job information "));
    box->setLayout(job);
    QPushButton *now = namedButton(QStringLiteral("ScheduleNow"), QStringLiteral("Schedule now"), nullptr);
    connect(now, &QPushButton::clicked, this, &TCrtIdxForm::Button9Click);
    auto *layout = new QVBoxLayout;
    layout->addLayout(when);
    layout->addWidget(box);
    layout->addWidget(now, 0, Qt::AlignRight);
    layout->addStretch();
    return titledPage(QStringLiteral("Specify the schedule information"), layout);
}

void TCrtIdxForm::setDefinition(const IdxListRow &row)
{
    const auto item = [&row](IndexScript::SubItem position) { return row.subItems.value(position).trimmed(); };
    LibName->setEditText(item(IndexScript::FileLibrary));
    LibLabel->setText(item(IndexScript::FileLibrary));
    FileName->setEditText(item(IndexScript::File));
    FileLabel->setText(item(IndexScript::File));
    IdxLib->setEditText(item(IndexScript::IndexLibrary));
    IdxName->setText(row.caption.trimmed());
    LimitedText::set(IdxDesc, item(IndexScript::Description), QStringLiteral("index description"));
    const QString type = item(IndexScript::TypeCode);
    (type == QLatin1String("E")   ? EVIType
     : type == QLatin1String("U") ? UnqKeyType
     : type == QLatin1String("N") ? NullKeyType
                                  : KeyType)
        ->setChecked(true);
    KeyFields->clear();
    for (const IndexKeys::Key &key : IndexKeys::parse(item(IndexScript::KeyList)))
        new QTreeWidgetItem(KeyFields, {key.field, key.order, key.field});
}

QString TCrtIdxForm::typeCode() const
{
    // Any code but E, U or N, here "B", makes IndexScript::createPrefix write a plain CREATE
    // INDEX.
    return EVIType->isChecked() ? QStringLiteral("E")
           : KeyType->isChecked() ? QStringLiteral("B")
           : NullKeyType->isChecked() ? QStringLiteral("N")
                                      : QStringLiteral("U");
}

IdxListRow TCrtIdxForm::definition() const
{
    QList<IndexKeys::Key> keys;
    // Key order is the list's row order; only the field and order columns are kept.
    for (int i = 0; i < KeyFields->topLevelItemCount(); ++i)
        keys << IndexKeys::Key{KeyFields->topLevelItem(i)->text(0), KeyFields->topLevelItem(i)->text(1)};
    // The sub-items follow SubItem order. Library and file come from LibLabel and FileLabel, the
    // last values chosen, not from the pickers' current text.
    return {IdxName->text(),
            {trimmedText(IdxLib), IdxDesc->text(), LibLabel->text(), FileLabel->text(), typeCode(),
             IndexKeys::build(keys), Distinct->text()}};
}

QString TCrtIdxForm::GenSql() const
{
    IdxListRow row = definition();
    row.subItems[IndexScript::TypeCode] = typeCode();
    // GenSql takes the library and file from the pickers' current text, so View SQL shows what is
    // typed even before it has been chosen.
    row.subItems[IndexScript::FileLibrary] = trimmedText(LibName);
    row.subItems[IndexScript::File] = trimmedText(FileName);
    return IndexScript::GenSql(row);
}

void TCrtIdxForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_activated makes FormActivate run on the first show only.
    if (!m_activated)
        FormActivate();
}

void TCrtIdxForm::FormActivate()
{
    m_activated = true;
    // The file picker is pointed at the library shown when the dialog opens.
    FileName->LibraryName = trimmedText(LibName);
    if (!FastPath)
        return;
    // On the fast path the definition is already filled in, so TypeLabel is set from the checked
    // radio button and the wizard jumps to the summary.
    SetIndexCaption();
    Wizard->setCurrentWidget(SummaryPage);
    WizardChange();
    IdxName->setFocus();
}

// Picking from a list or leaving the picker chooses the library or the file.
bool TCrtIdxForm::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the file picker makes it list the files of the library typed at that moment.
    if (event->type() == QEvent::FocusIn && watched == FileName)
        FileName->LibraryName = trimmedText(LibName);
    if (event->type() == QEvent::FocusOut && (watched == LibName || watched == FileName)) {
        auto *picker = static_cast<TBsObjCombo *>(watched);
        // Leaving a picker upper-cases its text. It counts as a pick only when the text differs
        // from the label, so downstream lists are cleared once per real change.
        picker->setEditText(picker->currentText().toUpper());
        if (watched == LibName && trimmedText(LibName) != LibLabel->text())
            LibNameClick();
        else if (watched == FileName && trimmedText(FileName) != FileLabel->text())
            FileNameClick();
    }
    // The event is always passed on, never consumed.
    return QDialog::eventFilter(watched, event);
}

void TCrtIdxForm::WizardChange()
{
    QWidget *page = Wizard->currentWidget();
    // Back is hidden on the intro page and, on the fast path, on the summary page, where
    // EditDetails leads back instead.
    BackButton->setVisible(page != IntroPage && (page != SummaryPage || !FastPath));
    NextButton->setVisible(page != SummaryPage);
    if (page == TypePage) {
        // The versions compare as text in the same "VxxRxxMxx" form: "V04R02M00" disables EVI and
        // "V05R01M00" enables it.
        EVIType->setEnabled(Levels.As400Version >= QLatin1String("V04R03M00"));
    } else if (page == FieldPage) {
        LoadFields();
    } else if (page == SummaryPage) {
        EditDetails->setVisible(FastPath);
        // KeySummary is rebuilt from KeyFields on every arrival, so it shows the latest additions,
        // removals and moves.
        KeySummary->clear();
        for (int i = 0; i < KeyFields->topLevelItemCount(); ++i)
            new QTreeWidgetItem(KeySummary, {KeyFields->topLevelItem(i)->text(0), KeyFields->topLevelItem(i)->text(1)});
    }
}

bool TCrtIdxForm::refuse(const QString &text, QWidget *focus)
{
    Dialogs::showMessage(text);
    if (focus)
        focus->setFocus();
    // Always false; callers use refuse only to show the message and move the focus.
    return false;
}

void TCrtIdxForm::NextClick()
{
    QWidget *page = Wizard->currentWidget();
    // The order is Intro, Index, Type, Field, Summary; Next is hidden on the summary. From the
    // schedule page Next goes to the type page, and from TabSheet1 it does nothing.
    if (page == IntroPage) {
        Wizard->setCurrentWidget(IndexPage);
    } else if (page == IndexPage) {
        if (trimmedText(LibName).isEmpty())
            refuse(QStringLiteral("A valid library name is required."), LibName);
        else if (trimmedText(FileName).isEmpty())
            refuse(QStringLiteral("A valid file name is required."), FileName);
        else
            Wizard->setCurrentWidget(TypePage);
    } else if (page == TypePage) {
        // TypeLabel is set on leaving the type page, so the summary shows the choice made there.
        SetIndexCaption();
        Wizard->setCurrentWidget(FieldPage);
    } else if (page == FieldPage) {
        if (KeyFields->topLevelItemCount() == 0)
            refuse(QStringLiteral("At least one key field is required."), KeyFields);
        else
            Wizard->setCurrentWidget(SummaryPage);
    } else if (page == SchedPage) {
        Wizard->setCurrentWidget(TypePage);
    }
}

void TCrtIdxForm::BackClick()
{
    QWidget *page = Wizard->currentWidget();
    QWidget *previous = page == IndexPage     ? IntroPage
                        : page == TypePage    ? IndexPage
                        : page == FieldPage   ? TypePage
                        : page == SummaryPage ? FieldPage
                        : page == SchedPage   ? SummaryPage
                                              : nullptr;
    // IntroPage and TabSheet1 have no previous page, so Back does nothing there.
    if (previous)
        Wizard->setCurrentWidget(previous);
}

void TCrtIdxForm::SetIndexCaption()
{
    // The four buttons share one group box and are auto-exclusive, so at most one sets the label.
    for (QRadioButton *type : {EVIType, KeyType, NullKeyType, UnqKeyType}) {
        if (type->isChecked())
            TypeLabel->setText(type->text());
    }
}

void TCrtIdxForm::clearFileChoice()
{
    LibLabel->setText(trimmedText(LibName));
    // The index library follows the file's library only while the index name is empty.
    if (IdxName->text().isEmpty())
        IdxLib->setEditText(trimmedText(LibName));
    // Emptying FieldList makes LoadFields query again on the next arrival at the field page. The
    // keys and the index list of the old file go with it.
    FieldList->clear();
    KeyFields->clear();
    IdxList->clear();
}

void TCrtIdxForm::LibNameClick()
{
    FileName->LibraryName = trimmedText(LibName);
    // A new library makes the typed file meaningless, so the picker's list and text are both
    // cleared.
    FileName->clear();
    FileName->setEditText(QString());
    clearFileChoice();
}

void TCrtIdxForm::FileNameClick()
{
    FileName->LibraryName = trimmedText(LibName);
    FileLabel->setText(trimmedText(FileName));
    clearFileChoice();
}

QString TCrtIdxForm::ReturnIdxType(const QString &attribute, const QString &uniqueness)
{
    // PF and LF are named; other attributes than IX are shown as they stand. An IX is a unique
    // index for U or V, an EVI index for E, else a plain index.
    if (attribute == QLatin1String("PF"))
        return QStringLiteral("Physical file");
    if (attribute == QLatin1String("LF"))
        return QStringLiteral("Logical file");
    if (attribute != QLatin1String("IX"))
        return attribute;
    if (uniqueness == QLatin1String("U") || uniqueness == QLatin1String("V"))
        return QStringLiteral("Unique index");
    if (uniqueness == QLatin1String("E"))
        return QStringLiteral("EVI index");
    return QStringLiteral("Index");
}

void TCrtIdxForm::ShowIndexes()
{
    // The names are upper-cased and written back so the pickers show what was queried.
    const QString file = trimmedText(FileName).toUpper();
    const QString library = trimmedText(LibName).toUpper();
    FileName->setEditText(file);
    LibName->setEditText(library);
    IdxList->clear();
    // A name that fails isName is not sent to the host, and the list stays empty.
    if (!IndexDefinitionCheck::isName(file) || !IndexDefinitionCheck::isName(library))
        return;
    // The first SELECT lists the access paths that depend on the file; the second lists the file's
    // own keys. UNION columns take the first SELECT's names, so DBFFDP and DBFLDP hold DBKFIL and
    // DBKLIB for the second part. The ordering puts each path's rows together, with key position
    // (column 7) last.
    const std::unique_ptr<TBsResults> found = HostQuery::select(
        m_connection,
        QStringLiteral(
            "SELECT QADBFDEP.DBFFIL, QADBFDEP.DBFLIB, QADBFDEP.DBFLDP,QADBFDEP.DBFFDP, QADBXREF.DBXATR , "
            "QADBKFLD.DBKFLD,QADBKFLD.DBKPOS, QADBKFLD.DBKORD, DATE(QADBXREF.DBXATS) AS CRTDATE, QADBXREF.DBXUNQ "
            "FROM QADBFDEP, QADBKFLD, QADBXREF WHERE QADBFDEP.DBFLDP = QADBKFLD.DBKLIB AND QADBFDEP.DBFFDP = "
            "QADBKFLD.DBKFIL AND QADBFDEP.DBFLDP = QADBXREF.DBXLIB AND QADBFDEP.DBFFDP = QADBXREF.DBXFIL AND "
            "QADBFDEP.DBFFIL = %1 AND QADBFDEP.DBFLIB = %2 UNION SELECT QADBXREF.DBXFIL, QADBXREF.DBXLIB, "
            "QADBKFLD.DBKLIB,QADBKFLD.DBKFIL, QADBXREF.DBXATR, QADBKFLD.DBKFLD, QADBKFLD.DBKPOS,QADBKFLD.DBKORD, "
            "DATE(QADBXREF.DBXATS) AS CRTDATE, QADBXREF.DBXUNQ FROM QADBXREF, QADBKFLD WHERE QADBXREF.DBXFIL = "
            "QADBKFLD.DBKFIL AND QADBXREF.DBXLIB = QADBKFLD.DBKLIB AND QADBXREF.DBXLIB = %2 AND QADBXREF.DBXFIL = "
            "%1 ORDER BY 9,1,2,3,4,7")
            .arg(SqlText::quoted(file), SqlText::quoted(library)));
    const TBsResults &results = *found;
    const auto at = [&results](const QString &column, int row) { return results.GetValue(column, row); };
    QTreeWidgetItem *item = nullptr;
    QStringList keys;
    for (int row = 0; row < results.rowCount(); ++row) {
        const QString dependent = at(QStringLiteral("DBFFDP"), row);
        const QString dependentLibrary = at(QStringLiteral("DBFLDP"), row);
        // A new item starts whenever the dependent file or library changes; later rows of the same
        // path only add keys.
        if (!item || item->text(0) != dependent || item->text(1) != dependentLibrary) {
            item = new QTreeWidgetItem(IdxList, {dependent, dependentLibrary,
                                                 ReturnIdxType(at(QStringLiteral("DBXATR"), row),
                                                               at(QStringLiteral("DBXUNQ"), row)),
                                                 at(QStringLiteral("CRTDATE"), row)});
            keys.clear();
        }
        keys << at(QStringLiteral("DBKFLD"), row) + QStringLiteral(" (") + at(QStringLiteral("DBKORD"), row) + u')';
        // The key column is rewritten after each row, giving "FLD1 (o1), FLD2 (o2)" in
        // key-position order.
        item->setText(4, keys.join(QStringLiteral(", ")));
    }
}

void TCrtIdxForm::LoadFields()
{
    // The fields are queried only while the list is empty; clearFileChoice empties it when the
    // library or file changes.
    if (FieldList->topLevelItemCount() > 0)
        return;
    const QString file = trimmedText(FileName).toUpper();
    const QString library = trimmedText(LibName).toUpper();
    FileName->setEditText(file);
    LibName->setEditText(library);
    if (!IndexDefinitionCheck::isName(file) || !IndexDefinitionCheck::isName(library))
        return;
    const std::unique_ptr<TBsResults> found = HostQuery::select(
        m_connection,
        QStringLiteral("SELECT DBIFLD, DBITXT, DBIHDG, DBIREM FROM QADBIFLD WHERE DBILIB = %1 AND DBIFIL = %2")
            .arg(SqlText::quoted(library), SqlText::quoted(file)));
    const TBsResults &results = *found;
    for (int row = 0; row < results.rowCount(); ++row) {
        const QString field = results.GetValue(QStringLiteral("DBIFLD"), row);
        // The description is the first non-blank of DBIREM, DBITXT and DBIHDG, and falls back to
        // the field name.
        new QTreeWidgetItem(FieldList, {field, firstNonBlank({results.GetValue(QStringLiteral("DBIREM"), row),
                                                              results.GetValue(QStringLiteral("DBITXT"), row),
                                                              results.GetValue(QStringLiteral("DBIHDG"), row), field})});
    }
}

void TCrtIdxForm::moveKeys(const QString &order)
{
    // i advances only past unselected items; taking an item out shifts the next one into slot i.
    for (int i = 0; i < FieldList->topLevelItemCount();) {
        QTreeWidgetItem *field = FieldList->topLevelItem(i);
        if (!field->isSelected()) {
            ++i;
            continue;
        }
        // The third column keeps the field's description so RemoveClick can give it back.
        new QTreeWidgetItem(KeyFields, {field->text(0), order, field->text(1)});
        delete FieldList->takeTopLevelItem(i);
    }
}

void TCrtIdxForm::AscendClick()
{
    moveKeys(QStringLiteral("Asc"));
}

void TCrtIdxForm::DescendClick()
{
    moveKeys(QStringLiteral("Desc"));
}

void TCrtIdxForm::RemoveClick()
{
    for (int i = 0; i < KeyFields->topLevelItemCount();) {
        QTreeWidgetItem *key = KeyFields->topLevelItem(i);
        if (!key->isSelected()) {
            ++i;
            continue;
        }
        // The removed key returns with its description from column 2; FieldList's sorting puts it
        // back in name order.
        new QTreeWidgetItem(FieldList, {key->text(0), key->text(2)});
        delete KeyFields->takeTopLevelItem(i);
    }
}

void TCrtIdxForm::updateMoveButtons()
{
    // Moving up or down needs exactly one selected key.
    const bool single = KeyFields->selectedItems().size() == 1;
    MoveUp->setEnabled(single);
    MoveDown->setEnabled(single);
}

void TCrtIdxForm::swapKey(int offset)
{
    const QList<QTreeWidgetItem *> selected = KeyFields->selectedItems();
    if (selected.size() != 1)
        return;
    const int row = KeyFields->indexOfTopLevelItem(selected.first());
    const int other = row + offset;
    // A key already at the top or bottom stays where it is.
    if (other < 0 || other >= KeyFields->topLevelItemCount())
        return;
    QTreeWidgetItem *item = KeyFields->takeTopLevelItem(row);
    KeyFields->insertTopLevelItem(other, item);
    // Reselecting the moved item keeps it the single selected key, so repeated clicks keep moving
    // it and the buttons stay enabled.
    KeyFields->clearSelection();
    item->setSelected(true);
    KeyFields->setCurrentItem(item);
}

void TCrtIdxForm::MoveUpClick()
{
    swapKey(-1);
}

void TCrtIdxForm::MoveDownClick()
{
    swapKey(1);
}

void TCrtIdxForm::Button7Click()
{
    TShowSqlForm viewer(this);
    // The viewer shows GenSql, which takes the library and file from the pickers' current text.
    viewer.SqlText->setPlainText(GenSql());
    Dialogs::execModal(&viewer);
}

void TCrtIdxForm::Button10Click()
{
    if (IdxName->text().trimmed().isEmpty())
        refuse(QStringLiteral("A valid index name is required."), IdxName);
    else if (trimmedText(IdxLib).isEmpty())
        refuse(QStringLiteral("A valid index library name is required."), IdxLib);
    else
        accept();
}

void TCrtIdxForm::EditDetailsClick()
{
    // Leaving the fast path shows Back on the summary page again and hides EditDetails on the next
    // arrival there.
    FastPath = false;
    Wizard->setCurrentWidget(IndexPage);
}

void TCrtIdxForm::Button9Click()
{
    const IndexSchedule::Job job{JobName->text().trimmed(), trimmedText(Jobd), trimmedText(JobdLib)};
    if (job.name.isEmpty())
        return void(refuse(QStringLiteral("Job name is required."), JobName));
    if (job.description.isEmpty())
        return void(refuse(QStringLiteral("Job description is required."), Jobd));
    if (job.library.isEmpty())
        return void(refuse(QStringLiteral("Job description library is required."), JobdLib));
    // Each name must pass isName; whichever one fails, the focus goes to JobName.
    for (const QString &name : {job.name, job.description, job.library}) {
        if (!IndexDefinitionCheck::isName(name))
            return void(refuse(IndexDefinitionCheck::badName(name), JobName));
    }
    const QDate today = QDate::currentDate();
    // Dates compare by day, and the time is checked only for today, so a later date may have any
    // time.
    if (SchedDate->date() < today)
        return void(refuse(QStringLiteral("The date specified has already past."), SchedDate));
    if (SchedDate->date() == today && SchedTime->time() < QTime::currentTime())
        return void(refuse(QStringLiteral("The start time specified has already past."), SchedTime));
    // The check uses the pickers' current library and file. A non-empty problem text is shown as
    // the message.
    IdxListRow row = definition();
    row.subItems[IndexScript::FileLibrary] = trimmedText(LibName);
    row.subItems[IndexScript::File] = trimmedText(FileName);
    const QString problem = IndexDefinitionCheck::problem(row);
    if (!problem.isEmpty())
        return void(refuse(problem, IdxName));
    TGenId ids(m_connection);
    const int statementId = ids.GetId();
    // A second id is drawn only after the first succeeded. Either one being negative ends the
    // method without a message.
    const int scheduleId = statementId < 0 ? -1 : ids.GetId();
    if (scheduleId < 0)
        return;
    // The program library qualifies the build command written into the scheduler entry.
    const QString programLibrary = Levels.ProgramLibrary;
    // The statement is of use only to its entry: both are stored or neither.
    const UnitOfWork::Outcome stored = UnitOfWork::run(
        m_connection,
        {QStringLiteral("INSERT INTO YKSQL VALUES(%1,%2)").arg(statementId).arg(SqlText::quoted(GenSql())),
         IndexSchedule::buildEntry(scheduleId, job, SchedDate->date(), SchedTime->time(), FileLabel->text(),
                                   LibLabel->text(), IndexSchedule::buildCommand(programLibrary, statementId, scheduleId))});
    // When the unit of work does not commit, its message follows the fixed text and the dialog
    // stays open.
    if (!stored.committed)
        return void(refuse(QStringLiteral("The index build could not be scheduled:  ") + stored.message, nullptr));
    // Scheduled is a result separate from accept, so the caller can tell that the build is
    // scheduled rather than done.
    done(Scheduled);
}

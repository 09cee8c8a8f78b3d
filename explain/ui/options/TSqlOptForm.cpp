/*
 * The SQL options dialog builds its tab pages, fills them from SqlOptionsModel::load on the
 * owner's options, and reads them back into a model on Apply or OK. The model validates and
 * applies itself, and the owner's options are replaced only when no problem is reported. The query
 * options setting pages and the user defined page exist only when ExplainOptions::hasSettings
 * holds for the owner's version, and the Parallelism tab is then hidden. Adding a library goes
 * through the model's addLibrary, while a font change acts at once on the owner's SQL text editor
 * rather than waiting for Apply.
 */
#include "explain/ui/options/TSqlOptForm.h"

#include "clientshell/HelpFile.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "platform/WidgetGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

// With NoInsert, text typed into an editable list is never added as an item; it is read back
// through currentText.
QComboBox *choice(const QString &name, const QStringList &items, bool editable, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    return box;
}

// The radio button of a code ("1", "2", "3"); nothing for another code.
void check(const QList<QRadioButton *> &buttons, const QString &code)
{
    // Code "1" checks the first button; "0", a code past the last button or a non-number checks
    // nothing, leaving the group's previous button checked.
    bool ok = false;
    const int index = code.toInt(&ok) - 1;
    if (ok && index >= 0 && index < buttons.size())
        buttons.at(index)->setChecked(true);
}

// The inverse of check: the checked button's position plus one, or fallback when no button is
// checked.
QString code(const QList<QRadioButton *> &buttons, const QString &fallback)
{
    for (int index = 0; index < buttons.size(); ++index) {
        if (buttons.at(index)->isChecked())
            return QString::number(index + 1);
    }
    return fallback;
}

} // namespace

TSqlOptForm::TSqlOptForm(Owner owner, QWidget *parent)
    : QDialog(parent)
    , m_owner(std::move(owner))
    , m_hasSettings(ExplainOptions::hasSettings(m_owner.As400Version))
{
    setWindowTitle(QStringLiteral("SQL Options"));
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("ExtPageControl1"));
    pages->addTab(queryPlanPage(), QStringLiteral("Query plan"));
    pages->addTab(libraryListPage(), QStringLiteral("Library list"));
    pages->addTab(recordPage(), QStringLiteral("Record processing"));
    pages->addTab(statementPage(), QStringLiteral("Statement options"));
    const int parallel = pages->addTab(parallelismPage(), QStringLiteral("Parallelism"));
    pages->addTab(fontPage(), QStringLiteral("Font"));
    if (m_hasSettings) {
        // The PARALLEL_DEGREE setting page replaces the Parallelism tab. QUERY_TIME_LIMIT still
        // gets its page and list but stays hidden, so settingLists keeps one list per settingPages
        // entry and that value still round-trips.
        pages->setTabVisible(parallel, false);
        for (const SqlOptionsModel::Setting &setting : SqlOptionsModel::settingPages()) {
            const int page = pages->addTab(settingPage(setting), setting.name);
            pages->setTabVisible(page, setting.name != QLatin1String("QUERY_TIME_LIMIT"));
        }
        pages->addTab(userDefinedPage(), QStringLiteral("User defined"));
    }
    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    auto *cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    auto *apply = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    auto *help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("HelpButton"));
    connect(help, &QPushButton::clicked, this, &TSqlOptForm::HelpClick);
    auto *helpKey = new QShortcut(QKeySequence::HelpContents, this);
    connect(helpKey, &QShortcut::activated, this, &TSqlOptForm::HelpClick);
    connect(ok, &QPushButton::clicked, this, &TSqlOptForm::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &TSqlOptForm::Apply);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);
    // Called only after every page exists, since showModel touches every control and settingLists
    // must already be complete.
    showModel(SqlOptionsModel::load(*m_owner.options, m_hasSettings));
    pages->setCurrentIndex(0);
}

QWidget *TSqlOptForm::queryPlanPage()
{
    auto *page = new QWidget;
    estimate = namedControl<QRadioButton>(QStringLiteral("estimate"),
                                   QStringLiteral("Quick plan generation (fast but may return only partial information)"),
                                   page);
    actual = namedControl<QRadioButton>(QStringLiteral("actual"), QStringLiteral("Complete plan generation"), page);
    limit = namedControl<QRadioButton>(QStringLiteral("limit"),
                                QStringLiteral("Complete plan unless estimated time is longer than specified"), page);
    minutes = new QLineEdit(QStringLiteral("1"), page);
    minutes->setObjectName(QStringLiteral("minutes"));
    IdxOpt = namedControl<QCheckBox>(QStringLiteral("IdxOpt"), QStringLiteral("Show index optimization information"), page);
    auto *limitRow = new QWidget(page);
    auto *row = new QHBoxLayout(limitRow);
    row->addWidget(new QLabel(QStringLiteral("Query limit"), limitRow));
    // Moving the edit into limitRow lets planChanged enable or disable the label, edit and unit
    // together as that row's children.
    minutes->setParent(limitRow);
    row->addWidget(minutes);
    row->addWidget(new QLabel(QStringLiteral("Minutes"), limitRow));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(widgetGroup(QStringLiteral(" Query plan generation and analysis "), {estimate, actual, limit, limitRow}, page));
    layout->addWidget(IdxOpt);
    // Only user clicks are connected; showModel calls planChanged itself after setting the plan.
    for (QRadioButton *button : {estimate, actual, limit})
        connect(button, &QRadioButton::clicked, this, &TSqlOptForm::planChanged);
    return page;
}

QWidget *TSqlOptForm::libraryListPage()
{
    auto *page = new QWidget;
    NewLib = new TBsObjCombo(page);
    NewLib->setObjectName(QStringLiteral("NewLib"));
    // The edit offers *LIB objects from QSYS over the owner's connection, starting at QGPL.
    NewLib->System = m_owner.connection;
    NewLib->LibraryName = QStringLiteral("QSYS");
    NewLib->ObjectType = QStringLiteral("*LIB");
    NewLib->setEditText(QStringLiteral("QGPL"));
    LibList = new QListWidget(page);
    LibList->setObjectName(QStringLiteral("LibList"));
    DftLibList = namedControl<QCheckBox>(QStringLiteral("DftLibList"),
                                  QStringLiteral("Use default library list of the job instead of specifying the list here"),
                                  page);
    auto *add = new QPushButton(QStringLiteral("Add >>"), page);
    auto *remove = new QPushButton(QStringLiteral("<< Remove"), page);
    auto *up = new QPushButton(QStringLiteral("Move up"), page);
    auto *down = new QPushButton(QStringLiteral("Move down"), page);
    auto *box = new QGroupBox(QStringLiteral(" Current library list "), page);
    auto *grid = new QHBoxLayout(box);
    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("Library"), NewLib);
    auto *middle = new QVBoxLayout;
    for (QPushButton *button : {add, remove, up, down})
        middle->addWidget(button);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("User library list"), box));
    right->addWidget(LibList);
    grid->addLayout(left);
    grid->addLayout(middle);
    grid->addLayout(right);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addWidget(DftLibList);
    connect(add, &QPushButton::clicked, this, &TSqlOptForm::AddClick);
    connect(remove, &QPushButton::clicked, this, &TSqlOptForm::RemoveClick);
    connect(up, &QPushButton::clicked, this, [this] { MoveClick(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveClick(1); });
    return page;
}

QWidget *TSqlOptForm::recordPage()
{
    auto *page = new QWidget;
    yes = namedControl<QRadioButton>(QStringLiteral("yes"),
                              QStringLiteral("Allow an intermediate copy only when absolutly necessary (*YES)"), page);
    no = namedControl<QRadioButton>(
        QStringLiteral("no"),
        QStringLiteral("Do not allow an intermediate copy; return error if query cannot be performed (*NO)"), page);
    optimize = namedControl<QRadioButton>(
        QStringLiteral("optimize"),
        QStringLiteral("Use an intermediate copy whenever it is considered the best alternative (*OPTIMIZE)"), page);
    read = namedControl<QRadioButton>(
        QStringLiteral("read"),
        QStringLiteral("Use multi-row retrieval only when there is no chance of updates or ROLLBACK (*READ)"), page);
    none = namedControl<QRadioButton>(QStringLiteral("none"), QStringLiteral("Do not use multi-row retreival (*NONE)"), page);
    allread = namedControl<QRadioButton>(QStringLiteral("allread"),
                                  QStringLiteral("Use multi-row retrieval whenever possible (*ALLREAD)"), page);
    // These defaults stay checked when the stored code matches no button in the group.
    optimize->setChecked(true);
    allread->setChecked(true);
    auto *layout = new QVBoxLayout(page);
    // The group order defines the codes: yes, no and optimize are "1" to "3", as are read, none
    // and allread. showModel and model pass the same order.
    layout->addWidget(widgetGroup(QStringLiteral(" Allow intermediate results (ALWCPYDTA) "), {yes, no, optimize}, page));
    layout->addWidget(widgetGroup(QStringLiteral(" Allow multi-row record retrieval (ALWBLK) "), {read, none, allread}, page));
    return page;
}

QWidget *TSqlOptForm::statementPage()
{
    auto *page = new QWidget;
    Commit = choice(QStringLiteral("Commit"), SqlOptionsModel::commitItems(), false, page);
    SqlNaming = choice(QStringLiteral("SqlNaming"), SqlOptionsModel::namingItems(), false, page);
    RowLimit = new QLineEdit(QStringLiteral("50"), page);
    RowLimit->setObjectName(QStringLiteral("RowLimit"));
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Isolation level"), Commit);
    form->addRow(QStringLiteral("Naming convention"), SqlNaming);
    form->addRow(QStringLiteral("Maximum number of records to return when returning records "), RowLimit);
    return page;
}

QWidget *TSqlOptForm::parallelismPage()
{
    auto *page = new QWidget;
    parallelism = choice(QStringLiteral("parallelism"), SqlOptionsModel::parallelismItems(), false, page);
    tasks = new QLineEdit(QStringLiteral("2"), page);
    tasks->setObjectName(QStringLiteral("tasks"));
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Parallel processing degree allowed"), parallelism);
    form->addRow(QStringLiteral("Maximum # tasks"), tasks);
    return page;
}

QWidget *TSqlOptForm::fontPage()
{
    auto *page = new QWidget;
    SqlTextFont = new QLabel(m_owner.sqlText->font().family(), page);
    SqlTextFont->setObjectName(QStringLiteral("SqlTextFont"));
    auto *setFont = new QPushButton(QStringLiteral("Set font"), page);
    setFont->setObjectName(QStringLiteral("SetFont"));
    ColorCode = namedControl<QCheckBox>(QStringLiteral("ColorCode"), QStringLiteral("Color code SQL syntax"), page);
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Current font "), SqlTextFont);
    form->addRow(QString(), setFont);
    form->addRow(ColorCode);
    connect(setFont, &QPushButton::clicked, this, &TSqlOptForm::SetFontClick);
    return page;
}

QWidget *TSqlOptForm::settingPage(const SqlOptionsModel::Setting &setting)
{
    auto *page = new QWidget;
    auto *explanation = new QLabel(setting.explanation, page);
    explanation->setWordWrap(true);
    // Editable, so a number or an unlisted value can be typed. Lists are appended in settingPages
    // order, which showModel and model rely on for indexing.
    QComboBox *list = choice(setting.name, setting.items, true, page);
    list->setEditText(QStringLiteral("*DEFAULT"));
    settingLists << list;
    auto *form = new QFormLayout(page);
    form->addRow(explanation);
    form->addRow(setting.caption, list);
    return page;
}

QWidget *TSqlOptForm::userDefinedPage()
{
    auto *page = new QWidget;
    settingEdit = new QLineEdit(page);
    settingEdit->setObjectName(QStringLiteral("settingEdit"));
    valueEdit = new QLineEdit(page);
    valueEdit->setObjectName(QStringLiteral("valueEdit"));
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Setting"), settingEdit);
    form->addRow(QStringLiteral("Value"), valueEdit);
    return page;
}

void TSqlOptForm::showModel(const SqlOptionsModel &model)
{
    estimate->setChecked(model.plan == SqlOptionsModel::Plan::Quick);
    actual->setChecked(model.plan == SqlOptionsModel::Plan::Complete);
    limit->setChecked(model.plan == SqlOptionsModel::Plan::Limit);
    minutes->setText(model.minutes);
    // Must follow the plan and minutes, since for a plan other than Limit it overwrites minutes
    // with "0" and disables the row.
    planChanged();
    IdxOpt->setChecked(model.idxOpt);
    DftLibList->setChecked(model.defaultLibList);
    LibList->clear();
    LibList->addItems(model.libraries);
    check({yes, no, optimize}, model.alwcpydta);
    check({read, none, allread}, model.alwblk);
    // On a non-editable list this selects the matching item, and a text with no match leaves the
    // selection as it was.
    Commit->setCurrentText(model.commit);
    SqlNaming->setCurrentIndex(model.naming);
    RowLimit->setText(model.rowLimit);
    parallelism->setCurrentText(model.parallelism);
    tasks->setText(model.tasks);
    ColorCode->setChecked(model.colorCode);
    for (int index = 0; index < settingLists.size() && index < model.settings.size(); ++index) {
        // findText returns -1 for an unlisted value, and setCurrentIndex(-1) clears the selection.
        // setEditText runs after it so the stored text is still shown, whether listed or not.
        const qsizetype item = settingLists.at(index)->findText(model.settings.at(index));
        settingLists.at(index)->setCurrentIndex(int(item));
        settingLists.at(index)->setEditText(model.settings.at(index));
    }
    // The user defined edits exist only with settings; without them these pointers were never set.
    if (m_hasSettings) {
        settingEdit->setText(model.settingUdt);
        valueEdit->setText(model.valueUdt);
    }
}

SqlOptionsModel TSqlOptForm::model() const
{
    SqlOptionsModel model;
    // Neither Complete nor Limit checked counts as Quick.
    model.plan = actual->isChecked() ? SqlOptionsModel::Plan::Complete
                 : limit->isChecked() ? SqlOptionsModel::Plan::Limit
                                      : SqlOptionsModel::Plan::Quick;
    model.minutes = minutes->text();
    model.idxOpt = IdxOpt->isChecked();
    model.defaultLibList = DftLibList->isChecked();
    for (int row = 0; row < LibList->count(); ++row)
        model.libraries << LibList->item(row)->text();
    // With no button checked, the stored code is kept.
    model.alwcpydta = code({yes, no, optimize}, m_owner.options->Alwcpydta);
    model.alwblk = code({read, none, allread}, m_owner.options->AlwBlk);
    model.commit = Commit->currentText();
    model.naming = SqlNaming->currentIndex();
    model.rowLimit = RowLimit->text();
    model.parallelism = parallelism->currentText();
    model.tasks = tasks->text();
    model.colorCode = ColorCode->isChecked();
    // settingLists is empty without settings, so settings stays empty too.
    for (const QComboBox *list : settingLists)
        model.settings << list->currentText();
    if (m_hasSettings) {
        model.settingUdt = settingEdit->text();
        model.valueUdt = valueEdit->text();
    }
    return model;
}

void TSqlOptForm::planChanged()
{
    const bool limited = limit->isChecked();
    // Zeroing minutes for the other plans matches the "0" that applied stores for them.
    if (!limited)
        minutes->setText(QStringLiteral("0"));
    // findChildren is recursive over limitRow: both labels and the minutes edit.
    for (QWidget *widget : minutes->parentWidget()->findChildren<QWidget *>())
        widget->setEnabled(limited);
}

bool TSqlOptForm::Apply()
{
    QString problem;
    const ExplainOptions options = model().applied(*m_owner.options, m_hasSettings, &problem);
    // On a problem the owner's options are left untouched and the dialog stays open, since OkClick
    // accepts only on true.
    if (!problem.isEmpty()) {
        Dialogs::showMessage(problem);
        return false;
    }
    *m_owner.options = options;
    return true;
}

void TSqlOptForm::OkClick()
{
    if (Apply())
        accept();
}

void TSqlOptForm::HelpClick()
{
    HelpFile::show(HelpFile::sqlOptions());
}

void TSqlOptForm::AddClick()
{
    // The library is added to a model of the current controls, so unapplied reordering and
    // removals are kept and the list is redrawn from the model.
    SqlOptionsModel current = model();
    if (const QString problem = current.addLibrary(NewLib->currentText(), m_owner.ProgramLibrary, m_owner.DataLibrary);
        !problem.isEmpty()) {
        Dialogs::showMessage(problem);
        return;
    }
    DftLibList->setChecked(current.defaultLibList);
    LibList->clear();
    LibList->addItems(current.libraries);
}

void TSqlOptForm::RemoveClick()
{
    // takeItem returns null when nothing is selected, so the click does nothing; otherwise the
    // unique_ptr deletes the taken item.
    const std::unique_ptr<QListWidgetItem> removed(LibList->takeItem(LibList->currentRow()));
}

void TSqlOptForm::MoveClick(int step)
{
    const int row = LibList->currentRow();
    const int target = row + step;
    // The first row cannot move up and the last cannot move down: with 3 rows, row 2 and step 1
    // give target 3, which is ignored.
    if (row < 0 || target < 0 || target >= LibList->count())
        return;
    LibList->insertItem(target, LibList->takeItem(row));
    LibList->setCurrentRow(target);
}

void TSqlOptForm::SetFontClick()
{
    QFontDialog dialog(m_owner.sqlText->font(), this);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // The font goes straight to the editor, so Cancel does not undo it.
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return;
    const QFont font = dialog.selectedFont();
    QTextEdit *text = m_owner.sqlText;
    text->setFont(font);
    text->document()->setDefaultFont(font);
    // Only family and point size are merged, into all existing text and the typing format, so
    // other character properties of the text (such as its syntax colors) are kept.
    QTextCharFormat format;
    format.setFontFamilies({font.family()});
    format.setFontPointSize(font.pointSizeF());
    QTextCursor all(text->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
    text->mergeCurrentCharFormat(format);
    SqlTextFont->setText(font.family());
}

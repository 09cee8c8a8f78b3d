/*
 * Builds a five-tab editor for one report of the analysis catalogue and moves its fields to and
 * from a ReportEntry. LoadReport reads a stored report into the widgets, firstFailure checks them
 * in a fixed order, entry collects them, and Apply runs the checks and a permission test before
 * writing through AnalysisCatalogue. The navigation description has no visible field: it is copied
 * from the description when that field loses focus, and again in Apply. Constructing the dialog
 * and UseAsTemplate each take a fresh navigation DLO number from the catalogue.
 */
#include "usage/analysis/TRegRptForm.h"

#include "clientshell/DropDownComboBox.h"
#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "usage/analysis/AnalysisCatalogue.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Collects the texts of every row, top to bottom, in the order entry() stores them.
QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

void fill(QListWidget *list, const QStringList &items)
{
    // The list's old rows are replaced, so an empty list from the catalogue leaves it empty rather
    // than keeping stale rows.
    list->clear();
    list->addItems(items);
}

void removeSelected(QListWidget *list)
{
    // With no current row, currentRow() is -1 and takeItem returns null; deleting null does
    // nothing, so Remove with nothing selected changes nothing.
    delete list->takeItem(list->currentRow());
}

// An entry field, its list, and "Add >>" / "<< Remove" between them.
QWidget *listEditor(QWidget *field, QListWidget *list, const QString &prefix, const std::function<QString()> &text,
                    QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *add = namedButton(prefix + QStringLiteral("Add"), QStringLiteral("Add >>"), page);
    auto *remove = namedButton(prefix + QStringLiteral("Remove"), QStringLiteral("<< Remove"), page);
    // The list is the connection's context, so the connection ends with the list. text() is called
    // twice, once to test and once to add, and a blank entry is never added.
    QObject::connect(add, &QPushButton::clicked, list, [list, text] {
        if (!text().isEmpty())
            list->addItem(text());
    });
    QObject::connect(remove, &QPushButton::clicked, list, [list] { removeSelected(list); });
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    // The stretch keeps Add and Remove at the top of the column instead of spreading them over the
    // page's height.
    buttons->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    layout->addLayout(buttons);
    // The order field, buttons, list is relied on by createSqlPage, which takes item 1 as the
    // button column.
    layout->addWidget(list);
    return page;
}

const QString tokenHelp = QStringLiteral("Use &&Txxxxxxxxx to reference a temporary file.  Use &&FACTS to reference "
                                         "the master fact table.");

QLabel *helpLabel(const QString &what, QWidget *parent)
{
    // The caption's "&&" is one ampersand shown.
    auto *label = new QLabel(QString(what + QStringLiteral(".  ") + tokenHelp).replace(QStringLiteral("&&"), QStringLiteral("&")), parent);
    // Plain text keeps the single ampersands and any angle brackets literal instead of reading
    // them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// All pages are built before the buttons. Tab 3, the associated reports, is hidden, but its
// widgets still exist, so LoadReport fills RptList and entry reads it. The dialog opens on the
// Categories tab (index 2). takeDloNumber comes last because NavDlo exists only once
// createFiltersPage has run.
TRegRptForm::TRegRptForm(ToolContext context, QWidget *parent)
    : QDialog(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("TRegRptForm"));
    setWindowTitle(QStringLiteral("Register report"));
    Pages = namedWidget(new QTabWidget(this), QStringLiteral("Pages"));
    Pages->addTab(createGeneralPage(), QStringLiteral("General"));
    Pages->addTab(createSqlPage(), QStringLiteral("SQL"));
    Pages->addTab(createCategoriesPage(), QStringLiteral("Categories"));
    Pages->addTab(createAssociatedPage(), QStringLiteral("Associated reports"));
    Pages->addTab(createFiltersPage(), QStringLiteral("Filters"));
    Pages->setTabVisible(3, false);
    Pages->setCurrentIndex(2);

    auto *buttons = new QHBoxLayout;
    auto *templateButton = namedButton(QStringLiteral("TemplateButton"), QStringLiteral("Use as template for new report"), this);
    auto *ok = namedButton(QStringLiteral("OkButton"), QStringLiteral("OK"), this);
    auto *cancel = namedButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), this);
    auto *apply = namedButton(QStringLiteral("ApplyButton"), QStringLiteral("Apply"), this);
    buttons->addWidget(templateButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    connect(templateButton, &QPushButton::clicked, this, &TRegRptForm::UseAsTemplate);
    // OK closes the dialog only when Apply wrote the report. A failed check keeps the dialog open
    // with its message. The Apply button never closes the dialog.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Apply())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &TRegRptForm::Apply);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(buttons);
    resize(560, 380);
    takeDloNumber();
}

QWidget *TRegRptForm::createGeneralPage()
{
    auto *page = new QWidget(this);
    RptDesc = namedWidget(new QLineEdit(page), QStringLiteral("RptDesc"));
    RptName = namedWidget(new QLineEdit(page), QStringLiteral("RptName"));
    // The dialog's eventFilter watches this field's FocusOut to copy its text into the hidden
    // NavDesc.
    RptDesc->installEventFilter(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Description"), page));
    layout->addWidget(RptDesc);
    layout->addWidget(new QLabel(QStringLiteral("Crystal report name (no path information)"), page));
    layout->addWidget(RptName);
    layout->addStretch();
    return page;
}

QWidget *TRegRptForm::createSqlPage()
{
    auto *page = new QWidget(this);
    SqlText = namedWidget(new QPlainTextEdit(page), QStringLiteral("SqlText"));
    SqlList = namedWidget(new QListWidget(page), QStringLiteral("SqlList"));
    // Two columns side by side: the statements run down the first, then the second.
    SqlList->setFlow(QListView::TopToBottom);
    SqlList->setWrapping(true);
    // Adjust lays the items out again on every resize. Together with the grid size that
    // eventFilter sets, this keeps two columns whatever the width.
    SqlList->setResizeMode(QListView::Adjust);
    // Resizes arrive at the viewport, not at the list, so the filter is installed there.
    SqlList->viewport()->installEventFilter(this);
    auto *editor = listEditor(SqlText, SqlList, QStringLiteral("Sql"), [this] { return SqlText->toPlainText(); }, page);
    auto *update = namedButton(QStringLiteral("SqlUpdate"), QStringLiteral("Update >>"), page);
    // Item 1 of the editor's horizontal layout is its button column. Inserting at 1 puts Update
    // between Add and Remove. A change to listEditor's layout order would break this cast.
    qobject_cast<QVBoxLayout *>(editor->layout()->itemAt(1)->layout())->insertWidget(1, update);
    // Update overwrites the current row with the editor's text. With no current row, nothing
    // changes.
    connect(update, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem *item = SqlList->currentItem())
            item->setText(SqlText->toPlainText());
    });
    // Clicking a statement loads it into the editor, so a statement is changed by clicking it,
    // editing, then pressing Update.
    connect(SqlList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { SqlText->setPlainText(item->text()); });
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(editor);
    layout->addWidget(helpLabel(QStringLiteral("Preprocessing SQL"), page));
    return page;
}

QWidget *TRegRptForm::createCategoriesPage()
{
    auto *page = new QWidget(this);
    CatCombo = namedWidget(new DropDownComboBox(page), QStringLiteral("CatCombo"));
    CatCombo->setEditable(true);
    // The drop-down is refilled from the catalogue each time it opens, so categories added since
    // the dialog opened appear. The field is editable, so a new category can be typed.
    CatCombo->OnDropDown = [this] {
        CatCombo->clear();
        CatCombo->addItems(AnalysisCatalogue::categories());
    };
    CatList = namedWidget(new QListWidget(page), QStringLiteral("CatList"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Catagory description"), page));
    layout->addWidget(listEditor(CatCombo, CatList, QStringLiteral("Cat"), [this] { return CatCombo->currentText(); }, page));
    return page;
}

QWidget *TRegRptForm::createAssociatedPage()
{
    auto *page = new QWidget(this);
    RptCombo = namedWidget(new DropDownComboBox(page), QStringLiteral("RptCombo"));
    RptList = namedWidget(new QListWidget(page), QStringLiteral("RptList"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(listEditor(RptCombo, RptList, QStringLiteral("Rpt"), [this] { return RptCombo->currentText(); }, page));
    return page;
}

QWidget *TRegRptForm::createFiltersPage()
{
    auto *page = new QWidget(this);
    // The defaults are: navigation allowed, DLO shown as *NONE until takeDloNumber replaces it,
    // and SQL beginning with "SELECT * FROM ".
    AlwNav = namedWidget(new QCheckBox(QStringLiteral("Allow results for navigation"), page), QStringLiteral("AlwNav"));
    AlwNav->setChecked(true);
    NavDlo = namedWidget(new QLabel(QStringLiteral("*NONE"), page), QStringLiteral("NavDlo"));
    NavSql = namedWidget(new QLineEdit(QStringLiteral("SELECT * FROM "), page), QStringLiteral("NavSql"));
    DescCol = namedWidget(new QLineEdit(page), QStringLiteral("DescCol"));
    FilterCol = namedWidget(new DropDownComboBox(page), QStringLiteral("FilterCol"));
    FilterCol->setEditable(true);
    // The filter columns offered are the catalogue's offered fact columns, reread on each opening.
    // Any other name can be typed.
    FilterCol->OnDropDown = [this] {
        FilterCol->clear();
        FilterCol->addItems(AnalysisCatalogue::offeredFactColumns());
    };
    FilterList = namedWidget(new QListWidget(page), QStringLiteral("FilterList"));
    NoFilt = namedWidget(new QCheckBox(QStringLiteral("No filters"), page), QStringLiteral("NoFilt"));
    NavDesc = namedWidget(new QLineEdit(page), QStringLiteral("NavDesc"));
    // NavDesc is never shown. Its text follows RptDesc and is written as the navigation
    // description.
    NavDesc->setVisible(false);
    auto *dlo = new QHBoxLayout;
    dlo->addWidget(new QLabel(QStringLiteral("Navigation DLO is "), page));
    dlo->addWidget(NavDlo);
    dlo->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(AlwNav);
    layout->addLayout(dlo);
    layout->addWidget(helpLabel(QStringLiteral("Navigation SQL"), page));
    layout->addWidget(NavSql);
    layout->addWidget(new QLabel(QStringLiteral("Column value to use to represent filter condition"), page));
    layout->addWidget(DescCol);
    layout->addWidget(new QLabel(QStringLiteral("Filter columns"), page));
    layout->addWidget(listEditor(FilterCol, FilterList, QStringLiteral("Filter"), [this] { return FilterCol->currentText(); }, page));
    layout->addWidget(NoFilt);
    return page;
}

bool TRegRptForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RptDesc && event->type() == QEvent::FocusOut)
        NavDesc->setText(RptDesc->text());
    // The SqlList test covers events that reach the filter while SqlList is still null, such as
    // those for RptDesc, which is watched before the SQL page is built.
    if (SqlList && watched == SqlList->viewport() && event->type() == QEvent::Resize)
        SqlList->setGridSize(QSize(SqlList->viewport()->width() / 2, SqlList->fontMetrics().height() + 4));
    // The event is never consumed, so the fields still get their own focus and resize handling.
    return QDialog::eventFilter(watched, event);
}

void TRegRptForm::takeDloNumber()
{
    QString error;
    const auto number = AnalysisCatalogue::takeDloNumber(&error);
    // On failure the catalogue's message is shown and NavDlo keeps its text: *NONE, or the DLO of
    // a loaded report.
    if (!number) {
        Dialogs::showMessage(error);
        return;
    }
    // Example: number 42 shows as D42, and entry() writes exactly that text.
    NavDlo->setText(QStringLiteral("D") + QString::number(*number));
}

void TRegRptForm::UseAsTemplate()
{
    // Only the DLO changes. Every other field stays as loaded, as a starting point for another
    // report.
    takeDloNumber();
}

void TRegRptForm::LoadReport(const QString &description)
{
    QString error;
    const auto report = AnalysisCatalogue::readReport(description, &error);
    // When the report cannot be read, its message is shown and no field is touched.
    if (!report) {
        Dialogs::showMessage(error);
        return;
    }
    RptDesc->setText(description);
    RptName->setText(report->crystal);
    AlwNav->setChecked(report->navigate);
    // An absent noFilt leaves the checkbox as it was instead of clearing it.
    if (report->noFilt)
        NoFilt->setChecked(*report->noFilt);
    // For a report without navigation, the navigation fields keep their defaults and NavDlo keeps
    // the number just taken. The lists below are always replaced.
    if (report->navigate) {
        NavDesc->setText(report->navDesc);
        NavSql->setText(report->navSql);
        NavDlo->setText(report->navDlo);
        DescCol->setText(report->filterDesc);
    }
    fill(SqlList, report->sql);
    fill(RptList, report->associated);
    fill(CatList, report->categories);
    fill(FilterList, report->filters);
}

QString TRegRptForm::firstFailure() const
{
    // The checks run in order: description, report name, the navigation fields only when
    // navigation is allowed, then categories. Trimming makes a field of spaces count as empty.
    const bool navigates = AlwNav->isChecked();
    if (RptDesc->text().trimmed().isEmpty())
        return QStringLiteral("Description is required.");
    if (RptName->text().trimmed().isEmpty())
        return QStringLiteral("Report name is required.");
    if (navigates && NavDesc->text().trimmed().isEmpty())
        return QStringLiteral("Navigation description is required.");
    if (navigates && NavSql->text().trimmed().isEmpty())
        return QStringLiteral("Navigation SQL is required.");
    if (navigates && DescCol->text().trimmed().isEmpty())
        return QStringLiteral("Column must be specified for filter description.");
    if (navigates && FilterList->count() == 0)
        return QStringLiteral("Column must be specified for filter value.");
    if (CatList->count() == 0)
        return QStringLiteral("Report must be part of at least one catagory.");
    return QString();
}

ReportEntry TRegRptForm::entry() const
{
    // Texts are stored as typed, untrimmed. The navigation fields are collected even when
    // navigation is off.
    ReportEntry entry;
    entry.description = RptDesc->text();
    entry.crystal = RptName->text();
    entry.navigate = AlwNav->isChecked();
    entry.noFilt = NoFilt->isChecked();
    entry.navDesc = NavDesc->text();
    entry.navSql = NavSql->text();
    entry.navDlo = NavDlo->text();
    entry.filterDesc = DescCol->text();
    entry.sql = itemsOf(SqlList);
    entry.categories = itemsOf(CatList);
    entry.associated = itemsOf(RptList);
    entry.filters = itemsOf(FilterList);
    return entry;
}

bool TRegRptForm::Apply()
{
    // The description field may still have the focus: its text is the navigation's.
    if (RptDesc->hasFocus())
        NavDesc->setText(RptDesc->text());
    const QString failure = firstFailure();
    if (!failure.isEmpty()) {
        Dialogs::showMessage(failure);
        return false;
    }
    // The permission check comes after validation, so missing fields are reported first. Nothing
    // is written without permission.
    if (!m_context.mayChangeCatalogue()) {
        Dialogs::showMessage(QStringLiteral("You are not authorized to change the analysis reports.  Contact your "
                                            "administrator for authorization."));
        return false;
    }
    QString error;
    // The catalogue's own error is shown. Returning false keeps the dialog open with its fields
    // intact.
    if (!AnalysisCatalogue::writeReport(entry(), &error)) {
        Dialogs::showMessage(error);
        return false;
    }
    return true;
}

// The analysis catalogue in the registry and the windows that edit and list it:
// the register dialog, the options dialog and the analysis reports window.
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "usage/analysis/AnalysisCatalogue.h"
#include "usage/analysis/FilterModel.h"
#include "usage/analysis/InitialCatalogue.h"
#include "usage/analysis/SessionFilters.h"
#include "usage/analysis/TAnzOptForm.h"
#include "usage/analysis/TRegRptForm.h"
#include "usage/analysis/TRptMainForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTreeWidget>
#include <QtTest>

class tst_AnalysisCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Before every test, deletes the catalogue root and reinstalls the initial catalogue, so no
    // test sees another's writes. The responder records each box's text and answers Ok, so no box
    // blocks and tests can compare m_boxes.
    void init();
    void cleanup();
    void listsShrinkAndCategoriesFollow();
    void applyKeepsListValuesItDidNotShow();
    void sessionFiltersKeepEveryValue();
    void dloNumberRisesWithEachOpening();
    void applyChecksInOrder_data();
    void applyChecksInOrder();
    void applyNeedsTheCatalogueRight();
    void loadReportWithoutNavigationKeepsTheFreshLayout();
    void preprocessingListShowsTwoColumns();
    void optionsStopAtANonNumber();
    void damagedSettingLeavesTheOthersAsStored_data();
    void damagedSettingLeavesTheOthersAsStored();
    void reportsWindowListsCategoriesReversed();
    void installKeepsTheUsersOptions();

private:
    // Builds a dialog in m_dialog whose fields pass every check in Apply, so a test can empty
    // single fields or refuse a right.
    TRegRptForm *filledDialog();

    QStringList m_boxes;
    // Owned by the fixture rather than the test so that cleanup destroys it;
    // applyNeedsTheCatalogueRight calls Apply on it twice.
    std::unique_ptr<TRegRptForm> m_dialog;
    // Privilege codes that the dialogs' checkPriv refuses; init empties it.
    QSet<QString> m_refused;
};

namespace {

ToolContext environment(const QSet<QString> *refused)
{
    ToolContext environment;
    // The lambda holds a pointer to the set, not a copy, so codes added or removed after a dialog
    // exists apply to its next check.
    environment.checkPriv = [refused](const QString &code) { return !refused->contains(code); };
    return environment;
}

void writeInteger(const QString &path, const QString &name, int value)
{
    Registry key;
    QVERIFY(key.openKey(path, true));
    QVERIFY(key.writeInteger(name, value));
}

// Builds a navigating report on X.RPT with the single filter CURUSER. The description doubles as
// the navigation description, and only the categories and SQL list vary between calls.
ReportEntry entry(const QString &description, const QStringList &categories, const QStringList &sql)
{
    ReportEntry report;
    report.description = description;
    report.crystal = QStringLiteral("X.RPT");
    report.navigate = true;
    report.navDesc = description;
    report.navSql = QStringLiteral("SELECT * FROM &FACTS");
    report.filterDesc = QStringLiteral("CURUSER");
    report.filters = {QStringLiteral("CURUSER")};
    report.categories = categories;
    report.sql = sql;
    return report;
}

} // namespace

void tst_AnalysisCatalogue::init()
{
    Registry().deleteKey(AnalysisCatalogue::root());
    QString error;
    QVERIFY2(InitialCatalogue::install(&error), qPrintable(error));
    m_boxes.clear();
    m_refused.clear();
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return Dialogs::Ok;
    });
}

void tst_AnalysisCatalogue::cleanup()
{
    m_dialog.reset();
    // Runs after m_dialog is released, so the dialog is destroyed while the recording responder is
    // still set.
    Dialogs::setResponder({});
}

void tst_AnalysisCatalogue::listsShrinkAndCategoriesFollow()
{
    QString error;
    QVERIFY(AnalysisCatalogue::writeReport(entry("R", {"A", "B"}, {"S1", "S2", "S3"}), &error));
    // Rewriting with shorter lists must replace them. S2 and S3 disappear, and category A no
    // longer lists R because its new categories are B and C.
    QVERIFY(AnalysisCatalogue::writeReport(entry("R", {"B", "C"}, {"T1"}), &error));
    const auto read = AnalysisCatalogue::readReport("R", &error);
    QVERIFY(read);
    QCOMPARE(read->sql, QStringList{"T1"});
    QCOMPARE(read->categories, (QStringList{"B", "C"}));
    QVERIFY(!AnalysisCatalogue::reportsOf("A").contains("R"));
    QVERIFY(AnalysisCatalogue::reportsOf("B").contains("R"));
    QVERIFY(AnalysisCatalogue::reportsOf("C").contains("R"));
}

// Properties and OK over a report whose lists hold values the dialog does not show (an
// association named by its value, an entry past a gap in the numbers): they stay.
void tst_AnalysisCatalogue::applyKeepsListValuesItDidNotShow()
{
    QString error;
    QVERIFY(AnalysisCatalogue::writeReport(entry("R", {"A"}, {"S1", "S2", "S3"}), &error));
    Registry list;
    QVERIFY(list.openKey(AnalysisCatalogue::reportPath("R") + "\\AssociatedReports", true));
    // Writes straight to the registry an association keyed by the report name, with the value "1",
    // which the dialog does not show.
    QVERIFY(list.writeString("Other report", "1"));
    QVERIFY(list.openKey(AnalysisCatalogue::reportPath("R") + "\\SQL", true));
    // Adds SQL entry 5 after a gap following 1 to 3; the dialog reads only the unbroken run, so it
    // shows three.
    QVERIFY(list.writeString("5", "S5"));
    TRegRptForm dialog(environment(&m_refused));
    dialog.LoadReport("R");
    QCOMPARE(dialog.SqlList->count(), 3);
    // Removes the third statement so that Apply must delete value 3 while leaving 5 alone.
    delete dialog.SqlList->takeItem(2);
    QVERIFY(dialog.Apply());
    QCOMPARE(AnalysisCatalogue::associatedNames("R"), QStringList{"Other report"});
    QCOMPARE(AnalysisCatalogue::readReport("R", &error)->sql, (QStringList{"S1", "S2"}));
    QVERIFY(!list.valueExists("3"));
    QCOMPARE(list.readString("5"), "S5");
}

// Values that differ only where a key name cannot hold the path separator are two
// filters of the next session, each with its own caption.
void tst_AnalysisCatalogue::sessionFiltersKeepEveryValue()
{
    FilterModel model;
    model.setColumns({{"FNAME", "File"}});
    // The three values differ only in a backslash, a slash and its escaped form; each must stay a
    // separate filter.
    const QStringList values{"A\\B", "A/B", "A%5CB"};
    for (const QString &value : values)
        QCOMPARE(model.add("FNAME", FilterCondition({{"FNAME", value, false}}), "caption " + value),
                 FilterModel::Added::Added);
    QVERIFY(SessionFilters::save(model));
    QStringList restored;
    for (const RowFilter::Filter &filter : SessionFilters::restore())
        restored << filter.value.pairs().value(0).value + " | " + filter.caption;
    // Sorting makes the check independent of the order restore returns.
    restored.sort();
    QCOMPARE(restored, (QStringList{"A%5CB | caption A%5CB", "A/B | caption A/B", "A\\B | caption A\\B"}));
}

void tst_AnalysisCatalogue::dloNumberRisesWithEachOpening()
{
    Registry root;
    QVERIFY(root.openKeyReadOnly(AnalysisCatalogue::root()));
    // The counter left by InitialCatalogue::install; each dialog below is compared against it.
    const int before = root.readInteger("DloNumber");
    for (int i = 1; i <= 3; ++i) {
        TRegRptForm dialog(environment(&m_refused));
        // Each opening takes the next number, e.g. with DloNumber 10 the three dialogs show D11,
        // D12 and D13.
        QCOMPARE(dialog.NavDlo->text(), QStringLiteral("D%1").arg(before + i));
    }
    TRegRptForm dialog(environment(&m_refused));
    dialog.UseAsTemplate();
    // With 10 stored, this dialog opened at D14 and UseAsTemplate takes one more, D15, which is
    // also what is stored.
    QCOMPARE(dialog.NavDlo->text(), QStringLiteral("D%1").arg(before + 5));
    QCOMPARE(root.readInteger("DloNumber"), before + 5);

    root.openKey(AnalysisCatalogue::root(), true);
    root.deleteValue("DloNumber");
    TRegRptForm missing(environment(&m_refused));
    // Without the counter, the field shows *NONE and exactly one box names the missing value.
    QCOMPARE(missing.NavDlo->text(), "*NONE");
    QCOMPARE(m_boxes, QStringList{"Failed to get data for 'DloNumber'"});
}

TRegRptForm *tst_AnalysisCatalogue::filledDialog()
{
    m_dialog = std::make_unique<TRegRptForm>(environment(&m_refused));
    m_dialog->RptDesc->setText("New report");
    m_dialog->NavDesc->setText("New report");
    m_dialog->RptName->setText("NEW.RPT");
    m_dialog->NavSql->setText("SELECT CURUSER FROM &FACTS");
    m_dialog->DescCol->setText("CURUSER");
    m_dialog->FilterList->addItem("CURUSER");
    m_dialog->CatList->addItem("Mine");
    return m_dialog.get();
}

void tst_AnalysisCatalogue::applyChecksInOrder_data()
{
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<QString>("message");
    // Each row empties the field it tests together with fields checked after it, so the single
    // expected box proves that the earlier check runs first. The first row also empties the
    // category list, which is checked last.
    QTest::newRow("description before all") << QStringList{"RptDesc", "RptName", "CatList"} << "Description is required.";
    QTest::newRow("report name") << QStringList{"RptName", "NavDesc"} << "Report name is required.";
    QTest::newRow("navigation description") << QStringList{"NavDesc", "NavSql"} << "Navigation description is required.";
    QTest::newRow("navigation SQL") << QStringList{"NavSql", "DescCol"} << "Navigation SQL is required.";
    QTest::newRow("filter description") << QStringList{"DescCol", "FilterList"}
                                        << "Column must be specified for filter description.";
    QTest::newRow("filter value") << QStringList{"FilterList", "CatList"} << "Column must be specified for filter value.";
    QTest::newRow("category") << QStringList{"CatList"} << "Report must be part of at least one catagory.";
    // A description of three spaces counts as empty.
    QTest::newRow("blanks are empty") << QStringList{"blankDescription"} << "Description is required.";
}

void tst_AnalysisCatalogue::applyChecksInOrder()
{
    QFETCH(QStringList, emptied);
    QFETCH(QString, message);
    TRegRptForm *dialog = filledDialog();
    for (const QString &name : emptied) {
        if (name == QLatin1String("blankDescription"))
            dialog->RptDesc->setText("   ");
        else if (auto *edit = dialog->findChild<QLineEdit *>(name))
            edit->clear();
        else
            dialog->findChild<QListWidget *>(name)->clear();
    }
    QVERIFY(!dialog->Apply());
    // Apply stops at the first failed check, so exactly one box appears.
    QCOMPARE(m_boxes, QStringList{message});
    QVERIFY(!AnalysisCatalogue::reportExists("New report"));
    // A refused Apply does not write the new category either.
    QVERIFY(!AnalysisCatalogue::categories().contains("Mine"));
}

void tst_AnalysisCatalogue::applyNeedsTheCatalogueRight()
{
    // Refusing DBAOPT alone makes Apply fail, even though every field is filled.
    m_refused << "DBAOPT";
    QVERIFY(!filledDialog()->Apply());
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(!AnalysisCatalogue::reportExists("New report"));
    m_refused.clear();
    m_boxes.clear();
    // The same dialog succeeds once the right is restored, because checkPriv reads m_refused when
    // it is called.
    QVERIFY(m_dialog->Apply());
    QCOMPARE(m_boxes, QStringList());
    QVERIFY(AnalysisCatalogue::reportsOf("Mine").contains("New report"));
}

void tst_AnalysisCatalogue::loadReportWithoutNavigationKeepsTheFreshLayout()
{
    QString error;
    ReportEntry report = entry("Plain", {"A"}, {});
    report.navigate = false;
    // The stored D1 belongs to a report without navigation, so LoadReport must not show it.
    report.navDlo = "D1";
    QVERIFY(AnalysisCatalogue::writeReport(report, &error));
    TRegRptForm dialog(environment(&m_refused));
    const QString fresh = dialog.NavDlo->text();
    dialog.LoadReport("Plain");
    QCOMPARE(dialog.NavDlo->text(), fresh);
    // The entry's navigation SQL is not shown either; the field holds 'SELECT * FROM '.
    QCOMPARE(dialog.NavSql->text(), "SELECT * FROM ");
    QVERIFY(!dialog.AlwNav->isChecked());
    QCOMPARE(dialog.CatList->count(), 1);
}

void tst_AnalysisCatalogue::preprocessingListShowsTwoColumns()
{
    QString error;
    QStringList statements;
    for (int n = 1; n <= 40; ++n)
        statements << QStringLiteral("CREATE VIEW &T%1 AS (SELECT * FROM &FACTS)").arg(n);
    QVERIFY(AnalysisCatalogue::writeReport(entry("Long", {"A"}, statements), &error));
    TRegRptForm dialog(environment(&m_refused));
    dialog.LoadReport("Long");
    dialog.resize(600, 400);
    dialog.Pages->setCurrentIndex(1); // SQL
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListWidget *list = dialog.SqlList;
    QCOMPARE(list->count(), 40);
    // Half the viewport width; every cell must fit within it, and the second column must start
    // exactly there.
    const int half = list->viewport()->width() / 2;
    QSet<int> columns;
    for (int row = 0; row < list->count(); ++row) {
        const QRect cell = list->visualItemRect(list->item(row));
        columns << cell.left();
        QVERIFY2(cell.width() <= half, qPrintable(QString::number(cell.width())));
    }
    // Forty statements do not fit one column: they run on into the second, half-way across.
    QVERIFY(columns.contains(0));
    QVERIFY2(columns.contains(half), qPrintable(QString::number(half)));
    // Item 1 sits at the left edge too, so items fill the first column downward before starting
    // the second.
    QCOMPARE(list->visualItemRect(list->item(1)).left(), 0);
}

void tst_AnalysisCatalogue::optionsStopAtANonNumber()
{
    TAnzOptForm dialog;
    // 200 is what the form shows for the freshly installed settings.
    QCOMPARE(dialog.RowLimit->text(), "200");
    dialog.ShowFilterMsg->setChecked(false);
    dialog.RowLimit->setText("many");
    // The box was unchecked before this Apply, so the later read shows whether anything was
    // written.
    QVERIFY(!dialog.Apply());
    QCOMPARE(m_boxes, QStringList{"'many' is not a valid integer value"});
    AnalysisSettings settings;
    QString error;
    QVERIFY(AnalysisCatalogue::readSettings(&settings, &error));
    QVERIFY(settings.showFilterMessage); // nothing written
    dialog.RowLimit->setText("50");
    QVERIFY(dialog.Apply());
    QVERIFY(AnalysisCatalogue::readSettings(&settings, &error));
    QCOMPARE(settings.rowLimit, 50);
    QVERIFY(!settings.showFilterMessage);
}

void tst_AnalysisCatalogue::damagedSettingLeavesTheOthersAsStored_data()
{
    QTest::addColumn<bool>("missing"); // else stored as a text
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << true << "Failed to get data for 'PlayFilterSound'";
    QTest::newRow("of another type") << false << "Invalid data type for 'PlayFilterSound'";
}

// The dialog says which setting it could not read and shows it at the form's default;
// the settings stored beside it are shown, and written back, as they are.
void tst_AnalysisCatalogue::damagedSettingLeavesTheOthersAsStored()
{
    QFETCH(bool, missing);
    QFETCH(QString, message);
    writeInteger(AnalysisCatalogue::settingsPath(), "RowLimit", 77);
    writeInteger(AnalysisCatalogue::settingsPath(), "ShowFilterMessage", 0);
    Registry settings;
    QVERIFY(settings.openKey(AnalysisCatalogue::settingsPath(), true));
    // Either removes PlayFilterSound or replaces its number with the text "yes"; its neighbours
    // hold 77 and 0.
    QVERIFY(missing ? settings.deleteValue("PlayFilterSound") : settings.writeString("PlayFilterSound", "yes"));
    TAnzOptForm dialog;
    // The box is raised while the dialog is being constructed, before any call on it.
    QCOMPARE(m_boxes, QStringList{message});
    QVERIFY(!dialog.ShowFilterMsg->isChecked()); // read before the damaged one
    QVERIFY(!dialog.PlayFilterSound->isChecked()); // the form's default
    QCOMPARE(dialog.RowLimit->text(), "77");      // read after it
    // Apply must write back the values read beside the damaged one rather than any defaults.
    QVERIFY(dialog.Apply());
    QCOMPARE(settings.readInteger("RowLimit"), 77);
    QCOMPARE(settings.readInteger("ShowFilterMessage"), 0);
}

void tst_AnalysisCatalogue::reportsWindowListsCategoriesReversed()
{
    // Removes the installed categories so that the window lists only the three written below.
    Registry().deleteKey(AnalysisCatalogue::root() + "\\Cat");
    QString error;
    for (const QString category : {"A", "B", "C"})
        QVERIFY(AnalysisCatalogue::writeReport(entry("In " + category, {category}, {}), &error));
    writeInteger(AnalysisCatalogue::settingsPath(), "RTWidth", 150);
    TRptMainForm window(environment(&m_refused));
    window.resize(600, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.LoadReportTypes();
    QCOMPARE(window.ReportType->topLevelItemCount(), 3);
    // Categories were written A, B, C and appear C first, A last.
    QCOMPARE(window.ReportType->topLevelItem(0)->text(0), "C");
    QCOMPARE(window.ReportType->topLevelItem(2)->text(0), "A");
    QCOMPARE(window.ReportList->topLevelItemCount(), 1);
    // The report list holds only the report of the top category, C.
    QCOMPARE(window.ReportList->topLevelItem(0)->text(0), "In C");
    // RTWidth, written before the window opened, sets the first pane of Splitter2.
    QCOMPARE(window.Splitter2->sizes().first(), 150);
}

void tst_AnalysisCatalogue::installKeepsTheUsersOptions()
{
    // A user's setting written before reinstalling must survive InitialCatalogue::install.
    writeInteger(AnalysisCatalogue::settingsPath(), "RowLimit", 33);
    Registry root;
    QVERIFY(root.openKey(AnalysisCatalogue::root(), true));
    const int dlo = root.readInteger("DloNumber");
    QString error;
    QVERIFY(InitialCatalogue::install(&error));
    AnalysisSettings settings;
    QVERIFY(AnalysisCatalogue::readSettings(&settings, &error));
    QCOMPARE(settings.rowLimit, 33);
    // Reinstalling leaves the counter as it was rather than resetting it.
    QCOMPARE(root.readInteger("DloNumber"), dlo);
    QCOMPARE(settings.factTable, InitialCatalogue::factTable());
    // "Top statements by CPU" is associated with every other installed report, one fewer than the
    // installed count.
    QCOMPARE(AnalysisCatalogue::associatedNames("Top statements by CPU").size(), InitialCatalogue::reports().size() - 1);
}

QTEST_MAIN(tst_AnalysisCatalogue)
#include "tst_AnalysisCatalogue.moc"

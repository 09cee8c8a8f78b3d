/*
 * Drives the Resource Controls page through real key presses and mouse clicks, and checks both the
 * widgets and the EditorModel behind them. Fixture owns the model and the page and shows the page
 * at a fixed size. It installs a Dialogs responder that answers every message box with Ok and
 * records its text and icon. The threshold options test adds a modal hook that works the dialog in
 * place of the user. Data-driven tests feed Step lists through Fixture::run, then compare box
 * texts, labels, visible tab pages and the model's thresholds and action slots.
 */
#include "resources/controls/ResourceControlsPage.h"
#include "resources/controls/TThresholdOptionsForm.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "platform/Dialogs.h"
#include "tests/resources/fixtures/SampleTemplate.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using Panel = EditorModel::Panel;
using Mode = EditorModel::OptionsMode;

// One user step on the threshold boxes.
struct Step
{
    // Type leaves the focus in the box, so nothing is validated yet; TypeAndLeave adds a Tab, Pick
    // uses the drop-down, and EnterPage ignores box and text.
    enum Kind { Type, TypeAndLeave, Pick, EnterPage };
    Kind kind;
    int box = 0;
    QString text;
};

// QTest::addColumn and QFETCH need these types registered with the meta-type system.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(EditorModel::Panel)
Q_DECLARE_METATYPE(EditorModel::OptionsMode)

namespace {

// The page over its model in an active window at the navigator's size, with every
// message box answered and recorded.
struct Fixture
{
    Fixture()
    {
        // The page already exists here, because members are built before the body runs; the
        // library is set so tests can check that threshold validation leaves it alone.
        model.policy().name = QStringLiteral("NIGHTLY");
        model.policy().defaults.qaqqiniLibrary = QStringLiteral("MYLIB");
        // Every box gets Ok, so no test blocks on a modal message; boxes and icons grow in step,
        // one entry per box shown.
        Dialogs::setResponder([this](const Dialogs::Box &box) {
            boxes << box.text;
            icons << box.icon;
            return Dialogs::Ok;
        });
        page.resize(700, 520);
        page.show();
        // Key clicks go to the focused widget, which needs an active window, and each test waits
        // for it with qWaitForWindowActive.
        page.activateWindow();
    }
    ~Fixture()
    {
        // The responder captures this and the modal hook captures a test's locals, so both must be
        // removed before those are gone.
        Dialogs::setResponder({});
        Dialogs::setModalHook({});
    }

    // Index 0 to 3 gives the four threshold boxes in order.
    QComboBox *box(int index) const { return page.ResourceControlThresholdComboBox[index]; }

    void type(int index, const QString &text) { typeInto(box(index), text); }

    // Tab leaves the box as the user does.
    void leave(int index) { QTest::keyClick(box(index), Qt::Key_Tab); }

    // Keys go to the box that has the focus, which hands them to its line edit.
    static void typeInto(QComboBox *combo, const QString &text)
    {
        combo->setFocus();
        // Ctrl+A and Backspace clear the old text first, so an empty text just empties the box.
        QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(combo, Qt::Key_Backspace);
        QTest::keyClicks(combo, text);
    }

    // A choice from the box's drop-down list, made with the mouse.
    void pick(int index, const QString &text)
    {
        QComboBox *combo = box(index);
        combo->showPopup();
        QAbstractItemView *view = combo->view();
        // findText gives -1 for a text not in the list, which makes an invalid index and fails the
        // check.
        const QModelIndex item = view->model()->index(combo->findText(text), 0);
        QVERIFY(item.isValid());
        // Scrolling first keeps the item's rectangle inside the viewport, where the click must
        // land.
        view->scrollTo(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
        // The popup closes only once the click is handled, so waiting for it lets the page react
        // before the next step.
        QTRY_VERIFY(!view->isVisible());
    }

    void run(const Step &step)
    {
        switch (step.kind) {
        case Step::Type:
            type(step.box, step.text);
            break;
        case Step::TypeAndLeave:
            type(step.box, step.text);
            leave(step.box);
            break;
        case Step::Pick:
            pick(step.box, step.text);
            break;
        case Step::EnterPage:
            page.enterPage();
            break;
        }
    }

    void start(const Thresholds::Boxes &thresholds)
    {
        // The model validates before the page shows, so the boxes open on the model's checked
        // values.
        model.policy().thresholds = thresholds;
        model.validateThresholds();
        page.showPolicy();
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (int index = 0; index < 4; ++index)
            texts << box(index)->currentText();
        return texts;
    }

    // "" for a hidden label.
    QStringList labels() const
    {
        QStringList texts;
        for (QLabel *label : page.ThresholdLabel)
            texts << (label->isVisible() ? label->text() : QString());
        return texts;
    }

    QString visiblePages() const
    {
        QString pages;
        // One character per tab, '1' when shown, so three numbered boxes followed by *NOMAX give
        // "1110".
        for (int index = 0; index < 4; ++index)
            pages += page.ActionThresholdOptionsPageControl->isTabVisible(index) ? '1' : '0';
        return pages;
    }

    QStringList modelThresholds() const
    {
        const Thresholds::Boxes &thresholds = model.policy().thresholds;
        return {thresholds.begin(), thresholds.end()};
    }

    void pickThresholdPage(int index)
    {
        QTabBar *bar = page.ActionThresholdOptionsPageControl->tabBar();
        // A real click on the tab, so the page stores and reloads slots as it does for the user.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    // A click on a check box's square, which toggles it.
    static void click(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

    // The model is declared before the page, because the page is built from it and members are
    // built in declaration order.
    EditorModel model;
    ResourceControlsPage page{model};
    // Text of each message box shown, in order; icons holds the matching icons.
    QStringList boxes;
    QList<Dialogs::Icon> icons;
};

QWidget *control(const ResourceControlsPage &page, const QString &name)
{
    // Looked up by object name; null when no child has that name.
    return page.findChild<QWidget *>(name);
}

} // namespace

// The Resource Controls page driven through its widgets: the threshold boxes with their
// labels and pages, the one set of action controls shared by the threshold pages, the
// detail panels, the dependent controls and the threshold options dialog.
class tst_ResourceControlsPage : public QObject
{
    Q_OBJECT

private slots:
    void thresholds_data();
    void thresholds();
    void badThresholdShowsTheErrorAndKeepsTheBoxes_data();
    void badThresholdShowsTheErrorAndKeepsTheBoxes();
    void switchingThresholdPagesKeepsEachSlot();
    void hidingTheCurrentPageMovesTheControls();
    void showAndSaveKeepEveryValue();
    void showingALoadedPolicySavesNothingOverIt();
    void panels_data();
    void panels();
    void degreeFollowsParallelism();
    void libraryResetsItsObject_data();
    void libraryResetsItsObject();
    void thresholdOptions_data();
    void thresholdOptions();
};

void tst_ResourceControlsPage::thresholds_data()
{
    // The columns are the start texts for the four boxes, the steps, then the expected box texts,
    // the labels with "" for hidden, the visible pages, and whether the model took the box texts.
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<bool>("validated");

    const QStringList initial{"20", "60", "300", "*NOMAX"};
    // Each label reads up to one under the next box: 60 in box 2 gives "to 59". The last numbered
    // box says "and higher", and a *NOMAX box hides its label and page.
    QTest::newRow("entering the page with the first boxes")
        << initial << QList<Step>{{Step::EnterPage}} << initial
        << QStringList{"to 59", "to 299", "and higher", ""} << "1110" << true;
    // A box above the next is lowered to one under it: 600 under 300 becomes 299, and box 1's
    // label follows as "to 298".
    QTest::newRow("600 chosen in box 2 under 300 becomes 299")
        << initial << QList<Step>{{Step::Pick, 1, "600"}} << QStringList{"20", "299", "300", "*NOMAX"}
        << QStringList{"to 298", "to 299", "and higher", ""} << "1110" << true;
    // *NOMAX fills every later box, so only box 1 keeps a page.
    QTest::newRow("*NOMAX chosen in box 2 closes the later ones")
        << initial << QList<Step>{{Step::Pick, 1, "*NOMAX"}} << QStringList{"20", "*NOMAX", "*NOMAX", "*NOMAX"}
        << QStringList{"and higher", "", "", ""} << "1000" << true;
    QTest::newRow("*NOMAX chosen in box 1 hides every page")
        << initial << QList<Step>{{Step::Pick, 0, "*NOMAX"}}
        << QStringList{"*NOMAX", "*NOMAX", "*NOMAX", "*NOMAX"} << QStringList{"", "", "", ""} << "0000" << true;
    // A box set lower pushes the earlier ones down to stay below it: 300 before 100 becomes 99,
    // while 60 is already below.
    QTest::newRow("100 typed in box 4 lowers box 3 only")
        << initial << QList<Step>{{Step::TypeAndLeave, 3, "100"}} << QStringList{"20", "60", "99", "100"}
        << QStringList{"to 59", "to 98", "to 99", "and higher"} << "1111" << true;
    // The push cascades: 300, 99 and 98 each drop to one under the box after them, giving 97, 98,
    // 99, 100.
    QTest::newRow("100 typed in box 4 lowers each box not below the next")
        << QStringList{"98", "99", "300", "*NOMAX"} << QList<Step>{{Step::TypeAndLeave, 3, "100"}}
        << QStringList{"97", "98", "99", "100"} << QStringList{"to 97", "to 98", "to 99", "and higher"} << "1111"
        << true;
    QTest::newRow("*nomax typed in lower case")
        << initial << QList<Step>{{Step::TypeAndLeave, 2, "*nomax"}} << QStringList{"20", "60", "*NOMAX", "*NOMAX"}
        << QStringList{"to 59", "and higher", "", ""} << "1100" << true;
    // Without leaving the box, the text shows 600, but the labels, pages and model keep the start
    // values.
    QTest::newRow("typing waits until the box is left")
        << initial << QList<Step>{{Step::Type, 1, "600"}} << QStringList{"20", "600", "300", "*NOMAX"}
        << QStringList{"to 59", "to 299", "and higher", ""} << "1110" << false;
    // enterPage validates the pending text: 300 in box 1, over 60, becomes 59.
    QTest::newRow("entering the page validates what was typed")
        << initial << QList<Step>{{Step::Type, 0, "300"}, {Step::EnterPage}}
        << QStringList{"59", "60", "300", "*NOMAX"}
        << QStringList{"to 59", "to 299", "and higher", ""} << "1110" << true;
    // The leave stores 1200 in box 3, so the later pick of 600 in box 4 lowers 1200, not 300, to
    // 599.
    QTest::newRow("a choice after a left box starts from the new texts")
        << initial << QList<Step>{{Step::TypeAndLeave, 2, "1200"}, {Step::Pick, 3, "600"}}
        << QStringList{"20", "60", "599", "600"} << QStringList{"to 59", "to 598", "to 599", "and higher"} << "1111"
        << true;
    // An empty box is left empty and changes neither the other boxes nor the labels.
    QTest::newRow("an empty box derives nothing")
        << initial << QList<Step>{{Step::TypeAndLeave, 0, ""}} << QStringList{"", "60", "300", "*NOMAX"}
        << QStringList{"to 59", "to 299", "and higher", ""} << "1110" << true;
}

void tst_ResourceControlsPage::thresholds()
{
    QFETCH(QStringList, start);
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, labels);
    QFETCH(QString, pages);
    QFETCH(bool, validated);

    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.page));
    fixture.start({start[0], start[1], start[2], start[3]});
    for (const Step &step : steps)
        fixture.run(step);

    QCOMPARE(fixture.boxTexts(), boxes);
    QCOMPARE(fixture.labels(), labels);
    QCOMPARE(fixture.visiblePages(), pages);
    // Only validated steps reach the model; a step left pending keeps the start texts there.
    QCOMPARE(fixture.modelThresholds(), validated ? boxes : start);
    // None of these rows may raise a message box.
    QCOMPARE(fixture.boxes, QStringList());
    // The validation leaves the library of the query options file alone.
    QCOMPARE(fixture.model.policy().defaults.qaqqiniLibrary, QStringLiteral("MYLIB"));
}

void tst_ResourceControlsPage::badThresholdShowsTheErrorAndKeepsTheBoxes_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("repair");
    QTest::addColumn<QStringList>("repaired");

    // problem is the part the message must contain; repair is typed afterwards, and repaired gives
    // the boxes it must yield.
    QTest::newRow("letters") << 1 << "abc" << "\"abc\" is not a valid threshold" << "120"
                             << QStringList{"20", "120", "300", "*NOMAX"};
    QTest::newRow("digits and a letter") << 0 << "12x" << "\"12x\" is not a valid threshold" << "10"
                                         << QStringList{"10", "60", "300", "*NOMAX"};
    QTest::newRow("zero seconds") << 0 << "0" << "\"0\" is not a valid threshold" << "45"
                                  << QStringList{"45", "60", "300", "*NOMAX"};
    // 1 in box 4 would push boxes 3, 2 and 1 down to 0, -1 and -2, which the one-second minimum
    // refuses.
    QTest::newRow("a box lowered under one second") << 3 << "1" << "at least 1 second" << "600"
                                                    << QStringList{"20", "60", "300", "600"};
}

void tst_ResourceControlsPage::badThresholdShowsTheErrorAndKeepsTheBoxes()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QFETCH(QString, repair);
    QFETCH(QStringList, repaired);

    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.page));
    // The summary button starts enabled, so its later change comes from the bad entry.
    QVERIFY(fixture.model.summaryButton().enabled);
    QSignalSpy validity(&fixture.page, &ResourceControlsPage::thresholdsChanged);
    QStringList typed{"20", "60", "300", "*NOMAX"};
    typed[box] = text;

    fixture.type(box, text);
    fixture.leave(box);
    QCOMPARE(fixture.boxes.size(), 1);
    QVERIFY2(fixture.boxes.first().contains(problem), qPrintable(fixture.boxes.first()));
    QCOMPARE(fixture.icons.first(), Dialogs::Icon::Error);
    // The bad text stays in its box, and the labels keep the last valid thresholds.
    QCOMPARE(fixture.boxTexts(), typed);
    QCOMPARE(fixture.labels(), (QStringList{"to 59", "to 299", "and higher", ""}));
    QCOMPARE(validity.size(), 1);
    // thresholdsChanged carries validity: one false on the error, and one true after the repair.
    QCOMPARE(validity.takeFirst().first().toBool(), false);
    QVERIFY(!fixture.model.summaryButton().enabled);

    fixture.box(box)->setFocus();
    const qsizetype shown = fixture.boxes.size();
    fixture.type(box, repair);
    fixture.leave(box);
    // The repair raises no further message.
    QCOMPARE(fixture.boxes.size(), shown);
    QCOMPARE(fixture.boxTexts(), repaired);
    QCOMPARE(validity.size(), 1);
    QCOMPARE(validity.takeFirst().first().toBool(), true);
    QVERIFY(fixture.model.summaryButton().enabled);
    QCOMPARE(fixture.model.policy().defaults.qaqqiniLibrary, QStringLiteral("MYLIB"));
}

void tst_ResourceControlsPage::switchingThresholdPagesKeepsEachSlot()
{
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.page));
    // The third slot starts with cancel and warn set, so its page differs from the first.
    ActionSlot &third = fixture.model.policy().actions[2];
    third.cancel = third.warn = true;
    fixture.page.showPolicy();
    ResourceControlsPage &page = fixture.page;

    Fixture::click(page.LogEventCheckBox);
    Fixture::click(page.SendMessageCheckBox);
    page.MessageQueueLibrary->setFocus();
    // End then X appends to the default QSYS, giving QSYSX.
    QTest::keyClick(page.MessageQueueLibrary, Qt::Key_End);
    QTest::keyClicks(page.MessageQueueLibrary, "X");
    // Leaving the first page stores its controls in the first slot, then shows the third slot's
    // values on the same controls.
    fixture.pickThresholdPage(2);

    const ActionSlot &first = fixture.model.policy().actions[0];
    QVERIFY(first.log && first.message);
    QCOMPARE(first.queueLibrary, QStringLiteral("QSYSX"));
    QCOMPARE(first.queueName, QStringLiteral(" "));
    QCOMPARE(fixture.model.currentThreshold(), 2);
    QVERIFY(!page.LogEventCheckBox->isChecked());
    QVERIFY(page.CancelRequestCheckBox->isChecked());
    QVERIFY(page.ThresholdOptionsFeedback1CheckBox->isChecked());
    // The third slot never had a library typed, so the box shows QSYS, not the first slot's QSYSX.
    QCOMPARE(page.MessageQueueLibrary->currentText(), QStringLiteral("QSYS"));
    QCOMPARE(page.shownPanel(), Panel::Cancel);
    QVERIFY(page.CancelGroupBox->isVisible());
    // One set of controls, now on the third page.
    QCOMPARE(page.findChildren<QCheckBox *>("LogEventCheckBox").size(), 1);
    QVERIFY(page.ActionThresholdOptionsPageControl->widget(2)->isAncestorOf(page.LogEventCheckBox));
    QVERIFY(page.LogEventCheckBox->isVisible());
    QTabWidget *pages = page.ActionThresholdOptionsPageControl;
    for (int index = 0; index < 4; ++index)
        QCOMPARE(pages->tabText(index), QStringLiteral("Threshold #%1").arg(index + 1));

    fixture.pickThresholdPage(0);
    QVERIFY(page.LogEventCheckBox->isChecked());
    QVERIFY(page.SendMessageCheckBox->isChecked());
    QVERIFY(!page.CancelRequestCheckBox->isChecked());
    QCOMPARE(page.MessageQueueLibrary->currentText(), QStringLiteral("QSYSX"));
    // Back on the first page, the panel is chosen from the first slot's checked actions, not kept
    // from the third page.
    QCOMPARE(page.shownPanel(), Panel::Message);
    // Showing the first slot did not write its values over the third.
    QVERIFY(fixture.model.policy().actions[2].cancel);
}

void tst_ResourceControlsPage::hidingTheCurrentPageMovesTheControls()
{
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.page));
    ResourceControlsPage &page = fixture.page;
    fixture.pickThresholdPage(2);
    Fixture::click(page.LogEventCheckBox);

    // *NOMAX in box 2 hides pages 2 to 4, including the current third page; its log choice is
    // saved before the controls move to the first page.
    fixture.pick(1, "*NOMAX");
    QVERIFY(fixture.model.policy().actions[2].log);
    QCOMPARE(fixture.model.currentThreshold(), 0);
    QCOMPARE(page.ActionThresholdOptionsPageControl->currentIndex(), 0);
    // The first page shows the first slot's own values, where log was never checked.
    QVERIFY(!page.LogEventCheckBox->isChecked());
    QVERIFY(page.LogEventCheckBox->isVisible());

    // With every page hidden and one shown again, the controls come back on it.
    fixture.pick(0, "*NOMAX");
    // Box 1 set back to a number shows page 1 again, and the model's current threshold and the tab
    // index agree.
    fixture.pick(0, "30");
    QCOMPARE(fixture.visiblePages(), QStringLiteral("1000"));
    QCOMPARE(fixture.model.currentThreshold(), page.ActionThresholdOptionsPageControl->currentIndex());
    QVERIFY(page.ActionThresholdOptionsPageControl->currentWidget()->isAncestorOf(page.LogEventCheckBox));
    QVERIFY(page.LogEventCheckBox->isVisible());
}

void tst_ResourceControlsPage::showAndSaveKeepEveryValue()
{
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.page));
    // everyAction sets the values checked below, and comparing the whole policy afterwards shows
    // the round trip loses nothing.
    const PolicyTemplate sample = SampleTemplate::everyAction();
    fixture.model.policy() = sample;
    fixture.model.validateThresholds();
    ResourceControlsPage &page = fixture.page;
    page.showPolicy();

    QCOMPARE(fixture.boxTexts(), (QStringList{"30", "120", "*NOMAX", "*NOMAX"}));
    QCOMPARE(fixture.labels(), (QStringList{"to 119", "and higher", "", ""}));
    QCOMPARE(fixture.visiblePages(), QStringLiteral("1100"));
    QCOMPARE(page.ThresholdPriorityComboBox->currentText(), QStringLiteral("50"));
    QCOMPARE(page.ThresholdTSComboBox->currentText(), QStringLiteral("500"));
    QCOMPARE(page.ThresholdTSEPoolComboBox->currentText(), QStringLiteral("*NONE"));
    QCOMPARE(page.ChangeQueryParallelismComboBox->currentText(), QStringLiteral("*MAX"));
    QCOMPARE(page.ChangeQueryParallelDegreeComboBox->currentText(), QStringLiteral("8"));
    QVERIFY(page.ChangeQueryAsyncCheckBox->isChecked());
    QCOMPARE(page.ProgramLibBsObjCombo->currentText(), QStringLiteral("MYLIB"));
    QCOMPARE(page.ProgramBsObjCombo->currentText(), QStringLiteral("MYPGM"));
    // Each object box carries the library of its library box: MYLIB for the program, and QGPL for
    // the message queue.
    QCOMPARE(page.ProgramBsObjCombo->LibraryName, QStringLiteral("MYLIB"));
    QCOMPARE(page.MessageQueueName->LibraryName, QStringLiteral("QGPL"));
    QCOMPARE(page.shownPanel(), Panel::Cancel);

    // Moving away and back makes the page store the first slot once before the explicit save.
    fixture.pickThresholdPage(1);
    fixture.pickThresholdPage(0);
    page.savePolicy();
    QVERIFY(fixture.model.policy() == sample);

    // Saved over an empty slot, the controls give every value they show; the CPU use
    // and job types are not on the page and stay as the slot had them.
    fixture.model.slot() = ActionSlot();
    page.savePolicy();
    ActionSlot expected = sample.actions[0];
    expected.jobScope = expected.queryScope = expected.cancelScope = ActionScope();
    QVERIFY(fixture.model.slot() == expected);
}

void tst_ResourceControlsPage::showingALoadedPolicySavesNothingOverIt()
{
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.page));
    ResourceControlsPage &page = fixture.page;
    // The loaded template has no third threshold: showing it hides the page in view.
    fixture.pickThresholdPage(2);
    // An unsaved change on the third slot, which must not reach the policy loaded next.
    Fixture::click(page.CallProgramCheckBox);

    fixture.model.setLists(SampleTemplate::everyActionLists());
    fixture.model.load(QStringLiteral("Bob's Limit"), QStringLiteral("RUNQRY"));
    const PolicyTemplate loaded = fixture.model.policy();
    // Showing writes nothing from the controls, so the loaded policy stays equal, and the view and
    // the model both move to the first threshold.
    page.showPolicy();
    QVERIFY(fixture.model.policy() == loaded);
    QCOMPARE(page.ActionThresholdOptionsPageControl->currentIndex(), 0);
    QCOMPARE(fixture.model.currentThreshold(), 0);
    QCOMPARE(page.ProgramBsObjCombo->currentText(), QStringLiteral("MYPGM"));
}

void tst_ResourceControlsPage::panels_data()
{
    // clicked names a check box, a label or nothing; controls are the panel's widgets, enabled
    // only while its action is checked.
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<Panel>("panel");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QStringList>("controls");

    QTest::newRow("nothing checked") << QString() << Panel::Empty << false << QStringList();
    QTest::newRow("log") << "LogEventCheckBox" << Panel::Log << true << QStringList();
    QTest::newRow("message") << "SendMessageCheckBox" << Panel::Message << true
                             << QStringList{"MessageQueueLibrary", "MessageQueueName"};
    QTest::newRow("change job") << "ChangeJobCheckBox" << Panel::ChangeJob << true
                                << QStringList{"ThresholdPriorityComboBox", "ThresholdTSEPoolComboBox",
                                               "ThresholdTSComboBox", "ThresholdOptionsButton"};
    QTest::newRow("change query") << "ChangeQueryAttributesCheckBox" << Panel::ChangeQuery << true
                                  << QStringList{"ChangeQueryParallelismComboBox", "ChangeQueryAsyncCheckBox",
                                                 "ChangeQueryOptionsButton"};
    QTest::newRow("call program") << "CallProgramCheckBox" << Panel::CallProgram << true
                                  << QStringList{"ProgramLibBsObjCombo", "ProgramBsObjCombo"};
    QTest::newRow("cancel") << "CancelRequestCheckBox" << Panel::Cancel << true
                            << QStringList{"ThresholdOptionsFeedback1CheckBox", "CancelActionOptionsButton"};
    // A label shows its panel without checking the action, so the controls are there but disabled.
    QTest::newRow("label of change job") << "ChangeJobLabel" << Panel::ChangeJob << false
                                         << QStringList{"ThresholdPriorityComboBox", "ThresholdTSEPoolComboBox",
                                                        "ThresholdTSComboBox", "ThresholdOptionsButton"};
    QTest::newRow("label of call program") << "CallProgramLabel" << Panel::CallProgram << false
                                           << QStringList{"ProgramLibBsObjCombo", "ProgramBsObjCombo"};
}

void tst_ResourceControlsPage::panels()
{
    QFETCH(QString, clicked);
    QFETCH(Panel, panel);
    QFETCH(bool, checked);
    QFETCH(QStringList, controls);

    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.page));
    ResourceControlsPage &page = fixture.page;
    // Check boxes are clicked on their square to toggle them, and labels in their middle.
    if (clicked.endsWith("CheckBox"))
        Fixture::click(page.findChild<QCheckBox *>(clicked));
    else if (!clicked.isEmpty())
        QTest::mouseClick(control(page, clicked), Qt::LeftButton);

    QCOMPARE(page.shownPanel(), panel);
    // The expected panel is visible and every other one is hidden.
    for (Panel each : {Panel::Empty, Panel::Log, Panel::Message, Panel::ChangeJob, Panel::ChangeQuery,
                       Panel::CallProgram, Panel::Cancel})
        QCOMPARE(page.panel(each)->isVisible(), each == panel);
    if (panel != Panel::Empty)
        QCOMPARE(page.checkBox(panel)->isChecked(), checked);
    for (const QString &name : controls)
        QVERIFY2(control(page, name)->isEnabled() == checked, qPrintable(name));
    // After a save, the model's panel for the slot follows what is checked: a label click alone
    // stores nothing, so it gives Empty.
    page.savePolicy();
    QCOMPARE(EditorModel::panelFor(fixture.model.slot()), checked ? panel : Panel::Empty);
}

void tst_ResourceControlsPage::degreeFollowsParallelism()
{
    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.page));
    ResourceControlsPage &page = fixture.page;
    Fixture::click(page.ChangeQueryAttributesCheckBox);
    // Parallel degree stays disabled until the parallelism box reads *NBRTASKS.
    QVERIFY(!page.ChangeQueryParallelDegreeComboBox->isEnabled());

    QComboBox *parallelism = page.ChangeQueryParallelismComboBox;
    Fixture::typeInto(parallelism, "*NBRTASKS");
    QVERIFY(page.ChangeQueryParallelDegreeComboBox->isEnabled());
    QVERIFY(page.ChangeQueryParallelDegreeLabel->isEnabled());

    // Unchecking the action disables the degree and its label; checking it again restores them
    // while the text still reads *NBRTASKS.
    Fixture::click(page.ChangeQueryAttributesCheckBox);
    QVERIFY(!page.ChangeQueryParallelDegreeComboBox->isEnabled());
    QVERIFY(!page.ChangeQueryParallelDegreeLabel->isEnabled());
    Fixture::click(page.ChangeQueryAttributesCheckBox);
    QVERIFY(page.ChangeQueryParallelDegreeComboBox->isEnabled());

    // Backspace removes the final S, so the text no longer matches and the degree is disabled.
    QTest::keyClick(parallelism, Qt::Key_Backspace);
    QVERIFY(!page.ChangeQueryParallelDegreeComboBox->isEnabled());
}

void tst_ResourceControlsPage::libraryResetsItsObject_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("object");

    QTest::newRow("message queue") << "SendMessageLabel" << "MessageQueueLibrary" << "MessageQueueName";
    QTest::newRow("program") << "CallProgramLabel" << "ProgramLibBsObjCombo" << "ProgramBsObjCombo";
}

void tst_ResourceControlsPage::libraryResetsItsObject()
{
    QFETCH(QString, label);
    QFETCH(QString, library);
    QFETCH(QString, object);

    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.page));
    // Both actions are set so that their library and object boxes are enabled once shown.
    ActionSlot &slot = fixture.model.slot();
    slot.message = slot.callProgram = true;
    ResourceControlsPage &page = fixture.page;
    page.showPolicy();
    QTest::mouseClick(control(page, label), Qt::LeftButton);
    auto *libraryBox = page.findChild<TBsObjCombo *>(library);
    auto *objectBox = page.findChild<TBsObjCombo *>(object);
    // LISTED gives the object box an entry that a library change must remove.
    objectBox->appendObject("LISTED");

    // Lower-case input is shown upper-case, and the object box takes the new library, empties its
    // list and resets its text to a blank.
    Fixture::typeInto(libraryBox, "qgpl");
    QCOMPARE(libraryBox->currentText(), QStringLiteral("QGPL"));
    QCOMPARE(objectBox->LibraryName, QStringLiteral("QGPL"));
    QCOMPARE(objectBox->count(), 0);
    QCOMPARE(objectBox->currentText(), QStringLiteral(" "));
}

void tst_ResourceControlsPage::thresholdOptions_data()
{
    // mode picks the scope the dialog edits; cpu is set in the dialog unless empty; jobTypes is
    // the index of the radio to check; apply picks Apply or Cancel; and the stored columns give
    // the scope expected afterwards.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("startCpu");
    QTest::addColumn<QString>("cpu");
    QTest::addColumn<int>("jobTypes");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<QString>("storedCpu");
    QTest::addColumn<QString>("storedJobTypes");

    // Radio indexes map to stored job types as the rows show: 0 to A, 1 to B, 2 to I.
    QTest::newRow("change job applied") << "ChangeJobLabel" << "ThresholdOptionsButton" << Mode::ChangeJob << "30"
                                        << "70" << 1 << true << "70" << "B";
    QTest::newRow("change job cancelled") << "ChangeJobLabel" << "ThresholdOptionsButton" << Mode::ChangeJob << "30"
                                          << "70" << 1 << false << "30" << "I";
    QTest::newRow("change query applied") << "ChangeQueryAttributesLabel" << "ChangeQueryOptionsButton"
                                          << Mode::ChangeQuery << "*NONE" << "10" << 0 << true << "10" << "A";
    QTest::newRow("cancel applied") << "CancelRequestLabel" << "CancelActionOptionsButton" << Mode::Cancel << "90"
                                    << "*NONE" << 2 << true << "*NONE" << "I";
    QTest::newRow("cancel cancelled") << "CancelRequestLabel" << "CancelActionOptionsButton" << Mode::Cancel << "90"
                                      << "*NONE" << 0 << false << "90" << "I";
    // With cpu empty, the dialog is left on the host's 25, and Apply stores it again.
    QTest::newRow("a host's CPU outside the list is kept") << "ChangeJobLabel" << "ThresholdOptionsButton"
                                                           << Mode::ChangeJob << "25" << QString() << 2 << true
                                                           << "25" << "I";
}

void tst_ResourceControlsPage::thresholdOptions()
{
    QFETCH(QString, label);
    QFETCH(QString, button);
    QFETCH(Mode, mode);
    QFETCH(QString, startCpu);
    QFETCH(QString, cpu);
    QFETCH(int, jobTypes);
    QFETCH(bool, apply);
    QFETCH(QString, storedCpu);
    QFETCH(QString, storedJobTypes);

    Fixture fixture;
    QVERIFY(QTest::qWaitForWindowActive(&fixture.page));
    // The second slot is edited through the second page, so the first slot can be checked
    // untouched at the end.
    ActionSlot &slot = fixture.model.policy().actions[1];
    slot.changeJob = slot.changeQuery = slot.cancel = true;
    ActionScope &scope = mode == Mode::ChangeJob     ? slot.jobScope
                         : mode == Mode::ChangeQuery ? slot.queryScope
                                                     : slot.cancelScope;
    // Every row starts the scope at I, which is why the third radio, Interactive jobs only, is
    // expected checked.
    scope = {startCpu, "I"};
    const ActionSlot before = slot;
    ResourceControlsPage &page = fixture.page;
    page.showPolicy();
    fixture.pickThresholdPage(1);
    QTest::mouseClick(control(page, label), Qt::LeftButton);

    QStringList shown;
    // The hook is handed the dialog the button opens; it records what the dialog opened with,
    // makes the row's choices, presses the row's button and returns the result that button set.
    Dialogs::setModalHook([&](QDialog *dialog) {
        auto *form = qobject_cast<TThresholdOptionsForm *>(dialog);
        // Any other dialog is rejected at once.
        if (!form)
            return int(QDialog::Rejected);
        shown << form->windowTitle() << form->ThresholdCPUComboBox->currentText();
        const QList<QRadioButton *> items = form->JobTypesRadioGroup->findChildren<QRadioButton *>();
        shown << items.at(2)->text() + (items.at(2)->isChecked() ? " checked" : "");
        // The job-types tab is reported hidden in every row, yet the chosen radio is still stored
        // when applied.
        shown << (form->ThresholdOptionsPageControl->isTabVisible(1) ? "job types shown" : "job types hidden");
        if (!cpu.isEmpty())
            form->ThresholdCPUComboBox->setCurrentText(cpu);
        items.at(jobTypes)->setChecked(true);
        QTest::mouseClick(apply ? form->ApplyThresholdOptionsButton : form->CancelThresholdOptionsButton,
                          Qt::LeftButton);
        return form->result();
    });
    QTest::mouseClick(control(page, button), Qt::LeftButton);

    QCOMPARE(shown, (QStringList{"Threshold Options", startCpu, "Interactive jobs only checked", "job types hidden"}));
    ActionSlot expected = before;
    ActionScope &expectedScope = mode == Mode::ChangeJob     ? expected.jobScope
                                 : mode == Mode::ChangeQuery ? expected.queryScope
                                                             : expected.cancelScope;
    expectedScope = {storedCpu, storedJobTypes};
    // Only the edited scope of the second slot changes, and a cancel leaves it as before.
    QVERIFY(fixture.model.policy().actions[1] == expected);
    // The first slot is still a default ActionSlot.
    QVERIFY(fixture.model.policy().actions[0] == ActionSlot());
}

// QTEST_MAIN builds the application object that the widgets need.
QTEST_MAIN(tst_ResourceControlsPage)

#include "tst_ResourceControlsPage.moc"

/*
 * Qt Test suite that drives the SQL explain window against a simulated host held by
 * ExplainWindowFixture, and checks what the host received, what message boxes appeared and what
 * the plan view drew. Most tests follow one path: they open a window through the fixture, put a
 * statement in the SQLText pane, clear the host's log, and trigger an action such as ToolButton2
 * (explain) or ToolButton8 (run query). They then compare the host's commands and program calls,
 * the collected boxes, and the class names of the steps behind the pictures. Dialogs never block:
 * the fixture's dialogs, indexDialog and answer hooks reply to them, and each test sets the hooks
 * before the action that opens a dialog. The fixture starts once, is reset before every test
 * function or data row, and has its windows closed after each. Tests that change a window's
 * options put ExplainOptions() back before they end.
 */
#include "tests/explain/ui/ExplainWindowFixture.h"

#include "clientshell/database/TMainForm.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "explain/display/PlanHintText.h"
#include "explain/IndexHandOff.h"
#include "explain/model/TIndexAccess.h"
#include "explain/model/TIndexBuild.h"
#include "explain/model/TSqlPlan.h"
#include "explain/model/TTableScan.h"
#include "explain/run/ExplainSteps.h"
#include "explain/ui/PlanView.h"
#include "explain/ui/TDupSqlForm.h"
#include "explain/ui/TPlanHint.h"
#include "explain/ui/TPlanImage.h"
#include "explain/ui/TSqlExplainForm.h"
#include "explain/ui/TSqlWiz1Form.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostsim/HostSimulator.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QScreen>
#include <QScrollBar>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

#include <optional>

namespace {

// Lists the class name of the step behind each picture, in the order the view returns its
// pictures, so a drawn plan can be compared with an expected chain such as TSqlPlan, TSort,
// TTableScan.
QStringList kinds(const PlanView &view)
{
    QStringList names;
    for (const TPlanImage *image : view.stepImages())
        names << QString::fromLatin1(image->Step->className());
    return names;
}

} // namespace

// Each slot drives one behaviour of the explain window, its plan view or its saved plan files;
// rows of the _data slots run their slot once each.
class tst_TSqlExplainForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void explainSendsTheRunAndDrawsThePlan_data();
    void explainSendsTheRunAndDrawsThePlan();
    void logHelpFollowsItsMessageWhateverTheGridsOrder();
    void hoverShowsTheHostsFigures();
    void headingStaysCentredAsTheWindowGrows();
    void longChainScrollsToItsLastPicture();
    void runQueryFillsTheGridToTheRowLimit();
    void optionsSurviveCloseAndReopenPerSystem();
    void libraryListTheHostRefusedIsSetAgain();
    void wordsAndBadOptionsSendNothing_data();
    void wordsAndBadOptionsSendNothing();
    void statementsThatChangeDataAreConfirmed();
    void secondExplainWindowIsAskedFor();
    void temporaryIndexHandsItsRowToTheDialog();
    void keyListKeepsItsLength();
    void assistantOpensCentred();
    void opensShowingEveryToolBarCommand();
    void hintGivesWayToWindowsAndFocus_data();
    void hintGivesWayToWindowsAndFocus();
    void hintShowsEveryKeyField();
    void commentLinesAreShownNotSent();
    void selectionIsSentAsThePaneShowsIt_data();
    void selectionIsSentAsThePaneShowsIt();
    void savedPlanComesBackWithoutTheHost();
    void savedPlanEdgeCases_data();
    void savedPlanEdgeCases();
    void fileWithALongerStatementThanAnExplainSendsIsRefused();

private:
    // Opens an explain window through the fixture, by default the PEXPLAIN view; returns null when
    // no window opened.
    TSqlExplainForm *openWindow(const QString &view = QStringLiteral("PEXPLAIN"));
    // Opens a window, types the statement and triggers the explain button, returning the window or
    // null when none opened.
    TSqlExplainForm *explain(const QString &statement);
    // The commands one explain sends when no library list has to be set: the prepare commands for
    // default options at release V07R04M00, followed by the finish commands.
    QStringList commandsOfRun() const;
    // The explain program's call as the host received it, if it was called.
    std::optional<ReceivedCall> explainCall();
    // Answers the next file dialog with `path` and notes its title.
    void chooseFile(const QString &path, QString *title = nullptr);

    // One fixture for the whole suite; init and cleanup keep one test's windows and logs from
    // reaching the next.
    ExplainWindowFixture m_fixture;
};

void tst_TSqlExplainForm::initTestCase()
{
    // Starts the simulated host and the main window once for all tests.
    QVERIFY(m_fixture.start());
    // Geometry checks later on need the main window really shown, not just created.
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture.main()));
}

void tst_TSqlExplainForm::init()
{
    // Qt Test calls init before each test function and before each of its data rows.
    m_fixture.reset();
}

void tst_TSqlExplainForm::cleanup()
{
    // Closing windows after each row lets the next openWindow start with a new window and lets
    // options be read again when it opens.
    m_fixture.closeWindows();
}

TSqlExplainForm *tst_TSqlExplainForm::openWindow(const QString &view)
{
    return m_fixture.openWindow(view);
}

TSqlExplainForm *tst_TSqlExplainForm::explain(const QString &statement)
{
    TSqlExplainForm *form = openWindow();
    if (!form)
        return nullptr;
    // The statement goes in before the log is cleared, and the log is cleared after the window
    // opened, so the log then holds only what the explain sends.
    form->findChild<QTextEdit *>(QStringLiteral("SQLText"))->setPlainText(statement);
    m_fixture.host().clearLog();
    // ToolButton2 is the explain action; trigger runs its slot at once, so the host has answered
    // when this returns.
    form->findChild<QAction *>(QStringLiteral("ToolButton2"))->trigger();
    return form;
}

void tst_TSqlExplainForm::explainSendsTheRunAndDrawsThePlan_data()
{
    // Each row pairs a statement with the step classes the plan view must draw, in picture order.
    // The ORDER BY row ends in a semicolon and the UNION row holds a CR-LF line break, so both are
    // cleaned before sending.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("chain");
    QTest::newRow("table scan") << "SELECT * FROM SAMPLE/CUSTOMER WHERE CITY = 'LYON'"
                                << QStringList{"TSqlPlan", "TRecordSelection", "TTableScan"};
    QTest::newRow("index lookup") << "SELECT * FROM SAMPLE/ORDERLINE WHERE ITEMNO = 17"
                                  << QStringList{"TSqlPlan", "TIndexScan"};
    QTest::newRow("join") << "SELECT C.NAME FROM SAMPLE/ORDERS O, SAMPLE/CUSTOMER C WHERE O.CUSTNO = C.CUSTNO"
                          << QStringList{"TSqlPlan", "TJoin", "TTableScan", "TIndexScan"};
    QTest::newRow("ORDER BY") << "SELECT * FROM SAMPLE/ITEM ORDER BY DESCR;"
                              << QStringList{"TSqlPlan", "TSort", "TTableScan"};
    QTest::newRow("GROUP BY") << "SELECT STATUS, COUNT(*) FROM SAMPLE/ORDERS GROUP BY STATUS"
                              << QStringList{"TSqlPlan", "TGroupBy", "TTableScan"};
    QTest::newRow("subquery")
        << "SELECT NAME FROM SAMPLE/CUSTOMER WHERE CUSTNO IN (SELECT CUSTNO FROM SAMPLE/ORDERS WHERE TOTAL > 900)"
        << QStringList{"TSqlPlan", "THashJoin", "TIndexScan", "TTableScan", "TTempFile", "TRecordSelection",
                       "TTableScan"};
    QTest::newRow("UNION") << "SELECT CITY FROM SAMPLE/CUSTOMER\r\nUNION SELECT CATEGORY FROM SAMPLE/ITEM"
                           << QStringList{"TSqlPlan", "TUnion", "TTableScan", "TTableScan"};
}

// Default options set no library list here, so an explain whose list is already in place sends
// exactly these commands.
QStringList tst_TSqlExplainForm::commandsOfRun() const
{
    return ExplainSteps::prepareCommands(ExplainOptions(), QStringLiteral("V07R04M00")) + ExplainSteps::finishCommands();
}

// Picks the first logged call to the program YKEXPLAIN. Callers check the result, because a
// statement refused in the window never reaches the host.
std::optional<ReceivedCall> tst_TSqlExplainForm::explainCall()
{
    const QList<ReceivedCall> calls = m_fixture.host().calls();
    const auto call = std::find_if(calls.begin(), calls.end(),
                                   [](const ReceivedCall &c) { return c.program == QLatin1String("YKEXPLAIN"); });
    // No such call: the explain was stopped before the host.
    if (call == calls.end())
        return std::nullopt;
    return *call;
}

// For each statement, checks the commands and call the host received, the statement as sent, the
// drawn chain, the completion time and the log page.
void tst_TSqlExplainForm::explainSendsTheRunAndDrawsThePlan()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, chain);
    TSqlExplainForm *form = explain(statement);
    QVERIFY(form);
    // An empty box list means no error was shown; on failure the boxes' texts become the message.
    QVERIFY2(m_fixture.boxes.isEmpty(), qPrintable(m_fixture.boxes.join(u'\n')));
    QCOMPARE(m_fixture.host().commands(), commandsOfRun());
    const std::optional<ReceivedCall> call = explainCall();
    QVERIFY(call);
    const QString sent = form->LastSql();
    // The statement sent holds neither line breaks nor semicolons, whatever the pane held.
    QVERIFY(!sent.contains(u'\n') && !sent.contains(u';'));
    // Comparing simplified texts allows the breaks to become blanks: the UNION row's
    // "ITEM\r\nUNION" and "ITEM UNION" both simplify to one blank.
    QCOMPARE(sent.simplified(), QString(statement).remove(u';').simplified());
    // The host's SQLTEXT field may be padded, so both sides are trimmed; LEN must still match the
    // untrimmed length of what the window sent.
    QCOMPARE(call->parameters.value(QStringLiteral("SQLTEXT")).trimmed(), sent.trimmed());
    QCOMPARE(call->parameters.value(QStringLiteral("LEN")), QString::number(sent.size()));
    // No test before this row changes the window's options, so this is the OPTIONS value the
    // explain sends for the window's default options.
    QCOMPARE(call->parameters.value(QStringLiteral("OPTIONS")), QStringLiteral("3431"));
    QCOMPARE(kinds(*form->planView()), chain);
    const QStringList texts = form->planView()->texts();
    // The view draws the completion-time label and the overall time as separate texts, so each
    // must appear as a whole item.
    QVERIFY(texts.contains(QStringLiteral("Estimated completion time: ")));
    QVERIFY(!form->OverallTime().isEmpty());
    QVERIFY(texts.contains(form->OverallTime()));
    // The log page lists the messages in the host's order.
    auto *log = form->findChild<QListWidget *>(QStringLiteral("Msg"));
    QCOMPARE(log->count(), form->MsgList().size());
    // Selecting the first message row fills MsgHelp; its text must open with the first seven
    // characters of that message followed by " - ".
    log->setCurrentRow(0);
    QVERIFY(form->findChild<QTextEdit *>(QStringLiteral("MsgHelp"))->toPlainText().startsWith(form->MsgList().first().left(7) + " - "));
}

// The execution log grid sorts the message rows in place when a heading is clicked; the
// "SQL log" page's help followed the row number, so it showed another message's help.
void tst_TSqlExplainForm::logHelpFollowsItsMessageWhateverTheGridsOrder()
{
    // This subquery gives more than two log messages, enough for a sort of the grid to move some
    // rows.
    TSqlExplainForm *form = explain(QStringLiteral(
        "SELECT NAME FROM SAMPLE/CUSTOMER WHERE CUSTNO IN (SELECT CUSTNO FROM SAMPLE/ORDERS WHERE TOTAL > 900)"));
    QVERIFY(form);
    auto *log = form->findChild<QListWidget *>(QStringLiteral("Msg"));
    auto *help = form->findChild<QTextEdit *>(QStringLiteral("MsgHelp"));
    QVERIFY(log->count() > 2);
    auto *grid = form->findChild<TBsDataGrid *>(QStringLiteral("LogGrid"));
    grid->AddAllColumns(); // as a layout that shows the columns has them
    // The grid's first column is 1STLEVEL; clicks on its heading sort the rows.
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("1STLEVEL"));
    // The first click sorts one way, the second the other: one of them moves the rows.
    for (int click = 0; click < 2; ++click) {
        // Emitting sectionClicked does what a click on heading 0 would do, with no mouse event
        // needed.
        emit grid->horizontalHeader()->sectionClicked(0);
        for (int row = 0; row < log->count(); ++row) {
            log->setCurrentRow(row);
            const QString shown = help->toPlainText();
            // Help for list row n must start with message n's first seven characters, " - ", the
            // list item's own text and a line break, whatever order the grid has after each click.
            QVERIFY2(shown.startsWith(form->MsgList().at(row).left(7) + " - " + log->item(row)->text() + u'\n'),
                     qPrintable(QStringLiteral("%1: %2").arg(row).arg(shown)));
        }
    }
}

void tst_TSqlExplainForm::hoverShowsTheHostsFigures()
{
    TSqlExplainForm *form = explain(QStringLiteral("SELECT * FROM SAMPLE/CUSTOMER WHERE CITY = 'LYON'"));
    QVERIFY(form);
    PlanView *view = form->planView();
    // A view this size shows the whole three-picture chain, so the scan's centre maps into the
    // viewport.
    view->resize(800, 400);
    const QList<TPlanImage *> images = view->stepImages();
    // This statement draws TSqlPlan, TRecordSelection and TTableScan; the last picture is the
    // scan.
    QCOMPARE(images.size(), 3);
    TPlanImage *scan = images.last();
    const QPoint at = view->mapFromScene(scan->sceneBoundingRect().center());
    // A move with no buttons held is a hover; sendEvent delivers it synchronously, so the hint's
    // state can be read at once.
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QVERIFY(view->hint()->isVisible());
    QCOMPARE(view->hint()->Step, scan->Step);
    QStringList facts;
    // Label and value are joined with no separator, so a label that ends in a colon reads
    // "Estimated rows in table:5000", the figure the simulated host gave.
    for (const PlanHintText::Line &line : PlanHintText::facts(*view->hint()->Step, view->showTime))
        facts << line.label + line.value;
    QVERIFY2(facts.contains(QStringLiteral("Estimated rows in table:5000")), qPrintable(facts.join(u'|')));
    // A non-null grab shows the hint can render its contents.
    QVERIFY(!view->hint()->grab().isNull());
    // An arrow has no hint.
    const QPoint arrow = view->mapFromScene(QPointF(74 + 32, scan->pos().y() + 16));
    QMouseEvent off(QEvent::MouseMove, arrow, view->viewport()->mapToGlobal(arrow), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &off);
    QVERIFY(!view->hint()->isVisible());
}

// The heading stayed where it was drawn when the window was maximised.
void tst_TSqlExplainForm::headingStaysCentredAsTheWindowGrows()
{
    TSqlExplainForm *form = openWindow();
    QVERIFY(form);
    auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QVERIFY(frame);
    // Puts the sub-window in its normal state so the resize below takes effect.
    frame->showNormal();
    // Half the MDI area's width and height, so maximising later makes the viewport clearly wider.
    frame->resize(frame->parentWidget()->width() / 2, frame->parentWidget()->height() / 2);
    form->findChild<QTextEdit *>(QStringLiteral("SQLText"))->setPlainText(QStringLiteral("SELECT * FROM SAMPLE/CUSTOMER"));
    form->findChild<QAction *>(QStringLiteral("ToolButton2"))->trigger();
    PlanView *view = form->planView();
    QVERIFY(view->heading());
    // Horizontal distance in pixels between the heading's centre and the viewport's centre.
    const auto offCentre = [view] {
        const QPoint centre = view->mapFromScene(view->heading()->sceneBoundingRect().center());
        return std::abs(centre.x() - view->viewport()->width() / 2);
    };
    // One pixel of slack allows for the integer halving of the viewport width.
    QVERIFY(offCentre() <= 1);
    const int narrow = view->viewport()->width();
    frame->showMaximized();
    // Maximising resizes through queued events, so the test waits until the viewport has grown
    // before checking the heading again.
    QTRY_VERIFY(view->viewport()->width() > narrow);
    QVERIFY2(offCentre() <= 1, qPrintable(QString::number(offCentre())));
}

// A chain far longer than high, as long streams draw them: the scroll bars reach the
// drawing's end and no further, and the last picture there shows its step's hint.
void tst_TSqlExplainForm::longChainScrollsToItsLastPicture()
{
    // The plan owns its first step and each step owns the next through its Step pointer, giving a
    // chain of the plan and 3000 table scans.
    TSqlPlan plan;
    TPlanStep *last = &plan;
    for (int i = 0; i < 3000; ++i) {
        last->Step = std::make_unique<TTableScan>();
        last = last->Step.get();
    }
    PlanView view;
    view.resize(800, 400);
    view.show();
    view.ShowPlan(&plan, QStringLiteral("1-3 minutes"), {}, false);
    // Worked example: 10 + 3000 × 128 + 64 + 10 = 384084 pixels for the plan and its 3000 scans.
    QCOMPARE(view.ActualWidth(), 10 + 3000 * 128 + 64 + 10);
    // The horizontal bar must stop where the drawing's right edge meets the viewport's right edge,
    // neither short of it nor past it.
    QCOMPARE(view.horizontalScrollBar()->maximum(), view.ActualWidth() - view.viewport()->width());
    // When the drawing is lower than the viewport the vertical maximum is 0, not a negative value.
    QCOMPARE(view.verticalScrollBar()->maximum(), std::max(0, view.ActualHeight() - view.viewport()->height()));
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    const TPlanImage *picture = view.stepImages().last();
    QCOMPARE(picture->Step, last);
    const QPoint at = view.mapFromScene(picture->sceneBoundingRect().center());
    // At the far right, the last scan's picture must lie inside the viewport before the hover is
    // sent.
    QVERIFY(view.viewport()->rect().contains(at));
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
    QCOMPARE(view.hint()->Step, last);
}

void tst_TSqlExplainForm::runQueryFillsTheGridToTheRowLimit()
{
    TSqlExplainForm *form = openWindow();
    QVERIFY(form);
    // The row limit is set on the window's options before running, so the query may return only 7
    // rows.
    form->options().RowLimit = 7;
    form->findChild<QTextEdit *>(QStringLiteral("SQLText"))->setPlainText(QStringLiteral("SELECT * FROM SAMPLE/ITEM;"));
    // ToolButton8 runs the query; the window explains first, which is why Plan() is set
    // afterwards.
    form->findChild<QAction *>(QStringLiteral("ToolButton8"))->trigger();
    QVERIFY2(m_fixture.boxes.isEmpty(), qPrintable(m_fixture.boxes.join(u'\n')));
    auto *grid = form->findChild<TBsDataGrid *>(QStringLiteral("ResultGrid"));
    QCOMPARE(grid->ResultSet()->rowCount(), 7);
    QCOMPARE(grid->model()->rowCount(), 7);
    // After a run, the tab widget shows the result grid.
    QCOMPARE(form->findChild<QTabWidget *>()->currentWidget(), grid);
    QVERIFY(form->Plan()); // the explain ran first
    // The semicolon reached the host as a blank: "SELECT * FROM SAMPLE/ITEM;" was sent as "SELECT
    // * FROM SAMPLE/ITEM ".
    QVERIFY(m_fixture.host().statements().contains(QStringLiteral("SELECT * FROM SAMPLE/ITEM ")));
}

void tst_TSqlExplainForm::optionsSurviveCloseAndReopenPerSystem()
{
    TSqlExplainForm *form = openWindow();
    QVERIFY(form);
    // These options are stored under the window's system when it closes and are read back when a
    // window opens again.
    form->options().LibList = QStringLiteral("SAMPLE");
    form->options().RowLimit = 12;
    m_fixture.closeWindows();
    // Another system still reads the default row limit of 50, so the saved values belong to this
    // system only.
    QCOMPARE(ExplainOptions::read(QStringLiteral("OTHERSYS"), QStringLiteral("V07R04M00")).RowLimit, 50);

    TSqlExplainForm *again = explain(QStringLiteral("SELECT * FROM CUSTOMER"));
    QVERIFY(again);
    QCOMPARE(again->options().LibList, QStringLiteral("SAMPLE"));
    QCOMPARE(again->options().RowLimit, 12);
    // The first explain after reopening sets the list: the chosen library, followed by QTEMP,
    // YKPGM and YKDATA.
    QCOMPARE(m_fixture.host().commands().first(), QStringLiteral("CHGLIBL LIBL(SAMPLE QTEMP YKPGM YKDATA)"));
    // The list is set once.
    m_fixture.host().clearLog();
    again->ToolButton2Click();
    QCOMPARE(m_fixture.host().commands(), commandsOfRun());
    // Puts default options back so later tests start from them.
    again->options() = ExplainOptions();
}

// The window noted a library list as set in the host job though the host refused it:
// later explains sent no list, and named the tables of the job's old list without a word.
void tst_TSqlExplainForm::libraryListTheHostRefusedIsSetAgain()
{
    TSqlExplainForm *form = openWindow();
    QVERIFY(form);
    // LATERLIB does not exist on the simulated host yet, so the host refuses the first list
    // change.
    form->options().LibList = QStringLiteral("LATERLIB");
    const QString setList = QStringLiteral("CHGLIBL LIBL(LATERLIB QTEMP YKPGM YKDATA)");
    form->findChild<QTextEdit *>(QStringLiteral("SQLText"))->setPlainText(QStringLiteral("SELECT * FROM SAMPLE/ITEM"));
    m_fixture.host().clearLog();
    form->ToolButton2Click();
    QCOMPARE(m_fixture.host().commands().first(), setList);
    // The refusal reaches the user through the TShowException dialog.
    QCOMPARE(m_fixture.shownDialogs, QStringList{"TShowException"}); // the host's refusal

    // Creates the library on the host directly, so the next list change can succeed.
    QVERIFY(HostQuery::command(m_fixture.connection(), {QStringLiteral("CRTLIB LIB(LATERLIB)")}));
    m_fixture.host().clearLog();
    m_fixture.shownDialogs.clear();
    form->ToolButton2Click();
    // Because the earlier change was refused, the next explain sends the list again, and this time
    // no dialog appears.
    QCOMPARE(m_fixture.host().commands().first(), setList);
    QVERIFY(m_fixture.shownDialogs.isEmpty());
    // Set now: the next explain leaves it.
    m_fixture.host().clearLog();
    form->ToolButton2Click();
    // Once the host accepted the list, explains send only the usual commands.
    QCOMPARE(m_fixture.host().commands(), commandsOfRun());
    form->options() = ExplainOptions();
}

void tst_TSqlExplainForm::wordsAndBadOptionsSendNothing_data()
{
    // Columns: the pane's text, the library list option, and the exact boxes expected; an empty
    // box list means the window acted without a message.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("libList");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("show log") << "show log" << "*DEFAULT" << QStringList();
    QTest::newRow("show time") << "Show Time" << "*DEFAULT" << QStringList();
    // A closing parenthesis in the list would end the LIBL parameter and add another parameter;
    // the box names the first item that is not a library name.
    QTest::newRow("a library list that is no list")
        << "SELECT 1 FROM SAMPLE/ITEM" << "SAMPLE) QRYTIMLMT(*NOMAX"
        << QStringList{"SAMPLE) in the library list is not a valid library name."};
    // The host's field holds 28000 characters: a longer text was cut, then refused as SQL.
    const QString longStatement = "SELECT * FROM SAMPLE/ITEM WHERE ITEMNO IN (" + QString("1, ").repeated(10000) + "2)";
    QTest::newRow("a statement longer than an explain takes")
        << longStatement << "*DEFAULT"
        << QStringList{ExplainSteps::tooLong(longStatement.size())};
    // The host takes one byte a character: it was sent "?" for each of these quotes, and
    // explained a statement with two parameter markers.
    QTest::newRow("a character the host's character set lacks")
        << QStringLiteral("SELECT * FROM SAMPLE/CUSTOMER WHERE CITY = \u2018LYON\u2019") << "*DEFAULT"
        << QStringList{QStringLiteral("The statement holds the character \u2018 at position 44, which the AS/400 "
                                      "cannot take. Nothing was sent.")};
}

void tst_TSqlExplainForm::wordsAndBadOptionsSendNothing()
{
    QFETCH(QString, text);
    QFETCH(QString, libList);
    QFETCH(QStringList, boxes);
    TSqlExplainForm *form = openWindow();
    QVERIFY(form);
    form->options().LibList = libList;
    form->findChild<QTextEdit *>(QStringLiteral("SQLText"))->setPlainText(text);
    m_fixture.host().clearLog();
    form->ToolButton2Click();
    // None of these rows may send any command or program call to the host.
    QVERIFY(m_fixture.host().calls().isEmpty());
    QCOMPARE(m_fixture.boxes, boxes);
    // The word "show log" makes the log tab, index 2, visible instead of explaining.
    if (text == QLatin1String("show log"))
        QVERIFY(form->findChild<QTabWidget *>()->isTabVisible(2));
    // "Show Time" turns on the plan view's time display instead of explaining.
    if (text == QLatin1String("Show Time"))
        QVERIFY(form->planView()->showTime);
    form->options() = ExplainOptions();
}

void tst_TSqlExplainForm::statementsThatChangeDataAreConfirmed()
{
    // The first explain is declined through the fixture's answer to the confirmation box.
    m_fixture.answer = Dialogs::No;
    TSqlExplainForm *declined = explain(QStringLiteral("DELETE FROM SAMPLE/ORDERS WHERE STATUS = 'C'"));
    QCOMPARE(m_fixture.boxes.size(), 1);
    QVERIFY(m_fixture.host().calls().isEmpty());
    // Run query does not run what was not confirmed.
    declined->findChild<QAction *>(QStringLiteral("ToolButton8"))->trigger();
    QCOMPARE(m_fixture.boxes.size(), 2);
    QVERIFY(m_fixture.host().calls().isEmpty());
    m_fixture.answer = Dialogs::Yes;
    TSqlExplainForm *form = explain(QStringLiteral("DELETE FROM SAMPLE/ORDERS WHERE STATUS = 'C'"));
    QVERIFY(form->Plan());
    // Explained, not carried out.
    const QueryResult orders = m_fixture.host().query(QStringLiteral("SAMPLE"), QStringLiteral("SELECT COUNT(*) FROM ORDERS"));
    // ORDERS still holds its 20000 rows after the confirmed explain, so the DELETE was explained
    // without being carried out.
    QCOMPARE(orders.rows.first().first().toInt(), 20000);
}

void tst_TSqlExplainForm::secondExplainWindowIsAskedFor()
{
    int prompts = 0;
    // Answers the assistant by ticking DoNotShow and pressing OK, counts each TDupSqlForm prompt,
    // and rejects every other dialog, which the rejection comment below reads as choosing a new
    // session.
    m_fixture.dialogs = [&prompts](QDialog *dialog) {
        if (qobject_cast<TSqlWiz1Form *>(dialog)) {
            dialog->findChild<QCheckBox *>(QStringLiteral("DoNotShow"))->setChecked(true);
            static_cast<TSqlWiz1Form *>(dialog)->OkClick();
            return dialog->result();
        }
        prompts += qobject_cast<TDupSqlForm *>(dialog) ? 1 : 0;
        return int(QDialog::Rejected); // a new session
    };
    QVERIFY(openWindow(QStringLiteral("EXPLAIN")));
    QVERIFY(openWindow(QStringLiteral("EXPLAIN")));
    // Only the second EXPLAIN window finds an earlier one, so exactly one prompt is shown.
    QCOMPARE(prompts, 1);
    QStringList names;
    for (QMdiSubWindow *child : m_fixture.main().MdiArea->subWindowList())
        names << child->objectName();
    // The first window keeps the EXPLAIN name; the one opened in a new session has an empty object
    // name.
    QCOMPARE(names, (QStringList{"EXPLAIN", ""}));
}

void tst_TSqlExplainForm::temporaryIndexHandsItsRowToTheDialog()
{
    // This three-table join on ORDERNO and PRICE gives a plan holding a TIndexBuild step; the loop
    // keeps the last one found.
    TSqlExplainForm *form = explain(QStringLiteral(
        "SELECT * FROM SAMPLE/ORDERS O, SAMPLE/ITEM I, SAMPLE/ORDERLINE L WHERE L.ORDERNO = O.ORDERNO AND "
        "L.PRICE = I.PRICE"));
    QVERIFY(form);
    TPlanImage *build = nullptr;
    for (TPlanImage *image : form->planView()->stepImages()) {
        if (isA<TIndexBuild>(image->Step))
            build = image;
    }
    QVERIFY2(build, qPrintable(kinds(*form->planView()).join(u' ')));
    QList<IdxListRow> handed;
    QString category;
    // Records what would reach the index dialog instead of showing it.
    m_fixture.indexDialog = [&](QWidget *, const QList<IdxListRow> &rows, const QString &cat) {
        handed = rows;
        category = cat;
    };
    PlanView *view = form->planView();
    view->resize(1200, 600);
    const QPoint at = view->mapFromScene(build->sceneBoundingRect().center());
    // Clicking the picture selects its step, which the create-index command then reads.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    form->CreateIndex1Click();
    const auto *step = static_cast<const TIndexBuild *>(build->Step);
    QCOMPARE(handed.size(), 1);
    // The handed row's caption is "IX" followed by the scanned file, and its sub-items give
    // library, key list, library, file, "B", key list and "0" in that order.
    QCOMPARE(handed.first().caption, "IX" + step->ScanFile);
    QCOMPARE(handed.first().subItems,
             (QStringList{"SAMPLE", IndexHandOff::keyList(step->KeyFields), "SAMPLE", step->ScanFile, "B",
                          IndexHandOff::keyList(step->KeyFields), "0"}));
    QCOMPARE(category, QStringLiteral("SQL visual explain"));
    // The tool bar's button opens the dialog empty.
    form->SpeedButton1Click();
    QVERIFY(handed.isEmpty());
}

void tst_TSqlExplainForm::keyListKeepsItsLength()
{
    const QString keys = QStringLiteral("A ASCEND, B descend");
    // Worked example: "ASCEND" (6 characters) becomes "ASC" plus 3 blanks, and "descend" (7)
    // becomes "DESC" plus 3 blanks; the words are matched whatever their case.
    QCOMPARE(IndexHandOff::keyList(keys), QStringLiteral("A ASC   , B DESC   "));
    QCOMPARE(IndexHandOff::keyList(keys).size(), keys.size());
}

void tst_TSqlExplainForm::assistantOpensCentred()
{
    Registry settings;
    // Opens the assistant's settings key, creating it when the second argument is true.
    QVERIFY(settings.openKey(TSqlWiz1Form::key(), true));
    // The test needs the assistant to appear, and an earlier test ticks its DoNotShow box; if the
    // assistant does not show, centre keeps its default point and the comparison fails.
    settings.writeBool(QStringLiteral("SqlWizard1"), false);
    QPoint centre;
    m_fixture.dialogs = [&centre](QDialog *dialog) {
        if (qobject_cast<TSqlWiz1Form *>(dialog)) {
            dialog->show();
            // The frame geometry is read after show, once the dialog has been placed.
            centre = dialog->frameGeometry().center();
        }
        return int(QDialog::Rejected);
    };
    QVERIFY(openWindow(QStringLiteral("EXPLAIN")));
    const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Allows two pixels, measured as a Manhattan length, between the dialog's centre and the
    // centre of the primary screen's available area.
    QVERIFY2((centre - screen).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
}

// Run query and Show SQL Plan were behind the tool bar's overflow button.
void tst_TSqlExplainForm::opensShowingEveryToolBarCommand()
{
    // Activates the PEXPLAIN view in its normal, not maximised, state, where the tool bar is
    // narrowest.
    m_fixture.main().ActivateView(QStringLiteral("PEXPLAIN"));
    QMdiSubWindow *child = m_fixture.main().MdiArea->activeSubWindow();
    QVERIFY(child && !child->isMaximized());
    const auto *bar = child->widget()->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    QVERIFY(bar);
    // Collects the texts of non-separator actions whose tool bar widget is hidden, which is where
    // actions pushed into the overflow end up.
    const auto hidden = [bar] {
        QStringList texts;
        for (QAction *action : bar->actions()) {
            if (!action->isSeparator() && !bar->widgetForAction(action)->isVisible())
                texts << action->text();
        }
        return texts;
    };
    // Tool bar layout settles through events, so QTRY polls until no command is hidden.
    QTRY_COMPARE(hidden(), QStringList());
}

void tst_TSqlExplainForm::hintGivesWayToWindowsAndFocus_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("the create-index dialog opens") << "dialog";
    QTest::newRow("the step's pop-up menu opens") << "menu";
    QTest::newRow("the window loses the focus") << "focus";
}

void tst_TSqlExplainForm::hintGivesWayToWindowsAndFocus()
{
    QFETCH(QString, what);
    TSqlExplainForm *form = explain(QStringLiteral(
        "SELECT * FROM SAMPLE/ORDERS O, SAMPLE/ITEM I, SAMPLE/ORDERLINE L WHERE L.ORDERNO = O.ORDERNO AND "
        "L.PRICE = I.PRICE"));
    QVERIFY(form);
    PlanView *view = form->planView();
    view->resize(1200, 600);
    TPlanImage *build = nullptr;
    for (TPlanImage *image : view->stepImages()) {
        if (isA<TIndexBuild>(image->Step))
            build = image;
    }
    QVERIFY(build);
    const QPoint at = view->mapFromScene(build->sceneBoundingRect().center());
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QVERIFY(view->hint()->isVisible());

    // Starts true so the check fails if the dialog hook never ran.
    bool hintUnderDialog = true;
    if (what == QLatin1String("dialog")) {
        // Replaces the index dialog with a real modal dialog; the dialog hook shows it and notes
        // whether the hint was visible at that moment.
        m_fixture.indexDialog = [&](QWidget *owner, const QList<IdxListRow> &, const QString &) {
            QDialog dialog(owner);
            m_fixture.dialogs = [&](QDialog *shown) {
                shown->show();
                hintUnderDialog = view->hint()->isVisible();
                return int(QDialog::Rejected);
            };
            Dialogs::execModal(&dialog);
        };
        form->CreateIndex1Click();
        QVERIFY(!hintUnderDialog);
    } else if (what == QLatin1String("menu")) {
        // A right click over the build step's picture opens the PlanPopupIndex menu; closing it
        // must leave the hint hidden.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &click);
        auto *menu = view->findChild<QMenu *>(QStringLiteral("PlanPopupIndex"));
        QVERIFY(menu->isVisible());
        menu->close();
    } else {
        // Sends WindowDeactivate to the top-level window, as happens when another application
        // takes the focus.
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(view->window(), &deactivate);
    }
    QVERIFY(!view->hint()->isVisible());
    // Coming back over the step shows it again.
    QCoreApplication::sendEvent(view->viewport(), &move);
    QVERIFY(view->hint()->isVisible());
}

void tst_TSqlExplainForm::chooseFile(const QString &path, QString *title)
{
    // The hook copies the path, so it still holds after this method returns; title must point to a
    // string that lives until the dialog opens. Dialogs other than a file dialog are rejected.
    m_fixture.dialogs = [path, title](QDialog *dialog) -> int {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files)
            return QDialog::Rejected;
        if (title)
            *title = files->windowTitle();
        // Choosing the file before accepting makes the dialog return it as its selection.
        files->selectFile(path);
        static_cast<QDialog *>(files)->accept();
        return files->result();
    };
}

// An index over many keys: the hint grows to show the whole list, wrapped in the
// values' column, where it went on in one line past the hint's right edge.
void tst_TSqlExplainForm::hintShowsEveryKeyField()
{
    QStringList keys;
    for (int i = 1; i <= 40; ++i)
        keys << QStringLiteral("COLUMN%1 ASCEND").arg(i);
    TIndexScan access;
    access.KeyFields = keys.join(QStringLiteral(", "));
    TIndexBuild build;
    build.KeyFields = access.KeyFields;
    TPlanHint hint;
    // 400 - 152 - 2 = 246 pixels, the width this test takes for the values' column of a 400-pixel
    // hint.
    const int valuesWidth = 400 - 152 - 2;
    // Height of the key list wrapped at that width; the 10000-pixel rect keeps the measure from
    // being clipped.
    const int listHeight =
        hint.fontMetrics().boundingRect(QRect(0, 0, valuesWidth, 10000), Qt::TextWordWrap, access.KeyFields).height();
    // Both an index access step and an index build step carry key fields and must both show the
    // whole list.
    for (const TPlanStep *step : {static_cast<const TPlanStep *>(&access), static_cast<const TPlanStep *>(&build)}) {
        hint.ActivateHintData({}, step, false);
        // The hint keeps its 400-pixel width and grows in height only, to more than the wrapped
        // list needs.
        QCOMPARE(hint.width(), 400);
        QVERIFY2(hint.height() > listHeight, step->className());
    }
    // Activating with a null step leaves the hint pointing at no step before the local steps go
    // out of scope.
    hint.ActivateHintData({}, nullptr, false);
}

void tst_TSqlExplainForm::commentLinesAreShownNotSent()
{
    TSqlExplainForm *form = openWindow();
    QVERIFY(form);
    // Loads a source member from the simulated host into the pane; the member starts with a "--"
    // comment line.
    QVERIFY(form->LoadSql(QStringLiteral("SAMPLE"), QStringLiteral("OPENORD"), QStringLiteral("*MBR"),
                          QStringLiteral("QSQLSRC")));
    auto *pane = form->findChild<QTextEdit *>(QStringLiteral("SQLText"));
    QVERIFY2(pane->toPlainText().contains(QStringLiteral("-- Open orders of the big customers")),
             qPrintable(pane->toPlainText()));
    // The import's heading is a line of its own; the member's lines are the statement.
    QTextCursor cursor(pane->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    pane->setTextCursor(cursor);
    m_fixture.host().clearLog();
    form->ToolButton2Click();
    QVERIFY2(m_fixture.boxes.isEmpty(), qPrintable(m_fixture.boxes.join(u'\n')));
    const std::optional<ReceivedCall> call = explainCall();
    QVERIFY(call);
    const QString sent = call->parameters.value(QStringLiteral("SQLTEXT")).trimmed();
    QVERIFY2(sent.startsWith(QStringLiteral("SELECT O.ORDERNO")), qPrintable(sent));
    // Comment lines are shown in the pane but stripped from the text sent.
    QVERIFY(!sent.contains(QStringLiteral("--")));
    QVERIFY(form->Plan());
    // The pane still shows the comment after the explain.
    QVERIFY(pane->toPlainText().contains(QStringLiteral("-- Open orders of the big customers")));
}

// A selection read the pane's line breaks within a paragraph (Shift+Enter) and its
// no-break blanks as they are stored: the host was sent "?" and a byte no statement holds
// where the pane showed a line break and a blank.
void tst_TSqlExplainForm::selectionIsSentAsThePaneShowsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selected");
    // U+2028 is the line separator that Shift+Enter puts in a QTextEdit paragraph; U+00A0 is the
    // no-break space.
    const QString lineBreak = QStringLiteral("SELECT *") + QChar(QChar::LineSeparator) + QStringLiteral("FROM SAMPLE/ITEM");
    const QString blank = QStringLiteral("SELECT") + QChar(QChar::Nbsp) + QStringLiteral("* FROM SAMPLE/ITEM");
    QTest::newRow("line break within a paragraph, selected") << lineBreak << true;
    QTest::newRow("line break within a paragraph, whole pane") << lineBreak << false;
    QTest::newRow("no-break blank, selected") << blank << true;
    QTest::newRow("no-break blank, whole pane") << blank << false;
}

void tst_TSqlExplainForm::selectionIsSentAsThePaneShowsIt()
{
    QFETCH(QString, text);
    QFETCH(bool, selected);
    TSqlExplainForm *form = openWindow();
    QVERIFY(form);
    auto *pane = form->findChild<QTextEdit *>(QStringLiteral("SQLText"));
    pane->setPlainText(text);
    // Each text is tried once selected and once as the whole pane, since both paths must send the
    // same statement.
    if (selected)
        pane->selectAll();
    m_fixture.host().clearLog();
    form->ToolButton2Click();
    QVERIFY2(m_fixture.boxes.isEmpty(), qPrintable(m_fixture.boxes.join(u'\n')));
    const std::optional<ReceivedCall> call = explainCall();
    QVERIFY(call);
    // Both characters reach the host as an ordinary blank, in the selection and in the whole pane
    // alike.
    QCOMPARE(call->parameters.value(QStringLiteral("SQLTEXT")).trimmed(), QStringLiteral("SELECT * FROM SAMPLE/ITEM"));
    QCOMPARE(form->LastSql(), QStringLiteral("SELECT * FROM SAMPLE/ITEM"));
    QVERIFY(form->Plan());
}

void tst_TSqlExplainForm::savedPlanComesBackWithoutTheHost()
{
    TSqlExplainForm *form = explain(QStringLiteral(
        "SELECT C.NAME FROM SAMPLE/ORDERS O,\r\n SAMPLE/CUSTOMER C WHERE O.CUSTNO = C.CUSTNO"));
    QVERIFY(form);
    const QStringList explained = kinds(*form->planView());
    const QString savedSql = form->LastSql();
    // The CR-LF break became one blank next to the blank that followed it: "O,\r\n SAMPLE" is sent
    // as "O,  SAMPLE".
    QCOMPARE(savedSql, QStringLiteral("SELECT C.NAME FROM SAMPLE/ORDERS O,  SAMPLE/CUSTOMER C WHERE O.CUSTNO = C.CUSTNO"));
    QTemporaryDir dir;
    QString title;
    // The file is chosen as JOIN; the save writes it as JOIN.SQP.
    chooseFile(dir.filePath(QStringLiteral("JOIN")), &title);
    form->findChild<QAction *>(QStringLiteral("SaveSQLplan1"))->trigger();
    QCOMPARE(title, QStringLiteral("Save SQL plan"));
    QFile file(dir.filePath(QStringLiteral("JOIN.SQP")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Worked example: the statement line plus one line per message, ended with breaks, splits into
    // n + 2 pieces when the run logged n messages.
    QCOMPARE(lines.size(), form->MsgList().size() + 2); // the last break ends an empty piece
    // Lines end in CR-LF, so splitting at LF leaves a CR on the statement line.
    QCOMPARE(QString::fromLatin1(lines.first()), savedSql + u'\r');

    // Another window, and then the same one after another explain, rebuild it alone:
    // the same plan but for what the monitor rows of the run told.
    TSqlExplainForm *other = openWindow(QStringLiteral("SQL2"));
    QVERIFY(other && other != form);
    QStringList rebuilt;
    QString rebuiltTime;
    // The other window is rebuilt first and sets the expected chain and time; the first window
    // then explains something else so the import has to replace a different plan.
    for (TSqlExplainForm *window : {other, form}) {
        if (window == form) {
            window->findChild<QTextEdit *>(QStringLiteral("SQLText"))->setPlainText(
                QStringLiteral("SELECT * FROM SAMPLE/ITEM ORDER BY DESCR"));
            window->ToolButton2Click();
            QVERIFY(!window->OverallTime().isEmpty());
        }
        m_fixture.host().clearLog();
        chooseFile(file.fileName(), &title);
        window->findChild<QAction *>(QStringLiteral("ImportanexistingSQLplan1"))->trigger();
        QCOMPARE(title, QStringLiteral("Import saved SQL plan"));
        QVERIFY2(m_fixture.boxes.isEmpty(), qPrintable(m_fixture.boxes.join(u'\n')));
        // An import sends nothing to the host.
        QVERIFY(m_fixture.host().calls().isEmpty());
        QCOMPARE(window->findChild<QTextEdit *>(QStringLiteral("SQLText"))->toPlainText(), savedSql);
        QCOMPARE(window->LastSql(), savedSql);
        if (window == other) {
            rebuilt = kinds(*window->planView());
            rebuiltTime = window->OverallTime();
            // Only the chain's length and first step are compared with the live explain, because
            // the run's monitor rows may change the other steps.
            QCOMPARE(rebuilt.size(), explained.size());
            QCOMPARE(rebuilt.first(), explained.first());
        }
        QCOMPARE(kinds(*window->planView()), rebuilt);
        QCOMPARE(window->OverallTime(), rebuiltTime);
        // After an import the window's default file name is the imported file.
        QCOMPARE(window->DefaultFileName(), file.fileName());
        // The log page is left empty by an import, since the file's messages are not listed there.
        QCOMPARE(window->findChild<QListWidget *>(QStringLiteral("Msg"))->count(), 0);
    }
}

void tst_TSqlExplainForm::savedPlanEdgeCases_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("pane");
    // An empty content stands for the file a never-explained window saves; the other rows write
    // their content as given.
    QTest::newRow("saved before any explain") << QByteArray() << "";
    QTest::newRow("one line only") << QByteArray("SELECT * FROM SAMPLE/ITEM\r\n") << "SELECT * FROM SAMPLE/ITEM";
    QTest::newRow("one line without its break") << QByteArray("SELECT 1 FROM T") << "SELECT 1 FROM T";
}

void tst_TSqlExplainForm::savedPlanEdgeCases()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, pane);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PLAN.SQP"));
    if (content.isEmpty()) {
        // What a window that never explained saves.
        TSqlExplainForm *fresh = openWindow(QStringLiteral("SQL2"));
        chooseFile(path);
        fresh->SaveSQLplan1Click();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // A window that never explained saves just an empty statement line.
        QCOMPARE(saved.readAll(), QByteArray("\r\n"));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    TSqlExplainForm *form = openWindow(QStringLiteral("SQL2"));
    // Text that must be replaced, even by an empty pane, shows the import overwrote the pane.
    form->findChild<QTextEdit *>(QStringLiteral("SQLText"))->setPlainText(QStringLiteral("replaced"));
    chooseFile(path);
    form->ImportanexistingSQLplan1Click();
    QVERIFY2(m_fixture.boxes.isEmpty(), qPrintable(m_fixture.boxes.join(u'\n')));
    QCOMPARE(form->findChild<QTextEdit *>(QStringLiteral("SQLText"))->toPlainText(), pane);
    // Files with only a statement line bring back no messages, no plan and no pictures.
    QVERIFY(form->MsgList().isEmpty());
    QVERIFY(!form->Plan());
    QVERIFY(form->planView()->stepImages().isEmpty());
}

// The first line of a saved plan is a statement an explain sent. A file whose first line
// ran to megabytes held the window for minutes while the pane laid it out.
void tst_TSqlExplainForm::fileWithALongerStatementThanAnExplainSendsIsRefused()
{
    const QString statement = QStringLiteral("SELECT * FROM SAMPLE/CUSTOMER WHERE CITY = 'LYON'");
    TSqlExplainForm *form = explain(statement);
    QVERIFY(form && form->Plan());
    const QStringList kept = kinds(*form->planView());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LONG.SQP"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Worked example: "SELECT " is 7 bytes, so adding MaxStatementLength − 7 letters gives exactly
    // the longest statement an explain sends; the extra "B" makes it one byte too long.
    const QByteArray longest = "SELECT " + QByteArray(ExplainSteps::MaxStatementLength - 7, 'A');
    file.write(longest + "B\r\n");
    file.close();
    chooseFile(path);
    form->ImportanexistingSQLplan1Click();
    QCOMPARE(m_fixture.boxes,
             QStringList{QStringLiteral("The file %1 is not a saved SQL plan: its statement is longer than an "
                                        "explain takes.").arg(path)});
    // A refused file leaves the pane, the last statement and the drawn plan as they were.
    QCOMPARE(form->findChild<QTextEdit *>(QStringLiteral("SQLText"))->toPlainText(), statement);
    QCOMPARE(form->LastSql(), statement);
    QCOMPARE(kinds(*form->planView()), kept);

    // A statement of the longest length an explain sends comes back.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(longest + "\r\n");
    file.close();
    m_fixture.boxes.clear();
    chooseFile(path);
    form->ImportanexistingSQLplan1Click();
    QVERIFY2(m_fixture.boxes.isEmpty(), qPrintable(m_fixture.boxes.join(u'\n')));
    // A statement of exactly the longest length is accepted and becomes the window's last
    // statement.
    QCOMPARE(form->LastSql(), QString::fromLatin1(longest));
}

// QTEST_MAIN builds the application and runs every slot; the moc include after it is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(tst_TSqlExplainForm)
#include "tst_TSqlExplainForm.moc"

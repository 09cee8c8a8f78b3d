/*
 * Tests the database-profile import of the explain window end to end against a simulated host.
 * Each test puts the sample profile into the simulator's data library with addSampleProfile and
 * opens an explain window through the fixture. drive installs a fixture hook that answers the
 * modal TOpendbsql2Form: it records the profile names, selects the sample profile, applies the
 * test's choices and clicks Import. The tests then check three things: the statements written into
 * the SQLText pane, the dialogs and message boxes the fixture caught, and the host's SQL log,
 * which is cleared just before the action under test. The fixture starts once, is reset before
 * each test, and its windows are closed after each.
 */
#include "tests/explain/ui/ExplainWindowFixture.h"

#include "explain/model/TSqlPlan.h"
#include "explain/ui/imports/LazyComboBox.h"
#include "explain/ui/imports/ProfileImport.h"
#include "explain/ui/imports/SqlImports.h"
#include "explain/ui/imports/TOpendbsql2Form.h"
#include "explain/ui/TSqlExplainForm.h"
#include "hostaccess/SqlText.h"
#include "hostsim/HostSimulator.h"
#include "tests/hostsim/sqlsources/SampleProfile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Finds the form's SQL editor by the object name "SQLText"; every check on the pane's text and
// formatting below goes through this lookup.
QTextEdit *pane(TSqlExplainForm *form)
{
    return form->findChild<QTextEdit *>(QStringLiteral("SQLText"));
}

// Sample-profile statements as the import writes them into the pane. Each host variable ": H" has
// become a marker with a space on each side, so "=  ?" carries two spaces.
const QString cursorSelect = QStringLiteral("SELECT ORDERNO, TOTAL FROM SAMPLE/ORDERS WHERE CUSTNO =  ?  ORDER BY TOTAL DESC");
const QString citySelect = QStringLiteral("SELECT * FROM SAMPLE/CUSTOMER WHERE CITY =  ?");
const QString statusCount = QStringLiteral("SELECT STATUS, COUNT(*) FROM SAMPLE/ORDERS GROUP BY STATUS");
const QString priceUpdate = QStringLiteral("UPDATE SAMPLE/ITEM SET PRICE =  ?  WHERE ITEMNO =  ?");

} // namespace

// Each test is one import scenario: seed the profile, open a window, script the dialog, act, then
// inspect the pane and the host log.
class tst_ProfileImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void importListsTheTopStatements_data();
    void importListsTheTopStatements();
    void firstStatementExplains();
    void statementPastTheLimitSaysItIsCut();
    void dropDownsFillOnceAndNarrow();
    void badCountSendsNothing();
    void noProfileNoImport();

private:
    // Drives the dialog with `set`, then Import; returns the dialog's result.
    void drive(std::function<void(TOpendbsql2Form &)> set);
    QStringList paneStatements(TSqlExplainForm *form) const;
    void addSampleProfile();

    // Started once for the whole run; its dialogs hook, boxes and shownDialogs hold what the
    // window asked for and showed.
    ExplainWindowFixture m_fixture;
    // Profile names in the order the dialog's list showed them, filled by the hook that drive
    // installs.
    QStringList m_profiles;
};

void tst_ProfileImport::initTestCase()
{
    // A failure here stops every test, since none can run without the simulated host and window.
    QVERIFY(m_fixture.start());
}

void tst_ProfileImport::init()
{
    // The list is cleared so names gathered in one test never count toward the next.
    m_fixture.reset();
    m_profiles.clear();
}

void tst_ProfileImport::cleanup()
{
    m_fixture.closeWindows();
}

// Seeds the profile only once per host. If YKDBPROF already has a row with the sample dbid, the
// inserts are skipped, so later tests see whatever earlier tests left in those tables. A failing
// QVERIFY2 here leaves only this helper, not the calling test.
void tst_ProfileImport::addSampleProfile()
{
    if (!m_fixture.host()
             .query(HostSimulator::dataLibrary(),
                    QStringLiteral("SELECT 1 FROM YKDBPROF WHERE DBID = %1").arg(SampleProfile::dbid))
             .rows.isEmpty())
        return;
    // Each statement's text is the failure message, so a rejected insert names itself.
    for (const QString &statement : SampleProfile::statements())
        QVERIFY2(m_fixture.host().query(HostSimulator::dataLibrary(), statement).ok, qPrintable(statement));
}

// Only installs the hook; nothing is shown until the window opens a modal dialog, so drive must be
// called before the action that opens the import. The hook runs `set` after the sample profile is
// made current.
void tst_ProfileImport::drive(std::function<void(TOpendbsql2Form &)> set)
{
    m_fixture.dialogs = [this, set](QDialog *dialog) -> int {
        auto *import = qobject_cast<TOpendbsql2Form *>(dialog);
        // Any other modal dialog is turned down, so it cannot block the test.
        if (!import)
            return QDialog::Rejected;
        // Records every top-level entry's first column, which the first test checks for name
        // order.
        for (int item = 0; item < import->ProfList->topLevelItemCount(); ++item)
            m_profiles << import->ProfList->topLevelItem(item)->text(0);
        const auto sample = import->ProfList->findItems(QLatin1String(SampleProfile::name), Qt::MatchExactly);
        // Without the sample profile there is nothing to import; rejecting makes the test fail on
        // its pane or log checks.
        if (sample.isEmpty())
            return int(QDialog::Rejected);
        import->ProfList->setCurrentItem(sample.first());
        set(*import);
        import->Button1Click();
        // The dialog's own result stands in for what a real exec would have returned to the
        // window.
        return import->result();
    };
}

// Returns the pane's statement lines without the heading and without blank lines. For example,
// "heading\n\nA\n\nB" gives {A, B}. A missing heading yields the single entry "<no heading>", so
// QCOMPARE prints a readable mismatch.
QStringList tst_ProfileImport::paneStatements(TSqlExplainForm *form) const
{
    QStringList lines = pane(form)->toPlainText().split(u'\n');
    if (lines.isEmpty() || lines.takeFirst() != QLatin1String("SQL extracted from database profile"))
        return {QStringLiteral("<no heading>")};
    // Blank separator lines between statements are dropped, so only statement and note lines are
    // compared.
    lines.removeAll(QString());
    return lines;
}

// Each row gives the ranking radio button's object name, the count typed, the job user, the
// statements expected in order, and the YKVLIST view the import must send. In the second row, five
// are asked for and only four come back, so the count is an upper bound.
void tst_ProfileImport::importListsTheTopStatements_data()
{
    QTest::addColumn<QString>("ranking");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("jobUser");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("listView");
    QTest::newRow("most frequent") << "CommonSql" << "3" << "*ALL" << QStringList{cursorSelect, citySelect, priceUpdate}
                                   << "CREATE VIEW QTEMP/YKVLIST AS (SELECT YKRSDETAIL.STMTID,COUNT(*) AS STAT  FROM "
                                      "YKRSDETAIL, YKRPRFDX WHERE  YKRPRFDX.STMTRUNID = YKRSDETAIL.STMTRUNID AND "
                                      "YKRPRFDX.DBID = 900001 GROUP BY YKRSDETAIL.STMTID)";
    QTest::newRow("top CPU of one job user")
        << "TopSql" << "5" << "ordclerk" << QStringList{statusCount, citySelect, cursorSelect, priceUpdate}
        << "CREATE VIEW QTEMP/YKVLIST AS (SELECT YKRSDETAIL.STMTID,SUM(TCPU) AS STAT  FROM YKRSDETAIL, "
           "YKRPRFDX,YKVJOB WHERE YKVJOB.JOBID = YKRSDETAIL.JOBID AND  YKRPRFDX.STMTRUNID = YKRSDETAIL.STMTRUNID AND "
           "YKRPRFDX.DBID = 900001 GROUP BY YKRSDETAIL.STMTID)";
    QTest::newRow("most recent runs") << "NewSql" << "2" << "*ALL" << QStringList{statusCount, priceUpdate}
                                      << "CREATE VIEW QTEMP/YKVLIST AS (SELECT YKRSDETAIL.STMTID,STMTSTIM AS STAT  FROM "
                                         "YKRSDETAIL, YKRPRFDX WHERE  YKRPRFDX.STMTRUNID = YKRSDETAIL.STMTRUNID AND "
                                         "YKRPRFDX.DBID = 900001)";
}

// Runs one full import through the toolbar action and checks the listed profiles, the pane, the
// host log and the choices the next dialog starts from.
void tst_ProfileImport::importListsTheTopStatements()
{
    QFETCH(QString, ranking);
    QFETCH(QString, count);
    QFETCH(QString, jobUser);
    QFETCH(QStringList, statements);
    QFETCH(QString, listView);
    addSampleProfile();
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    drive([&](TOpendbsql2Form &dialog) {
        // The ranking column is the radio button's object name, so a renamed button fails with a
        // null pointer here.
        dialog.findChild<QRadioButton *>(ranking)->setChecked(true);
        dialog.MaxSql->setText(count);
        // The job user is typed in lower case, while the YKVJOB view expected below holds
        // 'ORDCLERK'.
        dialog.JobUser->setEditText(jobUser);
    });
    // Cleared after the window opened, so the log holds only what the import sends.
    m_fixture.host().clearLog();
    // SpeedButton9 is the action that opens the import dialog, which drive's hook then answers.
    form->findChild<QAction *>(QStringLiteral("SpeedButton9"))->trigger();
    QVERIFY2(m_fixture.boxes.isEmpty(), qPrintable(m_fixture.boxes.join(u'\n')));
    // Exactly one modal dialog was shown; an error or confirmation dialog would show up in this
    // list.
    QCOMPARE(m_fixture.shownDialogs, QStringList{"TOpendbsql2Form"});
    QVERIFY(m_profiles.contains(QLatin1String(SampleProfile::name)));
    // Ordered by name.
    QStringList sorted = m_profiles;
    sorted.sort();
    QCOMPARE(m_profiles, sorted);
    QCOMPARE(paneStatements(form), statements);
    const QStringList sent = m_fixture.host().statements();
    QVERIFY2(sent.contains(listView), qPrintable(sent.join(u'\n')));
    // The statement built by ProfileImport::SourceSql must also be sent, along with the ranking
    // view.
    QVERIFY(sent.contains(ProfileImport::SourceSql()));
    QVERIFY(!sent.contains(QStringLiteral("CLRLIB QTEMP")));
    // The job view is sent exactly when a job user other than *ALL is chosen, so two bools are
    // compared.
    QCOMPARE(sent.contains(QStringLiteral("CREATE VIEW QTEMP/YKVJOB AS (SELECT * FROM YKRJOB WHERE YKRJOB.JOBUSER = "
                                          "'ORDCLERK')")),
             jobUser != QLatin1String("*ALL"));
    // The statements are coloured: each is bold.
    QTextBlock statement = pane(form)->document()->firstBlock().next().next();
    QVERIFY(statement.begin().fragment().charFormat().fontWeight() >= QFont::Bold);

    // The next import starts from these choices.
    TOpendbsql2Form again(m_fixture.connection(), form);
    QVERIFY(again.findChild<QRadioButton *>(ranking)->isChecked());
    QCOMPARE(again.MaxSql->text(), count);
}

// Imports the two most frequent statements, selects the first one's line and explains it.
void tst_ProfileImport::firstStatementExplains()
{
    addSampleProfile();
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    drive([](TOpendbsql2Form &dialog) {
        dialog.CommonSql->setChecked(true);
        dialog.MaxSql->setText(QStringLiteral("2"));
    });
    // Calls the action's handler directly; drive's hook still answers the dialog it opens.
    form->SpeedButton9Click();
    QTextCursor cursor(pane(form)->document()->findBlockByNumber(2));
    QCOMPARE(cursor.block().text(), cursorSelect);
    // Selects the whole first statement line, so the explain works on that statement alone, as the
    // LastSql check confirms.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    pane(form)->setTextCursor(cursor);
    m_fixture.host().clearLog();
    // The log is cleared just before, so anything shown in boxes comes from the explain step.
    form->ToolButton2Click();
    QVERIFY2(m_fixture.boxes.isEmpty(), qPrintable(m_fixture.boxes.join(u'\n')));
    QVERIFY(form->Plan());
    QVERIFY(form->LastSql().startsWith(QLatin1String("SELECT ORDERNO, TOTAL FROM SAMPLE/ORDERS")));
    QVERIFY(!form->MsgList().isEmpty());
}

// A collected statement longer than the import reads is shown cut, followed by a note
// with its whole length; the shorter ones are shown whole, without a note.
void tst_ProfileImport::statementPastTheLimitSaysItIsCut()
{
    // This test changes statement 3 in the shared host tables, and the scope guard below undoes
    // that change.
    addSampleProfile();
    QString longSelect = QStringLiteral("SELECT STATUS, COUNT(*) FROM SAMPLE/ORDERS WHERE STATUS NOT IN ('00000'");
    // Appends ", 'nnnnn'" items (9 characters each, e.g. ", '00001'") until the text is over the
    // limit plus 1000, so the cut is unambiguous.
    for (int code = 1; longSelect.size() <= SqlImports::statementLimit + 1000; ++code)
        longSelect += QStringLiteral(", '%1'").arg(code, 5, 10, QLatin1Char('0'));
    longSelect += QStringLiteral(") GROUP BY STATUS");
    // Rewrites the collected text of statement 3 in place; SqlText::quoted makes the literal.
    const auto setStatement = [this](const QString &text) {
        const QueryResult done = m_fixture.host().query(
            HostSimulator::dataLibrary(),
            QStringLiteral("UPDATE YKRSTMT SET STATEMENT = %1 WHERE STMTID = 3").arg(SqlText::quoted(text)));
        QVERIFY2(done.ok, qPrintable(done.error));
    };
    setStatement(longSelect);
    // Restores the text however the test ends. addSampleProfile never re-inserts an existing
    // profile, so later tests would otherwise import the long statement.
    const auto restore = qScopeGuard([&] { setStatement(statusCount); });
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    drive([](TOpendbsql2Form &dialog) {
        dialog.IOSql->setChecked(true); // the long statement reads most
        dialog.MaxSql->setText(QStringLiteral("2"));
    });
    form->SpeedButton9Click();
    QVERIFY2(m_fixture.boxes.isEmpty(), qPrintable(m_fixture.boxes.join(u'\n')));
    // The long statement appears cut to the limit, followed by the note with its full length. The
    // 30000 in the note matches the limit that tst_SqlImports checks for cutNote.
    QCOMPARE(paneStatements(form),
             (QStringList{longSelect.left(SqlImports::statementLimit),
                          QStringLiteral("-- Cut: only the first 30000 of this statement's %1 characters are shown.")
                              .arg(longSelect.size()),
                          citySelect}));
}

// The dialog's drop-downs query the host the first time their popup opens, not again after that,
// and again only after a related field is edited.
void tst_ProfileImport::dropDownsFillOnceAndNarrow()
{
    addSampleProfile();
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    TOpendbsql2Form dialog(m_fixture.connection(), form);
    const auto items = [](const QComboBox *box) {
        QStringList texts;
        for (int item = 0; item < box->count(); ++item)
            texts << box->itemText(item);
        return texts;
    };
    m_fixture.host().clearLog();
    // Opening and closing the popup is what triggers the first load.
    dialog.JobName->showPopup();
    dialog.JobName->hidePopup();
    QCOMPARE(items(dialog.JobName).mid(0, 1), QStringList{"*ALL"});
    QVERIFY(items(dialog.JobName).contains(QStringLiteral("ORDENTRY")));
    QVERIFY(items(dialog.JobName).contains(QStringLiteral("QZDASOINIT")));
    QCOMPARE(dialog.JobName->currentText(), QStringLiteral("*ALL"));
    dialog.JobName->showPopup();
    dialog.JobName->hidePopup();
    // Two popups but one SELECT in the log: the job names were loaded once.
    QCOMPARE(m_fixture.host().statements(), QStringList{"SELECT DISTINCT JOBNAME FROM YKRJOB ORDER BY 1"});
    // A job user typed narrows the job names, which are asked for anew.
    dialog.JobUser->setEditText(QStringLiteral("ORDCLERK"));
    // A programmatic setEditText does not emit QLineEdit::textEdited, so the signal a real
    // keystroke would send is emitted by hand.
    emit dialog.JobUser->lineEdit()->textEdited(QStringLiteral("ORDCLERK"));
    dialog.JobName->showPopup();
    dialog.JobName->hidePopup();
    // After the edit the job names are queried again, now limited to jobs of that user.
    QCOMPARE(items(dialog.JobName), (QStringList{"*ALL", "ORDENTRY"}));
    dialog.Fil->setEditText(QStringLiteral("ORDERS"));
    dialog.Lib->showPopup();
    dialog.Lib->hidePopup();
    // The file typed in the file box narrows the libraries offered.
    QCOMPARE(items(dialog.Lib), (QStringList{"*ALL", "SAMPLE"})); // ORDERS is a file of SAMPLE alone
    dialog.Fil->showPopup();
    dialog.Fil->hidePopup();
    for (const char *file : {"*ALL", "CUSTBYCITY", "CUSTOMER", "ITEM", "ORDERS"})
        QVERIFY(items(dialog.Fil).contains(QLatin1String(file)));
    // Once the file list has been shown, the library drop-down holds no items.
    QCOMPARE(dialog.Lib->count(), 0);
    QVERIFY(m_fixture.boxes.isEmpty());
}

// A non-numeric count must be refused with one message box before any statement reaches the host.
void tst_ProfileImport::badCountSendsNothing()
{
    addSampleProfile();
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    TOpendbsql2Form dialog(m_fixture.connection(), form);
    dialog.MaxSql->setText(QStringLiteral("five"));
    m_fixture.host().clearLog();
    dialog.Button1Click();
    QCOMPARE(m_fixture.boxes.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(m_fixture.host().statements().isEmpty());
}

// Import is enabled while a profile is selected, as it is when the dialog opens, and disabled once
// the selection is cleared.
void tst_ProfileImport::noProfileNoImport()
{
    addSampleProfile();
    TSqlExplainForm *form = m_fixture.openWindow();
    QVERIFY(form);
    TOpendbsql2Form dialog(m_fixture.connection(), form);
    QVERIFY(dialog.ImportButton->isEnabled());
    dialog.ProfList->clearSelection();
    QVERIFY(!dialog.ImportButton->isEnabled());
}

// QTEST_MAIN creates the application object that the windows and dialogs here need.
QTEST_MAIN(tst_ProfileImport)
#include "tst_ProfileImport.moc"

// The index advisor wizard and the index manager offscreen against an in-process
// host with the seeded workload profile: what reaches the host and what the
// windows show, from the analysis through index creation, drop and delete, with the
// shipped layout files and introduction.

#include "tests/fixtures/ActiveHost.h"

#include "clientshell/widgets/TBsObjCombo.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "explain/run/ExplainOptions.h"
#include "explain/run/ExplainSteps.h"
#include "explain/ui/ExplainRun.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/forms/TConfirmForm.h"
#include "indextools/advisor/AdvisorHost.h"
#include "indextools/advisor/AdvisorTexts.h"
#include "indextools/advisor/ManagerTexts.h"
#include "indextools/advisor/TIdxMgrForm.h"
#include "indextools/advisor/TIdxMgrWiz1Form.h"
#include "indextools/advisor/TIdxMgrPropForm.h"
#include "indextools/advisor/TRootObj.h"
#include "indextools/advisor/TIdxOptForm.h"
#include "indextools/advisor/TIdxSavForm.h"
#include "indextools/advisor/TIdxWizForm.h"
#include "indextools/create/TIdxCrtMgrForm.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The seeded statements the advised index over ORDERS (CUSTNO, ORDERDATE) serves.
const QStringList seededOrderStatements = {
    QStringLiteral("SELECT ORDERNO, ORDERDATE, TOTAL FROM SAMPLE/ORDERS WHERE CUSTNO = 1042 ORDER BY ORDERDATE DESC"),
    QStringLiteral("SELECT C.NAME, O.ORDERNO, O.TOTAL FROM SAMPLE/CUSTOMER C JOIN SAMPLE/ORDERS O ON O.CUSTNO = C.CUSTNO "
                   "WHERE C.CUSTNO = 77")};

// Builds a tool context on the given connection whose privilege check always answers yes. Version
// and assist level can be varied: one test passes DBA1.0.000 and another passes WIZARD.
ToolContext environment(TBsComm *connection, const QString &serverVersion = QStringLiteral("DBA4.0.001"),
                        const QString &assistLevel = QStringLiteral("NORMAL"))
{
    ToolContext context;
    context.connection = connection;
    context.serverVersion = serverVersion;
    context.assistLevel = assistLevel;
    context.checkPriv = [](const QString &) { return true; };
    return context;
}

// Points DLOPATH under the family key at a folder, creating the key if needed. The grid layouts
// and the wizard introduction are looked up there. A QVERIFY failure here only leaves this helper,
// not the calling test.
void setLayoutFolder(const QString &folder)
{
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    QVERIFY(family.writeString(QStringLiteral("DLOPATH"), folder));
}

// The visible column headings of the manager's grid.
QStringList headings(const TIdxMgrForm &form)
{
    // Reads the grid model's horizontal header texts in column order.
    QStringList texts;
    for (int column = 0; column < form.IdxList->model()->columnCount(); ++column)
        texts << form.IdxList->model()->headerData(column, Qt::Horizontal).toString();
    return texts;
}

// The optimizer's messages for a statement (first and second level, a line each),
// through the explain run of the explain window.
QStringList explained(TBsComm *connection, const QString &statement)
{
    // Runs the explain window's run with default options at a fixed release. Each message row
    // joins the first- and second-level texts with a newline, so filter() on a phrase matches
    // either level.
    ExplainRun run(connection);
    run.run(ExplainSteps::sentText(statement), ExplainOptions(), QStringLiteral("V07R04M00"));
    QStringList texts;
    for (int row = 0; row < run.messageRows().rowCount(); ++row) {
        texts << run.messageRows().GetValue(QStringLiteral("1STLEVEL"), row) + u'\n'
                     + run.messageRows().GetValue(QStringLiteral("2NDLEVEL"), row);
    }
    return texts;
}

// Fills the create-index dialog's host levels and creates its rows at once.
int createInteractively(QDialog *dialog)
{
    // Gives the dialog a yes-to-all privilege check, the server version and the simulator's
    // program and data libraries. It then picks an interactive build without a script and presses
    // Button3. The dialog result becomes the exec result the Driver returns.
    auto *create = static_cast<TIdxCrtMgrForm *>(dialog);
    create->CheckPriv = [](const QString &) { return true; };
    create->Levels.ServerVersion = QStringLiteral("DBA4.0.001");
    create->Levels.ProgramLibrary = HostSimulator::programLibrary();
    create->Levels.DataLibrary = HostSimulator::dataLibrary();
    create->BldInter->setChecked(true);
    create->GenScript->setChecked(false);
    create->Button3Click();
    return create->result();
}

// Drives every modal window with the handler of its class; answers boxes with OK.
class Driver
{
public:
    // While a Driver lives, each modal dialog goes to the hook. Its class name is appended to
    // windows, and the handler registered under that name returns the exec result. A class with no
    // handler is rejected unseen. Each message box is recorded and answered OK.
    Driver()
    {
        Dialogs::setModalHook([this](QDialog *dialog) {
            windows << QString::fromLatin1(dialog->metaObject()->className());
            const auto handler = handlers.find(windows.last());
            return handler == handlers.end() ? int(QDialog::Rejected) : handler->second(dialog);
        });
        Dialogs::setResponder([this](const Dialogs::Box &box) {
            messages << box.text;
            return Dialogs::Ok;
        });
    }
    // Both hooks are reset to empty, so handlers of one test cannot answer windows of the next.
    ~Driver()
    {
        Dialogs::setModalHook({});
        Dialogs::setResponder({});
    }

    // Keyed by the metaObject class name, for example "TIdxWizForm".
    std::map<QString, std::function<int(QDialog *)>> handlers;
    QStringList windows;
    QStringList messages;
};

// Answers a confirmation window with Accepted.
int confirm(QDialog *)
{
    return QDialog::Accepted;
}

} // namespace

class tst_TIdxMgrForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void analysisSendsOneCallPerPairAndNamesTheSessionOnce();
    void longSessionNameScrollsRatherThanBeingCut();
    void savingRefusesADuplicateNameAndKeepsAnApostrophe();
    void sessionTheHostWillNotNameCanBeGivenUp();
    void nameThatCouldNotBeCheckedIsNotSaved();
    void failedCallIsReportedWithItsFileAndNothingIsKept();
    void failedIdFetchStopsTheAnalysis();
    void optionsRefuseWhatIsNoNumberAndKeepTheTable();
    void optionsNotReadAreNotWrittenBack();
    void buttonsFollowTheNodeClass();
    void createHandsTheRowOverAndTheIndexIsUsedAfterwards();
    void droppingOneIndexOfABuildLeavesTheOther();
    void buildPropertiesShowLogAndSchedule();
    void deletingACategoryRemovesItsSchedules();
    void gridsUseTheirLayouts_data();
    void gridsUseTheirLayouts();
    void wizardShowsItsIntroduction_data();
    void wizardShowsItsIntroduction();
    void wizardPagesFollowTheirButtons();
    void profilePageLetsGoOnlyWithAProfile_data();
    void profilePageLetsGoOnlyWithAProfile();
    void startChooserFollowsTheChoice_data();
    void startChooserFollowsTheChoice();
    void menusFollowTheButtons();
    void doubleClicksOpenWhatTheRowStandsFor_data();
    void doubleClicksOpenWhatTheRowStandsFor();
    void doubleClickedRowSelectsItsOwnNode_data();
    void doubleClickedRowSelectsItsOwnNode();
    void firstLevelServerHasNoHistory();
    void categoryTypedInOtherLettersIsSelectedAfterCreate();
    void refreshKeepsTheNodeOfTheSameNameThatWasSelected_data();
    void refreshKeepsTheNodeOfTheSameNameThatWasSelected();

private:
    std::unique_ptr<TIdxMgrForm> manager();
    // Runs YKADVIX for the seeded profile under `session` and names the session.
    void analyse(int session, const QString &name);
    QTreeWidgetItem *node(TIdxMgrForm &form, const QString &text);
    void selectRows(TIdxMgrForm &form, const QString &name, const QStringList &values);
    QList<QVariantList> rows(const QString &sql);
    QStringList column(const QString &sql);
    QStringList advisorCalls();

    std::unique_ptr<ActiveHost> m_host;
};

void tst_TIdxMgrForm::initTestCase()
{
    // Windows that are shown and closed must not end the application between tests.
    qApp->setQuitOnLastWindowClosed(false);
    m_host = std::make_unique<ActiveHost>();
    // The in-process host reports any start-up failure through error(), which is empty on success.
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    // LAYOUTDIR is a string-literal macro naming the folder with the shipped layout and
    // introduction files.
    setLayoutFolder(QStringLiteral(LAYOUTDIR));
}

// Runs after each test function. It drops the SAMPLE indexes whose names contain IX0 (the created
// ORDERIX001, ITEMIX001 and so on), empties the advisor and manager tables and clears the log.
// YKSCD and YKPRIVUSR are not emptied, so tests that write there remove their own rows.
void tst_TIdxMgrForm::cleanup()
{
    // The host simulator keeps library SAMPLE as an SQLite schema, so its indexes are listed from
    // sqlite_schema.
    for (const QString &index : column(QStringLiteral("SELECT name FROM SAMPLE.sqlite_schema WHERE name LIKE '%IX0%'")))
        m_host->host().query(HostSimulator::sampleLibrary(), QStringLiteral("DROP INDEX SAMPLE.\"%1\"").arg(index));
    for (const QString table : {"YKADVIX", "YKADVIXNAM", "YKADVIXTHR", "YKIXMCAT", "YKIXMIDX", "YKIXMLOG", "YKIXMSCDS"})
        m_host->host().query(HostSimulator::dataLibrary(), QStringLiteral("DELETE FROM %1").arg(table));
    m_host->clearLog();
}

// Runs SQL in the data library straight on the simulator, without the tested connection; the tests
// use it to seed and inspect tables. A failure only warns, and the result's rows come back as they
// are.
QList<QVariantList> tst_TIdxMgrForm::rows(const QString &sql)
{
    const QueryResult result = m_host->host().query(HostSimulator::dataLibrary(), sql);
    if (!result.ok)
        qWarning() << sql << result.error;
    return result.rows;
}

// Takes the first value of each row as text. COUNT(*) queries therefore compare against a one-item
// list such as {"0"}.
QStringList tst_TIdxMgrForm::column(const QString &sql)
{
    QStringList values;
    for (const QVariantList &row : rows(sql))
        values << row.value(0).toString();
    return values;
}

// The commands the host received that mention YKADVIX, in the order received.
QStringList tst_TIdxMgrForm::advisorCalls()
{
    return m_host->host().commands().filter(QStringLiteral("YKADVIX"));
}

// Delete-on-close is turned off, so closing the window cannot delete an object the unique_ptr
// still owns.
std::unique_ptr<TIdxMgrForm> tst_TIdxMgrForm::manager()
{
    auto form = std::make_unique<TIdxMgrForm>(environment(m_host->connection()));
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    return form;
}

// Calls YKADVIX directly with profile 00000001 over all libraries and files, without the wizard.
// The name goes into the SQL between quotes without doubling, so names passed here contain no
// apostrophe.
void tst_TIdxMgrForm::analyse(int session, const QString &name)
{
    QVERIFY(AdvisorHost::command(m_host->connection(), AdvisorTexts::advisorCommand({"*ALL", "*ALL"}, "00000001",
                                                                                    AdvisorTexts::hexId(session))));
    rows(QStringLiteral("INSERT INTO YKADVIXNAM VALUES (%1, '%2')").arg(session).arg(name));
}

// Returns the first exact match anywhere in the tree, or null. When a session and a category share
// a name, the first one found is returned.
QTreeWidgetItem *tst_TIdxMgrForm::node(TIdxMgrForm &form, const QString &text)
{
    const QList<QTreeWidgetItem *> found = form.IdxTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Selects the grid rows whose `name` column holds one of `values`.
void tst_TIdxMgrForm::selectRows(TIdxMgrForm &form, const QString &name, const QStringList &values)
{
    // Needs a loaded result set. Rows are matched on the named column's value and selected whole,
    // then IdxListClick updates buttons and status bar as a user click would.
    TBsResults *results = form.IdxList->ResultSet();
    QVERIFY(results);
    form.IdxList->clearSelection();
    for (int row = 0; row < results->rowCount(); ++row) {
        if (values.contains(results->GetValue(name, row)))
            form.IdxList->selectionModel()->select(form.IdxList->model()->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // A value that matches no row or several rows makes the count differ and fails here.
    QCOMPARE(form.selectedRows().size(), values.size());
    form.IdxListClick();
}

void tst_TIdxMgrForm::analysisSendsOneCallPerPairAndNamesTheSessionOnce()
{
    Driver driver;
    qint64 analysisId = 0;
    QString prefilled;
    bool nameShownWhole = false;
    // The wizard is analysed from its opening page with its defaults, and AnalysisId is read once
    // AnalyzeClick has returned.
    driver.handlers["TIdxWizForm"] = [&](QDialog *dialog) {
        auto *wizard = static_cast<TIdxWizForm *>(dialog);
        wizard->AnalyzeClick();
        analysisId = wizard->AnalysisId;
        return wizard->result();
    };
    driver.handlers["TIdxSavForm"] = [&](QDialog *dialog) {
        auto *save = static_cast<TIdxSavForm *>(dialog);
        prefilled = save->SaveName->text();
        // The dialog is shown so the line edit has its laid-out width. The two extra spaces allow
        // for the frame's margins.
        save->show();
        nameShownWhole = save->SaveName->width()
                         > save->SaveName->fontMetrics().horizontalAdvance(prefilled + QStringLiteral("  "));
        save->SaveClick();
        return save->result();
    };
    auto form = manager();
    // No session yet: the first activation starts the advisor.
    form->FormActivate();

    QVERIFY(analysisId > 0);
    // Formats the id as eight upper-case hex digits, the form hexId gives: 26 becomes 0000001A.
    const QString hex = QStringLiteral("%1").arg(analysisId, 8, 16, QLatin1Char('0')).toUpper();
    QCOMPARE(advisorCalls(),
             QStringList{QStringLiteral("CALL YKADVIX PARM('*ALL' '*ALL' '*ALL' '*EITHER' X'FFFFFFFF' X'%1')").arg(hex)});
    QVERIFY(prefilled.startsWith(QLatin1String("Analysis for all available data - ")));
    // Exactly one name row: the session is named once, with the prefilled text.
    QCOMPARE(rows(QStringLiteral("SELECT ADVANID, ADVNAM FROM YKADVIXNAM")), QList<QVariantList>({{analysisId, prefilled}}));
    // The new session is selected and shows its advice, and no index that exists.
    QCOMPARE(form->IdxTree->currentItem()->text(0), prefilled);
    TBsResults *advice = form->IdxList->ResultSet();
    QVERIFY(advice);
    QStringList shown;
    for (int row = 0; row < advice->rowCount(); ++row)
        shown << advice->GetValue("ADVPF", row) + u'(' + advice->GetValue("ADVKEYS", row) + u')';
    // The four advised indexes, in the order the result set holds them. No index that already
    // exists is among them.
    QCOMPARE(shown, QStringList({"ORDERS(CUSTNO ASC, ORDERDATE DESC)", "ORDERS(STATUS ASC, ORDERDATE ASC)",
                                 "CUSTOMER(CITY ASC, NAME ASC)", "ITEM(BARCODE ASC)"}));
    // Only the wizard and the save dialog were opened, in that order.
    QCOMPARE(driver.windows, QStringList({"TIdxWizForm", "TIdxSavForm"}));
    QVERIFY(nameShownWhole);
}

void tst_TIdxMgrForm::longSessionNameScrollsRatherThanBeingCut()
{
    // A name far longer than a default column is wide.
    const QString name = QStringLiteral("Analysis for all available data - 2026-12-15 12:34:56 before the nightly run");
    analyse(7, name);
    auto form = manager();
    // The window is sized and shown so the tree is laid out before widths are measured.
    form->resize(1000, 600);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->FormActivate();
    QTreeWidgetItem *session = node(*form, name);
    QVERIFY(session);
    form->IdxTree->scrollToItem(session);
    // The width the tree gives the item is compared with the width the text needs, and both
    // numbers appear if the check fails.
    const QRect cell = form->IdxTree->visualItemRect(session);
    const int needed = form->IdxTree->fontMetrics().horizontalAdvance(name);
    QVERIFY2(cell.width() >= needed, qPrintable(QStringLiteral("%1 of %2").arg(cell.width()).arg(needed)));
}

void tst_TIdxMgrForm::savingRefusesADuplicateNameAndKeepsAnApostrophe()
{
    // Seeds session 5 under the name the dialog will then try again.
    rows(QStringLiteral("INSERT INTO YKADVIXNAM VALUES (5, 'Night run')"));
    Driver driver;
    // The dialog is used directly, not through exec, so the Driver only records its message boxes.
    TIdxSavForm save(m_host->connection());
    save.AnalysisId = 6;
    save.SaveName->setText(QStringLiteral("Night run"));
    save.SaveClick();
    QCOMPARE(driver.messages,
             QStringList{"An analysis session with the specified name already exists.  Choose another name."});
    // The refused save leaves the result Rejected.
    QCOMPARE(save.result(), int(QDialog::Rejected));
    // Closing without a saved name is refused.
    QVERIFY(!save.close());
    save.SaveName->setText(QStringLiteral("Bob's run"));
    save.SaveClick();
    QCOMPARE(save.result(), int(QDialog::Accepted));
    // The apostrophe is stored as typed; doubling it only applies inside the statement.
    QCOMPARE(column(QStringLiteral("SELECT ADVNAM FROM YKADVIXNAM WHERE ADVANID = 6")), QStringList{"Bob's run"});
}

// A name the host refuses to store must not hold the user in the dialog for good:
// the session can then be given up, and its advice, which no name leads to, goes.
void tst_TIdxMgrForm::sessionTheHostWillNotNameCanBeGivenUp()
{
    // Session 8 gets advice rows but no name, as the wizard leaves it before the save dialog.
    QVERIFY(AdvisorHost::command(m_host->connection(),
                                 AdvisorTexts::advisorCommand({"*ALL", "*ALL"}, "00000001", AdvisorTexts::hexId(8))));
    QVERIFY(!rows(QStringLiteral("SELECT * FROM YKADVIX WHERE ADVANID = 8")).isEmpty());
    Driver driver;
    TIdxSavForm save(m_host->connection());
    save.AnalysisId = 8;
    save.SaveName->setText(QStringLiteral("Refused run"));
    save.show();
    // Closing before a save was tried stays refused.
    QVERIFY(!save.close());
    // Cancel stays hidden until a save has failed.
    QVERIFY(!save.CancelButton->isVisibleTo(&save));
    // A YKPRIVUSR row answering NO for this user under DBE makes the host refuse the save. The row
    // is removed right after, since cleanup does not empty that table.
    rows(QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('DBE', '%1', 'NO')").arg(ActiveHost::user()));
    save.SaveClick();
    rows(QStringLiteral("DELETE FROM YKPRIVUSR WHERE USERID = '%1'").arg(ActiveHost::user()));
    QCOMPARE(save.result(), int(QDialog::Rejected));
    // After a failed save, Cancel appears.
    QVERIFY(save.CancelButton->isVisibleTo(&save));
    save.CancelButton->click();
    QCOMPARE(save.result(), int(QDialog::Rejected));
    QVERIFY(save.isHidden());
    // Giving up removes the session's advice as well, so no advice is left that no name leads to.
    QCOMPARE(rows(QStringLiteral("SELECT * FROM YKADVIXNAM")), QList<QVariantList>());
    QCOMPARE(rows(QStringLiteral("SELECT * FROM YKADVIX WHERE ADVANID = 8")), QList<QVariantList>());
}

// A duplicate check the host did not answer proves nothing: the name is not stored
// under it, and the dialog stays open for another try.
void tst_TIdxMgrForm::nameThatCouldNotBeCheckedIsNotSaved()
{
    rows(QStringLiteral("INSERT INTO YKADVIXNAM VALUES (5, 'Night run')"));
    Driver driver;
    TIdxSavForm save(m_host->connection());
    save.AnalysisId = 6;
    save.SaveName->setText(QStringLiteral("Night run"));
    save.show();
    // The injected server message makes the duplicate check fail, as the comment above describes.
    m_host->faults().injectServerMessage(QStringLiteral("CPF9898 - The host is busy."));
    save.SaveClick();
    QCOMPARE(save.result(), int(QDialog::Rejected));
    QVERIFY(save.isVisible());
    // A host that cannot tell does not keep the user here.
    QVERIFY(save.CancelButton->isVisibleTo(&save));
    // The existing row is unchanged and no second "Night run" row exists.
    QCOMPARE(column(QStringLiteral("SELECT ADVANID FROM YKADVIXNAM WHERE ADVNAM = 'Night run'")), QStringList{"5"});
    QVERIFY2(driver.messages.contains(
                 QStringLiteral("The names of the analysis sessions could not be read.  The name was not saved.")),
             qPrintable(driver.messages.join(u'|')));

    // The second try gets an answer and finds the duplicate, so the injected fault affected the
    // first try only.
    save.SaveClick();
    QCOMPARE(driver.messages.last(),
             QStringLiteral("An analysis session with the specified name already exists.  Choose another name."));
    // Still one row in all.
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM YKADVIXNAM")), QStringList{"1"});
}

void tst_TIdxMgrForm::failedCallIsReportedWithItsFileAndNothingIsKept()
{
    Driver driver;
    TIdxWizForm wizard(m_host->connection());
    // Switches to profile mode and picks the first listed profile.
    wizard.SelProfile->setChecked(true);
    wizard.ProfileClick();
    QVERIFY(wizard.ProfileList->topLevelItemCount() > 0);
    wizard.ProfileList->setCurrentItem(wizard.ProfileList->topLevelItem(0));
    // The profile goes away before the analysis.
    wizard.ProfileList->topLevelItem(0)->setText(1, QStringLiteral("77"));
    wizard.AnalyzeClick();
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    // The report starts with a header line ending in CR LF, followed by the failing pair and the
    // host's text.
    QVERIFY2(driver.messages.last().startsWith(QLatin1String("The index analysis did not complete:\r\n*ALL/*ALL: ")),
             qPrintable(driver.messages.join(u'|')));
    QVERIFY(driver.messages.last().contains(QLatin1String("Database profile 77 not found.")));
    // The failed analysis leaves no advice rows.
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM YKADVIX")), QStringList{"0"});
}

void tst_TIdxMgrForm::failedIdFetchStopsTheAnalysis()
{
    Driver driver;
    TIdxWizForm wizard(m_host->connection());
    // The fault hits the id request, so no session id is obtained.
    m_host->faults().injectServerMessage(QStringLiteral("The identifier generator is not available."));
    wizard.AnalyzeClick();
    QCOMPARE(wizard.AnalysisId, qint64(-1));
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    QCOMPARE(driver.messages.last(),
             QStringLiteral("No analysis session id came from the host.  The analysis was not started."));
    // Without an id, YKADVIX is never called.
    QCOMPARE(advisorCalls(), QStringList());
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM YKADVIX")), QStringList{"0"});
}

void tst_TIdxMgrForm::optionsRefuseWhatIsNoNumberAndKeepTheTable()
{
    // Stored thresholds: builds 3, recommendations 1, elapsed 90, in the column order
    // thresholdStatements writes.
    rows(QStringLiteral("INSERT INTO YKADVIXTHR VALUES (3, 1, 90, -1, -1)"));
    Driver driver;
    TIdxOptForm options(m_host->connection());
    options.show();
    QCOMPARE(options.ElapsedTime->text(), QStringLiteral("90"));
    QCOMPARE(options.RedundantBuilds->text(), QStringLiteral("3"));
    // "1;" is not a whole number. Apply refuses it with one message, and the stored row stays.
    options.EviSuggest->setText(QStringLiteral("1;"));
    QVERIFY(!options.Apply());
    QCOMPARE(driver.messages, QStringList{"Each advisor parameter must be a whole number."});
    QCOMPARE(rows(QStringLiteral("SELECT * FROM YKADVIXTHR")), QList<QVariantList>({{3, 1, 90, -1, -1}}));
    options.EviSuggest->setText(QStringLiteral("4"));
    // With 4, OK replaces the row with builds 3, recommendations 4 and elapsed 90, then commits.
    options.OkClick();
    QCOMPARE(options.result(), int(QDialog::Accepted));
    QCOMPARE(rows(QStringLiteral("SELECT * FROM YKADVIXTHR")), QList<QVariantList>({{3, 4, 90, -1, -1}}));
    QVERIFY(m_host->host().statements().contains(QStringLiteral("COMMIT")));
}

// Values the dialog could not read are its defaults, not what the host keeps: OK
// must not put them in place of the stored ones.
void tst_TIdxMgrForm::optionsNotReadAreNotWrittenBack()
{
    // Stored values that differ from the dialog's defaults, so a write-back would be visible.
    rows(QStringLiteral("INSERT INTO YKADVIXTHR VALUES (5, 3, 600, -1, -1)"));
    Driver driver;
    TIdxOptForm options(m_host->connection());
    m_host->faults().injectServerMessage(QStringLiteral("CPF9898 The host is busy."));
    options.show();
    // The failed read leaves the default 60 in place of the stored 600.
    QCOMPARE(options.ElapsedTime->text(), QStringLiteral("60"));
    options.OkClick();
    QCOMPARE(options.result(), int(QDialog::Rejected));
    QCOMPARE(rows(QStringLiteral("SELECT * FROM YKADVIXTHR")), QList<QVariantList>({{5, 3, 600, -1, -1}}));
    // value() on the last position gives an empty string when no message came, so the comparison
    // fails instead of crashing.
    QCOMPARE(driver.messages.value(driver.messages.size() - 1),
             QStringLiteral("The advisor parameters could not be read from the host.  They are not changed."));
}

void tst_TIdxMgrForm::buttonsFollowTheNodeClass()
{
    analyse(40, QStringLiteral("Buttons"));
    rows(QStringLiteral("INSERT INTO YKIXMCAT VALUES (50, 'Night builds')"));
    rows(QStringLiteral("INSERT INTO YKIXMIDX VALUES (50, 51, -1, '2026-12-01 10:00:00', 'Dropped', 'X1', 'SAMPLE', "
                        "'ITEM', 'SAMPLE', 'B', 'First', 'ITEMNO ASC', 'CREATE INDEX SAMPLE/X1 ON SAMPLE/ITEM (ITEMNO)'), "
                        "(50, 52, -1, '2026-12-01 10:00:00', 'UNKNOWN', 'X2', 'SAMPLE', 'ITEM', 'SAMPLE', 'B', 'Second', "
                        "'PRICE ASC', 'CREATE INDEX SAMPLE/X2 ON SAMPLE/ITEM (PRICE)')"));
    Driver driver;
    auto form = manager();
    form->FormActivate();
    // One snapshot of create, drop flag, delete and status text; "-" marks an action that is off.
    auto state = [&] {
        return QStringList{form->CreateButton->isEnabled() ? "create" : "-", form->DropIndexEnabled ? "drop" : "-",
                           form->DeleteButton->isEnabled() ? "delete" : "-", form->StatusBar->text()};
    };
    // Nothing selected: nothing is offered.
    QCOMPARE(state(), QStringList({"-", "-", "-", ""}));
    form->IdxTree->setCurrentItem(node(*form, "Buttons"));
    form->IdxTreeClick();
    QCOMPARE(state(), QStringList({"-", "-", "delete", ""}));
    selectRows(*form, "ADVCRTNAME", {"ORDERIX001"});
    // An advice row offers create and drop, and the status bar shows its savings.
    QCOMPARE(state(), QStringList({"create", "drop", "-",
                                   "Creating this index will save 6 to 11 minutes and 180 temporary index builds."}));
    form->IdxTree->setCurrentItem(node(*form, "Analysis sessions"));
    form->IdxTreeClick();
    selectRows(*form, "ADVNAM", {"Buttons"});
    // A session row in the sessions list offers only delete, as the session node does.
    QCOMPARE(state(), QStringList({"-", "-", "delete", ""}));
    form->IdxTree->topLevelItem(1)->setExpanded(true);
    form->IdxTree->setCurrentItem(node(*form, "Night builds"));
    form->IdxTreeClick();
    QCOMPARE(state(), QStringList({"-", "-", "delete", ""}));
    selectRows(*form, "IDXNAME", {"X1"});
    // A Dropped build can be created again but not dropped, and the status bar shows its
    // description.
    QCOMPARE(state(), QStringList({"create", "-", "delete", "First"}));
    // The stored timestamp is shown as a 12-hour clock time.
    QCOMPARE(form->IdxList->ResultSet()->GetValue("IDXTIME", 0), QStringLiteral("10:00 AM"));
    selectRows(*form, "IDXNAME", {"X2"});
    // An UNKNOWN build can be dropped.
    QCOMPARE(state(), QStringList({"create", "drop", "delete", "Second"}));
    QCOMPARE(driver.messages, QStringList());
    QCOMPARE(driver.windows, QStringList());
}

void tst_TIdxMgrForm::createHandsTheRowOverAndTheIndexIsUsedAfterwards()
{
    analyse(60, QStringLiteral("Before"));
    // Before creation, each seeded statement scans ORDERS in arrival sequence and nothing mentions
    // ORDERIX001.
    const QString scan = QStringLiteral("Arrival sequence access was used for file ORDERS.");
    const QString newIndex = QStringLiteral("access path ORDERIX001 in library SAMPLE");
    for (const QString &statement : seededOrderStatements) {
        const QStringList texts = explained(m_host->connection(), statement);
        QVERIFY2(!texts.filter(scan).isEmpty() && texts.filter(newIndex, Qt::CaseInsensitive).isEmpty(),
                 qPrintable(texts.join(u'|')));
    }
    auto form = manager();
    form->FormActivate();
    form->IdxTree->setCurrentItem(node(*form, "Before"));
    form->IdxTreeClick();
    selectRows(*form, "ADVCRTNAME", {"ORDERIX001"});
    Driver driver;
    QList<IdxListRow> handed;
    QString category;
    // The handler records the rows and category the manager hands over, then builds at once.
    driver.handlers["TIdxCrtMgrForm"] = [&](QDialog *dialog) {
        auto *create = static_cast<TIdxCrtMgrForm *>(dialog);
        handed = create->rows();
        category = create->category();
        return createInteractively(create);
    };
    form->CreateIndexClick();
    QCOMPARE(driver.windows, QStringList{"TIdxCrtMgrForm"});
    // The category offered is the session's name.
    QCOMPARE(category, QStringLiteral("Before"));
    QCOMPARE(handed.size(), 1);
    QCOMPARE(handed.first().caption, QStringLiteral("ORDERIX001"));
    // The handed row carries the advice fields in the order adviceRow builds them. The last value
    // is what this session's advice holds.
    QCOMPARE(handed.first().subItems, QStringList({"SAMPLE", "SAMPLE/ORDERS", "SAMPLE", "ORDERS", "B",
                                                   "CUSTNO ASC, ORDERDATE DESC", "19986"}));
    // The statements it was advised for now explain with the new index used, and the
    // next analysis no longer advises it.
    for (const QString &statement : seededOrderStatements) {
        const QStringList texts = explained(m_host->connection(), statement);
        QVERIFY2(texts.filter(scan).isEmpty() && !texts.filter(newIndex, Qt::CaseInsensitive).isEmpty(),
                 qPrintable(texts.join(u'|')));
    }
    // The new session still advises something, but not the index that now exists. Cleanup drops
    // ORDERIX001 afterwards, since its name contains IX0.
    analyse(61, QStringLiteral("After"));
    const QStringList after = column(QStringLiteral("SELECT ADVPF || '(' || ADVKEYS || ')' FROM YKADVIX WHERE ADVANID = 61"));
    QVERIFY(!after.isEmpty());
    QVERIFY(!after.contains(QStringLiteral("ORDERS(CUSTNO ASC, ORDERDATE DESC)")));
}

void tst_TIdxMgrForm::droppingOneIndexOfABuildLeavesTheOther()
{
    analyse(70, QStringLiteral("Two"));
    auto form = manager();
    form->FormActivate();
    form->IdxTree->setCurrentItem(node(*form, "Two"));
    form->IdxTreeClick();
    // Two advice rows selected for one create.
    selectRows(*form, "ADVCRTNAME", {"ITEMIX001", "CUSTOIX001"});
    Driver driver;
    driver.handlers["TIdxCrtMgrForm"] = createInteractively;
    driver.handlers["TConfirmForm"] = confirm;
    form->CreateIndexClick();
    // Both indexes were registered under one build id.
    QCOMPARE(column(QStringLiteral("SELECT COUNT(DISTINCT IDXID) FROM YKIXMIDX")), QStringList{"1"});
    QTreeWidgetItem *category = nullptr;
    // History is expanded so its category nodes exist.
    form->IdxTree->setCurrentItem(form->IdxTree->findItems("History", Qt::MatchExactly).first());
    form->IdxTree->currentItem()->setExpanded(true);
    // "Two" names both the session and the new category, so the category node is picked by its
    // object's class name.
    for (QTreeWidgetItem *each : form->IdxTree->findItems("Two", Qt::MatchExactly | Qt::MatchRecursive)) {
        if (TIdxMgrForm::objectOf(each)->className() == QLatin1String("TIndexCat"))
            category = each;
    }
    QVERIFY(category);
    form->IdxTree->setCurrentItem(category);
    form->IdxTreeClick();
    selectRows(*form, "IDXNAME", {"ITEMIX001"});
    // Dropping is asked with No as the default answer.
    bool noByDefault = false;
    // The handler records whether No is the default button and not Yes, then confirms.
    driver.handlers["TConfirmForm"] = [&](QDialog *dialog) {
        const auto *box = static_cast<TConfirmForm *>(dialog);
        noByDefault = box->Button2->isDefault() && !box->Button1->isDefault();
        return int(QDialog::Accepted);
    };
    form->Dropindex1Click();
    QVERIFY(noByDefault);
    // Only ITEMIX001 is marked Dropped. The boolean expression comes back from SQLite as 1 or 0.
    QCOMPARE(rows(QStringLiteral("SELECT IDXNAME, IDXSTS = 'Dropped' FROM YKIXMIDX ORDER BY IDXNAME")),
             QList<QVariantList>({{"CUSTOIX001", 0}, {"ITEMIX001", 1}}));
    // The other index of the same build still exists in SAMPLE.
    QCOMPARE(column(QStringLiteral("SELECT name FROM SAMPLE.sqlite_schema WHERE name LIKE '%IX00%' ORDER BY 1")),
             QStringList{"CUSTOIX001"});
    // The drop is sent in the library/name form.
    QVERIFY(m_host->host().statements().contains(QStringLiteral("DROP INDEX SAMPLE/ITEMIX001")));
}

void tst_TIdxMgrForm::buildPropertiesShowLogAndSchedule()
{
    // Log 81 holds two lines, shown in the History box joined by newlines.
    rows(QStringLiteral("INSERT INTO YKIXMLOG VALUES (81, 'Index built.'), (81, 'Ready.')"));
    // Schedule 82 gives the date, time and job that the schedule fields show.
    rows(QStringLiteral("INSERT INTO YKSCD VALUES (82, 'IDXCRT', 'CRTIDX', '*ONCE', '', '12/24/27', '23:50:00', '', '', '', "
                        "'', '', '', '', '', '')"));
    Driver driver;
    QStringList seen;
    driver.handlers["TIdxMgrPropForm"] = [&](QDialog *dialog) {
        auto *properties = static_cast<TIdxMgrPropForm *>(dialog);
        properties->show();
        seen << properties->IndexSql->toPlainText() << properties->History->toPlainText() << properties->ScdDate->text()
             << properties->ScdTime->text() << properties->ScdJob->text();
        return int(QDialog::Accepted);
    };
    TIdxMgrPropForm::showFor(nullptr, m_host->connection(),
                             {{"IDXSTMT", "CREATE INDEX A/B ON A/C (D)"}, {"LOGID", "81"}, {"IDXID", "82"}});
    QCOMPARE(seen, QStringList({"CREATE INDEX A/B ON A/C (D)", "Index built.\nReady.", "12/24/27", "23:50:00", "CRTIDX"}));
    seen.clear();
    // Build id -1 means no schedule, and log 83 has no rows, so fixed texts fill every field.
    TIdxMgrPropForm::showFor(nullptr, m_host->connection(), {{"IDXSTMT", "S"}, {"LOGID", "83"}, {"IDXID", "-1"}});
    QCOMPARE(seen, QStringList({"S", "No history information available.", "Not scheduled", "N/A", "N/A"}));
    seen.clear();
    // A build id with no log rows gets the scheduled-and-waiting text in History. No YKSCD row 84
    // exists.
    TIdxMgrPropForm::showFor(nullptr, m_host->connection(), {{"IDXSTMT", "S"}, {"LOGID", "83"}, {"IDXID", "84"}});
    QCOMPARE(seen.at(1), QStringLiteral("Successfully scheduled, awaiting implementation."));
    // Cleanup does not empty YKSCD, so the seeded schedule is removed here.
    rows(QStringLiteral("DELETE FROM YKSCD WHERE SCDID = 82"));
}

void tst_TIdxMgrForm::deletingACategoryRemovesItsSchedules()
{
    // Category 90 owns build 91, which has log 93. Category 95 owns build 96, which has no log.
    rows(QStringLiteral("INSERT INTO YKIXMCAT VALUES (90, 'Weekend'), (95, 'Other')"));
    rows(QStringLiteral("INSERT INTO YKIXMIDX VALUES (90, 91, 93, '2026-12-01 10:00:00', 'SCHEDULED', 'W1', 'SAMPLE', "
                        "'ITEM', 'SAMPLE', 'B', 'd', 'PRICE ASC', 'S'), (95, 96, -1, '2026-12-01 10:00:00', 'SCHEDULED', "
                        "'W2', 'SAMPLE', 'ITEM', 'SAMPLE', 'B', 'd', 'ONHAND ASC', 'S')"));
    rows(QStringLiteral("INSERT INTO YKIXMLOG VALUES (93, 'Scheduled.')"));
    rows(QStringLiteral("INSERT INTO YKIXMSCDS VALUES (92, 91), (97, 96)"));
    // Schedules for the category id, both build ids, and the ids listed in YKIXMSCDS.
    for (int id : {90, 91, 92, 96, 97})
        rows(QStringLiteral("INSERT INTO YKSCD VALUES (%1, 'IDXCRT', 'CRTIDX', '*ONCE', '', '12/24/27', '23:50:00', "
                            "'', '', '', '', '', '', '', '', '')").arg(id));
    Driver driver;
    driver.handlers["TConfirmForm"] = confirm;
    auto form = manager();
    // Without a session the advisor starts, and is cancelled here.
    form->FormActivate();
    QCOMPARE(driver.windows, QStringList{"TIdxWizForm"});
    form->IdxTree->topLevelItem(1)->setExpanded(true);
    form->IdxTree->setCurrentItem(node(*form, "Weekend"));
    form->IdxTreeClick();
    // The deletion is confirmed by the confirm handler.
    form->DeleteButtonClick();
    // Schedule 90 carries the category's id, not a build's: it stays.
    QCOMPARE(column(QStringLiteral("SELECT SCDID FROM YKSCD WHERE SCDID BETWEEN 90 AND 97 ORDER BY 1")),
             QStringList({"90", "96", "97"}));
    // Only the other category remains, with its build 96.
    QCOMPARE(column(QStringLiteral("SELECT CATID FROM YKIXMCAT")), QStringList{"95"});
    QCOMPARE(column(QStringLiteral("SELECT IDXID FROM YKIXMIDX")), QStringList{"96"});
    // Build 96 keeps both its entries: the one the host listed when 96 was scheduled, and 97.
    QCOMPARE(column(QStringLiteral("SELECT IDXID FROM YKIXMSCDS")), QStringList({"96", "96"}));
    // Log 93 of the deleted build is gone.
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM YKIXMLOG")), QStringList{"0"});
    // The selection falls back to the History root.
    QCOMPARE(form->IdxTree->currentItem()->text(0), QStringLiteral("History"));
    rows(QStringLiteral("DELETE FROM YKSCD WHERE SCDID BETWEEN 90 AND 97"));
}

void tst_TIdxMgrForm::gridsUseTheirLayouts_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QString>("typeShown");
    // Each node's grid takes its headings from a layout file. typeShown is the Type text of the
    // first row: B shows as Radix, E as Encoded vector.
    QTest::newRow("sessions") << "Analysis sessions" << QStringList{"Analysis session", "Session id"} << "";
    QTest::newRow("advice") << "Layouts"
                            << QStringList{"Index name", "Index library", "Library", "File", "Key fields", "Type",
                                           "Time saved (seconds)", "Index build time (seconds)",
                                           "Temporary index builds", "Statements", "Distinct keys"}
                            << "Radix";
    QTest::newRow("history") << "History" << QStringList{"History description"} << "";
    QTest::newRow("builds") << "Vector builds"
                            << QStringList{"Date", "Time", "Status", "Index name", "Index library", "File library",
                                           "File", "Type", "Key fields", "Description"}
                            << "Encoded vector";
}

void tst_TIdxMgrForm::gridsUseTheirLayouts()
{
    QFETCH(QString, node);
    QFETCH(QStringList, headings);
    QFETCH(QString, typeShown);
    analyse(30, QStringLiteral("Layouts"));
    rows(QStringLiteral("INSERT INTO YKIXMCAT VALUES (31, 'Vector builds')"));
    rows(QStringLiteral("INSERT INTO YKIXMIDX VALUES (31, 32, -1, '2026-12-01 10:00:00', 'COMPLETE', 'V1', 'SAMPLE', "
                        "'ITEM', 'SAMPLE', 'E', 'Vector', 'ONHAND ASC', 'S')"));
    auto form = manager();
    form->FormActivate();
    // expandAll makes the category node exist before it is looked up.
    form->IdxTree->expandAll();
    // this-> reaches the member helper, because the fetched QString is also called node.
    // ::headings likewise reaches the free function past the local list.
    form->IdxTree->setCurrentItem(this->node(*form, node));
    form->IdxTreeClick();
    QCOMPARE(::headings(*form), headings);
    if (!typeShown.isEmpty()) {
        // indexOf returns qsizetype, hence the int conversion.
        const int type = int(headings.indexOf(QStringLiteral("Type")));
        QCOMPARE(form->IdxList->model()->index(0, type).data().toString(), typeShown);
    }
}

void tst_TIdxMgrForm::wizardShowsItsIntroduction_data()
{
    QTest::addColumn<bool>("shipped");
    QTest::newRow("shipped") << true;
    QTest::newRow("missing") << false;
}

void tst_TIdxMgrForm::wizardShowsItsIntroduction()
{
    QFETCH(bool, shipped);
    // An empty folder without the introduction file.
    QTemporaryDir empty;
    // The folder is given with a trailing slash, like the path a folder setting holds.
    setLayoutFolder(shipped ? QStringLiteral(LAYOUTDIR) : empty.path() + u'/');
    TIdxWizForm wizard(m_host->connection());
    // The shipped folder is restored just after construction, and the introduction still shows
    // what the constructor read.
    setLayoutFolder(QStringLiteral(LAYOUTDIR));
    QCOMPARE(wizard.PageControl1->currentIndex(), int(TIdxWizForm::IntroPage));
    const QTextDocument *intro = wizard.RichEdit1->document();
    if (!shipped) {
        // Without the file, the introduction is left empty.
        QVERIFY(intro->isEmpty());
        return;
    }
    // Rich text, not the file's markup: a bold heading over plain paragraphs.
    QCOMPARE(intro->firstBlock().text(), QStringLiteral("Welcome to the index advisor"));
    // The heading's first fragment is bold, so the text was read as rich text.
    QCOMPARE(intro->firstBlock().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(intro->toPlainText().contains(QLatin1String("Profile a database workload")));
    // No backslash remains, so no control word shows as raw text.
    QVERIFY(!intro->toPlainText().contains(u'\\'));
    // The cursor is at the start, so the introduction opens at its top.
    QCOMPARE(wizard.RichEdit1->textCursor().position(), 0);
}

void tst_TIdxMgrForm::wizardPagesFollowTheirButtons()
{
    Driver driver;
    TIdxWizForm wizard(m_host->connection());
    // A lower-case library with a trailing blank; LastLib later shows it trimmed and upper-cased.
    wizard.LibName->setEditText(QStringLiteral("sample "));
    // One snapshot of page index and the visibility of Back and Next; "-" marks a hidden button.
    auto page = [&] {
        return QStringList{QString::number(wizard.PageControl1->currentIndex()),
                           wizard.BackButton->isVisibleTo(&wizard) ? "back" : "-",
                           wizard.NextButton->isVisibleTo(&wizard) ? "next" : "-"};
    };
    // Counts the file-list selects the host has received so far.
    auto fileSelects = [&] { return m_host->host().statements().filter(QStringLiteral("FROM QADBXREF")).size(); };
    QCOMPARE(page(), QStringList({"0", "-", "next"}));
    wizard.NextClick();
    QCOMPARE(page(), QStringList({"1", "back", "next"}));
    wizard.BackClick();
    QCOMPARE(page(), QStringList({"0", "-", "next"}));
    wizard.NextClick();
    wizard.NextClick();
    // Entering the file page lists the files of the library box.
    QCOMPARE(page(), QStringList({"2", "back", "next"}));
    QCOMPARE(wizard.LastLib, QStringLiteral("SAMPLE"));
    QVERIFY(!wizard.FileList->findItems(QStringLiteral("ORDERS"), Qt::MatchExactly).isEmpty());
    QCOMPARE(fileSelects(), 1);
    wizard.NextClick();
    // The last page hides Next.
    QCOMPARE(page(), QStringList({"3", "back", "-"}));
    wizard.BackClick();
    // The same library is not read again.
    QCOMPARE(page(), QStringList({"2", "back", "next"}));
    // Going back to the file page with the same library sends no second select.
    QCOMPARE(fileSelects(), 1);
    wizard.BackClick();
    QCOMPARE(page(), QStringList({"1", "back", "next"}));
    QCOMPARE(driver.messages, QStringList());
    // Moving between pages alone never runs the advisor.
    QCOMPARE(m_host->host().commands().filter(QStringLiteral("YKADVIX")), QStringList());
}

void tst_TIdxMgrForm::profilePageLetsGoOnlyWithAProfile_data()
{
    QTest::addColumn<bool>("useProfile");
    QTest::addColumn<bool>("withProfiles");
    QTest::addColumn<bool>("select");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("message");
    // All data goes straight on to the file page.
    QTest::newRow("all data") << false << false << false << int(TIdxWizForm::FilePage) << "";
    QTest::newRow("a profile selected") << true << true << true << int(TIdxWizForm::FilePage) << "";
    QTest::newRow("none selected") << true << true << false << int(TIdxWizForm::ProfilePage)
                                   << "Select a profile to continue.";
    QTest::newRow("no profiles") << true << false << false << int(TIdxWizForm::ProfilePage)
                                 << "There are no profiles to analyze.  Profile a database workload before using the "
                                    "index anlyzer.";
}

void tst_TIdxMgrForm::profilePageLetsGoOnlyWithAProfile()
{
    QFETCH(bool, useProfile);
    QFETCH(bool, withProfiles);
    QFETCH(bool, select);
    QFETCH(int, page);
    QFETCH(QString, message);
    if (!withProfiles) {
        // The profiles are set aside and YKDBPROF is emptied for the row without profiles.
        rows(QStringLiteral("CREATE TABLE QTEMP_PROFILES AS SELECT * FROM YKDBPROF"));
        rows(QStringLiteral("DELETE FROM YKDBPROF"));
    }
    // The scope guard restores the profiles even when a QCOMPARE returns early, so later tests
    // still find the seeded profile.
    const auto restore = qScopeGuard([&] {
        if (!withProfiles) {
            rows(QStringLiteral("INSERT INTO YKDBPROF SELECT * FROM QTEMP_PROFILES"));
            rows(QStringLiteral("DROP TABLE QTEMP_PROFILES"));
        }
    });
    Driver driver;
    TIdxWizForm wizard(m_host->connection());
    wizard.NextClick();
    if (useProfile) {
        // click() rather than setChecked, so the button's handlers run and the profile list fills.
        wizard.SelProfile->click();
        QCOMPARE(wizard.ProfileList->isEnabled(), true);
        QCOMPARE(wizard.ProfileList->topLevelItemCount() > 0, withProfiles);
        if (withProfiles) {
            QCOMPARE(wizard.ProfileList->topLevelItem(0)->text(0), QStringLiteral("SAMPLE ORDER WORKLOAD"));
            // The label follows the profile selected on its own as the first one.
            QCOMPARE(wizard.DBProfile->text(), QStringLiteral("SAMPLE ORDER WORKLOAD"));
        }
        // With nothing selected, Next must refuse.
        if (!select)
            wizard.ProfileList->clearSelection();
    } else {
        QVERIFY(!wizard.ProfileList->isEnabled());
        QCOMPARE(wizard.DBProfile->text(), QStringLiteral("Analyze all available data"));
    }
    wizard.NextClick();
    QCOMPARE(wizard.PageControl1->currentIndex(), page);
    QCOMPARE(driver.messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void tst_TIdxMgrForm::startChooserFollowsTheChoice_data()
{
    QTest::addColumn<QString>("assistLevel");
    QTest::addColumn<int>("stored"); // IdxWizard1: -1 absent, else its value
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("dontShow");
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<bool>("storedAfter");
    const QString chooser = QStringLiteral("TIdxMgrWiz1Form");
    // Columns: assist level, stored IdxWizard1, the radio choice, DontShow, windows opened, and
    // the value stored after.
    QTest::newRow("advisor") << "WIZARD" << -1 << "Advise" << false << QStringList{chooser, "TIdxWizForm"} << false;
    QTest::newRow("create, not again") << "WIZARD" << 0 << "Create" << true << QStringList{chooser, "TIdxCrtMgrForm"}
                                       << true;
    QTest::newRow("double click") << "WIZARD" << -1 << "double Advise" << false
                                  << QStringList{chooser, "TIdxWizForm"} << false;
    QTest::newRow("existing") << "WIZARD" << -1 << "Existing" << false << QStringList{chooser} << false;
    // Cancelling still stores the checked DontShow.
    QTest::newRow("cancelled") << "WIZARD" << -1 << "cancel Advise" << true << QStringList{chooser} << true;
    QTest::newRow("not wanted") << "WIZARD" << 1 << "" << false << QStringList() << true;
    // At NORMAL the chooser never opens, and the stored value stays absent, which reads as false.
    QTest::newRow("not from the welcome chooser") << "NORMAL" << -1 << "" << false << QStringList() << false;
}

void tst_TIdxMgrForm::startChooserFollowsTheChoice()
{
    QFETCH(QString, assistLevel);
    QFETCH(int, stored);
    QFETCH(QString, choice);
    QFETCH(bool, dontShow);
    QFETCH(QStringList, windows);
    QFETCH(bool, storedAfter);
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    // The value is deleted first, so a previous row cannot leave one behind.
    family.deleteValue(QStringLiteral("IdxWizard1"));
    if (stored >= 0)
        family.writeBool(QStringLiteral("IdxWizard1"), stored == 1);
    analyse(20, QStringLiteral("Existing session"));
    Driver driver;
    driver.handlers["TIdxMgrWiz1Form"] = [&](QDialog *dialog) {
        auto *chooser = static_cast<TIdxMgrWiz1Form *>(dialog);
        // The last word of the choice is the radio button's object name.
        const QString button = choice.section(u' ', -1);
        chooser->findChild<QRadioButton *>(button)->setChecked(true);
        chooser->DontShow->setChecked(dontShow);
        if (choice.startsWith(QLatin1String("double"))) {
            chooser->show();
            // A double click on the radio ends the chooser with that choice, as the row's windows
            // show.
            QTest::mouseDClick(chooser->findChild<QRadioButton *>(button), Qt::LeftButton);
        } else if (choice.startsWith(QLatin1String("cancel"))) {
            chooser->reject();
        } else {
            chooser->accept();
        }
        return chooser->result();
    };
    TIdxMgrForm form(environment(m_host->connection(), QStringLiteral("DBA4.0.001"), assistLevel));
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.FormActivate();
    QCOMPARE(driver.windows, windows);
    Registry after;
    QVERIFY(after.openKeyReadOnly(FamilyKey::path()));
    // The stored value is read with false as its default.
    QCOMPARE(after.readBool(QStringLiteral("IdxWizard1"), false), storedAfter);
}

void tst_TIdxMgrForm::menusFollowTheButtons()
{
    analyse(10, QStringLiteral("Menus"));
    Driver driver;
    auto form = manager();
    form->FormActivate();
    // Returns "1" or "0" for each action position given, in that order.
    auto enabled = [](QMenu *menu, const QList<int> &items) {
        const QList<QAction *> actions = menu->actions();
        QString states;
        for (int item : items)
            states += actions.at(item)->isEnabled() ? u'1' : u'0';
        return states;
    };
    // Popping the menu up and closing it is enough for the form to update the menu and the view,
    // as the checks on LastView show.
    auto open = [](QMenu *menu) {
        menu->popup(QPoint(0, 0));
        menu->close();
    };
    // The tree popup acts as a tree click on the selected session.
    form->IdxTree->setCurrentItem(node(*form, "Menus"));
    open(form->TreePopup);
    QCOMPARE(form->LastView, QStringLiteral("TREE"));
    // The grid now holds the session's advice, with the session id in each row.
    QCOMPARE(form->IdxList->ResultSet()->GetValue("ADVANID", 0), QStringLiteral("10"));
    QCOMPARE(enabled(form->TreePopup, {2}), QStringLiteral("1"));
    open(form->ActionsMenu);
    // From the session node, Actions has positions 0 and 1 off and 3 on.
    QCOMPARE(enabled(form->ActionsMenu, {0, 1, 3}), QStringLiteral("001"));
    // The list popup acts as a list click on the selected advice.
    selectRows(*form, "ADVCRTNAME", {"ITEMIX001"});
    form->LastView.clear();
    open(form->ListPopup);
    QCOMPARE(form->LastView, QStringLiteral("LIST"));
    // With an advice row, positions 0 and 1 are on and 3 is off, in both the list popup and
    // Actions.
    QCOMPARE(enabled(form->ListPopup, {0, 1, 3}), QStringLiteral("110"));
    QVERIFY(form->StatusBar->text().startsWith(QLatin1String("Creating this index will save ")));
    open(form->ActionsMenu);
    QCOMPARE(enabled(form->ActionsMenu, {0, 1, 3}), QStringLiteral("110"));
    // On the root nothing but the delete of a selected session row.
    form->IdxTree->setCurrentItem(form->IdxTree->topLevelItem(0));
    open(form->TreePopup);
    QCOMPARE(enabled(form->TreePopup, {2}), QStringLiteral("0"));
    selectRows(*form, "ADVNAM", {"Menus"});
    open(form->ListPopup);
    QCOMPARE(enabled(form->ListPopup, {0, 1, 3}), QStringLiteral("001"));
    QCOMPARE(driver.messages, QStringList());
}

void tst_TIdxMgrForm::doubleClicksOpenWhatTheRowStandsFor_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("shown");
    // A session row opens no window and selects its node. An advice row opens the create dialog
    // with that row. A build row opens its properties with its log text.
    QTest::newRow("session row") << "Analysis sessions" << "ADVNAM" << "Clicks" << QStringList() << "Clicks" << "";
    QTest::newRow("advice row") << "Clicks" << "ADVCRTNAME" << "ITEMIX001" << QStringList{"TIdxCrtMgrForm"} << "Clicks"
                                << "ITEMIX001";
    QTest::newRow("build row") << "Click builds" << "IDXNAME" << "B1" << QStringList{"TIdxMgrPropForm"} << "Click builds"
                               << "Built by the test.";
}

void tst_TIdxMgrForm::doubleClicksOpenWhatTheRowStandsFor()
{
    QFETCH(QString, node);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QStringList, windows);
    QFETCH(QString, selected);
    QFETCH(QString, shown);
    analyse(25, QStringLiteral("Clicks"));
    rows(QStringLiteral("INSERT INTO YKIXMCAT VALUES (26, 'Click builds')"));
    rows(QStringLiteral("INSERT INTO YKIXMIDX VALUES (26, 27, 28, '2026-12-01 10:00:00', 'COMPLETE', 'B1', 'SAMPLE', "
                        "'ITEM', 'SAMPLE', 'B', 'Built', 'ONHAND ASC', 'S')"));
    rows(QStringLiteral("INSERT INTO YKIXMLOG VALUES (28, 'Built by the test.')"));
    Driver driver;
    QString seen;
    driver.handlers["TIdxCrtMgrForm"] = [&](QDialog *dialog) {
        seen = static_cast<TIdxCrtMgrForm *>(dialog)->rows().value(0).caption;
        // The handlers reject, so nothing is created and no properties are changed.
        return int(QDialog::Rejected);
    };
    driver.handlers["TIdxMgrPropForm"] = [&](QDialog *dialog) {
        dialog->show();
        seen = static_cast<TIdxMgrPropForm *>(dialog)->History->toPlainText();
        return int(QDialog::Rejected);
    };
    auto form = manager();
    form->FormActivate();
    form->IdxTree->expandAll();
    form->IdxTree->setCurrentItem(this->node(*form, node));
    form->IdxTreeClick();
    selectRows(*form, column, {value});
    // The first selected row becomes current, and doubleClicked is emitted for it as the view
    // would emit it.
    form->IdxList->setCurrentIndex(form->IdxList->selectionModel()->selectedRows().value(0));
    emit form->IdxList->doubleClicked(form->IdxList->currentIndex());
    QCOMPARE(driver.windows, windows);
    QCOMPARE(form->IdxTree->currentItem()->text(0), selected);
    QCOMPARE(seen, shown);
    QCOMPARE(driver.messages, QStringList());
}

// A double-clicked session or category row selects the node of that session or
// category, wherever a sort put the row in the grid.
void tst_TIdxMgrForm::doubleClickedRowSelectsItsOwnNode_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("wanted");
    QTest::newRow("sessions sorted by name") << "Analysis sessions" << "ADVNAM" << "Beta session";
    QTest::newRow("categories sorted by name") << "History" << "CATNAME" << "Beta builds";
}

void tst_TIdxMgrForm::doubleClickedRowSelectsItsOwnNode()
{
    QFETCH(QString, root);
    QFETCH(QString, column);
    QFETCH(QString, wanted);
    rows(QStringLiteral("INSERT INTO YKADVIXNAM VALUES (61, 'Alpha session'), (62, 'Beta session')"));
    rows(QStringLiteral("INSERT INTO YKIXMCAT VALUES (63, 'Alpha builds'), (64, 'Beta builds')"));
    Driver driver;
    auto form = manager();
    form->FormActivate();
    form->IdxTree->setCurrentItem(node(*form, root));
    form->IdxTreeClick();
    // The first click sorts descending: Beta before Alpha, unlike the nodes.
    emit form->IdxList->horizontalHeader()->sectionClicked(0);
    // Row 0 is now Beta, while Alpha comes first in the tree, so a match by position would select
    // the wrong node.
    QCOMPARE(form->IdxList->ResultSet()->GetValue(column, 0), wanted);
    selectRows(*form, column, {wanted});
    form->IdxList->setCurrentIndex(form->IdxList->selectionModel()->selectedRows().value(0));
    emit form->IdxList->doubleClicked(form->IdxList->currentIndex());
    QCOMPARE(form->IdxTree->currentItem()->text(0), wanted);
    QCOMPARE(driver.windows, QStringList());
}

void tst_TIdxMgrForm::firstLevelServerHasNoHistory()
{
    analyse(15, QStringLiteral("Old host"));
    Driver driver;
    QString category;
    driver.handlers["TIdxCrtMgrForm"] = [&](QDialog *dialog) {
        auto *create = static_cast<TIdxCrtMgrForm *>(dialog);
        // The dialog opened from the speed button gets one row added here before building.
        create->addRow({QStringLiteral("OLDIX001"), {"SAMPLE", "Old", "SAMPLE", "ITEM", "B", "ONHAND ASC", "0"}});
        category = create->category();
        return createInteractively(create);
    };
    TIdxMgrForm form(environment(m_host->connection(), QStringLiteral("DBA1.0.000")));
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.FormActivate();
    // At DBA1.0.000 only the sessions root exists, with no History.
    QCOMPARE(form.IdxTree->topLevelItemCount(), 1);
    QCOMPARE(form.IdxTree->topLevelItem(0)->text(0), QStringLiteral("Analysis sessions"));
    form.IdxTree->setCurrentItem(node(form, "Old host"));
    form.IdxTreeClick();
    form.SpeedButton4Click();
    QCOMPARE(driver.windows, QStringList{"TIdxCrtMgrForm"});
    // With no history, the dialog offers its default category.
    QCOMPARE(category, TIdxCrtMgrForm::defaultCategory());
    QCOMPARE(column(QStringLiteral("SELECT IDXNAME FROM YKIXMIDX")), QStringList{"OLDIX001"});
    // The new build's category has no node here: the first root is selected again.
    QCOMPARE(form.IdxTree->currentItem(), form.IdxTree->topLevelItem(0));
}

// The create-index dialog takes a category typed in other letters for the one that
// exists, and registers the builds there: the manager selects that category after.
void tst_TIdxMgrForm::categoryTypedInOtherLettersIsSelectedAfterCreate()
{
    analyse(71, QStringLiteral("Letters"));
    rows(QStringLiteral("INSERT INTO YKIXMCAT VALUES (70, 'Night builds')"));
    Driver driver;
    driver.handlers["TIdxCrtMgrForm"] = [&](QDialog *dialog) {
        auto *create = static_cast<TIdxCrtMgrForm *>(dialog);
        create->addRow({QStringLiteral("CASEIX001"), {"SAMPLE", "Case", "SAMPLE", "ITEM", "B", "ONHAND ASC", "0"}});
        // The upper-case form of the existing "Night builds".
        create->setCategory(QStringLiteral("NIGHT BUILDS"));
        return createInteractively(create);
    };
    auto form = manager();
    form->FormActivate();
    form->SpeedButton4Click();
    // The build joined category 70 rather than a new category.
    QCOMPARE(column(QStringLiteral("SELECT CATID FROM YKIXMIDX WHERE IDXNAME = 'CASEIX001'")), QStringList{"70"});
    QCOMPARE(form->IdxTree->currentItem()->text(0), QStringLiteral("Night builds"));
}

// Two users may name a session or a category alike: a refresh (or a drop or delete in
// the grid) keeps the node the user had, so that Delete then removes that one.
void tst_TIdxMgrForm::refreshKeepsTheNodeOfTheSameNameThatWasSelected_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("named");  // two rows of the same name, ids 81 and 82
    QTest::addColumn<QString>("kept");   // the ids left after deleting node 82
    QTest::newRow("sessions") << "Analysis sessions" << "INSERT INTO YKADVIXNAM VALUES (81, 'Nightly'), (82, 'Nightly')"
                              << "SELECT ADVANID FROM YKADVIXNAM";
    QTest::newRow("categories") << "History" << "INSERT INTO YKIXMCAT VALUES (81, 'Nightly'), (82, 'Nightly')"
                                << "SELECT CATID FROM YKIXMCAT";
}

void tst_TIdxMgrForm::refreshKeepsTheNodeOfTheSameNameThatWasSelected()
{
    QFETCH(QString, root);
    QFETCH(QString, named);
    QFETCH(QString, kept);
    // A session with another name, so the analysis exists and the advisor does not start on
    // activation.
    analyse(80, QStringLiteral("Other session"));
    rows(named);
    Driver driver;
    driver.handlers["TConfirmForm"] = confirm;
    auto form = manager();
    form->FormActivate();
    QTreeWidgetItem *parent = node(*form, root);
    parent->setExpanded(true);
    QTreeWidgetItem *second = nullptr;
    // Both children carry the same name, so the node is found by its id.
    for (int i = 0; i < parent->childCount(); ++i) {
        if (TIdxMgrForm::objectOf(parent->child(i))->nodeId() == 82)
            second = parent->child(i);
    }
    QVERIFY(second);
    form->IdxTree->setCurrentItem(second);
    form->IdxTreeClick();
    form->Refresh1Click();
    // The refresh kept the node with id 82, not the first node of that name.
    QCOMPARE(TIdxMgrForm::objectOf(form->IdxTree->currentItem())->nodeId(), std::optional<qint64>(82));
    // The delete is confirmed by the confirm handler and acts on node 82.
    form->DeleteButtonClick();
    // Only 82 went; the row of the same name with id 81 remains.
    QVERIFY(column(kept).contains(QStringLiteral("81")));
    QVERIFY(!column(kept).contains(QStringLiteral("82")));
}

QTEST_MAIN(tst_TIdxMgrForm)
#include "tst_TIdxMgrForm.moc"

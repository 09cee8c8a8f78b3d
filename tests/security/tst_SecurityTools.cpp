/*
 * Tests the policy editor TSecEditForm and the policy list Tsecform against an ActiveHost that has
 * ALICE and BOSS as users, BOSS with *ALLOBJ and *SECADM, and QPGMR granted EDITUASEC; ProxyChoice
 * and ProfileImages are also tested on their own. init sets the host clock to 07:00 on the Monday
 * in `monday` and deletes ALICE's rows. It also sends every box to m_boxes answered with m_answer,
 * and fills in the time-period dialog with one 08:00–17:00 period for every day while rejecting
 * any other modal dialog. context() gives each form the host connection and a privilege check that
 * always grants, so every refusal seen here comes from input checks or from the host. After saving
 * through a form, tests read YKMONSEC and YKRVOPT directly, and takeRows deletes what it read.
 */
#include "clientshell/policies/TTimeForm.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "hostsim/HostSimulator.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportQuery.h"
#include "security/ProfileImages.h"
#include "security/ProxyChoice.h"
#include "security/ProxyUserBox.h"
#include "security/TSecEditForm.h"
#include "security/Tsecform.h"
#include "tests/fixtures/ActiveHost.h"
#include "hostsim/server/ReceivedCall.h"
#include "tests/fixtures/SqliteDataSource.h"
#include "tests/hostsim/HostClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString alicePassword = QStringLiteral("Alice-pass1");
// The date of every clock setting; aliceOutcome changes only the hour.
const QDate monday(2026, 12, 14);

} // namespace

// The policy editor and list against a real host: a policy saved in the editor is in
// force on the host's next request of that profile at the host's clock, and its refusal
// reaches the connection report; the list deletes exactly the rows chosen.
class tst_SecurityTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedRefusalIsEnforcedAndReported();
    void listDeletesExactlyTheChosenRow();
    void editorRefusesBadInputAndWritesNothing_data();
    void editorRefusesBadInputAndWritesNothing();
    void portCellTakesOnlyDigits_data();
    void portCellTakesOnlyDigits();
    void auditedSaveWithoutOptionsRow();
    void auditedSaveKeepsOptionsItCouldNotRead_data();
    void auditedSaveKeepsOptionsItCouldNotRead();
    void interfacesClearAndSetAll();
    void proxyPickerOffersWhatTheHostAccepts();
    void proxiesOfferedToTheWriter_data();
    void proxiesOfferedToTheWriter();
    void profilesShowTheirImages();
    void retrieveSaysWhichRowsItLeavesOut();
    void retrievedPolicySavedUnchanged_data();
    void retrievedPolicySavedUnchanged();
    void retrievedPolicyTakesNoPortOfTheOneBefore_data();
    void retrievedPolicyTakesNoPortOfTheOneBefore();
    void spaceRemovesTheSelectedProfiles();

private:
    ToolContext context() const;
    QString aliceOutcome(int hour); // "" when her select ran
    QStringList policyRows(const QString &profile);
    // What `select` reads of the profile's policy rows, which are then deleted.
    QStringList takeRows(const QString &profile, const QString &select);

    QTemporaryDir m_odbcDir;
    std::unique_ptr<ActiveHost> m_host;
    QStringList m_boxes;
    // The button every box is answered with; reset to Ok in init.
    Dialogs::Button m_answer = Dialogs::Ok;
};

void tst_SecurityTools::initTestCase()
{
    QVERIFY(SqliteDataSource::prepare(m_odbcDir.path()));
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    QVERIFY(m_host->host().addUser("ALICE", alicePassword));
    QVERIFY(m_host->host().addUser("BOSS", alicePassword));
    // BOSS holds both authorities that make a writer a security officer for ProxyChoice.
    QVERIFY(m_host->host().setSpecialAuthorities("BOSS", {"*ALLOBJ", "*SECADM"}));
    QVERIFY(m_host->host().query("YKDATA", "INSERT INTO YKPRIVUSR VALUES ('EDITUASEC', 'QPGMR', 'YES')").ok);
    QVERIFY(SqliteDataSource::add(m_odbcDir.path(), "PILVARO_SEC",
                                  m_host->host().libraryFile(HostSimulator::dataLibrary())));
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.writeString("DLOPATH", QStringLiteral(SECURITYLAYOUTS "/"));
}

void tst_SecurityTools::init()
{
    m_host->host().setClock(QDateTime(monday, QTime(7, 0)));
    QVERIFY(m_host->host().query("YKDATA", "DELETE FROM YKMONSEC WHERE PROFILE = 'ALICE'").ok);
    m_boxes.clear();
    m_answer = Dialogs::Ok;
    // Every box is answered at once with m_answer and its text recorded, so no test blocks on a
    // box.
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return m_answer;
    });
    // The time-period editor: the period 08:00 to 17:00 every day in place of the default.
    Dialogs::setModalHook([](QDialog *dialog) -> int {
        auto *periods = qobject_cast<TTimeForm *>(dialog);
        if (!periods)
            return QDialog::Rejected;
        // The first row is the dialog's default period; deleting it first leaves the new
        // 08:00–17:00 period as the only one, which savedRefusalIsEnforcedAndReported counts.
        periods->TimeList->setCurrentItem(periods->TimeList->topLevelItem(0));
        periods->DeleteButtonClick();
        periods->StartTime->setTime(QTime(8, 0));
        periods->EndTime->setTime(QTime(17, 0));
        periods->DayOfWeek->setCurrentText("All");
        periods->Button1Click();
        periods->Button6Click();
        return periods->result();
    });
}

void tst_SecurityTools::cleanup()
{
    // Empty function objects remove the hooks, so nothing after this test case gets answered by
    // them.
    Dialogs::setResponder({});
    Dialogs::setModalHook({});
}

ToolContext tst_SecurityTools::context() const
{
    ToolContext context;
    context.connection = m_host->connection();
    // Every privilege check passes.
    context.checkPriv = [](const QString &) { return true; };
    return context;
}

// Moves the host clock to the hour, signs on as ALICE through a new client and runs one select.
// The first host message comes back, empty when the select ran with none; "no sign-on" keeps a
// failed sign-on apart from an empty answer.
QString tst_SecurityTools::aliceOutcome(int hour)
{
    m_host->host().setClock(QDateTime(monday, QTime(hour, 0)));
    HostClient alice;
    if (!alice.connectTo(m_host->host().port()) || !alice.signOn("ALICE", alicePassword))
        return QStringLiteral("no sign-on");
    return alice.select("SELECT COUNT(*) FROM SAMPLE.ITEM").messages.value(0);
}

// One text line per row, ordered by interface, start time and template, with values trimmed as in
// the other tests' rows().
QStringList tst_SecurityTools::policyRows(const QString &profile)
{
    QStringList rows;
    for (const QVariantList &row :
         m_host->host()
             .query("YKDATA", QStringLiteral("SELECT PROFILE, STARTTIME, ENDTIME, EXITTYPE, ALWACCESS, TEMPLNAME FROM "
                                             "YKMONSEC WHERE PROFILE = '%1' ORDER BY 4, 2, 6")
                                  .arg(profile))
             .rows) {
        QStringList texts;
        for (const QVariant &value : row)
            texts << value.toString().trimmed();
        rows << texts.join(u' ').trimmed();
    }
    return rows;
}

// Reads the first column of `select` over the profile's rows, then deletes all of them, so a test
// that saves under its own profile name leaves nothing behind. The DELETE's result is not checked.
QStringList tst_SecurityTools::takeRows(const QString &profile, const QString &select)
{
    const auto stored = m_host->host().query(
        "YKDATA", QStringLiteral("SELECT %1 FROM YKMONSEC WHERE PROFILE = '%2'").arg(select, profile));
    m_host->host().query("YKDATA", QStringLiteral("DELETE FROM YKMONSEC WHERE PROFILE = '%1'").arg(profile));
    QStringList values;
    for (const QVariantList &row : stored.rows)
        values << row.value(0).toString().trimmed();
    return values;
}

void tst_SecurityTools::savedRefusalIsEnforcedAndReported()
{
    TSecEditForm editor(context());
    editor.chooseProfile("ALICE");
    editor.Button2Click(); // the time periods
    // The hook replaced the default period, so exactly one period is listed.
    QCOMPARE(editor.TimeList->topLevelItemCount(), 1);
    editor.TimeList->setCurrentItem(editor.TimeList->topLevelItem(0));
    editor.ExcludeOdbc->click();
    // Only the interface shown as "Database server" stays checked, so the save writes one ODBC
    // row.
    for (int row = 0; row < editor.Interfaces->count(); ++row) {
        const bool databaseServer = editor.Interfaces->item(row)->text().startsWith("Database server");
        editor.Interfaces->item(row)->setCheckState(databaseServer ? Qt::Checked : Qt::Unchecked);
    }
    editor.Button1Click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(m_boxes, QStringList());
    // ALWACCESS 0 for 08:00 to 17:00 on every day.
    QCOMPARE(policyRows("ALICE"), QStringList{"ALICE 08:00:00 17:00:00 ODBC 0"});

    // 07:00 and 18:00 lie outside the excluded period and the select runs; at 09:00 the host
    // refuses it.
    QCOMPARE(aliceOutcome(7), QString());
    const QString refused = aliceOutcome(9);
    QVERIFY2(refused.contains("refused by security policy"), qPrintable(refused));
    QCOMPARE(aliceOutcome(18), QString());
    // The host moves its records into YKCONLOG after answering; its own read waits for
    // them, the report's read through the data source does not.
    const QueryResult rejected = m_host->host().query(
        "YKDATA", "SELECT COUNT(*) FROM YKCONLOG WHERE PROFILE = 'ALICE' AND ACCEPTED = 'N'");
    QVERIFY(rejected.rows.value(0).value(0).toInt() >= 1);

    ReportDefinition definition;
    QString error;
    QVERIFY2(ReportDefinition::load(QStringLiteral(SHAREDREPORTS "/CONREJ1.RPT"), &definition, &error),
             qPrintable(error));
    ReportData data;
    // The report runs through the SQLite data source added in initTestCase.
    error = ReportQuery::run({"PILVARO_SEC", "QSECOFR", "unused"}, definition.statement(), 0, &data);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    bool found = false;
    for (const QVariantList &row : std::as_const(data.rows)) {
        QStringList texts;
        for (const QVariant &value : row)
            texts << value.toString().trimmed();
        // A row counts only if it names ALICE and carries the 09:00 timestamp of the refused
        // attempt.
        found = found || (texts.contains("ALICE") && texts.join(u' ').contains("2026-12-14-09.00.00"));
    }
    QVERIFY(found);
}

void tst_SecurityTools::listDeletesExactlyTheChosenRow()
{
    // Two blank-template rows and one BATCHLIMIT row with the same key as the ODBC one.
    for (const char *row : {"('ALICE', '08:00:00', '17:00:00', 'ODBC', 0, ' ')",
                            "('ALICE', '08:00:00', '17:00:00', 'FTP', 1, ' ')",
                            "('ALICE', '08:00:00', '17:00:00', 'ODBC', 1, 'BATCHLIMIT')"})
        QVERIFY(m_host->host()
                    .query("YKDATA", QStringLiteral("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, "
                                                    "ALWACCESS, TEMPLNAME) VALUES %1")
                                         .arg(QLatin1String(row)))
                    .ok);
    m_host->clearLog();
    Tsecform list(context());
    const QList<QStringList> shown = [&] {
        QList<QStringList> rows;
        TBsResults &results = *list.SecView->ResultSet();
        for (int row = 0; row < results.rowCount(); ++row)
            rows << QStringList{results.GetValue("PROFILE", row).trimmed(), results.GetValue("EXITTYPE", row).trimmed()};
        return rows;
    }();
    const int odbc = int(shown.indexOf(QStringList{"ALICE", "ODBC"}));
    QVERIFY(odbc >= 0);
    // The template row is not listed, so ALICE's ODBC appears once.
    QCOMPARE(shown.count(QStringList{"ALICE", "ODBC"}), 1); // the assignment is not listed

    // Opened as wide as its columns: none is cut.
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QHeaderView *headings = list.SecView->horizontalHeader();
    // The right edge of the last column must lie within the viewport, so no column is cut.
    QCOMPARE(headings->sectionViewportPosition(headings->count() - 1) + headings->sectionSize(headings->count() - 1)
                 <= list.SecView->viewport()->width(),
             true);

    m_answer = Dialogs::No; // the confirmation keeps the rows, named in its question
    // The grid's row numbers are one above the result set's, so result row `odbc` is grid row odbc
    // + 1.
    list.SecView->SetRowState(odbc + 1, true);
    list.Delete1Click();
    // Answering No keeps all three rows; the question names the profile, interface, day and times.
    QCOMPARE(policyRows("ALICE").size(), 3);
    QCOMPARE(m_boxes.last(), QStringLiteral("Delete the security policy of ALICE for ODBC, All 08:00:00 to 17:00:00?"));

    m_answer = Dialogs::Yes;
    list.SecView->SetRowState(odbc + 1, true);
    list.Delete1Click();
    // Only the chosen blank-template ODBC row is gone; the BATCHLIMIT row with the same key stays.
    QCOMPARE(policyRows("ALICE"), (QStringList{"ALICE 08:00:00 17:00:00 FTP 1", "ALICE 08:00:00 17:00:00 ODBC 1 BATCHLIMIT"}));
    // The delete is followed by a YKAUDOPR call; the log was cleared before the list opened.
    QVERIFY(m_host->programsCalled().contains("YKAUDOPR"));
}

void tst_SecurityTools::editorRefusesBadInputAndWritesNothing_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("proxy");
    // Four bad profile names and one bad proxy, each alone in its row.
    QTest::newRow("quote in the profile") << "AL'ICE" << "*NONE";
    QTest::newRow("statement in the profile") << "A;DROP" << "*NONE";
    QTest::newRow("long profile") << QString(200, u'A') << "*NONE";
    QTest::newRow("non-ASCII profile") << QString::fromUtf8("ÄLICE") << "*NONE";
    QTest::newRow("quote in the proxy") << "ALICE" << "Q'PGMR";
}

void tst_SecurityTools::editorRefusesBadInputAndWritesNothing()
{
    QFETCH(QString, profile);
    QFETCH(QString, proxy);
    const QStringList before = policyRows("%");
    TSecEditForm editor(context());
    editor.chooseProfile(profile);
    editor.ProxyUser->setEditText(proxy);
    editor.AllowODBC->click();
    editor.Button1Click();
    // Rejected means the dialog stayed open after the refusal box.
    QCOMPARE(editor.result(), int(QDialog::Rejected)); // still open
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(policyRows("%"), before);
}

void tst_SecurityTools::portCellTakesOnlyDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<int>("port");
    QTest::newRow("digits") << "8080" << 0 << 8080;
    // Each character that is not a digit is refused with one box and dropped: "80a80" keeps 8080
    // after one box, "-4 4" keeps 44 after two.
    QTest::newRow("a letter between") << "80a80" << 1 << 8080;
    QTest::newRow("minus and blank") << "-4 4" << 2 << 44;
    // "\b" erases the 3 without a box, leaving 124.
    QTest::newRow("backspace") << "123\b4" << 0 << 124;
}

// Typed into the first interface's port cell and saved: only digits reach the cell and
// the host's row.
void tst_SecurityTools::portCellTakesOnlyDigits()
{
    QFETCH(QString, typed);
    QFETCH(int, refusals);
    QFETCH(int, port);
    const QString profile = QStringLiteral("PORTTEST");
    TSecEditForm editor(context());
    editor.show();
    editor.chooseProfile(profile);
    editor.ExcludeOdbc->click();
    editor.SpecifiedPorts->click();
    editor.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(2); // Interfaces
    QVERIFY(editor.XStringGrid1->isVisible());
    editor.XStringGrid1->setCurrentCell(0, 0);
    editor.XStringGrid1->editItem(editor.XStringGrid1->item(0, 0));
    // While an item is being edited, its editor is a QLineEdit child of the viewport.
    auto *cell = editor.XStringGrid1->viewport()->findChild<QLineEdit *>();
    QVERIFY(cell);
    cell->clear();
    QTest::keyClicks(cell, typed);
    QTest::keyClick(cell, Qt::Key_Return); // the cell takes the text once the view gets to it
    // QTRY_COMPARE waits for the event loop to commit the typed text into the item.
    QTRY_COMPARE(editor.XStringGrid1->item(0, 0)->text(), QString::number(port));
    // QStringList(count, text) repeats the refusal text `refusals` times; zero gives an empty
    // list.
    QCOMPARE(m_boxes, QStringList(refusals, QStringLiteral("Invalid key input. Please enter integer values between 1 "
                                                           "and 65535.")));

    editor.Button1Click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // MAX over all the profile's rows must be the typed port.
    QCOMPARE(takeRows(profile, "MAX(LOCALPORT)"), QStringList{QString::number(port)});
}

// The proxy user is picked from the host's user profiles, asked once; the pick is saved.
// With no options row on the host, an audited save stores the shown clean-up period and
// the options dialog's reset minutes, not a field the editor does not show.
void tst_SecurityTools::auditedSaveWithoutOptionsRow()
{
    const auto options = [this] {
        return m_host->host().query("YKDATA", "SELECT RVCLNHRS, RVRESET FROM YKRVOPT").rows;
    };
    const QList<QVariantList> before = options();
    QVERIFY(m_host->host().query("YKDATA", "DELETE FROM YKRVOPT").ok);
    // The guard puts the original options rows back whenever the test function returns, also after
    // a failed check.
    const auto restore = qScopeGuard([&] {
        m_host->host().query("YKDATA", "DELETE FROM YKRVOPT");
        for (const QVariantList &row : before)
            m_host->host().query("YKDATA", QStringLiteral("INSERT INTO YKRVOPT VALUES (%1, %2)")
                                               .arg(row.value(0).toInt())
                                               .arg(row.value(1).toInt()));
    });
    const QString profile = QStringLiteral("AUDITED");
    TSecEditForm editor(context());
    editor.chooseProfile(profile);
    editor.AuditCheckBox->click();
    // Clearing all interfaces and checking one keeps the save small; the audit flag must reach
    // every row written.
    editor.findChild<QPushButton *>("ClearAll")->click();
    editor.Interfaces->findItems(QStringLiteral("Database server"), Qt::MatchStartsWith).first()->setCheckState(Qt::Checked);
    editor.Button1Click();
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(takeRows(profile, "DISTINCT AUDOP"), QStringList{"1"});
    // 7 × 24 = 168 hours and 10 minutes: a single options row is written when none existed.
    QCOMPARE(options(), (QList<QVariantList>{{7 * 24, 10}}));
}

void tst_SecurityTools::auditedSaveKeepsOptionsItCouldNotRead_data()
{
    QTest::addColumn<QString>("damage");
    // Two ways to make the options unreadable: a second row, or a negative reset value.
    QTest::newRow("a second row") << "INSERT INTO YKRVOPT VALUES (48, 30)";
    QTest::newRow("minutes below 0") << "UPDATE YKRVOPT SET RVRESET = -1";
}

// The clean-up period is stored with the job-reset minutes the editor read when it
// opened: options it could not read are not overwritten with its defaults, and the
// policies are not saved without them.
void tst_SecurityTools::auditedSaveKeepsOptionsItCouldNotRead()
{
    QFETCH(QString, damage);
    const auto options = [this] {
        QStringList rows;
        for (const QVariantList &row :
             m_host->host().query("YKDATA", "SELECT RVCLNHRS, RVRESET FROM YKRVOPT ORDER BY 1").rows)
            rows << row.value(0).toString() + u' ' + row.value(1).toString();
        return rows;
    };
    const QStringList shipped = options();
    const auto restore = qScopeGuard([&] {
        m_host->host().query("YKDATA", "DELETE FROM YKRVOPT");
        for (const QString &row : shipped)
            m_host->host().query("YKDATA", QStringLiteral("INSERT INTO YKRVOPT VALUES (%1)")
                                               .arg(QString(row).replace(u' ', u',')));
    });
    QVERIFY(m_host->host().query("YKDATA", damage).ok);
    const QStringList damaged = options();
    const QString profile = QStringLiteral("AUDITED");
    TSecEditForm editor(context());
    // Opening the editor over damaged options shows no box; the problem shows only when saving.
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
    editor.chooseProfile(profile);
    editor.AuditCheckBox->click();
    editor.Button1Click();
    QCOMPARE(editor.result(), int(QDialog::Rejected)); // still open
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().contains("YKRVOPT"), qPrintable(m_boxes.first()));
    // The damaged options stay exactly as they were, and no policy row is written.
    QCOMPARE(options(), damaged);
    QCOMPARE(takeRows(profile, "COUNT(*)"), QStringList{"0"});
}

// Clear all and Set all mark every interface, in the list and in the port grid, and
// the save writes the marks.
void tst_SecurityTools::interfacesClearAndSetAll()
{
    const QString profile = QStringLiteral("MARKS");
    TSecEditForm editor(context());
    editor.chooseProfile(profile);
    const int interfaces = editor.Interfaces->count();
    QVERIFY(interfaces > 1);
    // Counts checked items in the interface list and in the port grid's second column, row by row.
    const auto marked = [&editor] {
        int list = 0;
        int grid = 0;
        for (int row = 0; row < editor.Interfaces->count(); ++row) {
            list += editor.Interfaces->item(row)->checkState() == Qt::Checked;
            grid += editor.XStringGrid1->item(row, 1)->checkState() == Qt::Checked;
        }
        return QPair<int, int>(list, grid);
    };
    editor.findChild<QPushButton *>("ClearAll")->click();
    QCOMPARE(marked(), (QPair<int, int>(0, 0)));
    // Clearing the marks enables Apply.
    QVERIFY(editor.Apply->isEnabled());
    editor.findChild<QPushButton *>("SetAll")->click();
    QCOMPARE(marked(), (QPair<int, int>(interfaces, interfaces)));
    editor.findChild<QPushButton *>("ClearAll")->click();
    editor.Interfaces->item(0)->setCheckState(Qt::Checked);
    editor.Button1Click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // One interface left checked gives one distinct EXITTYPE among the saved rows.
    QCOMPARE(takeRows(profile, "COUNT(DISTINCT EXITTYPE)"), QStringList{"1"});
}

// The picker lists, from the host's profiles, the proxies its writer may name: no group,
// not the security officer, none with *ALLOBJ or *SECADM; "*NONE" first. A pick is saved.
void tst_SecurityTools::proxyPickerOffersWhatTheHostAccepts()
{
    const QString profile = QStringLiteral("PROXYTEST");
    TSecEditForm editor(context());
    // *NONE is shown before any profile is chosen or any list is fetched.
    QCOMPARE(editor.ProxyUser->currentText(), QStringLiteral("*NONE"));
    editor.chooseProfile(profile);
    m_host->clearLog();
    editor.ProxyUser->DropDownHit();
    // Two drop-downs but one YKLSTUSR call with SUBSET *USER: the list is fetched once and reused.
    editor.ProxyUser->DropDownHit();
    QStringList listCalls;
    for (const ReceivedCall &call : m_host->host().calls()) {
        if (call.program == QLatin1String("YKLSTUSR"))
            listCalls << call.parameters.value("SUBSET").trimmed();
    }
    QCOMPARE(listCalls, QStringList{"*USER"});
    QStringList offered;
    for (int item = 0; item < editor.ProxyUser->count(); ++item)
        offered << editor.ProxyUser->itemText(item);
    QCOMPARE(offered.first(), QStringLiteral("*NONE"));
    QVERIFY2(offered.contains("ALICE"), qPrintable(offered.join(u' ')));
    // QSECOFR, BOSS with both authorities, and the groups must not be offered to this writer.
    for (const char *refused : {"QSECOFR", "BOSS", "DBAGRP", "OPERGRP"})
        QVERIFY2(!offered.contains(QLatin1String(refused)), refused);
    QCOMPARE(editor.ProxyUser->currentText(), QStringLiteral("*NONE"));

    editor.ProxyUser->setCurrentIndex(int(offered.indexOf("ALICE")));
    // setCurrentIndex does not emit textActivated, which in Qt only user interaction emits, so the
    // signal is emitted by hand.
    emit editor.ProxyUser->textActivated(editor.ProxyUser->currentText()); // as the user's pick does
    editor.Button1Click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // Every saved row carries ALICE as its proxy.
    QCOMPARE(takeRows(profile, "DISTINCT PROXYUSER"), QStringList{"ALICE"});
}

void tst_SecurityTools::proxiesOfferedToTheWriter_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QStringList>("offered");
    // A writer without both *ALLOBJ and *SECADM, and not QSECOFR, gets *NONE plus the profiles
    // holding neither authority: *JOBCTL alone does not exclude JOBS. CAROL need not be among the
    // listed profiles.
    const QStringList plain{"*NONE", "ALICE", "JOBS"};
    QTest::newRow("an ordinary writer") << "CAROL" << plain;
    QTest::newRow("*ALLOBJ alone is no officer") << "ALLOBJ" << plain;
    QTest::newRow("QSECOFR") << "QSECOFR" << QStringList{"*NONE", "ALICE", "ALLOBJ", "BOSS", "JOBS", "QSECOFR", "SECADM"};
    QTest::newRow("*ALLOBJ and *SECADM")
        << "BOSS" << QStringList{"*NONE", "ALICE", "ALLOBJ", "BOSS", "JOBS", "QSECOFR", "SECADM"};
}

void tst_SecurityTools::proxiesOfferedToTheWriter()
{
    QFETCH(QString, writer);
    QFETCH(QStringList, offered);
    // Each entry is name, a group flag and special authorities. DBAGRP is the only group and is
    // never offered, not even to an officer.
    const QList<PolicyText::ListedProfile> profiles = {
        {"ALICE", false, {}},
        {"ALLOBJ", false, {"*ALLOBJ"}},
        {"BOSS", false, {"*ALLOBJ", "*SECADM"}},
        {"DBAGRP", true, {}},
        {"JOBS", false, {"*JOBCTL"}},
        {"QSECOFR", false, {"*ALLOBJ", "*SECADM", "*JOBCTL"}},
        {"SECADM", false, {"*SECADM"}},
    };
    QCOMPARE(ProxyChoice::offered(profiles, writer), offered);
}

// Users and groups (and *PUBLIC, every profile) are told apart by their pictures in the
// tree, among a group's members and among the chosen profiles.
void tst_SecurityTools::profilesShowTheirImages()
{
    QVERIFY(m_host->host().addUser("MEMBER1", "Member-pass1"));
    QVERIFY(m_host->host().setGroup("MEMBER1", "DBAGRP"));
    // Icons are compared by cacheKey, so ProfileImages must hand out the same icon object for each
    // kind on every call.
    const qint64 user = ProfileImages::icon(ProfileImages::User).cacheKey();
    const qint64 group = ProfileImages::icon(ProfileImages::Group).cacheKey();
    QVERIFY(user != group);
    // The user icon must hold an actual image at 16 pixels.
    QVERIFY(!ProfileImages::icon(ProfileImages::User).pixmap(16).toImage().isNull());
    const auto image = [user, group](const QIcon &icon) {
        return icon.cacheKey() == user ? QStringLiteral("user") : icon.cacheKey() == group ? QStringLiteral("group") : QStringLiteral("none");
    };
    TSecEditForm editor(context());
    QMap<QString, QTreeWidgetItem *> roots;
    for (int node = 0; node < editor.ProfTree->topLevelItemCount(); ++node)
        roots.insert(editor.ProfTree->topLevelItem(node)->text(0), editor.ProfTree->topLevelItem(node));
    QVERIFY(roots.contains("*PUBLIC") && roots.contains("DBAGRP") && roots.contains("ALICE"));
    QCOMPARE(image(roots.value("*PUBLIC")->icon(0)), QStringLiteral("group"));
    QCOMPARE(image(roots.value("DBAGRP")->icon(0)), QStringLiteral("group"));
    QCOMPARE(image(roots.value("ALICE")->icon(0)), QStringLiteral("user"));
    roots.value("DBAGRP")->setExpanded(true);
    // Expanding the group lists its one member, MEMBER1, with the user picture.
    QCOMPARE(roots.value("DBAGRP")->childCount(), 1);
    QCOMPARE(roots.value("DBAGRP")->child(0)->text(0), QStringLiteral("MEMBER1"));
    QCOMPARE(image(roots.value("DBAGRP")->child(0)->icon(0)), QStringLiteral("user"));

    roots.value("DBAGRP")->setSelected(true);
    roots.value("ALICE")->setSelected(true);
    // Button4 adds the selected tree profiles to the chosen list; chooseProfile then adds OTHER,
    // and each entry keeps the picture of its kind.
    editor.Button4Click();
    editor.chooseProfile("OTHER"); // as the policy list hands over its row's profile
    QStringList chosen;
    for (int row = 0; row < editor.SelectedUsers->count(); ++row)
        chosen << editor.SelectedUsers->item(row)->text() + u' ' + image(editor.SelectedUsers->item(row)->icon());
    QCOMPARE(chosen, (QStringList{"ALICE user", "DBAGRP group", "OTHER user"}));
}

// A row the editor cannot show would be dropped by the next save, so it is named.
void tst_SecurityTools::retrieveSaysWhichRowsItLeavesOut()
{
    for (const char *row : {"('ALICE', '08:00:00', '17:00:00', 'ODBC', 1, 'All')",
                            "('ALICE', '25:00:00', '17:00:00', 'ODBC', 1, 'All')"})
        QVERIFY(m_host->host()
                    .query("YKDATA", QStringLiteral("INSERT INTO YKMONSEC (PROFILE, STARTTIME, ENDTIME, EXITTYPE, "
                                                    "ALWACCESS, DAYOFWEEK) VALUES %1")
                                         .arg(QLatin1String(row)))
                    .ok);
    TSecEditForm editor(context());
    editor.chooseProfile("ALICE");
    editor.Button3Click();
    QCOMPARE(m_boxes, QStringList{"A policy row of ALICE for the interface ODBC (25:00:00 to 17:00:00, All) cannot "
                                  "be read and is left out."});
    // Only the valid row becomes a period.
    QCOMPARE(editor.TimeList->topLevelItemCount(), 1);
}

void tst_SecurityTools::retrievedPolicySavedUnchanged_data()
{
    QTest::addColumn<QStringList>("rows"); // start, end, access, port of ALICE's ODBC rows
    // Each row lists start, end, access and port, all for ALICE's ODBC on every day.
    QTest::newRow("allowed, then excluded but for a port")
        << QStringList{"'00:00:00', '12:00:00', 1, 8471", "'12:00:00', '00:00:00', 0, 8471"};
    QTest::newRow("excluded but for a port, then allowed")
        << QStringList{"'00:00:00', '12:00:00', 0, 8471", "'12:00:00', '00:00:00', 1, 8471"};
    QTest::newRow("allowed, with a port named") << QStringList{"'00:00:00', '00:00:00', 1, 23"};
}

// A policy retrieved and saved at once is written back as the host held it: a period
// that allows is not shown, and so saved, as an exclusion because some row names a port.
void tst_SecurityTools::retrievedPolicySavedUnchanged()
{
    QFETCH(QStringList, rows);
    for (const QString &row : rows)
        QVERIFY(m_host->host()
                    .query("YKDATA", QStringLiteral("INSERT INTO YKMONSEC (PROFILE, EXITTYPE, DAYOFWEEK, STARTTIME, "
                                                    "ENDTIME, ALWACCESS, LOCALPORT) VALUES ('ALICE', 'ODBC', 'All', %1)")
                                         .arg(row))
                    .ok);
    // Each row as one text, so the rows before and after can be compared as strings.
    const QString stored = QStringLiteral("STARTTIME || ' ' || ENDTIME || ' ' || ALWACCESS || ' ' || LOCALPORT");
    const auto held = [&] {
        QStringList values;
        for (const QVariantList &row :
             m_host->host().query("YKDATA", QStringLiteral("SELECT %1 FROM YKMONSEC WHERE PROFILE = 'ALICE' "
                                                           "ORDER BY STARTTIME").arg(stored)).rows)
            values << row.value(0).toString();
        return values;
    };
    const QStringList before = held();
    TSecEditForm editor(context());
    editor.chooseProfile("ALICE");
    // Retrieve then save with nothing changed in between.
    editor.Button3Click();
    editor.Button1Click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
    // The same start, end, access and port on every row, in the same order.
    QCOMPARE(held(), before);
}

void tst_SecurityTools::retrievedPolicyTakesNoPortOfTheOneBefore_data()
{
    QTest::addColumn<QStringList>("bobRows"); // EXITTYPE and LOCALPORT of each of BOB's exclusions
    QTest::addColumn<bool>("specifiedPorts");
    // With no port named, BOB is shown without specified ports; a port on FTP turns them on.
    QTest::newRow("no port") << QStringList{"ODBC 0"} << false;
    QTest::newRow("a port on another interface") << QStringList{"FTP 21", "ODBC 0"} << true;
}

// BOB is refused on every port of ODBC. Retrieving him after ALICE, refused but for
// port 8471 of ODBC, shows and saves his policy, not hers: the ports she was shown with
// stay hers.
void tst_SecurityTools::retrievedPolicyTakesNoPortOfTheOneBefore()
{
    QFETCH(QStringList, bobRows);
    QFETCH(bool, specifiedPorts);
    QVERIFY(m_host->host().query("YKDATA", "DELETE FROM YKMONSEC WHERE PROFILE = 'BOB'").ok);
    // Inserts an all-day exclusion from a row text such as "ODBC 8471", which is split into
    // interface and port.
    const auto exclude = [this](const QString &profile, const QString &row) {
        const QStringList values = row.split(u' ');
        return m_host->host()
            .query("YKDATA", QStringLiteral("INSERT INTO YKMONSEC (PROFILE, EXITTYPE, LOCALPORT, DAYOFWEEK, "
                                            "STARTTIME, ENDTIME, ALWACCESS) "
                                            "VALUES ('%1', '%2', %3, 'All', '00:00:00', '00:00:00', 0)")
                                 .arg(profile, values.at(0), values.at(1)))
            .ok;
    };
    QVERIFY(exclude("ALICE", "ODBC 8471"));
    for (const QString &row : bobRows)
        QVERIFY(exclude("BOB", row));
    TSecEditForm editor(context());
    editor.chooseProfile("ALICE");
    editor.Button3Click();
    // ALICE's port 8471 turns specified ports on.
    QVERIFY(editor.SpecifiedPorts->isChecked());
    editor.chooseProfile("BOB");
    editor.Button3Click();
    // After BOB is retrieved, the flag follows his rows alone and not the value left from ALICE.
    QCOMPARE(editor.SpecifiedPorts->isChecked(), specifiedPorts);
    editor.Button1Click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'|')));
    // Both are chosen: she is saved with his policy.
    for (const char *profile : {"BOB", "ALICE"}) {
        // takeRows also deletes the rows; sorting matches bobRows, which are given in order.
        QStringList saved = takeRows(profile, "EXITTYPE || ' ' || LOCALPORT");
        saved.sort();
        QCOMPARE(saved, bobRows);
    }
}

void tst_SecurityTools::spaceRemovesTheSelectedProfiles()
{
    TSecEditForm editor(context());
    editor.show();
    // Each chooseProfile adds a row; after ALICE is added it is the selected one, which the first
    // Space removes.
    editor.chooseProfile("BOB");
    editor.chooseProfile("ALICE");
    editor.SelectedUsers->setFocus();
    QTest::keyClick(editor.SelectedUsers, Qt::Key_Space);
    QCOMPARE(editor.SelectedUsers->count(), 1);
    QCOMPARE(editor.SelectedUsers->item(0)->text(), QString("BOB"));
    // With BOB selected, Space empties the list, and Apply is disabled with no profile left.
    editor.SelectedUsers->item(0)->setSelected(true);
    QTest::keyClick(editor.SelectedUsers, Qt::Key_Space);
    QCOMPARE(editor.SelectedUsers->count(), 0);
    QVERIFY(!editor.Apply->isEnabled());
}

QTEST_MAIN(tst_SecurityTools)
#include "tst_SecurityTools.moc"

/*
 * Tests the monitoring-policy saver, the policy edit form and the policy list form against the
 * simulated host. initTestCase adds the two user profiles, grants EDITUAAUD, writes the registry
 * values the forms read, and fills m_context, which both forms share. Before each test, init fixes
 * the host clock at 09:00, empties YKMONAUD and YKAUDLOG, seeds one resources-template row, has
 * the host drop its loaded policies, clears the log and installs a recorder that answers Yes.
 * rows() and refreshed() turn YKMONAUD rows and YKAUDOPR calls into strings that the tests
 * compare.
 */
#include "clientshell/policies/TAuditOperation.h"
#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "monitor/policies/AuditSaver.h"
#include "monitor/policies/TAudAtr.h"
#include "monitor/policies/TAudEditForm.h"
#include "monitor/policies/Taudform.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"
#include "tests/fixtures/ActiveHost.h"
#include "tests/hostsim/HostClient.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

namespace {

// The password both profiles are created with and sign on with in
// savedPolicyIsAuditedAfterTheRefresh.
const QString password = QStringLiteral("Pass-word1");
// The day of the host clock set in init, with the hour at 09:00, so the 08:00 to 17:00 period is
// the active one.
const QDate monday(2026, 12, 14);

// Builds one every-day period whose settings log the connection and the requests in the job log,
// under the given accounting code.
Period period(int startHour, int endHour, const QString &code)
{
    auto settings = std::make_shared<TAudAtr>();
    settings->accountingCode = code;
    settings->logConnection = true;
    settings->requestsInJobLog = true;
    // endHour % 24 turns 24 into 0, so period(17, 24) ends at midnight and is stored as 00:00:00.
    return {QTime(startHour, 0), QTime(endHour % 24, 0), QStringLiteral("All"), settings};
}

// TEMPLNAME DESC puts the template row ahead of the rows with a blank template name. The remaining
// keys order rows by profile, then interface, then start time.
const QString rowsQuery = QStringLiteral("SELECT PROFILE, STARTTIME, ENDTIME, EXITTYPE, ACGCDE, AUDCNCT, AUDOPJL, "
                                         "TEMPLNAME FROM YKMONAUD WHERE PROFILE IN ('ALICE', 'CAROL') "
                                         "ORDER BY TEMPLNAME DESC, PROFILE, EXITTYPE, STARTTIME");

} // namespace

// Monitoring policies written by the monitor's editor and list into a real host over
// TCP: the rows they leave in YKMONAUD beside a resources template assignment, the
// refresh calls, and what the host then audits of the profiles' requests.
class tst_AuditPolicyEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saveWritesEveryPeriodProfileAndInterfaceAndKeepsTemplates();
    void savedPolicyIsAuditedAfterTheRefresh();
    void badSettingsWriteNothing_data();
    void badSettingsWriteNothing();
    void editorSavesWhatItShows();
    void oneWorldPoliciesAreForTheOdbcInterface();
    void deleteAsksFirstAndRemovesOnlyTheChosenRow();

private:
    void seed(const QString &sql);
    // Each row of rowsQuery as its trimmed columns joined by "|".
    QStringList rows();
    // Each YKAUDOPR call as "PROFILE UPDATETYPE", for example "ALICE MONITOR".
    QStringList refreshed();
    // Two profiles times three periods times two interfaces, which makes twelve policy rows.
    AuditDraft twelveRows() const;

    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<BoxRecorder> m_boxes;
    // Shared by every form the tests open; it grants EDITUAAUD and no other privilege.
    ToolContext m_context;
};

void tst_AuditPolicyEditor::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    for (const char *user : {"ALICE", "CAROL"})
        QVERIFY(m_host->host().addUser(QLatin1String(user), password));
    seed("INSERT INTO YKPRIVUSR VALUES ('EDITUAAUD', 'QPGMR', 'YES')");
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    // DLOPATH points at the build's layout directory, with a trailing slash.
    QVERIFY(family.writeString(QStringLiteral("DLOPATH"), QStringLiteral(LAYOUTDIR "/")));
    // The *USER subset; oneWorldPoliciesAreForTheOdbcInterface switches it and puts it back.
    QVERIFY(family.writeString(QStringLiteral("MONITOR_USERSUBSET"), QStringLiteral("*USER")));
    m_context.system = ActiveHost::systemName();
    m_context.connection = m_host->connection();
    m_context.dataLibrary = HostSimulator::dataLibrary();
    m_context.checkPriv = [](const QString &code) { return code == QLatin1String("EDITUAAUD"); };
}

void tst_AuditPolicyEditor::init()
{
    m_host->host().setClock(QDateTime(monday, QTime(9, 0)));
    seed("DELETE FROM YKMONAUD");
    seed("DELETE FROM YKAUDLOG");
    // A template assignment of the resources program for a profile and interface the
    // saves replace.
    seed("INSERT INTO YKMONAUD (TEMPLNAME, TIMEID, PROFILE, EXITTYPE) VALUES ('DAYTIME', 2, 'ALICE', 'ODBC')");
    // The host forgets the policies of earlier tests.
    QVERIFY(TAuditOperation(m_host->connection()).UpdatePolicies(QStringLiteral("*ALL"), TAuditOperation::monitor()));
    m_host->clearLog();
    // Every confirmation box is answered Yes unless a test installs another recorder.
    m_boxes = std::make_unique<BoxRecorder>(Dialogs::Yes);
}

void tst_AuditPolicyEditor::cleanup()
{
    m_boxes.reset();
}

void tst_AuditPolicyEditor::seed(const QString &sql)
{
    const QueryResult result = m_host->host().query(HostSimulator::dataLibrary(), sql);
    QVERIFY2(result.ok, qPrintable(result.error));
}

QStringList tst_AuditPolicyEditor::rows()
{
    QStringList list;
    for (const QVariantList &row : m_host->host().query(HostSimulator::dataLibrary(), rowsQuery).rows) {
        QStringList values;
        for (const QVariant &value : row)
            values << value.toString().trimmed();
        list << values.join(u'|');
    }
    return list;
}

QStringList tst_AuditPolicyEditor::refreshed()
{
    QStringList calls;
    for (const ReceivedCall &call : m_host->host().calls()) {
        if (call.program == QLatin1String("YKAUDOPR"))
            calls << call.parameters.value("PROFILE").trimmed() + u' ' + call.parameters.value("UPDATETYPE").trimmed();
    }
    return calls;
}

AuditDraft tst_AuditPolicyEditor::twelveRows() const
{
    return {{QStringLiteral("CAROL"), QStringLiteral("ALICE")},
            {period(0, 8, QStringLiteral("NIGHT")), period(8, 17, QStringLiteral("O'HARA")),
             period(17, 24, QStringLiteral("EVENING"))},
            {QStringLiteral("ODBC"), QStringLiteral("FTP")}};
}

void tst_AuditPolicyEditor::saveWritesEveryPeriodProfileAndInterfaceAndKeepsTemplates()
{
    QVERIFY(AuditSaver::SaveSettings(m_host->connection(), twelveRows()));
    // A second save replaces the first one's rows.
    QVERIFY(AuditSaver::SaveSettings(m_host->connection(), twelveRows()));
    const QStringList saved = rows();
    // Thirteen rows: the twelve from the last save plus the template row, which was kept and not
    // duplicated.
    QCOMPARE(saved.size(), 13);
    // The template row shows the defaults of the columns that init's seed left out.
    QCOMPARE(saved.first(), QStringLiteral("ALICE|00:00:00|00:00:00|ODBC|*SAME|0|0|DAYTIME"));
    // ALICE's FTP rows sort before her ODBC rows, and each interface has all three periods.
    QCOMPARE(saved.mid(1, 6), (QStringList{"ALICE|00:00:00|08:00:00|FTP|NIGHT|1|1|",
                                           "ALICE|08:00:00|17:00:00|FTP|O'HARA|1|1|",
                                           "ALICE|17:00:00|00:00:00|FTP|EVENING|1|1|",
                                           "ALICE|00:00:00|08:00:00|ODBC|NIGHT|1|1|",
                                           "ALICE|08:00:00|17:00:00|ODBC|O'HARA|1|1|",
                                           "ALICE|17:00:00|00:00:00|ODBC|EVENING|1|1|"}));
    QCOMPARE(saved.mid(7).filter(QStringLiteral("CAROL|")).size(), 6);
    // Each save refreshes each profile once, in the order ALICE then CAROL, even though the draft
    // lists CAROL first.
    QCOMPARE(refreshed(), (QStringList{"ALICE MONITOR", "CAROL MONITOR", "ALICE MONITOR", "CAROL MONITOR"}));
    QCOMPARE(m_boxes->texts, QStringList());
}

void tst_AuditPolicyEditor::savedPolicyIsAuditedAfterTheRefresh()
{
    AuditDraft alice = twelveRows();
    // Only ALICE gets a policy; CAROL stays unmonitored.
    alice.profiles = {QStringLiteral("ALICE")};
    QVERIFY(AuditSaver::SaveSettings(m_host->connection(), alice));
    const QString statement = QStringLiteral("SELECT COUNT(*) FROM SAMPLE.ITEM");
    for (const char *user : {"ALICE", "CAROL"}) {
        HostClient client;
        QVERIFY(client.connectTo(m_host->host().port()));
        QVERIFY(client.signOn(QLatin1String(user), password));
        // Both profiles sign on and run the statement, and neither gets a message.
        QCOMPARE(client.select(statement).messages, QStringList());
    }
    const QueryResult audited = m_host->host().query(
        HostSimulator::dataLibrary(), QStringLiteral("SELECT PROFILE, ACGCDE, KIND FROM YKAUDLOG WHERE TEXT = '%1' "
                                                     "OR KIND = 'CONNECT' ORDER BY KIND")
                                          .arg(statement));
    // At 09:00 only ALICE is audited, under the 08:00 to 17:00 period's code: one connection entry
    // and one entry for the statement.
    QCOMPARE(audited.rows, (QList<QVariantList>{{"ALICE", "O'HARA", "CONNECT"}, {"ALICE", "O'HARA", "REQUEST"}}));
}

void tst_AuditPolicyEditor::badSettingsWriteNothing_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("message");
    // Each row makes a single setting invalid and gives the start of the message expected for it.
    QTest::newRow("profile") << "AL'ICE" << "*SAME" << "*USRPRF" << "*LIBL"
                             << "\"AL'ICE\" is not a valid profile name.";
    QTest::newRow("output queue") << "ALICE" << "*SAME" << "Q') OR 1=1" << "*LIBL"
                                  << "\"Q') OR 1=1\" is not a valid output queue name.";
    QTest::newRow("library") << "ALICE" << "*SAME" << "QPRINT" << "QGPL/X" << "\"QGPL/X\" is not a valid output queue library name.";
    // The code is 24 characters long, more than the 15 allowed.
    QTest::newRow("accounting code") << "ALICE" << "ACCOUNTING-CODE-TOO-LONG" << "*USRPRF" << "*LIBL"
                                     << "The accounting code \"ACCOUNTING-CODE-TOO-LONG\" must have 1 to 15 characters.";
}

void tst_AuditPolicyEditor::badSettingsWriteNothing()
{
    QFETCH(QString, profile);
    QFETCH(QString, code);
    QFETCH(QString, queue);
    QFETCH(QString, library);
    QFETCH(QString, message);
    AuditDraft draft = twelveRows();
    draft.profiles = {profile};
    // Only the middle period's settings are replaced with the row's values; the other periods keep
    // theirs.
    Period &middle = draft.periods[1];
    middle.data = std::make_shared<TAudAtr>();
    TAudAtr::of(middle).accountingCode = code;
    TAudAtr::of(middle).outputQueue = queue;
    TAudAtr::of(middle).outputQueueLibrary = library;
    QVERIFY(!AuditSaver::SaveSettings(m_host->connection(), draft));
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY2(m_boxes->texts.first().startsWith(message), qPrintable(m_boxes->texts.first()));
    // Only the template row remains, so a refused save writes nothing, not even the valid periods.
    QCOMPARE(rows(), QStringList{"ALICE|00:00:00|00:00:00|ODBC|*SAME|0|0|DAYTIME"});
    // Nothing is refreshed either.
    QCOMPARE(refreshed(), QStringList());
}

// OneWorld's jobs come through the host's ODBC exit, found by its identity whatever
// the host's description of it: the one interface the OneWorld subset offers, and the
// policy is saved for it.
void tst_AuditPolicyEditor::oneWorldPoliciesAreForTheOdbcInterface()
{
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    QVERIFY(family.writeString(QStringLiteral("MONITOR_USERSUBSET"), QStringLiteral("*ONEWORLD")));
    QVERIFY(family.writeString(QStringLiteral("JDEOneWorldSecurityTableLocation"), QStringLiteral("JDESYS/F98OWSEC")));
    // The guard restores both registry values when the test returns, including after a failed
    // check.
    const auto restore = qScopeGuard([&family] {
        family.writeString(QStringLiteral("MONITOR_USERSUBSET"), QStringLiteral("*USER"));
        family.writeString(QStringLiteral("JDEOneWorldSecurityTableLocation"), QString());
    });
    TAudEditForm editor(m_context);
    QStringList offered;
    for (int row = 0; row < editor.Interfaces->count(); ++row) {
        const QListWidgetItem *line = editor.Interfaces->item(row);
        // An interface is checked exactly when it is enabled, so the enabled entries are the ones
        // counted as offered.
        QCOMPARE(line->checkState() == Qt::Checked, bool(line->flags() & Qt::ItemIsEnabled));
        if (line->checkState() == Qt::Checked)
            offered << line->text();
    }
    QCOMPARE(offered, QStringList{QStringLiteral("Database server (ODBC, JDBC, the Pilvaro clients)")});
    editor.chooseProfile(QStringLiteral("JSMITH"));
    editor.Joblog->click();
    // Saves with the chosen profile and the job-log option, closing the form as accepted.
    editor.Button1Click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    const QueryResult saved = m_host->host().query(HostSimulator::dataLibrary(),
                                                   QStringLiteral("SELECT EXITTYPE FROM YKMONAUD WHERE PROFILE = 'JSMITH'"));
    QVERIFY(saved.ok);
    QCOMPARE(saved.rows, (QList<QVariantList>{{QStringLiteral("ODBC")}}));
}

void tst_AuditPolicyEditor::editorSavesWhatItShows()
{
    TAudEditForm editor(m_context);
    editor.chooseProfile(QStringLiteral("ALICE"));
    // Checks only the database-server interface.
    for (int row = 0; row < editor.Interfaces->count(); ++row) {
        const bool odbc = editor.Interfaces->item(row)->text().startsWith(QLatin1String("Database server"));
        editor.Interfaces->item(row)->setCheckState(odbc ? Qt::Checked : Qt::Unchecked);
    }
    editor.AcgCde->clear();
    // The code is typed key by key and includes an apostrophe.
    QTest::keyClicks(editor.AcgCde, QStringLiteral("DEPT'7"));
    editor.Joblog->click();
    // The changes have enabled Apply.
    QVERIFY(editor.Apply->isEnabled());
    editor.Button1Click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // Skipping the template row leaves one new row, covering the whole day from 00:00:00 to
    // 23:59:59, with the typed code and both audit flags at 0.
    QCOMPARE(rows().mid(1), QStringList{"ALICE|00:00:00|23:59:59|ODBC|DEPT'7|0|0|"});
    // The new row has a blank template name. It stores the job-log choice as 1, along with the
    // default output queue, the default library and every day.
    QCOMPARE(m_host->host()
                 .query(HostSimulator::dataLibrary(),
                        QStringLiteral("SELECT JOBLOG, OUTQ, LIBQ, DAYOFWEEK FROM YKMONAUD WHERE TEMPLNAME = ' '"))
                 .rows,
             (QList<QVariantList>{{1, "*USRPRF", "*LIBL", "All"}}));
    QCOMPARE(refreshed(), QStringList{"ALICE MONITOR"});

    // Retrieving it in a new editor shows the same settings.
    TAudEditForm again(m_context);
    again.chooseProfile(QStringLiteral("ALICE"));
    // Button3Click loads the stored policy of the chosen profile into the new form.
    again.Button3Click();
    QCOMPARE(again.AcgCde->text(), QStringLiteral("DEPT'7"));
    QVERIFY(again.Joblog->isChecked());
    QCOMPARE(again.draft().exitTypes, QStringList{"ODBC"});
}

void tst_AuditPolicyEditor::deleteAsksFirstAndRemovesOnlyTheChosenRow()
{
    AuditDraft alice = twelveRows();
    alice.profiles = {QStringLiteral("ALICE")};
    // One interface, so ALICE has three period rows besides the template row.
    alice.exitTypes = {QStringLiteral("ODBC")};
    QVERIFY(AuditSaver::SaveSettings(m_host->connection(), alice));
    m_host->clearLog();
    Taudform list(m_context);
    // Rows in PROFILE, EXITTYPE, STARTTIME order: the 08:00 period is the second.
    QCOMPARE(list.AudView->ResultSet()->rowCount(), 3);
    // The second row, the 08:00 period, is selected here by passing 2, as the confirmation text
    // below shows.
    list.AudView->SetRowState(2, true);
    m_boxes.reset(); // one recorder answers at a time
    // Answering No leaves all four rows in place.
    m_boxes = std::make_unique<BoxRecorder>(Dialogs::No);
    list.Delete1Click();
    QCOMPARE(m_boxes->texts, QStringList{"Delete the monitoring policy of ALICE for ODBC, All 08:00:00 to 17:00:00?"});
    QCOMPARE(rows().size(), 4);
    m_boxes.reset();
    m_boxes = std::make_unique<BoxRecorder>(Dialogs::Yes);
    list.Delete1Click();
    // Answering Yes removes only the 08:00 to 17:00 row.
    QCOMPARE(rows(), (QStringList{"ALICE|00:00:00|00:00:00|ODBC|*SAME|0|0|DAYTIME",
                                  "ALICE|00:00:00|08:00:00|ODBC|NIGHT|1|1|",
                                  "ALICE|17:00:00|00:00:00|ODBC|EVENING|1|1|"}));
    // The delete refreshes ALICE's policies once.
    QCOMPARE(refreshed(), QStringList{"ALICE MONITOR"});
}

QTEST_MAIN(tst_AuditPolicyEditor)
#include "tst_AuditPolicyEditor.moc"

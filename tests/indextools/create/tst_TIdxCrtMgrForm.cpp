/*
 * Drives the Create path of TIdxCrtMgrForm, and IndexCreation directly, against a simulated host.
 * init builds a fresh host for each test and cleanup discards it, so row counts can be checked
 * absolutely. The dialog helper builds a form with a fixed server level and libraries, a privilege
 * check that allows every code, interactive build without a script, member CRTIDX, and the given
 * rows and category. Each test calls Button3Click (Create), then checks the message boxes Answers
 * recorded, the dialog's result, and what the host holds. That covers the category, index, link
 * and schedule tables of the data library, source members, the catalogue QADBXREF, and the
 * statements and commands sent. Failures must leave none of those rows behind.
 */
#include "clientshell/widgets/TBsObjCombo.h"
#include "hostaccess/forms/TConfirmForm.h"
#include "hostsim/HostSimulator.h"
#include "indextools/create/IndexCreation.h"
#include "indextools/create/IndexScript.h"
#include "indextools/create/TIdxCrtMgrForm.h"
#include "platform/Dialogs.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TRunSql.h"
#include "tests/fixtures/ActiveHost.h"
#include "tests/hostsim/HostClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// The category every dialog from the helper registers under unless a test sets another.
const QString category = QStringLiteral("Nightly builds");

// Subitems, in order: index library, description ("Index over " and the file), file library, file,
// type (B by default), keys, distinct count 0.
IdxListRow definition(const QString &name, const QString &file, const QString &keys, const QString &type = "B")
{
    return {name, {QStringLiteral("SAMPLE"), QStringLiteral("Index over ") + file, QStringLiteral("SAMPLE"), file, type,
                   keys, QStringLiteral("0")}};
}

// Two indexes on different files; ORDSTAT's type E produces an encoded vector index, which later
// checks pick out.
const QList<IdxListRow> twoIndexes{definition(QStringLiteral("CUSTCITY"), QStringLiteral("CUSTOMER"),
                                              QStringLiteral("CITY ASC, NAME DESC")),
                                   definition(QStringLiteral("ORDSTAT"), QStringLiteral("ORDERS"),
                                              QStringLiteral("STATUS ASC"), QStringLiteral("E"))};

// Answers the Yes/No boxes with Yes and records every message box.
class Answers
{
public:
    // A TConfirmForm is accepted and its question recorded; every other modal window is rejected.
    // Each message box's text is recorded and answered with Ok.
    Answers()
    {
        Dialogs::setModalHook([this](QDialog *dialog) {
            if (auto *confirm = qobject_cast<TConfirmForm *>(dialog)) {
                questions << confirm->MessageText->text();
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        Dialogs::setResponder([this](const Dialogs::Box &box) {
            messages << box.text;
            return Dialogs::Ok;
        });
    }
    ~Answers()
    {
        Dialogs::setModalHook({});
        Dialogs::setResponder({});
    }

    QStringList questions;
    QStringList messages;
};

} // namespace

class tst_TIdxCrtMgrForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void interactiveCreateWithScriptIntoNewMember();
    void batchAndScheduleWriteOneEntryThatTheSchedulerBuilds_data();
    void batchAndScheduleWriteOneEntryThatTheSchedulerBuilds();
    void refusedEntryRegistersNoBuild_data();
    void refusedEntryRegistersNoBuild();
    void scriptOnlyWritesOnlyTheMember();
    void oldServerLevelRunsTheGeneratedScript();
    void categoryStaysInsideTheScriptsComment();
    void failingCreateKeepsTheDialogOpen();
    void categoryInOtherCaseReusesItsIdentifier_data();
    void categoryInOtherCaseReusesItsIdentifier();
    void categoryTypedLastIsTheOneRegistered();
    void unreadCategoriesMakeNoSecondOfTheName();
    void refusals_data();
    void refusals();
    void staleAliasNeverTakesTheScript();
    void lockedMemberStopsTheScript();
    void failedScriptReleasesItsMember_data();
    void failedScriptReleasesItsMember();
    void settingsAreKept();
    void sourceListsShowTheLibrarysSourceFilesAndMembers();
    void longDescriptionShowsWhatTheIndexKeeps();

private:
    // Rows default to twoIndexes; pass an empty list to test a dialog with nothing defined.
    std::unique_ptr<TIdxCrtMgrForm> dialog(const QList<IdxListRow> &rows = twoIndexes);
    // YKIXMIDX as a host of server level "DBA1.0.000" has it.
    void useOldServerLevel();
    // A failing query is only logged with qWarning. The comparison that follows then fails on the
    // rows it got, with the query and error in the log.
    QList<QVariantList> rows(const QString &library, const QString &sql);
    HostSimulator &host() { return m_host->host(); }

    std::unique_ptr<ActiveHost> m_host;
};

void tst_TIdxCrtMgrForm::init()
{
    // A new host per test, so each test starts without the categories, indexes or schedule entries
    // of the one before.
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
}

void tst_TIdxCrtMgrForm::cleanup()
{
    m_host.reset();
}

std::unique_ptr<TIdxCrtMgrForm> tst_TIdxCrtMgrForm::dialog(const QList<IdxListRow> &rows)
{
    auto form = std::make_unique<TIdxCrtMgrForm>(m_host->connection());
    // A newer server level than DBA1.0.000, which the old-level tests set instead to reach the
    // script path. CheckPriv allows every code here; tests that need a refusal replace it.
    form->Levels.ServerVersion = QStringLiteral("DBA4.0.001");
    form->Levels.ProgramLibrary = HostSimulator::programLibrary();
    form->Levels.DataLibrary = HostSimulator::dataLibrary();
    form->CheckPriv = [](const QString &) { return true; };
    // The build mode of the last dialog and the source defaults are stored; every
    // test chooses its own.
    form->BldInter->setChecked(true);
    form->GenScript->setChecked(false);
    form->SrcMbr->setEditText(QStringLiteral("CRTIDX"));
    for (const IdxListRow &row : rows)
        form->addRow(row);
    // The category is set last, after the rows, as a test would type it.
    form->setCategory(category);
    return form;
}

QList<QVariantList> tst_TIdxCrtMgrForm::rows(const QString &library, const QString &sql)
{
    const QueryResult result = host().query(library, sql);
    if (!result.ok)
        qWarning() << sql << result.error;
    return result.rows;
}

void tst_TIdxCrtMgrForm::interactiveCreateWithScriptIntoNewMember()
{
    Answers answers;
    auto form = dialog();
    // The member is typed in lower case; the checks read it back as CRTIDX. QTXTSRC does not exist
    // yet, so exactly one create-file question must be asked and, once accepted, lead to the file
    // being created.
    form->GenScript->setChecked(true);
    form->SrcLib->setEditText(QStringLiteral("QGPL"));
    form->SrcFile->setEditText(QStringLiteral("QTXTSRC"));
    form->SrcMbr->setEditText(QStringLiteral("crtidx"));
    form->Button3Click();

    QCOMPARE(answers.messages, QStringList{"The indexes were created."});
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(answers.questions, QStringList{QStringLiteral("File QGPL/QTXTSRC does not exist.  Would you like to create it?")});

    QStringList script;
    int sequence = 0;
    // Source sequence numbers must run 1, 2, 3 and so on without gaps. The lines must equal
    // IndexScript::lines with the drop flag true.
    for (const QVariantList &row : rows(QStringLiteral("QGPL"),
                                        QStringLiteral("SELECT SRCSEQ, SRCDTA FROM QGPL.QTXTSRC WHERE SRCMBR = 'CRTIDX' "
                                                       "ORDER BY SRCSEQ"))) {
        QCOMPARE(row.at(0).toInt(), ++sequence);
        script << row.at(1).toString();
    }
    QCOMPARE(script, IndexScript::lines(category, twoIndexes, true));

    // One category, shared by both index rows. Both rows carry IDXID equal to the form's ScdId,
    // status CREATED and file library SAMPLE. ORDSTAT, second by name, holds the encoded vector
    // statement.
    const auto categories = rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT CATID, CATNAME FROM YKIXMCAT"));
    QCOMPARE(categories.size(), 1);
    QCOMPARE(categories.first().at(1).toString(), category);
    const auto built = rows(HostSimulator::dataLibrary(),
                            QStringLiteral("SELECT CATID, IDXID, IDXSTS, IDXNAME, IDXPF, IDXPFL, IDXSTMT FROM YKIXMIDX "
                                           "ORDER BY IDXNAME"));
    QCOMPARE(built.size(), 2);
    for (const QVariantList &row : built) {
        QCOMPARE(row.at(0), categories.first().at(0));
        QCOMPARE(row.at(1).toInt(), form->ScdId);
        QCOMPARE(row.at(2).toString(), QStringLiteral("CREATED"));
        QCOMPARE(row.at(5).toString(), QStringLiteral("SAMPLE"));
    }
    QCOMPARE(built.at(1).at(6).toString(),
             QStringLiteral("CREATE ENCODED VECTOR INDEX SAMPLE/ORDSTAT ON SAMPLE/ORDERS(STATUS ASC)"));

    // The catalogue confirms both indexes exist: CUSTCITY keeps its description and ORDSTAT has
    // DBXUNQ E. The interactive build calls YKCRTIDX with the id in single quotes and *NO.
    const auto catalogue = rows(QStringLiteral("QSYS"),
                                QStringLiteral("SELECT DBXFIL, DBXUNQ, DBXTXT FROM QADBXREF WHERE DBXLIB = 'SAMPLE' AND "
                                               "DBXATR = 'IX' AND DBXFIL IN ('CUSTCITY', 'ORDSTAT') ORDER BY DBXFIL"));
    QCOMPARE(catalogue.size(), 2);
    QCOMPARE(catalogue.at(0).at(2).toString(), QStringLiteral("Index over CUSTOMER"));
    QCOMPARE(catalogue.at(1).at(1).toString(), QStringLiteral("E"));
    QVERIFY(host().commands().contains(QStringLiteral("CALL PGM(YKCRTIDX) PARM('%1' *NO)").arg(form->ScdId)));
}

void tst_TIdxCrtMgrForm::batchAndScheduleWriteOneEntryThatTheSchedulerBuilds_data()
{
    QTest::addColumn<bool>("batch");
    QTest::newRow("submit to batch") << true;
    QTest::newRow("schedule tomorrow") << false;
}

void tst_TIdxCrtMgrForm::batchAndScheduleWriteOneEntryThatTheSchedulerBuilds()
{
    QFETCH(bool, batch);
    Answers answers;
    auto form = dialog();
    (batch ? form->BldBatch : form->BldScd)->setChecked(true);
    form->DropAll->setChecked(true);
    const QDate tomorrow = QDate::currentDate().addDays(1);
    form->CrtDate->setDate(tomorrow);
    form->Button3Click();
    QCOMPARE(answers.messages, QStringList{batch ? "The index creation was submitted to a batch job."
                                                 : "The index creation was scheduled."});
    QCOMPARE(form->result(), int(QDialog::Accepted));

    const auto entries = rows(HostSimulator::dataLibrary(),
                              QStringLiteral("SELECT SCDID, SCDTYPE, SCDDATE, SCDTIME, SCDCMD FROM YKSCD"));
    QCOMPARE(entries.size(), 1);
    const QVariantList &entry = entries.first();
    QCOMPARE(entry.at(0).toInt(), form->ScdId);
    QCOMPARE(entry.at(1).toString(), QStringLiteral("IDXCRT"));
    // Unlike the interactive call, the scheduled command doubles the quotes around the id and
    // passes *YES. A batch entry is dated *CURRENT, while a scheduled one gets tomorrow quoted and
    // the default 23:50:00.
    QCOMPARE(entry.at(4).toString(), QStringLiteral("CALL PGM(YKPGM/YKCRTIDX) PARM(''%1'' *YES)").arg(form->ScdId));
    if (batch) {
        QCOMPARE(entry.at(2).toString(), QStringLiteral("*CURRENT"));
    } else {
        QCOMPARE(entry.at(2).toString(), u'\'' + QLocale::c().toString(tomorrow, QStringLiteral("MM/dd/yy")) + u'\'');
        QCOMPARE(entry.at(3).toString(), QStringLiteral("'23:50:00'"));
    }
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT DISTINCT IDXSTS FROM YKIXMIDX")),
             QList<QVariantList>{{QStringLiteral("SCHEDULED")}});
    // The two indexes share one IDXID, so a single link row ties the schedule id to it.
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT SCDID, IDXID FROM YKIXMSCDS")),
             (QList<QVariantList>{{form->ScdId, form->ScdId}}));

    // Running the clock to 23:55 tomorrow passes both kinds of entry. Exactly one run must build
    // both indexes and turn their status to CREATED.
    const QDateTime now = QDateTime::currentDateTime();
    host().setClock(now);
    const auto runs = host().advanceClock(QDateTime(tomorrow, QTime(23, 55)));
    QCOMPARE(runs.size(), 1);
    QVERIFY2(runs.first().completed, qPrintable(runs.first().message));
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT DISTINCT IDXSTS FROM YKIXMIDX")),
             QList<QVariantList>{{QStringLiteral("CREATED")}});
    QCOMPARE(rows(QStringLiteral("QSYS"), QStringLiteral("SELECT COUNT(*) FROM QADBXREF WHERE DBXLIB = 'SAMPLE' AND "
                                                         "DBXFIL IN ('CUSTCITY', 'ORDSTAT')"))
                 .value(0)
                 .value(0)
                 .toInt(),
             2);
}

void tst_TIdxCrtMgrForm::refusedEntryRegistersNoBuild_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("step");
    QTest::newRow("submit to batch") << true << "Submitting index creation.";
    QTest::newRow("schedule tomorrow") << false << "Scheduling index creation.";
}

// A build registered as scheduled tells the index manager it awaits its run: without
// its schedule entry it would never run, so neither is kept.
void tst_TIdxCrtMgrForm::refusedEntryRegistersNoBuild()
{
    QFETCH(bool, batch);
    QFETCH(QString, step);
    Answers answers;
    // The trigger aborts every insert into YKSCD. The test leaves it in place, since cleanup
    // discards the host.
    const QueryResult refusing = host().query(
        HostSimulator::dataLibrary(), QStringLiteral("CREATE TRIGGER YKDATA.REFUSEBUILD BEFORE INSERT ON YKSCD BEGIN "
                                                     "SELECT RAISE(ABORT, 'no builds today'); END"));
    QVERIFY2(refusing.ok, qPrintable(refusing.error));
    auto form = dialog();
    (batch ? form->BldBatch : form->BldScd)->setChecked(true);
    form->CrtDate->setDate(QDate::currentDate().addDays(1));
    form->Button3Click();
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY2(answers.messages.first().startsWith(QStringLiteral("Index creation stopped at \"%1\"").arg(step)),
             qPrintable(answers.messages.first()));
    // The category, index and link rows written before the schedule entry must also be gone, so a
    // refused entry leaves no build waiting to run.
    for (const QString table : {"YKIXMCAT", "YKIXMIDX", "YKIXMSCDS", "YKSCD"})
        QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)),
                 QList<QVariantList>{{0}});
}

void tst_TIdxCrtMgrForm::scriptOnlyWritesOnlyTheMember()
{
    Answers answers;
    // Makes sure the host answers queries against QGPL before Create, since the final counts query
    // it.
    QVERIFY(host().query(QStringLiteral("QGPL"), QStringLiteral("SELECT 1")).ok);
    auto form = dialog();
    form->GenScript->setChecked(true);
    form->ScriptOnly->setChecked(true);
    form->IncludeDrop->setChecked(false);
    // Only the CRTIDX code is refused, so the user may write scripts but not create indexes;
    // script-only must still succeed.
    form->CheckPriv = [](const QString &code) { return code != QLatin1String("CRTIDX"); };
    form->Button3Click();
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(answers.messages, QStringList{"The index creation script was written to QGPL/QTXTSRC."});
    // The member holds exactly the lines generated without drop statements, matching IncludeDrop
    // being unticked.
    QCOMPARE(rows(QStringLiteral("QGPL"), QStringLiteral("SELECT COUNT(*) FROM QGPL.QTXTSRC WHERE SRCMBR = 'CRTIDX'"))
                 .value(0)
                 .value(0)
                 .toInt(),
             int(IndexScript::lines(category, twoIndexes, false).size()));
    // No category, index or schedule row and no catalogue entry: script-only touches nothing but
    // the member.
    for (const QString &table : {QStringLiteral("YKIXMCAT"), QStringLiteral("YKIXMIDX"), QStringLiteral("YKSCD")})
        QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).value(0).toInt(), 0);
    QCOMPARE(rows(QStringLiteral("QSYS"), QStringLiteral("SELECT COUNT(*) FROM QADBXREF WHERE DBXFIL = 'CUSTCITY'"))
                 .value(0)
                 .value(0)
                 .toInt(),
             0);
}

// Replaces YKIXMIDX with a layout lacking the IDXSTS and IDXSTMT columns the newer level uses, so
// the form must not rely on them.
void tst_TIdxCrtMgrForm::useOldServerLevel()
{
    QVERIFY(host().query(HostSimulator::dataLibrary(), QStringLiteral("DROP TABLE YKIXMIDX")).ok);
    QVERIFY(host().query(HostSimulator::dataLibrary(),
                         QStringLiteral("CREATE TABLE YKDATA.YKIXMIDX (CATID INTEGER, IDXID INTEGER, IDXNAME CHAR(10), "
                                        "IDXLIB CHAR(10), IDXPFL CHAR(10), IDXPF CHAR(10), IDXTYPE CHAR(1), "
                                        "IDXKEYS VARCHAR(2000))"))
                .ok);
}

void tst_TIdxCrtMgrForm::oldServerLevelRunsTheGeneratedScript()
{
    Answers answers;
    useOldServerLevel();
    auto form = dialog();
    // At this level the form writes its script to a member of YKDATA/YKIDXSRC whose name starts
    // with I. It then runs that member with RUNSQLSTM under system naming and records both indexes
    // in the old-layout table.
    form->Levels.ServerVersion = QStringLiteral("DBA1.0.000");
    form->Button3Click();
    QCOMPARE(answers.messages, QStringList{"The indexes were created."});
    QCOMPARE(form->result(), int(QDialog::Accepted));

    const auto members = rows(QStringLiteral("QSYS"), QStringLiteral("SELECT SMNAME FROM HSSRCMBR WHERE SMFILE = 'YKIDXSRC'"));
    QCOMPARE(members.size(), 1);
    const QString member = members.first().first().toString();
    QVERIFY(member.startsWith(u'I'));
    QVERIFY(host().commands().contains(
        QStringLiteral("RUNSQLSTM SRCFILE(YKDATA/YKIDXSRC) SRCMBR(%1) COMMIT(*NONE) NAMING(*SYS)").arg(member)));
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT IDXNAME FROM YKIXMIDX ORDER BY IDXNAME")),
             (QList<QVariantList>{{QStringLiteral("CUSTCITY")}, {QStringLiteral("ORDSTAT")}}));
    QCOMPARE(rows(QStringLiteral("QSYS"), QStringLiteral("SELECT DBXFIL, DBXTXT FROM QADBXREF WHERE DBXLIB = 'SAMPLE' AND "
                                                         "DBXFIL IN ('CUSTCITY', 'ORDSTAT') ORDER BY DBXFIL")),
             (QList<QVariantList>{{QStringLiteral("CUSTCITY"), QStringLiteral("Index over CUSTOMER")},
                                  {QStringLiteral("ORDSTAT"), QStringLiteral("Index over ORDERS")}}));
}

// The category heads the script inside a comment; whatever it holds stays there when
// the script runs.
void tst_TIdxCrtMgrForm::categoryStaysInsideTheScriptsComment()
{
    Answers answers;
    useOldServerLevel();
    auto form = dialog({definition(QStringLiteral("CUSTNAME"), QStringLiteral("CUSTOMER"), QStringLiteral("NAME"))});
    form->Levels.ServerVersion = QStringLiteral("DBA1.0.000");
    // The category closes the script's comment and adds a DROP TABLE. After the run, both ITEM and
    // the new CUSTNAME must be in the catalogue, showing the drop never executed.
    form->setCategory(QStringLiteral("Nightly */ DROP TABLE SAMPLE/ITEM; /* builds"));
    form->Button3Click();
    QCOMPARE(answers.messages, QStringList{"The indexes were created."});
    QCOMPARE(rows(QStringLiteral("QSYS"), QStringLiteral("SELECT COUNT(*) FROM QADBXREF WHERE DBXLIB = 'SAMPLE' AND "
                                                         "DBXFIL IN ('ITEM', 'CUSTNAME')")),
             QList<QVariantList>{{2}});
}

void tst_TIdxCrtMgrForm::failingCreateKeepsTheDialogOpen()
{
    Answers answers;
    // The key field does not exist. Create must stop at the creating step with a message naming
    // the field, mark the index row FAILED, and keep the row in the dialog so it can be corrected.
    auto form = dialog({definition(QStringLiteral("BADIDX"), QStringLiteral("ORDERS"), QStringLiteral("NOSUCH ASC"))});
    form->Button3Click();
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY2(answers.messages.first().startsWith(QStringLiteral("Index creation stopped at \"Creating indexes.\":")),
             qPrintable(answers.messages.first()));
    QVERIFY2(answers.messages.first().contains(QStringLiteral("NOSUCH")), qPrintable(answers.messages.first()));
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT IDXSTS FROM YKIXMIDX")),
             QList<QVariantList>{{QStringLiteral("FAILED")}});
    QCOMPARE(form->rows().size(), 1);
}

void tst_TIdxCrtMgrForm::categoryInOtherCaseReusesItsIdentifier_data()
{
    QTest::addColumn<QString>("typed");
    // Upper case, then blanks around mixed case; both must resolve to the stored "Nightly Builds".
    QTest::newRow("other case") << "NIGHTLY BUILDS";
    // The category is registered without them.
    QTest::newRow("blanks around") << "  Nightly Builds ";
}

void tst_TIdxCrtMgrForm::categoryInOtherCaseReusesItsIdentifier()
{
    QFETCH(QString, typed);
    Answers answers;
    // Category 77 exists before the form starts. The typed text must match it whatever its case
    // and outer blanks, reuse 77 for CatId and every index row, and add no category.
    QVERIFY(host().query(HostSimulator::dataLibrary(), QStringLiteral("INSERT INTO YKIXMCAT VALUES (77, 'Nightly Builds')")).ok);
    auto form = dialog();
    form->setCategory(typed);
    form->Button3Click();
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(form->CatId, 77);
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT COUNT(*) FROM YKIXMCAT")).value(0).value(0).toInt(), 1);
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT DISTINCT CATID FROM YKIXMIDX")),
             QList<QVariantList>{{77}});

    // A second dialog whose category holds an apostrophe must register it as a new row, read back
    // verbatim with an id other than 77.
    auto second = dialog({definition(QStringLiteral("CUSTNAME"), QStringLiteral("CUSTOMER"), QStringLiteral("NAME"))});
    second->setCategory(QStringLiteral("Bob's builds"));
    second->Button3Click();
    QCOMPARE(second->result(), int(QDialog::Accepted));
    QCOMPARE(second->category(), QStringLiteral("Bob's builds"));
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT CATNAME FROM YKIXMCAT WHERE CATID <> 77")),
             QList<QVariantList>{{QStringLiteral("Bob's builds")}});
}

// The category is the text the box holds at Create: one matched on the way (leaving the
// box, or a Create that failed after registering) gives its identifier to no other text.
void tst_TIdxCrtMgrForm::categoryTypedLastIsTheOneRegistered()
{
    Answers answers;
    QVERIFY(host().query(HostSimulator::dataLibrary(), QStringLiteral("INSERT INTO YKIXMCAT VALUES (77, 'Nightly Builds')")).ok);
    // Sending FocusOut to IdxCat directly runs the box's leave handling without showing a window.
    const auto leaveCategory = [](TIdxCrtMgrForm &form) {
        QFocusEvent leave(QEvent::FocusOut);
        QCoreApplication::sendEvent(form.IdxCat, &leave);
    };
    const auto categoryOf = [this](const QString &index) {
        return rows(HostSimulator::dataLibrary(),
                    QStringLiteral("SELECT C.CATNAME FROM YKIXMIDX I JOIN YKIXMCAT C ON C.CATID = I.CATID WHERE "
                                   "I.IDXNAME = '%1'")
                        .arg(index));
    };
    auto form = dialog({definition(QStringLiteral("CUSTNAME"), QStringLiteral("CUSTOMER"), QStringLiteral("NAME"))});
    // Leaving the box with the text of category 77 must not fix the choice: Create under "Weekly
    // builds" registers that text.
    form->setCategory(QStringLiteral("Nightly Builds"));
    leaveCategory(*form);
    form->setCategory(QStringLiteral("Weekly builds"));
    form->Button3Click();
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(categoryOf(QStringLiteral("CUSTNAME")), QList<QVariantList>{{QStringLiteral("Weekly builds")}});

    // A build that failed once registered its new category; the next Create under
    // another text registers under that text.
    auto retried = dialog({definition(QStringLiteral("BADIDX"), QStringLiteral("ORDERS"), QStringLiteral("NOSUCH ASC"))});
    // The failed Create has already registered "First try". The next Create under "Second try"
    // must register its own text, and going back to "First try" must reuse the existing row,
    // leaving one category of that name.
    retried->setCategory(QStringLiteral("First try"));
    retried->Button3Click();
    QCOMPARE(retried->result(), int(QDialog::Rejected));
    retried->IdxList->clear();
    retried->addRow(definition(QStringLiteral("ORDCUST"), QStringLiteral("ORDERS"), QStringLiteral("CUSTNO")));
    retried->setCategory(QStringLiteral("Second try"));
    retried->Button3Click();
    QCOMPARE(retried->result(), int(QDialog::Accepted));
    QCOMPARE(categoryOf(QStringLiteral("ORDCUST")), QList<QVariantList>{{QStringLiteral("Second try")}});
    // Back to the first text: its category is reused, not made twice.
    retried->IdxList->clear();
    retried->addRow(definition(QStringLiteral("ORDDATE"), QStringLiteral("ORDERS"), QStringLiteral("ORDERDATE")));
    retried->setCategory(QStringLiteral("First try"));
    retried->Button3Click();
    QCOMPARE(categoryOf(QStringLiteral("ORDDATE")), QList<QVariantList>{{QStringLiteral("First try")}});
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT COUNT(*) FROM YKIXMCAT WHERE CATNAME = 'First try'"))
                 .value(0)
                 .value(0)
                 .toInt(),
             1);
}

// Categories the host did not list may hold the typed one: Create then registers
// nothing, rather than a second category of the same name.
void tst_TIdxCrtMgrForm::unreadCategoriesMakeNoSecondOfTheName()
{
    Answers answers;
    QVERIFY(host().query(HostSimulator::dataLibrary(), QStringLiteral("INSERT INTO YKIXMCAT VALUES (77, 'Nightly builds')")).ok);
    auto form = dialog({definition(QStringLiteral("CUSTNAME"), QStringLiteral("CUSTOMER"), QStringLiteral("NAME"))});
    // The injected server message makes the category read fail. With no way to know whether the
    // name exists, Create registers no category and no index and says so.
    m_host->faults().injectServerMessage(QStringLiteral("CPF9898 - The host is busy."));
    form->Button3Click();
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT CATID FROM YKIXMCAT")), QList<QVariantList>{{77}});
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT COUNT(*) FROM YKIXMIDX")), QList<QVariantList>{{0}});
    QVERIFY2(answers.messages.contains(QStringLiteral("The history categories could not be read.  Nothing was created.")),
             qPrintable(answers.messages.join(u'|')));

    // The repeated Create has no fault injected, so it reads the categories, finds 77 and
    // registers the index under it.
    form->Button3Click();
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(form->CatId, 77);
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT DISTINCT CATID FROM YKIXMIDX")),
             QList<QVariantList>{{77}});
}

void tst_TIdxCrtMgrForm::refusals_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("message");
    // Each row pairs a setting name, interpreted in refusals, with the one message Create must
    // show.
    QTest::newRow("no right to create") << "noright"
                                        << "You can only create index scripts.  You are not authorized to create "
                                           "indexes using Pilvaro.  Contact your administrator for authorization.";
    // "Save the creation script only" ticked while no script is asked for creates the
    // indexes: it is no way past the right.
    QTest::newRow("no right, script only without a script")
        << "scriptonly"
        << "You can only create index scripts.  You are not authorized to create "
           "indexes using Pilvaro.  Contact your administrator for authorization.";
    QTest::newRow("no member") << "nomember" << "A source file member name must be specified.";
    QTest::newRow("bad library name") << "badlib" << "Q GPL is not a valid name.";
    QTest::newRow("no job for batch") << "nojob" << "A job name must be specified.";
    QTest::newRow("no category") << "nocategory" << "A description for this index build activity must be specified.";
    QTest::newRow("no index") << "noindex" << "At least one index must be defined.";
    QTest::newRow("date past") << "pastdate" << "The date specified has already past.";
    QTest::newRow("time past") << "pasttime" << "The start time specified has already past.";
}

void tst_TIdxCrtMgrForm::refusals()
{
    QFETCH(QString, setting);
    QFETCH(QString, message);
    Answers answers;
    // Only noindex uses an empty list. GenScript is ticked only for the member and library rows,
    // and script-only is ticked with no script asked for. Blanks count as no member, and "Q GPL"
    // is not a valid name.
    auto form = dialog(setting == QLatin1String("noindex") ? QList<IdxListRow>{} : twoIndexes);
    form->GenScript->setChecked(setting == QLatin1String("nomember") || setting == QLatin1String("badlib"));
    if (setting == QLatin1String("noright") || setting == QLatin1String("scriptonly"))
        form->CheckPriv = [](const QString &) { return false; };
    form->ScriptOnly->setChecked(setting == QLatin1String("scriptonly"));
    if (setting == QLatin1String("nomember"))
        form->SrcMbr->setEditText(QStringLiteral("  "));
    if (setting == QLatin1String("badlib"))
        form->SrcLib->setEditText(QStringLiteral("Q GPL"));
    if (setting == QLatin1String("nojob")) {
        form->BldBatch->setChecked(true);
        form->IdxJob->clear();
    }
    if (setting == QLatin1String("nocategory"))
        form->setCategory(QString());
    // A past date is yesterday. A past time is 00:00 today, which has already passed unless the
    // test runs at midnight exactly.
    if (setting.startsWith(QLatin1String("past"))) {
        form->BldScd->setChecked(true);
        form->CrtDate->setDate(QDate::currentDate().addDays(setting == QLatin1String("pastdate") ? -1 : 0));
        form->CrtTime->setTime(QTime(0, 0));
    }
    // The host's log is cleared just before Create, so the checks below prove each refusal is made
    // before any statement or command reaches the host.
    host().clearLog();
    form->Button3Click();
    QCOMPARE(answers.messages, QStringList{message});
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QVERIFY(host().statements().isEmpty());
    QVERIFY(host().commands().isEmpty());
}

void tst_TIdxCrtMgrForm::staleAliasNeverTakesTheScript()
{
    Answers answers;
    // An alias named QTEMP/IDXSQL, pointing at member OTHER of YKIDXSRC, already exists on the
    // form's connection. Script-only must still write only QGPL/QTXTSRC member CRTIDX and leave
    // YKIDXSRC empty.
    TRunSql stale(m_host->connection());
    stale.NoCommit = true;
    stale.AddSql(QStringLiteral("CREATE ALIAS QTEMP/IDXSQL FOR YKDATA/YKIDXSRC(OTHER)"));
    stale.Execute();
    auto form = dialog();
    form->GenScript->setChecked(true);
    form->ScriptOnly->setChecked(true);
    form->Button3Click();
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(rows(QStringLiteral("QGPL"), QStringLiteral("SELECT DISTINCT SRCMBR FROM QGPL.QTXTSRC")),
             QList<QVariantList>{{QStringLiteral("CRTIDX")}});
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT COUNT(*) FROM YKDATA.YKIDXSRC")).value(0).value(0).toInt(), 0);
}

void tst_TIdxCrtMgrForm::lockedMemberStopsTheScript()
{
    Answers answers;
    // A second client creates the member and holds an exclusive lock on it while Create runs.
    // Create must stop at the verifying step with CPF1002, writing no lines and no index rows.
    HostClient other;
    QVERIFY(other.connectTo(host().port()) && other.signOn(HostFixture::user(), HostFixture::password()));
    QVERIFY(other.command(QStringLiteral("CRTSRCPF FILE(QGPL/QTXTSRC) MBR(CRTIDX)")).messages.isEmpty());
    QVERIFY(other.command(QStringLiteral("ALCOBJ OBJ((QGPL/QTXTSRC *FILE *EXCL CRTIDX)) WAIT(1)")).messages.isEmpty());
    auto form = dialog();
    form->GenScript->setChecked(true);
    form->Button3Click();
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QCOMPARE(answers.messages.size(), 1);
    QVERIFY2(answers.messages.first().startsWith(
                 QStringLiteral("Index creation stopped at \"Verifying source member.\":  CPF1002")),
             qPrintable(answers.messages.first()));
    QCOMPARE(rows(QStringLiteral("QGPL"), QStringLiteral("SELECT COUNT(*) FROM QGPL.QTXTSRC")).value(0).value(0).toInt(), 0);
    QCOMPARE(rows(HostSimulator::dataLibrary(), QStringLiteral("SELECT COUNT(*) FROM YKIXMIDX")).value(0).value(0).toInt(), 0);
}

void tst_TIdxCrtMgrForm::failedScriptReleasesItsMember_data()
{
    QTest::addColumn<bool>("refuseLines");
    QTest::addColumn<QString>("step");
    // Each row names the step the failure must report; the row below makes creating the alias fail
    // instead of adding the lines.
    QTest::newRow("lines refused") << true << "Adding SQL statements to script.";
    // A table of the job's takes the alias's name.
    QTest::newRow("alias refused") << false << "Verifying source member.";
}

// The member is locked while the script goes in; a script that failed must not keep
// it locked for as long as the connection lasts.
void tst_TIdxCrtMgrForm::failedScriptReleasesItsMember()
{
    QFETCH(bool, refuseLines);
    QFETCH(QString, step);
    // The QTEMP table is created on the same connection the creation uses, so its alias of the
    // same name cannot be made.
    if (!refuseLines)
        QVERIFY(HostQuery::execute(m_host->connection(), {QStringLiteral("CREATE TABLE QTEMP/IDXSQL (A INTEGER)")}));
    IndexCreation::Settings settings;
    settings.rows = twoIndexes;
    settings.category = category;
    settings.genScript = true;
    settings.scriptOnly = true;
    settings.srcLib = QStringLiteral("QGPL");
    settings.srcFile = QStringLiteral("QTXTSRC");
    settings.srcMbr = QStringLiteral("CRTIDX");
    settings.connection = m_host->connection();
    IndexCreation creation(settings);
    // confirm answers the create-file question with yes. status sees each step's text, and injects
    // the fault just as lines start to go in so that step's host request fails.
    creation.confirm = [](const QString &) { return true; };
    creation.status = [this, refuseLines](const QString &text) {
        if (refuseLines && text == QLatin1String("Adding SQL statements to script."))
            m_host->faults().injectServerMessage(QStringLiteral("CPF9898 - The host is busy."));
    };
    QVERIFY(!creation.ProcessIndex());
    QVERIFY2(creation.failure().startsWith(QStringLiteral("Index creation stopped at \"%1\"").arg(step)),
             qPrintable(creation.failure()));

    // A separate client must get the exclusive lock with no messages, which shows the failed run
    // released the member.
    HostClient other;
    QVERIFY(other.connectTo(host().port()) && other.signOn(HostFixture::user(), HostFixture::password()));
    QCOMPARE(other.command(QStringLiteral("ALCOBJ OBJ((QGPL/QTXTSRC *FILE *EXCL CRTIDX)) WAIT(1)")).messages,
             QStringList());
}

void tst_TIdxCrtMgrForm::settingsAreKept()
{
    {
        // These settings are stored on Button4Click and survive reject. The block ends the first
        // form's life before the second is constructed.
        auto first = dialog();
        first->BldBatch->setChecked(true);
        first->IdxJob->setText(QStringLiteral("NIGHTLY"));
        first->SrcMbr->setEditText(QStringLiteral("MYMBR"));
        first->GenScript->setChecked(true);
        first->Button4Click();
        first->reject();
    }
    // Built directly rather than through dialog, whose defaults would overwrite what was stored;
    // SrcFile is enabled because GenScript came back ticked.
    TIdxCrtMgrForm second(m_host->connection());
    QVERIFY(second.BldBatch->isChecked());
    QCOMPARE(second.IdxJob->text(), QStringLiteral("NIGHTLY"));
    QCOMPARE(second.SrcMbr->currentText(), QStringLiteral("MYMBR"));
    QVERIFY(second.GenScript->isChecked());
    QVERIFY(second.SrcFile->isEnabled());
}

// The member list is written into QTEMP by one command and read back from there: both
// go to the dialog's connection, whichever system the main window has active.
void tst_TIdxCrtMgrForm::sourceListsShowTheLibrarysSourceFilesAndMembers()
{
    HostClient other;
    QVERIFY(other.connectTo(host().port()) && other.signOn(HostFixture::user(), HostFixture::password()));
    QVERIFY(other.command(QStringLiteral("CRTSRCPF FILE(QGPL/QTXTSRC) MBR(FIRST)")).messages.isEmpty());
    QVERIFY(other.command(QStringLiteral("ADDPFM FILE(QGPL/QTXTSRC) MBR(SECOND)")).messages.isEmpty());
    // A second fixture records programs called on it. Its list staying empty shows the source
    // lists were filled through the dialog's own connection.
    ActiveHost elsewhere;
    QVERIFY2(elsewhere.error().isEmpty(), qPrintable(elsewhere.error()));
    auto form = dialog();
    form->GenScript->setChecked(true);
    form->SrcFile->setEditText(QStringLiteral("QTXTSRC"));
    // Opening each popup fills its list. Members are listed in order, FIRST then SECOND, while the
    // typed CRTIDX remains the current text.
    form->SrcFile->showPopup();
    form->SrcFile->hidePopup();
    QStringList files;
    for (int i = 0; i < form->SrcFile->count(); ++i)
        files << form->SrcFile->itemText(i);
    QCOMPARE(files, QStringList{"QTXTSRC"});
    form->SrcMbr->showPopup();
    form->SrcMbr->hidePopup();
    QStringList members;
    for (int i = 0; i < form->SrcMbr->count(); ++i)
        members << form->SrcMbr->itemText(i);
    QCOMPARE(members, (QStringList{"FIRST", "SECOND"}));
    QCOMPARE(form->SrcMbr->currentText(), QStringLiteral("CRTIDX"));
    QCOMPARE(elsewhere.programsCalled(), QStringList());
}

// A description longer than an index holds was cut when the index was made, while the
// list showed it whole.
void tst_TIdxCrtMgrForm::longDescriptionShowsWhatTheIndexKeeps()
{
    const QString description = QStringLiteral("Orders by customer and city for the nightly run, then by name");
    IdxListRow row = definition(QStringLiteral("CUSTLONG"), QStringLiteral("CUSTOMER"), QStringLiteral("CITY ASC"));
    // Replaces only the description subitem, addressed through IndexScript's column index, with a
    // text longer than descriptionLength.
    row.subItems[IndexScript::Description] = description;
    Answers answers;
    auto form = dialog({row});
    const QString kept = description.left(IndexScript::descriptionLength);
    const QTreeWidgetItem *item = form->IdxList->topLevelItem(0);
    // The list shows the kept prefix followed by an ellipsis, and its tooltip quotes both the kept
    // part and the whole text. After Create the catalogue holds exactly the kept prefix.
    QCOMPARE(item->text(2), kept + QChar(0x2026));
    QCOMPARE(item->toolTip(2), QStringLiteral("An index description holds 50 characters: the index keeps \"%1\" of \"%2\".")
                                   .arg(kept, description));
    form->Button3Click();
    QCOMPARE(answers.messages, QStringList{"The indexes were created."});
    const auto catalogue = rows(QStringLiteral("QSYS"), QStringLiteral("SELECT DBXTXT FROM QADBXREF WHERE DBXLIB = 'SAMPLE' "
                                                                       "AND DBXFIL = 'CUSTLONG'"));
    QCOMPARE(catalogue.size(), 1);
    QCOMPARE(catalogue.first().first().toString(), kept);
}

QTEST_MAIN(tst_TIdxCrtMgrForm)
#include "tst_TIdxCrtMgrForm.moc"

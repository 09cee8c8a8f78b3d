/*
 * Tests, against a simulated host reached over TCP through ActiveHost, how the INI member is
 * saved, read and opened for editing, and how the security-table correlation dialog reads and
 * stores its settings. initTestCase connects once and keeps the member's starting lines in
 * m_original. Before each test, init reseeds the privilege and correlation tables, drops the
 * refusing trigger, clears the host's log and installs a fresh BoxRecorder. After each test,
 * cleanup requires the member to equal m_original again. The helpers read the host's tables and
 * received calls directly, so assertions check what the host stored and was called with rather
 * than what the widgets report.
 */
#include "hostaccess/HostQuery.h"
#include "monitor/common/JdeIniReader.h"
#include "monitor/oneworld/JdeIniEditing.h"
#include "monitor/oneworld/JdeIniSave.h"
#include "monitor/oneworld/TJDEIniTable.h"
#include "monitor/oneworld/TJdeIniEdit.h"
#include "monitor/oneworld/TJDESecurityTable.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "tests/fixtures/ActiveHost.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Library and source file of the member, shared by m_save and by the reader test, which pads or
// corrupts them.
const QString library = QStringLiteral("JDESYS");
const QString file = QStringLiteral("INI");

} // namespace

// The OneWorld settings the monitor keeps on a real host over TCP: the JDE.INI member
// backed up and written back (or left as it was when a step fails), and the correlation
// dialog's calls of YKOWCFG.
class tst_OneWorldSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedMemberIsBackedUpAndWrittenExactly();
    void failingLineLeavesTheMemberAsItWas();
    void failingBackupStopsBeforeAnythingIsCleared();
    void lineThatCannotBeWrittenWholeIsNamed_data();
    void lineThatCannotBeWrittenWholeIsNamed();
    void correlationDialogStoresWhatWasChosen_data();
    void correlationDialogStoresWhatWasChosen();
    void correlationDialogRefusesToFinishIncomplete();
    void correlationNotReadIsNotWrittenOver();
    void correlationDialogFitsTheScreen();
    void editorOpensTheMemberThroughTheAlias();
    void editorNeedsBothPrivileges_data();
    void editorNeedsBothPrivileges();
    void untouchedLinesAreSavedAsRead_data();
    void untouchedLinesAreSavedAsRead();
    void readerSendsOnlyHostNames();

private:
    // Runs one SQL statement on the host in the given library and fails the test with the host's
    // error text if it does not succeed.
    void seed(const QString &library, const QString &sql);
    // Reads a member's lines straight from the host table, in SRCSEQ order, so comparisons do not
    // go through the code under test.
    QStringList member(const QString &sourceFile, const QString &name);
    QStringList correlationCalls(); // "OPTION INPUT GETOWGROUP" of each YKOWCFG call

    // One connection kept for the whole run, so the QTEMP alias made in initTestCase stays in this
    // job.
    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<BoxRecorder> m_boxes;
    // The member's lines at the start of the run; cleanup compares against them after every test,
    // and tests that write restore them.
    QStringList m_original;
    // The saver under test; its backupMember() and backupCommand() give the expected backup
    // location and the first command sent to the host.
    JdeIniSave m_save{library, file, HostSimulator::dataLibrary()};
};

void tst_OneWorldSettings::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    m_original = member(QStringLiteral("JDESYS.INI"), QStringLiteral("JDE"));
    // Checks for a known seeded line, so later comparisons with m_original cannot pass against an
    // empty member.
    QVERIFY(m_original.contains(QStringLiteral("JobFile=/JDESYS/log/jde.log")));
    // A recorder is live only while the alias is created, so any box raised then is captured
    // rather than left waiting; it is dropped again so init can install its own.
    m_boxes = std::make_unique<BoxRecorder>();
    // Creates the alias in this job. untouchedLinesAreSavedAsRead relies on it when it sets
    // JdeAliasCreated itself.
    QVERIFY(HostQuery::executeQuietly(m_host->connection(),
                                      {QStringLiteral("CREATE ALIAS QTEMP/INIFILE FOR JDESYS/INI (JDE)")})
                .ok);
    m_boxes.reset();
}

void tst_OneWorldSettings::init()
{
    // Only QPGMR holds EDITJDEINI with YES; failingBackupStopsBeforeAnythingIsCleared sets it to
    // NO to make the backup fail.
    seed("YKDATA", "DELETE FROM YKPRIVUSR");
    seed("YKDATA", "INSERT INTO YKPRIVUSR VALUES ('EDITJDEINI', 'QPGMR', 'YES')");
    // Correlation is reset to 0/0, so each dialog test's read call shows as "G 0 0".
    seed("YKDATA", "UPDATE YKOWSET SET CORRELATE = 0, GETOWGROUP = 0");
    // Removes the trigger failingLineLeavesTheMemberAsItWas creates, so it cannot refuse lines in
    // later tests.
    seed("JDESYS", "DROP TRIGGER IF EXISTS JDESYS.REFUSELINE");
    // Empties the host's record of commands, statements and calls, so each test sees only its own.
    m_host->clearLog();
    m_boxes = std::make_unique<BoxRecorder>();
}

void tst_OneWorldSettings::cleanup()
{
    // The recorder is released before the member check, so no box handling outlives the test.
    m_boxes.reset();
    // Every test leaves the seeded member as it found it.
    QCOMPARE(member(QStringLiteral("JDESYS.INI"), QStringLiteral("JDE")), m_original);
}

void tst_OneWorldSettings::seed(const QString &library, const QString &sql)
{
    const QueryResult result = m_host->host().query(library, sql);
    QVERIFY2(result.ok, qPrintable(result.error));
}

QStringList tst_OneWorldSettings::member(const QString &sourceFile, const QString &name)
{
    QStringList lines;
    const QueryResult result = m_host->host().query(
        QStringLiteral("YKDATA"),
        QStringLiteral("SELECT SRCDTA FROM %1 WHERE SRCMBR = '%2' ORDER BY SRCSEQ").arg(sourceFile, name));
    for (const QVariantList &row : result.rows)
        lines << row.value(0).toString();
    return lines;
}

QStringList tst_OneWorldSettings::correlationCalls()
{
    QStringList calls;
    // Each YKOWCFG call becomes its three parameters joined by spaces: for example, a read gives
    // "G 0 0" and a store of method 2 with the group shown gives "S 2 1".
    for (const ReceivedCall &call : m_host->host().calls()) {
        if (call.program == QLatin1String("YKOWCFG"))
            calls << QStringList{call.parameters.value("OPTION"), call.parameters.value("INPUT"),
                                 call.parameters.value("GETOWGROUP")}
                         .join(u' ');
    }
    return calls;
}

void tst_OneWorldSettings::savedMemberIsBackedUpAndWrittenExactly()
{
    // The apostrophes exercise quoting. The last line is exactly 228 characters, the limit named
    // in the data below, so the longest allowed line must arrive whole.
    const QStringList edited = {QStringLiteral("[DEBUG]"), QStringLiteral("Comment=O'Neil's 'quoted' line"),
                                QStringLiteral("JobFile=/JDESYS/log/jde.log"), QString(QChar(u'x')).repeated(228)};
    QVERIFY(m_save.run(m_host->connection(), edited));
    // A successful save raises no box at all.
    QCOMPARE(m_boxes->texts, QStringList());
    // The backup member holds the original lines, not the edited ones.
    QCOMPARE(member(QStringLiteral("JDEINISRCF"), m_save.backupMember()), m_original);
    QCOMPARE(member(QStringLiteral("JDESYS.INI"), QStringLiteral("JDE")), edited);
    // The backup is the first command the host receives, before anything is written.
    QCOMPARE(m_host->host().commands().first(), m_save.backupCommand());
    // Put the original back for the next tests, the same way.
    QVERIFY(m_save.run(m_host->connection(), m_original));
}

void tst_OneWorldSettings::failingLineLeavesTheMemberAsItWas()
{
    // The trigger aborts the insert of exactly "refused line", the second of the three lines saved
    // below.
    seed("JDESYS", "CREATE TRIGGER JDESYS.REFUSELINE BEFORE INSERT ON INI WHEN NEW.SRCDTA = 'refused line' "
                   "BEGIN SELECT RAISE(ABORT, 'line refused'); END");
    QVERIFY(!m_save.run(m_host->connection(),
                        {QStringLiteral("[DEBUG]"), QStringLiteral("refused line"), QStringLiteral("Output=FILE")}));
    QCOMPARE(m_boxes->texts.size(), 1);
    // The message counts lines from 1 and says the member was restored; cleanup then confirms that
    // the restored content equals m_original.
    QVERIFY2(m_boxes->texts.first().startsWith(QStringLiteral("JDE.INI was not saved. Line 2 could not be written"))
                 && m_boxes->texts.first().contains(QStringLiteral("restored from the backup")),
             qPrintable(m_boxes->texts.first()));
}

void tst_OneWorldSettings::failingBackupStopsBeforeAnythingIsCleared()
{
    // Without the privilege the backup fails, which is the first step.
    seed("YKDATA", "UPDATE YKPRIVUSR SET AUTH = 'NO'");
    QVERIFY(!m_save.run(m_host->connection(), {QStringLiteral("[DEBUG]")}));
    // Only the backup command reached the host, so nothing was cleared or written after it failed.
    QCOMPARE(m_host->host().commands(), QStringList{m_save.backupCommand()});
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY2(m_boxes->texts.first().contains(QStringLiteral("its backup into YKDATA/JDEINISRCF member")),
             qPrintable(m_boxes->texts.first()));
}

void tst_OneWorldSettings::lineThatCannotBeWrittenWholeIsNamed_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("told");
    // 229 characters, one over the 228 limit, on the second line.
    QTest::newRow("longer than a JDE.INI line")
        << QStringList{"[DEBUG]", QString(229, u'x')}
        << "You have exceeded the line limit length for the JDE.INI file (228 characters).  Line 2 has 229 characters.";
    QTest::newRow("a character the member cannot hold")
        << QStringList{"[DEBUG]", "Output=FILE", QStringLiteral("Comment=5 \u20ac")}
        << QStringLiteral("Line 3 holds the character \"\u20ac\", which the JDE.INI member cannot hold.  Nothing was "
                          "saved.");
}

// Nothing is cut or changed on the way: such a line is refused, named, and the member
// stays as it was.
void tst_OneWorldSettings::lineThatCannotBeWrittenWholeIsNamed()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, told);
    QVERIFY(!m_save.run(m_host->connection(), lines));
    QCOMPARE(m_boxes->texts, QStringList{told});
    // No INSERT reached the host, so the refusal happens before any write.
    QVERIFY(m_host->host().statements().filter(QStringLiteral("INSERT")).isEmpty());
}

void tst_OneWorldSettings::correlationDialogStoresWhatWasChosen_data()
{
    // The index into dialog.Methods to check before the first OK.
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("showGroup");
    // The number of OK presses needed to finish: 1 for method 0, 2 for method 1 through the group
    // page (layer 1), and 3 for method 2, which also goes through the library and file page (layer
    // 2).
    QTest::addColumn<int>("okClicks");
    QTest::addColumn<QString>("stored");   // the S call
    QTest::addColumn<QString>("location");
    // Method 0 stores "S 0 0" and hands back the noCorrelation() text as the location.
    QTest::newRow("do not correlate") << 0 << false << 1 << "S 0 0" << TJDESecurityTable::noCorrelation();
    QTest::newRow("windows only") << 1 << false << 2 << "S 1 0" << TJDESecurityTable::noGroupProfile();
    QTest::newRow("with the group") << 2 << true << 3 << "S 2 1" << "JDESYS/F98OWSEC";
}

void tst_OneWorldSettings::correlationDialogStoresWhatWasChosen()
{
    QFETCH(int, method);
    QFETCH(bool, showGroup);
    QFETCH(int, okClicks);
    QFETCH(QString, stored);
    QFETCH(QString, location);
    QString chosen;
    // Constructing the dialog reads the stored settings, which is the "G 0 0" call expected first.
    TJDESecurityTable dialog(nullptr, m_host->connection(), &chosen);
    dialog.Methods[method]->setChecked(true);
    // On each page the test fills in that page's fields, then checks that the dialog has not yet
    // closed before pressing OK.
    for (int click = 0; click < okClicks; ++click) {
        if (dialog.Layers->currentIndex() == 1)
            dialog.ShowGroup->setChecked(showGroup);
        if (dialog.Layers->currentIndex() == 2) {
            dialog.SecurityLibrary->setEditText(QStringLiteral("JDESYS"));
            dialog.SecurityFile->setEditText(QStringLiteral("F98OWSEC"));
        }
        QCOMPARE(dialog.result(), 0);
        dialog.OkClick();
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(chosen, location);
    // Exactly one read and one store, with no extra calls from the page changes.
    QCOMPARE(correlationCalls(), (QStringList{"G 0 0", stored}));
    const QueryResult settings =
        m_host->host().query(QStringLiteral("YKDATA"), QStringLiteral("SELECT CORRELATE, GETOWGROUP FROM YKOWSET"));
    // The YKOWSET row now holds the chosen method and the group flag as 0 or 1.
    QCOMPARE(settings.rows, (QList<QVariantList>{{method, showGroup ? 1 : 0}}));
    QCOMPARE(m_boxes->texts, QStringList());
}

// The group option's text breaks at its carriage returns, so that the dialog with its
// OK and Cancel fits a screen of 1024 pixels.
void tst_OneWorldSettings::correlationDialogFitsTheScreen()
{
    QString location;
    TJDESecurityTable dialog(nullptr, m_host->connection(), &location);
    // Layer 1 is the page that shows GroupText.
    dialog.Layers->setCurrentIndex(1);
    QVERIFY(!dialog.GroupText->text().contains(u'\r'));
    // The text is split into nine lines by eight line feeds, with no carriage returns left.
    QCOMPARE(dialog.GroupText->text().count(u'\n'), 8);
    QVERIFY2(dialog.sizeHint().width() < 1024, qPrintable(QString::number(dialog.sizeHint().width())));
}

// A stored method the host did not answer is not shown as "do not correlate" and stored
// so by OK: the dialog closes without storing, and the caller's location stays.
void tst_OneWorldSettings::correlationNotReadIsNotWrittenOver()
{
    // A non-default stored value, so an overwrite with 0 would show in the final query.
    seed("YKDATA", "UPDATE YKOWSET SET CORRELATE = 2, GETOWGROUP = 1");
    QString chosen = QStringLiteral("OLDLIB/OLDFILE");
    // The read of the settings is answered with this server message instead of the values.
    m_host->faults().injectServerMessage(QStringLiteral("CPF9898 The host could not read the settings."));
    TJDESecurityTable dialog(nullptr, m_host->connection(), &chosen);
    dialog.OkClick();

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(chosen, QStringLiteral("OLDLIB/OLDFILE"));
    // No call carries an S, so nothing was stored.
    QVERIFY(!correlationCalls().join(u',').contains(u'S'));
    const QueryResult settings =
        m_host->host().query(QStringLiteral("YKDATA"), QStringLiteral("SELECT CORRELATE, GETOWGROUP FROM YKOWSET"));
    QCOMPARE(settings.rows, (QList<QVariantList>{{2, 1}}));
    // Two boxes are expected, and the last one is the notRead() text.
    QCOMPARE(m_boxes->texts.size(), 2);
    QCOMPARE(m_boxes->texts.last(), TJDESecurityTable::notRead());
}

void tst_OneWorldSettings::correlationDialogRefusesToFinishIncomplete()
{
    QString chosen = QStringLiteral("OLDLIB/OLDFILE");
    TJDESecurityTable dialog(nullptr, m_host->connection(), &chosen);
    // The caller's location is split at the slash and its library is shown in the combo.
    QCOMPARE(dialog.SecurityLibrary->currentText(), QStringLiteral("OLDLIB"));
    // Method 2 with the group shown leads, after two OKs, to layer 2, where library and file are
    // asked for.
    dialog.Methods[2]->setChecked(true);
    dialog.OkClick();
    dialog.ShowGroup->setChecked(true);
    dialog.OkClick();
    QCOMPARE(dialog.Layers->currentIndex(), 2);
    // Each pair is refused in turn: *LIBL as the library, *USRPRF as the file, and a file name
    // that contains an apostrophe.
    for (const auto &[lib, table] : {std::pair{"*LIBL", "F98OWSEC"}, std::pair{"JDESYS", "*USRPRF"},
                                     std::pair{"JDESYS", "F98'OWSEC"}}) {
        dialog.SecurityLibrary->setEditText(QLatin1String(lib));
        dialog.SecurityFile->setEditText(QLatin1String(table));
        dialog.OkClick();
        QCOMPARE(dialog.result(), 0);
    }
    // One "incomplete" box per refused attempt, three in all.
    QCOMPARE(m_boxes->texts, QStringList(3, QStringLiteral("JDE OneWorld(R) configuration information is incomplete.")));
    QCOMPARE(chosen, QStringLiteral("OLDLIB/OLDFILE"));
    QCOMPARE(correlationCalls(), QStringList{"G 0 0"}); // nothing stored
}

void tst_OneWorldSettings::editorOpensTheMemberThroughTheAlias()
{
    ToolContext context;
    context.connection = m_host->connection();
    context.dataLibrary = HostSimulator::dataLibrary();
    // Both privileges the editor checks are granted.
    context.checkPriv = [](const QString &code) { return code == QLatin1String("UAE") || code == QLatin1String("EDITJDEINI"); };
    // The alias is made in the job that reads through it, not in another one connected.
    ActiveHost elsewhere;
    QVERIFY2(elsewhere.error().isEmpty(), qPrintable(elsewhere.error()));
    MonitorState state;
    QStringList shown;
    // The hook confirms the location dialog with OK, records the lines the editor shows, and
    // rejects the editor, so nothing is saved.
    Dialogs::setModalHook([&shown](QDialog *dialog) {
        if (auto *location = qobject_cast<TJDEIniTable *>(dialog)) {
            location->OkClick(); // the stored location, confirmed
            return dialog->result();
        }
        if (auto *editor = qobject_cast<TJdeIniEdit *>(dialog))
            shown = editor->lines();
        return int(QDialog::Rejected);
    });
    JdeIniEditing::EditJdeIniFile(context, state, nullptr);
    QCOMPARE(shown, m_original);
    // The first edit sets both state flags.
    QVERIFY(state.JdeAliasCreated && state.JdeIniEdited);
    JdeIniEditing::EditJdeIniFile(context, state, nullptr);
    QCOMPARE(shown, m_original);
    // The log was cleared in init, so these statements are this test's: the first edit creates the
    // alias, and the second drops it and creates it again.
    QCOMPARE(m_host->host().statements().filter(QStringLiteral("ALIAS")),
             (QStringList{"CREATE ALIAS QTEMP/INIFILE FOR JDESYS/INI (JDE)", "DROP ALIAS QTEMP/INIFILE",
                          "CREATE ALIAS QTEMP/INIFILE FOR JDESYS/INI (JDE)"}));
    QStringList locationCalls;
    for (const ReceivedCall &call : m_host->host().calls()) {
        if (call.program == QLatin1String("YKJDEINI"))
            locationCalls << call.parameters.value("OPTION") + u' ' + call.parameters.value("LIB").trimmed() + u'/'
                                 + call.parameters.value("SRCPF").trimmed();
    }
    // Each edit reads the stored location ("R" with blank library and file) and then stores the
    // confirmed JDESYS/INI ("S").
    QCOMPARE(locationCalls, (QStringList{"R /", "S JDESYS/INI", "R /", "S JDESYS/INI"}));
    QCOMPARE(elsewhere.programsCalled(), QStringList());
    QCOMPARE(m_boxes->texts, QStringList());
}

void tst_OneWorldSettings::editorNeedsBothPrivileges_data()
{
    QTest::addColumn<QStringList>("granted");
    QTest::addColumn<bool>("opened");
    QTest::newRow("both") << QStringList{"UAE", "EDITJDEINI"} << true;
    QTest::newRow("no UAE") << QStringList{"EDITJDEINI"} << false;
    QTest::newRow("no EDITJDEINI") << QStringList{"UAE"} << false;
}

void tst_OneWorldSettings::editorNeedsBothPrivileges()
{
    QFETCH(QStringList, granted);
    QFETCH(bool, opened);
    ToolContext context;
    context.connection = m_host->connection();
    context.dataLibrary = HostSimulator::dataLibrary();
    // Only the codes in this row's granted list pass the check.
    context.checkPriv = [&granted](const QString &code) { return granted.contains(code); };
    MonitorState state;
    QStringList windows;
    // Every modal dialog is recorded by class name and rejected.
    Dialogs::setModalHook([&windows](QDialog *dialog) {
        windows << QString::fromLatin1(dialog->metaObject()->className());
        return int(QDialog::Rejected);
    });
    JdeIniEditing::EditJdeIniFile(context, state, nullptr);
    // With both privileges only the location dialog opens; rejecting it keeps the editor from
    // opening. With either privilege missing, no dialog opens.
    QCOMPARE(windows, opened ? QStringList{"TJDEIniTable"} : QStringList());
    // The location program is the only call, and only when access is granted; otherwise the host
    // receives no call and a not-authorized box is shown instead.
    QCOMPARE(m_host->programsCalled(), opened ? QStringList{"YKJDEINI"} : QStringList());
    QCOMPARE(m_boxes->texts, opened ? QStringList() : QStringList{QStringLiteral(
                                                          "You are not authorized to edit JDE.INI file.  Contact your "
                                                          "administrator for authorization.")});
}

void tst_OneWorldSettings::untouchedLinesAreSavedAsRead_data()
{
    QTest::addColumn<QString>("line");
    // Characters that could be mistaken for spaces or changed on reading; each must come back
    // unchanged.
    QTest::newRow("a no-break space") << QStringLiteral("Comment=Sales\u00a0Dept");
    QTest::newRow("a tab") << QStringLiteral("Comment=Sales\tDept");
}

// Opening the member and saving it as it is writes back every line as it was read.
void tst_OneWorldSettings::untouchedLinesAreSavedAsRead()
{
    QFETCH(QString, line);
    // The original member plus one line holding the special character.
    const QStringList stored = m_original + QStringList{line};
    QVERIFY(m_save.run(m_host->connection(), stored));
    ToolContext context;
    context.connection = m_host->connection();
    context.dataLibrary = HostSimulator::dataLibrary();
    context.checkPriv = [](const QString &code) { return code == QLatin1String("UAE") || code == QLatin1String("EDITJDEINI"); };
    MonitorState state;
    state.JdeAliasCreated = true; // made by initTestCase in this job
    // The hook accepts the location and presses the editor's Button1 without touching any line,
    // then reports each dialog's result.
    Dialogs::setModalHook([](QDialog *dialog) {
        if (auto *location = qobject_cast<TJDEIniTable *>(dialog))
            location->OkClick();
        else if (auto *editor = qobject_cast<TJdeIniEdit *>(dialog))
            editor->Button1->click();
        return dialog->result();
    });
    JdeIniEditing::EditJdeIniFile(context, state, nullptr);
    // The member now equals what was stored before the edit, including the special character.
    QCOMPARE(member(QStringLiteral("JDESYS.INI"), QStringLiteral("JDE")), stored);
    QCOMPARE(m_boxes->texts, QStringList());
    // Restores the member so cleanup finds m_original.
    QVERIFY(m_save.run(m_host->connection(), m_original));
}

// The location's names are trimmed into the alias; names that are no host names
// reach no statement at all.
void tst_OneWorldSettings::readerSendsOnlyHostNames()
{
    MonitorState state;
    // A library padded with two spaces still reads the member, and the alias statement carries the
    // trimmed name.
    QCOMPARE(JdeIniReader::read(m_host->connection(), state, {library + QStringLiteral("  "), file}), m_original);
    QVERIFY(m_host->host().statements().contains(QStringLiteral("CREATE ALIAS QTEMP/INIFILE FOR JDESYS/INI (JDE)")));
    m_host->clearLog();
    // A file name holding spaces, parentheses and a semicolon yields no lines.
    QCOMPARE(JdeIniReader::read(m_host->connection(), state, {library, QStringLiteral("INI (JDE); DROP")}),
             QStringList());
    // With that name not even a program call reached the host, and no box was raised.
    QVERIFY(m_host->host().calls().isEmpty());
    QCOMPARE(m_boxes->texts, QStringList());
}

QTEST_MAIN(tst_OneWorldSettings)
#include "tst_OneWorldSettings.moc"

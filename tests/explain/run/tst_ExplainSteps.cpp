/*
 * Checks the host commands an explain run sends and the options that shape them: the command list
 * built from options and host level, the closing commands, the options code, how typed text is
 * cleaned before sending, the command words, the library list command and the option checks.
 * Statement cleaning runs in a fixed order: withoutComments, then statementText, then sentText.
 * Options are written and read per system in a registry file whose path initTestCase places in an
 * environment variable, inside a temporary folder that lives as long as the test object, so
 * initTestCase must run before any option is read or written.
 */
#include "explain/run/ExplainOptions.h"
#include "explain/run/ExplainSteps.h"
#include "platform/Registry.h"

#include <QtTest>

using ExplainSteps::CommandWord;

namespace {

// The newer level gets the option settings and options library; the older level gets neither.
const QString newHost = QStringLiteral("V05R02M00");
const QString oldHost = QStringLiteral("V04R03M00");

// Builds the command that sets one query option in the default library.
QString setini(const QString &setting, const QString &value)
{
    return QStringLiteral("SETINI LIBRARY(*DEFAULT) SETTING(%1) VALUE(%2)").arg(setting, value);
}

// The nine settings every newer host receives, each at its default, in the order the prepared list
// holds them.
QStringList defaultSettings()
{
    QStringList commands;
    for (const char *setting : {"APPLY_REMOTE", "ASYNC_JOB_USAGE", "FORCE_JOIN_ORDER", "MESSAGES_DEBUG",
                                "OPTIMIZE_STATISTIC_LIMITATION", "PARALLEL_DEGREE", "PARAMETER_MARKER_CONVERSION",
                                "QUERY_TIME_LIMIT", "UDF_TIME_OUT"})
        commands << setini(QString::fromLatin1(setting), QStringLiteral("*DEFAULT"));
    return commands;
}

// The monitor command closes every prepared list.
const QString monitor = QStringLiteral("STRDBMON OUTFILE(QTEMP/YKXPLAIN) OUTMBR(*FIRST *REPLACE) JOB(*) TYPE(*DETAIL) FRCRCD(1)");
const QString noLimit = QStringLiteral("CHGQRYA QRYTIMLMT(*NOMAX)");

} // namespace

Q_DECLARE_METATYPE(ExplainOptions)

class tst_ExplainSteps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("PILVARO_REGISTRY", QFile::encodeName(m_registry.filePath("registry.db"))); }
    void commandList_data();
    void commandList();
    void optionsCode_data();
    void optionsCode();
    void statementAsSent_data();
    void statementAsSent();
    void commentsAreLeftOut_data();
    void commentsAreLeftOut();
    void commandWords_data();
    void commandWords();
    void libraryList_data();
    void libraryList();
    void optionsAreCheckedBeforeTheyAreSent_data();
    void optionsAreCheckedBeforeTheyAreSent();
    void optionsPerSystem();
    void settingMissingFromTheRegistryIsItsDefault();

private:
    QTemporaryDir m_registry;
};

void tst_ExplainSteps::commandList_data()
{
    QTest::addColumn<ExplainOptions>("options");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("commands");
    const ExplainOptions defaults;
    // Defaults give the no-limit command, the nine settings, the query attributes with a limit of
    // 0 and the monitor; the two blanks before QRYOPTLIB are part of the expected text.
    QTest::newRow("defaults") << defaults << newHost
                              << (QStringList{noLimit} + defaultSettings()
                                  << "CHGQRYA QRYTIMLMT(0) DEGREE(*SYSVAL)  QRYOPTLIB(QTEMP)" << monitor);
    // With estimate off, the limit of 5 is not sent; the attributes carry *NOMAX.
    ExplainOptions noEstimate;
    noEstimate.Estimate = false;
    noEstimate.QueryLimit = QStringLiteral("5");
    QTest::newRow("estimate off") << noEstimate << newHost
                                  << (QStringList{noLimit} + defaultSettings()
                                      << "CHGQRYA QRYTIMLMT(*NOMAX) DEGREE(*SYSVAL)  QRYOPTLIB(QTEMP)" << monitor);
    // With estimate on, a limit of 2 minutes is sent as 120 seconds; *NBRTASKS carries the task
    // count, and the user's own setting follows the nine defaults.
    ExplainOptions tasks;
    tasks.Parallel = QStringLiteral("*NBRTASKS");
    tasks.Tasks = QStringLiteral("4");
    tasks.QueryLimit = QStringLiteral("2");
    tasks.settingUdt = QStringLiteral("STORAGE_LIMIT");
    tasks.valueUdt = QStringLiteral("500");
    QTest::newRow("tasks and a setting of the user's")
        << tasks << newHost
        << (QStringList{noLimit} + defaultSettings() << setini("STORAGE_LIMIT", "500")
                                                     << "CHGQRYA QRYTIMLMT(120) DEGREE(*NBRTASKS 4)  QRYOPTLIB(QTEMP)"
                                                     << monitor);
    ExplainOptions old;
    old.remote.clear();
    // An older host gets no settings and no options library, though the blanks where it would
    // stand remain.
    QTest::newRow("old host: no settings, no options library")
        << old << oldHost << QStringList{noLimit, "CHGQRYA QRYTIMLMT(0) DEGREE(*SYSVAL)  ", monitor};
}

void tst_ExplainSteps::commandList()
{
    QFETCH(ExplainOptions, options);
    QFETCH(QString, level);
    QFETCH(QStringList, commands);
    QCOMPARE(ExplainSteps::prepareCommands(options, level), commands);
    // The closing commands do not depend on options: they restore system values and end the
    // monitor.
    QCOMPARE(ExplainSteps::finishCommands(),
             (QStringList{"CHGQRYA QRYTIMLMT(*SYSVAL) DEGREE(*SYSVAL)", "ENDDBMON JOB(*)"}));
}

void tst_ExplainSteps::optionsCode_data()
{
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("blocking");
    QTest::addColumn<QString>("naming");
    QTest::addColumn<QString>("code");
    // The code is the four values trimmed and joined in the order copy, commit, blocking, naming:
    // 3, 4, 3, 0 give 3431.
    QTest::newRow("defaults") << "3" << "4" << "3" << "0" << "3431";
    QTest::newRow("SQL naming") << "1" << "5" << "2" << "1" << "1522";
    QTest::newRow("padded values are trimmed") << " 2" << "1 " << "1" << " 0 " << "2111";
}

void tst_ExplainSteps::optionsCode()
{
    QFETCH(QString, copy);
    QFETCH(QString, commit);
    QFETCH(QString, blocking);
    QFETCH(QString, naming);
    QFETCH(QString, code);
    ExplainOptions options;
    options.Alwcpydta = copy;
    options.Commit = commit;
    options.AlwBlk = blocking;
    options.SqlNaming = naming;
    QCOMPARE(ExplainSteps::optionsCode(options), code);
}

// Blanks and control characters around the statement are dropped, each line-break character
// becomes one blank, so \r\n gives two, and only a final semicolon becomes a blank.
void tst_ExplainSteps::statementAsSent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("blanks and control characters around") << " \t\r\nSELECT 1 FROM T\r\n " << "SELECT 1 FROM T";
    QTest::newRow("line breaks become blanks") << "SELECT *\r\nFROM T\nWHERE A = 1"
                                               << "SELECT *  FROM T WHERE A = 1";
    QTest::newRow("final semicolon becomes a blank") << "SELECT * FROM T;" << "SELECT * FROM T ";
    QTest::newRow("inner semicolon stays") << "SELECT ';' FROM T" << "SELECT ';' FROM T";
}

void tst_ExplainSteps::statementAsSent()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    const QString result = ExplainSteps::sentText(ExplainSteps::statementText(typed));
    QCOMPARE(result, sent);
    // Cleaning keeps the length, so positions in the sent text match positions in the statement
    // text.
    QCOMPARE(result.size(), ExplainSteps::statementText(typed).size());
}

// Line comments go up to the line break, which still becomes a blank; a bracketed comment leaves
// one blank; literals and delimited names are kept whole, a doubled quote included; an unended
// comment drops the rest and an unended literal keeps it.
void tst_ExplainSteps::commentsAreLeftOut_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("query");
    QTest::newRow("a comment line before a query")
        << "-- Open orders\r\nSELECT * FROM T\r\n WHERE A = 1;" << "SELECT * FROM T   WHERE A = 1 " << true;
    QTest::newRow("a comment at the end of a line")
        << "SELECT A -- the key\nFROM T" << "SELECT A  FROM T" << true;
    QTest::newRow("a bracketed comment between words")
        << "/* first */SELECT/* no blank */A FROM T" << "SELECT A FROM T" << true;
    QTest::newRow("a bracketed comment over lines")
        << "DELETE /* SELECT\n */ FROM T" << "DELETE   FROM T" << false;
    QTest::newRow("an unended bracketed comment") << "SELECT A FROM T /* to do" << "SELECT A FROM T" << true;
    QTest::newRow("dashes in a literal stay")
        << "SELECT * FROM T WHERE C = '--x' -- gone" << "SELECT * FROM T WHERE C = '--x'" << true;
    QTest::newRow("a doubled quote does not end the literal")
        << "SELECT 'it''s -- /* kept */' FROM T" << "SELECT 'it''s -- /* kept */' FROM T" << true;
    QTest::newRow("dashes in a delimited name stay")
        << "SELECT \"A--B\" FROM T --gone" << "SELECT \"A--B\" FROM T" << true;
    QTest::newRow("an unended literal keeps the rest")
        << "SELECT 'open -- text" << "SELECT 'open -- text" << true;
    QTest::newRow("only a comment") << "-- nothing here\n" << "" << false;
    QTest::newRow("a comment hides no update")
        << "-- SELECT\nUPDATE T SET A = 1" << "UPDATE T SET A = 1" << false;
}

void tst_ExplainSteps::commentsAreLeftOut()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QFETCH(bool, query);
    const QString statement = ExplainSteps::statementText(ExplainSteps::withoutComments(typed));
    QCOMPARE(ExplainSteps::sentText(statement), sent);
    // Only a select counts as a query; a comment naming SELECT does not make the update below it
    // one, and empty text is no query.
    QCOMPARE(ExplainSteps::isQuery(statement), query);
}

// The words match without regard to case, but only with a single blank between them; a plain
// statement gives None.
void tst_ExplainSteps::commandWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CommandWord>("word");
    QTest::newRow("show log in lower case") << "show log" << CommandWord::ShowLog;
    QTest::newRow("hide log") << "Hide Log" << CommandWord::HideLog;
    QTest::newRow("show time") << "SHOW TIME" << CommandWord::ShowTime;
    QTest::newRow("hide time") << "hide time" << CommandWord::HideTime;
    QTest::newRow("3, 4 and 5 do nothing") << "4" << CommandWord::Ignored;
    QTest::newRow("a statement") << "SELECT * FROM SHOW" << CommandWord::None;
    QTest::newRow("two blanks are no word") << "SHOW  LOG" << CommandWord::None;
}

void tst_ExplainSteps::commandWords()
{
    QFETCH(QString, text);
    QFETCH(CommandWord, word);
    QCOMPARE(ExplainSteps::commandWord(text), word);
}

// No command is returned when the list equals the current one or is *DEFAULT; otherwise QTEMP and
// the two given libraries follow the user's list.
void tst_ExplainSteps::libraryList_data()
{
    QTest::addColumn<QString>("libList");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("command");
    QTest::newRow("a new list") << "SAMPLE MYLIB" << "" << "CHGLIBL LIBL(SAMPLE MYLIB QTEMP YKPGM YKDATA)";
    QTest::newRow("the same list again") << "SAMPLE" << "SAMPLE" << "";
    QTest::newRow("the job's own list") << "*DEFAULT" << "SAMPLE" << "";
}

void tst_ExplainSteps::libraryList()
{
    QFETCH(QString, libList);
    QFETCH(QString, current);
    QFETCH(QString, command);
    const auto sent = ExplainSteps::libraryListCommand(libList, current, QStringLiteral("YKPGM"), QStringLiteral("YKDATA"));
    // An empty result is compared as an empty string, which is what the rows expecting no command
    // hold.
    QCOMPARE(sent.value_or(QString()), command);
}

// The base options pass the check; each row changes one field and expects the check's message, or
// none.
void tst_ExplainSteps::optionsAreCheckedBeforeTheyAreSent_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("sound values") << "LibList" << "SAMPLE QGPL" << "";
    QTest::newRow("a library that is no name")
        << "LibList" << "SAMPLE X)" << "X) in the library list is not a valid library name.";
    QTest::newRow("minutes not a number") << "QueryLimit" << "1 DEGREE(*MAX"
                                          << "The query time limit must be a whole number of minutes.";
    QTest::newRow("tasks not a number") << "Tasks" << "4)" << "The number of tasks must be a whole number.";
    QTest::newRow("a setting name with a parenthesis")
        << "settingUdt" << "A) VALUE(B" << "A) VALUE(B is not a valid query options setting name.";
    QTest::newRow("a setting value with a blank") << "remote" << "*YES *NO"
                                                  << "*YES *NO is not a valid value for APPLY_REMOTE.";
}

void tst_ExplainSteps::optionsAreCheckedBeforeTheyAreSent()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    ExplainOptions options;
    options.Parallel = QStringLiteral("*NBRTASKS");
    options.valueUdt = QStringLiteral("1");
    options.settingUdt = QStringLiteral("STORAGE_LIMIT");
    // Maps row names to option members so a row can set one field by name; every row's field must
    // be in this map.
    const QHash<QString, QString *> fields = {{"LibList", &options.LibList},
                                              {"QueryLimit", &options.QueryLimit},
                                              {"Tasks", &options.Tasks},
                                              {"settingUdt", &options.settingUdt},
                                              {"remote", &options.remote}};
    *fields.value(field) = value;
    QCOMPARE(options.check(), message);
}

// A new system reads default options; values written come back on the next read; another system
// keeps its own, and the older level reads an empty timeout.
void tst_ExplainSteps::optionsPerSystem()
{
    ExplainOptions first = ExplainOptions::read(QStringLiteral("SYSA"), newHost);
    QCOMPARE(first.remote, QStringLiteral("*DEFAULT"));
    QCOMPARE(ExplainSteps::optionsCode(first), QStringLiteral("3431"));
    first.LibList = QStringLiteral("SAMPLE");
    first.RowLimit = 7;
    first.Estimate = false;
    first.IdxInfo = false;
    first.udf = QStringLiteral("*MAX");
    first.write(QStringLiteral("SYSA"), newHost);

    const ExplainOptions again = ExplainOptions::read(QStringLiteral("SYSA"), newHost);
    QCOMPARE(again.LibList, QStringLiteral("SAMPLE"));
    QCOMPARE(again.RowLimit, 7);
    QVERIFY(!again.Estimate);
    QVERIFY(!again.IdxInfo);
    QCOMPARE(again.udf, QStringLiteral("*MAX"));
    // Another system keeps its own options; an old host reads no settings.
    QCOMPARE(ExplainOptions::read(QStringLiteral("SYSB"), newHost).LibList, QStringLiteral("*DEFAULT"));
    QCOMPARE(ExplainOptions::read(QStringLiteral("SYSA"), oldHost).udf, QString());
}

// Of the nine settings only those stored were read as stored; a missing one was read as
// empty, so every explain sent it as VALUE() and the host refused it, and closing the
// window wrote the empty value back.
void tst_ExplainSteps::settingMissingFromTheRegistryIsItsDefault()
{
    // Writes a system's options, then deletes the UDF value under its key so the read must fill in
    // a missing setting.
    ExplainOptions stored;
    stored.force = QStringLiteral("*YES");
    stored.write(QStringLiteral("SYSC"), newHost);
    Registry registry;
    QVERIFY(registry.openKey(ExplainOptions::key(QStringLiteral("SYSC")), false));
    QVERIFY(registry.deleteValue(QStringLiteral("UDF")));

    const ExplainOptions read = ExplainOptions::read(QStringLiteral("SYSC"), newHost);
    QCOMPARE(read.force, QStringLiteral("*YES"));
    // The missing setting reads as *DEFAULT, passes the check and is sent as such.
    QCOMPARE(read.udf, QStringLiteral("*DEFAULT"));
    QVERIFY(read.check().isEmpty());
    QVERIFY(ExplainSteps::prepareCommands(read, newHost).contains(setini("UDF_TIME_OUT", "*DEFAULT")));
}

// Unlike the other test files, this one creates an application object before running the tests.
QTEST_MAIN(tst_ExplainSteps)
#include "tst_ExplainSteps.moc"

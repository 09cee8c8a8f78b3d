/*
 * Drives JdeServerLogs against one ActiveHost shared by all slots, checking the host traffic it
 * logs and the texts a BoxRecorder collects. Each slot builds a fresh MonitorState and
 * JdeServerLogs and reads a JDE.INI member. It then checks folder(), kept() and enter()/entered()
 * against the expected log folder and against the statements, calls and commands the host
 * recorded.
 */
#include "monitor/activeusers/JdeServerLogs.h"
#include "tests/fixtures/ActiveHost.h"

#include <QtTest>

#include <memory>

// Where the active users window finds the OneWorld server logs, without a window,
// against an in-process host over TCP: the folders JDE.INI names, read once and kept
// until the member is edited, and the host job's current directory set once after each
// reading.
class tst_JdeServerLogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void foldersAreReadOnceAndKeptUntilEdited();
    void folderIsEnteredOnceAfterEachReading();
    void unreadableMemberKeepsNothing();

private:
    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<BoxRecorder> m_boxes;
    const MonitorState::JdeIniLocation m_member{QStringLiteral("JDESYS"), QStringLiteral("INI")};
    const QString m_folder = QStringLiteral("/JDESYS/log");
};

void tst_JdeServerLogs::initTestCase()
{
    // Built once for the whole run, so every slot shares one host; a non-empty error() fails the
    // run before any slot starts.
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
}

void tst_JdeServerLogs::init()
{
    // Clearing the log keeps each slot's checks on statements, calls and commands limited to its
    // own traffic, and the renewed recorder starts each slot with no texts.
    m_host->clearLog();
    m_boxes = std::make_unique<BoxRecorder>();
}

void tst_JdeServerLogs::cleanup()
{
    m_boxes.reset();
}

void tst_JdeServerLogs::foldersAreReadOnceAndKeptUntilEdited()
{
    MonitorState state;
    JdeServerLogs logs(m_host->connection(), state);
    // Before any read, kept() has nothing to give.
    QCOMPARE(logs.kept(false), QString());
    QVERIFY(logs.read(m_member));
    QCOMPARE(logs.folder(false), m_folder);
    QCOMPARE(logs.folder(true), m_folder);
    QVERIFY(m_host->host().statements().contains(QStringLiteral("SELECT SRCDTA FROM QTEMP/INIFILE")));

    m_host->clearLog();
    // After clearLog, both kept(true) and kept(false) answer from the earlier read, and the empty
    // calls() shows that neither one went to the host.
    QCOMPARE(logs.kept(true), m_folder);
    QCOMPARE(logs.kept(false), m_folder);
    QVERIFY(m_host->host().calls().isEmpty());

    // Setting the edited flag makes kept(true) drop the folder and clear the flag, after which
    // kept(false) also finds nothing.
    state.JdeIniEdited = true;
    QCOMPARE(logs.kept(true), QString());
    QVERIFY(!state.JdeIniEdited);
    QCOMPARE(logs.kept(false), QString());
    QCOMPARE(m_boxes->texts, QStringList());
}

void tst_JdeServerLogs::folderIsEnteredOnceAfterEachReading()
{
    MonitorState state;
    JdeServerLogs logs(m_host->connection(), state);
    QVERIFY(logs.read(m_member));
    QVERIFY(!logs.entered(m_folder));
    m_host->clearLog();
    QVERIFY(logs.enter(logs.folder(false)));
    QVERIFY(logs.entered(m_folder));
    // Entering issues two cd commands, the root first and then the folder.
    QCOMPARE(m_host->host().commands(), (QStringList{"cd '/'", "cd '/JDESYS/log'"}));

    // A new read forgets the earlier enter. A failing enter leaves nothing entered and adds
    // exactly one recorded box text.
    QVERIFY(logs.read(m_member));
    QVERIFY(!logs.entered(m_folder));
    QVERIFY(!logs.enter(QStringLiteral("/JDESYS/nosuchfolder")));
    QVERIFY(!logs.entered(QStringLiteral("/JDESYS/nosuchfolder")));
    QCOMPARE(m_boxes->texts.size(), 1);
}

void tst_JdeServerLogs::unreadableMemberKeepsNothing()
{
    MonitorState state;
    state.JdeAliasCreated = true; // the job's alias of the earlier readings goes first
    JdeServerLogs logs(m_host->connection(), state);
    // A member that cannot be read makes read() false and leaves kept() empty whichever argument
    // is given.
    QVERIFY(!logs.read({QStringLiteral("JDESYS"), QStringLiteral("NOSUCH")}));
    QCOMPARE(logs.kept(false), QString());
    QCOMPARE(logs.kept(true), QString());
}

QTEST_MAIN(tst_JdeServerLogs)
#include "tst_JdeServerLogs.moc"

/*
 * Exercises the job log, plan cache and OneWorld log viewers against an ActiveHost fixture.
 * initTestCase creates the host once and installs a Dialogs responder that records each box's text
 * and answers Ok. init opens a second HostClient session, takes its qualified job from the host's
 * last call and runs statement in that job. cleanup drops that session. Each test builds a viewer
 * on the fixture's connection, calls RefreshClick and checks its text, its shown line count and
 * the boxes raised.
 */
#include "hostaccess/HostQuery.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"
#include "monitor/activeusers/JobCommands.h"
#include "monitor/viewers/TJdeDataForm.h"
#include "monitor/viewers/TJobDataForm.h"
#include "monitor/viewers/TRichEditForm.h"
#include "tests/fixtures/ActiveHost.h"
#include "tests/hostsim/HostClient.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScreen>
#include <QtTest>

namespace {

// Run by the second session in init; the plan cache viewer must show it.
const QString statement = QStringLiteral("SELECT NAME FROM SAMPLE.CUSTOMER WHERE CUSTNO = 17");

// Splits on line feeds only, so a blank line shows as an empty entry and text without a final feed
// gives no trailing empty entry.
QStringList lines(const TJoblogDetailsForm &viewer)
{
    return viewer.Log->toPlainText().split(u'\n');
}

} // namespace

// The server text viewers over a real host: a job's DSPJOB listing without its page
// headers, its plan cache, and a OneWorld log file read from the session's current
// directory, each loaded on a worker; failures say what failed and keep the text.
class tst_ServerTextViewers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void jobLogListingWithoutPageHeaders();
    void planCacheShowsTheJobsStatements();
    void unknownServerProgramShowsNothing();
    void logFileLinesFromTheCurrentDirectory();
    void missingLogFileSaysWhatFailed();

private:
    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<HostClient> m_second;
    // The second session's job, parsed afresh in init for every test.
    QualifiedJob m_job;
    // Text of each box raised since init, in order.
    QStringList m_boxes;
};

void tst_ServerTextViewers::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return Dialogs::Ok;
    });
}

void tst_ServerTextViewers::init()
{
    m_boxes.clear();
    m_second = std::make_unique<HostClient>();
    QVERIFY(m_second->connectTo(m_host->host().port()));
    QVERIFY(m_second->signOn(HostFixture::user(), HostFixture::password()));
    // The host's last recorded call is this session's sign-on, so its job text parses into the
    // qualified job.
    m_job = *QualifiedJob::parse(m_host->host().calls().last().job);
    QVERIFY(m_second->select(statement).messages.isEmpty());
}

void tst_ServerTextViewers::cleanup()
{
    m_second.reset();
}

void tst_ServerTextViewers::jobLogListingWithoutPageHeaders()
{
    TJobDataForm viewer(m_host->connection());
    // The job log comes from the job's *JOBLOG display, read back from the QPJOBLOG spooled file.
    viewer.CommandText = JobCommands::display(m_job, QStringLiteral("*JOBLOG"));
    viewer.SpooledFile = QStringLiteral("QPJOBLOG");
    viewer.RefreshClick();
    const QString text = viewer.Log->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("signed on to job ") + m_job.text()), qPrintable(text));
    // Page header lines are dropped from the listing.
    QVERIFY(!text.contains(QStringLiteral("SS1 V")));
    QVERIFY(!text.contains(QStringLiteral("* * * * *")));
    // The viewer's count of shown lines matches the lines actually in the editor.
    QCOMPARE(viewer.shownLines(), int(lines(viewer).size()));
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(m_host->host().calls().last().program, QStringLiteral("YKSPDSPCMD"));
    // Its lines show whole, where the screen is wide enough.
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // A full 132-column line measured in 'M's; the viewport must fit it, or the screen width less
    // 60 when the screen is narrower.
    const int line = viewer.Log->fontMetrics().horizontalAdvance(QString(132, u'M'));
    const int screen = viewer.screen()->availableGeometry().width();
    QVERIFY2(viewer.Log->viewport()->width() >= std::min(line, screen - 60),
             qPrintable(QStringLiteral("%1 for %2").arg(viewer.Log->viewport()->width()).arg(line)));
}

void tst_ServerTextViewers::planCacheShowsTheJobsStatements()
{
    TRichEditForm viewer(nullptr, m_host->connection(), m_job.text(), QStringLiteral("YKCACHEDMP"));
    viewer.RefreshClick();
    QVERIFY2(viewer.Log->toPlainText().contains(statement), qPrintable(viewer.Log->toPlainText()));
    QVERIFY(viewer.isEnabled());
    QCOMPARE(m_boxes, QStringList());
}

void tst_ServerTextViewers::unknownServerProgramShowsNothing()
{
    // YKQTEMPSTG leaves the viewer empty with zero shown lines.
    TRichEditForm viewer(nullptr, m_host->connection(), m_job.text(), QStringLiteral("YKQTEMPSTG"));
    viewer.RefreshClick();
    QCOMPARE(viewer.Log->toPlainText(), QString());
    QCOMPARE(viewer.shownLines(), 0);
}

void tst_ServerTextViewers::logFileLinesFromTheCurrentDirectory()
{
    // The simulated IFS root is the ifs directory beside the directory that holds the QGPL library
    // file.
    const QDir host = QFileInfo(m_host->host().libraryFile(QStringLiteral("QGPL"))).dir();
    QVERIFY(QDir(host.filePath(QStringLiteral("../ifs"))).mkpath(QStringLiteral("e900/log")));
    QFile file(host.filePath(QStringLiteral("../ifs/e900/log/jde_") + m_job.number + QStringLiteral(".log")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A 2500-character line checks that long lines come back whole, not wrapped or cut.
    const QByteArray longLine(2500, 'x');
    // A blank line and a last line with no feed check that both survive as separate entries.
    file.write("first line\n" + longLine + "\n\nlast line without a line feed");
    file.close();
    // The session's current directory becomes /e900/log, where the viewer reads the file from.
    QVERIFY(HostQuery::command(m_host->connection(), {QStringLiteral("cd '/'"), QStringLiteral("cd '/e900/log'")}));

    TJdeDataForm viewer(m_host->connection());
    viewer.FileName = QStringLiteral("jde_") + m_job.number + QStringLiteral(".log");
    viewer.Folder = QStringLiteral("/e900/log");
    viewer.RefreshClick();
    QCOMPARE(lines(viewer), (QStringList{"first line", QString::fromLatin1(longLine), "",
                                         "last line without a line feed"}));
    QCOMPARE(m_boxes, QStringList());
}

void tst_ServerTextViewers::missingLogFileSaysWhatFailed()
{
    // The current directory is the root, so the named log file is not found.
    QVERIFY(HostQuery::command(m_host->connection(), {QStringLiteral("cd '/'")}));
    TJdeDataForm viewer(m_host->connection());
    viewer.FileName = QStringLiteral("jdedebug_000001.log");
    viewer.Folder = QStringLiteral("/e900/log");
    viewer.RefreshClick();
    // Two boxes: the first names the file, the second gives the general failure text.
    QCOMPARE(m_boxes.size(), 2);
    QVERIFY2(m_boxes.at(0).contains(QStringLiteral("jdedebug_000001.log")), qPrintable(m_boxes.at(0)));
    QCOMPARE(m_boxes.at(1), QStringLiteral("Failed to retrieve log information. \nPossible reasons are: log file does "
                                           "not exist, IFS path /e900/log found in JDE.INI file on the iSeries is not "
                                           "correct or initial configuration failure occured."));
    // The viewer is enabled again after the failed load.
    QVERIFY(viewer.isEnabled());
}

QTEST_MAIN(tst_ServerTextViewers)
#include "tst_ServerTextViewers.moc"

/*
 * Tests the report window end to end through the main form's four report launchers. initTestCase
 * runs once. It builds a temporary folder holding a SQLite-backed ODBC data source over the host's
 * data library, two tables of rows, report definition files and the registry catalogue entries
 * that point at them. init and cleanup surround every test: each test gets a fresh, shown main
 * form whose MainTimer is stopped, and a fresh m_boxes whose texts the tests compare with the
 * expected message-box wording. Tests launch through run(), then inspect the result through
 * openChild() and lines(), which look only at the form's MDI area.
 */
#include "platform/FamilyKey.h"
#include "clientshell/ReportLauncher.h"
#include "clientshell/database/TMainForm.h"
#include "clientshell/TReportChild.h"
#include "clientshell/TReportLoadForm.h"
#include "platform/OdbcSources.h"
#include "platform/Registry.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreview.h"
#include "tests/fixtures/ActiveHost.h"
#include "tests/fixtures/SqliteDataSource.h"

#include <QDirIterator>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTimer>
#include <QtTest>

#include <memory>

using Scope = OdbcSources::Scope;

// The report window end to end: catalogue entries in the registry, definition files in
// the report folder, and a real unixODBC data source (the SQLite ODBC driver over the
// in-process host's data library).
class tst_TReportChild : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void launchersResolveTheirEntry_data();
    void launchersResolveTheirEntry();
    void reportShowsGroupsAndTotals();
    void reportOpensInFront_data();
    void reportOpensInFront();
    void emptyReportPathUsesTheBareFileName();
    void errorsReachTheLauncher_data();
    void errorsReachTheLauncher();
    void errorBoxNamesAnInstalledHelpTopic();
    void damagedDefinitionIsRefusedAtOnce_data();
    void damagedDefinitionIsRefusedAtOnce();
    void passwordIsNeverWritten();
    void securityReportRestoresOdbcValues_data();
    void securityReportRestoresOdbcValues();
    void securityReportWithoutDataSourceFreesTheWindow();

private:
    void writeFile(const QString &path, const QByteArray &text);
    void writeEntry(const QString &path, const QStringList &values);
    // Maps launcher 1 to 4 onto ActivateReport to ActivateReport4. Launchers 2 and 4 return
    // nothing, so run gives an empty string for them, and their failures can only be seen in
    // m_boxes.
    QString run(int launcher, const QString &name, const QString &group, const QString &root,
                const QString &table);
    TReportChild *openChild() const;
    QStringList lines() const;

    // Holds the ODBC files, the data library and the reports folder for the whole test case.
    // initTestCase stops everything if it cannot be created.
    QTemporaryDir m_dir;
    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<TMainForm> m_form;
    // Ends with a slash, so file names are appended directly, as in m_reports + "TESTA.RPT".
    QString m_reports;
    // Created in init and deleted in cleanup, so each test starts with an empty texts list.
    BoxRecorder *m_boxes = nullptr;
};

namespace {

const QString dataSource = QStringLiteral("PILVARO_RPT");

// The {table} placeholder is what launchers 3 and 4 redirect to another table. Rows are grouped by
// USERID under "User {value}", and CPUMS is summed per group and overall.
// reportShowsGroupsAndTotals depends on these exact columns, widths and formats.
const QByteArray cpuDefinition =
    "title: CPU by user\n"
    "table: RPTA\n"
    "sql: SELECT USERID, JOBNAME, CPUMS FROM {table}\n"
    "sort: CPUMS desc\n"
    "group: USERID | User {value}\n"
    "column: JOBNAME | Job | 12 | left\n"
    "column: CPUMS | CPU (ms) | 10 | right | integer | sum\n";

QString family(const QString &sub)
{
    return FamilyKey::sub(sub);
}

} // namespace

// Truncates before writing, so rewriting DAMAGED.RPT for each data row leaves none of the previous
// row's bytes. A failed QVERIFY here returns only from this helper; the calling test carries on.
void tst_TReportChild::writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Values as name, text pairs.
void tst_TReportChild::writeEntry(const QString &path, const QStringList &values)
{
    Registry key;
    QVERIFY(key.openKey(path, true));
    for (int i = 0; i + 1 < values.size(); i += 2)
        key.writeString(values.at(i), values.at(i + 1));
}

// Clearing quit-on-last-window-closed keeps the application alive when a test's form or report
// window closes. The data source is added only after the host exists, because it points at the
// host's data library file.
void tst_TReportChild::initTestCase()
{
    qApp->setQuitOnLastWindowClosed(false);
    QVERIFY(m_dir.isValid());
    QVERIFY(SqliteDataSource::prepare(m_dir.path()));
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    QVERIFY(SqliteDataSource::add(m_dir.path(), QStringLiteral("PILVARO_RPT"),
                                  m_host->host().libraryFile(HostSimulator::dataLibrary())));

    const QString lib = HostSimulator::dataLibrary();
    // RPTA gives ALICE 1500 and QPGMR 900 + 10000 + 25 = 10925, 12425 in all. RPTB's single BOB
    // BATCH 7 row marks a report that read RPTB instead.
    for (const char *sql :
         {"CREATE TABLE RPTA (USERID CHAR(10), JOBNAME CHAR(10), CPUMS INTEGER)",
          "INSERT INTO RPTA VALUES ('QPGMR', 'QZDASOINIT', 900), ('ALICE', 'QZDASOINIT', 1500), "
          "('QPGMR', 'QZRCSRVS', 10000), ('QPGMR', 'QPADEV0001', 25)",
          "CREATE TABLE RPTB (USERID CHAR(10), JOBNAME CHAR(10), CPUMS INTEGER)",
          "INSERT INTO RPTB VALUES ('BOB', 'BATCH', 7)"}) {
        const QueryResult result = m_host->host().query(lib, QString::fromLatin1(sql));
        QVERIFY2(result.ok, qPrintable(result.error));
    }

    m_reports = m_dir.filePath("reports") + "/";
    QVERIFY(QDir().mkpath(m_reports));
    writeFile(m_reports + "TESTA.RPT", cpuDefinition);
    // The definition parses, but its query names a table that does not exist, so it fails only
    // when it runs.
    writeFile(m_reports + "BADSQL.RPT",
              "title: Bad\nsql: SELECT USERID FROM NOSUCHTABLE\ncolumn: USERID | User | 10 | left\n");
    writeEntry(FamilyKey::path(), {"InstallDir", m_dir.path(), "ReportPath", m_reports});
    writeEntry(family("Views\\TESTA"), {"NAME", "CPU by user", "REPORT", "TESTA.RPT"});
    writeEntry(family("Views\\BADSQL"), {"NAME", "Bad", "REPORT", "BADSQL.RPT"});
    // NOFILE.RPT is never written, so this entry exercises a definition that cannot be read.
    writeEntry(family("Views\\MISSING"), {"NAME", "Missing", "REPORT", "NOFILE.RPT"});
    // The security detail report reuses TESTA.RPT; only its catalogue name differs.
    writeEntry(family("Views\\" + TReportChild::securityDetailReport()),
               {"NAME", "Security detail", "REPORT", "TESTA.RPT"});
    // Reached by launcher 1 with root "UserAccess" and group "Impact", giving the title "Impact
    // CPU".
    writeEntry(family("Reports\\UserAccess\\Impact\\TESTA"),
               {"NAME", "Impact CPU", "REPORT", "TESTA.RPT"});
    // Launcher 4 finds reports under this separate key, where the file name is stored under
    // "Crystal" instead of "REPORT".
    writeEntry("\\SOFTWARE\\Quillantrex\\Analysis\\Reports\\Analysis CPU", {"Crystal", "TESTA.RPT"});
    writeEntry("\\SOFTWARE\\Quillantrex\\Analysis\\Reports\\Analysis bad", {"Crystal", "BADSQL.RPT"});
}

void tst_TReportChild::init()
{
    // The form is shown because reportOpensInFront waits for it to become the active window.
    m_form = std::make_unique<TMainForm>();
    m_form->MainTimer->stop();
    m_form->OdbcDataSource = dataSource;
    m_form->show();
    m_boxes = new BoxRecorder;
}

// ReportPath is rewritten because emptyReportPathUsesTheBareFileName clears it. Without this,
// later tests could not find their definition files, even after that test fails midway.
void tst_TReportChild::cleanup()
{
    delete m_boxes;
    m_boxes = nullptr;
    m_form.reset();
    writeEntry(FamilyKey::path(), {"ReportPath", m_reports});
}

QString tst_TReportChild::run(int launcher, const QString &name, const QString &group,
                              const QString &root, const QString &table)
{
    switch (launcher) {
    case 1: return m_form->ActivateReport(name, group, root);
    case 2: m_form->ActivateReport2(name); return QString();
    case 3: return m_form->ActivateReport3(name, table);
    default: m_form->ActivateReport4(name, table); return QString();
    }
}

// Posted deferred deletes are flushed first, so a sub-window closed with deleteLater no longer
// counts. Anything other than exactly one sub-window yields null, so both a refused launch and a
// duplicate window fail the checks that expect a child.
TReportChild *tst_TReportChild::openChild() const
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QMdiSubWindow *> windows = m_form->MdiArea->subWindowList();
    return windows.size() == 1 ? qobject_cast<TReportChild *>(windows.first()->widget()) : nullptr;
}

// Each report line becomes its cells joined by '|', such as "QZDASOINIT|1,500". The list is empty
// when there is no child or no document.
QStringList tst_TReportChild::lines() const
{
    QStringList list;
    TReportChild *child = openChild();
    if (!child || !child->preview()->document())
        return list;
    for (const ReportDocument::Line &line : child->preview()->document()->lines())
        list << line.cells.join(u'|');
    return list;
}

// tableRead is the table the loaded definition ends up with. Launcher 4 given "YKDATA/RPTB" reads
// RPTB. Launcher 3 given the same text fails with a query error (see errorsReachTheLauncher).
void tst_TReportChild::launchersResolveTheirEntry_data()
{
    QTest::addColumn<int>("launcher");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tableRead");

    QTest::newRow("1: view") << 1 << "TESTA" << "" << "" << "" << "CPU by user" << "RPTA";
    QTest::newRow("1: report tree") << 1 << "TESTA" << "Impact" << "UserAccess" << ""
                                    << "Impact CPU" << "RPTA";
    QTest::newRow("2: view") << 2 << "TESTA" << "" << "" << "" << "CPU by user" << "RPTA";
    QTest::newRow("3: table") << 3 << "TESTA" << "" << "" << "RPTB" << "CPU by user" << "RPTB";
    QTest::newRow("4: library/table") << 4 << "Analysis CPU" << "" << "" << "YKDATA/RPTB"
                                      << "Analysis CPU" << "RPTB";
    QTest::newRow("4: table") << 4 << "Analysis CPU" << "" << "" << "RPTB" << "Analysis CPU"
                              << "RPTB";
}

void tst_TReportChild::launchersResolveTheirEntry()
{
    QFETCH(int, launcher);
    QFETCH(QString, name);
    QFETCH(QString, group);
    QFETCH(QString, root);
    QFETCH(QString, table);
    QFETCH(QString, title);
    QFETCH(QString, tableRead);

    QCOMPARE(run(launcher, name, group, root, table), QString());
    QCOMPARE(m_boxes->texts, QStringList());
    TReportChild *child = openChild();
    QVERIFY(child);
    QCOMPARE(child->windowTitle(), title);
    QCOMPARE(child->preview()->document()->definition().table, tableRead);
    // Only RPTB holds BATCH|7, so its presence shows which table the rows came from. The last two
    // checks require that no load form is left behind and that the form is enabled again.
    QCOMPARE(lines().contains("BATCH|7"), tableRead == "RPTB");
    QVERIFY(m_form->isEnabled());
    QVERIFY(!qApp->findChild<TReportLoadForm *>());
}

void tst_TReportChild::reportShowsGroupsAndTotals()
{
    // Refresh reads the rows again.
    m_form->ActivateReport2("TESTA");
    // Expected order: each group heading, its rows by CPU descending, the group total, then the
    // grand total. QPGMR sums 10000 + 900 + 25 = 10,925, and the grand total is 1,500 + 10,925 =
    // 12,425.
    QCOMPARE(lines(), QStringList({"User ALICE", "QZDASOINIT|1,500", "Total ALICE|1,500",
                                   "User QPGMR", "QZRCSRVS|10,000", "QZDASOINIT|900",
                                   "QPADEV0001|25", "Total QPGMR|10,925", "Grand total|12,425"}));
    QCOMPARE(openChild()->preview()->document()->headings(), QStringList({"Job", "CPU (ms)"}));
    QVERIFY(m_host->host().query(HostSimulator::dataLibrary(),
                                 "INSERT INTO RPTA VALUES ('ALICE', 'BATCH', 5)").ok);
    openChild()->preview()->findChild<QAction *>("Refresh")->trigger();
    // The inserted row adds 5 to ALICE, so 1,500 becomes 1,505 only if Refresh ran the query
    // again.
    QVERIFY(lines().contains("Total ALICE|1,505"));
    // Removes the extra row again, because RPTA is shared by every later test.
    QVERIFY(m_host->host().query(HostSimulator::dataLibrary(),
                                 "DELETE FROM RPTA WHERE JOBNAME = 'BATCH'").ok);
}

void tst_TReportChild::reportOpensInFront_data()
{
    QTest::addColumn<int>("launcher");
    QTest::newRow("from a view") << 2;
    QTest::newRow("over a table") << 3;
}

// A working sub-window with a focused button stands in for where the launch came from. Afterwards
// the report must be the active sub-window, the last (topmost) in stacking order, and must hold
// the keyboard focus.
void tst_TReportChild::reportOpensInFront()
{
    QFETCH(int, launcher);
    // The window the user works in, with the button that asked for the report.
    auto *current = new QWidget;
    auto *button = new QPushButton(QStringLiteral("Run"), current);
    QMdiSubWindow *working = m_form->MdiArea->addSubWindow(current);
    working->show();
    m_form->MdiArea->setActiveSubWindow(working);
    m_form->activateWindow();
    button->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));

    QCOMPARE(run(launcher, QStringLiteral("TESTA"), QString(), QString(), QStringLiteral("RPTA")), QString());
    // The loading box has gone; the window system gives the main window the focus back.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));

    QMdiSubWindow *active = m_form->MdiArea->activeSubWindow();
    QVERIFY(active && qobject_cast<TReportChild *>(active->widget()));
    QCOMPARE(m_form->MdiArea->subWindowList(QMdiArea::StackingOrder).last(), active);
    QVERIFY(active->isAncestorOf(QApplication::focusWidget()));
}

void tst_TReportChild::emptyReportPathUsesTheBareFileName()
{
    // With ReportPath empty, the bare name TESTA.RPT can only be found relative to the working
    // directory, so the test switches to the reports folder.
    writeEntry(FamilyKey::path(), {"ReportPath", ""});
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_reports);
    const QString error = m_form->ActivateReport("TESTA", "", "");
    // The old working directory is restored before any check, so a failing compare cannot leave it
    // changed for later tests.
    QDir::setCurrent(previous);
    QCOMPARE(error, QString());
    QVERIFY(openChild());
    QCOMPARE(openChild()->windowTitle(), QString("CPU by user"));
}

void tst_TReportChild::errorsReachTheLauncher_data()
{
    QTest::addColumn<int>("launcher");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("error"); // start of the error passed to launchers 1 and 3

    // m_reports is already set here because initTestCase runs before any data function, so the
    // expected path is the full reports path.
    const QString missing = "The report file " + m_reports + "NOFILE.RPT cannot be read";
    const QString logOn = "Cannot log on to the ODBC data source NOSUCHDSN";
    const QString sql = "The report's query failed";
    QTest::newRow("1: missing definition") << 1 << "MISSING" << "" << dataSource << missing;
    QTest::newRow("2: missing definition") << 2 << "MISSING" << "" << dataSource << missing;
    QTest::newRow("3: failed log-on") << 3 << "TESTA" << "RPTB" << "NOSUCHDSN" << logOn;
    QTest::newRow("4: failed log-on") << 4 << "Analysis CPU" << "" << "NOSUCHDSN" << logOn;
    QTest::newRow("1: SQL error") << 1 << "BADSQL" << "" << dataSource << sql;
    QTest::newRow("4: SQL error") << 4 << "Analysis bad" << "" << dataSource << sql;
    QTest::newRow("3: library/table taken whole") << 3 << "TESTA" << "YKDATA/RPTB" << dataSource
                                                   << sql;
    // The only row matched against a whole message; it expects the name to be refused before any
    // SQL runs.
    QTest::newRow("3: not a table name") << 3 << "TESTA" << "RPTB; DROP TABLE RPTA" << dataSource
                                         << "RPTB; DROP TABLE RPTA is not a valid table name.";
}

void tst_TReportChild::errorsReachTheLauncher()
{
    QFETCH(int, launcher);
    QFETCH(QString, name);
    QFETCH(QString, table);
    QFETCH(QString, source);
    QFETCH(QString, error);

    m_form->OdbcDataSource = source;
    const QString passed = run(launcher, name, "", "", table);
    // Launchers 2 and 4 show exactly one box. For the missing definition it is the specific
    // refusal; for log-on and SQL failures it is the shared text from
    // ReportLauncher::errorBoxText. Launchers 1 and 3 show no box and return the message instead.
    if (launcher == 2 || launcher == 4) {
        // A report whose query never ran says why itself, not as the data source's failure.
        const bool refused = name == QLatin1String("MISSING");
        QCOMPARE(m_boxes->texts.size(), 1);
        QVERIFY2(refused ? m_boxes->texts.first().startsWith(error) : m_boxes->texts.first() == ReportLauncher::errorBoxText(),
                 qPrintable(m_boxes->texts.first()));
        QCOMPARE(passed, QString());
    } else {
        QCOMPARE(m_boxes->texts, QStringList());
        QVERIFY2(passed.startsWith(error), qPrintable(passed));
    }
    QVERIFY(!openChild());
    QVERIFY(m_form->MdiArea->subWindowList().isEmpty());
    QVERIFY(m_form->isEnabled());
    QVERIFY(!qApp->findChild<TReportLoadForm *>());
    // RPTA must still answer a query, so the DROP TABLE in the table-name row never ran.
    QVERIFY(m_host->host().query(HostSimulator::dataLibrary(), "SELECT * FROM RPTA").ok);
}

// The box sends the user to a topic of the help file every program installs.
void tst_TReportChild::errorBoxNamesAnInstalledHelpTopic()
{
    // Pulls the quoted topic name out of the shared error box text.
    const QRegularExpressionMatch named =
        QRegularExpression(QStringLiteral("See \"([^\"]+)\" under Help, Contents")).match(ReportLauncher::errorBoxText());
    QVERIFY2(named.hasMatch(), qPrintable(ReportLauncher::errorBoxText()));
    QFile help(QStringLiteral(HELPFILE));
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QString topics = QString::fromUtf8(help.readAll());
    // The topic must appear as an h2 heading whose id is lowercase letters and hyphens. Escaping
    // lets punctuation in the topic match literally.
    QVERIFY2(topics.contains(QRegularExpression("<h2 id=\"[a-z-]+\">" + QRegularExpression::escape(named.captured(1))
                                                + "</h2>")),
             qPrintable(named.captured(1)));
}

void tst_TReportChild::damagedDefinitionIsRefusedAtOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told");
    const QByteArray rest = "\nsql: SELECT USERID FROM RPTA\ncolumn: USERID | User | 10 | left\n";
    // 50 << 20 is 52,428,800 bytes, far over the 1 MB limit in the message.
    QTest::newRow("a valid definition with a 50 MB title")
        << "title: " + QByteArray(50 << 20, 't') + rest << "it is larger than 1 MB.";
    QTest::newRow("a 50 MB line") << QByteArray(50 << 20, 'x') << "it is larger than 1 MB.";
    QTest::newRow("a line too long") << "title: " + QByteArray(100000, 't') + rest
                                     << "Line 1: the line is longer than 65536 characters.";
    QByteArray noise(4096, 0);
    // The fixed seed gives the same 4096 bytes on every run; each byte keeps bits 16 to 23 of the
    // running value.
    quint32 seed = 11;
    for (char &byte : noise) {
        seed = seed * 1103515245 + 12345;
        byte = char(seed >> 16);
    }
    QTest::newRow("random bytes") << noise << "holds characters that are not text.";
    QTest::newRow("a long unknown entry") << "title: T" + rest + QByteArray(60000, 'k') + ": v\n"
                                          << "Line 4: unknown entry \"" + QString(40, u'k') + "...\".";
}

// A definition too large or no definition at all is refused before anything runs, in a
// box of its own that says why in a few words (no data source was at fault).
void tst_TReportChild::damagedDefinitionIsRefusedAtOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    writeFile(m_reports + "DAMAGED.RPT", bytes);
    writeEntry(family("Views\\DAMAGED"), {"NAME", "Damaged", "REPORT", "DAMAGED.RPT"});
    QElapsedTimer timer;
    timer.start();
    m_form->ActivateReport2("DAMAGED");
    // The one-second bound checks that a 50 MB file is refused quickly instead of being worked
    // through.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(m_boxes->texts.size(), 1);
    const QString box = m_boxes->texts.first();
    QVERIFY2(box.startsWith("The report file " + m_reports + "DAMAGED.RPT is not a valid report definition"), qPrintable(box));
    QVERIFY2(box.endsWith(told), qPrintable(box));
    // Capping the box at the path length plus 150 characters checks that none of the damaged
    // content is echoed into it.
    QVERIFY2(box.size() < m_reports.size() + 150, qPrintable(box));
    QVERIFY(!openChild());
    QFile::remove(m_reports + "DAMAGED.RPT");
}

void tst_TReportChild::passwordIsNeverWritten()
{
    // Static because a lambda used as a QtMessageHandler cannot capture. It is cleared so only
    // this test's messages are inspected.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { messages << text; });
    m_form->ActivateReport2("TESTA");
    m_form->OdbcDataSource = "NOSUCHDSN";
    // The first launch succeeds and leaves a window; this second one fails to log on, producing
    // the error text checked below.
    const QString failed = m_form->ActivateReport3("TESTA", "");
    qInstallMessageHandler(previous);

    QVERIFY(openChild());
    QVERIFY(!failed.isEmpty());
    const QString password = ActiveHost::password();
    QVERIFY(!failed.contains(password));
    for (const QString &text : messages)
        QVERIFY2(!text.contains(password), qPrintable(text));
    // No named database connection may be left registered once both launches are over.
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    // The ODBC files and the registry store.
    for (const QString &root : {m_dir.path(), QFileInfo(Registry::storePath()).path()}) {
        QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                QVERIFY2(!file.readAll().contains(password.toUtf8()), qPrintable(file.fileName()));
        }
    }
}

void tst_TReportChild::securityReportRestoresOdbcValues_data()
{
    // "-" means the value is not written into the data source at all.
    QTest::addColumn<QString>("allowProcCalls"); // "-" for absent
    QTest::addColumn<QString>("extendedDynamic");
    QTest::addColumn<bool>("passwordSaved"); // by another program, in the data source
    QTest::newRow("both absent") << "-" << "-" << false;
    QTest::newRow("both to change") << "0" << "1" << false;
    QTest::newRow("already right") << "1" << "0" << false;
    QTest::newRow("password saved in it") << "0" << "1" << true;
}

void tst_TReportChild::securityReportRestoresOdbcValues()
{
    QFETCH(QString, allowProcCalls);
    QFETCH(QString, extendedDynamic);
    QFETCH(bool, passwordSaved);
    // Each row gets its own data source, for example PILVARO_SEC_both_to_change, so rows do not
    // see each other's values.
    const QString name = "PILVARO_SEC_" + QString(QTest::currentDataTag()).replace(' ', '_');
    OdbcSources::Values values = {{"Driver", "SQLite3"},
                                  {"Database", m_host->host().libraryFile("YKDATA")}};
    if (allowProcCalls != "-")
        values.append({"AllowProcCalls", allowProcCalls});
    if (extendedDynamic != "-")
        values.append({"ExtendedDynamic", extendedDynamic});
    QVERIFY(OdbcSources::createDataSource(Scope::User, name, "SQLite3", values).ok());
    if (passwordSaved) {
        // This program never writes a password: another program put it there.
        QFile ini(OdbcSources::iniPath(Scope::User));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray section = "[" + name.toUtf8() + "]\n";
        QByteArray text = ini.readAll();
        ini.close();
        QVERIFY(text.contains(section));
        // The Password line is placed just after the section header, so it is read back first;
        // prepending it to the expected values keeps the comparison in that order.
        text.replace(section, section + "Password=kept-by-another\n");
        writeFile(ini.fileName(), text);
        values.prepend({"Password", "kept-by-another"});
        QCOMPARE(OdbcSources::values(Scope::User, name), values);
    }

    // While the report loads, the data source allows procedure calls without
    // extended dynamic support.
    QStringList during;
    m_form->OdbcDataSource = name;
    // A stand-alone child outside the MDI area, called directly with the catalogue source and the
    // host connection.
    TReportChild child;
    // The loading form is a top-level window: catch it when it shows.
    const auto watch = [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (qobject_cast<TReportLoadForm *>(top) && top->isVisible() && during.isEmpty())
                during << OdbcSources::value(Scope::User, name, "AllowProcCalls")
                       << OdbcSources::value(Scope::User, name, "ExtendedDynamic");
        }
    };
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, watch);
    // A zero-interval timer fires only when the event loop runs, so the sample comes from inside
    // ActivateReport while the loading form is showing.
    timer.start(0);
    const auto outcome = child.ActivateReport({TReportChild::securityDetailReport(), name, "", "", "",
                                               TReportChild::Source::Catalogue, m_host->connection()});
    timer.stop();
    QCOMPARE(outcome, TReportChild::Outcome::Shown);
    // During loading, AllowProcCalls reads 1 and ExtendedDynamic reads 0. Afterwards every value,
    // including absent ones and another program's password, must be exactly as before.
    QCOMPARE(during, QStringList({"1", "0"}));
    QCOMPARE(OdbcSources::values(Scope::User, name), values);
}

void tst_TReportChild::securityReportWithoutDataSourceFreesTheWindow()
{
    m_form->OdbcDataSource = "NOSUCHDSN";
    // With no usable data source, the security report returns no error string, shows only the
    // setup box, and leaves no window behind.
    QCOMPARE(m_form->ActivateReport(TReportChild::securityDetailReport(), "", ""), QString());
    QCOMPARE(m_boxes->texts,
             QStringList{"You must setup an ODBC data source first. Click on TOOLS->Options."});
    QVERIFY(!openChild());
    QVERIFY(m_form->MdiArea->subWindowList().isEmpty());
}

QTEST_MAIN(tst_TReportChild)
#include "tst_TReportChild.moc"

#include "clientshell/ProgramShell.h"
#include "clientshell/systems/HostSystems.h"
#include "clientshell/systems/TConnectForm.h"
#include "hostaccess/TBsSysList.h"
#include "hostaccess/forms/TLogin.h"
#include "hostsim/HostSimulator.h"
#include "platform/Dialogs.h"
#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace {

const QString systemName = QStringLiteral("LEDGERSYS");
const QString user = QStringLiteral("CLERK");
const QString password = QStringLiteral("Clerk-pass1");
const QString refusal = QStringLiteral("You may not open the ledger.");

} // namespace

// A second program made from a description alone: two views, one of them behind a
// privilege, a menu that opens them, signed on to a real host.
class tst_ProgramShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensBothViewsThroughItsDispatcher();
    void privilegeRefusedByTheHostKeepsItsViewClosed();
    void anotherProgramsIdsOpenNothing_data();
    void anotherProgramsIdsOpenNothing();
    void itsOwnIdRulesComeFromItsDescription();

private:
    ProgramDescription ledgerProgram();
    std::unique_ptr<ProgramShell> startSignedOn(const std::function<void(ViewRegistry &)> &moreIds = {});
    QStringList openViews() const;

    QTemporaryDir m_registryDir;
    QTemporaryDir m_hostDir;
    std::unique_ptr<HostSimulator> m_host;
    std::unique_ptr<ProgramShell> m_shell;
    QStringList m_boxes;
    QList<ToolContext> m_contexts; // what each view's window was given
    QStringList m_requests;        // "ID" or "ID without assistant", per window made
    int m_signOns = 0;
};

void tst_ProgramShell::initTestCase()
{
    qputenv("PILVARO_REGISTRY", QFile::encodeName(m_registryDir.filePath("registry.db")));
    qApp->setQuitOnLastWindowClosed(false);
    QVERIFY(HostSimulator::initHost(m_hostDir.path(), nullptr));
    m_host = std::make_unique<HostSimulator>(m_hostDir.path());
    QVERIFY(m_host->addUser(user, password));
    QVERIFY(m_host->start());
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    family.writeString(QStringLiteral("InstallDir"), m_hostDir.path());
    Registry system;
    QVERIFY(system.openKey(HostSystems::key(systemName), true));
    system.writeInteger(QStringLiteral("CommType"), 1);
    system.writeString(QStringLiteral("IpAddress"), QStringLiteral("127.0.0.1"));
    system.writeString(QStringLiteral("Port"), QString::number(m_host->port()));
}

void tst_ProgramShell::init()
{
    m_boxes.clear();
    m_contexts.clear();
    m_requests.clear();
    m_signOns = 0;
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return Dialogs::Ok;
    });
    Dialogs::setModalHook([](QDialog *dialog) -> int {
        if (auto *chooser = qobject_cast<TConnectForm *>(dialog)) {
            chooser->SpeedButton1Click();
            return chooser->result();
        }
        if (auto *login = qobject_cast<TLogin *>(dialog)) {
            login->SysUser->setText(user);
            login->SysPwd->setText(password);
            login->Button1Click();
            return login->result();
        }
        return QDialog::Rejected;
    });
}

void tst_ProgramShell::cleanup()
{
    m_shell.reset();
    Dialogs::setResponder({});
    Dialogs::setModalHook({});
    QVERIFY(m_host->query(QStringLiteral("YKDATA"), QStringLiteral("DELETE FROM YKPRIVUSR")).ok);
}

ProgramDescription tst_ProgramShell::ledgerProgram()
{
    ProgramDescription program;
    program.texts.caption = QStringLiteral("Ledger");
    program.views.addAccess(QStringLiteral("LEDGER"), {QStringLiteral("LEDGER")}, refusal);
    program.views.addAccess(QStringLiteral("NOTES"), {}, QString());
    for (const QString &id : {QStringLiteral("LEDGER"), QStringLiteral("NOTES")}) {
        program.views.addView(id, ViewRegistry::Placement::MdiChild, [this](const ViewRequest &request, QWidget *) {
            m_contexts << request.context;
            m_requests << request.id + (request.assistant ? "" : " without assistant");
            return new QLabel(request.id);
        });
    }
    program.buildMenus = [](ProgramShell &shell) {
        QMenu *books = shell.menuBar()->addMenu(QStringLiteral("&Books"));
        shell.addCommand(books, QStringLiteral("OpenLedger"), QStringLiteral("&Ledger"),
                         [&shell] { shell.openCheckedView(QStringLiteral("LEDGER")); });
    };
    program.afterSignOn = [this](ProgramShell &) { ++m_signOns; };
    return program;
}

std::unique_ptr<ProgramShell> tst_ProgramShell::startSignedOn(const std::function<void(ViewRegistry &)> &moreIds)
{
    ProgramDescription program = ledgerProgram();
    if (moreIds)
        moreIds(program.views);
    auto shell = std::make_unique<ProgramShell>(std::move(program));
    shell->MainTimerTimer();
    return shell;
}

QStringList tst_ProgramShell::openViews() const
{
    QStringList names;
    for (const QMdiSubWindow *child : m_shell->MdiArea->subWindowList(QMdiArea::CreationOrder))
        names << child->objectName();
    return names;
}

void tst_ProgramShell::opensBothViewsThroughItsDispatcher()
{
    m_shell = startSignedOn();
    QVERIFY(m_shell->SystemList->ActSystem());
    QCOMPARE(m_shell->windowTitle(), QStringLiteral("Ledger - ") + systemName);
    QCOMPARE(m_signOns, 1);

    m_shell->findChild<QAction *>(QStringLiteral("OpenLedger"))->trigger();
    QVERIFY(m_shell->ActivateView(QStringLiteral("notes")));
    QVERIFY(!m_shell->ActivateView(QStringLiteral("JOURNAL"))); // not a view of this program

    QCOMPARE(openViews(), (QStringList{"LEDGER", "NOTES"}));
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(m_contexts.size(), 2);
    for (const ToolContext &context : std::as_const(m_contexts)) {
        QCOMPARE(context.system, systemName);
        QCOMPARE(context.programLibrary, HostSimulator::programLibrary());
        QVERIFY(context.checkPriv(QStringLiteral("LEDGER")));
    }
    // A second request brings the open window to the front.
    m_shell->ActivateView(QStringLiteral("LEDGER"));
    QCOMPARE(openViews(), (QStringList{"LEDGER", "NOTES"}));
    QCOMPARE(m_shell->MdiArea->activeSubWindow()->objectName(), QStringLiteral("LEDGER"));
}

void tst_ProgramShell::privilegeRefusedByTheHostKeepsItsViewClosed()
{
    QVERIFY(m_host->query(QStringLiteral("YKDATA"),
                          QStringLiteral("INSERT INTO YKPRIVUSR VALUES ('LEDGER', '%1', 'NO')").arg(user))
                .ok);
    m_shell = startSignedOn();
    QVERIFY(m_shell->SystemList->ActSystem());

    m_shell->findChild<QAction *>(QStringLiteral("OpenLedger"))->trigger();
    QVERIFY(!m_shell->ActivateView(QStringLiteral("LEDGER")));
    QVERIFY(m_shell->ActivateView(QStringLiteral("NOTES")));

    QCOMPARE(m_boxes, (QStringList{refusal, refusal}));
    QCOMPARE(openViews(), QStringList{"NOTES"});
    QVERIFY(!m_contexts.first().checkPriv(QStringLiteral("LEDGER")));
}

void tst_ProgramShell::anotherProgramsIdsOpenNothing_data()
{
    QTest::addColumn<QString>("id");
    for (const char *id : {"HELP", "IDXWIZ", "ASSIST", "PEXPLAIN", "DBEXPLORER", "SQL2", "ANZMGR"})
        QTest::newRow(id) << QString::fromLatin1(id);
}

// The dispatcher knows no program's view ids: what the database program does with these
// is its own description's, so in another program they are unknown ids.
void tst_ProgramShell::anotherProgramsIdsOpenNothing()
{
    QFETCH(QString, id);
    m_shell = startSignedOn();
    QVERIFY(m_shell->SystemList->ActSystem());
    m_shell->ActivateView(QStringLiteral("NOTES"));
    m_shell->ActivateView(QStringLiteral("LEDGER"));

    QVERIFY(!m_shell->ActivateView(id));
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(openViews(), (QStringList{"NOTES", "LEDGER"}));
    QCOMPARE(m_shell->MdiArea->activeSubWindow()->objectName(), QStringLiteral("LEDGER"));
}

void tst_ProgramShell::itsOwnIdRulesComeFromItsDescription()
{
    int totals = 0;
    bool ledgerGranted = false;
    int prompts = 0;
    m_shell = startSignedOn([&](ViewRegistry &views) {
        views.addAlias(QStringLiteral("JOURNAL"), QStringLiteral("NOTES"), false);
        views.addAction(QStringLiteral("TOTALS"), [&](const ViewDispatcher &dispatcher) {
            ++totals;
            ledgerGranted = dispatcher.granted(QStringLiteral("LEDGER"));
        });
        views.addStandIn(QStringLiteral("SUMMARY"), QStringLiteral("NOTES"));
        views.addAccess(QStringLiteral("LEDGER2"), {QStringLiteral("LEDGER")}, refusal);
        views.setFurtherView(QStringLiteral("LEDGER"), QStringLiteral("LEDGER2"));
        views.setReusePrompt(QStringLiteral("LEDGER"), [&](QWidget *) {
            ++prompts;
            return false;
        });
    });
    QVERIFY(m_shell->SystemList->ActSystem());

    QVERIFY(m_shell->ActivateView(QStringLiteral("journal")));
    QVERIFY(!m_shell->ActivateView(QStringLiteral("TOTALS")));
    QCOMPARE(m_shell->ActivateView(QStringLiteral("SUMMARY")), m_shell->ActivateView(QStringLiteral("NOTES")));
    QVERIFY(m_shell->ActivateView(QStringLiteral("LEDGER")));
    QVERIFY(m_shell->ActivateView(QStringLiteral("LEDGER")));

    QCOMPARE(totals, 1);
    QVERIFY(ledgerGranted);
    QCOMPARE(prompts, 1);
    QCOMPARE(m_requests, (QStringList{"NOTES without assistant", "LEDGER", "LEDGER2 without assistant"}));
    // A further window is left unnamed so that each request opens another one.
    QCOMPARE(openViews(), (QStringList{"NOTES", "LEDGER", ""}));
    QCOMPARE(m_boxes, QStringList());
}

QTEST_MAIN(tst_ProgramShell)
#include "tst_ProgramShell.moc"

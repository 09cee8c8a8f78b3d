/*
 * Drives a ViewDispatcher over a real QMdiArea, a PrivilegeGate and a ViewRegistry filled by
 * DatabaseShell::addViewTable, and checks which ids open a subwindow, come to the front, run a
 * command or only show a box. init builds a fresh area, gate, registry and dispatcher for each
 * test. It swaps the dialog responder for one that records each box's text and answers Ok, and
 * registers six ids with a factory that logs every call to m_created. Tests then set the gate's
 * server level and rows through grant, call ActivateView, and compare m_created, m_boxes and the
 * subwindows listed by openNames or by the area.
 */
#include "programs/database/shell/DatabaseShell.h"
#include "clientshell/PrivilegeGate.h"
#include "clientshell/ViewDispatcher.h"
#include "clientshell/ViewRegistry.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <QtTest>

using Rows = QList<PrivilegeGate::Row>;

class tst_ViewDispatcher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void checkPriv_data();
    void checkPriv();
    void opensOnceThenBringsToFront();
    void opensAtItsSizeInsideTheArea_data();
    void opensAtItsSizeInsideTheArea();
    void opensFillingTheAreaBesideAMaximisedWindow();
    void refusedPrivilegeOpensNothing_data();
    void refusedPrivilegeOpensNothing();
    void autoDbaOpensOnlyWhenAvailable();
    void explainAsksBeforeASecondWindow_data();
    void explainAsksBeforeASecondWindow();
    void analysisManagerFindsTheResultWindow();
    void createIndexNeedsEitherRight_data();
    void createIndexNeedsEitherRight();
    void unknownIdDoesNothing();
    void unbuiltToolSaysSoOnceGranted_data();
    void unbuiltToolSaysSoOnceGranted();

private:
    void registerView(const QString &id);
    void grant(const Rows &rows);
    QStringList openNames() const;

    std::unique_ptr<QMdiArea> m_area;
    PrivilegeGate m_gate;
    ViewRegistry m_registry;
    std::unique_ptr<ViewDispatcher> m_dispatcher;
    // Text of every box shown through Dialogs while the test runs, in order; the responder set in
    // init answers each with Ok.
    QStringList m_boxes;
    QStringList m_created; // "ID" or "ID without assistant", per factory call
};

void tst_ViewDispatcher::init()
{
    m_area = std::make_unique<QMdiArea>();
    m_area->show();
    // activeSubWindow only reports a subwindow while the area's window is active, and several
    // tests compare it.
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
    m_gate = PrivilegeGate();
    m_registry = ViewRegistry();
    DatabaseShell::addViewTable(m_registry);
    // The dispatcher keeps the area pointer, so cleanup must destroy it before the area.
    m_dispatcher = std::make_unique<ViewDispatcher>(m_area.get(), m_gate, m_registry);
    m_boxes.clear();
    m_created.clear();
    // Boxes are answered at once instead of waiting for a user, so refusals become plain strings
    // the tests can compare.
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return Dialogs::Ok;
    });
    // These registrations come after addViewTable, and the tests expect these six ids to be built
    // by the recording factory rather than the shell's own.
    for (const char *id : {"DBE", "IDXADV", "DATACOL", "ANZDETAIL", "EXPLAIN", "AUTODBA"})
        registerView(QString::fromLatin1(id));
}

void tst_ViewDispatcher::cleanup()
{
    // Cleared so that no box shown after the test reaches a lambda bound to this object.
    Dialogs::setResponder({});
    m_dispatcher.reset();
    m_area.reset();
}

void tst_ViewDispatcher::registerView(const QString &id)
{
    // Each call logs the request's id, suffixed when the request carries no assistant; for
    // example, a SQL2 request without one logs "SQL2 without assistant". The returned widget is
    // titled with that id.
    m_registry.addView(id, ViewRegistry::Placement::MdiChild,
                       [this](const ViewRequest &request, QWidget *) {
                           m_created << request.id
                                            + (request.assistant ? "" : " without assistant");
                           auto *window = new QWidget;
                           window->setWindowTitle(request.id);
                           return window;
                       });
}

// A host level that keeps privileges, with these rows.
void tst_ViewDispatcher::grant(const Rows &rows)
{
    // A level at or above DBA1.0.002, so the rows are honoured; checkPriv_data shows that
    // DBA1.0.001 grants everything whatever the rows say.
    m_gate.setServerVersion(QStringLiteral("DBA4.0.001"));
    m_gate.setRows(rows);
}

QStringList tst_ViewDispatcher::openNames() const
{
    QStringList names;
    // The dispatcher's children come in the order their windows were opened, as the tests compare;
    // each is named by its view id, or left unnamed.
    for (const QMdiSubWindow *child : m_dispatcher->children())
        names << child->objectName();
    return names;
}

void tst_ViewDispatcher::opensAtItsSizeInsideTheArea_data()
{
    QTest::addColumn<QSize>("asked"); // invalid: the window asks nothing, its content decides
    QTest::addColumn<QSize>("shown");
    QTest::newRow("its own size") << QSize(700, 450) << QSize(700, 450);
    QTest::newRow("its content") << QSize() << QSize(520, 330);
    // An invalid expected size means the subwindow must fill the viewport instead.
    QTest::newRow("larger than the area") << QSize(1600, 1200) << QSize();
    QTest::newRow("wider than the area") << QSize(1600, 300) << QSize();
}

// The console and the index manager opened at their layouts' smallest size and partly
// outside the frame.
void tst_ViewDispatcher::opensAtItsSizeInsideTheArea()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, shown);
    // The area is 900x650, so 700x450 fits, while 1600x1200 and the 1600-wide row do not and must
    // fill it.
    m_area->resize(900, 650);
    // A window opened before moves the next one's cascade down and right.
    m_dispatcher->ActivateView(QStringLiteral("DBE"));
    // Re-registering IDXADV replaces the recording factory for this test only. With zero margins,
    // the label's 520x330 minimum is the window's own size when nothing is asked.
    m_registry.addView(QStringLiteral("IDXADV"), ViewRegistry::Placement::MdiChild,
                       [asked](const ViewRequest &, QWidget *) {
                           auto *window = new QWidget;
                           auto *content = new QLabel(QStringLiteral("content"));
                           content->setMinimumSize(520, 330);
                           auto *layout = new QVBoxLayout(window);
                           layout->setContentsMargins(0, 0, 0, 0);
                           layout->addWidget(content);
                           if (asked.isValid())
                               window->resize(asked);
                           return window;
                       });
    QWidget *window = m_dispatcher->ActivateView(QStringLiteral("IDXADV"));
    QVERIFY(window);
    const QMdiSubWindow *child = m_dispatcher->children().last();
    QCOMPARE(child->objectName(), QStringLiteral("IDXADV"));
    if (shown.isValid())
        QCOMPARE(window->size(), shown);
    else
        QCOMPARE(child->size(), m_area->viewport()->size());
    // On failure, the message shows the subwindow's place and size.
    QVERIFY2(m_area->viewport()->rect().contains(child->geometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(child->x()).arg(child->y())
                            .arg(child->width()).arg(child->height())));
}

void tst_ViewDispatcher::opensFillingTheAreaBesideAMaximisedWindow()
{
    m_area->resize(900, 650);
    m_dispatcher->ActivateView(QStringLiteral("DBE"));
    QMdiSubWindow *maximised = m_dispatcher->children().first();
    // With one window maximised, the next one opened is expected to open maximised too.
    maximised->showMaximized();
    m_registry.addView(QStringLiteral("IDXADV"), ViewRegistry::Placement::MdiChild, [](const ViewRequest &, QWidget *) {
        auto *window = new QWidget;
        window->resize(700, 450);
        return window;
    });
    QWidget *window = m_dispatcher->ActivateView(QStringLiteral("IDXADV"));
    QVERIFY(window);
    QMdiSubWindow *child = m_dispatcher->children().last();
    QVERIFY(child->isMaximized());
    QCOMPARE(child->geometry(), m_area->viewport()->rect());
    QCOMPARE(m_area->activeSubWindow(), child);
    // Restored, it is a normal window of its own size inside the area.
    child->showNormal();
    QCOMPARE(window->size(), QSize(700, 450));
    QVERIFY(m_area->viewport()->rect().contains(child->geometry()));
}

void tst_ViewDispatcher::checkPriv_data()
{
    QTest::addColumn<QString>("serverLevel");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("granted");
    const Rows refused = {{"DBE", "NO"}};
    // Cases in turn: a NO row refuses at DBA1.0.002; any lower level grants; only a row for DBE
    // matters; only upper-case NO refuses; the first DBE row decides; blanks around code and value
    // are trimmed; the code's case must match.
    QTest::newRow("AUTH NO refuses") << "DBA1.0.002" << refused << false;
    QTest::newRow("below DBA1.0.002 grants everything") << "DBA1.0.001" << refused << true;
    QTest::newRow("no row grants") << "DBA4.0.001" << Rows{{"SQL", "NO"}} << true;
    QTest::newRow("lower-case no grants") << "DBA4.0.001" << Rows{{"DBE", "no"}} << true;
    QTest::newRow("first row counts")
        << "DBA4.0.001" << Rows{{"DBE", "YES"}, {"DBE", "NO"}} << true;
    QTest::newRow("padded values are trimmed") << "DBA4.0.001" << Rows{{"DBE  ", " NO "}} << false;
    QTest::newRow("code compared exactly") << "DBA4.0.001" << Rows{{"dbe", "NO"}} << true;
}

void tst_ViewDispatcher::checkPriv()
{
    QFETCH(QString, serverLevel);
    QFETCH(Rows, rows);
    QFETCH(bool, granted);
    m_gate.setServerVersion(serverLevel);
    m_gate.setRows(rows);
    QCOMPARE(m_gate.CheckPriv(QStringLiteral("DBE")), granted);
}

void tst_ViewDispatcher::opensOnceThenBringsToFront()
{
    // The lower-case id still opens IDXADV, and the factory logs it as "IDXADV", so ids are
    // matched regardless of case.
    QWidget *advisor = m_dispatcher->ActivateView(QStringLiteral("idxadv"));
    QWidget *explorer = m_dispatcher->ActivateView(QStringLiteral("DBE"));
    QCOMPARE(m_area->activeSubWindow()->objectName(), QStringLiteral("DBE"));
    QCOMPARE(m_area->activeSubWindow()->widget(), explorer);

    // Found by name: no privilege is asked again, even one refused since.
    grant({{"IDXADV", "NO"}});
    QCOMPARE(m_dispatcher->ActivateView(QStringLiteral("IDXADV")), advisor);

    QCOMPARE(m_created, QStringList({"IDXADV", "DBE"}));
    QCOMPARE(openNames(), QStringList({"IDXADV", "DBE"}));
    QCOMPARE(m_area->activeSubWindow()->objectName(), QStringLiteral("IDXADV"));
    // Bringing a window to the front shows no box, not even a refusal.
    QVERIFY(m_boxes.isEmpty());
}

void tst_ViewDispatcher::refusedPrivilegeOpensNothing_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("refusal");
    // Each view here is refused by a code other than its own id (BWSDBINF, DBE, DBPROF). The
    // refusal text is compared exactly, with two blanks after the first sentence except in the
    // autonomic DBA message.
    QTest::newRow("explorer, second right")
        << "DBE" << Rows{{"BWSDBINF", "NO"}}
        << "You are not authorized to use the information explorer.  Contact your "
           "administrator for authorization.";
    QTest::newRow("usage tracking, area right")
        << "DATACOL" << Rows{{"DBE", "NO"}}
        << "You are not authorized to use the database profiler.  Contact your administrator "
           "for authorization.";
    QTest::newRow("analysis results")
        << "ANZDETAIL" << Rows{{"DBPROF", "NO"}}
        << "You are not authorized to use the analysis reports.  Contact your administrator "
           "for authorization.";
    QTest::newRow("autonomic DBA, single blank")
        << "AUTODBA" << Rows{{"AUTODBA", "NO"}}
        << "You are not authorized to use Autonomic DBA assistant. Contact your administrator "
           "for authorization.";
}

void tst_ViewDispatcher::refusedPrivilegeOpensNothing()
{
    QFETCH(QString, view);
    QFETCH(Rows, rows);
    QFETCH(QString, refusal);
    grant(rows);
    // A refusal returns nullptr, shows exactly one box, calls no factory and leaves the area
    // empty.
    QCOMPARE(m_dispatcher->ActivateView(view), nullptr);
    QCOMPARE(m_boxes, QStringList{refusal});
    QVERIFY(m_created.isEmpty());
    QVERIFY(m_area->subWindowList().isEmpty());
}

void tst_ViewDispatcher::autoDbaOpensOnlyWhenAvailable()
{
    QStringList asked;
    bool available = false;
    // Replaces the dispatcher's availability check with one that logs each call and answers with
    // the local flag.
    m_dispatcher->available = [&](const QString &) {
        asked << "availability";
        return available;
    };
    grant({{"AUTODBA", "NO"}});
    m_dispatcher->ActivateView(QStringLiteral("AUTODBA"));
    QVERIFY(asked.isEmpty()); // the privilege comes first
    // With empty rows the privilege is granted, so availability is asked once; the false answer
    // builds nothing.
    grant({});
    m_dispatcher->ActivateView(QStringLiteral("AUTODBA"));
    QCOMPARE(asked.size(), 1);
    QVERIFY(m_created.isEmpty());
    available = true;
    m_dispatcher->ActivateView(QStringLiteral("AUTODBA"));
    QCOMPARE(m_created, QStringList{"AUTODBA"});
}

void tst_ViewDispatcher::explainAsksBeforeASecondWindow_data()
{
    QTest::addColumn<bool>("reuse");
    QTest::addColumn<QStringList>("created");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("use existing") << true << QStringList{"EXPLAIN"} << QStringList{"EXPLAIN"};
    // Each declined prompt calls a recording factory with a SQL2 request without assistant, and
    // the subwindow it adds has no object name.
    QTest::newRow("new session")
        << false << QStringList{"EXPLAIN", "SQL2 without assistant", "SQL2 without assistant"}
        << QStringList{"EXPLAIN", "", ""};
}

void tst_ViewDispatcher::explainAsksBeforeASecondWindow()
{
    QFETCH(bool, reuse);
    QFETCH(QStringList, created);
    QFETCH(QStringList, names);
    int asked = 0;
    // Asked twice over three activations: the first one opens EXPLAIN without asking.
    m_registry.setReusePrompt(QStringLiteral("EXPLAIN"), [&](QWidget *) {
        ++asked;
        return reuse;
    });
    for (int i = 0; i < 3; ++i)
        m_dispatcher->ActivateView(QStringLiteral("EXPLAIN"));
    QCOMPARE(asked, 2);
    QCOMPARE(m_created, created);
    QCOMPARE(openNames(), names);
}

void tst_ViewDispatcher::analysisManagerFindsTheResultWindow()
{
    m_dispatcher->ActivateView(QStringLiteral("ANZDETAIL"));
    m_dispatcher->ActivateView(QStringLiteral("DBE"));
    // ANZMGR builds nothing here; activating it brings the ANZDETAIL window, opened earlier, back
    // to the front.
    m_dispatcher->ActivateView(QStringLiteral("ANZMGR"));
    QCOMPARE(m_created, QStringList({"ANZDETAIL", "DBE"}));
    QCOMPARE(m_area->activeSubWindow()->objectName(), QStringLiteral("ANZDETAIL"));
}

void tst_ViewDispatcher::createIndexNeedsEitherRight_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("opened");
    // Refusing CRTIDX alone still runs the command through CRTIDXSCR; refusing DBE blocks it
    // whatever the other rows say.
    QTest::newRow("script right suffices") << Rows{{"CRTIDX", "NO"}} << true;
    QTest::newRow("neither right") << Rows{{"CRTIDX", "NO"}, {"CRTIDXSCR", "NO"}} << false;
    QTest::newRow("no area right") << Rows{{"DBE", "NO"}} << false;
}

void tst_ViewDispatcher::createIndexNeedsEitherRight()
{
    QFETCH(Rows, rows);
    QFETCH(bool, opened);
    int runs = 0;
    m_registry.addCommand(ViewRegistry::Command::CreateIndex, [&](const ToolContext &, QWidget *) { ++runs; });
    grant(rows);
    m_dispatcher->ActivateView(QStringLiteral("IDXWIZ"));
    QCOMPARE(runs, opened ? 1 : 0);
    // A box appears exactly when the command did not run; in neither case does a subwindow open.
    QCOMPARE(m_boxes.isEmpty(), opened);
    QVERIFY(m_area->subWindowList().isEmpty());
}

void tst_ViewDispatcher::unknownIdDoesNothing()
{
    QCOMPARE(m_dispatcher->ActivateView(QStringLiteral("NOSUCHVIEW")), nullptr);
    // ASSIST, like an unknown id, returns nullptr and shows no box.
    QCOMPARE(m_dispatcher->ActivateView(QStringLiteral("ASSIST")), nullptr);
    QVERIFY(m_created.isEmpty());
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(m_area->subWindowList().isEmpty());
}

void tst_ViewDispatcher::unbuiltToolSaysSoOnceGranted_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("box");
    const QString notBuilt = "This tool is not part of this version of Pilvaro yet.";
    // The privilege is checked first: a refused RPTMAIN shows the refusal rather than the
    // not-built text. IDXWIZ, with no CreateIndex command added by this test, shows the not-built
    // text.
    QTest::newRow("granted view") << "RPTMAIN" << Rows{} << notBuilt;
    QTest::newRow("refused view") << "RPTMAIN" << Rows{{"DBPROF", "NO"}}
                                  << "You are not authorized to use the analysis reports.  "
                                     "Contact your administrator for authorization.";
    QTest::newRow("create index") << "IDXWIZ" << Rows{} << notBuilt;
}

void tst_ViewDispatcher::unbuiltToolSaysSoOnceGranted()
{
    QFETCH(QString, view);
    QFETCH(Rows, rows);
    QFETCH(QString, box);
    grant(rows);
    m_dispatcher->ActivateView(view);
    QCOMPARE(m_boxes, QStringList{box});
    QVERIFY(m_area->subWindowList().isEmpty());
}

QTEST_MAIN(tst_ViewDispatcher)
#include "tst_ViewDispatcher.moc"

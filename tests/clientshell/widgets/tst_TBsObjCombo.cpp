/*
 * Tests a combo box that fills its items with object names from the host list program YKLSTOBJ,
 * run against a simulated host. One ActiveHost serves most tests; initTestCase creates three QGPL
 * objects on it. init gives each test a fresh combo on that host's connection, and cleanup undoes
 * delays, the extra system and dialog hooks. The tests check the call's parameters, loading once
 * per cleared list, UI state during a slow load, how host messages reach a box, behaviour without
 * a reachable host, and which edits emit userChanged.
 */
#include "clientshell/widgets/TBsObjCombo.h"
#include "hostaccess/TBsComm.h"
#include "platform/InputFilter.h"
#include "tests/fixtures/ActiveHost.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// A system name the shared host does not know until a test configures it; cleanup removes it so
// every row starts without it.
const QString kOffSystem = QStringLiteral("PICKOFF");

// Keeps combo order, so comparisons check the order the host sent, not a sorted one.
QStringList items(const QComboBox &combo)
{
    QStringList names;
    for (int i = 0; i < combo.count(); ++i)
        names.append(combo.itemText(i));
    return names;
}

// A connection of the test's own that signs on when a call needs it.
void prepare(TBsComm &comm, const QString &system)
{
    comm.setSystemName(system);
    comm.setUserId(HostFixture::user());
    comm.setPassword(HostFixture::password());
}

} // namespace

class tst_TBsObjCombo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsMatchingObjectsInHostOrder_data();
    void loadsMatchingObjectsInHostOrder();
    void listIsLoadedOnceUntilCleared();
    void loadKeepsUserInterfaceAlive();
    void hostErrorShowsItsText_data();
    void hostErrorShowsItsText();
    void nothingLoadedUntilHostReachable_data();
    void nothingLoadedUntilHostReachable();
    void userEditsAloneSignalChange_data();
    void userEditsAloneSignalChange();

private:
    // Only YKLSTOBJ calls count, so anything else in the host's log cannot change the counts.
    QList<ReceivedCall> listCalls() const;

    // Lives for the whole run, so the tables from initTestCase exist in every test.
    std::unique_ptr<ActiveHost> m_host;
    std::unique_ptr<TBsObjCombo> m_combo;
};

void tst_TBsObjCombo::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    // The fixture reports startup failure as text; failing here stops every test.
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
    HostSimulator &host = m_host->host();
    // PICKT2 is created before PICKT1, yet the expected lists put PICKT1 first, so creation order
    // is not what gets checked.
    QVERIFY(host.query("QGPL", "CREATE TABLE QGPL.PICKT2 (A INTEGER)").ok);
    QVERIFY(host.query("QGPL", "CREATE TABLE QGPL.PICKT1 (A INTEGER)").ok);
    // The view is a *FILE object but not PF, so only the *ALL subtype row lists it.
    QVERIFY(host.query("QGPL", "CREATE VIEW QGPL.PICKV AS SELECT A FROM QGPL.PICKT1").ok);
}

void tst_TBsObjCombo::init()
{
    // Clearing the log makes every call count belong to the current test.
    m_host->clearLog();
    m_combo = std::make_unique<TBsObjCombo>();
    m_combo->System = m_host->connection();
    m_combo->show();
}

void tst_TBsObjCombo::cleanup()
{
    m_combo.reset();
    // Undoes the 300 ms delay from loadKeepsUserInterfaceAlive so later tests run at full speed.
    m_host->faults().setDelay(0);
    HostFixture::removeSystem(kOffSystem);
    Dialogs::setResponder({});
    Dialogs::setModalHook({});
}

QList<ReceivedCall> tst_TBsObjCombo::listCalls() const
{
    QList<ReceivedCall> calls;
    for (const ReceivedCall &call : m_host->host().calls()) {
        if (call.program == QLatin1String("YKLSTOBJ"))
            calls.append(call);
    }
    return calls;
}

void tst_TBsObjCombo::loadsMatchingObjectsInHostOrder_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("subtype");
    QTest::addColumn<QString>("sentSubtype");
    QTest::addColumn<QStringList>("names");

    // An empty subtype is sent as *ALL, and the combo's own ObjectSubtype is rewritten to *ALL
    // too.
    QTest::newRow("libraries of QSYS, empty subtype sent as *ALL")
        << "QSYS" << "*LIB" << "" << "*ALL"
        << QStringList{"QSYS", "YKPGM", "YKDATA", "QGPL", "SAMPLE", "JDESYS"};
    QTest::newRow("job descriptions of the library list")
        << "*LIBL" << "*JOBD" << "" << "*ALL" << QStringList{"YKAUTODBA", "YKJOBD", "YKTCP", "QDFTJOBD"};
    QTest::newRow("physical files of a library only")
        << "QGPL" << "*FILE" << "PF" << "PF" << QStringList{"PICKT1", "PICKT2"};
    QTest::newRow("every file of a library")
        << "QGPL" << "*FILE" << "*ALL" << "*ALL" << QStringList{"PICKT1", "PICKT2", "PICKV"};
    // No matching objects still makes one call and leaves the list empty.
    QTest::newRow("no object of that type") << "QGPL" << "*OUTQ" << "" << "*ALL" << QStringList{};
}

void tst_TBsObjCombo::loadsMatchingObjectsInHostOrder()
{
    QFETCH(QString, library);
    QFETCH(QString, type);
    QFETCH(QString, subtype);
    QFETCH(QString, sentSubtype);
    QFETCH(QStringList, names);
    m_combo->LibraryName = library;
    m_combo->ObjectType = type;
    m_combo->ObjectSubtype = subtype;
    // Set before loading to show that filling the items leaves the edit text alone.
    m_combo->setEditText("*NONE");

    m_combo->DropDownHit();

    QCOMPARE(items(*m_combo), names);
    QCOMPARE(m_combo->ObjectSubtype, sentSubtype);
    QCOMPARE(m_combo->currentText(), QString("*NONE"));
    const QList<ReceivedCall> calls = m_host->host().calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].program, QString("YKLSTOBJ"));
    QCOMPARE(calls[0].library, QString("*LIBL"));
    QCOMPARE(calls[0].parameterNames, QStringList({"LIBRARY", "OBJTYPE", "OBJSUBTYPE"}));
    // Each parameter is padded with spaces to 10 characters, e.g. "QSYS" plus six spaces.
    QCOMPARE(calls[0].parameters.value("LIBRARY"), library.leftJustified(10));
    QCOMPARE(calls[0].parameters.value("OBJTYPE"), type.leftJustified(10));
    QCOMPARE(calls[0].parameters.value("OBJSUBTYPE"), sentSubtype.leftJustified(10));
}

void tst_TBsObjCombo::listIsLoadedOnceUntilCleared()
{
    m_combo->LibraryName = "QSYS";
    m_combo->ObjectType = "*LIB";

    // Only the first popup loads; later popups and DropDownHit leave the filled list as it is.
    m_combo->showPopup();
    QVERIFY(m_combo->view()->isVisible());
    m_combo->hidePopup();
    m_combo->showPopup();
    m_combo->hidePopup();
    m_combo->DropDownHit();
    QCOMPARE(listCalls().size(), 1);
    QCOMPARE(m_combo->count(), 6);

    // A tool that changes what is listed clears the items.
    m_combo->ObjectType = "*JOBD";
    m_combo->LibraryName = "*LIBL";
    // Clearing the items is what makes the next popup load again with the new library and type.
    m_combo->clear();
    m_combo->showPopup();
    m_combo->hidePopup();
    QCOMPARE(listCalls().size(), 2);
    QCOMPARE(items(*m_combo), QStringList({"YKAUTODBA", "YKJOBD", "YKTCP", "QDFTJOBD"}));
}

void tst_TBsObjCombo::loadKeepsUserInterfaceAlive()
{
    m_combo->LibraryName = "QSYS";
    m_combo->ObjectType = "*LIB";
    // The delay keeps the call running long enough for the zero timer below to fire mid-load.
    m_host->faults().setDelay(300);
    bool ranDuringLoad = false;
    bool inputFiltered = false;
    bool busyCursor = false;
    // A zero timer runs on the next event-loop pass, which can only come while DropDownHit is
    // still waiting on the host.
    QTimer::singleShot(0, m_combo.get(), [&] {
        ranDuringLoad = m_combo->ThreadActive();
        inputFiltered = InputFilter::isInstalled();
        const QCursor *cursor = QGuiApplication::overrideCursor();
        busyCursor = cursor && cursor->shape() == Qt::WaitCursor;
    });

    m_combo->DropDownHit();

    QVERIFY(ranDuringLoad);
    QVERIFY(inputFiltered);
    QVERIFY(busyCursor);
    QCOMPARE(m_combo->count(), 6);
    // After the load the thread flag, input filter and busy cursor are all gone again.
    QVERIFY(!m_combo->ThreadActive());
    QVERIFY(!InputFilter::isInstalled());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_TBsObjCombo::hostErrorShowsItsText_data()
{
    QTest::addColumn<bool>("namesFirst");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("callsAfterNextDropDown");

    // An empty list is loaded again; one with names is not.
    QTest::newRow("message instead of the list") << false << QStringList{} << 2;
    // Names sent before and after the message are all kept.
    QTest::newRow("message between names")
        << true << QStringList{"ALPHA", "BETA", "GAMMA"} << 1;
}

void tst_TBsObjCombo::hostErrorShowsItsText()
{
    QFETCH(bool, namesFirst);
    QFETCH(QStringList, names);
    QFETCH(int, callsAfterNextDropDown);
    // A host of its own: the list program is replaced for this test only.
    HostFixture fixture;
    QVERIFY2(fixture.error().isEmpty(), qPrintable(fixture.error()));
    // The connection reaches this fixture's host through kOffSystem, so its calls land in this
    // fixture's log, not the shared one.
    fixture.configureSystem(kOffSystem);
    TBsComm comm;
    prepare(comm, kOffSystem);
    comm.Connect();
    QVERIFY(comm.Connected());
    const QString text = "Library NOSUCH not found.";
    if (namesFirst) {
        fixture.host().registerProgram("YKLSTOBJ", [text](ProgramCall &call) {
            call.describe({FieldDescription("OBJECTNAME", Wire::RemoteChar, 10)});
            call.addRecord({"ALPHA"});
            call.addRecord({"BETA"});
            call.sendServerMessage("CPF9898", text);
            call.addRecord({"GAMMA"});
        });
    } else {
        // Here the host sends only the message, no names.
        fixture.faults().injectServerMessage(text);
    }
    m_combo->System = &comm;
    m_combo->LibraryName = "NOSUCH";
    m_combo->ObjectType = "*FILE";
    BoxRecorder boxes;
    // Starts true, so a box that never calls onShow fails the check below.
    bool filteredAtBox = true;
    boxes.onShow = [&] { filteredAtBox = InputFilter::isInstalled(); };
    // The box lifts the input filter only while it is up.
    QList<bool> filteredAtName;
    const QObject listening;
    // Records the filter state at each row insert: names go in while input is still filtered.
    connect(m_combo->model(), &QAbstractItemModel::rowsInserted, &listening,
            [&] { filteredAtName.append(InputFilter::isInstalled()); });

    m_combo->DropDownHit();

    // The box shows the message id and text joined by " - ".
    QCOMPARE(boxes.texts, QStringList{"CPF9898 - " + text});
    QVERIFY(!filteredAtBox);
    QCOMPARE(items(*m_combo), names);
    QCOMPARE(filteredAtName, QList<bool>(names.size(), true));
    // An empty list loads again (2 calls), a filled one does not (1); either way no second box
    // appears.
    m_combo->DropDownHit();
    int calls = 0;
    for (const ReceivedCall &call : fixture.host().calls())
        calls += call.program == QLatin1String("YKLSTOBJ") ? 1 : 0;
    QCOMPARE(calls, callsAfterNextDropDown);
    QCOMPARE(boxes.texts.size(), 1);
}

void tst_TBsObjCombo::nothingLoadedUntilHostReachable_data()
{
    QTest::addColumn<bool>("withSystem");
    QTest::addColumn<int>("boxes");

    // Without a system nothing is loaded and no box is shown; a system that cannot connect shows
    // exactly one box.
    QTest::newRow("no system set") << false << 0;
    QTest::newRow("system that cannot be connected") << true << 1;
}

void tst_TBsObjCombo::nothingLoadedUntilHostReachable()
{
    QFETCH(bool, withSystem);
    QFETCH(int, boxes);
    TBsComm comm;
    prepare(comm, kOffSystem);
    m_combo->System = withSystem ? &comm : nullptr;
    m_combo->LibraryName = "QSYS";
    m_combo->ObjectType = "*LIB";
    BoxRecorder recorder;

    m_combo->showPopup();
    m_combo->hidePopup();

    QCOMPARE(m_combo->count(), 0);
    QVERIFY(listCalls().isEmpty());
    QCOMPARE(recorder.texts.size(), boxes);

    m_combo->System = &comm;
    // Configuring the system on the shared host makes the same comm reachable, so the next
    // DropDownHit signs on and loads.
    m_host->configureSystem(kOffSystem);
    m_combo->DropDownHit();
    QCOMPARE(m_combo->count(), 6);
    QCOMPARE(listCalls().size(), 1);
    // A successful load adds no box.
    QCOMPARE(recorder.texts.size(), boxes);
}

void tst_TBsObjCombo::userEditsAloneSignalChange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // Typed text is shown in upper case, special values included.
    QTest::newRow("lower case") << "qgpl" << "QGPL";
    QTest::newRow("special value in mixed case") << "*LibL" << "*LIBL";
    QTest::newRow("upper case") << "SAMPLE" << "SAMPLE";
}

void tst_TBsObjCombo::userEditsAloneSignalChange()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    m_combo->System = nullptr;
    m_combo->addItems({"QGPL", "SAMPLE"});
    QSignalSpy changes(m_combo.get(), &TBsObjCombo::userChanged);

    // Changes made by code emit no userChanged.
    m_combo->setEditText("*NONE");
    m_combo->setCurrentIndex(1);
    QCOMPARE(changes.count(), 0);

    m_combo->lineEdit()->clear();
    QTest::keyClicks(m_combo->lineEdit(), typed);
    QCOMPARE(m_combo->currentText(), shown);
    // One signal per key click: "qgpl" gives 4, the last carrying "QGPL".
    QCOMPARE(changes.count(), typed.size());
    QCOMPARE(changes.last().at(0).toString(), shown);

    // Picking an item with the keyboard is the user's change too.
    m_combo->setCurrentIndex(1);
    changes.clear();
    // Key Up moves from SAMPLE at index 1 to QGPL at index 0, one user change.
    QTest::keyClick(m_combo.get(), Qt::Key_Up);
    QCOMPARE(m_combo->currentText(), QString("QGPL"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.last().at(0).toString(), QString("QGPL"));
}

// QTEST_MAIN creates the application object the shown widgets and override cursor need.
QTEST_MAIN(tst_TBsObjCombo)
#include "tst_TBsObjCombo.moc"

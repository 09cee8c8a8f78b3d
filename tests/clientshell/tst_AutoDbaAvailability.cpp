/*
 * Checks that AutoDbaAvailability::check picks the PTFs to ask for from the OS level, asks the
 * in-process host about each one through YKGETPTF calls, and tells the user in one message box
 * what is missing. It also checks that CheckPTF answers from the host's PTF table. One ActiveHost,
 * made in initTestCase, serves every case, so its PTF table carries over from case to case. Each
 * level case therefore sets the table, clears the call log and only then runs the check, so
 * ptfsAskedFor and the box recorder see that check alone.
 */
#include "clientshell/AutoDbaAvailability.h"
#include "clientshell/CheckPTF.h"
#include "hostaccess/forms/TJoblogDetailsForm.h"
#include "tests/fixtures/ActiveHost.h"

#include <QtTest>

#include <memory>

// The availability test against an in-process host whose PTF table each case fills:
// which PTFs are asked for, in which order, and what the user is told.
class tst_AutoDbaAvailability : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void levelTable_data();
    void levelTable();
    void checkPtfReadsTheHostTable();
    void failedCallCountsAsNotApplied();

private:
    QStringList ptfsAskedFor();
    void setApplied(const QStringList &ptfs, bool applied);

    std::unique_ptr<ActiveHost> m_host;
};

namespace {

// These lists give the order the check is expected to ask in, because the asked lists are compared
// as whole lists.
const QStringList v0502 = {"SI16313", "SI16269", "SI16348", "SI16307",
                           "SI16311", "SI14275", "SI18780"};
const QStringList v0503 = {"SI12938", "SI13432", "SI13245", "SI14274", "SI14782", "SI19716"};

// The list comes with a space before each id, e.g. " SI12938 SI13432", and the text, \r\n
// included, must match the box word for word.
QString missingText(const QString &level, const QString &list)
{
    return "You are on " + level
           + " version of the OS and require following PTFs for Autonomic DBA functionality: "
           + list + ".\r\nAutonomic DBA feature will not be displayed untill all of the PTFs "
                    "are applied.";
}

} // namespace

void tst_AutoDbaAvailability::initTestCase()
{
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
}

void tst_AutoDbaAvailability::setApplied(const QStringList &ptfs, bool applied)
{
    for (const QString &ptf : ptfs) {
        // The product follows the id's prefix: MF34225 goes under 5722999 and SI16313 under
        // 5722SS1, the same products the expected asked lists name.
        const QString product = ptf.startsWith("MF") ? "5722999" : "5722SS1";
        QString error;
        QVERIFY2(m_host->host().setPtfApplied(product, ptf, applied, &error), qPrintable(error));
    }
}

QStringList tst_AutoDbaAvailability::ptfsAskedFor()
{
    QStringList asked;
    // Reads every call logged since the last clearLog and keeps the YKGETPTF ones as
    // "PTF/PRODUCTID/OPTION", e.g. "SI16313/5722SS1/2"; a missing parameter reads as an empty
    // part.
    for (const ReceivedCall &call : m_host->host().calls()) {
        if (call.program == "YKGETPTF") {
            asked << call.parameters.value("PTF") + "/" + call.parameters.value("PRODUCTID") + "/"
                         + call.parameters.value("OPTION");
        }
    }
    return asked;
}

void tst_AutoDbaAvailability::levelTable_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("available");

    QStringList v0502Asked;
    for (const QString &ptf : v0502)
        v0502Asked << ptf + "/5722SS1/2";
    QStringList v0503Asked;
    for (const QString &ptf : v0503)
        v0503Asked << ptf + "/5722SS1/2";
    // Only V05R02M00 asks for the two MF PTFs, and it asks for them before the SI ones.
    const QStringList mfAsked = {"MF34224/5722999/2", "MF34225/5722999/2"};

    QTest::newRow("older release") << "V05R01M00" << QStringList() << QStringList()
                                   << "Autonomic DBA is not supported on V05R01M00 version of the "
                                      "OS. Try again after the upgrade."
                                   << false;
    QTest::newRow("V05R02M00 all applied") << "V05R02M00" << QStringList() << mfAsked + v0502Asked
                                           << QString() << true;
    // Only MF34225 is missing, yet all nine PTFs are still asked for, so the check goes through
    // the whole list rather than stopping at the first gap.
    QTest::newRow("V05R02M00 MF missing")
        << "V05R02M00" << QStringList{"MF34225"} << mfAsked + v0502Asked
        << missingText("V05R02M00", " MF34225") << false;
    // A later V05R02 modification skips the MF PTFs, so only the seven SI ones are asked for.
    QTest::newRow("later V05R02 skips MF") << "V05R02M01" << QStringList{"SI18780"} << v0502Asked
                                           << missingText("V05R02M01", " SI18780") << false;
    QTest::newRow("V05R03 two missing")
        << "V05R03M00" << QStringList{"SI12938", "SI13432"} << v0503Asked
        << missingText("V05R03M00", " SI12938 SI13432") << false;
    QTest::newRow("V05R04 applied") << "V05R04M00" << QStringList() << QStringList{"SI24580/5722SS1/2"}
                                    << QString() << true;
    QTest::newRow("V05R04 missing")
        << "V05R04M00" << QStringList{"SI24580"} << QStringList{"SI24580/5722SS1/2"}
        << missingText("V05R04M00", " SI24580") << false;
    QTest::newRow("later release asks nothing") << "V06R01M00" << QStringList() << QStringList()
                                                << QString() << true;
}

void tst_AutoDbaAvailability::levelTable()
{
    QFETCH(QString, level);
    QFETCH(QStringList, missing);
    QFETCH(QStringList, asked);
    QFETCH(QString, message);
    QFETCH(bool, available);

    // Every PTF that any row asks for is first marked applied, which undoes the previous row's
    // missing ones; then only this row's missing ones are cleared.
    setApplied(QStringList{"MF34224", "MF34225", "SI24580"} + v0502 + v0503, true);
    setApplied(missing, false);
    // The log is cleared after the table is set, so only the check's own calls are compared; the
    // box recorder is made after that for the same reason.
    m_host->clearLog();
    BoxRecorder boxes;

    QCOMPARE(AutoDbaAvailability::check(m_host->connection(), level), available);
    QCOMPARE(ptfsAskedFor(), asked);
    QCOMPARE(boxes.texts, message.isEmpty() ? QStringList() : QStringList{message});
}

void tst_AutoDbaAvailability::checkPtfReadsTheHostTable()
{
    setApplied({"SI99999"}, true);
    QVERIFY(CheckPTF(m_host->connection(), "SI99999", "5722SS1"));
    QVERIFY(!CheckPTF(m_host->connection(), "SI99999", "5722999")); // another product's PTF of that id
    setApplied({"SI99999"}, false);
    QVERIFY(!CheckPTF(m_host->connection(), "SI99999", "5722SS1"));
    QVERIFY(!CheckPTF(m_host->connection(), "SI00001", "5722SS1")); // never heard of
}

void tst_AutoDbaAvailability::failedCallCountsAsNotApplied()
{
    setApplied({"SI99998"}, true);
    BoxRecorder boxes;
    // Details of the error box reads the joblog from the host: the call is over by then.
    ModalRecorder windows(true);
    // Runs for each recorded modal dialog; only the joblog details form is refreshed, and the
    // refresh sends YKJOBLOGDT to the host.
    windows.inspect = [](QDialog *dialog) {
        if (auto *joblog = qobject_cast<TJoblogDetailsForm *>(dialog))
            joblog->RefreshClick();
    };
    // The injected message makes the next CheckPTF fail; the last line shows that the fault does
    // not stay for later calls.
    m_host->faults().injectServerMessage("CPF9898 Program YKGETPTF ended abnormally.");
    QVERIFY(!CheckPTF(m_host->connection(), "SI99998", "5722SS1"));
    // The failure reaches the user as one error window carrying the server message, not as a
    // message box.
    QCOMPARE(windows.errorTexts.size(), 1);
    QVERIFY(windows.errorTexts.first().contains("CPF9898"));
    QCOMPARE(boxes.texts, QStringList());
    // The joblog is read after the failed call, so its call is the last one the host logged.
    QCOMPARE(m_host->host().calls().last().program, QStringLiteral("YKJOBLOGDT"));
    QVERIFY(CheckPTF(m_host->connection(), "SI99998", "5722SS1"));
}

QTEST_MAIN(tst_AutoDbaAvailability)
#include "tst_AutoDbaAvailability.moc"

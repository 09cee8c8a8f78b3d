/*
 * Drives SignOnRules::decide through a table of sign-on inputs and compares the outcome field by
 * field. Each input is a return code, a server level string, a user name and the privilege rows,
 * which may be absent. The test checks whether the user is admitted and that disconnect is the
 * exact opposite of admitted. It also checks the messages, in their exact order. Rows is an
 * optional list, so privileges that could not be read differ from privileges read as an empty
 * list.
 */
#include "resources/startup/SignOnRules.h"

#include <QtTest>

using Rows = std::optional<QList<PrivilegeGate::Row>>;

// Registering the optional list type lets it be a QTest data column.
Q_DECLARE_METATYPE(Rows)

namespace {

const QString newer = "A newer version of the Pilvaro client is available.  Install the latest version to ensure "
                      "proper operation.";
const QString notAuthorized = "You are not authorized to use Pilvaro on this system.  Contact your administrator for "
                              "authorization.";

// Builds the expected refusal text with the level the server reported spliced in.
QString tooOld(const QString &level)
{
    return "ardova/RESOURCES requires the Quillantrex server to be version DBA2.5.000 or higher. This iSeries is "
           "currently at version " + level + ". You must either install an updated Quillantrex Server on your "
           "iSeries or connect to a different system.";
}

} // namespace

// The decision table of the resources program's sign-on.
class tst_SignOnRules : public QObject
{
    Q_OBJECT

private slots:
    void decide_data();
    void decide();
};

void tst_SignOnRules::decide_data()
{
    QTest::addColumn<int>("returnCode");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("user");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("admitted");
    QTest::addColumn<QStringList>("messages");

    // An engaged but empty list: privileges were read and none apply, unlike Rows() in the last
    // row.
    const Rows none = QList<PrivilegeGate::Row>();
    const Rows granted = QList<PrivilegeGate::Row>{{"CONNECT", "YES"}};
    const Rows denied = QList<PrivilegeGate::Row>{{"DBE", "YES"}, {"CONNECT", "NO"}};

    QTest::newRow("lowest level accepted") << 0 << "DBA2.5.000" << "ALICE" << none << true << QStringList();
    // DBA2.5.000 is admitted and DBA2.4.999 refused, so the lowest accepted level is itself
    // accepted.
    QTest::newRow("level just below refused") << 0 << "DBA2.4.999" << "ALICE" << none << false
                                              << QStringList{tooOld("DBA2.4.999")};
    // Return code 99 adds the newer-client advice but still admits; the next row shows the level
    // check still runs after it.
    QTest::newRow("newer client advised") << 99 << "DBA4.0.000" << "ALICE" << granted << true << QStringList{newer};
    QTest::newRow("advice then too old") << 99 << "DBA2.0.000" << "ALICE" << granted << false
                                         << QStringList{newer, tooOld("DBA2.0.000")};
    // Any other nonzero code, here 7, refuses with the code in the message even though the level
    // and rows would admit.
    QTest::newRow("exchange error") << 7 << "DBA4.0.000" << "ALICE" << granted << false
                                    << QStringList{"An error occurred while exchanging information with the server.  "
                                                   "Check the iSeries joblog for more information.  The error code "
                                                   "is 7."};
    // With no CONNECT row at all the user is admitted.
    QTest::newRow("no CONNECT row lets in") << 0 << "DBA4.0.000" << "ALICE" << none << true << QStringList();
    QTest::newRow("CONNECT refused") << 0 << "DBA4.0.000" << "ALICE" << denied << false
                                     << QStringList{notAuthorized};
    // The same refusing rows that keep ALICE out admit QSECOFR.
    QTest::newRow("QSECOFR always let in") << 0 << "DBA4.0.000" << "QSECOFR" << denied << true << QStringList();
    QTest::newRow("privileges unread") << 0 << "DBA4.0.000" << "ALICE" << Rows() << false
                                       << QStringList{"The privileges of this user could not be read.  Check the "
                                                      "AS/400 joblog for more information."};
}

void tst_SignOnRules::decide()
{
    QFETCH(QString, level);
    QFETCH(int, returnCode);
    QFETCH(QString, user);
    QFETCH(Rows, rows);
    const SignOnRules::Decision decision = SignOnRules::decide({returnCode, level, user, rows});
    QFETCH(bool, admitted);
    QCOMPARE(decision.admitted, admitted);
    // Every row expects disconnect to be the exact opposite of admitted.
    QCOMPARE(decision.disconnect, !decision.admitted);
    QFETCH(QStringList, messages);
    QCOMPARE(decision.messages, messages);
}

// decide is called directly, so the test runs without an application object.
QTEST_APPLESS_MAIN(tst_SignOnRules)
#include "tst_SignOnRules.moc"

/*
 * Checks how PolicyManagers turns the host's report of installed commands into the install and
 * removal dialogs' check boxes, and which host commands those boxes send. The data rows give
 * boxes() a HostList and the install flag and compare the five boxes.
 * commandsOfCheckedEnabledBoxes gives hostCommands() boxes directly.
 */
#include "resources/install/PolicyManagers.h"
#include "resources/templates/HostList.h"

#include <QtTest>

using Box = PolicyManagers::Box;
using Boxes = QList<Box>;

Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(HostList)

namespace {

// Builds a host report with one row per command of PolicyManagers::commands(), in that order. A
// command in the given list gets the program YKRVEXIT and every other one *NONE, so only the
// program column marks which are installed.
HostList installed(const QStringList &commands)
{
    HostList rows{{"COMMAND", "PROGRAM", "LIBRARY"}, {}};
    for (const QString &command : PolicyManagers::commands())
        rows.rows << QStringList{command, commands.contains(command) ? "YKRVEXIT" : "*NONE", "PVPGM"};
    return rows;
}

} // namespace

// The install and removal dialogs' boxes from what the host reports, and the commands
// they send.
class tst_PolicyManagers : public QObject
{
    Q_OBJECT

private slots:
    void boxes_data();
    void boxes();
    void commandsOfCheckedEnabledBoxes();
};

void tst_PolicyManagers::boxes_data()
{
    QTest::addColumn<HostList>("rows");
    QTest::addColumn<bool>("install");
    QTest::addColumn<Boxes>("expected");

    // As these rows read them, a box's first flag is its check and the second its enablement:
    // offered is unchecked and enabled, done is checked and disabled, and unavailable is neither.
    const Box offered{false, true};
    const Box done{true, false};
    const Box unavailable{false, false};
    QTest::newRow("install, all installed") << installed(PolicyManagers::commands()) << true
                                            << Boxes(5, done);
    QTest::newRow("remove, none installed") << installed({}) << false << Boxes(5, unavailable);
    // The two installed commands are second and fourth in commands(). Installing therefore leaves
    // them done and offers the other three, while removing offers only those two.
    QTest::newRow("install, two installed") << installed({"OPNQRYF", "STRSQL"}) << true
                                            << Boxes{offered, done, offered, done, offered};
    QTest::newRow("remove, two installed") << installed({"OPNQRYF", "STRSQL"}) << false
                                           << Boxes{unavailable, offered, unavailable, offered, unavailable};
    // This report names none of the five commands and lacks the LIBRARY column. It leaves every
    // box offered even for removal, unlike the removal row where all five are reported as *NONE.
    QTest::newRow("unreported commands stay offered")
        << HostList{{"COMMAND", "PROGRAM"}, {{"ODBC", "YKRVEXIT"}, {"FTP", "X"}}} << false
        << Boxes{offered, offered, offered, offered, offered};
}

void tst_PolicyManagers::boxes()
{
    QFETCH(HostList, rows);
    QFETCH(bool, install);
    QFETCH(Boxes, expected);
    QCOMPARE(PolicyManagers::boxes(rows, install), expected);
}

void tst_PolicyManagers::commandsOfCheckedEnabledBoxes()
{
    // Only the first and fourth boxes are both checked and enabled, so exactly two commands come
    // back, those of the first and fourth commands.
    const Boxes boxes{{true, true}, {true, false}, {false, true}, {true, true}, {false, false}};
    QCOMPARE(PolicyManagers::hostCommands(boxes, true),
             (QStringList{"ADDRVEXIT FUNCTION(*RUNQRY)", "ADDRVEXIT FUNCTION(*STRSQL)"}));
    QCOMPARE(PolicyManagers::hostCommands(boxes, false),
             (QStringList{"RMVRVEXIT FUNCTION(*RUNQRY)", "RMVRVEXIT FUNCTION(*STRSQL)"}));
    // Boxes that are checked but disabled send nothing.
    QVERIFY(PolicyManagers::hostCommands(Boxes(5, {true, false}), true).isEmpty());
}

QTEST_APPLESS_MAIN(tst_PolicyManagers)
#include "tst_PolicyManagers.moc"

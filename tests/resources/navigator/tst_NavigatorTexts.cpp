/*
 * Checks NavigatorTexts. templates() picks the template names of one exit type from the host's
 * permission list, and assigned() turns one profile's assignments into node texts joined with
 * their time frames.
 */
#include "resources/navigator/NavigatorTexts.h"
#include "resources/templates/HostList.h"

#include <QtTest>

// The texts of the template and assigned-policy nodes, from the host's lists.
class tst_NavigatorTexts : public QObject
{
    Q_OBJECT

private slots:
    void templatesOfOneCommandInListOrder();
    void assignedPoliciesWithTheirFrames();
};

void tst_NavigatorTexts::templatesOfOneCommandInListOrder()
{
    const HostList permissions{{"TEMPLNAME", "TEMPLDESC", "EXITTYPE"},
                               {{"NIGHT", "", "RUNQRY"}, {"SAME", "", "STRSQL"}, {"DAY", "", "RUNQRY"},
                                {"SAME", "", "RUNQRY"}}};
    // Names keep the list's order, and a name listed for two commands appears under each of them.
    // A command with no rows gives an empty list.
    QCOMPARE(NavigatorTexts::templates(permissions, "RUNQRY"), (QStringList{"NIGHT", "DAY", "SAME"}));
    QCOMPARE(NavigatorTexts::templates(permissions, "STRSQL"), QStringList{"SAME"});
    QVERIFY(NavigatorTexts::templates(permissions, "IBMCA").isEmpty());
}

void tst_NavigatorTexts::assignedPoliciesWithTheirFrames()
{
    const QList<Assignment> assignments{{"ALICE", 3, "NIGHT", "RUNQRY"},
                                        {"BOB", 3, "DAY", "RUNQRY"},
                                        {"ALICE", 9, "DAY", "STRSQL"},
                                        {"ALICE", 4, "DAY", "RUNQRY"}};
    const QList<TimeFrame> frames{{3, "Night", "", QTime(22, 0), QTime(6, 0)}, {4, "Day", "", QTime(6, 0), QTime(22, 0)}};
    // Only the three assignments of the first profile come back, in assignment order. Time id 9
    // matches no frame, so that text ends with the separator and nothing after it.
    const auto policies = NavigatorTexts::assigned("ALICE", assignments, frames);
    QStringList texts;
    for (const auto &policy : policies)
        texts << policy.text;
    QCOMPARE(texts, (QStringList{"NIGHT -- Night", "DAY -- ", "DAY -- Day"}));
    // Each result carries its whole assignment, not just the text.
    QCOMPARE(policies.at(1).assignment, (Assignment{"ALICE", 9, "DAY", "STRSQL"}));
}

QTEST_APPLESS_MAIN(tst_NavigatorTexts)
#include "tst_NavigatorTexts.moc"

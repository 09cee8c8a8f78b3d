/*
 * Checks that HostCommand::parse splits a command string into an optional qualifying library, a
 * command name and the values of each keyword, and that malformed strings are refused. parse_data
 * gives each input with the library, name and one keyword's values it must yield. parse first
 * checks validity, printing error() if it fails, then compares each part. Unqualified commands
 * report *LIBL as their library. Unquoted text comes back upper-cased, while quoted text keeps its
 * case and blanks. refuses_data lists strings that parse must mark invalid.
 */
#include "hostsim/commands/HostCommand.h"

#include <QtTest>

class tst_HostCommand : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void refuses_data();
    void refuses();
};

void tst_HostCommand::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("qualified name and keyword") << QStringLiteral("CHKOBJ OBJ(sample/orders) OBJTYPE(*FILE)")
                                                << QStringLiteral("*LIBL") << QStringLiteral("CHKOBJ") << QStringLiteral("OBJ")
                                                << QStringList{QStringLiteral("SAMPLE/ORDERS")};
    QTest::newRow("qualified command") << QStringLiteral("ykpgm/autodba action(*start)") << QStringLiteral("YKPGM")
                                       << QStringLiteral("AUTODBA") << QStringLiteral("ACTION") << QStringList{QStringLiteral("*START")};
    QTest::newRow("quoted value keeps case and blanks") << QStringLiteral("SNDPGMMSG MSG('It''s  done (really)')")
                                                        << QStringLiteral("*LIBL") << QStringLiteral("SNDPGMMSG")
                                                        << QStringLiteral("MSG") << QStringList{QStringLiteral("It's  done (really)")};
    QTest::newRow("list of values") << QStringLiteral("CHGJOB LOG(4 00 *SECLVL)") << QStringLiteral("*LIBL") << QStringLiteral("CHGJOB")
                                    << QStringLiteral("LOG")
                                    << QStringList{QStringLiteral("4"), QStringLiteral("00"), QStringLiteral("*SECLVL")};
    // CMD's value splits only at blanks outside parentheses; the inner parentheses and quoted text
    // stay as written, so 'a' keeps its lower case.
    QTest::newRow("nested parentheses") << QStringLiteral("SBMJOB CMD(CALL PGM(X) PARM('a')) JOB(J1)") << QStringLiteral("*LIBL")
                                        << QStringLiteral("SBMJOB") << QStringLiteral("CMD")
                                        << QStringList{QStringLiteral("CALL"), QStringLiteral("PGM(X)"), QStringLiteral("PARM('a')")};
    // A keyword the command lacks yields an empty list while the command itself stays valid.
    QTest::newRow("keyword missing") << QStringLiteral("DLTF") << QStringLiteral("*LIBL") << QStringLiteral("DLTF")
                                     << QStringLiteral("FILE") << QStringList{};
}

void tst_HostCommand::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, library);
    QFETCH(QString, name);
    QFETCH(QString, keyword);
    QFETCH(QStringList, values);
    const HostCommand command = HostCommand::parse(text);
    QVERIFY2(command.isValid(), qPrintable(command.error()));
    QCOMPARE(command.library(), library);
    QCOMPARE(command.name(), name);
    QCOMPARE(command.values(keyword), values);
}

void tst_HostCommand::refuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    // An eleven-character command name must be refused.
    QTest::newRow("name too long") << QStringLiteral("ABCDEFGHIJK X(1)");
    QTest::newRow("unclosed quote") << QStringLiteral("SNDPGMMSG MSG('oops)");
    QTest::newRow("unclosed parenthesis") << QStringLiteral("CHKOBJ OBJ(A/B");
    // A parenthesised value with no keyword before it must be refused.
    QTest::newRow("value without keyword") << QStringLiteral("CHKOBJ (A/B)");
}

void tst_HostCommand::refuses()
{
    QFETCH(QString, text);
    QVERIFY(!HostCommand::parse(text).isValid());
}

QTEST_APPLESS_MAIN(tst_HostCommand)
#include "tst_HostCommand.moc"

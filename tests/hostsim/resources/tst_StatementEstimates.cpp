// The form by which the governor finds a statement's kept estimate: the values it
// compares become markers of their kind, everything else stays as written.

#include "hostsim/resources/StatementEstimates.h"

#include <QtTest>

class tst_StatementEstimates : public QObject
{
    Q_OBJECT

private slots:
    void formMarksComparedValues_data();
    void formMarksComparedValues();
};

void tst_StatementEstimates::formMarksComparedValues_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("form");
    QTest::newRow("number") << "SELECT * FROM T WHERE ID = 42" << "SELECT * FROM T WHERE ID = ?";
    QTest::newRow("signed and decimal") << "SELECT * FROM T WHERE A >= -1.5E+3 AND B<>7"
                                        << "SELECT * FROM T WHERE A >= ? AND B<>?";
    QTest::newRow("text with quotes and operators")
        << "SELECT * FROM T WHERE NAME = 'O''Brien = 5' AND X = 1" << "SELECT * FROM T WHERE NAME = '?' AND X = ?";
    QTest::newRow("values not compared stay") << "SELECT 1, 'a' FROM T WHERE K IN (1, 2) AND N LIKE 'ab%' FETCH FIRST 10 "
                                                 "ROWS ONLY"
                                              << "SELECT 1, 'a' FROM T WHERE K IN (1, 2) AND N LIKE 'ab%' FETCH FIRST 10 "
                                                 "ROWS ONLY";
    QTest::newRow("names with digits and quoted names") << "SELECT \"A = 1\" FROM LIB2.T1 WHERE C2 = X'00'"
                                                        << "SELECT \"A = 1\" FROM LIB2.T1 WHERE C2 = X'00'";
    QTest::newRow("unfinished literal") << "SELECT * FROM T WHERE A = 'open" << "SELECT * FROM T WHERE A = '?'";
}

void tst_StatementEstimates::formMarksComparedValues()
{
    QFETCH(QString, statement);
    QFETCH(QString, form);
    QCOMPARE(StatementEstimates::formOf(statement), form);
}

QTEST_APPLESS_MAIN(tst_StatementEstimates)
#include "tst_StatementEstimates.moc"

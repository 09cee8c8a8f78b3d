/*
 * Checks that SqlText::quoted wraps text in single quotes and doubles every quote inside it, and
 * that escaped gives the same text without the outer quotes, so quotes in the text never end the
 * literal early.
 */
#include "hostaccess/SqlText.h"

#include <QtTest>

class tst_SqlText : public QObject
{
    Q_OBJECT

private slots:
    void quoted_data();
    void quoted();
};

void tst_SqlText::quoted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");
    QTest::newRow("plain") << "QGPL" << "'QGPL'";
    QTest::newRow("empty") << "" << "''";
    QTest::newRow("quotes doubled") << "O'Neil''s" << "'O''Neil''''s'";
    QTest::newRow("injection stays inside") << "x' OR '1'='1" << "'x'' OR ''1''=''1'";
}

void tst_SqlText::quoted()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QCOMPARE(SqlText::quoted(text), literal);
    QCOMPARE(SqlText::escaped(text), literal.mid(1, literal.size() - 2));
}

QTEST_APPLESS_MAIN(tst_SqlText)
#include "tst_SqlText.moc"

// The repository's local times, one instant after another through one converter, as
// the writer converts them: each the local time the system gives, across the zone's
// changes of offset and of the local day too.

#include "hostsim/usage/LocalTimeText.h"

#include <QtTest>

#include <ctime>

class tst_LocalTimeText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachInstantIsTheSystemsLocalTime_data();
    void eachInstantIsTheSystemsLocalTime();
};

void tst_LocalTimeText::initTestCase()
{
    // Central European time: summer time from the last Sunday of March, 01:00 UTC, to
    // the last Sunday of October, 01:00 UTC.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    ::tzset();
}

void tst_LocalTimeText::eachInstantIsTheSystemsLocalTime_data()
{
    QTest::addColumn<QString>("start"); // UTC
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<int>("steps");
    QTest::newRow("an ordinary hour") << "2026-07-01T12:00:00" << 7001 << 600;
    QTest::newRow("into summer time") << "2026-03-29T00:55:00" << 1003 << 700;
    QTest::newRow("out of summer time") << "2026-10-25T00:59:30" << 250 << 400;
    QTest::newRow("over the change in one step") << "2026-10-25T00:59:59.500" << 600 << 3;
    QTest::newRow("back and forth") << "2026-03-29T01:00:30" << -20000 << 6;
    QTest::newRow("over local midnight") << "2026-07-01T21:59:58" << 333 << 12;
    QTest::newRow("back over local midnight") << "2026-12-31T23:00:01" << -499 << 6;
    QTest::newRow("before 1970") << "1969-12-31T22:59:59.250" << 400 << 5;
}

void tst_LocalTimeText::eachInstantIsTheSystemsLocalTime()
{
    QFETCH(QString, start);
    QFETCH(int, stepMs);
    QFETCH(int, steps);
    LocalTimeText text;
    QDateTime instant = QDateTime::fromString(start, Qt::ISODateWithMs);
    instant.setTimeSpec(Qt::UTC);
    QVERIFY(instant.isValid());
    QVERIFY2(instant.toLocalTime().offsetFromUtc() != 0, "the test's time zone is not in effect");
    for (int i = 0; i < steps; ++i, instant = instant.addMSecs(stepMs)) {
        const QString expected = instant.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        QCOMPARE(text.of(instant), expected);
    }
}

QTEST_GUILESS_MAIN(tst_LocalTimeText)
#include "tst_LocalTimeText.moc"

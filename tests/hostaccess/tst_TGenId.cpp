/*
 * Tests the id generator against an active host fixture. Each GetId call runs YKGENID with the
 * single parameter ID and yields a distinct non-negative id, which is also kept in GlobalId. A
 * server message or a null connection makes GetId return -1 and show the retrieve-failed box,
 * which comes after the host's own message when there is one.
 */
#include "hostaccess/TGenId.h"
#include "platform/Application.h"
#include "tests/fixtures/ActiveHost.h"

#include <QtTest>

namespace {
const QString retrieveFailed = QStringLiteral("Error retrieving object id from the AS/400.");
}

class tst_TGenId : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error())); }
    void init() { m_host.clearLog(); }

    void eachCallGivesANewId();
    void hostMessageGivesMinusOne();
    void noConnectionGivesMinusOne();

private:
    ActiveHost m_host;
};

void tst_TGenId::eachCallGivesANewId()
{
    BoxRecorder boxes;
    TGenId generator(m_host.connection());
    const int first = generator.GetId();
    // A second, separate generator must still get a different id, and each call runs the program
    // once.
    const int second = TGenId(m_host.connection()).GetId();
    QVERIFY(first >= 0);
    QVERIFY(second != first);
    QCOMPARE(generator.GlobalId, first);
    QCOMPARE(m_host.programsCalled(), QStringList(2, QStringLiteral("YKGENID")));
    QCOMPARE(m_host.host().calls().constFirst().parameterNames, QStringList{QStringLiteral("ID")});
    QVERIFY(boxes.texts.isEmpty());
    // No input filter may stay installed once GetId returns.
    QVERIFY(!Application::inputFilter());
}

void tst_TGenId::hostMessageGivesMinusOne()
{
    BoxRecorder boxes;
    m_host.faults().injectServerMessage(QStringLiteral("Id generator locked."));
    QCOMPARE(TGenId(m_host.connection()).GetId(), -1);
    // Two boxes in order: the host's message first, then the generic retrieve failure.
    QCOMPARE(boxes.texts.size(), 2);
    QVERIFY(boxes.texts.first().contains(QLatin1String("Id generator locked.")));
    QCOMPARE(boxes.texts.last(), retrieveFailed);
}

void tst_TGenId::noConnectionGivesMinusOne()
{
    BoxRecorder boxes;
    const int id = TGenId(nullptr).GetId();
    QCOMPARE(id, -1);
    QCOMPARE(boxes.texts, QStringList{retrieveFailed});
    // With no connection, GetId gives up without any host call and shows only the generic box.
    QVERIFY(m_host.host().calls().isEmpty());
}

QTEST_MAIN(tst_TGenId)
#include "tst_TGenId.moc"

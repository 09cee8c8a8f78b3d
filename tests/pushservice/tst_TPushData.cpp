/*
 * Tests TPushData, which sends a table of TCP rows to the host's YKIP program over a signed-on
 * TBsComm, split into calls of whole rows that each fit one request. The YKIP handler records each
 * call's LOCALIP, NUMELEMS and LIST into m_pushed under m_mutex. Before each test, init clears
 * that record and signs on afresh, so tests can check the split and that the bytes arrive
 * unchanged and in order.
 */
#include "hostaccess/TBsComm.h"
#include "hostaccess/wire/CallRequest.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/TcpRows.h"
#include "hostaccess/wire/WireConstants.h"
#include "platform/service/RecordingEventLog.h"
#include "pushservice/ServiceTexts.h"
#include "pushservice/TPushData.h"
#include "tests/fixtures/HostFixture.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTest>

namespace {

const QString systemName = QStringLiteral("SYSP");

// What one YKIP call brought to the host.
struct Pushed
{
    qint64 localIp;
    qint64 rows;
    int listLength;
    QByteArray list;
};

// Rows as a real table has them: small states, ports and process ids, so that most of
// their bytes are zero and every row differs.
QByteArray table(int rows)
{
    // Zero-filled, so every byte that writeRow leaves alone stays zero.
    QByteArray bytes(qsizetype(rows) * TcpRows::RowLength, '\0');
    for (int row = 0; row < rows; ++row) {
        // The third field, 40000 + row, and the last field, row, differ for every row. Lost,
        // doubled or reordered rows would therefore change the joined bytes compared below.
        TcpRows::writeRow(bytes.data() + row * TcpRows::RowLength,
                          {TcpRows::Established, 0x7F000001u, quint32(40000 + row), 0x7F000001u, 9471,
                           quint32(row)});
    }
    return bytes;
}

} // namespace

class tst_TPushData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void requestFillsTheBuffer();
    void tablesAreSplitIntoWholeRows_data();
    void tablesAreSplitIntoWholeRows();
    void hostErrorFailsThePush();
    void noConnectionFailsThePush();

private:
    HostFixture m_host;
    std::unique_ptr<TBsComm> m_connection;
    // Guards m_pushed, which the YKIP handler fills while the test reads it.
    QMutex m_mutex;
    QList<Pushed> m_pushed;
};

void tst_TPushData::initTestCase()
{
    QVERIFY2(m_host.error().isEmpty(), qPrintable(m_host.error()));
    m_host.configureSystem(systemName);
    m_host.host().registerProgram(QStringLiteral("YKIP"), [this](ProgramCall &call) {
        QMutexLocker lock(&m_mutex);
        m_pushed.append({call.number(QStringLiteral("LOCALIP")), call.number(QStringLiteral("NUMELEMS")),
                         call.remoteLength(QStringLiteral("LIST")),
                         call.bytes(QStringLiteral("LIST"))});
    });
}

void tst_TPushData::init()
{
    m_pushed.clear();
    m_connection = std::make_unique<TBsComm>();
    m_connection->setSystemName(systemName);
    m_connection->setUserId(HostFixture::user());
    m_connection->setPassword(HostFixture::password());
    m_connection->Connect();
    QVERIFY(m_connection->Connected());
}

void tst_TPushData::cleanup()
{
    m_connection.reset();
}

// The largest push is one request of 32751 bytes; one row more would not fit.
void tst_TPushData::requestFillsTheBuffer()
{
    // Builds a YKIP request with the same three parameters for the given number of rows, and
    // returns its size in bytes, or -1 when CallRequest::build refuses it.
    const auto requestLength = [](int rows) {
        qint32 ip = 0;
        qint16 count = qint16(rows);
        QByteArray list = table(rows);
        TBsDescriptor parms;
        parms.DefineParm(QStringLiteral("LOCALIP"), &ip, Wire::RemoteLong, 4, Wire::UsageIn);
        parms.DefineParm(QStringLiteral("NUMELEMS"), &count, Wire::RemoteShort, 2, Wire::UsageIn);
        // fromLatin1 maps each byte to one character, so the parameter keeps the table's length.
        QString bytes = QString::fromLatin1(list);
        parms.DefineParm(QStringLiteral("LIST"), &bytes, Wire::RemoteByte, int(list.size()), Wire::UsageIn);
        const auto request = CallRequest::build(QStringLiteral("YKIP"), QStringLiteral("*LIBL"),
                                                false, false, parms);
        return request ? request.value().size() : -1;
    };
    // MaxRowsPerCall rows make exactly 32751 bytes. One row makes FixedRequestLength + 24. One row
    // beyond the maximum cannot be built.
    QCOMPARE(requestLength(TPushData::MaxRowsPerCall), 32751);
    QCOMPARE(requestLength(1), TPushData::FixedRequestLength + 24);
    QCOMPARE(requestLength(TPushData::MaxRowsPerCall + 1), -1);
}

void tst_TPushData::tablesAreSplitIntoWholeRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("calls");
    QTest::newRow("one row") << 1 << QList<int>{1};
    // 1361 rows fit in one call, 1362 rows need a second call for the last row, and 3000 splits
    // into 1361 + 1361 + 278.
    QTest::newRow("1361 rows in one call") << 1361 << QList<int>{1361};
    QTest::newRow("1362 rows") << 1362 << QList<int>{1361, 1};
    QTest::newRow("3000 rows") << 3000 << QList<int>{1361, 1361, 278};
}

void tst_TPushData::tablesAreSplitIntoWholeRows()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, calls);
    RecordingEventLog events;
    TPushData push(events);
    push.setConnection(m_connection.get());
    const QByteArray sent = table(rows);
    // 0 means success. The address goes in unsigned and arrives as the same 32 bits read as a
    // signed value, hence the cast in the check below.
    QCOMPARE(push.pushData(0xC0A8010Au, quint16(rows), sent.constData(), quint32(sent.size())), 0);

    QCOMPARE(m_pushed.size(), calls.size());
    QByteArray received;
    for (int i = 0; i < calls.size(); ++i) {
        QCOMPARE(m_pushed[i].rows, qint64(calls[i]));
        QCOMPARE(m_pushed[i].listLength, calls[i] * TcpRows::RowLength);
        QCOMPARE(m_pushed[i].localIp, qint64(qint32(0xC0A8010Au)));
        received += m_pushed[i].list;
    }
    QCOMPARE(received, sent);
    QVERIFY(events.events().isEmpty());
}

// A server message ends the push: the rest of the table is not sent, and the event
// carries the host's text.
void tst_TPushData::hostErrorFailsThePush()
{
    RecordingEventLog events;
    TPushData push(events);
    push.setConnection(m_connection.get());
    m_host.faults().injectServerMessage(QStringLiteral("CPF9801 Object YKIP not found."));
    const QByteArray sent = table(2000);
    // The first call draws the server message, so pushData returns 1 and no rows of the 2000 reach
    // the handler.
    QCOMPARE(push.pushData(1, 2000, sent.constData(), quint32(sent.size())), 1);
    QVERIFY(m_pushed.isEmpty());
    QVERIFY(push.errorText().contains(QStringLiteral("YKIP not found")));
    QCOMPARE(events.messages(EventLog::Type::Error), QStringList{ServiceTexts::pushFailed(push.errorText())});
}

void tst_TPushData::noConnectionFailsThePush()
{
    RecordingEventLog events;
    TPushData push(events);
    const QByteArray sent = table(1);
    // Without setConnection the push fails and logs exactly one error.
    QCOMPARE(push.pushData(1, 1, sent.constData(), quint32(sent.size())), 1);
    QCOMPARE(events.messages(EventLog::Type::Error).size(), 1);
}

QTEST_MAIN(tst_TPushData)
#include "tst_TPushData.moc"

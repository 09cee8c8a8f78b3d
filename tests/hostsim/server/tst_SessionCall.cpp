// A call's data records are packed into messages as they are added: the messages must
// be byte for byte those that building every record first and packing them gives.

#include "hostsim/server/SessionCall.h"

#include "hostaccess/wire/ReplyBuilder.h"
#include "hostaccess/wire/ReplyReader.h"

#include <QtTest>

namespace {

const QList<FieldDescription> fields{FieldDescription(QStringLiteral("ID"), Wire::RemoteLong, 4),
                                     FieldDescription(QStringLiteral("NAME"), Wire::RemoteChar, 37),
                                     FieldDescription(QStringLiteral("NOTE"), Wire::RemoteVChar, 12)};

// The replies of a call that describes `fields` and adds `count` records, and the
// records as built one by one.
struct Served
{
    QList<QByteArray> replies;
    QList<QByteArray> records;
};

Served serve(int count, const std::function<void(SessionCall &, int)> &addRecord)
{
    Served served;
    SessionCall call(CallRequest(), QStringLiteral("QPGMR"), QStringLiteral("1/QPGMR/QZDASOINIT"), nullptr,
                     [&](const QByteArray &reply) {
                         served.replies.append(reply);
                         return true;
                     });
    call.describe(fields);
    for (int i = 0; i < count; ++i)
        addRecord(call, i);
    call.finish();
    return served;
}

QStringList values(int i)
{
    return {QString::number(i), QStringLiteral("name %1").arg(i), QStringLiteral("n%1").arg(i % 7)};
}

QList<QByteArray> ofType(const QList<QByteArray> &replies, int type)
{
    QList<QByteArray> found;
    for (const QByteArray &reply : replies) {
        if (ReplyReader::replyType(reply).value() == type)
            found.append(reply);
    }
    return found;
}

} // namespace

class tst_SessionCall : public QObject
{
    Q_OBJECT

private slots:
    void recordsPackAsBuiltWhole_data();
    void recordsPackAsBuiltWhole();
    void recordOfAnotherLengthIsRefused();
};

void tst_SessionCall::recordsPackAsBuiltWhole_data()
{
    const int perMessage = (Wire::ReceiveBufferSize - Wire::ReplyHeaderLength) / 53;
    QTest::addColumn<int>("count");
    QTest::newRow("one record") << 1;
    QTest::newRow("one full message") << perMessage;
    QTest::newRow("one record more") << perMessage + 1;
    QTest::newRow("many messages") << 5 * perMessage + 17;
}

void tst_SessionCall::recordsPackAsBuiltWhole()
{
    QFETCH(int, count);
    QList<QByteArray> records;
    const Served served = serve(count, [&](SessionCall &call, int i) {
        records.append(ReplyBuilder::record(fields, values(i)).value());
        // Half of them come encoded, as settled rows do.
        if (i % 2)
            call.addEncodedRecord(records.last());
        else
            call.addRecord(values(i));
    });
    const auto expected = ReplyBuilder::dataRecords(records);
    QVERIFY(expected);
    QCOMPARE(ofType(served.replies, Wire::DataRecordsReply), expected.value());
    QCOMPARE(ofType(served.replies, Wire::EndOfCallReply).size(), 1);
}

// A handler's record that does not match the description is refused alone.
void tst_SessionCall::recordOfAnotherLengthIsRefused()
{
    const QByteArray good = ReplyBuilder::record(fields, values(1)).value();
    const Served served = serve(3, [&](SessionCall &call, int i) {
        call.addEncodedRecord(i == 1 ? good.first(10) : good);
    });
    QCOMPARE(ofType(served.replies, Wire::ServerMessageReply).size(), 1);
    const auto data = ofType(served.replies, Wire::DataRecordsReply);
    QCOMPARE(data, (ReplyBuilder::dataRecords({good}).value() + ReplyBuilder::dataRecords({good}).value()));
}

QTEST_APPLESS_MAIN(tst_SessionCall)
#include "tst_SessionCall.moc"

/*
 * Unit tests of SemaphoreRecords and SemaphoreCall that need no host. They check that append
 * writes 32-bit integers big-endian and that a record list survives CallRequest build and parse as
 * a byte parameter. They check that wholeNumber takes only decimal 32-bit integers with blanks
 * around. They also check that maxRecords is the exact largest list CallRequest::build accepts,
 * and that tooLong gives the refusal text just beyond it.
 */
#include "monitor/locks/SemaphoreCall.h"
#include "monitor/locks/SemaphoreRecords.h"

#include "hostaccess/wire/CallRequest.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"

#include <QtTest>

// The record lists of the semaphore actions: big-endian 32-bit integers that reach the
// request byte for byte (zero bytes included), whole numbers read from grid texts, and
// a limit that is exactly what one request carries.
class tst_SemaphoreRecords : public QObject
{
    Q_OBJECT

private slots:
    void integersGoBigEndian_data();
    void integersGoBigEndian();
    void recordsTravelByteForByte();
    void wholeNumbers_data();
    void wholeNumbers();
    void theLimitIsWhatOneRequestCarries_data();
    void theLimitIsWhatOneRequestCarries();
};

void tst_SemaphoreRecords::integersGoBigEndian_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ten") << 10 << QByteArray::fromHex("0000000a");
    QTest::newRow("three bytes") << 0x010203 << QByteArray::fromHex("00010203");
    // Two's complement: -1 is all ones.
    QTest::newRow("minus one") << -1 << QByteArray::fromHex("ffffffff");
    QTest::newRow("largest") << 2147483647 << QByteArray::fromHex("7fffffff");
}

void tst_SemaphoreRecords::integersGoBigEndian()
{
    QFETCH(qint32, value);
    QFETCH(QByteArray, bytes);
    // The leading "x" shows that append adds at the end rather than replacing the array.
    QByteArray list = QByteArrayLiteral("x");
    SemaphoreRecords::append(list, value);
    QCOMPARE(list, QByteArrayLiteral("x") + bytes);
}

void tst_SemaphoreRecords::recordsTravelByteForByte()
{
    QByteArray bytes;
    // The 0 and -1 put whole 00 and ff bytes in the list, which must reach the request neither cut
    // at a zero nor changed.
    for (const qint32 value : {10, 0, 2, 256, -1, 7})
        SemaphoreRecords::append(bytes, value);
    qint32 option = SemaphoreRecords::PostOption;
    qint32 count = 2;
    // fromLatin1 gives one char per byte with the same code, so the bytes pass into define
    // unchanged.
    QString list = QString::fromLatin1(bytes);
    TBsDescriptor parms;
    SemaphoreCall::define(parms, option, count, list);
    const auto message = CallRequest::build(QStringLiteral("YKSEMWAIT"), QStringLiteral("YKPGM"), false, false, parms);
    QVERIFY(message.isOk());
    const auto request = CallRequest::parse(message.value());
    QVERIFY(request.isOk());
    const int index = request.value().indexOf(QStringLiteral("LIST"));
    QCOMPARE(request.value().parms.at(index).remoteType, qint16(Wire::RemoteByte));
    // The LIST data runs from its offset to the end of the data area, so equality also shows
    // nothing follows it.
    QCOMPARE(request.value().dataArea.mid(request.value().offsetOf(index)), bytes);
    // LISTCOUNT carries the count as given (2), not the six integers the list holds.
    QCOMPARE(request.value().number(QStringLiteral("LISTCOUNT")).value(), 2);
}

void tst_SemaphoreRecords::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint32>("value");
    QTest::newRow("plain") << "42" << true << 42;
    QTest::newRow("blanks around") << " 7 " << true << 7;
    QTest::newRow("negative") << "-3" << true << -3;
    // Written as -2147483647 - 1 because 2147483648 on its own does not fit an int before the
    // minus is applied.
    QTest::newRow("smallest") << "-2147483648" << true << qint32(-2147483647 - 1);
    // One past the largest value is refused, not wrapped or clamped.
    QTest::newRow("beyond 32 bits") << "2147483648" << false << 0;
    QTest::newRow("a fraction") << "1.5" << false << 0;
    QTest::newRow("a word") << "abc" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    // Only decimal digits are read, so a 0x prefix makes the text invalid.
    QTest::newRow("hex") << "0x10" << false << 0;
}

void tst_SemaphoreRecords::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint32, value);
    const auto number = SemaphoreRecords::wholeNumber(text);
    QCOMPARE(number.has_value(), valid);
    // Only a valid text is checked for its value; an invalid one must give no value at all.
    if (valid)
        QCOMPARE(*number, value);
}

void tst_SemaphoreRecords::theLimitIsWhatOneRequestCarries_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<qint32>("option");
    QTest::newRow("delete") << "YKPGM" << SemaphoreRecords::DeleteOption;
    QTest::newRow("post") << "YKPGM" << SemaphoreRecords::PostOption;
    QTest::newRow("post, longer library") << "PRODUCTLIB" << SemaphoreRecords::PostOption;
}

void tst_SemaphoreRecords::theLimitIsWhatOneRequestCarries()
{
    QFETCH(QString, library);
    QFETCH(qint32, option);
    // The library goes in with the option because the request carries it too.
    const int most = SemaphoreRecords::maxRecords(library, option);
    const auto request = [&](int records) {
        qint32 count = records;
        // The list is records times recordLength(option) zero chars, so its length alone decides
        // whether the request fits.
        QString list(records * SemaphoreRecords::recordLength(option), QChar(0));
        TBsDescriptor parms;
        SemaphoreCall::define(parms, option, count, list);
        return CallRequest::build(QStringLiteral("YKSEMWAIT"), library, false, false, parms);
    };
    // most must build and most + 1 must fail: the limit is exact, not just on the safe side.
    QVERIFY(request(most).isOk());
    QVERIFY(!request(most + 1).isOk());
    // At the limit tooLong is empty. One past it, the text names the action by option and gives
    // both counts, for example 8 chosen with at most 7.
    QCOMPARE(SemaphoreRecords::tooLong(library, option, most), QString());
    const QString what = option == SemaphoreRecords::DeleteOption ? QStringLiteral("semaphore sets to delete")
                                                                  : QStringLiteral("jobs to release");
    QCOMPARE(SemaphoreRecords::tooLong(library, option, most + 1),
             QStringLiteral("Too many %1 at once: %2 chosen, at most %3 fit one request to the host.  Nothing was sent.")
                 .arg(what)
                 .arg(most + 1)
                 .arg(most));
}

QTEST_APPLESS_MAIN(tst_SemaphoreRecords)
#include "tst_SemaphoreRecords.moc"

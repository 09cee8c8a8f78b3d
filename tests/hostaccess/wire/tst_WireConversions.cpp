/*
 * Checks how parameters move between local variables and fixed-layout server records. A
 * TBsDescriptor holds TBsParm entries, each tying a local kind and buffer to a remote kind, length
 * and offset; encodeAll and decodeReadBack run each entry's conversion code over one contiguous
 * area. The encode and decode tables trace one field at a time through the LocalVariable fixture.
 * The remaining tests check which codes SetDefaultConversion and SetConversion pick, how
 * DefineParm, Define and describeField place fields, and how names are matched. Recoverable
 * notices such as truncation go to the WireMessages handler installed in init, while range, number
 * and malformed-message failures arrive as a thrown WireError.
 */
#include "hostaccess/wire/FieldDescription.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireError.h"
#include "hostaccess/wire/WireMessages.h"
#include "tests/fixtures/LocalVariable.h"

#include <QTest>

using namespace Wire;

namespace {

// Notice sent through WireMessages when a text is cut to fit its field; the conversion still
// produces bytes.
const QString stringTruncated = QStringLiteral("String truncated during transmission to the server.");
// Notice for the same cut when the local value is a byte array, whatever the remote kind.
const QString byteTruncated = QStringLiteral("Byte string truncated during transmission to the server.");
// Thrown as a WireError, rather than sent as a notice, whenever a number or a definition value
// does not fit.
const QString rangeCheck = QStringLiteral("Range check error.");

} // namespace

class tst_WireConversions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void encode_data();
    void encode();
    void decode_data();
    void decode();

    void defaultConversion_data();
    void defaultConversion();
    void conversionCode_data();
    void conversionCode();
    void missingRoutine();

    void defineParmPlacesParameters();
    void defineParmRangeChecks_data();
    void defineParmRangeChecks();
    void defineOverDescribedField();
    void defineAppendsUnknownName();
    void findParm_data();
    void findParm();
    void readBackTouchesOnlyOutFields();

private:
    QStringList m_messages;
};

void tst_WireConversions::init()
{
    m_messages.clear();
    // Notices are collected instead of shown so each row can compare them; cleanup removes the
    // handler because it captures this object.
    WireMessages::setHandler([this](const QString &text) { m_messages.append(text); });
}

void tst_WireConversions::cleanup()
{
    WireMessages::setHandler({});
}

void tst_WireConversions::encode_data()
{
    QTest::addColumn<int>("localKind");
    QTest::addColumn<int>("localLength");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("remoteKind");
    QTest::addColumn<QByteArray>("field");   // hex; empty when an error is expected
    QTest::addColumn<QString>("outcome");    // the notice shown, or the error thrown

    QTest::newRow("String ABC into Char 10 is blank padded")
        << int(LocalString) << 0 << QVariant("ABC") << int(RemoteChar) << QByteArray("41424320202020202020") << QString();
    QTest::newRow("String of 12 into Char 10 is cut")
        << int(LocalString) << 0 << QVariant("ABCDEFGHIJKL") << int(RemoteChar) << QByteArray("4142434445464748494A") << stringTruncated;
    // 00 03 is the length, then ABC, then two zero bytes that fill the seven-byte field.
    QTest::newRow("String into VChar has its exact length")
        << int(LocalString) << 0 << QVariant("ABC") << int(RemoteVChar) << QByteArray("00034142430000") << QString();
    QTest::newRow("empty String into VChar")
        << int(LocalString) << 0 << QVariant("") << int(RemoteVChar) << QByteArray("0000") << QString();
    // Five bytes leave room for three characters after the two-byte length, so ABCDE becomes ABC
    // with a notice.
    QTest::newRow("String too long for its VChar is cut")
        << int(LocalString) << 0 << QVariant("ABCDE") << int(RemoteVChar) << QByteArray("0003414243") << stringTruncated;
    QTest::newRow("String keeps every byte value")
        << int(LocalString) << 0 << QVariant(QString::fromLatin1("\xE9\xFF")) << int(RemoteVChar) << QByteArray("0002E9FF") << QString();
    QTest::newRow("String 123 into Short")
        << int(LocalString) << 0 << QVariant("123") << int(RemoteShort) << QByteArray("007B") << QString();
    QTest::newRow("String -7 into LongLong")
        << int(LocalString) << 0 << QVariant("-7") << int(RemoteLongLong) << QByteArray("FFFFFFFFFFFFFFF9") << QString();
    QTest::newRow("String 12x into Long is no number")
        << int(LocalString) << 0 << QVariant("12x") << int(RemoteLong) << QByteArray() << "'12x' is not a valid integer value.";
    // 40000 is above 32767, the largest Short.
    QTest::newRow("String 40000 into Short is out of range")
        << int(LocalString) << 0 << QVariant("40000") << int(RemoteShort) << QByteArray() << rangeCheck;
    QTest::newRow("Short -2 into LongLong extends the sign")
        << int(LocalShort) << 0 << QVariant(-2) << int(RemoteLongLong) << QByteArray("FFFFFFFFFFFFFFFE") << QString();
    QTest::newRow("Long -1 into LongLong extends the sign")
        << int(LocalLong) << 0 << QVariant(-1) << int(RemoteLongLong) << QByteArray("FFFFFFFFFFFFFFFF") << QString();
    QTest::newRow("Long 70000 into Short is out of range")
        << int(LocalLong) << 0 << QVariant(70000) << int(RemoteShort) << QByteArray() << rangeCheck;
    QTest::newRow("LongLong past 32 bits into Long is out of range")
        << int(LocalLongLong) << 0 << QVariant(qlonglong(1) << 40) << int(RemoteLong) << QByteArray() << rangeCheck;
    // -300 in sixteen bits is 0xFED4, since 65536 - 300 = 65236.
    QTest::newRow("LongLong that fits into Short")
        << int(LocalLongLong) << 0 << QVariant(-300) << int(RemoteShort) << QByteArray("FED4") << QString();
    QTest::newRow("Long into Char is decimal text")
        << int(LocalLong) << 0 << QVariant(42) << int(RemoteChar) << QByteArray("34322020") << QString();
    QTest::newRow("LongLong into VChar is decimal text")
        << int(LocalLongLong) << 0 << QVariant(-5) << int(RemoteVChar) << QByteArray("00022D350000") << QString();
    // The local length of 5 is sent in full: 00 05, then A B, then three zero bytes, then two more
    // zero bytes filling the nine-byte field.
    QTest::newRow("Char array into VChar travels with its whole length")
        << int(LocalChar) << 5 << QVariant(QByteArray("AB")) << int(RemoteVChar) << QByteArray("000541420000000000") << QString();
    QTest::newRow("Char array into shorter Char is blank padded")
        << int(LocalChar) << 2 << QVariant(QByteArray("AB")) << int(RemoteChar) << QByteArray("41422020") << QString();
    // Only "A" is taken from "A\0C", so the rest of the four-byte field is blanks.
    QTest::newRow("Char array ends at its first zero byte")
        << int(LocalChar) << 4 << QVariant(QByteArray("A\0C", 3)) << int(RemoteChar) << QByteArray("41202020") << QString();
    QTest::newRow("Char array 12 into Char 10 is cut")
        << int(LocalChar) << 12 << QVariant(QByteArray("ABCDEFGHIJKL")) << int(RemoteChar) << QByteArray("4142434445464748494A") << stringTruncated;
    QTest::newRow("Char array into Long as its text")
        << int(LocalChar) << 4 << QVariant(QByteArray("-12")) << int(RemoteLong) << QByteArray("FFFFFFF4") << QString();
    QTest::newRow("Byte array into longer Byte is zero filled")
        << int(LocalByte) << 2 << QVariant(QByteArray("AB")) << int(RemoteByte) << QByteArray("41420000") << QString();
    QTest::newRow("Byte array cut to its field shows the byte notice")
        << int(LocalByte) << 4 << QVariant(QByteArray("ABCD")) << int(RemoteByte) << QByteArray("4142") << byteTruncated;
    // The notice follows the local kind: a byte array cut into a Char field gives the byte notice,
    // not the string notice.
    QTest::newRow("Byte array into Char cut shows the byte notice")
        << int(LocalByte) << 4 << QVariant(QByteArray("ABCD")) << int(RemoteChar) << QByteArray("414243") << byteTruncated;
    QTest::newRow("Byte array into Short is a big-endian integer")
        << int(LocalByte) << 2 << QVariant(QByteArray("\x01\x02", 2)) << int(RemoteShort) << QByteArray("0102") << QString();
    // 00010000 as a big-endian integer is 65536, too large for a Short.
    QTest::newRow("Byte array too wide for Short is out of range")
        << int(LocalByte) << 4 << QVariant(QByteArray("\x00\x01\x00\x00", 4)) << int(RemoteShort) << QByteArray() << rangeCheck;
    QTest::newRow("Short 1 into Byte is a big-endian integer")
        << int(LocalShort) << 0 << QVariant(1) << int(RemoteByte) << QByteArray("00000001") << QString();
    QTest::newRow("Short -1 into Byte extends the sign")
        << int(LocalShort) << 0 << QVariant(-1) << int(RemoteByte) << QByteArray("FFFFFFFF") << QString();
    // The field is one byte wide and 300 needs more than eight bits, so the conversion throws.
    QTest::newRow("Long 300 into Byte 1 is out of range")
        << int(LocalLong) << 0 << QVariant(300) << int(RemoteByte) << QByteArray("00") << rangeCheck;
    // A CStr into a Byte field is padded with blanks, not zeros, the same as into a Char field.
    QTest::newRow("CStr into Byte converts as into Char")
        << int(LocalCStr) << 5 << QVariant(QByteArray("AB")) << int(RemoteByte) << QByteArray("41422020") << QString();
    QTest::newRow("CStr into VChar stops at its terminator")
        << int(LocalCStr) << 8 << QVariant(QByteArray("XYZ")) << int(RemoteVChar) << QByteArray("00035859 5A00") << QString();
}

void tst_WireConversions::encode()
{
    QFETCH(int, localKind);
    QFETCH(int, localLength);
    QFETCH(QVariant, value);
    QFETCH(int, remoteKind);
    QFETCH(QByteArray, field);
    QFETCH(QString, outcome);

    // The field is as long as the expected bytes; an expected error row gives its
    // length by the field of the kind (a number field) or one byte.
    const QByteArray expected = QByteArray::fromHex(field);
    // Error rows expect no bytes, so the field width falls back to the numeric width of the remote
    // kind; all shown error rows use Short or Long, or carry bytes of their own.
    const int numberWidth = remoteKind == RemoteShort ? 2 : remoteKind == RemoteLong ? 4
                          : remoteKind == RemoteLongLong ? 8 : 0;
    const int remoteLength = expected.isEmpty() ? numberWidth : int(expected.size());
    LocalVariable variable(localKind, localLength, value);
    TBsDescriptor descriptor;
    variable.define(descriptor, "P", remoteKind, remoteLength, UsageIn);
    // Only a range check or a text that starts with a quote is thrown; any other expected outcome
    // is a notice, and the bytes are still compared.
    const bool thrown = outcome == rangeCheck || outcome.startsWith('\'');
    try {
        const QByteArray area = descriptor.encodeAll();
        QVERIFY2(!thrown, "the conversion should have failed");
        QCOMPARE(area.toHex(' '), expected.toHex(' '));
        QCOMPARE(m_messages, outcome.isEmpty() ? QStringList() : QStringList{outcome});
    } catch (const WireError &error) {
        QCOMPARE(error.text(), outcome);
    }
}

void tst_WireConversions::decode_data()
{
    QTest::addColumn<QByteArray>("field"); // hex
    QTest::addColumn<int>("remoteKind");
    QTest::addColumn<int>("localKind");
    QTest::addColumn<int>("localLength");
    QTest::addColumn<QVariant>("value");   // the variable afterwards; invalid when an error is expected
    QTest::addColumn<QString>("error");

    QTest::newRow("Char AB and eight blanks keep the blanks in a String")
        << QByteArray("41422020202020202020") << int(RemoteChar) << int(LocalString) << 0 << QVariant("AB        ") << QString();
    // The zero byte at the third position ends the string, so DEF after it is dropped.
    QTest::newRow("a zero byte ends the String")
        << QByteArray("414200444546") << int(RemoteChar) << int(LocalString) << 0 << QVariant("AB") << QString();
    QTest::newRow("VChar into String")
        << QByteArray("0002E9FF0000") << int(RemoteVChar) << int(LocalString) << 0 << QVariant(QString::fromLatin1("\xE9\xFF")) << QString();
    QTest::newRow("Long field into String is decimal text")
        << QByteArray("0000002A") << int(RemoteLong) << int(LocalString) << 0 << QVariant("42") << QString();
    QTest::newRow("Long 70000 into Short is out of range")
        << QByteArray("00011170") << int(RemoteLong) << int(LocalShort) << 0 << QVariant() << rangeCheck;
    QTest::newRow("LongLong past 32 bits into Long is out of range")
        << QByteArray("0000010000000000") << int(RemoteLongLong) << int(LocalLong) << 0 << QVariant() << rangeCheck;
    QTest::newRow("Short -1 into LongLong extends the sign")
        << QByteArray("FFFF") << int(RemoteShort) << int(LocalLongLong) << 0 << QVariant(qlonglong(-1)) << QString();
    // Trailing blanks make the text no number, yet the row below shows that leading blanks are
    // accepted.
    QTest::newRow("Char 12 and blanks into Long is no number")
        << QByteArray("31322020") << int(RemoteChar) << int(LocalLong) << 0 << QVariant() << "'12  ' is not a valid integer value.";
    QTest::newRow("Char with leading blanks into Long")
        << QByteArray("20202D39") << int(RemoteChar) << int(LocalLong) << 0 << QVariant(qlonglong(-9)) << QString();
    QTest::newRow("VChar 40000 into Short is out of range")
        << QByteArray("00053430303030") << int(RemoteVChar) << int(LocalShort) << 0 << QVariant() << rangeCheck;
    QTest::newRow("Byte field into Long is a big-endian integer")
        << QByteArray("00000100") << int(RemoteByte) << int(LocalLong) << 0 << QVariant(qlonglong(256)) << QString();
    QTest::newRow("VChar into CStr")
        << QByteArray("00034142430000") << int(RemoteVChar) << int(LocalCStr) << 10 << QVariant(QByteArray("ABC")) << QString();
    // A CStr of length 3 holds two characters and its terminator, so ABCDE arrives as AB.
    QTest::newRow("CStr never written past its buffer")
        << QByteArray("00054142434445") << int(RemoteVChar) << int(LocalCStr) << 3 << QVariant(QByteArray("AB")) << QString();
    QTest::newRow("Short into CStr is decimal text")
        << QByteArray("FFF6") << int(RemoteShort) << int(LocalCStr) << 8 << QVariant(QByteArray("-10")) << QString();
    QTest::newRow("Char into longer Char array is blank padded")
        << QByteArray("4142") << int(RemoteChar) << int(LocalChar) << 4 << QVariant(QByteArray("AB  ")) << QString();
    QTest::newRow("Char into shorter Char array is cut")
        << QByteArray("41424344") << int(RemoteChar) << int(LocalChar) << 2 << QVariant(QByteArray("AB")) << QString();
    // The VChar length of 1 takes only A; the rest of the three-byte array is blanks, and the zero
    // bytes after the text are ignored.
    QTest::newRow("VChar into Char array takes its n bytes")
        << QByteArray("0001410000") << int(RemoteVChar) << int(LocalChar) << 3 << QVariant(QByteArray("A  ")) << QString();
    QTest::newRow("Short into Char array is decimal text")
        << QByteArray("FFFE") << int(RemoteShort) << int(LocalChar) << 4 << QVariant(QByteArray("-2  ")) << QString();
    QTest::newRow("Char into longer Byte array is zero filled")
        << QByteArray("4142") << int(RemoteChar) << int(LocalByte) << 4 << QVariant(QByteArray("AB\0\0", 4)) << QString();
    QTest::newRow("Short into Byte array is a big-endian integer")
        << QByteArray("FFFE") << int(RemoteShort) << int(LocalByte) << 4 << QVariant(QByteArray("\xFF\xFF\xFF\xFE", 4)) << QString();
    // A length of 9 cannot fit in a four-byte field whose first two bytes are the length itself,
    // so the message is refused.
    QTest::newRow("VChar longer than its field is refused")
        << QByteArray("00094142") << int(RemoteVChar) << int(LocalString) << 0 << QVariant()
        << "Invalid message received from the server: a text of 9 bytes in a field of 4.";
    QTest::newRow("VChar of negative length is refused")
        << QByteArray("FFFF4142") << int(RemoteVChar) << int(LocalString) << 0 << QVariant()
        << "Invalid message received from the server: a text of -1 bytes in a field of 4.";
}

void tst_WireConversions::decode()
{
    QFETCH(QByteArray, field);
    QFETCH(int, remoteKind);
    QFETCH(int, localKind);
    QFETCH(int, localLength);
    QFETCH(QVariant, value);
    QFETCH(QString, error);

    const QByteArray bytes = QByteArray::fromHex(field);
    LocalVariable variable(localKind, localLength, QVariant());
    TBsDescriptor descriptor;
    // The field is declared UsageOut so that decodeReadBack writes it into the variable.
    variable.define(descriptor, "F", remoteKind, int(bytes.size()), UsageOut);
    try {
        descriptor.decodeReadBack(bytes.constData(), bytes.size());
        QVERIFY2(error.isEmpty(), "the conversion should have failed");
        QCOMPARE(variable.value(), value);
    } catch (const WireError &thrown) {
        QCOMPARE(thrown.text(), error);
    }
    // Decoding sends no notices, even where a row cuts the text.
    QVERIFY(m_messages.isEmpty());
}

void tst_WireConversions::defaultConversion_data()
{
    QTest::addColumn<int>("localKind");
    QTest::addColumn<int>("remoteKind");
    QTest::addColumn<int>("remoteLength");
    QTest::addColumn<int>("code");

    QTest::newRow("none") << int(LocalNone) << int(RemoteNone) << 0 << 0;
    QTest::newRow("String") << int(LocalString) << int(RemoteVChar) << 20 << 1;
    QTest::newRow("CStr") << int(LocalCStr) << int(RemoteVChar) << 20 << 50;
    QTest::newRow("Short") << int(LocalShort) << int(RemoteShort) << 2 << 22;
    QTest::newRow("Long") << int(LocalLong) << int(RemoteLong) << 4 << 13;
    QTest::newRow("LongLong") << int(LocalLongLong) << int(RemoteLongLong) << 8 << 76;
    QTest::newRow("Char") << int(LocalChar) << int(RemoteChar) << 20 << 31;
    QTest::newRow("Byte") << int(LocalByte) << int(RemoteByte) << 20 << 40;
}

void tst_WireConversions::defaultConversion()
{
    QFETCH(int, localKind);
    QFETCH(int, remoteKind);
    QFETCH(int, remoteLength);
    QFETCH(int, code);
    TBsParm parm;
    parm.iLclType = qint16(localKind);
    // iLclLen 20 becomes the remote length for the text and byte kinds, and iRmtLen 99 shows that
    // the old remote length is replaced.
    parm.iLclLen = 20;
    parm.iRmtLen = 99;
    parm.SetDefaultConversion();
    QCOMPARE(parm.iRmtType, remoteKind);
    QCOMPARE(parm.iRmtLen, remoteLength);
    QCOMPARE(parm.iConv, code);
    QVERIFY(m_messages.isEmpty());

    TBsParm unknown;
    unknown.iLclType = 5;
    // For an unknown local kind only a message is given, and the remote length of 7 is left
    // unchanged.
    unknown.iRmtLen = 7;
    unknown.SetDefaultConversion();
    QCOMPARE(m_messages, QStringList{"Internal error calculating remote data type.  Unknown type."});
    QCOMPARE(unknown.iRmtLen, 7);
}

void tst_WireConversions::conversionCode_data()
{
    QTest::addColumn<int>("localKind");
    QTest::addColumn<int>("remoteKind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    const int locals[] = {LocalString, LocalLong, LocalShort, LocalChar, LocalByte, LocalCStr, LocalLongLong};
    const int remotes[] = {RemoteVChar, RemoteChar, RemoteShort, RemoteLong, RemoteByte, RemoteLongLong};
    // Rows follow locals and columns follow remotes; CStr into Byte shares code 51 with CStr into
    // Char, matching the encode row where CStr into Byte converts as into Char.
    const int codes[7][6] = {
        {1, 2, 3, 4, 5, 6},       {10, 11, 12, 13, 14, 16}, {20, 21, 22, 23, 24, 26},
        {30, 31, 32, 33, 34, 36}, {42, 41, 43, 44, 40, 46}, {50, 51, 52, 53, 51, 56},
        {70, 71, 72, 73, 74, 76},
    };
    for (int l = 0; l < 7; ++l)
        for (int r = 0; r < 6; ++r)
            QTest::addRow("local %d remote %d", locals[l], remotes[r])
                << locals[l] << remotes[r] << codes[l][r] << QString();

    QTest::newRow("remote none gives 0") << int(LocalString) << int(RemoteNone) << 0 << QString();
    // iConv starts at -1 in each row, so -1 means SetConversion left the code unchanged;
    // RemoteNone sets it to 0 instead.
    QTest::newRow("local none keeps the code") << int(LocalNone) << int(RemoteChar) << -1 << QString();
    QTest::newRow("unknown local kind")
        << 5 << int(RemoteChar) << -1 << "Internal error.  Unsupported data type.";
    QTest::newRow("String with an unknown remote kind")
        << int(LocalString) << 105 << -1 << "Internal error.  Unsupported string conversion required.";
    QTest::newRow("Byte with an unknown remote kind")
        << int(LocalByte) << 107 << -1 << "Internal error.  Unsupported byte string conversion required.";
    QTest::newRow("CStr with an unknown remote kind")
        << int(LocalCStr) << 105 << -1 << "Internal error.  Unsupported null terminated string conversion required.";
    // The message names the local kind; with remote kind 1 a LongLong finds no conversion.
    QTest::newRow("LongLong with an unknown remote kind")
        << int(LocalLongLong) << 1 << -1 << "Internal error.  Unsupported long integer conversion required.";
}

void tst_WireConversions::conversionCode()
{
    QFETCH(int, localKind);
    QFETCH(int, remoteKind);
    QFETCH(int, code);
    QFETCH(QString, message);
    TBsParm parm;
    parm.iConv = -1;
    parm.iLclType = qint16(localKind);
    parm.iRmtType = qint16(remoteKind);
    parm.SetConversion();
    QCOMPARE(parm.iConv, code);
    QCOMPARE(m_messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void tst_WireConversions::missingRoutine()
{
    TBsParm parm;
    QString variable = QStringLiteral("unchanged");
    parm.iLclType = LocalString;
    parm.iLclBuf = &variable;
    parm.iRmtType = RemoteChar;
    parm.iRmtLen = 4;
    QByteArray area("WXYZ");
    // No conversion code is set on this parm, so neither NetConvert nor Convert finds a routine;
    // NetConvert only sends a notice and Convert throws.
    parm.NetConvert(area.data(), area.size());
    QString thrown;
    try {
        parm.Convert(area.constData(), area.size());
    } catch (const WireError &error) {
        thrown = error.text();
    }
    // Neither direction may touch its data when the routine is missing.
    QCOMPARE(area, QByteArray("WXYZ"));
    QCOMPARE(variable, QStringLiteral("unchanged"));
    QCOMPARE(m_messages, QStringList{"Internal error.  Conversion routine missing."});
    QCOMPARE(thrown, QStringLiteral("Internal error.  Network to local conversion routine missing."));
}

void tst_WireConversions::defineParmPlacesParameters()
{
    qint16 count = 3;
    QString first = QStringLiteral("one");
    QString second = QStringLiteral("two");
    TBsDescriptor descriptor;
    TBsParm *name = descriptor.DefineParm("DAYSSINCECREATION", LocalShort, 0, &count, RemoteShort, 2, UsageIn);
    TBsParm *a = descriptor.DefineParm("TEXT", LocalString, 10, &first, RemoteVChar, 12, UsageInOut);
    TBsParm *b = descriptor.DefineParm("TEXT", LocalString, 10, &second, RemoteVChar, 12, UsageOut);

    // Names are kept as twelve bytes: longer names are cut, shorter ones padded with blanks.
    QCOMPARE(name->iName, QByteArray("DAYSSINCECRE"));
    QCOMPARE(a->iName, QByteArray("TEXT        "));
    QCOMPARE(descriptor.parmCount(), 3);
    QCOMPARE(name->iOffset, 0);
    QCOMPARE(a->iOffset, 2);
    // Offsets run one after another in definition order: Short at 0 for 2 bytes, the first VChar
    // at 2 for 12, the second at 14 for 12, so 26 in all.
    QCOMPARE(b->iOffset, 14);
    QCOMPARE(descriptor.totalLength(), 26);
    // Both parameters are named TEXT, and FindParm gives the first.
    QCOMPARE(descriptor.FindParm("TEXT"), a);
    // encodeAll writes every field, the UsageOut one included: each VChar is its length 3, three
    // characters, then seven zero bytes.
    QCOMPARE(descriptor.encodeAll().toHex(' '),
             QByteArray::fromHex("0003 0003 6F6E65 00000000000000 0003 74776F 00000000000000").toHex(' '));
}

void tst_WireConversions::defineParmRangeChecks_data()
{
    QTest::addColumn<int>("localKind");
    QTest::addColumn<int>("localLength");
    QTest::addColumn<int>("remoteLength");
    QTest::addColumn<int>("usage");

    // Each row puts one value outside the sixteen-bit range the parm stores, or gives a negative
    // remote length; 32768 is one past the largest qint16.
    QTest::newRow("local kind past 16 bits") << 70000 << 0 << 2 << int(UsageIn);
    QTest::newRow("local length past 16 bits") << int(LocalChar) << 40000 << 2 << int(UsageIn);
    QTest::newRow("remote length past 16 bits") << int(LocalShort) << 0 << 32768 << int(UsageIn);
    QTest::newRow("negative remote length") << int(LocalShort) << 0 << -2 << int(UsageIn);
    QTest::newRow("usage past 16 bits") << int(LocalShort) << 0 << 2 << -40000;
}

void tst_WireConversions::defineParmRangeChecks()
{
    QFETCH(int, localKind);
    QFETCH(int, localLength);
    QFETCH(int, remoteLength);
    QFETCH(int, usage);
    qint16 variable = 0;
    TBsDescriptor descriptor;
    try {
        descriptor.DefineParm("P", localKind, localLength, &variable, RemoteShort, remoteLength, usage);
        QFAIL("the definition should have failed");
    } catch (const WireError &error) {
        QCOMPARE(error.text(), rangeCheck);
    }
    // A refused definition adds nothing and leaves the total length at 0.
    QCOMPARE(descriptor.parmCount(), 0);
    QCOMPARE(descriptor.totalLength(), 0);
}

void tst_WireConversions::defineOverDescribedField()
{
    TBsDescriptor descriptor;
    descriptor.restartDescription();
    descriptor.describeField(FieldDescription::paddedName("ID"), RemoteShort, 2);
    descriptor.describeField(FieldDescription::paddedName("NAME"), RemoteChar, 10);
    // Described fields start as UsageIn with no local buffer, until Define binds one.
    QCOMPARE(descriptor.parm(1)->iUsage, UsageIn);
    QCOMPARE(descriptor.parm(1)->iLclBuf, nullptr);

    QString name;
    // Define binds the variable to the described field of that name, keeping its remote kind,
    // length and offset, making it UsageOut and picking String to Char, code 2.
    TBsParm *parm = descriptor.Define("NAME", LocalString, 0, &name);
    QCOMPARE(parm, descriptor.parm(1));
    QCOMPARE(parm->iRmtType, RemoteChar);
    QCOMPARE(parm->iRmtLen, 10);
    QCOMPARE(parm->iOffset, 2);
    QCOMPARE(parm->iUsage, UsageOut);
    QCOMPARE(parm->iConv, 2);
    QCOMPARE(descriptor.totalLength(), 12);

    // A later description moves the field and keeps the variable.
    descriptor.restartDescription();
    // A new description moves NAME to offset 0 as a VChar of 8, and the code changes to 1 while
    // the bound variable stays.
    descriptor.describeField(FieldDescription::paddedName("NAME"), RemoteVChar, 8);
    QCOMPARE(parm->iOffset, 0);
    QCOMPARE(parm->iConv, 1);
    QCOMPARE(descriptor.totalLength(), 8);
    // 0003 is the length, ABC the text, and the three zero bytes fill the eight-byte field.
    const QByteArray record = QByteArray::fromHex("0003414243000000");
    descriptor.decodeReadBack(record.constData(), record.size());
    QCOMPARE(name, QStringLiteral("ABC"));
}

void tst_WireConversions::defineAppendsUnknownName()
{
    TBsDescriptor descriptor;
    descriptor.describeField(FieldDescription::paddedName("ID"), RemoteShort, 2);
    qint32 count = 0;
    // COUNT is not described, so it is appended after ID at offset 2 with the default remote kind
    // for a Long: RemoteLong of 4 bytes, code 13.
    TBsParm *parm = descriptor.Define("COUNT", LocalLong, 0, &count);
    QCOMPARE(descriptor.parmCount(), 2);
    QCOMPARE(parm->iRmtType, RemoteLong);
    QCOMPARE(parm->iRmtLen, 4);
    QCOMPARE(parm->iConv, 13);
    QCOMPARE(parm->iOffset, 2);
    QCOMPARE(parm->iUsage, UsageOut);
    QCOMPARE(descriptor.totalLength(), 6);
}

void tst_WireConversions::findParm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");

    QTest::newRow("the trimmed name") << "LIB" << 0;
    QTest::newRow("the padded name") << "LIB         " << 0;
    QTest::newRow("case matters") << "lib" << -1;
    // Both names cut to twelve bytes give DAYSSINCECRE, so they match.
    QTest::newRow("only the first 12 characters count") << "DAYSSINCECREATED" << 1;
    // LI padded with blanks differs from LIB padded with blanks.
    QTest::newRow("a prefix is another name") << "LI" << -1;
    QTest::newRow("an unknown name") << "OTHER" << -1;
}

void tst_WireConversions::findParm()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    TBsDescriptor descriptor;
    descriptor.AddParm()->iName = FieldDescription::paddedName("LIB");
    descriptor.AddParm()->iName = FieldDescription::paddedName("DAYSSINCECREATION");
    TBsParm *found = descriptor.FindParm(name);
    QCOMPARE(found, index < 0 ? nullptr : descriptor.parm(index));
}

void tst_WireConversions::readBackTouchesOnlyOutFields()
{
    qint16 in = 1;
    qint16 out = 2;
    qint16 inOut = 3;
    TBsDescriptor descriptor;
    descriptor.DefineParm("IN", LocalShort, 0, &in, RemoteShort, 2, UsageIn);
    descriptor.DefineParm("OUT", LocalShort, 0, &out, RemoteShort, 2, UsageOut);
    descriptor.DefineParm("INOUT", LocalShort, 0, &inOut, RemoteShort, 2, UsageInOut);
    // The area holds 10, 20 and 30; the UsageIn variable must keep 1 while the other two take 20
    // and 30.
    const QByteArray area = QByteArray::fromHex("000A 0014 001E");
    descriptor.decodeReadBack(area.constData(), area.size());
    QCOMPARE(in, 1);
    QCOMPARE(out, 20);
    QCOMPARE(inOut, 30);

    // An area too short for a field it must read is an invalid message.
    QVERIFY_THROWS_EXCEPTION(WireError, descriptor.decodeReadBack(area.constData(), 4));
}

QTEST_APPLESS_MAIN(tst_WireConversions)
#include "tst_WireConversions.moc"

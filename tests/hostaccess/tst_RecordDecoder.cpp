// Records decoded by a description's table must give the rows that decoding into the
// field buffers and reading them back gives, fail where that fails, and leave to the
// buffers the descriptions the table cannot stand for.

#include "hostaccess/HostText.h"
#include "hostaccess/RecordDecoder.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireError.h"

#include <QtEndian>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// One field of a description: its name, wire type and length in bytes on the wire.
struct Field
{
    QByteArray name;
    int type;
    int length;
};

// A read descriptor bound to one zero-terminated buffer per field, as a result set's
// worker binds it: each description's fields get buffers of their own.
class BoundFields
{
public:
    explicit BoundFields(const QList<Field> &fields) { describe(fields); }

    // Called again for a later description, this keeps the buffers of earlier fields and appends
    // new ones. The decoder and throughBuffers therefore cover every field described so far, and
    // fields missing from the new records read as empty.
    void describe(const QList<Field> &fields)
    {
        m_fields.restartDescription();
        for (const Field &field : fields) {
            // Names are padded with blanks to Wire::NameLength, as the description on the wire
            // carries them.
            m_fields.describeField(field.name.leftJustified(Wire::NameLength, ' '), field.type, field.length);
            const bool number = field.type == Wire::RemoteShort || field.type == Wire::RemoteLong
                                || field.type == Wire::RemoteLongLong;
            // Numbers are read back as text, so they get a fixed 32 bytes; other fields get their
            // length plus one for the terminating zero, e.g. a Char of 8 gets 9.
            const int size = number ? 32 : field.length + 1;
            m_buffers.push_back(std::make_unique<char[]>(size_t(size)));
            // m_pointers and m_sizes run in step with m_buffers, one entry per field, in
            // description order; forFields takes them as they are.
            m_pointers.push_back(m_buffers.back().get());
            m_sizes.push_back(size);
            m_fields.Define(QString::fromLatin1(field.name), Wire::LocalCStr, size, m_buffers.back().get());
        }
    }

    // Empty when the description holds a field the table cannot stand for; the last test checks
    // this.
    std::optional<RecordDecoder> decoder() const { return RecordDecoder::forFields(m_fields, m_pointers, m_sizes); }

    // The row as the buffers give it.
    QByteArrayList throughBuffers(const QByteArray &record) const
    {
        // Fills the bound buffers from the record and throws WireError where the record cannot be
        // decoded; failsWhereTheBuffersFail relies on that throw.
        m_fields.decodeReadBack(record.constData(), record.size());
        QByteArrayList row;
        for (size_t i = 0; i < m_buffers.size(); ++i) {
            const char *buffer = m_buffers[i].get();
            // strnlen stops at the buffer's end even if no zero was written. The text is then
            // trimmed as the result set keeps it, so both paths give comparable rows.
            row << trimmedHostBytes(QByteArrayView(buffer, qsizetype(strnlen(buffer, size_t(m_sizes[i]))))).toByteArray();
        }
        return row;
    }

private:
    TBsDescriptor m_fields;
    std::vector<std::unique_ptr<char[]>> m_buffers;
    std::vector<const char *> m_pointers;
    std::vector<int> m_sizes;
};

// A VChar field: a two-byte big-endian length, then the text, then zeros up to length. A declared
// length can exceed the room; the text itself is cut to length - 2. For example vchar("text", 10,
// 9) announces 9 bytes where only 8 fit.
QByteArray vchar(const QByteArray &text, int length, int declared = -1)
{
    QByteArray field(length, '\0');
    qToBigEndian<qint16>(qint16(declared < 0 ? text.size() : declared), field.data());
    std::memcpy(field.data() + 2, text.constData(), size_t(qMin<qsizetype>(text.size(), length - 2)));
    return field;
}

// The low width bytes of value, most significant first: bigEndian(-7, 2) gives 0xFF 0xF9.
QByteArray bigEndian(qint64 value, int width)
{
    QByteArray field(width, '\0');
    for (int i = 0; i < width; ++i)
        field[i] = char(quint64(value) >> (8 * (width - 1 - i)));
    return field;
}

// One field of each wire kind, 36 bytes per record: 8 + 10 + 4 + 2 + 4 + 8.
const QList<Field> everyKind{{"NAME", Wire::RemoteChar, 8}, {"NOTE", Wire::RemoteVChar, 10},
                             {"RAW", Wire::RemoteByte, 4},  {"S", Wire::RemoteShort, 2},
                             {"L", Wire::RemoteLong, 4},    {"LL", Wire::RemoteLongLong, 8}};

} // namespace

class tst_RecordDecoder : public QObject
{
    Q_OBJECT

private slots:
    void decodesAsTheBuffersDo_data();
    void decodesAsTheBuffersDo();
    void failsWhereTheBuffersFail();
    void describedFieldsDecodeAsTheBuffersDo_data();
    void describedFieldsDecodeAsTheBuffersDo();
    void leavesOtherBindingsToTheBuffers_data();
    void leavesOtherBindingsToTheBuffers();
};

void tst_RecordDecoder::decodesAsTheBuffersDo_data()
{
    QTest::addColumn<QList<Field>>("described");
    QTest::addColumn<QByteArray>("record");
    // 14 bytes for the Short, Long and LongLong fields, at -7, the largest 32-bit value and the
    // smallest 64-bit value.
    const QByteArray numbers = bigEndian(-7, 2) + bigEndian(2147483647, 4) + bigEndian(LLONG_MIN, 8);
    QTest::newRow("padded text") << everyKind << QByteArray("  ab c  " + vchar(" x ", 10) + "ok  " + numbers);
    QTest::newRow("zero bytes cut the text")
        << everyKind
        << QByteArray(QByteArray("ab\0cd   ", 8) + vchar(QByteArray("y\0z", 3), 10) + QByteArray("\0abc", 4) + numbers);
    QTest::newRow("control bytes are trimmed")
        << everyKind << QByteArray("\t\x01 ab \x1f " + vchar("\n", 10) + "\x7f\x80  " + numbers);
    QTest::newRow("full fields") << everyKind << QByteArray("abcdefgh" + vchar("12345678", 10) + "wxyz" + numbers);
    QTest::newRow("empty") << everyKind
                           << QByteArray(QByteArray(8, ' ') + vchar("", 10) + QByteArray(4, '\0') + QByteArray(14, '\0'));

    // Fields of several words, each value in a Char field and in a VChar field: where
    // the text and the blanks, zeros and bytes beside a blank fall within the words.
    const QList<Field> long40{{"LONG", Wire::RemoteChar, 40}, {"VLONG", Wire::RemoteVChar, 42}};
    // The same text as a 40-byte Char and as a VChar of 42 bytes (the length prefix plus 40), so
    // both text kinds meet each case.
    const auto twice = [](const QByteArray &text) { return QByteArray(text + vchar(text, 42)); };
    const QByteArray blanks(40, ' ');
    QTest::newRow("blanks over several words") << long40 << twice("ab" + blanks.first(38));
    QTest::newRow("only blanks") << long40 << twice(blanks);
    QTest::newRow("blanks within and at the end")
        << long40 << twice("a" + blanks.first(17) + "b" + blanks.first(21));
    QTest::newRow("zero past the first word")
        << long40 << twice(QByteArray("abcdefghij\0klm", 14) + blanks.first(26));
    QTest::newRow("zero among the blanks at the end")
        << long40 << twice(QByteArray("abc") + blanks.first(20) + QByteArray("\0xyz", 4) + blanks.first(13));
    QTest::newRow("zero right after the text") << long40 << twice(QByteArray("abcdefgh\0", 9) + blanks.first(31));
    QTest::newRow("bytes just above a blank and high bytes")
        << long40 << twice(blanks.first(23) + "!" + blanks.first(7) + "\x7f\x80\xa1\xff" + blanks.first(5));
    QTest::newRow("a high byte ends the text") << long40 << twice(blanks.first(32) + "\xff" + blanks.first(7));
    QTest::newRow("high bytes end the field") << long40 << twice("x" + blanks.first(37) + "\xa1\xff");
    QTest::newRow("control bytes over words")
        << long40 << twice(QByteArray("\x01\x1f\x02\x03\x04\x05\x06\x07\x08x") + QByteArray(30, '\x1f'));
    QTest::newRow("text that fills the field") << long40 << twice(QByteArray(39, 'x') + 'y');
}

void tst_RecordDecoder::decodesAsTheBuffersDo()
{
    QFETCH(QList<Field>, described);
    QFETCH(QByteArray, record);
    const BoundFields fields(described);
    auto decoder = fields.decoder();
    QVERIFY(decoder);
    RowStore rows;
    // rawValue(0, i) is the first appended row, in the order of the described fields.
    decoder->appendRow(record, rows);
    QByteArrayList decoded;
    for (int i = 0; i < rows.fieldCount(0); ++i)
        decoded << rows.rawValue(0, i).toByteArray();
    QCOMPARE(decoded, fields.throughBuffers(record));
}

void tst_RecordDecoder::failsWhereTheBuffersFail()
{
    const BoundFields fields(everyKind);
    auto decoder = fields.decoder();
    QVERIFY(decoder);
    // The Char, Byte and number fields are well formed; only the VChar announces 9 bytes where 8
    // fit.
    const QByteArray record = "abcdefgh" + vchar("text", 10, 9) + "wxyz" + QByteArray(14, '\0');
    QString expected;
    try {
        fields.throughBuffers(record);
    } catch (const WireError &error) {
        expected = error.text();
    }
    // The buffers must fail first, or the case would not show a failure at all.
    QVERIFY(!expected.isEmpty());
    RowStore rows;
    try {
        decoder->appendRow(record, rows);
        QFAIL("a text longer than its field was decoded");
    } catch (const WireError &error) {
        // The decoder must fail with the very text the buffers give.
        QCOMPARE(error.text(), expected);
    }
    // A failed record adds no row, not even a partial one.
    QCOMPARE(rows.count(), 0);
}

// Each description's records, through the table and through the buffers; a field of
// an earlier description is not in a later one's records and reads as empty.
void tst_RecordDecoder::describedFieldsDecodeAsTheBuffersDo_data()
{
    QTest::addColumn<QList<QList<Field>>>("descriptions");
    QTest::addColumn<QList<QByteArray>>("records"); // one for each description
    QTest::addColumn<QList<QByteArrayList>>("rows");
    QTest::newRow("one name twice") << QList<QList<Field>>{{{"A", Wire::RemoteChar, 4}, {"A", Wire::RemoteChar, 3}}}
                                    << QList<QByteArray>{"abcdxyz"} << QList<QByteArrayList>{{"abcd", "xyz"}};
    QTest::newRow("a later description")
        << QList<QList<Field>>{{{"CODE", Wire::RemoteChar, 4}, {"N", Wire::RemoteLong, 4}}, {{"NOTE", Wire::RemoteChar, 8}}}
        << QList<QByteArray>{"A   " + bigEndian(7, 4), "note    "}
        << QList<QByteArrayList>{{"A", "7"}, {"", "", "note"}};
    QTest::newRow("a later description naming a field again")
        << QList<QList<Field>>{{{"CODE", Wire::RemoteChar, 4}, {"N", Wire::RemoteLong, 4}}, {{"N", Wire::RemoteLong, 4}}}
        << QList<QByteArray>{"A   " + bigEndian(7, 4), bigEndian(8, 4)} << QList<QByteArrayList>{{"A", "7"}, {"", "", "8"}};
    QTest::newRow("the longest field") << QList<QList<Field>>{{{"BIG", Wire::RemoteChar, 32767}}}
                                       << QList<QByteArray>{QByteArray(32766, 'x') + 'y'}
                                       << QList<QByteArrayList>{{QByteArray(32766, 'x') + 'y'}};
}

void tst_RecordDecoder::describedFieldsDecodeAsTheBuffersDo()
{
    QFETCH(QList<QList<Field>>, descriptions);
    QFETCH(QList<QByteArray>, records);
    QFETCH(QList<QByteArrayList>, rows);
    // The first description builds the fields; later ones redescribe the same object, so the
    // earlier fields keep their buffers and get empty cells in the expected rows.
    std::optional<BoundFields> fields;
    for (qsizetype i = 0; i < descriptions.size(); ++i) {
        if (fields)
            fields->describe(descriptions[i]);
        else
            fields.emplace(descriptions[i]);
        auto decoder = fields->decoder();
        QVERIFY(decoder);
        RowStore stored;
        decoder->appendRow(records[i], stored);
        QByteArrayList decoded;
        for (int f = 0; f < stored.fieldCount(0); ++f)
            decoded << stored.rawValue(0, f).toByteArray();
        QCOMPARE(decoded, rows[i]);
        // Both paths must give the listed row, not merely agree with each other.
        QCOMPARE(fields->throughBuffers(records[i]), rows[i]);
    }
}

void tst_RecordDecoder::leavesOtherBindingsToTheBuffers_data()
{
    QTest::addColumn<QList<Field>>("fields");
    // A Long needs 4 bytes; described with 2, the table cannot decode it, so forFields gives no
    // decoder.
    QTest::newRow("number shorter than its type") << QList<Field>{{"N", Wire::RemoteLong, 2}};
    // A type the table does not know also leaves decoding to the buffers.
    QTest::newRow("unknown kind") << QList<Field>{{"X", 999, 4}};
}

void tst_RecordDecoder::leavesOtherBindingsToTheBuffers()
{
    QFETCH(QList<Field>, fields);
    QVERIFY(!BoundFields(fields).decoder());
}

QTEST_GUILESS_MAIN(tst_RecordDecoder)
#include "tst_RecordDecoder.moc"

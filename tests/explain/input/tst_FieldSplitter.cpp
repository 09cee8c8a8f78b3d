// The field splitter of optimizer messages, with its exact behaviour past the last
// field, the once-split message the handlers read, and the pool its kept fields share.

#include "explain/input/FieldSplitter.h"
#include "explain/input/MessageFields.h"
#include "explain/memory/TextPool.h"

#include <QtTest>

class tst_FieldSplitter : public QObject
{
    Q_OBJECT

private slots:
    void extractDelim_data();
    void extractDelim();
    void messageFieldsMatchTheSplitter_data();
    void messageFieldsMatchTheSplitter();
    void missingFieldsAreNoted();
    void keptFieldsAreShared();
};

// Each row gives the delimiter, the text, the field number n counted from 0 for the identifier,
// and the field expected from ExtractDelim.
void tst_FieldSplitter::extractDelim_data()
{
    QTest::addColumn<QString>("delim");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("field");

    const QString abc = QStringLiteral("CPI4329:)A:)B:)C");
    const QString colon = QStringLiteral(":)");
    QTest::newRow("identifier") << colon << abc << 0 << QStringLiteral("CPI4329");
    QTest::newRow("field 2") << colon << abc << 2 << QStringLiteral("B");
    QTest::newRow("last field") << colon << abc << 3 << QStringLiteral("C");
    // Past the last field the splitter keeps cutting into the last field's text, one character per
    // step: field 3 is "CDE", field 4 "DE" and field 5 "E".
    QTest::newRow("one past the end cuts one character") << colon << QStringLiteral("CPI4329:)A:)B:)CDE") << 4 << QStringLiteral("DE");
    QTest::newRow("two past the end cut two") << colon << QStringLiteral("CPI4329:)A:)B:)CDE") << 5 << QStringLiteral("E");
    // 40 steps past the end of "C" have nothing left to cut, so the result is empty.
    QTest::newRow("far past the end is empty") << colon << abc << 40 << QString();
    // A trailing delimiter makes field 4 an empty field of its own, and nothing is cut from "C"
    // further on.
    QTest::newRow("trailing delimiter: empty past the end") << colon << abc + colon << 4 << QString();
    QTest::newRow("trailing delimiter: empty further on") << colon << abc + colon << 6 << QString();
    // Blanks, tabs and control characters at both ends of a field are trimmed, but a field's
    // inside is left alone.
    QTest::newRow("blank padded field is trimmed") << colon << QStringLiteral("X:)  B \t:)C") << 1 << QStringLiteral("B");
    QTest::newRow("control characters are trimmed") << colon << QStringLiteral("X:)\x01" "B\x1f") << 1 << QStringLiteral("B");
    QTest::newRow("empty field between delimiters") << colon << QStringLiteral("X:):)C") << 1 << QString();
    QTest::newRow("no delimiter: whole text") << colon << QStringLiteral(" CPF427F ") << 0 << QStringLiteral("CPF427F");
    QTest::newRow("comma list entry") << QStringLiteral(",") << QStringLiteral("LIB/A,LIB/B,") << 1 << QStringLiteral("LIB/B");
    // As with ":)", a trailing comma leaves an empty last field.
    QTest::newRow("comma list end") << QStringLiteral(",") << QStringLiteral("LIB/A,LIB/B,") << 2 << QString();
    QTest::newRow("slash part") << QStringLiteral("/") << QStringLiteral("LIB/IDX/") << 1 << QStringLiteral("IDX");
}

void tst_FieldSplitter::extractDelim()
{
    QFETCH(QString, delim);
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, field);
    QCOMPARE(ExtractDelim(delim, text, n), field);
    // Extract is the ":)" form of ExtractDelim, so it is only checked on rows using that
    // delimiter.
    if (delim == QLatin1String(":)"))
        QCOMPARE(Extract(text, n), field);
}

void tst_FieldSplitter::messageFieldsMatchTheSplitter_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("scan") << QStringLiteral("CPI4329:)T1:)LIBA:)T1:):):):)T1:)LIBA:)T1");
    QTest::newRow("trailing delimiter") << QStringLiteral("CPI4326:)A:) B :):)");
    QTest::newRow("no fields") << QStringLiteral("CPI432F");
    QTest::newRow("empty") << QString();
    QTest::newRow("half a delimiter") << QStringLiteral("CPI4329:)A:");
}

void tst_FieldSplitter::messageFieldsMatchTheSplitter()
{
    QFETCH(QString, text);
    const MessageFields fields(text);
    // The count is the number of delimiters plus one. An empty text has one field, and
    // "CPI4329:)A:" has two, because a lone ':' is no delimiter.
    QCOMPARE(fields.count(), text.count(QStringLiteral(":)")) + 1);
    for (int n = 0; n < fields.count(); ++n)
        QCOMPARE(fields.field(n), Extract(text, n));
    // Fields asked for within the count never mark the message as lacking fields.
    QVERIFY(!fields.lacksFields());
}

void tst_FieldSplitter::missingFieldsAreNoted()
{
    const MessageFields fields(QStringLiteral("CPI4329:)A:)BCD"));
    // optionalField past the end returns empty and does not note the field as missing.
    QCOMPARE(fields.optionalField(5), QString());
    QVERIFY(!fields.lacksFields());
    QCOMPARE(fields.field(4), QString()); // the splitter would give "CD"
    QCOMPARE(fields.field(9), QString());
    QCOMPARE(fields.field(7), QString());
    // Asking field() for a number past the count, as for 4, 9 and 7, is what marks the message as
    // lacking fields.
    QVERIFY(fields.lacksFields());
    QCOMPARE(fields.firstMissing(), 4);
    // firstMissing and lastMissing are the lowest and highest numbers asked: lastMissing is 9 even
    // though 7 was asked after it.
    QCOMPARE(fields.lastMissing(), 9);
}

void tst_FieldSplitter::keptFieldsAreShared()
{
    TextPool pool;
    // Field 2 of the first message is "LIBA".
    const PlanText first = MessageFields(QStringLiteral("CPI4329:) T1 :)LIBA"), &pool).text(2);
    const PlanText again = MessageFields(QStringLiteral("CPI4326:)LIBA"), &pool).text(1);
    QCOMPARE(again, QStringLiteral("LIBA"));
    // An equal text in a later message comes back as the same stored data, not a new copy.
    QCOMPARE(again.data(), first.data());
    // A field of blanks trims to an empty text.
    QVERIFY(MessageFields(QStringLiteral("CPI4329:) :)"), &pool).text(1).isEmpty());
    // More texts than the pool remembers: each still reads as itself.
    QStringList kept;
    // 5000 distinct texts, "N0" to "N4999", each kept and read back after all the others are
    // stored.
    for (int i = 0; i < 5000; ++i)
        kept.append(MessageFields(QStringLiteral("X:)N%1").arg(i), &pool).text(1));
    for (int i = 0; i < 5000; ++i)
        QCOMPARE(kept[i], QStringLiteral("N%1").arg(i));
}

QTEST_APPLESS_MAIN(tst_FieldSplitter)
#include "tst_FieldSplitter.moc"

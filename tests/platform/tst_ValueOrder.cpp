/*
 * Tests ValueOrder: numberKey turns doubles into keys ordered as the numbers are, infinities and
 * extreme magnitudes included, with negative and positive zero equal; KindCounter classifies a
 * column from optional numbers, where nullopt stands for a text; and compare orders two values as
 * numbers only when both have one, and otherwise by their text.
 */
#include "platform/ValueOrder.h"

#include <QtTest>

#include <limits>
#include <optional>

using Values = QList<std::optional<double>>;

class tst_ValueOrder : public QObject
{
    Q_OBJECT

private slots:
    void numberKeysOrderAsTheNumbers_data();
    void numberKeysOrderAsTheNumbers();
    void kindOfAColumn_data();
    void kindOfAColumn();
    void numbersOnlyWhenBothAre();
};

void tst_ValueOrder::numberKeysOrderAsTheNumbers_data()
{
    QTest::addColumn<double>("less");
    QTest::addColumn<double>("more");
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("negatives") << -3.5 << -2.0;
    // Tiny magnitudes either side of zero check that the sign alone decides the order.
    QTest::newRow("a negative and a positive") << -1e-300 << 1e-300;
    QTest::newRow("positives") << 2.0 << 10.0;
    QTest::newRow("infinities") << -infinity << infinity;
    QTest::newRow("the largest below infinity") << std::numeric_limits<double>::max() << infinity;
}

void tst_ValueOrder::numberKeysOrderAsTheNumbers()
{
    QFETCH(double, less);
    QFETCH(double, more);
    QVERIFY(ValueOrder::numberKey(less) < ValueOrder::numberKey(more));
    // Runs in each row, though it uses no row data.
    QCOMPARE(ValueOrder::numberKey(-0.0), ValueOrder::numberKey(0.0));
}

void tst_ValueOrder::kindOfAColumn_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<ValueOrder::Kind>("kind");
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("numbers") << Values{1.0, -2.0} << ValueOrder::Kind::Numbers;
    // nullopt marks a value that is not a number, so a column of only these, or an empty column,
    // counts as texts.
    QTest::newRow("texts") << Values{std::nullopt, std::nullopt} << ValueOrder::Kind::Texts;
    QTest::newRow("no values") << Values{} << ValueOrder::Kind::Texts;
    QTest::newRow("a text among numbers") << Values{1.0, std::nullopt, 3.0} << ValueOrder::Kind::Mixed;
    QTest::newRow("a number among texts") << Values{std::nullopt, 2.0} << ValueOrder::Kind::Mixed;
    // NaN counts as not a number, which makes an otherwise numeric column mixed.
    QTest::newRow("not a number among numbers") << Values{1.0, notANumber} << ValueOrder::Kind::Mixed;
}

void tst_ValueOrder::kindOfAColumn()
{
    QFETCH(Values, values);
    QFETCH(ValueOrder::Kind, kind);
    ValueOrder::KindCounter counter;
    for (const std::optional<double> &value : values)
        counter.add(value);
    QCOMPARE(counter.kind(), kind);
    QCOMPARE(counter.isMixed(), kind == ValueOrder::Kind::Mixed);
}

void tst_ValueOrder::numbersOnlyWhenBothAre()
{
    // As numbers 10 follows 9; as texts "10" comes before "9A".
    QVERIFY(ValueOrder::compare<QStringView>(10.0, u"10", 9.0, u"9") > 0);
    // When one side has no number, both sides are compared as texts.
    QVERIFY(ValueOrder::compare<QStringView>(10.0, u"10", std::nullopt, u"9A") < 0);
    QVERIFY(ValueOrder::compare<QStringView>(std::nullopt, u"B", std::nullopt, u"A") > 0);
}

QTEST_APPLESS_MAIN(tst_ValueOrder)
#include "tst_ValueOrder.moc"

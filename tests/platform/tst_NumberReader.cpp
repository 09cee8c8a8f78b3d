#include "platform/NumberReader.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

namespace {

// The locale's own answer, which the reader must give whatever way it takes.
bool localeReads(const QLocale &locale, QByteArrayView bytes, double *number)
{
    // The copy leaves the caller's locale untouched. RejectGroupSeparator makes a text such as
    // "1,234" fail in en_US, so the reader must refuse grouped numbers too.
    QLocale strict = locale;
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    *number = strict.toDouble(QString::fromLatin1(bytes), &ok);
    return ok;
}

// The bytes numbers are made of in any locale, and some that they are not.
const char alphabet[] = "0123456789+-.,eE iInNfFtyYaA/:x^\t\x85\xa0\xd7\xe9\x01";

// NaN never equals itself, so two NaN results count as the same through isnan. The == also treats
// +0 and -0 as equal.
bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// The reader reads the text as bytes and as text alike, and as the locale does.
void compareWithLocale(const NumberReader &reader, const QLocale &locale, QByteArrayView bytes)
{
    double expected = 0;
    const bool expectedOk = localeReads(locale, bytes, &expected);
    // Percent-encodes every byte except the listed punctuation, so tabs, control bytes and bytes
    // above 127 show up readably in a failure message, for example a tab as %09.
    const QByteArray shown = "'" + bytes.toByteArray().toPercentEncoding(" .,+-:/") + "' in " + locale.name().toLatin1();
    double got = 0;
    // The byte overload is checked first and the QString overload after it, on the same Latin-1
    // text. Both overloads must give the locale's answer.
    QVERIFY2(reader.read(bytes, &got) == expectedOk, shown.constData());
    // The value is only compared when the locale accepts the text; after a refused read, got may
    // hold anything.
    QVERIFY2(!expectedOk || sameNumber(got, expected), shown.constData());
    QVERIFY2(reader.read(QString::fromLatin1(bytes), &got) == expectedOk, shown.constData());
    QVERIFY2(!expectedOk || sameNumber(got, expected), shown.constData());
}

} // namespace

class tst_NumberReader : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheLocale_data();
    void readsAsTheLocale();
    void readsWhatHostColumnsHold_data();
    void readsWhatHostColumnsHold();
    void readsTextsOfWiderCharacters_data();
    void readsTextsOfWiderCharacters();
    void readsAsQStringDoesInTheCLocale();
    void readsAsAnotherOnlyWithItsSymbols_data();
    void readsAsAnotherOnlyWithItsSymbols();
};

void tst_NumberReader::readsAsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    // Ten locales, so that any shortcut the reader takes for one set of number symbols is tried
    // against locales with other separators, signs and digits.
    for (const char *name : {"C", "en_US", "de_DE", "fr_FR", "sv_SE", "fi_FI", "de_CH", "he_IL", "ar_EG", "fa_IR"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Texts made of the bytes numbers are made of, and of some that they are not, read as
// the locale reads them: every shortcut the reader takes agrees with the locale.
void tst_NumberReader::readsAsTheLocale()
{
    QFETCH(QString, locale);
    const QLocale numbers(locale);
    const NumberReader reader(numbers);
    // A fixed seed makes a failure repeat with the same texts on every run.
    QRandomGenerator random(11);
    for (int i = 0; i < 40000; ++i) {
        QByteArray text;
        // Lengths run from 0 to 8, because bounded excludes its upper limit, so the empty text is
        // drawn too.
        const int length = random.bounded(9);
        for (int k = 0; k < length; ++k)
            text += alphabet[random.bounded(int(sizeof alphabet) - 1)];
        compareWithLocale(reader, numbers, text);
        // Stops at the first failure so one fault does not produce thousands of messages.
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_NumberReader::readsWhatHostColumnsHold_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("integer") << QByteArray("123456");
    QTest::newRow("negative decimal") << QByteArray("-1234.50");
    QTest::newRow("leading zeros") << QByteArray("000120");
    QTest::newRow("exponent") << QByteArray("1.5E-3");
    QTest::newRow("plus sign") << QByteArray("+42");
    QTest::newRow("infinity") << QByteArray("-inf");
    QTest::newRow("not a number") << QByteArray("NaN");
    QTest::newRow("group separators") << QByteArray("1,234,567");
    QTest::newRow("decimal comma") << QByteArray("3,75");
    // Dates, timestamps, job names and mixed texts are not numbers in any of the locales, and the
    // reader must refuse them exactly as the locale does.
    QTest::newRow("timestamp") << QByteArray("2024-01-15-10.23.45.123456");
    QTest::newRow("date") << QByteArray("2024-01-15");
    QTest::newRow("time with points") << QByteArray("10.23.45");
    QTest::newRow("job name") << QByteArray("123456/QUSER/QZDASOINIT");
    QTest::newRow("name") << QByteArray("CUSTOMER0001");
    QTest::newRow("number then letters") << QByteArray("10x");
    QTest::newRow("blank inside") << QByteArray("12 34");
    // The literal is split so the hex escape ends at a0. As one literal, "\xa0345" would read the
    // following digits as part of the escape.
    QTest::newRow("no-break space inside") << QByteArray("12\xa0" "345");
    QTest::newRow("letter past ASCII") << QByteArray("\xe9t\xe9");
    QTest::newRow("empty") << QByteArray();
}

// The texts of real columns, in the locales users have.
void tst_NumberReader::readsWhatHostColumnsHold()
{
    QFETCH(QByteArray, text);
    // Each text is checked in five locales, with a new reader made from each locale.
    for (const char *name : {"C", "en_US", "de_DE", "fr_FR", "sv_SE"}) {
        const QLocale locale{QString::fromLatin1(name)};
        compareWithLocale(NumberReader(locale), locale, text);
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_NumberReader::readsTextsOfWiderCharacters_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("Arabic digits") << QStringLiteral("ar_EG") << QStringLiteral("\u0661\u0662\u0663");
    QTest::newRow("a minus sign") << QStringLiteral("sv_SE") << QStringLiteral("\u22121,5");
    QTest::newRow("a name") << QStringLiteral("C") << QStringLiteral("\u20ac100");
    // A hundred ASCII digits, to check a long text as well as short ones.
    QTest::newRow("longer than read as bytes") << QStringLiteral("C") << QString(100, u'7');
}

// Texts that are no bytes go to the locale, and read as it reads them.
void tst_NumberReader::readsTextsOfWiderCharacters()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    // Set up the same way as localeReads, but it reads the QString directly because these texts
    // hold characters above Latin-1.
    QLocale strict{locale};
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    bool expectedOk = false;
    const double expected = strict.toDouble(text, &expectedOk);
    double got = 0;
    QCOMPARE(NumberReader(QLocale(locale)).read(QStringView(text), &got), expectedOk);
    // An exact comparison is enough here, since no row yields NaN.
    if (expectedOk)
        QCOMPARE(got, expected);
}

// Reports read numbers as QString::toDouble does.
void tst_NumberReader::readsAsQStringDoesInTheCLocale()
{
    const NumberReader reader(QLocale::c());
    // A seed of its own gives a different sequence of texts from readsAsTheLocale.
    QRandomGenerator random(13);
    for (int i = 0; i < 40000; ++i) {
        QString text;
        const int length = random.bounded(9);
        for (int k = 0; k < length; ++k)
            text += QLatin1Char(alphabet[random.bounded(int(sizeof alphabet) - 1)]);
        bool expectedOk = false;
        const double expected = text.toDouble(&expectedOk);
        double got = 0;
        QVERIFY2(reader.read(QStringView(text), &got) == expectedOk, qPrintable(text));
        QVERIFY2(!expectedOk || sameNumber(got, expected), qPrintable(text));
    }
}

void tst_NumberReader::readsAsAnotherOnlyWithItsSymbols_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("alike");
    QTest::newRow("the same locale") << "de_DE" << "de_DE" << true;
    QTest::newRow("locales that write numbers alike") << "en_US" << "en_GB" << true;
    QTest::newRow("another decimal point") << "en_US" << "it_IT" << false;
    QTest::newRow("another group separator") << "de_DE" << "de_AT" << false;
    QTest::newRow("another minus sign") << "de_AT" << "fi_FI" << false;
    QTest::newRow("another exponent") << "fi_FI" << "sv_SE" << false;
    QTest::newRow("other digits") << "en_US" << "ar_EG" << false;
}

// What was read in one locale holds in the other only when both read every text alike.
void tst_NumberReader::readsAsAnotherOnlyWithItsSymbols()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, alike);
    // Braces are needed here. With parentheses, "NumberReader a(QLocale(first))" would declare a
    // function rather than a reader.
    const NumberReader a{QLocale(first)};
    const NumberReader b{QLocale(second)};
    QCOMPARE(a.readsAs(b), alike);
    // readsAs must give the same answer in both directions.
    QCOMPARE(b.readsAs(a), alike);
    if (!alike)
        return;
    // The texts use commas, points, an exponent and a multi-byte sequence. The last literal is
    // split so the final "1" is not read as part of the preceding hex escape.
    for (const QByteArrayView text : {"1,5", "1.5", "1,000", "-2e3", "\xe2\x88\x92" "1"}) {
        double x = 0;
        double y = 0;
        QCOMPARE(a.read(text, &x), b.read(text, &y));
        // x and y both start at 0, so they must also be equal when both reads fail.
        QCOMPARE(x, y);
    }
}

// No application object is created, since the test needs no event loop or GUI.
QTEST_APPLESS_MAIN(tst_NumberReader)
#include "tst_NumberReader.moc"

// Figures derived from monitor values, and the completion-time estimate.

#include "explain/build/ListMessages.h"
#include "explain/input/FigureCache.h"
#include "explain/input/PlanFigures.h"
#include "explain/memory/TextPool.h"

#include <QtTest>

class tst_PlanFigures : public QObject
{
    Q_OBJECT

private slots:
    void time_data();
    void time();
    void cachedFiguresAreTheFiguresOfTheirTexts();
    void percentRows_data();
    void percentRows();
    void selectionShare_data();
    void selectionShare();
    void estimate_data();
    void estimate();
};

void tst_PlanFigures::time_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pointFallback");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");

    // 125.5 seconds is 2 minutes (120) and 5.5 seconds, shown with two decimals as 5.50.
    QTest::newRow("125.5 s") << "C" << "125.5" << false << "2" << "5.50";
    // 59.99 gives 0 minutes but 60.00 seconds: minutes come from the unrounded value, and only the
    // seconds shown are rounded to two places.
    QTest::newRow("59.99 s rounds to 60.00") << "C" << "59.99" << false << "0" << "60.00";
    QTest::newRow("zero") << "C" << "0" << false << "0" << "0.00";
    // 1234 seconds gives 20 minutes (1200) and 34.00 seconds.
    QTest::newRow("two significant digits") << "C" << "1234" << false << "20" << "34.00";
    QTest::newRow("comma separator") << "de_DE" << "125,5" << false << "2" << "5,50";
    // The de_DE separator is a comma, so "90.25" is read with a point only when pointFallback
    // allows it; the result is shown with the comma.
    QTest::newRow("point under comma: repeated with a point") << "de_DE" << "90.25" << true << "1" << "30,00";
    // Without the fallback, a point under a comma locale gives no result at all.
    QTest::newRow("point under comma without repeat") << "de_DE" << "90.25" << false << "" << "";
    QTest::newRow("not a number") << "C" << "abc" << true << "" << "";
    QTest::newRow("empty") << "C" << "" << true << "" << "";
    // 1e400 is past the double range, so no time is produced.
    QTest::newRow("infinite") << "C" << "1e400" << false << "" << "";
    // Texts beyond plain decimals take the general reading.
    QTest::newRow("plus sign") << "C" << "+125.5" << false << "2" << "5.50";
    QTest::newRow("blank padded") << "C" << " 125.5 " << false << "2" << "5.50";
    QTest::newRow("exponent") << "C" << "1.255e2" << false << "2" << "5.50";
    // A negative time gives 0 minutes, and the sign stays on the seconds.
    QTest::newRow("negative") << "C" << "-30" << false << "0" << "-30.00";
    QTest::newRow("point without decimals") << "C" << "125." << false << "2" << "5.00";
    // A second point makes the text unreadable even with the point fallback.
    QTest::newRow("two points") << "C" << "1.2.3" << true << "" << "";
}

void tst_PlanFigures::time()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, pointFallback);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    // decimalSeparator() reads the default locale, so the locale is set before the call.
    QLocale::setDefault(QLocale(locale));
    const std::optional<PlanFigures::Time> time =
        PlanFigures::time(text, PlanFigures::decimalSeparator(), pointFallback);
    // The C locale is restored before the compares, because a failing QCOMPARE returns early and
    // would otherwise leave the locale set for later rows.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(time ? time->Minutes : QString(), minutes);
    QCOMPARE(time ? time->Seconds : QString(), seconds);
}

void tst_PlanFigures::cachedFiguresAreTheFiguresOfTheirTexts()
{
    // More texts than the cache has slots, each asked twice, with both fallbacks: an
    // answer must never be one remembered for another text or the other fallback.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // The separator is taken under de_DE (a comma) and the locale is reset at once, so the cache
    // and the direct calls share one separator whatever the default is.
    const QChar separator = PlanFigures::decimalSeparator();
    QLocale::setDefault(QLocale::c());
    TextPool texts;
    FigureCache cache(separator, texts);
    const auto timeText = [](const auto &time) {
        return time ? QString(time->Minutes) + QLatin1Char('/') + time->Seconds : QStringLiteral("none");
    };
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) {
            // The texts "0.25" to "299.25" are all written with a point, so under the comma
            // separator only the point fallback gives a time.
            const QString text = QStringLiteral("%1.25").arg(i);
            for (const bool pointFallback : {false, true}) {
                QCOMPARE(timeText(cache.time(text, pointFallback)),
                         timeText(PlanFigures::time(text, separator, pointFallback)));
            }
            // Pairs that differ in one count only.
            const QString count = QString::number(i + 1);
            const QString fixed = QStringLiteral("7");
            // The count sits first in one call and second in the other, so an answer stored for
            // (8, 7) must not be returned for (7, 8).
            QCOMPARE(cache.percentRows(count, fixed), PlanFigures::percentRows(count, fixed, separator));
            QCOMPARE(cache.percentRows(fixed, count), PlanFigures::percentRows(fixed, count, separator));
        }
    }
    // The fallback flag is part of what the cache remembers: the same text yields a time with the
    // fallback and none without it.
    QCOMPARE(timeText(cache.time(QStringLiteral("90.25"), true)), QStringLiteral("1/30,00"));
    QCOMPARE(timeText(cache.time(QStringLiteral("90.25"), false)), QStringLiteral("none"));
}

void tst_PlanFigures::percentRows_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("percent");

    // A row count of zero gives 100.0000 whatever the selected count.
    QTest::newRow("no rows") << "0" << "77" << "100.0000";
    QTest::newRow("a quarter") << "200" << "50" << "25.0000";
    // 1 of 3 rows keeps three significant digits, 33.3, and is padded to four decimals.
    QTest::newRow("three significant digits") << "3" << "1" << "33.3000";
    // 1 of 800 rows is 0.125, shown as 0.1250.
    QTest::newRow("small share") << "800" << "1" << "0.1250";
    QTest::newRow("zero written differently") << "00" << "5" << "100.0000";
    QTest::newRow("count not a number") << "many" << "5" << "";
    QTest::newRow("selected missing") << "10" << "" << "";
    QTest::newRow("plus sign") << "+200" << "+50" << "25.0000";
    QTest::newRow("negative") << "-200" << "50" << "-25.0000";
    // 10^18 still fits in 64 bits, and 1 of 10^18 rounds to 0.0000.
    QTest::newRow("nineteen digits") << "1000000000000000000" << "1" << "0.0000";
    // A 20-digit count does not fit in 64 bits, so there is no result.
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << "1" << "";
}

void tst_PlanFigures::percentRows()
{
    QFETCH(QString, rows);
    QFETCH(QString, selected);
    QFETCH(QString, percent);
    QCOMPARE(PlanFigures::percentRows(rows, selected, QLatin1Char('.')), percent);
}

void tst_PlanFigures::selectionShare_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("share");
    // Both rows fit selected × 0.19: 1000 gives 190, and 50 gives 9.5.
    QTest::newRow("1000") << "1000" << "190";
    // 9.5 rounds to the even neighbour, 10, not away from zero.
    QTest::newRow("half rounds to even") << "50" << "10"; // 9.5
    // Text that is not a number is returned unchanged.
    QTest::newRow("not a number stays") << "n/a" << "n/a";
}

void tst_PlanFigures::selectionShare()
{
    QFETCH(QString, selected);
    QFETCH(QString, share);
    QCOMPARE(PlanFigures::selectionShare(selected), share);
}

void tst_PlanFigures::estimate_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("estimate");
    QTest::addColumn<QString>("text");

    // Below 30 seconds the text is "Less than 1 minute"; from 30 to 59 it is "Less than 2
    // minutes".
    QTest::newRow("29") << 29 << true << "Less than 1 minute";
    QTest::newRow("30") << 30 << true << "Less than 2 minutes";
    QTest::newRow("59") << 59 << true << "Less than 2 minutes";
    QTest::newRow("60") << 60 << true << "1-3 minutes";
    // The bands end just below 300, 1000, 1600 and 3400 seconds, so 299 and 300 fall in
    // neighbouring bands.
    QTest::newRow("299") << 299 << true << "3-5 minutes";
    QTest::newRow("300") << 300 << true << "5-10 minutes";
    QTest::newRow("999") << 999 << true << "10-20 minutes";
    QTest::newRow("1599") << 1599 << true << "20-30 minutes";
    QTest::newRow("3399") << 3399 << true << "30 minutes - 1 hour";
    // From 3400 up to exactly 3600 seconds, every value reads as 1 to 1.5 hours.
    QTest::newRow("3400") << 3400 << true << "1 - 1.5 hours";
    QTest::newRow("3599") << 3599 << true << "1 - 1.5 hours";
    QTest::newRow("exactly an hour") << 3600 << true << "1 - 1.5 hours";
    QTest::newRow("3601") << 3601 << true << "Approximately 1 hours and 1 minutes)";
    // Above an hour, leftover seconds are rounded up to whole minutes: 7322 is 2 hours and 122
    // seconds, shown as 3 minutes, and 3601 shows 1 minute for a single second.
    QTest::newRow("7322") << 7322 << true << "Approximately 2 hours and 3 minutes)";
    // With the estimate off, the exact split is shown: 3725 = 3600 + 120 + 5.
    QTest::newRow("estimate off") << 3725 << false << "1 hours, 2 minutes, 5 seconds";
}

void tst_PlanFigures::estimate()
{
    QFETCH(int, seconds);
    QFETCH(bool, estimate);
    QFETCH(QString, text);
    QCOMPARE(ListMessages::estimateText(seconds, estimate), text);
}

QTEST_APPLESS_MAIN(tst_PlanFigures)
#include "tst_PlanFigures.moc"

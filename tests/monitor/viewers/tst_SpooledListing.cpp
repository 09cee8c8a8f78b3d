/*
 * Checks two line readers used by the monitor's viewers. SpooledListing::read takes one spooled
 * record and the count of lines already gathered, and its result is appended to the lines the
 * viewer shows; the tests expect page heads, the lines after them and the end-of-listing line to
 * be dropped, and spacing digits to become empty lines. SpooledListing::progress maps a line count
 * and the bar's current value to a new bar value. JdeLogLines is fed a log file in chunks of any
 * size through add, which returns the whole lines so far, and finish returns what is left after
 * the last chunk.
 */
#include "monitor/viewers/JdeLogLines.h"
#include "monitor/viewers/SpooledListing.h"

#include <QtTest>

namespace {

// One 137-byte spooled line: 3 blanks, the spacing character, then the text.
QString spooled(QChar spacing, const QString &text)
{
    // leftJustified pads with blanks to 137 characters but does not cut a longer text; for example
    // spooled(u'2', "L1") is three blanks, "2L1", then 131 blanks.
    return (QStringLiteral("   ") + spacing + text).leftJustified(137, u' ');
}

QString pageHeader(int page)
{
    // Page heads use spacing character '1', and the page number is filled into the text so each
    // head is distinct.
    return spooled(u'1', QStringLiteral(" 5722SS1 V5R4M0  060210                    Display Job Log        Page %1")
                             .arg(page));
}

// Runs the lines through a listing as the viewer does, returning what it shows.
QStringList shown(const QStringList &records)
{
    // One listing object reads every record in order, as the viewer feeds them, so whatever it
    // carries from one record to the next is exercised.
    SpooledListing listing;
    QStringList lines;
    // Each call is given the number of lines gathered so far, before its own result is appended.
    for (const QString &record : records)
        lines += listing.read(record, int(lines.size()));
    // Trimming lets the expectations ignore the 137-character padding and the leading blanks.
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

} // namespace

// Spooled listings read into the viewer's lines, and log files put back together
// from the chunks the host reads them in.
class tst_SpooledListing : public QObject
{
    Q_OBJECT

private slots:
    void pageHeadersAndTheEndLineAreLeftOut();
    void spacingDigitsBecomeEmptyLines_data();
    void spacingDigitsBecomeEmptyLines();
    void progressFollowsTheLineCount_data();
    void progressFollowsTheLineCount();
    void logLinesAcrossChunks_data();
    void logLinesAcrossChunks();
};

// Page 1 loses its head and the two lines after it; pages 2 and 3 lose their head and the three
// lines after it, whatever they say. The end-of-listing line goes too, so only the four messages
// remain.
void tst_SpooledListing::pageHeadersAndTheEndLineAreLeftOut()
{
    QStringList records;
    records << pageHeader(1) << spooled(u' ', "Job name . . : QZDASOINIT") << spooled(u' ', "Type . . . . : BATCH")
            << spooled(u' ', "first message") << spooled(u' ', "second message");
    records << pageHeader(2) << spooled(u' ', "Job name . . : QZDASOINIT") << spooled(u' ', "Type . . . . : BATCH")
            << spooled(u' ', "column headings") << spooled(u' ', "third message");
    records << pageHeader(3) << spooled(u' ', "a") << spooled(u' ', "b") << spooled(u' ', "c")
            << spooled(u' ', "fourth message")
            << spooled(u' ', QStringLiteral("                          * * * * *  E N D  O F  L I S T I N G  * * * * *"));
    QCOMPARE(shown(records),
             (QStringList{"first message", "second message", "third message", "fourth message"}));
}

// Each row gives the spacing characters of the two records, first then second, and the lines
// expected to be shown.
void tst_SpooledListing::spacingDigitsBecomeEmptyLines_data()
{
    QTest::addColumn<QString>("spacings");
    QTest::addColumn<QStringList>("lines");
    // A digit n puts n - 1 empty lines before its record: 2 gives one, 3 gives two.
    QTest::newRow("double spacing") << " 2" << QStringList{"L1", "", "L2"};
    QTest::newRow("triple spacing") << " 3" << QStringList{"L1", "", "", "L2"};
    // A digit on the very first record adds nothing, since no line comes before it.
    QTest::newRow("nothing before the first line") << "3 " << QStringList{"L1", "L2"};
    // A spacing character that is neither a blank nor a digit counts as single spacing.
    QTest::newRow("spacing neither blank nor digit") << " x" << QStringList{"L1", "L2"};
}

void tst_SpooledListing::spacingDigitsBecomeEmptyLines()
{
    QFETCH(QString, spacings);
    QFETCH(QStringList, lines);
    QCOMPARE(shown({spooled(spacings.at(0), "L1"), spooled(spacings.at(1), "L2")}), lines);
}

// Rows give the line count read so far, the bar's current value and the value progress must
// return.
void tst_SpooledListing::progressFollowsTheLineCount_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("expected");
    QTest::newRow("45 lines") << 45 << 1 << 45;
    // The result does not fall below the value passed in: 45 lines with the bar at 50 leave it at
    // 50.
    QTest::newRow("bar ahead stays") << 45 << 50 << 50;
    QTest::newRow("61 lines") << 61 << 50 << 60;
    QTest::newRow("150 lines") << 150 << 60 << 70;
    // Even at 20001 lines the expected value is 99, not 100.
    QTest::newRow("20001 lines") << 20001 << 95 << 99;
}

void tst_SpooledListing::progressFollowsTheLineCount()
{
    QFETCH(int, lines);
    QFETCH(int, bar);
    QFETCH(int, expected);
    QCOMPARE(SpooledListing::progress(lines, bar), expected);
}

// Each file is cut into pieces of the chunk size and fed to add in order.
void tst_SpooledListing::logLinesAcrossChunks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QStringList>("lines");
    const QString longLine(2500, u'x');
    // With chunks of 1000, the 2500-character line starts in the first chunk and ends in the
    // third, so add must keep partial text across calls.
    QTest::newRow("a long line over three chunks") << "head\n" + longLine + "\ntail\n" << 1000
                                                   << QStringList{"head", longLine, "tail"};
    // Chunks of 4 give "one\n" and "two"; the last line, having no line feed, comes only from
    // finish.
    QTest::newRow("no line feed at the end") << "one\ntwo" << 4 << QStringList{"one", "two"};
    // A last line of only blanks yields nothing, while the empty line between "a" and "b" in the
    // next row is kept.
    QTest::newRow("blank last line dropped") << "one\n   " << 1000 << QStringList{"one"};
    QTest::newRow("empty lines kept") << "a\n\nb\n" << 2 << QStringList{"a", "", "b"};
    // Trailing blanks after the last line are stripped from it.
    QTest::newRow("padding of the last chunk dropped") << "one\ntwo   " << 1000 << QStringList{"one", "two"};
}

void tst_SpooledListing::logLinesAcrossChunks()
{
    QFETCH(QString, file);
    QFETCH(int, chunk);
    QFETCH(QStringList, lines);
    JdeLogLines log;
    QStringList read;
    // mid past the end returns the shorter remainder, so the last piece may be of any length.
    for (qsizetype at = 0; at < file.size(); at += chunk)
        read += log.add(file.mid(at, chunk));
    // finish returns whatever add held back after the last chunk.
    read += log.finish();
    QCOMPARE(read, lines);
}

// QTEST_APPLESS_MAIN runs the tests with no application object; nothing here needs one.
QTEST_APPLESS_MAIN(tst_SpooledListing)
#include "tst_SpooledListing.moc"

/*
 * Unit-tests the dashboard line format and the dashboard file without a host or a GUI application.
 * DashboardLine::format and parse convert between a user's entries and one text line, and parse
 * stops at the first damaged entry, returning the entries before it along with an error text.
 * DashboardFile keeps one line per user: load reads the file within size bounds, lineOf and
 * setLineOf get and replace a user's line, and save writes the file back. Each file test uses its
 * own QTemporaryDir.
 */
#include "monitor/dashboard/DashboardFile.h"
#include "monitor/dashboard/DashboardLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using Entry = DashboardLine::Entry;

namespace {

// "10 20 300 400" is top, left, height and width, read as QRect(20, 10, 400, 300).
const QString twoWindows = QStringLiteral(
    "ADMIN ACTUSERS 10 20 300 400 4 1 30000 notFocused ACTUSERS 0 0 200 500 0 0 15000 focused "
    "ODBCAUDIT 5 6 7 8 notFocused SYSACTchartCPUUSE 1 2 3 4 [CPU Use in MS (Total)][pieChart] notFocused "
    "JDESTATS 9 9 90 90 [barChart] notFocused ");

// Entries matching twoWindows one for one.
QList<Entry> twoWindowEntries()
{
    Entry first{Entry::Kind::ActiveUsers, QStringLiteral("ACTUSERS"), QRect(20, 10, 400, 300), 4, 1, 30000};
    Entry second{Entry::Kind::ActiveUsers, QStringLiteral("ACTUSERS"), QRect(0, 0, 500, 200), 0, 0, 15000};
    second.focused = true;
    // A plain window carries only its geometry and focus.
    Entry audit{Entry::Kind::Window, QStringLiteral("ODBCAUDIT"), QRect(6, 5, 8, 7)};
    // The caption and the pie flag come from the two bracketed parts.
    Entry chart{Entry::Kind::ColumnChart, QStringLiteral("SYSACTchartCPUUSE"), QRect(2, 1, 4, 3)};
    chart.caption = QStringLiteral("CPU Use in MS (Total)");
    chart.pie = true;
    Entry stats{Entry::Kind::OneWorldChart, QStringLiteral("JDESTATS"), QRect(9, 9, 90, 90)};
    return {first, second, audit, chart, stats};
}

} // namespace

// The user's line of the dashboard file both ways, its damage, and the file that keeps
// every user's line sorted and is replaced whole.
class tst_DashboardLine : public QObject
{
    Q_OBJECT

private slots:
    void writesAndReadsEveryKindOfEntry();
    void damagedLineKeepsWhatCameBefore_data();
    void damagedLineKeepsWhatCameBefore();
    void fileKeepsOtherUsersSorted();
    void missingFileHoldsNoLines();
    void fileBeyondAnyDashboardIsRefused_data();
    void fileBeyondAnyDashboardIsRefused();
    void saveReplacesTheFileWhole();
};

void tst_DashboardLine::writesAndReadsEveryKindOfEntry()
{
    // A round trip: format must produce the text exactly, and parse must give back the same
    // entries.
    QCOMPARE(DashboardLine::format(QStringLiteral("ADMIN"), twoWindowEntries()), twoWindows);
    const DashboardLine::Parsed parsed = DashboardLine::parse(twoWindows, QStringLiteral("ADMIN"));
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.entries, twoWindowEntries());
    // column is the part of the name after SYSACTchart.
    QCOMPARE(parsed.entries.at(3).column(), QStringLiteral("CPUUSE"));
    // A line of no windows.
    QVERIFY(DashboardLine::parse(QStringLiteral("ADMIN "), QStringLiteral("ADMIN")).entries.isEmpty());
}

void tst_DashboardLine::damagedLineKeepsWhatCameBefore_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("entriesRead");
    QTest::addColumn<QString>("error");
    // A valid first entry, so one entry is kept before the damage.
    const QString first = QStringLiteral("ADMIN ODBCAUDIT 1 2 3 4 focused ");
    QTest::newRow("size not a number") << first + "ACTUSERS 1 2 x 4 0 0 0 focused " << 1
                                       << "the entry of window ACTUSERS cannot be read: the height \"x\" is not a whole number";
    // The line ends after the filter, so the data view is read as an empty token.
    QTest::newRow("cut short") << first + "ACTUSERS 1 2 3 4 0 " << 1
                               << "the entry of window ACTUSERS cannot be read: the data view \"\" is not a whole number";
    QTest::newRow("chart without kind") << first + "SYSACTchartAUXIO 1 2 3 4 [Auxiliary IOs (Total)] focused " << 1
                                        << "the entry of window SYSACTchartAUXIO cannot be read: the chart kind in brackets is missing";
    // The first entry is damaged, so nothing is kept.
    QTest::newRow("no focus word") << QStringLiteral("ADMIN ODBCAUDIT 1 2 3 4 sideways ") << 0
                                   << "the entry of window ODBCAUDIT cannot be read: \"sideways\" is not a focus word";
    // A long token is quoted short.
    QTest::newRow("long size") << first + "ACTUSERS 1 2 " + QString(60000, u'9') + "x 4 0 0 0 focused " << 1
                               << "the entry of window ACTUSERS cannot be read: the height \"" + QString(40, u'9')
                                      + "...\" is not a whole number";
    // An unknown name is read as a plain window of four numbers and a focus word. A long name is
    // quoted as its first 40 characters and "...".
    QTest::newRow("long name") << first + QString(60000, u'N') + " 1 2 3 4 sideways " << 1
                               << "the entry of window " + QString(40, u'N')
                                      + "... cannot be read: \"sideways\" is not a focus word";
}

void tst_DashboardLine::damagedLineKeepsWhatCameBefore()
{
    QFETCH(QString, line);
    QFETCH(int, entriesRead);
    QFETCH(QString, error);
    const DashboardLine::Parsed parsed = DashboardLine::parse(line, QStringLiteral("ADMIN"));
    QCOMPARE(parsed.entries.size(), entriesRead);
    QCOMPARE(parsed.error, error);
}

void tst_DashboardLine::fileKeepsOtherUsersSorted()
{
    QTemporaryDir folder;
    const QString path = DashboardFile::pathIn(folder.path());
    // The file name is appended with a forward slash.
    QCOMPARE(path, folder.path() + QStringLiteral("/DASHBOARD.DLO"));
    QFile seed(path);
    QVERIFY(seed.open(QIODevice::WriteOnly));
    // Seeds a CRLF line, a duplicate ADMIN2 line and a line that is not a dashboard.
    seed.write("zed ACTUSERS 1 2 3 4 0 0 0 focused \r\nADMIN2 ODBCAUDIT 1 2 3 4 focused \n"
               "broken line ][ 1 2\nADMIN2 ODBCAUDIT 1 2 3 4 focused \n");
    seed.close();

    DashboardFile file(path);
    QVERIFY(file.load());
    // Users match on the whole first word.
    QCOMPARE(file.lineOf(QStringLiteral("ADMIN")), QString()); // ADMIN2 is another user
    file.setLineOf(QStringLiteral("ADMIN"), QStringLiteral("ADMIN ODBCAUDIT 5 6 7 8 focused "));
    QVERIFY(file.save());
    QVERIFY(file.load());
    // The \r is gone, ADMIN2 appears once, and the broken line is kept, in sorted order.
    QCOMPARE(file.lines(), (QStringList{"ADMIN ODBCAUDIT 5 6 7 8 focused ", "ADMIN2 ODBCAUDIT 1 2 3 4 focused ",
                                        "broken line ][ 1 2", "zed ACTUSERS 1 2 3 4 0 0 0 focused "}));
    // No windows: the user's line goes, the others stay.
    file.setLineOf(QStringLiteral("ADMIN"), QString());
    QVERIFY(file.save());
    QVERIFY(file.load());
    // Clearing ADMIN's line leaves the three other lines.
    QCOMPARE(file.lines().size(), 3);
    QCOMPARE(file.lineOf(QStringLiteral("ADMIN2")), QStringLiteral("ADMIN2 ODBCAUDIT 1 2 3 4 focused "));
}

void tst_DashboardLine::missingFileHoldsNoLines()
{
    QTemporaryDir folder;
    DashboardFile file(DashboardFile::pathIn(folder.path()));
    // A missing file loads as empty, and save then creates it.
    QVERIFY(file.load());
    QVERIFY(file.lines().isEmpty());
    file.setLineOf(QStringLiteral("ADMIN"), QStringLiteral("ADMIN ODBCAUDIT 5 6 7 8 focused "));
    QVERIFY(file.save());
    QVERIFY(QFile::exists(file.path()));
}

void tst_DashboardLine::fileBeyondAnyDashboardIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("a line longer than any user's")
        << QByteArray("ADMIN ODBCAUDIT 1 2 3 4 focused \nZED ") + QByteArray(100000, 'z') + "\n"
        << "line 2 is longer than 65536 characters";
    // 33 bytes times 600000 is 19,800,000 bytes, over 16 MB (16,777,216).
    QTest::newRow("a file larger than any dashboard") << QByteArray("ADMIN ODBCAUDIT 1 2 3 4 focused \n").repeated(600000)
                                                      << "it is larger than 16 MB";
}

// Such a file is read no further than its bound, and then not saved over.
void tst_DashboardLine::fileBeyondAnyDashboardIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QTemporaryDir folder;
    QFile seed(DashboardFile::pathIn(folder.path()));
    QVERIFY(seed.open(QIODevice::WriteOnly));
    seed.write(bytes);
    seed.close();
    DashboardFile file(seed.fileName());
    QVERIFY(!file.load());
    QCOMPARE(file.error(), error);
    // A refused load keeps no lines.
    QVERIFY(file.lines().isEmpty());
}

// A save writes a new file and renames it over the old one.
void tst_DashboardLine::saveReplacesTheFileWhole()
{
    QTemporaryDir folder;
    const QString path = DashboardFile::pathIn(folder.path());
    DashboardFile file(path);
    // Saved without a load, on a folder that has no file yet.
    file.setLineOf(QStringLiteral("ADMIN"), QStringLiteral("ADMIN ODBCAUDIT 5 6 7 8 focused "));
    QVERIFY(file.save());
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    file.setLineOf(QStringLiteral("ZED"), QStringLiteral("ZED ODBCAUDIT 5 6 7 8 focused "));
    QVERIFY(file.save());
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // A different inode shows a new file was put in place rather than the old one rewritten.
    QVERIFY(before.st_ino != after.st_ino);
    // No temporary file is left beside it.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files) == QStringList{QStringLiteral("DASHBOARD.DLO")});
}

// No QApplication is created, since these tests open no windows.
QTEST_APPLESS_MAIN(tst_DashboardLine)
#include "tst_DashboardLine.moc"

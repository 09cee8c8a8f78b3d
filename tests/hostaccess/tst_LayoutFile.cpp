/*
 * Tests LayoutFile, which writes and reads layout files, and the TBsResults calls LoadFormat and
 * SetDlo, which load such a file into a result set. A layout is text with CRLF line ends, [QUERY]
 * and [COLUMNS] sections and KEY=value entries, where each NAME starts a new column. The tests
 * cover round trips, old one-line files, reading rules, damaged files reported in a single box,
 * and values that must stay on one line. Every test writes or overwrites TEST.DLO in one temporary
 * folder kept for the whole run.
 */
#include "hostaccess/LayoutFile.h"
#include "hostaccess/TBsResults.h"
#include "platform/Registry.h"
#include "tests/fixtures/HostFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty string.
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening for writing truncates, so each call replaces the whole file.
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// The column is owned by ColList through a unique_ptr, so the returned reference stays valid when
// later columns are added.
TBsColumn &addColumn(TBsResults &results, const QString &name)
{
    results.ColList.push_back(std::make_unique<TBsColumn>());
    TBsColumn &column = *results.ColList.back();
    column.Name = name;
    return column;
}

} // namespace

class tst_LayoutFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void roundTrip_data();
    void roundTrip();
    void programLayoutHasNoQuerySection();
    void oneLineFileReadsAsBefore();
    void readRules_data();
    void readRules();
    void damagedFileStopsWithMessage_data();
    void damagedFileStopsWithMessage();
    void setDloReadsFromTheLayoutFolder();
    void missingFileLeavesResultSetAlone();
    void lineBreaksInOneLineValuesBecomeBlanks();
    void unpairedValueSurvivesASave();

private:
    QString path() const { return m_dir.filePath(QStringLiteral("TEST.DLO")); }
    QTemporaryDir m_dir;
};

void tst_LayoutFile::roundTrip_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("pre");
    QTest::addColumn<QStringList>("post");
    QTest::newRow("one line") << QStringLiteral("SELECT * FROM YKDATA.YKSCD") << QStringList()
                              << QStringList();
    QTest::newRow("several lines")
        << QStringLiteral("SELECT A,\n       B\nFROM T\n\nWHERE A = 'x=1'") << QStringList()
        << QStringList();
    QTest::newRow("extra statements")
        << QStringLiteral("SELECT 1 FROM SYSIBM.SYSDUMMY1")
        << QStringList{QStringLiteral("SET PATH = *LIBL"), QStringLiteral("DELETE\nFROM X")}
        << QStringList{QStringLiteral("DROP TABLE QTEMP.T")};
}

void tst_LayoutFile::roundTrip()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, pre);
    QFETCH(QStringList, post);

    TBsResults saved;
    // SqlPath makes the write include the query section; without it none is written.
    saved.SqlPath = true;
    saved.SqlStmt = sql;
    saved.Title = QStringLiteral("Schedules");
    saved.PreSqlList = pre;
    saved.PostSqlList = post;
    TBsColumn &status = addColumn(saved, QStringLiteral("STATUS"));
    status.Desc = QStringLiteral("Status");
    status.DspWidth = 80;
    status.Visible = true;
    status.ValueList = {QStringLiteral("A"), QStringLiteral("I")};
    status.SubstList = {QStringLiteral("Active"), QStringLiteral("Inactive")};
    // NOTE gets only a width, so it is read back as not visible.
    addColumn(saved, QStringLiteral("NOTE")).DspWidth = 12;
    QString error;
    QVERIFY2(LayoutFile::write(path(), saved, &error), qPrintable(error));

    const QString text = readAll(path());
    QVERIFY(text.endsWith(QLatin1String("\r\n")));
    // Every line feed must follow a carriage return.
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));

    TBsResults read;
    QVERIFY2(LayoutFile::read(path(), read, &error), qPrintable(error));
    QVERIFY(read.SqlPath);
    QCOMPARE(read.SqlStmt, sql);
    QCOMPARE(read.Title, QStringLiteral("Schedules"));
    QCOMPARE(read.PreSqlList, pre);
    QCOMPARE(read.PostSqlList, post);
    QCOMPARE(read.ColList.size(), size_t(2));
    const TBsColumn &column = *read.ColList.front();
    QCOMPARE(column.Name, QStringLiteral("STATUS"));
    QCOMPARE(column.Desc, QStringLiteral("Status"));
    QCOMPARE(column.DspWidth, 80);
    QVERIFY(column.Visible);
    QCOMPARE(column.ValueList, status.ValueList);
    QCOMPARE(column.SubstList, status.SubstList);
    // A column read from a layout is not yet tied to a data position.
    QCOMPARE(column.DataPos, TBsColumn::NotDescribed);
    QVERIFY(!read.ColList.back()->Visible);
}

void tst_LayoutFile::programLayoutHasNoQuerySection()
{
    TBsResults saved;
    addColumn(saved, QStringLiteral("STATUS")).Desc = QStringLiteral("Status");
    QString error;
    QVERIFY(LayoutFile::write(path(), saved, &error));
    // WIDTH=0 and VISIBLE=FALSE are written even for a column that never set them.
    QCOMPARE(readAll(path()), QStringLiteral("[COLUMNS]\r\nNAME=STATUS\r\nDESC=Status\r\n"
                                             "WIDTH=0\r\nVISIBLE=FALSE\r\n"));
    TBsResults read;
    QVERIFY(LayoutFile::read(path(), read, &error));
    QVERIFY(!read.SqlPath);
}

// A file of the old form, where a text of several lines was cut into lines of
// their own: the first line is the SQL text, the rest are ignored.
void tst_LayoutFile::oneLineFileReadsAsBefore()
{
    writeAll(path(), "[QUERY]\r\nTITLE=T\r\nSQL=SELECT A\r\nFROM B\r\n[COLUMNS]\r\nNAME=A\r\n");
    TBsResults read;
    QString error;
    QVERIFY(LayoutFile::read(path(), read, &error));
    QCOMPARE(read.SqlStmt, QStringLiteral("SELECT A"));
    QCOMPARE(read.ColList.size(), size_t(1));
}

void tst_LayoutFile::readRules_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QStringList>("values");
    // Only the exact text TRUE makes a column visible; MaxBytes is 1 when nothing raises it.
    QTest::newRow("VISIBLE in small letters") << QByteArray("VISIBLE=true") << false << 1
                                              << QStringList();
    QTest::newRow("VISIBLE=TRUE") << QByteArray("VISIBLE=TRUE") << true << 1 << QStringList();
    // The 20 characters of the REPLACE text raise MaxBytes to 20.
    QTest::newRow("REPLACE raises widest bytes")
        << QByteArray("VALUE=X\r\nREPLACE=exactly twenty chars") << false << 20
        << QStringList{QStringLiteral("X")};
    QTest::newRow("value keeps text after first =")
        << QByteArray("VALUE=A=B=C") << false << 1 << QStringList{QStringLiteral("A=B=C")};
}

void tst_LayoutFile::readRules()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, visible);
    QFETCH(int, maxBytes);
    QFETCH(QStringList, values);
    // The VALUE before any column is dropped, so ValueList holds only the row's own values.
    writeAll(path(), "VALUE=before any column\r\n[COLUMNS]\r\nNAME=C\r\n" + line + "\r\n");
    TBsResults read;
    QString error;
    QVERIFY(LayoutFile::read(path(), read, &error));
    QCOMPARE(read.ColList.size(), size_t(1));
    QCOMPARE(read.ColList.front()->Visible, visible);
    QCOMPARE(read.ColList.front()->MaxBytes, maxBytes);
    QCOMPARE(read.ColList.front()->ValueList, values);
}

void tst_LayoutFile::damagedFileStopsWithMessage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told");      // part of the box
    QTest::addColumn<int>("columnsBefore"); // read before the damage
    QTest::newRow("a width that is no number")
        << QByteArray("[COLUMNS]\r\nNAME=A\r\nWIDTH=12\r\nNAME=B\r\nWIDTH=wide\r\nNAME=C\r\n")
        << "\"wide\" on line 5" << 2;
    QTest::newRow("a long width quoted short")
        << QByteArray("[COLUMNS]\r\nNAME=A\r\nWIDTH=") + QByteArray(5000, 'w') + "\r\n"
        << "\"" + QString(40, u'w') + "...\" on line 3" << 1;
    QByteArray noise(4096, 0);
    quint32 seed = 7;
    // A fixed seed gives the same 4096 bytes on every run.
    for (char &byte : noise) {
        seed = seed * 1103515245 + 12345;
        byte = char(seed >> 16);
    }
    QTest::newRow("random bytes") << noise << "holds characters that are not text" << 0;
    QTest::newRow("a title longer than a layout's line")
        << QByteArray("[QUERY]\r\nTITLE=") + QByteArray(100000, 't') + "\r\n[COLUMNS]\r\nNAME=A\r\n"
        << "line 2 is longer than 65536 characters" << 0;
    // 800000 copies of an 11-byte header make 8800000 bytes, over the 8 MB limit.
    QTest::newRow("larger than any layout") << QByteArray("[COLUMNS]\r\n").repeated(800000)
                                            << "it is larger than 8 MB" << 0;
    QTest::newRow("text that is no layout") << QByteArray("just some words\r\nand more\r\n")
                                            << "it holds no layout entries" << 0;
}

// A damaged file is told, briefly, and the grid keeps what was read before the damage.
void tst_LayoutFile::damagedFileStopsWithMessage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    QFETCH(int, columnsBefore);
    writeAll(path(), bytes);
    TBsResults results;
    results.DloPath = path();
    BoxRecorder boxes;
    // LoadFormat returns false once the damage has been reported.
    QVERIFY(!results.LoadFormat());
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().startsWith(QStringLiteral("The layout file ") + path() + QStringLiteral(" is damaged")),
             qPrintable(boxes.texts.first()));
    QVERIFY2(boxes.texts.first().contains(told), qPrintable(boxes.texts.first()));
    // The message stays under 150 characters beyond the path.
    QVERIFY(boxes.texts.first().size() < path().size() + 150);
    QCOMPARE(results.ColList.size(), size_t(columnsBefore));
    if (columnsBefore > 0)
        QCOMPARE(results.ColList.front()->DspWidth, columnsBefore == 2 ? 12 : 0);
}

void tst_LayoutFile::setDloReadsFromTheLayoutFolder()
{
    Registry key;
    QVERIFY(key.openKey(QStringLiteral("\\SOFTWARE\\Quillantrex\\Corvellinthra"), true));
    // Written with a trailing slash; SetDlo joins it with the file name to give path().
    QVERIFY(key.writeString(QStringLiteral("DLOPATH"), m_dir.path() + QLatin1Char('/')));
    writeAll(path(), "[COLUMNS]\r\nNAME=A\r\nDESC=Heading\r\n");
    TBsResults results;
    QVERIFY(results.SetDlo(QStringLiteral("TEST.DLO")));
    QCOMPARE(results.DloPath, path());
    QCOMPARE(results.ColList.size(), size_t(1));
    QCOMPARE(results.ColList.front()->Desc, QStringLiteral("Heading"));
}

void tst_LayoutFile::missingFileLeavesResultSetAlone()
{
    TBsResults results;
    results.DloPath = m_dir.filePath(QStringLiteral("NONE.DLO"));
    // A missing file is no error; the result set keeps no columns and no query.
    QVERIFY(results.LoadFormat());
    QVERIFY(results.ColList.empty());
    QVERIFY(!results.SqlPath);
    // An empty file reads as nothing too.
    writeAll(path(), "\r\n");
    results.DloPath = path();
    QVERIFY(results.LoadFormat());
    QVERIFY(results.ColList.empty());
}

// A heading or mapping can never start a line of its own (and so a column).
void tst_LayoutFile::lineBreaksInOneLineValuesBecomeBlanks()
{
    TBsResults saved;
    TBsColumn &column = addColumn(saved, QStringLiteral("A"));
    // The line feed and the NAME= after it must be written on one line, so they never start a
    // second column.
    column.Desc = QStringLiteral("Two\nNAME=lines");
    // A CRLF pair becomes one blank, giving "x y".
    column.ValueList = {QStringLiteral("x\r\ny")};
    column.SubstList = {QStringLiteral("shown")};
    QString error;
    QVERIFY(LayoutFile::write(path(), saved, &error));
    TBsResults read;
    QVERIFY(LayoutFile::read(path(), read, &error));
    QCOMPARE(read.ColList.size(), size_t(1));
    QCOMPARE(read.ColList.front()->Desc, QStringLiteral("Two NAME=lines"));
    QCOMPARE(read.ColList.front()->ValueList, QStringList{QStringLiteral("x y")});
}

// A save writes back the mappings it read: a value without its text stays unmapped,
// not mapped to an empty text.
void tst_LayoutFile::unpairedValueSurvivesASave()
{
    const QByteArray file = "[COLUMNS]\r\nNAME=C\r\nDESC=C\r\nWIDTH=64\r\nVISIBLE=TRUE\r\n"
                            "VALUE=Y\r\nREPLACE=Yes\r\nVALUE=N\r\n";
    writeAll(path(), file);
    TBsResults read;
    QString error;
    QVERIFY(LayoutFile::read(path(), read, &error));
    // An unmapped value maps to itself, not to an empty text.
    QCOMPARE(read.ColList.front()->GetMap(QStringLiteral("N")), QStringLiteral("N"));
    QVERIFY2(LayoutFile::write(path(), read, &error), qPrintable(error));

    TBsResults again;
    QVERIFY(LayoutFile::read(path(), again, &error));
    QCOMPARE(again.ColList.front()->GetMap(QStringLiteral("N")), QStringLiteral("N"));
    QCOMPARE(again.ColList.front()->GetMap(QStringLiteral("Y")), QStringLiteral("Yes"));
    // Writing back what was read reproduces the file byte for byte.
    QCOMPARE(readAll(path()).toUtf8(), file);
}

QTEST_MAIN(tst_LayoutFile)
#include "tst_LayoutFile.moc"

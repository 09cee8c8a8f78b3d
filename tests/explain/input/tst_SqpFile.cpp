// Saved plan files: writing, reading, rebuilding without the host, and broken files.

#include "tests/explain/PlanFixture.h"

#include "explain/build/PlanBuilder.h"
#include "explain/input/SqpFile.h"
#include "tests/explain/PlanDump.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Each private slot runs as one test, in the order declared; a slot ending in _data fills the rows
// that QFETCH reads in the slot of the same name without it.
class tst_SqpFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTripGivesTheSameDump_data();
    void roundTripGivesTheSameDump();
    void savedPlanMakesNoHostLookups();
    void savedPlanStartsClean();
    void fileForm();
    void shortFiles_data();
    void shortFiles();
    void brokenFiles_data();
    void brokenFiles();

private:
    // Every file the tests write or read lives in the one temporary directory, which QTemporaryDir
    // removes when the test object is destroyed.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void tst_SqpFile::initTestCase()
{
    // With the C locale as default, any QLocale-based formatting in the compared texts does not
    // depend on the machine's settings.
    QLocale::setDefault(QLocale::c());
    QVERIFY(m_dir.isValid());
}

void tst_SqpFile::roundTripGivesTheSameDump_data()
{
    // Each row names a fixture that PlanFixture::load reads; the same name also becomes the saved
    // file's base name.
    QTest::addColumn<QString>("name");
    for (const char *name : {"table_scan", "key_positioning", "join3_temp_index", "hash_join",
                             "group_sort", "union", "parallel_prefetch", "bitmap_parallel",
                             "temp_file", "join_sort"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_SqpFile::roundTripGivesTheSameDump()
{
    QFETCH(QString, name);
    PlanFixture fixture = PlanFixture::load(name);
    fixture.rows = MonitorRows(); // a window's saved plan keeps no monitor rows
    // With no index types, the fixture offers the first build nothing beyond what the rebuild from
    // the saved file can see.
    fixture.indexTypes.clear();
    QStringList boxes;
    // The dump and the boxes shown by this build are what the rebuilt plan must reproduce.
    const QString before = fixture.build(&boxes);

    const QString file = path(name + QStringLiteral(".SQP"));
    // An empty QString from write means success; any other text is the error.
    QCOMPARE(SqpFile::write(file, {fixture.sql, fixture.messages}), QString());
    QString error;
    // On failure read gives no plan and leaves the reason in error, which is printed if the check
    // fails.
    const std::optional<SavedPlan> saved = SqpFile::read(file, &error);
    QVERIFY2(saved, qPrintable(error));
    QCOMPARE(saved->LastSql, fixture.sql);
    QCOMPARE(saved->MsgList, fixture.messages);

    QStringList rebuiltBoxes;
    const std::unique_ptr<TSqlPlan> plan =
        PlanBuilder::buildSaved(*saved, fixture.context(&rebuiltBoxes));
    QCOMPARE(PlanDump::dump(plan.get()), before);
    // The rebuild must show the same boxes, in the same order, as the first build.
    QCOMPARE(rebuiltBoxes, boxes);
}

void tst_SqpFile::savedPlanMakesNoHostLookups()
{
    const PlanFixture fixture = PlanFixture::load(QStringLiteral("bitmap_parallel"));
    QStringList boxes;
    // The context counts each host lookup here, so any lookup made by buildSaved would show as a
    // nonzero count.
    int lookups = 0;
    const std::unique_ptr<TSqlPlan> plan =
        PlanBuilder::buildSaved({fixture.sql, fixture.messages}, fixture.context(&boxes, &lookups));
    QCOMPARE(lookups, 0);
    const QString dump = PlanDump::dump(plan.get());
    QVERIFY2(dump.contains(QStringLiteral("TEviScan <CPI4338> Named=LIBA/SALES.SALES; Idx=LIBA/IX2.IX2")),
             qPrintable(dump));
    QVERIFY(!dump.contains(QStringLiteral("TIndexOnlyScan")));
}

// Nothing of an earlier explain reaches the saved plan: no monitor facts, no estimate.
void tst_SqpFile::savedPlanStartsClean()
{
    const PlanFixture fixture = PlanFixture::load(QStringLiteral("table_scan"));
    QStringList boxes;
    // This live build gets the fixture's monitor rows and a CPF427F message; its dump carries
    // NumberRecords=1000, which the saved build must lack.
    PlanBuilder run(fixture.context(&boxes), &fixture.rows);
    run.CPF427F(QStringLiteral("CPF427F:)100"));
    const QString explained = PlanDump::dump(run.BuildPlan(fixture.messages).get());
    QVERIFY(explained.contains(QStringLiteral("NumberRecords=1000")));

    const QString saved = PlanDump::dump(
        PlanBuilder::buildSaved({fixture.sql, fixture.messages}, fixture.context(&boxes)).get());
    // Only the statement and the one scan step remain, with no counts.
    QCOMPARE(saved, QStringLiteral("TSqlPlan SqlStmt=SELECT * FROM LIBA/T1 WHERE C1 > 5\n"
                                   "TTableScan <CPI4329> Named=LIBA/T1.T1; Scan=LIBA/T1.T1; DataSpace=on\n"));
}

void tst_SqpFile::fileForm()
{
    const QString file = path(QStringLiteral("form.SQP"));
    QCOMPARE(SqpFile::write(file, {QStringLiteral("SELECT 'Ä'\r\nFROM T"),
                                   {QStringLiteral("CPI4329:)T:)L"), QStringLiteral("CPI432F")}}),
             QString());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Traced: the statement's CRLF becomes two spaces and Ä is written as its two UTF-8 bytes, so
    // the statement stays on the first line; each message follows on its own line, and every line
    // ends in CRLF.
    QCOMPARE(written.readAll(), QByteArray("SELECT '\xc3\x84'  FROM T\r\nCPI4329:)T:)L\r\nCPI432F\r\n"));

    // Saved before any explain: an empty first line and nothing more.
    const QString empty = path(QStringLiteral("empty.SQP"));
    QCOMPARE(SqpFile::write(empty, {}), QString());
    QFile emptyFile(empty);
    QVERIFY(emptyFile.open(QIODevice::ReadOnly));
    QCOMPARE(emptyFile.readAll(), QByteArray("\r\n"));
}

void tst_SqpFile::shortFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lastSql");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("saved before any explain") << QByteArray("\r\n") << QString() << QStringList();
    // An empty file reads like a plan saved before any explain: no statement and no messages.
    QTest::newRow("empty file") << QByteArray() << QString() << QStringList();
    QTest::newRow("statement only") << QByteArray("SELECT 1\r\n") << QStringLiteral("SELECT 1") << QStringList();
    QTest::newRow("line feeds only, no final break")
        << QByteArray("SELECT 1\nCPI4329:)T\nCPI432F") << QStringLiteral("SELECT 1")
        << QStringList{QStringLiteral("CPI4329:)T"), QStringLiteral("CPI432F")};
    // Bytes that are not valid UTF-8 are read one byte per character, so 0xC4 comes back as Ä.
    QTest::newRow("one-byte characters of an older file")
        << QByteArray("SELECT '\xc4'\r\n") << QStringLiteral("SELECT 'Ä'") << QStringList();
}

void tst_SqpFile::shortFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lastSql);
    QFETCH(QStringList, messages);
    QString error;
    const std::optional<SavedPlan> saved = SqpFile::parse(bytes, QStringLiteral("x.sqp"), &error);
    QVERIFY(saved);
    QCOMPARE(saved->LastSql, lastSql);
    QCOMPARE(saved->MsgList, messages);
    // Only showBox is set; with no messages, buildSaved returns no plan at all.
    PlanContext context;
    context.showBox = [](const QString &) {};
    if (messages.isEmpty())
        QVERIFY(!PlanBuilder::buildSaved(*saved, context));
}

void tst_SqpFile::brokenFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("pipe");
    QTest::addColumn<QString>("error");
    // A size of -1 creates no file, 0 writes the bytes as given, and a larger size grows the file
    // to that many bytes.
    QTest::newRow("missing") << QStringLiteral("missing.SQP") << QByteArray() << qint64(-1) << false
                             << QStringLiteral("The SQL plan %1 could not be read: ");
    // The explicit length of 10 keeps the NUL and the byte after it, which a C string would cut
    // off.
    QTest::newRow("binary") << QStringLiteral("binary.SQP") << QByteArray("SELECT\r\n\0\x01", 10)
                            << qint64(0) << false << QStringLiteral("The file %1 is not a saved SQL plan.");
    // One byte past SqpFile::maxFileSize must be refused before the content is looked at, since
    // the file holds nothing but zeros.
    QTest::newRow("too large") << QStringLiteral("large.SQP") << QByteArray()
                               << SqpFile::maxFileSize + 1 << false
                               << QStringLiteral("The file %1 is not a saved SQL plan: it is too large.");
    // Opening a named pipe waits for a writer that never comes: the window hung.
    QTest::newRow("named pipe") << QStringLiteral("pipe.SQP") << QByteArray() << qint64(-1) << true
                                << QStringLiteral("The file %1 is not a saved SQL plan.");
}

void tst_SqpFile::brokenFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(bool, pipe);
    QFETCH(QString, error);
    const QString file = path(name);
    if (pipe)
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    if (size >= 0) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        if (size > 0)
            QVERIFY(out.resize(size));
    }
    QString reason;
    QVERIFY(!SqpFile::read(file, &reason));
    // The expected text is only a prefix: the missing-file error goes on with the system's reason
    // after the colon.
    QVERIFY2(reason.startsWith(error.arg(file)), qPrintable(reason));
}

// The tests run without a QApplication object.
QTEST_APPLESS_MAIN(tst_SqpFile)
#include "tst_SqpFile.moc"

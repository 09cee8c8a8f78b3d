// Random, truncated and garbled message streams through the builder, built with
// AddressSanitizer: whatever arrives, the build ends with a plan and reads nothing
// past its data.

#include "tests/explain/PlanFixture.h"

#include "explain/build/PlanBuilder.h"
#include "explain/input/SqpFile.h"
#include "tests/explain/PlanDump.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
// Message identifiers that randomMessage draws each stream entry's first field from, one entry
// chosen uniformly per message, "XYZ" included.
const char *const identifiers[] = {
    "CPI4321", "CPI4322", "CPI4324", "CPI4325", "CPI4326", "CPI4327", "CPI4328", "CPI4329",
    "CPI4330", "CPI4331", "CPI4333", "CPI4338", "CPF427F", "CPI432C", "CPI432F", "CPI4323", "XYZ",
};
// Field texts for random messages. The empty string is listed twice, so an empty field comes up
// twice as often as any other entry. The list mixes names, flags, small and negative numbers, a
// 20-digit number, a number past the double range, and lone separator characters.
const char *const words[] = {
    "", "", "T1", "T2", "*N", "*QUERY0001", "*TEMPX01", "LIBA", "QTEMP", "*NO", "*YES", "0", "1",
    "2", "3", "5", "9", "21", "TABLE", "bitmap", "INDEX", "LIBA/E1,LIBA/I2", "1 LIBA/T1 T1 LIBA/T1 T1,,,",
    "LIBA/T2 T2 LIBA/T2 T2,", "12", "-7", "99999999999999999999", "1e400", " ", "/", ",", ":",
};
// Values for the QQRID cell that starts each random row; the empty entry yields rows with no id.
const char *const rids[] = {"3000", "3001", "3002", "3003", "3004", "3018", "5002", ""};
// Cell values for the other monitor columns: empty, integers, a point decimal and a comma decimal,
// non-numbers, a negative value and a number past the double range.
const char *const values[] = {"", "0", "1", "250", "1000", "Y", "N", "125.5", "0,5", "x", "-3", "1e999"};

// N is deduced from the array itself, so the bound always matches its size, and bounded(int(N))
// yields an index from 0 to N-1.
template<class T, size_t N>
QString pick(QRandomGenerator &random, const T (&list)[N])
{
    return QString::fromLatin1(list[random.bounded(int(N))]);
}

// An identifier followed by 0 to 21 fields, each led by the ":)" delimiter; two fields give, for
// example, "CPI4329:)T1:)LIBA".
QString randomMessage(QRandomGenerator &random)
{
    QString message = pick(random, identifiers);
    const int fields = random.bounded(22);
    for (int i = 0; i < fields; ++i)
        message += QStringLiteral(":)") + pick(random, words);
    return message;
}

// Column 0 of the header is named QQRID and the rest come from monitorColumnName for indexes 1 up
// to Count-1, so every column the builder can look up is present.
MonitorRows randomRows(QRandomGenerator &random, int count)
{
    QStringList columns{QStringLiteral("QQRID")};
    for (int i = 1; i < int(MonitorColumn::Count); ++i)
        columns.append(monitorColumnName(MonitorColumn(i)));
    MonitorRows rows(columns);
    for (int r = 0; r < count; ++r) {
        QStringList row{pick(random, rids)};
        // width runs from 0 to the column count and cells 1 to width-1 are filled, so a row holds
        // between one cell and every column; a width of 0 or 1 leaves only the rid.
        const int width = random.bounded(columns.size() + 1); // rows may be short
        for (int c = 1; c < width; ++c)
            row.append(pick(random, values));
        rows.addRow(row);
    }
    return rows;
}

// Up to 59 characters. Each one is, with even odds, plain ASCII below 0x80 or any 16-bit code
// unit, which can give control characters and lone surrogates. Half of the results are prefixed
// with a listed identifier, so they begin the way a real message does.
QString garbage(QRandomGenerator &random)
{
    QString text;
    const int length = random.bounded(60);
    for (int i = 0; i < length; ++i)
        text += QChar(char16_t(random.bounded(2) ? random.bounded(0x80) : random.bounded(0x10000)));
    return random.bounded(2) ? pick(random, identifiers) + text : text;
}

// showBox discards its text, so nothing is shown during a run. indexType answers from the index
// name's length alone: an odd length gives "E" and an even length gives "U", so "IX1" (3) gives
// "E".
PlanContext quietContext(const QString &statement)
{
    PlanContext context;
    context.statement = statement;
    context.showBox = [](const QString &) {};
    context.indexType = [](const QString &index, const QString &) {
        return index.size() % 2 ? QStringLiteral("E") : QStringLiteral("U");
    };
    return context;
}

// Builds and dumps; the dump can never be far larger than the stream that made it.
void buildAndCheck(const QStringList &messages, const MonitorRows &rows, const QString &statement)
{
    PlanBuilder builder(quietContext(statement), &rows);
    const std::unique_ptr<TSqlPlan> plan = builder.BuildPlan(messages);
    const QString dump = PlanDump::dump(plan.get());
    QVERIFY(!dump.isEmpty());
    // At most 4 lines plus 40 per message, so 10 messages allow 404 lines; on failure, the first
    // 2000 characters of the dump are printed.
    QVERIFY2(dump.count(QLatin1Char('\n')) <= 4 + 40 * messages.size(), qPrintable(dump.left(2000)));
}

// One builder serves one build, but a second build once the first plan is freed must
// read nothing of the first build's freed memory.
void rebuildAndCheck(const QStringList &messages, const MonitorRows &rows, const QString &statement)
{
    PlanBuilder builder(quietContext(statement), &rows);
    // reset() frees the first plan before the second BuildPlan starts, so any read of the first
    // build's memory in the second build falls on freed memory, which AddressSanitizer reports.
    builder.BuildPlan(messages).reset();
    QVERIFY(!PlanDump::dump(builder.BuildPlan(messages).get()).isEmpty());
}
} // namespace

class tst_PlanRobustness : public QObject
{
    Q_OBJECT

private slots:
    void randomStreams_data();
    void randomStreams();
    void truncatedFixtures_data();
    void truncatedFixtures();
    void garbledSavedFiles();
};

// 150 seeded rows; every fifth seed (5, 10, ... 150) turns on garbling, which gives 30 garbled
// rows.
void tst_PlanRobustness::randomStreams_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("garbled");
    for (quint32 seed = 1; seed <= 150; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed << (seed % 5 == 0);
}

void tst_PlanRobustness::randomStreams()
{
    QFETCH(quint32, seed);
    QFETCH(bool, garbled);
    QRandomGenerator random(seed);
    QStringList messages;
    // All draws come from one generator in a fixed order: message count, messages, row count,
    // rows, statement. The same seed therefore always rebuilds the same input.
    const int count = random.bounded(300);
    for (int i = 0; i < count; ++i)
        messages.append(garbled && random.bounded(3) == 0 ? garbage(random) : randomMessage(random));
    const MonitorRows rows = randomRows(random, random.bounded(200));
    // The two statements differ in case and in whether UNION appears, so the builder sees both
    // forms.
    const QString statement = random.bounded(2) ? QStringLiteral("SELECT * FROM T UNION SELECT 1")
                                                : QStringLiteral("select * from t where a = 1");
    buildAndCheck(messages, rows, statement);
    rebuildAndCheck(messages, rows, statement);
}

void tst_PlanRobustness::truncatedFixtures_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"table_scan", "key_positioning", "join3_temp_index", "hash_join",
                             "group_sort", "union", "parallel_prefetch", "bitmap_parallel",
                             "temp_file", "join_sort"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Every message of a fixture cut at every length, and the stream cut after every message.
void tst_PlanRobustness::truncatedFixtures()
{
    QFETCH(QString, name);
    const PlanFixture fixture = PlanFixture::load(name);
    // For each message m: every prefix from length 0 up to one short of the whole, with the other
    // messages intact, and then the stream of the messages before m. So a 10-character message
    // costs 11 builds, and m = 0 builds an empty stream.
    for (int m = 0; m < fixture.messages.size(); ++m) {
        const QString whole = fixture.messages[m];
        for (int length = 0; length < whole.size(); ++length) {
            QStringList messages = fixture.messages;
            // Only message m is cut; the messages after it still follow, so handlers meet later
            // messages after a short one.
            messages[m] = whole.left(length);
            buildAndCheck(messages, fixture.rows, fixture.sql);
        }
        buildAndCheck(fixture.messages.mid(0, m), fixture.rows, fixture.sql);
    }
}

void tst_PlanRobustness::garbledSavedFiles()
{
    // A fixed seed makes the 200 byte strings the same on every run.
    QRandomGenerator random(7);
    for (int i = 0; i < 200; ++i) {
        QByteArray bytes;
        const int length = random.bounded(400);
        for (int b = 0; b < length; ++b)
            bytes.append(char(random.bounded(3) ? random.bounded(32, 127) : random.bounded(256)));
        // Every occurrence of one randomly chosen byte value becomes CRLF, which splits the text
        // into lines; the chosen value may not occur at all, leaving one line.
        bytes.replace(char(random.bounded(256)), "\r\n");
        QString error;
        const std::optional<SavedPlan> saved = SqpFile::parse(bytes, QStringLiteral("g.sqp"), &error);
        // parse must either return a plan or explain its refusal in error; a silent failure fails
        // the test.
        QVERIFY(saved || !error.isEmpty());
        // The saved plan's build result is dropped; under AddressSanitizer the build itself is
        // what is checked.
        if (saved)
            PlanBuilder::buildSaved(*saved, quietContext(QString()));
    }
}

QTEST_APPLESS_MAIN(tst_PlanRobustness)
#include "tst_PlanRobustness.moc"

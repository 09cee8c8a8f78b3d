/*
 * Tests ReportRows, a container of rows of variant values, through both ways it can be filled:
 * whole rows from initializer lists or append, and value by value with startRow, addNumber,
 * addText and extendText. Values are read back through at, value, trimmedText and numberOf and
 * compared with what went in, including each value's type and null state. Copies are taken before
 * later appends, so growing one container is checked not to show in the other.
 */
#include "platform/report/ReportRows.h"

#include <QDate>
#include <QtTest>

#include <limits>

class tst_ReportRows : public QObject
{
    Q_OBJECT

private slots:
    void givesBackEachValueAsMade_data();
    void givesBackEachValueAsMade();
    void keepsTextsReadInPieces();
    void copiesStayApart();
    void keepsRowsPastManyBlocks();
};

// Each row holds values whose round trip is easy to get wrong: integer extremes, nulls typed as
// int, double, QString or QDate, padded, empty and non-ASCII texts, a 300,000-character string and
// a byte array holding a zero byte; the empty row must still take its own slot.
void tst_ReportRows::givesBackEachValueAsMade_data()
{
    QTest::addColumn<QVariantList>("row");
    QTest::newRow("numbers") << QVariantList{42, 7u, std::numeric_limits<qlonglong>::min(),
                                             std::numeric_limits<qulonglong>::max(), -0.5, 1e300};
    QTest::newRow("nulls keep their kind")
        << QVariantList{QVariant(), QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<double>()),
                        QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<QDate>())};
    QTest::newRow("texts") << QVariantList{QStringLiteral("  QPGMR  "), QString(), QStringLiteral("Zürich ✓"),
                                           QString(300'000, u'x')};
    QTest::newRow("other kinds") << QVariantList{QDate(2026, 12, 15), QByteArray("\0\1", 2), true};
    QTest::newRow("no values") << QVariantList{};
}

void tst_ReportRows::givesBackEachValueAsMade()
{
    QFETCH(QVariantList, row);
    // Rows of other lengths around it, so that each row keeps to its own values.
    const ReportRows rows{{QStringLiteral("before"), 1}, row, {QStringLiteral("after")}};
    QCOMPARE(rows.size(), 3);
    const QVariantList back = rows.at(1);
    QCOMPARE(back.size(), row.size());
    for (int i = 0; i < row.size(); ++i) {
        // Type and null state are checked apart from equality, so a value that comes back as
        // another kind or loses its null flag fails on its own line.
        QCOMPARE(back.at(i).metaType(), row.at(i).metaType());
        QCOMPARE(back.at(i).isNull(), row.at(i).isNull());
        QCOMPARE(back.at(i), row.at(i));
    }
    // Reading one past the row's last value gives an invalid QVariant rather than a neighbour's
    // value; for the empty row that is column 0.
    QCOMPARE(rows.value(1, int(row.size())), QVariant());
    QCOMPARE(rows.at(0), (QVariantList{QStringLiteral("before"), 1}));
    QCOMPARE(rows.at(2), QVariantList{QStringLiteral("after")});
}

// Long texts come in pieces; thousands of them fill many buffers, so that some start
// near a buffer's end and must move on as they grow.
void tst_ReportRows::keepsTextsReadInPieces()
{
    ReportRows rows;
    QStringList expected;
    for (int i = 0; i < 2000; ++i) {
        // Each piece is i padded to six digits, e.g. 000042 for i = 42, then 170 + i % 500 copies
        // of one letter, so lengths run from 176 to 675 characters.
        const QString piece = QString::number(i).rightJustified(6, u'0') + QString(170 + i % 500, QLatin1Char('a' + i % 26));
        rows.startRow();
        rows.addNumber(i);
        rows.addText(piece);
        // i % 4 extensions leave the second value holding the piece 1 to 4 times, e.g. i = 7 gives
        // 3 extensions and four copies.
        for (int more = 0; more < i % 4; ++more)
            rows.extendText(piece);
        // The third value is i with one space on each side, so trimmedText and numberOf on column
        // 2 must strip those spaces to give i.
        rows.addText(QStringLiteral(" %1 ").arg(i));
        expected << piece.repeated(1 + i % 4);
    }
    const NumberReader numbers(QLocale::c());
    for (int i = 0; i < 2000; ++i) {
        QCOMPARE(rows.value(i, 1).toString(), expected.at(i));
        QString made;
        QCOMPARE(rows.trimmedText(i, 2, &made), QString::number(i));
        QCOMPARE(rows.numberOf(i, 2, numbers), std::optional<double>(i));
        // Column 0 went in as a number and column 2 as text; both must read back as the same
        // double.
        QCOMPARE(rows.numberOf(i, 0, numbers), std::optional<double>(i));
    }
}

void tst_ReportRows::copiesStayApart()
{
    ReportRows rows{{QStringLiteral("one")}};
    const ReportRows copy = rows;
    rows.append({QStringLiteral("two")});
    // extendText with no row opened by startRow still grows the last text of the last appended
    // row, turning two into two!, while the copy keeps its single row.
    rows.extendText(QStringLiteral("!"));
    QCOMPARE(copy.size(), 1);
    QCOMPARE(copy.at(0), QVariantList{QStringLiteral("one")});
    QCOMPARE(rows.at(1), QVariantList{QStringLiteral("two!")});
}

// Enough values to fill the first blocks of cells and texts and more than one big one.
void tst_ReportRows::keepsRowsPastManyBlocks()
{
    constexpr int count = 70'000;
    ReportRows rows;
    for (int i = 0; i < count; ++i)
        rows.append({i, QString::number(i).repeated(1 + i % 3)});
    const ReportRows copy = rows;
    rows.append({count, QStringLiteral("last")});
    // The probed indices are the first and last rows, the neighbours of 2048 and of 67'584, and
    // 68'000; each must read the same in the copy and in the original after it grew.
    for (const int i : {0, 2047, 2048, 2049, 67'583, 67'584, 67'585, 68'000, count - 1}) {
        QCOMPARE(copy.at(i), (QVariantList{i, QString::number(i).repeated(1 + i % 3)}));
        QCOMPARE(rows.at(i), copy.at(i));
    }
    QCOMPARE(copy.size(), count);
    QCOMPARE(rows.at(count), (QVariantList{count, QStringLiteral("last")}));
}

QTEST_APPLESS_MAIN(tst_ReportRows)
#include "tst_ReportRows.moc"

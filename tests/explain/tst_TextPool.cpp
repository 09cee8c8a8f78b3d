// The build's kept texts, built with AddressSanitizer: texts written side by side into
// shared blocks read as themselves, end in a nul, outlive the pool, and a change to one
// never reaches another.

#include "explain/TextPool.h"

#include <QtTest>

#include <memory>

class tst_TextPool : public QObject
{
    Q_OBJECT

private slots:
    void textsOutliveThePool();
    void changingATextLeavesTheOthers_data();
    void changingATextLeavesTheOthers();
    void longTextsStandAlone();
};

void tst_TextPool::textsOutliveThePool()
{
    // Enough texts for several blocks.
    QStringList kept;
    {
        TextPool pool;
        for (int i = 0; i < 20000; ++i)
            kept.append(pool.keep(QStringLiteral("LIB%1").arg(i)));
    }
    for (int i = 0; i < kept.size(); ++i) {
        const QString expected = QStringLiteral("LIB%1").arg(i);
        QCOMPARE(kept[i], expected);
        QCOMPARE(QStringView(kept[i].utf16(), expected.size() + 1).back(), QChar(u'\0'));
    }
}

void tst_TextPool::changingATextLeavesTheOthers_data()
{
    QTest::addColumn<bool>("poolAlive");
    QTest::newRow("while the pool lives") << true;
    QTest::newRow("after the pool is gone") << false;
}

void tst_TextPool::changingATextLeavesTheOthers()
{
    QFETCH(bool, poolAlive);
    auto pool = std::make_unique<TextPool>();
    QString first = pool->keep(u"FIRST");
    QString second = pool->keep(u"SECOND");
    const QString third = pool->keep(u"THIRD");
    if (!poolAlive) {
        pool.reset();
        second.clear();
    }
    // Grows past its own text, over where the next text was written.
    first.append(QStringLiteral("-APPENDED-AND-LONGER"));
    first[0] = u'f';
    QCOMPARE(first, QStringLiteral("fIRST-APPENDED-AND-LONGER"));
    QCOMPARE(third, QStringLiteral("THIRD"));
    if (poolAlive) {
        QCOMPARE(second, QStringLiteral("SECOND"));
        QCOMPARE(pool->keep(u"FIRST"), QStringLiteral("FIRST"));
    }
}

void tst_TextPool::longTextsStandAlone()
{
    TextPool pool;
    const QString line(20000, u'x');
    const QString kept = pool.keep(line);
    QCOMPARE(kept, line);
    QCOMPARE(pool.keep(line).constData(), kept.constData());
    QVERIFY(pool.keep(u"").isNull());
}

QTEST_APPLESS_MAIN(tst_TextPool)
#include "tst_TextPool.moc"

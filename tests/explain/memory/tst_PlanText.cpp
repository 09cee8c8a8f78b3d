// The texts a plan keeps, built with AddressSanitizer: texts made while a build runs
// live as long as its steps and strings made of them outlive the plan; texts made
// outside a build hold counted copies; the pool shares equal texts.

#include "explain/memory/StepArena.h"
#include "explain/memory/TextHash.h"
#include "explain/memory/TextPool.h"
#include "explain/model/TTableScan.h"

#include <QtTest>

#include <memory>
#include <optional>
#include <vector>

class tst_PlanText : public QObject
{
    Q_OBJECT

private slots:
    void buildTextsLiveAsLongAsTheSteps();
    void textsOutsideABuildAreCounted();
    void comparisons_data();
    void comparisons();
    void thePoolSharesEqualTexts_data();
    void thePoolSharesEqualTexts();
};

void tst_PlanText::buildTextsLiveAsLongAsTheSteps()
{
    // Enough texts for several blocks, a long one among them.
    const QString line(300000, u'x');
    const QString beyondABlock(1100000, u'y');
    std::vector<StepPtr> steps;
    {
        const StepArena::Scope build;
        TextPool pool;
        for (int i = 0; i < 40000; ++i) {
            auto scan = std::make_unique<TTableScan>();
            scan->NamedFile = pool.keep(QStringLiteral("LIB%1").arg(i));
            scan->Reason = i == 7   ? PlanText(line)
                           : i == 8 ? PlanText(beyondABlock)
                                    : PlanText(QStringLiteral("T1"));
            steps.push_back(std::move(scan));
        }
    }
    const auto scan = [&steps](int i) { return static_cast<const TTableScan *>(steps[i].get()); };
    QCOMPARE(scan(39999)->NamedFile, QStringLiteral("LIB39999"));
    QCOMPARE(scan(7)->Reason, line);
    QCOMPARE(scan(8)->Reason, beyondABlock);
    // A string made of a text stays when the plan is freed.
    const QString kept = scan(123)->NamedFile;
    const QString copied = QString(scan(7)->Reason);
    steps.clear();
    QCOMPARE(kept, QStringLiteral("LIB123"));
    QCOMPARE(copied, line);
}

void tst_PlanText::textsOutsideABuildAreCounted()
{
    auto scan = std::make_unique<TTableScan>();
    scan->NamedFile = QStringLiteral("ORDERS");
    PlanText copy = scan->NamedFile;
    scan.reset();
    QCOMPARE(copy, QStringLiteral("ORDERS"));
    const PlanText &same = copy;
    copy = same;
    PlanText other(u"OTHER");
    other = copy;
    copy = PlanText();
    QVERIFY(copy.isEmpty());
    QCOMPARE(other, QStringLiteral("ORDERS"));
    QCOMPARE(other.size(), 6);
    QCOMPARE(QStringView(other).back(), u'S');
}

void tst_PlanText::comparisons_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::newRow("equal") << "*N" << "*N";
    QTest::newRow("different") << "*N" << "*NO";
    QTest::newRow("empty and a text") << "" << "X";
    QTest::newRow("both empty") << "" << "";
    // Texts are read a word at a time, the last word overlapping: a difference at the
    // start, in the middle or at the end of every length up to three words.
    const QString letters = QStringLiteral("ABCDEFGHIJKL");
    for (int length = 1; length <= letters.size(); ++length) {
        const QString text = letters.left(length);
        for (const int at : {0, length / 2, length - 1}) {
            QString other = text;
            other[at] = u'x';
            QTest::addRow("length %d, character %d", length, at) << text << other;
        }
        QTest::addRow("length %d, equal", length) << text << QString(text);
    }
}

void tst_PlanText::comparisons()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    const bool equal = left == right;
    const PlanText text(left);
    QCOMPARE(text == right, equal);
    QCOMPARE(right == text, equal);
    QCOMPARE(text != right, !equal);
    QCOMPARE(text == PlanText(right), equal);
    QCOMPARE(text == QLatin1String(right.toLatin1()), equal);
    QCOMPARE(text.isEmpty(), left.isEmpty());
    QCOMPARE(QString(text), left);
    // One character apart, the quick hash tells the texts apart as well.
    QCOMPARE(textHash(left) == textHash(right), equal);
}

void tst_PlanText::thePoolSharesEqualTexts_data()
{
    QTest::addColumn<bool>("inABuild");
    QTest::newRow("in a build") << true;
    QTest::newRow("outside a build") << false;
}

void tst_PlanText::thePoolSharesEqualTexts()
{
    QFETCH(bool, inABuild);
    std::optional<StepArena::Scope> build;
    if (inABuild)
        build.emplace();
    TextPool pool;
    const PlanText first = pool.keep(u"LIBA");
    QCOMPARE(pool.keep(QStringLiteral("LIBA")).data(), first.data());
    QVERIFY(pool.keep(u"").isEmpty());
    // More texts than the pool remembers: each still reads as itself.
    std::vector<PlanText> kept;
    for (int i = 0; i < 5000; ++i)
        kept.push_back(pool.keep(QStringLiteral("N%1").arg(i)));
    for (int i = 0; i < 5000; ++i)
        QCOMPARE(kept[size_t(i)], QStringLiteral("N%1").arg(i));
    pool.clear();
    QVERIFY(pool.keep(u"LIBA").data() != first.data());
    QCOMPARE(first, QStringLiteral("LIBA"));
}

QTEST_APPLESS_MAIN(tst_PlanText)
#include "tst_PlanText.moc"

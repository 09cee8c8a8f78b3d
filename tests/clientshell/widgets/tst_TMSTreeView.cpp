/*
 * Drives a shown TMSTreeView holding top-level nodes N0 to N7 through simulated clicks and keys,
 * and checks the view's own selection list against what Qt marks as selected. Each test gets a
 * fresh view from init. run turns a step string into a mouse click at the centre of a node's row
 * or into an arrow key press. selectedTexts reads the view's list in its own order, while
 * lookingSelected reads Qt's selected items as a sorted set. Further tests cover deleting nodes,
 * SelNodes bounds, switching multi-select off, right-click popups, order keys under random edits,
 * and tooltip wrapping.
 */
#include "clientshell/widgets/TMSTreeNode.h"
#include "clientshell/widgets/TMSTreeView.h"

#include <QContextMenuEvent>
#include <QRandomGenerator>
#include <QTest>
#include <QToolTip>

// A step of a selection scenario: "N4" plain click, "^N4" Ctrl+click, "+N4" Shift+click,
// "key:Down" an arrow key, "key:+Down" Shift and an arrow key.
using Steps = QStringList;

class tst_TMSTreeView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void selectionRules_data();
    void selectionRules();
    void deletingSelectedNodeShrinksSelection();
    void selNodesOutOfRangeAndMultiSelectOff();
    void rightClickSelectServesPopupWithoutSelecting();
    void orderKeysFollowDepthFirstOrder();
    void tooltipWrapsLongText_data();
    void tooltipWrapsLongText();

private:
    TMSTreeNode *nodeNamed(const QString &text) const;
    void run(const QString &step);
    QStringList selectedTexts() const;
    QStringList lookingSelected() const;

    // Rebuilt in init and destroyed in cleanup, so no selection or node carries over from one test
    // to the next.
    std::unique_ptr<TMSTreeView> m_view;
};

void tst_TMSTreeView::init()
{
    m_view = std::make_unique<TMSTreeView>();
    // Multi-select is switched on before any node exists, so every scenario starts from an empty
    // selection list.
    m_view->setMultiSelect(true);
    m_view->resize(300, 400);
    for (int i = 0; i < 8; ++i)
        m_view->Items().AddChild(nullptr, QStringLiteral("N%1").arg(i));
    // Clicks are placed by visualItemRect, so the window has to be exposed before any test can
    // click a node.
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void tst_TMSTreeView::cleanup()
{
    m_view.reset();
}

// Walks the nodes with GetFirstNode and GetNext and returns the first node whose text matches, or
// nullptr when none does; with duplicate texts the earliest node in the walk wins.
TMSTreeNode *tst_TMSTreeView::nodeNamed(const QString &text) const
{
    for (TMSTreeNode *n = m_view->Items().GetFirstNode(); n; n = n->GetNext()) {
        if (n->Text() == text)
            return n;
    }
    return nullptr;
}

// A "key:" step is read as an optional '+' for Shift followed by a key name, so "key:+Down" gives
// Shift+Down. Any name other than "Down" is sent as Key_Up.
void tst_TMSTreeView::run(const QString &step)
{
    if (step.startsWith(QLatin1String("key:"))) {
        const bool shift = step.at(4) == QLatin1Char('+');
        const QString key = step.mid(shift ? 5 : 4);
        QTest::keyClick(m_view.get(), key == QLatin1String("Down") ? Qt::Key_Down : Qt::Key_Up,
                        shift ? Qt::ShiftModifier : Qt::NoModifier);
        return;
    }
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString name = step;
    // A leading '^' or '+' is stripped only when it set a modifier, so "^N4" clicks N4 with Ctrl
    // held and "N4" clicks it plainly.
    if (step.startsWith(QLatin1Char('^')))
        modifiers = Qt::ControlModifier;
    else if (step.startsWith(QLatin1Char('+')))
        modifiers = Qt::ShiftModifier;
    if (modifiers != Qt::NoModifier)
        name = step.mid(1);
    TMSTreeNode *target = nodeNamed(name);
    // On failure the node name that could not be found is printed with the message.
    QVERIFY2(target, qPrintable(name));
    // The click goes to the viewport, whose coordinates are the ones visualItemRect returns.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, modifiers,
                      m_view->visualItemRect(target).center());
}

// Order matters here: SelNodes(0) to SelNodes(SelCount() - 1) give the view's own list, which the
// data rows compare in order.
QStringList tst_TMSTreeView::selectedTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_view->SelCount(); ++i)
        texts << m_view->SelNodes(i)->Text();
    return texts;
}

// Qt's selectedItems order is not compared, only the set. Sorting lets it be checked against the
// sorted expected list.
QStringList tst_TMSTreeView::lookingSelected() const
{
    QStringList texts;
    for (QTreeWidgetItem *item : m_view->selectedItems())
        texts << item->text(0);
    texts.sort();
    return texts;
}

void tst_TMSTreeView::selectionRules_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("plain click selects one") << Steps{"N2"} << QStringList{"N2"};
    QTest::newRow("ctrl click adds") << Steps{"N2", "^N4"} << QStringList{"N2", "N4"};
    QTest::newRow("ctrl click removes a selected node")
        << Steps{"N2", "^N4", "^N2"} << QStringList{"N4"};
    QTest::newRow("ctrl click again adds it back")
        << Steps{"N2", "^N4", "^N2", "^N2"} << QStringList{"N4", "N2"};
    // The anchor N2 comes first, then the clicked N5, then the rows in between walking from N5
    // back toward the anchor: N4, then N3.
    QTest::newRow("shift click three rows below selects four")
        << Steps{"N2", "+N5"} << QStringList{"N2", "N5", "N4", "N3"};
    // The same rule in the other direction: after N5 and the clicked N2, the rows in between
    // follow from N2 toward N5, so N3 comes before N4.
    QTest::newRow("shift click above selects upwards")
        << Steps{"N5", "+N2"} << QStringList{"N5", "N2", "N3", "N4"};
    // The range is taken from N4, the node clicked last, to N6. N0 from before the range stays
    // first in the list.
    QTest::newRow("shift click keeps earlier ctrl selection")
        << Steps{"N0", "^N4", "+N6"} << QStringList{"N0", "N4", "N6", "N5"};
    QTest::newRow("plain click after multi-selection")
        << Steps{"N2", "+N5", "N7"} << QStringList{"N7"};
    // A plain click on N4, although it is already selected, drops every other node.
    QTest::newRow("plain click on the current node keeps only it")
        << Steps{"N2", "^N4", "N4"} << QStringList{"N4"};
    QTest::newRow("shift and arrow keys extend")
        << Steps{"N2", "key:+Down", "key:+Down"} << QStringList{"N2", "N3", "N4"};
    // After Ctrl+click N4 is current, so Down moves to N5 and nothing else stays selected.
    QTest::newRow("plain arrow key keeps only the new node")
        << Steps{"N2", "^N4", "key:Down"} << QStringList{"N5"};
}

void tst_TMSTreeView::selectionRules()
{
    QFETCH(Steps, steps);
    QFETCH(QStringList, expected);

    for (const QString &step : steps)
        run(step);

    // The view's own list must match in order, and Qt's painted selection must match the same
    // nodes as a set.
    QCOMPARE(selectedTexts(), expected);
    QStringList sorted = expected;
    sorted.sort();
    QCOMPARE(lookingSelected(), sorted);
}

void tst_TMSTreeView::deletingSelectedNodeShrinksSelection()
{
    run("N1");
    run("^N3");
    run("^N6");
    QCOMPARE(m_view->SelCount(), 3);

    // Three nodes are selected out of eight. Removing N3 must take it out of the selection while
    // N1 and N6 keep their order, and leave seven nodes.
    m_view->Items().Delete(nodeNamed("N3"));

    QCOMPARE(selectedTexts(), (QStringList{"N1", "N6"}));
    QCOMPARE(m_view->Items().Count(), 7);
}

void tst_TMSTreeView::selNodesOutOfRangeAndMultiSelectOff()
{
    run("N1");
    run("^N2");
    QCOMPARE(m_view->SelCount(), 2);
    // SelNodes gives nullptr for any index outside 0 to SelCount() - 1, on either side.
    QCOMPARE(m_view->SelNodes(2), nullptr);
    QCOMPARE(m_view->SelNodes(-1), nullptr);

    // While multi-select is off the list reads as empty, and ClearSelNodes leaves it alone.
    // Switching back on therefore shows the two earlier nodes again.
    m_view->setMultiSelect(false);
    QCOMPARE(m_view->SelCount(), 0);
    QCOMPARE(m_view->SelNodes(0), nullptr);
    m_view->ClearSelNodes(); // does nothing while off
    m_view->setMultiSelect(true);
    QCOMPARE(m_view->SelCount(), 2);
}

void tst_TMSTreeView::rightClickSelectServesPopupWithoutSelecting()
{
    run("N2");
    m_view->setRightClickSelect(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    QString seenInPopup;
    connect(m_view.get(), &QWidget::customContextMenuRequested, this,
            [&] { seenInPopup = m_view->Selected()->Text(); });

    // Press, context menu event, then release, all at N5. The context menu event is sent by hand
    // because QTest mouse presses do not create one.
    const QPoint at = m_view->visualItemRect(nodeNamed("N5")).center();
    QTest::mousePress(m_view->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, m_view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(m_view->viewport(), &menu);
    QTest::mouseRelease(m_view->viewport(), Qt::RightButton, Qt::NoModifier, at);

    // While the custom menu signal is handled, Selected() reports the right-clicked N5. Afterwards
    // the selection is still the N2 clicked before.
    QCOMPARE(seenInPopup, QStringLiteral("N5"));
    QCOMPARE(m_view->Selected()->Text(), QStringLiteral("N2"));
    QCOMPARE(selectedTexts(), QStringList{"N2"});
}

namespace {

void expectIncreasingOrder(TMSTreeNodes &nodes)
{
    // The first node only has to exceed this start. After that each key must be strictly greater
    // than the one before it in the GetNext walk.
    long double last = -1e300L;
    for (TMSTreeNode *n = nodes.GetFirstNode(); n; n = n->GetNext()) {
        QVERIFY2(n->Order() > last, qPrintable(n->Text()));
        last = n->Order();
    }
}

} // namespace

void tst_TMSTreeView::orderKeysFollowDepthFirstOrder()
{
    TMSTreeNodes &nodes = m_view->Items();
    nodes.Clear();
    // A fixed seed makes any failing sequence of inserts and moves repeat on every run.
    QRandomGenerator random(4711);
    // Many insertions between the same two nodes halve the gap until it is used up.
    TMSTreeNode *parent = nodes.AddChild(nullptr, "P");
    nodes.AddChild(nullptr, "Q");
    for (int i = 0; i < 200; ++i)
        nodes.AddChildFirst(parent, QStringLiteral("c%1").arg(i));
    expectIncreasingOrder(nodes);

    for (int i = 0; i < 300; ++i) {
        // Any existing node can serve as the anchor, since bounded gives an index from 0 to
        // Count() - 1.
        TMSTreeNode *at = nodes.Item(random.bounded(nodes.Count()));
        const QString text = QStringLiteral("r%1").arg(i);
        switch (random.bounded(5)) {
        case 0: nodes.Add(at, text); break;
        case 1: nodes.AddFirst(at, text); break;
        case 2: nodes.AddChild(at, text); break;
        case 3: nodes.AddChildFirst(at, text); break;
        default: nodes.Insert(at, text); break;
        }
    }
    expectIncreasingOrder(nodes);

    for (int i = 0; i < 100; ++i) {
        TMSTreeNode *moved = nodes.Item(random.bounded(nodes.Count()));
        TMSTreeNode *destination = nodes.Item(random.bounded(nodes.Count()));
        // The value from 0 to 4 is cast to AttachMode, so moves use its first five values.
        moved->MoveTo(destination, TMSTreeNode::AttachMode(random.bounded(5)));
    }
    expectIncreasingOrder(nodes);
    // Count: P, Q, 200 children and 300 random inserts make 502. Clear removed the eight nodes
    // from init, and moves do not change the count.
    QCOMPARE(nodes.Count(), 502);
}

void tst_TMSTreeView::tooltipWrapsLongText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    const QString x79(79, u'x');
    const QString words = QStringLiteral("Index ORDERLINE2 over ORDERLINE is used by 12 statements of the ");
    QTest::newRow("short") << QStringLiteral("ORDERS") << QStringList{QStringLiteral("ORDERS")};
    QTest::newRow("a line's worth") << x79 << QStringList{x79};
    // Without a blank the text is cut hard at 79 characters: 79 + 79 + 22 = 180.
    QTest::newRow("no blank to break at") << QString(180, u'x') << QStringList{x79, x79, QString(22, u'x')};
    // words is 64 characters, and adding "collection," makes 75. Adding " which" would reach 81,
    // so the line breaks at that blank and the blank itself is dropped.
    QTest::newRow("broken at the last blank that fits")
        << words + QStringLiteral("collection, which ran for a week")
        << QStringList{words + QStringLiteral("collection,"), QStringLiteral("which ran for a week")};
}

void tst_TMSTreeView::tooltipWrapsLongText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    TMSTreeNode *node = m_view->Items().AddChild(nullptr, text);
    const QPoint at = m_view->visualItemRect(node).center();
    QHelpEvent help(QEvent::ToolTip, at, m_view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(m_view->viewport(), &help);
    // QTRY_COMPARE polls until the tooltip text matches or times out. Lines are joined with '\n',
    // and none may exceed 79 characters.
    QTRY_COMPARE(QToolTip::text(), lines.join(u'\n'));
    for (const QString &line : std::as_const(lines))
        QVERIFY(line.size() <= 79);
    // The node added at the end of the list is removed again before the next data row.
    m_view->Items().Delete(node);
}

QTEST_MAIN(tst_TMSTreeView)
#include "tst_TMSTreeView.moc"

/*
 * Tests SQL colouring in two layers. The first is the pure functions of SqlColouring: the colour
 * of one word, word ranges up to a stop, bold ranges of whole statements, and the ranges one
 * keystroke asks for. The second is SqlPaneColours, which applies them to a QTextEdit when asked,
 * on paste and on key release, gated by the predicate given to its constructor. The look helper
 * turns a pane into one mark per character so that whole results compare as strings. Long texts
 * are coloured in slices that finish with the colouredAll signal, and the tests check that case
 * against edits, replacement and undo.
 */
#include "explain/ui/sqltext/SqlColouring.h"
#include "explain/ui/sqltext/SqlPaneColours.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

using SqlColouring::Colour;
using SqlColouring::Range;

namespace {

// The colour and weight of each character of the pane, as "b" (blue), "r", "m", "k"
// (black), upper case when bold.
QString look(const QTextEdit &pane)
{
    // Marks line up with the plain text's positions: each block boundary adds a mark for the
    // newline between blocks.
    QString marks;
    for (QTextBlock block = pane.document()->begin(); block.isValid(); block = block.next()) {
        if (block != pane.document()->begin())
            marks += u'k'; // the line break
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            const QColor colour = format.foreground().color();
            QChar mark = u'k';
            // Any colour that is not one of the three pane colours counts as black.
            if (colour == SqlPaneColours::colour(Colour::Blue))
                mark = u'b';
            else if (colour == SqlPaneColours::colour(Colour::Red))
                mark = u'r';
            else if (colour == SqlPaneColours::colour(Colour::Maroon))
                mark = u'm';
            // A fragment has one format, so its mark is repeated over its length; any weight of at
            // least bold gives the upper-case mark.
            marks += QString(fragment.fragment().length(), format.fontWeight() >= QFont::Bold ? mark.toUpper() : mark);
        }
    }
    return marks;
}

} // namespace

class tst_SqlColouring : public QObject
{
    Q_OBJECT

private slots:
    void wordColours_data();
    void wordColours();
    void wordsOfAStatement();
    void statementRanges_data();
    void statementRanges();
    void keystrokeRanges();
    void unendedStatementsCostTheirLength();
    void paneShowsColoursAndBold();
    void longTextColouredInSlices();
    void textChangedWhileColouring();
    void textBeforeTheFirstSelectKeepsItsLook();
    void pasteColoursTheInsertedText();
    void typingColoursAroundTheCaret();
    void quietKeysAndColouringOffLeaveThePaneAlone();
};

void tst_SqlColouring::wordColours_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<Colour>("colour");
    QTest::newRow("keyword") << "select" << Colour::Blue;
    // Keywords match whole words in any case: "or" and "Order" are blue, while "ordered" and
    // "SELECTED" only contain one and stay black.
    QTest::newRow("or") << "or" << Colour::Blue;
    QTest::newRow("order") << "Order" << Colour::Blue;
    QTest::newRow("ordered") << "ordered" << Colour::Black;
    QTest::newRow("marker") << "?" << Colour::Red;
    QTest::newRow("literal") << "'x'" << Colour::Maroon;
    // A literal with no closing quote is still maroon.
    QTest::newRow("open literal") << "'LYON" << Colour::Maroon;
    QTest::newRow("name") << "CUSTNO" << Colour::Black;
    QTest::newRow("keyword inside") << "SELECTED" << Colour::Black;
}

void tst_SqlColouring::wordColours()
{
    QFETCH(QString, word);
    QFETCH(Colour, colour);
    QCOMPARE(SqlColouring::colourOf(word), colour);
}

void tst_SqlColouring::wordsOfAStatement()
{
    const QString text = QStringLiteral("select a, 'x' from t where b = ?");
    // Ranges are start, length and colour, counted from zero. "select" is {0,6}, "a" at 7 and
    // "'x'" at 10 for 3. Commas, blanks and "=" get no range, while names still get a black one.
    const QList<Range> expected = {{0, 6, Colour::Blue},  {7, 1, Colour::Black},  {10, 3, Colour::Maroon},
                                   {14, 4, Colour::Blue}, {19, 1, Colour::Black}, {21, 5, Colour::Blue},
                                   {27, 1, Colour::Black}, {29, 1, Colour::Black}, {31, 1, Colour::Red}};
    // The final argument is the stop; here it is the whole text's length.
    QCOMPARE(SqlColouring::words(text, 1, int(text.size())), expected);
    // A word at the very end, without a delimiter after it, is coloured whole.
    QCOMPARE(SqlColouring::words(QStringLiteral("SELECT A FROM T WHERE B IS NULL"), 1, 31).last(),
             (Range{27, 4, Colour::Blue}));
    // Past the stop only the word that starts at or before it is coloured.
    QCOMPARE(SqlColouring::words(text, 1, 8).size(), 2);
}

void tst_SqlColouring::statementRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Range>>("bold");
    QTest::newRow("one") << "select a from t" << QList<Range>{{0, 15, Colour::Black}};
    // Each statement's range takes in its semicolon: "SELECT A FROM T;" is 16 long, and the next
    // begins at 17 after the blank.
    QTest::newRow("two with semicolons") << "SELECT A FROM T; SELECT B FROM U;"
                                         << QList<Range>{{0, 16, Colour::Black}, {17, 16, Colour::Black}};
    QTest::newRow("ended by an update") << "SELECT A FROM T\nUPDATE T SET A = 1"
                                        << QList<Range>{{0, 15, Colour::Black}};
    QTest::newRow("heading before") << "SQL extracted from LIB/PGM *PGM\n\nSELECT A FROM T"
                                    << QList<Range>{{33, 15, Colour::Black}};
    QTest::newRow("listing message")
        << "SELECT A FROM T\n  SQL4021 Access plan last saved" << QList<Range>{{0, 16, Colour::Black}};
    QTest::newRow("none") << "UPDATE T SET A = 1" << QList<Range>{};
    // A sharp s upper-cases to two letters: positions still count the text's own.
    QTest::newRow("heading with a sharp s") << QString::fromUtf8("Straße\nSELECT A FROM T")
                                            << QList<Range>{{7, 15, Colour::Black}};
    // Both SELECTs run to the text's end, and the ranges come back as one merged range over all 17
    // characters.
    QTest::newRow("unended statements overlap") << "SELECT\nA\nSELECT\nB" << QList<Range>{{0, 17, Colour::Black}};
}

void tst_SqlColouring::statementRanges()
{
    QFETCH(QString, text);
    QFETCH(QList<Range>, bold);
    QCOMPARE(SqlColouring::statements(text).bold, bold);
}

void tst_SqlColouring::keystrokeRanges()
{
    // The text is 40 long: CUSTNO ends at 13, its comma is at 13, and FROM starts at 20.
    const QString text = QStringLiteral("SELECT CUSTNO, NAME FROM SAMPLE/CUSTOMER");
    const SqlColouring::Keystroke early = SqlColouring::keystroke(text, 12);
    QVERIFY(early.colours);
    // With the caret at 12, inside the first 20 characters, everything from the start to the caret
    // is bold and recoloured.
    QCOMPARE(early.bold, (Range{0, 12, Colour::Black}));
    QCOMPARE(early.start, 0);
    QCOMPARE(early.stop, 12);
    const SqlColouring::Keystroke later = SqlColouring::keystroke(text, 40);
    QVERIFY(later.colours);
    // At the end of the text only the last character, 39, is made bold.
    QCOMPARE(later.bold, (Range{39, 1, Colour::Black}));
    // The text from 20 characters before the caret begins with the blank before FROM.
    QCOMPARE(later.start, 20);
    QCOMPARE(later.stop, 39);
    // Sixty X's hold no SELECT, so the keystroke asks for no colouring at all.
    QVERIFY(!SqlColouring::keystroke(QString(60, u'X'), 50).colours);
}

void tst_SqlColouring::unendedStatementsCostTheirLength()
{
    // Each statement runs to the end of the text: coloured one by one, their ranges
    // would number the square of the statements.
    const int statements = 20000;
    // Each repeat is 9 characters, so the text is 180000 long and its last SELECT starts 9 before
    // the end.
    const QString text = QStringLiteral("SELECT\nA\n").repeated(statements);
    const SqlColouring::Statements ranges = SqlColouring::statements(text);
    QCOMPARE(ranges.bold, (QList<Range>{{0, int(text.size()), Colour::Black}}));
    QCOMPARE(ranges.words.size(), statements); // the keywords; A is black as the statement
    QCOMPARE(ranges.words.last(), (Range{int(text.size()) - 9, 6, Colour::Blue}));
}

void tst_SqlColouring::paneShowsColoursAndBold()
{
    QTextEdit pane;
    // The predicate tells the colouring whether it is switched on; here it always is.
    SqlPaneColours colours(&pane, [] { return true; });
    pane.setPlainText(QStringLiteral("select a, 'x' from t where b = ?"));
    colours.ColorCodeAll();
    // The whole text is one statement, so every mark is upper case; "select", "from" and "where"
    // are blue, "'x'" is maroon and "?" is red.
    QCOMPARE(look(pane), QStringLiteral("BBBBBBKKKKMMMKBBBBKKKBBBBBKKKKKR"));
}

void tst_SqlColouring::longTextColouredInSlices()
{
    const QString line = QStringLiteral("SELECT A, 'x' FROM T WHERE B = ? ORDER BY A;");
    QTextEdit pane;
    SqlPaneColours colours(&pane, [] { return true; });
    pane.setPlainText(line);
    colours.ColorCodeAll();
    // A single short line is coloured at once, and nothing is left running.
    QVERIFY(!colours.isColouring());
    const QString lineLook = look(pane);
    QCOMPARE(lineLook, QStringLiteral("BBBBBBKKKKMMMKBBBBKKKBBBBBKKKKKRKBBBBBKBBKKK"));

    // Seven coloured words a line: several slices.
    const int lines = 2000;
    pane.setPlainText(QStringList(lines, line).join(u'\n'));
    QSignalSpy done(&colours, &SqlPaneColours::colouredAll);
    colours.ColorCodeAll();
    // Two thousand lines are coloured in slices: the call returns while colouring goes on, and
    // only the first slice is already applied.
    QVERIFY(colours.isColouring());
    QCOMPARE(look(pane).left(lineLook.size()), lineLook); // the first slice at once
    // The signal fires exactly once, after the last slice.
    QVERIFY(done.wait());
    QCOMPARE(done.size(), 1);
    QCOMPARE(look(pane), QStringList(lines, lineLook).join(u'k'));
    // All the slices are one step of undo.
    pane.undo();
    // setPlainText leaves nothing to undo, so one undo removes every slice and leaves lines * 45 -
    // 1 plain black characters.
    QCOMPARE(look(pane), QString(lines * (lineLook.size() + 1) - 1, u'k'));
    QVERIFY(!pane.document()->isUndoAvailable());
}

void tst_SqlColouring::textChangedWhileColouring()
{
    const QString line = QStringLiteral("SELECT A, 'x' FROM T WHERE B = ? ORDER BY A;");
    const QString lineLook = QStringLiteral("BBBBBBKKKKMMMKBBBBKKKBBBBBKKKKKRKBBBBBKBBKKK");
    const int lines = 2000;
    QTextEdit pane;
    SqlPaneColours colours(&pane, [] { return true; });
    QSignalSpy done(&colours, &SqlPaneColours::colouredAll);

    // A line typed at the start and one at the end while the slices go on: both are
    // coloured, and every line after them in its place.
    pane.setPlainText(QStringList(lines, line).join(u'\n'));
    colours.ColorCodeAll();
    // The edits below happen between slices, while the event loop runs them.
    QVERIFY(colours.isColouring());
    QTextCursor cursor(pane.document());
    cursor.insertText(line + u'\n');
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(u'\n' + line);
    QVERIFY(done.wait());
    // Both inserted lines are coloured, and the lines after the first insert are coloured at their
    // shifted positions.
    QCOMPARE(look(pane), QStringList(lines + 2, lineLook).join(u'k'));

    // A text put in place of the whole one stops the colouring: it is not the text asked for.
    done.clear();
    pane.setPlainText(QStringList(lines, line).join(u'\n'));
    colours.ColorCodeAll();
    QVERIFY(colours.isColouring());
    pane.setPlainText(line);
    // Replacing the whole text stops the colouring at once.
    QVERIFY(!colours.isColouring());
    // Waiting gives any queued slice the chance to run; none must, and the new line stays plain
    // black.
    QTest::qWait(50);
    QCOMPARE(done.size(), 0);
    QCOMPARE(look(pane), QString(line.size(), u'k'));
}

void tst_SqlColouring::textBeforeTheFirstSelectKeepsItsLook()
{
    QTextEdit pane;
    SqlPaneColours colours(&pane, [] { return true; });
    pane.setPlainText(QStringLiteral("Heading or order\nSELECT A FROM T; or"));
    colours.ColorCodeAll();
    // The 17-character heading stays plain even with "or" and "order" in it. The statement up to
    // and including its semicolon is bold, and the " or" after it stays plain too.
    QCOMPARE(look(pane), QStringLiteral("kkkkkkkkkkkkkkkkkBBBBBBKKKBBBBKKKkkk"));
}

void tst_SqlColouring::pasteColoursTheInsertedText()
{
    QTextEdit pane;
    bool colouring = true;
    SqlPaneColours colours(&pane, [&colouring] { return colouring; });
    pane.setPlainText(QStringLiteral("x "));
    pane.moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("select * from t"));
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(&pane, &paste);
    QCOMPARE(pane.toPlainText(), QStringLiteral("x select * from t"));
    // Only the pasted text is coloured, "x " keeps its plain look, and the caret is left at 2,
    // where the paste began.
    QCOMPARE(look(pane), QStringLiteral("kkBBBBBBKKKBBBBKK"));
    QCOMPARE(pane.textCursor().position(), 2);

    // With colouring off the pasted text still comes in bold black and is left selected.
    colouring = false;
    pane.setPlainText(QString());
    QKeyEvent shiftInsert(QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
    QApplication::sendEvent(&pane, &shiftInsert);
    QCOMPARE(look(pane), QStringLiteral("KKKKKKKKKKKKKKK"));
    QCOMPARE(pane.textCursor().selectedText(), QStringLiteral("select * from t"));
}

void tst_SqlColouring::typingColoursAroundTheCaret()
{
    QTextEdit pane;
    SqlPaneColours colours(&pane, [] { return true; });
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QTest::keyClicks(&pane, QStringLiteral("select a from t where b = ? or c = 'x' order"));
    // Beyond the first 20 characters a typed character turns bold when its key is released.
    const QString marks = look(pane);
    QCOMPARE(marks.left(20), QStringLiteral("BBBBBBKKKBBBBKKKBBBB"));
    QCOMPARE(marks.right(5), QStringLiteral("BBBBB"));
    QCOMPARE(marks.mid(26, 1), QStringLiteral("R"));
    QCOMPARE(marks.mid(35, 3), QStringLiteral("MMM"));
}

void tst_SqlColouring::quietKeysAndColouringOffLeaveThePaneAlone()
{
    QTextEdit pane;
    bool colouring = true;
    SqlPaneColours colours(&pane, [&colouring] { return colouring; });
    pane.setPlainText(QStringLiteral("select a"));
    pane.moveCursor(QTextCursor::End);
    QKeyEvent left(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
    // Release events carry no typed text into the pane. A Left arrow, and a shifted key while
    // colouring is on, both leave the pane unchanged.
    QApplication::sendEvent(&pane, &left);
    QKeyEvent shifted(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    QApplication::sendEvent(&pane, &shifted);
    colouring = false;
    QKeyEvent plain(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&pane, &plain);
    QCOMPARE(look(pane), QStringLiteral("kkkkkkkk"));
    colouring = true;
    // The same plain release with colouring back on colours the whole statement: "select" bold
    // blue, " a" bold black.
    QApplication::sendEvent(&pane, &plain);
    QCOMPARE(look(pane), QStringLiteral("BBBBBBKK"));
}

QTEST_MAIN(tst_SqlColouring)
#include "tst_SqlColouring.moc"

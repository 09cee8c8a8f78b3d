// Colours the explain window's SQL pane: pastes a 30,000-character script (a statement
// per line) through the paste handler, alternated with pasting it without colouring;
// then types one character in the middle of it and releases the key, alternated with
// the same keystroke with colouring off. The same keystroke in a single statement of
// 30,000 characters on one line, the worst case for the pane's layout. Prints the first
// cold run, the median and the spread of each; a keystroke should stay well under 10 ms.
// First, whole scripts of 0.2 MB and 2 MB coloured as after loading a file.

#include "bench/common/Offscreen.h"
#include "bench/common/Timings.h"
#include "explain/ui/sqltext/SqlPaneColours.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Rounds = 15;

// Each run includes the repaint, which belongs to the keystroke.
void compare(const char *first, const std::function<void()> &a, const char *second, const std::function<void()> &b)
{
    const auto painted = [](const std::function<void()> &work) {
        return [&work] {
            work();
            QCoreApplication::processEvents();
        };
    };
    compareAlternating(first, painted(a), second, painted(b), Rounds);
}

QString script(bool oneLine)
{
    QString text;
    int n = 0;
    while (text.size() < 30000) {
        text += QStringLiteral("SELECT ORDERNO, CUSTNO, TOTAL FROM SAMPLE/ORDERS WHERE STATUS = 'O' AND TOTAL > ? "
                               "AND CUSTNO IN (SELECT CUSTNO FROM SAMPLE/CUSTOMER WHERE CITY = 'LYON%1') "
                               "ORDER BY TOTAL DESC")
                    .arg(n++);
        text += oneLine ? QStringLiteral(" UNION ALL ") : QStringLiteral(";\n");
    }
    return text.left(30000);
}

void keystroke(QTextEdit &pane, int at)
{
    QTextCursor cursor = pane.textCursor();
    cursor.setPosition(at);
    pane.setTextCursor(cursor);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&pane, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&pane, &release);
}

// A script of `size` characters, a statement per line.
QString scriptOf(int size)
{
    QString text;
    int n = 0;
    while (text.size() < size) {
        text += QStringLiteral("SELECT ORDERNO, CUSTNO, TOTAL FROM SAMPLE/ORDERS WHERE STATUS = 'O' AND TOTAL > ? "
                               "AND CUSTNO IN (SELECT CUSTNO FROM SAMPLE/CUSTOMER WHERE CITY = 'LYON%1') "
                               "ORDER BY TOTAL DESC;\n")
                    .arg(n++);
    }
    return text.left(size);
}

// Colours the whole pane and turns the event loop until the last slice is applied;
// `longest` keeps the longest the window was held at one time.
void colourWhole(SqlPaneColours &colours, double *longest)
{
    *longest = std::max(*longest, secondsOf([&] { colours.ColorCodeAll(); }));
    while (colours.isColouring())
        *longest = std::max(*longest, secondsOf([] { QCoreApplication::processEvents(); }));
}

// Colours a loaded script of 0.2 MB and one of 2 MB in turn: the ranges alone, and the
// pane until its last slice; linear colouring takes at most 12 times as long for the
// ten times longer text.
void colourLoaded(QTextEdit &pane, SqlPaneColours &colours)
{
    const QString small = scriptOf(200000);
    const QString large = scriptOf(2000000);
    Timings rangesSmall, rangesLarge, paneSmall, paneLarge;
    double longest = 0;
    for (int i = 0; i <= 5; ++i) {
        rangesSmall.add(secondsOf([&] { SqlColouring::statements(small); }));
        rangesLarge.add(secondsOf([&] { SqlColouring::statements(large); }));
        for (const auto &[text, timings] : {std::pair{&small, &paneSmall}, std::pair{&large, &paneLarge}}) {
            pane.setPlainText(*text);
            QCoreApplication::processEvents();
            timings->add(secondsOf([&] { colourWhole(colours, &longest); }));
        }
    }
    rangesSmall.print("ranges of 0.2 MB", 1000.0, "ms");
    rangesLarge.print("ranges of 2 MB", 1000.0, "ms");
    Timings::printRatio("ranges, 2 MB / 0.2 MB", rangesLarge, rangesSmall);
    paneSmall.print("pane coloured, 0.2 MB", 1000.0, "ms");
    paneLarge.print("pane coloured, 2 MB", 1000.0, "ms");
    Timings::printRatio("pane, 2 MB / 0.2 MB", paneLarge, paneSmall);
    std::printf("%-34s %9.4f ms\n", "longest the window was held", longest * 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    bool colouring = true;
    QTextEdit pane;
    SqlPaneColours colours(&pane, [&colouring] { return colouring; });
    pane.resize(900, 500);
    pane.show();

    colourLoaded(pane, colours);

    QApplication::clipboard()->setText(script(false));
    const auto paste = [&](bool coloured) {
        colouring = coloured;
        pane.clear();
        colours.HiddenClick();
    };
    compare("paste 30,000 characters, coloured", [&] { paste(true); }, "paste 30,000 characters, plain",
            [&] { paste(false); });

    for (bool oneLine : {false, true}) {
        pane.setPlainText(script(oneLine));
        colours.ColorCodeAll();
        const int middle = 15000;
        compare(oneLine ? "keystroke in a one-line statement, coloured" : "keystroke in a script, coloured",
                [&] {
                    colouring = true;
                    keystroke(pane, middle);
                },
                oneLine ? "keystroke in a one-line statement, plain" : "keystroke in a script, plain",
                [&] {
                    colouring = false;
                    keystroke(pane, middle);
                });
    }
    return 0;
}

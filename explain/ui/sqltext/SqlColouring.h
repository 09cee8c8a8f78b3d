#pragma once

#include <QList>
#include <QString>

// How the SQL pane colours its text, as pure rules over the pane's plain text: which
// ranges are statements (shown bold) and which colour each word takes. Ranges start at
// 0-based indexes into the text, which match the pane's cursor positions; the `start`
// and `stop` arguments are 1-based text positions. One pass over the text yields every
// range; the pane then applies them in one edit.
namespace SqlColouring {

enum class Colour { Black, Blue, Red, Maroon };

struct Range
{
    int start = 0;
    int length = 0;
    Colour colour = Colour::Black;
    bool operator==(const Range &) const = default;
};

// A keyword is blue, "?" red, a word opening with a quote maroon, any other black.
Colour colourOf(const QString &word);

// The words from position `start` on, up to the first word that starts past `stop`;
// each word runs up to its delimiter (blank, parentheses, comma, line break). With
// `start` 1 the words begin at the first "SELECT" (the text before it keeps its colours).
QList<Range> words(const QString &text, int start, int stop);

// The statements: each from a "SELECT" to its first ";" (included), to just before a
// message id " SQL4..." of an imported listing, or to just before the next SELECT,
// UPDATE, INSERT or DELETE. The statements are made black and bold first, then their
// words take their colours. The ranges give the look once per place, in time linear in
// the text: statements that overlap are one bold range, and where they overlap a word
// takes the colour the later statement gives it.
struct Statements
{
    QList<Range> bold;
    QList<Range> words;
};
Statements statements(const QString &text);

// What a keystroke with the caret at index `caret` colours: within the first 20
// characters all the text before the caret is made bold and its words coloured; further
// on the typed character is made bold and the words from the first blank (else line
// break) of the text from 20 characters before the caret. Nothing without either.
struct Keystroke
{
    bool colours = false;
    Range bold;
    int start = 0; // the words() arguments
    int stop = 0;
};
Keystroke keystroke(const QString &text, int caret);

} // namespace SqlColouring

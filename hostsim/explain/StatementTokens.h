#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// An SQLite text read once into the tokens its readers share (the tables, the
// conditions, the ordering): names, a quoted one without its quotes; the condition
// operators; and the rest, one character each, except that a string literal stands as
// its opening quote and a run of digits as one token. Comments are read as any other
// text. The tokens are views of the text upper-cased once, kept here: the object is
// not copied.
class StatementTokens
{
public:
    struct Token
    {
        enum Kind { Name, Operator, Other } kind;
        QStringView text;
    };
    // How a parameter marker (? or ?NNN) is read: as itself, or as the value it stands
    // for (then it selects rows as a literal does).
    enum class Markers { AsMarkers, AsValues };

    explicit StatementTokens(const QString &sqliteText, Markers markers = Markers::AsMarkers);
    StatementTokens(const StatementTokens &) = delete;
    StatementTokens &operator=(const StatementTokens &) = delete;

    const QList<Token> &tokens() const { return m_tokens; }
    bool hasQuotedNames() const { return m_quotedNames; }
    // Whether the token holds letters that upper-casing made of one letter of the text
    // (a sharp s became SS): such a name is not as the text wrote it.
    bool isWidened(const Token &token) const;
    // The tokens with each literal as ' and each number or marker as ?, one blank
    // between: texts with the same key read alike whatever their values.
    QString shapeKey(qsizetype room = 0) const;

    static bool isValue(const Token &token);
    static bool isLiteral(const Token &token) { return token.kind == Token::Other && token.text == u'\''; }

private:
    void read(Markers markers);
    void noteWidened(const QString &sqliteText);

    QString m_upper;
    QList<Token> m_tokens;
    bool m_quotedNames = false;
    QList<qsizetype> m_widened; // positions in the upper-cased text, in order
};

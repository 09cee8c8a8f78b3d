#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

// An SQLite text read once into the tokens its readers share (the tables, the
// conditions, the ordering), as SQLite itself reads it: names, a quoted or bracketed
// one without its quotes; the condition operators; and the rest, one character each,
// except that a string (or blob) literal stands as its opening quote and a run of
// digits as one token. Comments are left out. The tokens are views of the text
// upper-cased once, kept here: the object is not copied.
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
    // A literal token's whole text, its quotes included (upper-cased).
    QStringView literal(const Token &token) const;
    // A name token as SQLite names it: a doubled quote inside quotes stands for one.
    QString name(const Token &token) const;
    // The value of the literal or unsigned number that starts at token `index` (a
    // number's digits, point and decimals are tokens of their own; `*end` receives the
    // index after them); invalid for any other token, or where upper-casing changed
    // the text's length.
    QVariant valueAt(qsizetype index, qsizetype *end = nullptr) const;

    static bool isValue(const Token &token);
    static bool isLiteral(const Token &token) { return token.kind == Token::Other && token.text == u'\''; }

private:
    void read(Markers markers);
    void noteWidened(const QString &sqliteText);

    qsizetype positionOf(const Token &token) const { return token.text.data() - m_upper.constData(); }

    QString m_text;
    QString m_upper;
    QList<Token> m_tokens;
    bool m_quotedNames = false;
    QList<qsizetype> m_widened; // positions in the upper-cased text, in order
};

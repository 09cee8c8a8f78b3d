#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A host command as parsed from its text: an optional library, the command name,
// keyword parameters KWD(value ...) and positional values. Quoted values keep their
// blanks, with doubled quotes undone; names and unquoted values are upper-cased.
class HostCommand
{
public:
    static HostCommand parse(const QString &text);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString library() const { return m_library; }
    QString name() const { return m_name; }
    QStringList keywords() const;
    bool hasKeyword(const QString &keyword) const;
    // The elements of a keyword's value, split at blanks outside quotes and parentheses.
    QStringList values(const QString &keyword) const;
    // The first element, or empty.
    QString value(const QString &keyword) const;
    QStringList positional() const { return m_positional; }
    // The keyword's first element, or else the positional value at `position`
    // (CHKOBJ LIB/OBJ *TYPE means CHKOBJ OBJ(LIB/OBJ) OBJTYPE(*TYPE)).
    QString argument(const QString &keyword, int position) const;

    // A qualified name LIB/OBJ split into its parts; library "*LIBL" when not given.
    static QPair<QString, QString> qualifiedName(const QString &value);

private:
    QString m_library;
    QString m_name;
    QList<QPair<QString, QStringList>> m_parameters;
    QStringList m_positional;
    QString m_error;
};

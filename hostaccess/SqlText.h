#pragma once

#include <QString>

// Text that goes into an SQL string literal goes through here.
class SqlText
{
public:
    // The text with every single quote doubled, for use between quotes.
    static QString escaped(const QString &text);
    // The text as a complete literal: in single quotes, inner quotes doubled.
    static QString quoted(const QString &text);
};

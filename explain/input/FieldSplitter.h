#pragma once

#include <QString>
#include <QStringView>

// The splitter of optimizer message texts and of the lists inside their fields.
// Field 0 is the text before the first Delim, field N the text after the N-th Delim up
// to the next one, trimmed. Past the last Delim of a text that does not end with one,
// each further field number cuts one more character off the start of the last field;
// callers that must not see that use MessageFields.
QString ExtractDelim(const QString &Delim, const QString &Text, int N);
QString Extract(const QString &Text, int N); // ExtractDelim with ":)"

// Leading and trailing blanks and control characters removed.
QString trimBlanks(QStringView text);
QStringView trimmedView(QStringView text);

#pragma once

#include <QString>
#include <QStringList>

// Puts the lines of a log file back together from the chunks the host reads it in:
// a line may be split over several chunks, and the file need not end with a line feed.
class JdeLogLines
{
public:
    // The whole lines that this chunk completes.
    QStringList add(const QString &chunk);
    // After the last chunk: the unfinished last line without the blanks that pad the
    // chunk, unless it is blank.
    QStringList finish();

private:
    QString m_carry;
};

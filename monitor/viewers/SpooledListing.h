#pragma once

#include <QString>
#include <QStringList>

// Reads a spooled listing (a display command's printed output) one 137-byte line at
// a time into the lines a viewer shows: page headers and the lines under them are
// left out, the end-of-listing line is dropped, and the spacing digit of each line
// becomes empty lines before it.
class SpooledListing
{
public:
    // The characters of print a line holds.
    static constexpr int LineLength = 132;

    // The lines to add for one spooled line, empty lines first; none for a line that
    // is left out. `shownLines` is how many lines the viewer holds already.
    QStringList read(const QString &record, int shownLines);

    // The progress bar for a listing of `shownLines` lines (the host gives no total),
    // given the bar's current value.
    static int progress(int shownLines, int bar);

private:
    int m_skip = 0;
    int m_pendingSkip = 2;
};

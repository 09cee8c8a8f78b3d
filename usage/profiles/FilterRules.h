#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The rules of the profile filter pages: what may be entered, the text forms of the
// stored filters, and the release and PTF gates. Profile types are "A" (system
// wide), "J" (filtered jobs), "O" (active jobs) and " " (none chosen).
namespace FilterRules {

// The host OS level from which generic file names and the blank-separated file
// filter are known, and from which system-wide profiles have filter pages.
inline const QString genericLevel = QStringLiteral("V05R04M00");

// The entry pages of the job filters.
enum class Page { JobName, Subsystem, JobUser, CurrentUser, IpAddress, GroupProfile };

// The filter's name in messages ("Job Name", "IP Address", ...).
QString filterName(Page page);
// True when the text is not an acceptable dotted IPv4 address.
bool BadIP(const QString &text);
// Why an entry is refused, in the order the checks run; empty when it is valid.
// `entries` is the number of entries the page's final list holds.
QString entryRefusal(Page page, const QString &text, const QString &profileType, int maxLength, int entries);
// Why an addition to a final list is refused; empty when it is approved.
QString additionRefusal(Page page, const QString &profileType, int entries, bool rangeMode);
// The message that offers to cut a system-wide list down to its first entry.
QString onlyOneQuestion(Page page);

// A file filter entry LIB/FILE from the two boxes at the host level: the refusal, or
// the upper-cased entry.
struct FileAddition
{
    QString refusal;
    QString entry;
    bool resetLibrary = false; // the library box goes back to "*NONE", the file box is emptied
    bool resetFile = false;    // the file box gets the default
};
FileAddition checkFileEntry(const QString &libraryText, const QString &fileText, const QString &level);
// Why the entry cannot be appended to the present entries (the list limit of the level).
QString fileListRefusal(const QStringList &entries, const QString &entry, const QString &level);
// The stored form of the entries; empty for "*ANY" (no filter).
QString fileFilterText(const QStringList &entries, const QString &level);
// The entries of a stored file filter.
QStringList fileFilterEntries(const QString &text, const QString &level);

// Why a threshold text is refused on leaving its box; empty when it is "*DEFAULT"
// or a whole number from 1 to 2147483647.
QString thresholdRefusal(const QString &text);
// The threshold's seconds; 0 for "*DEFAULT".
qint64 thresholdSeconds(const QString &text);

// The PTF gates: the page or option and the PTFs each release needs.
enum class Gate { Files, TimeThreshold, Qsqsrvr };
struct Ptf
{
    QString id;
    QString product;
};
// The PTFs to ask for at the level (none when the feature needs none or the
// release is below the gate, see gateApplies).
QList<Ptf> requiredPtfs(Gate gate, const QString &level);
// False when the level is below the release the feature starts at: the page is
// hidden (the QSQSRVR panel left as it is) without a message.
bool gateApplies(Gate gate, const QString &level);
// The message naming the missing PTFs (each after one blank).
QString missingPtfMessage(Gate gate, const QString &level, const QStringList &missing);

// What the filter pages hold, and the statements that store it for a profile.
struct Entered {
    QMap<Page, QStringList> lists; // the final list of each entry page, in its order
    bool ipRange = false; // the two IP addresses bound a range
    QStringList files; // the Files page's entries
    QString threshold; // the Time Threshold text
    QString level; // the host OS level

    // A system-wide profile's rows of one page: YKJOBNAME, YKJOBUSER, YKCURUSER or YKIPADDRSS.
    QStringList globalFilterStatements(Page page, qint64 profileId) const;
    // One statement per YKFILTER row of a Filtered-jobs profile, in the kinds' order.
    QStringList filterRowStatements(qint64 filterId) const;
    // The YKFILTFILE and YKTHRESHLD rows; empty when there is no filter to store.
    QString fileFilterInsert(qint64 profileId) const;
    QString thresholdInsert(qint64 profileId) const;
};
// Whether QSQSRVR jobs are collected for the profile.
QString qsqsrvrStatement(qint64 profileId, bool checked);

// The numeric form of a dotted address as text, and back; empty when it is none.
QString ipToNumber(const QString &address);
QString inetNtoa(const QString &number);

} // namespace FilterRules

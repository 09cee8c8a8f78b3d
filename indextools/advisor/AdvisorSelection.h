#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One (library, file) pair the index advisor analyses; "*ALL" stands for every
// library or every file of the library.
struct AdvisorPair
{
    QString library;
    QString file;
    bool operator==(const AdvisorPair &other) const = default;
};

// The advisor wizard's selection list and its rules: it starts as (*ALL, *ALL) and
// is never left empty.
class AdvisorSelection
{
public:
    static const QString all;

    AdvisorSelection();

    const QList<AdvisorPair> &pairs() const { return m_pairs; }

    // "All files >>": (library, *ALL) replaces the library's entries and every *ALL-library entry.
    void addAllFiles(const QString &library);
    // "Add >>": each file, in order, after removing (library, *ALL), an earlier
    // (library, file) and every *ALL-library entry.
    void addFiles(const QString &library, const QStringList &files);
    // "<< Remove": the entries at the positions go; an empty list becomes (*ALL, *ALL).
    void remove(QList<int> positions);
    // "All libraries >>".
    void reset();

private:
    void removeIf(const std::function<bool(const AdvisorPair &)> &test);

    QList<AdvisorPair> m_pairs;
};

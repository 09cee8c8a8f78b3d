#pragma once

#include <QString>

// The registry catalogue of tool groups, categories, views and reports that the
// suite's programs share under the family key. Each program writes its own version
// of it; a catalogue stored by a program with a higher version is left alone.
class Catalogue
{
public:
    // True when `stored` is empty (the catalogue is missing) or sorts before
    // `current`, compared as text character by character: "1.0.0.9" is newer than
    // "1.0.0.11".
    static bool isOlder(const QString &stored, const QString &current);

    // Rewrites the report tree and the groups, categories and views, each only when
    // its stored Version is older than `version`. A newer catalogue is kept as it is,
    // but for this catalogue's usage reports where it lacks them.
    static void registerIfOlder(const QString &version);

    // Rewrites Reports\ : Version, then the whole UserAccess tree afresh.
    static void RegisterReports(const QString &version);
    // Writes Groups\, Cat\ and Views\ over what is there; keys of other programs stay.
    static void RegisterCatagories(const QString &version);

    static QString reportsKey();
    static QString groupsKey();
};

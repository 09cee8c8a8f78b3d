#pragma once

#include <QString>

// The registry catalogue that the security and monitor programs write alike: the
// user-access report tree, the groups, categories and views of both programs' tools and
// reports, and the removal of entries older catalogues had. The tracking reports browser
// reads it.
namespace PolicyCatalogue {

// "1.0.0.21"
QString version();

// Rewrites the report tree and the groups, categories and views, each only when its
// stored Version is missing or older (as text) than version(). Returns the version that
// was stored before, empty when none was (or it was not older).
QString registerIfOlder();

// Reports\ : Version, then the whole UserAccess tree afresh.
void RegisterReports();
// Groups\, Cat\ and Views\ written over what is there, then the entries retired since
// `previousVersion` removed (every one when it is empty or older).
void RegisterCatagories(const QString &previousVersion);

} // namespace PolicyCatalogue

#pragma once

#include <QByteArrayView>
#include <QStringList>

// The types the simulator's own functions give the columns of a select, where SQLite
// declares none: an item of the select list that is DATE(x) or TIME(x) and nothing
// else is a DATE or a TIME, as on the host. The rows of a select whose columns are
// all typed go out as they are read instead of being held to the end.
namespace SelectListTypes {

// One entry per item of the outermost select list ("DATE", "TIME" or empty), or
// nothing at all when the text is not a single select whose list can be read
// (a compound select takes its columns' values from more than one list; a comment
// may hide an item).
QStringList of(QByteArrayView sql);

} // namespace SelectListTypes

#pragma once

#include "clientshell/IdxListRow.h"

#include <QString>

// The checks an index definition passes before any of it goes into SQL or a
// command: host names for the index, its library, the file and its library, and key
// fields that are names each followed by ASC or DESC.
class IndexDefinitionCheck
{
public:
    static bool isName(const QString &name);
    // "<name> is not a valid name."
    static QString badName(const QString &name);
    // Empty when the row can be built; else what is wrong with it.
    static QString problem(const IdxListRow &row);
};

/*
 * Passes each definition change to SourceFiles, so that deleted source files lose their members.
 */
#include "hostsim/indexes/SourceFileUpkeep.h"

#include "hostsim/indexes/SourceFiles.h"

void SourceFileUpkeep::definitionsChanged(const HostStorage &storage, const DefinedObjects &defined)
{
    SourceFiles(storage).forgetDeleted(defined.objects, defined.connection);
}

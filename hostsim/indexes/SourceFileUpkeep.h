#pragma once

#include "hostsim/sql/DefinitionObserver.h"

// A source file deleted (DLTF, DROP TABLE) takes its members with it: a later file of
// its name, whoever makes it, has none of them.
class SourceFileUpkeep : public DefinitionObserver
{
public:
    void definitionsChanged(const HostStorage &storage, const DefinedObjects &defined) override;
};

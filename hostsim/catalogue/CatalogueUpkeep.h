#pragma once

#include "hostsim/sql/DefinitionObserver.h"

// Keeps the catalogue files describing what the libraries hold: after every committed
// definition it brings them in line (CatalogueFiles::refresh).
class CatalogueUpkeep : public DefinitionObserver
{
public:
    void definitionsChanged(const HostStorage &storage) override;
};

#pragma once

#include "hostsim/catalogue/SchemaObjects.h"
#include "hostsim/sql/DefinitionObserver.h"

#include <atomic>

// Keeps the catalogue files describing what the libraries hold: after every committed
// definition it brings in line the objects it touched, or all when it cannot tell
// which (CatalogueFiles::refresh).
class CatalogueUpkeep : public DefinitionObserver
{
public:
    void definitionsChanged(const HostStorage &storage, const DefinedObjects &defined) override;

private:
    std::atomic<bool> m_behind{false}; // an upkeep failed: the next one brings in line all
    SchemaObjects m_places;
};

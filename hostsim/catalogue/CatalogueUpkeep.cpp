#include "hostsim/catalogue/CatalogueUpkeep.h"

#include "hostsim/catalogue/CatalogueFiles.h"

// A catalogue that cannot be written now catches up with the next definition.
void CatalogueUpkeep::definitionsChanged(const HostStorage &storage, const DefinedObjects &defined)
{
    const CatalogueFiles catalogue(storage);
    const bool whole = m_behind.exchange(false) || defined.objects.isEmpty();
    if (!(whole ? catalogue.refresh() : catalogue.refresh(defined.objects, defined.connection, m_places)))
        m_behind = true;
}

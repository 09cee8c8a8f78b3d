#include "hostsim/catalogue/CatalogueUpkeep.h"

#include "hostsim/catalogue/CatalogueFiles.h"

// A catalogue that cannot be written now catches up with the next definition.
void CatalogueUpkeep::definitionsChanged(const HostStorage &storage)
{
    CatalogueFiles(storage).refresh();
}

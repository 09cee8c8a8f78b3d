#pragma once

#include "usage/explorer/TDbaSysObject.h"

// One library: its physical files, logical files and SQL indexes.
class TDbaLibrary : public TDbaSysObject
{
public:
    using TDbaSysObject::TDbaSysObject;

    bool LoadChildren() override;
    void LoadMetadata() override;
    void LoadIndexes() override;
    void LoadViews() override;
    void LoadDepFiles() override;
};

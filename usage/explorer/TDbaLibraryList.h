#pragma once

#include "usage/explorer/TDbaSysObject.h"

// "Libraries": the host's libraries as the object list program gives them.
class TDbaLibraryList : public TDbaSysObject
{
public:
    using TDbaSysObject::TDbaSysObject;

    bool LoadChildren() override;
    void AddChild(const ResultValues &values, int row) override;
};

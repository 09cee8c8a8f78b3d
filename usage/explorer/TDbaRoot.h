#pragma once

#include "usage/explorer/TDbaObject.h"

// The system: its one child is the list of its libraries.
class TDbaRoot : public TDbaObject
{
public:
    using TDbaObject::TDbaObject;

    bool LoadChildren() override;
};

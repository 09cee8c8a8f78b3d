#pragma once

#include "usage/explorer/TDbaSysObject.h"

// "Physical files", "Logical files" or "SQL indexes" of a library.
class TDbaFileList : public TDbaSysObject
{
public:
    using TDbaSysObject::TDbaSysObject;

    QString FileType; // the attributes listed, quoted: "'PF','TB'"

    bool LoadChildren() override;
    void AddChild(const ResultValues &values, int row) override;
    void LoadExplore() override;
    void LoadIndexes() override;
};

#pragma once

#include "usage/explorer/TDbaSysObject.h"

// "Fields" of a file, by position.
class TDbaFieldList : public TDbaSysObject
{
public:
    using TDbaSysObject::TDbaSysObject;

    QString FileName; // the file's short name

    bool LoadChildren() override;
    void AddChild(const ResultValues &values, int row) override;
    void LoadExplore() override;
};

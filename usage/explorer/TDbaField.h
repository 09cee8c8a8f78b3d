#pragma once

#include "usage/explorer/TDbaSysObject.h"

// One field of a file (caption: its long name).
class TDbaField : public TDbaSysObject
{
public:
    using TDbaSysObject::TDbaSysObject;

    QString KeyOrder;
    QString DataType;
    QString Len;
    QString NullCap;
    QString ShortName;
    QString FileName; // the short name of the field's file

    void LoadMetadata() override;
    void LoadIndexes() override;
    void LoadViews() override;
    void LoadDepFiles() override;
};

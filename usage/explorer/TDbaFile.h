#pragma once

#include "usage/explorer/TDbaSysObject.h"

// One file of a library (caption: its long name); its child is its field list.
class TDbaFile : public TDbaSysObject
{
public:
    using TDbaSysObject::TDbaSysObject;

    QString FileType; // the catalogue attribute: PF, TB, LF, VW, IX
    QString ShortName;
    QString Owner;
    QString AlterDate;
    QString AlterTime;

    bool LoadChildren() override;
    void LoadMetadata() override;
    void LoadIndexes() override;
    void LoadViews() override;
    void LoadFields() override;
    void LoadDepFiles() override;
};

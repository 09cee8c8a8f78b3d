#pragma once

#include "indextools/advisor/TDloObj.h"

// The "History" root: one child per category of index builds.
class TIndexHistory : public TDloObj
{
public:
    TIndexHistory();

    QString className() const override { return QStringLiteral("TIndexHistory"); }
    void LoadChildren(TIdxMgrForm &form) override;
    void ViewClick(TIdxMgrForm &form) override;
    void ViewDeleteClick(TIdxMgrForm &form) override;
};

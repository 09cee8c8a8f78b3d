#pragma once

#include "indextools/advisor/TDloObj.h"

// The "Analysis sessions" root: one child per named analysis session.
class TAdvisorCat : public TDloObj
{
public:
    TAdvisorCat();

    QString className() const override { return QStringLiteral("TAdvisorCat"); }
    void LoadChildren(TIdxMgrForm &form) override;
    void ViewClick(TIdxMgrForm &form) override;
    void ViewDeleteClick(TIdxMgrForm &form) override;
};

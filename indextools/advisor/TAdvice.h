/*
 * One analysis session node, keyed by its ADVANID in `Id`. `nodeId` exposes that key so the form
 * can find the node again after a refresh, and the overrides supply the session's advised indexes
 * and the tree and grid actions on them.
 */
#pragma once

#include "indextools/advisor/TDloObj.h"

// One analysis session: its advised indexes.
class TAdvice : public TDloObj
{
public:
    explicit TAdvice(qint64 id);

    qint64 Id;

    QString className() const override { return QStringLiteral("TAdvice"); }
    std::optional<qint64> nodeId() const override { return Id; }
    void LoadChildren(TIdxMgrForm &form) override;
    void SelectBitmap(const TBsRow &row, int &index) override;
    void TreeClick(TIdxMgrForm &form) override;
    void ViewClick(TIdxMgrForm &form) override;
    void ViewDblClick(TIdxMgrForm &form) override;
    void ViewCrtIndex(TIdxMgrForm &form) override;
    void ViewDropIndex(TIdxMgrForm &form) override;
    void TreeDeleteClick(TIdxMgrForm &form) override;
    void ViewPropClick(TIdxMgrForm &form) override;
};

/*
 * Tree node for one category of index builds, keyed by its CATID.
 */
#pragma once

#include "indextools/advisor/TDloObj.h"

// One category of index builds: its builds.
class TIndexCat : public TDloObj
{
public:
    explicit TIndexCat(qint64 id);

    // The CATID whose rows LoadChildren reads; nodeId returns it.
    qint64 id;

    QString className() const override { return QStringLiteral("TIndexCat"); }
    std::optional<qint64> nodeId() const override { return id; }
    void LoadChildren(TIdxMgrForm &form) override;
    void SelectBitmap(const TBsRow &row, int &index) override;
    void TreeClick(TIdxMgrForm &form) override;
    void ViewClick(TIdxMgrForm &form) override;
    void ViewDblClick(TIdxMgrForm &form) override;
    void ViewCrtIndex(TIdxMgrForm &form) override;
    void ViewDropIndex(TIdxMgrForm &form) override;
    void TreeDeleteClick(TIdxMgrForm &form) override;
    void ViewDeleteClick(TIdxMgrForm &form) override;
    void ViewPropClick(TIdxMgrForm &form) override;
};

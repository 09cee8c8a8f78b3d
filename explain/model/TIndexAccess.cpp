#include "explain/model/TIndexAccess.h"

namespace {
PlanText seekDesc()
{
    return u"Locates a row or set of rows based on a key field value."_pt;
}

PlanText scanDesc()
{
    return u"Returns a row or set of rows ordered by a key field."_pt;
}

PlanText onlySeekDesc()
{
    return u"Locates a column value or set of column values based on a key field value."_pt;
}

PlanText onlyScanDesc()
{
    return u"Locates a column value or set of column values ordered by a key field."_pt;
}
} // namespace

void TIndexAccess::copyFacts(const TIndexAccess &old)
{
    copyAccessFacts(*this, old);
    IdxFile = old.IdxFile;
    IdxLib = old.IdxLib;
    IdxMbr = old.IdxMbr;
    KeyFields = old.KeyFields;
}

TIndexSeek::TIndexSeek()
{
    setKind({"TIndexSeek", u"Key row selection"_pt, 5, 400, 200, 220, seekDesc()});
}

TIndexOnlySeek::TIndexOnlySeek()
{
    setKind({"TIndexOnlySeek", u"Index only selection"_pt, 6, 400, 200, 220, onlySeekDesc()});
}

TIndexScan::TIndexScan()
{
    setKind({"TIndexScan", u"Key row positioning"_pt, 8, 400, 200, 220, scanDesc()});
}

TIndexOnlyScan::TIndexOnlyScan()
{
    setKind({"TIndexOnlyScan", u"Index only positioning"_pt, 15, 400, 200, 220, onlyScanDesc()});
}

TBitmapScan::TBitmapScan()
{
    setKind({"TBitmapScan", u"Bitmap row positioning"_pt, 16, 400, 220, 240, scanDesc()});
}

TBitmapSeek::TBitmapSeek()
{
    setKind({"TBitmapSeek", u"Bitmap row selection"_pt, 17, 400, 220, 240, seekDesc()});
}

TBitmapOnlySeek::TBitmapOnlySeek()
{
    setKind({"TBitmapOnlySeek", u"Bitmap only selection"_pt, 18, 400, 220, 240, onlySeekDesc()});
}

TBitmapOnlyScan::TBitmapOnlyScan()
{
    setKind({"TBitmapOnlyScan", u"Bitmap only positioning"_pt, 19, 400, 220, 240, onlyScanDesc()});
}

TPIndexOnlySeek::TPIndexOnlySeek()
{
    setKind({"TPIndexOnlySeek", u"Index only selection (parallel)"_pt, 31, 400, 200, 220,
             u"Locates a column value or set of column values based on a key field value using "
             u"multiple tasks."_pt});
}

TPIndexOnlyScan::TPIndexOnlyScan()
{
    setKind({"TPIndexOnlyScan", u"Index only positioning (parallel)"_pt, 32, 400, 200, 220,
             u"Locates a column value or set of column values ordered by a key field using "
             u"multiple tasks."_pt});
}

TEviScan::TEviScan()
{
    setKind({"TEviScan", u"EVI load"_pt, 25, 400, 180, 180,
             u"Access an encoded vector index for bitmap generation."_pt});
}

TPEviScan::TPEviScan()
{
    setKind({"TPEviScan", u"Parallel EVI load"_pt, 27, 400, 180, 180,
             u"Access an encoded vector index for bitmap generation using multiple tasks."_pt});
}

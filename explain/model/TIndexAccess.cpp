/*
 * Fixes the kind of each index access step and copies an index access's facts onto a step of
 * another kind. Each constructor builds its Kind once, in a function-local static that lives as
 * long as the program, as setKind requires, and then points the step at it. Where one kind derives
 * from another, the base constructor's setKind runs first and the most derived kind's call
 * replaces it.
 */
#include "explain/model/TIndexAccess.h"

namespace {
// Shared by the key and bitmap selection kinds, so both show one description.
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
    // Copies only fields of TIndexAccess, so a bitmap step's Bitmap and a parallel step's task
    // fields stay as the new step made them.
    copyAccessFacts(*this, old);
    IdxFile = old.IdxFile;
    IdxLib = old.IdxLib;
    IdxMbr = old.IdxMbr;
    KeyFields = old.KeyFields;
}

TIndexSeek::TIndexSeek()
{
    // The hint is 400 wide and 200 high, or 220 high if the show-time switch was on when the step
    // was made.
    static const Kind kind{"TIndexSeek", u"Key row selection"_pt, 5, 400, 200, 220, seekDesc()};
    setKind(kind);
}

TIndexOnlySeek::TIndexOnlySeek()
{
    static const Kind kind{
        "TIndexOnlySeek", u"Index only selection"_pt, 6, 400, 200, 220, onlySeekDesc()};
    setKind(kind);
}

TIndexScan::TIndexScan()
{
    static const Kind kind{"TIndexScan", u"Key row positioning"_pt, 8, 400, 200, 220, scanDesc()};
    setKind(kind);
}

TIndexOnlyScan::TIndexOnlyScan()
{
    static const Kind kind{
        "TIndexOnlyScan", u"Index only positioning"_pt, 15, 400, 200, 220, onlyScanDesc()};
    setKind(kind);
}

TBitmapScan::TBitmapScan()
{
    static const Kind kind{
        "TBitmapScan", u"Bitmap row positioning"_pt, 16, 400, 220, 240, scanDesc()};
    setKind(kind);
}

TBitmapSeek::TBitmapSeek()
{
    static const Kind kind{
        "TBitmapSeek", u"Bitmap row selection"_pt, 17, 400, 220, 240, seekDesc()};
    setKind(kind);
}

TBitmapOnlySeek::TBitmapOnlySeek()
{
    static const Kind kind{
        "TBitmapOnlySeek", u"Bitmap only selection"_pt, 18, 400, 220, 240, onlySeekDesc()};
    setKind(kind);
}

TBitmapOnlyScan::TBitmapOnlyScan()
{
    static const Kind kind{
        "TBitmapOnlyScan", u"Bitmap only positioning"_pt, 19, 400, 220, 240, onlyScanDesc()};
    setKind(kind);
}

TPIndexOnlySeek::TPIndexOnlySeek()
{
    static const Kind kind{
        "TPIndexOnlySeek", u"Index only selection (parallel)"_pt, 31, 400, 200, 220,
        u"Locates a column value or set of column values based on a key field value using "
        u"multiple tasks."_pt};
    setKind(kind);
}

TPIndexOnlyScan::TPIndexOnlyScan()
{
    static const Kind kind{
        "TPIndexOnlyScan", u"Index only positioning (parallel)"_pt, 32, 400, 200, 220,
        u"Locates a column value or set of column values ordered by a key field using "
        u"multiple tasks."_pt};
    setKind(kind);
}

TEviScan::TEviScan()
{
    // Height and tall height are both 180, so the show-time switch leaves this hint unchanged.
    static const Kind kind{
        "TEviScan", u"EVI load"_pt, 25, 400, 180, 180,
        u"Access an encoded vector index for bitmap generation."_pt};
    setKind(kind);
}

TPEviScan::TPEviScan()
{
    // TEviScan's constructor has already set its kind; this call replaces it.
    static const Kind kind{
        "TPEviScan", u"Parallel EVI load"_pt, 27, 400, 180, 180,
        u"Access an encoded vector index for bitmap generation using multiple tasks."_pt};
    setKind(kind);
}

/*
 * Constructs the index, bitmap and encoded vector index access steps. Each one registers its kind
 * through setKind with a name, a title, numeric values and a description. copyFacts carries what
 * one index access knows over to another. The seek and scan kinds of plain and bitmap access share
 * four descriptions, while the parallel and EVI kinds carry their own.
 */
#include "explain/TIndexAccess.h"

namespace {
// Seek kinds take seekDesc or onlySeekDesc and scan kinds take scanDesc or onlyScanDesc, for the
// plain and bitmap variants alike.
const char16_t *const seekDesc = u"Locates a row or set of rows based on a key field value.";
const char16_t *const scanDesc = u"Returns a row or set of rows ordered by a key field.";
const char16_t *const onlySeekDesc =
    u"Locates a column value or set of column values based on a key field value.";
const char16_t *const onlyScanDesc =
    u"Locates a column value or set of column values ordered by a key field.";
} // namespace

void TIndexAccess::copyFacts(const TIndexAccess &old)
{
    // The shared access facts come first, then the index's own file, library, member and key
    // fields; each overwrites this step's value.
    copyAccessFacts(*this, old);
    IdxFile = old.IdxFile;
    IdxLib = old.IdxLib;
    IdxMbr = old.IdxMbr;
    KeyFields = old.KeyFields;
}

TIndexSeek::TIndexSeek()
{
    setKind({"TIndexSeek", u"Key row selection", 5, 400, 200, 220, seekDesc});
}

TIndexOnlySeek::TIndexOnlySeek()
{
    setKind({"TIndexOnlySeek", u"Index only selection", 6, 400, 200, 220, onlySeekDesc});
}

TIndexScan::TIndexScan()
{
    setKind({"TIndexScan", u"Key row positioning", 8, 400, 200, 220, scanDesc});
}

TIndexOnlyScan::TIndexOnlyScan()
{
    setKind({"TIndexOnlyScan", u"Index only positioning", 15, 400, 200, 220, onlyScanDesc});
}

TBitmapScan::TBitmapScan()
{
    // Bitmap kinds differ from the matching index kinds in title, number and the last two values,
    // not in description.
    setKind({"TBitmapScan", u"Bitmap row positioning", 16, 400, 220, 240, scanDesc});
}

TBitmapSeek::TBitmapSeek()
{
    setKind({"TBitmapSeek", u"Bitmap row selection", 17, 400, 220, 240, seekDesc});
}

TBitmapOnlySeek::TBitmapOnlySeek()
{
    setKind({"TBitmapOnlySeek", u"Bitmap only selection", 18, 400, 220, 240, onlySeekDesc});
}

TBitmapOnlyScan::TBitmapOnlyScan()
{
    setKind({"TBitmapOnlyScan", u"Bitmap only positioning", 19, 400, 220, 240, onlyScanDesc});
}

TPIndexOnlySeek::TPIndexOnlySeek()
{
    // The parallel kinds spell out their descriptions rather than reuse the shared ones.
    setKind({"TPIndexOnlySeek", u"Index only selection (parallel)", 31, 400, 200, 220,
             u"Locates a column value or set of column values based on a key field value using "
             u"multiple tasks."});
}

TPIndexOnlyScan::TPIndexOnlyScan()
{
    setKind({"TPIndexOnlyScan", u"Index only positioning (parallel)", 32, 400, 200, 220,
             u"Locates a column value or set of column values ordered by a key field using "
             u"multiple tasks."});
}

TEviScan::TEviScan()
{
    setKind({"TEviScan", u"EVI load", 25, 400, 180, 180,
             u"Access an encoded vector index for bitmap generation."});
}

TPEviScan::TPEviScan()
{
    setKind({"TPEviScan", u"Parallel EVI load", 27, 400, 180, 180,
             u"Access an encoded vector index for bitmap generation using multiple tasks."});
}

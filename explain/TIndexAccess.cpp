#include "explain/TIndexAccess.h"

namespace {
const char *const seekDesc = "Locates a row or set of rows based on a key field value.";
const char *const scanDesc = "Returns a row or set of rows ordered by a key field.";
const char *const onlySeekDesc =
    "Locates a column value or set of column values based on a key field value.";
const char *const onlyScanDesc =
    "Locates a column value or set of column values ordered by a key field.";
} // namespace

TIndexSeek::TIndexSeek()
{
    setKind({"TIndexSeek", "Key row selection", 5, 400, 200, 220, seekDesc});
}

TIndexOnlySeek::TIndexOnlySeek()
{
    setKind({"TIndexOnlySeek", "Index only selection", 6, 400, 200, 220, onlySeekDesc});
}

TIndexScan::TIndexScan()
{
    setKind({"TIndexScan", "Key row positioning", 8, 400, 200, 220, scanDesc});
}

TIndexOnlyScan::TIndexOnlyScan()
{
    setKind({"TIndexOnlyScan", "Index only positioning", 15, 400, 200, 220, onlyScanDesc});
}

TBitmapScan::TBitmapScan()
{
    setKind({"TBitmapScan", "Bitmap row positioning", 16, 400, 220, 240, scanDesc});
}

TBitmapSeek::TBitmapSeek()
{
    setKind({"TBitmapSeek", "Bitmap row selection", 17, 400, 220, 240, seekDesc});
}

TBitmapOnlySeek::TBitmapOnlySeek()
{
    setKind({"TBitmapOnlySeek", "Bitmap only selection", 18, 400, 220, 240, onlySeekDesc});
}

TBitmapOnlyScan::TBitmapOnlyScan()
{
    setKind({"TBitmapOnlyScan", "Bitmap only positioning", 19, 400, 220, 240, onlyScanDesc});
}

TPIndexOnlySeek::TPIndexOnlySeek()
{
    setKind({"TPIndexOnlySeek", "Index only selection (parallel)", 31, 400, 200, 220,
             "Locates a column value or set of column values based on a key field value using "
             "multiple tasks."});
}

TPIndexOnlyScan::TPIndexOnlyScan()
{
    setKind({"TPIndexOnlyScan", "Index only positioning (parallel)", 32, 400, 200, 220,
             "Locates a column value or set of column values ordered by a key field using "
             "multiple tasks."});
}

TEviScan::TEviScan()
{
    setKind({"TEviScan", "EVI load", 25, 400, 180, 180,
             "Access an encoded vector index for bitmap generation."});
}

TPEviScan::TPEviScan()
{
    setKind({"TPEviScan", "Parallel EVI load", 27, 400, 180, 180,
             "Access an encoded vector index for bitmap generation using multiple tasks."});
}

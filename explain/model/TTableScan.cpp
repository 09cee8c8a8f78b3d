/*
 * Fixes the table scan kinds and copies a scan's facts onto a step of another scan kind. Each
 * derived constructor runs after its bases', so its setKind replaces theirs: a parallel bitmap
 * scan is set three times and keeps the last kind.
 */
#include "explain/model/TTableScan.h"

TTableScan::TTableScan()
{
    static const Kind kind{
        "TTableScan", u"Table scan"_pt, 2, 400, 220, 240,
        u"Reads all of the records from the source table.  This is a good alternative when "
        u"a majority of the records will be used in the result set or if the source table "
        u"contains a small number of records."_pt};
    setKind(kind);
}

void TTableScan::copyFacts(const TTableScan &old)
{
    copyAccessFacts(*this, old);
    ScanFile = old.ScanFile;
    ScanLib = old.ScanLib;
    ScanMbr = old.ScanMbr;
    DataSpace = old.DataSpace;
    // Inside TTableScan both names mean the scan's own Reason, never the parallel one that a
    // derived kind exposes under that name.
    Reason = old.Reason;
    RecordSize = old.RecordSize;
}

TPTableScan::TPTableScan()
{
    // The hint grows from 240 to 260 while the show-time switch is on.
    static const Kind kind{
        "TPTableScan", u"Parallel pre-fetch"_pt, 3, 400, 240, 260,
        u"Reads all of the records from the source table using multiple read threads.  This "
        u"is a good alternative when a majority of the records will be used in the result "
        u"set or if the source table contains a small number of records."_pt};
    setKind(kind);
}

TBitmapTableScan::TBitmapTableScan()
{
    static const Kind kind{
        "TBitmapTableScan", u"Skip sequential scan"_pt, 14, 400, 240, 260,
        u"Reads all of the records from the source table using a bitmap to selectivly "
        u"process rows."_pt};
    setKind(kind);
}

TPBitmapTableScan::TPBitmapTableScan()
{
    static const Kind kind{
        "TPBitmapTableScan", u"Skip sequential scan (parallel)"_pt, 24, 400, 240, 260,
        u"Reads all of the records from the source table using a bitmap to selectivly "
        u"process rows."_pt};
    setKind(kind);
}

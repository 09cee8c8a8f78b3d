/*
 * Gives each table-scan step class its kind through setKind: a caption, four figures and a
 * description. The plain scan, the parallel scan and the two bitmap scans share the second figure,
 * 400, and differ in caption, first figure and text; the plain scan also differs in its last two
 * figures.
 */
#include "explain/TTableScan.h"

TTableScan::TTableScan()
{
    setKind({"TTableScan", "Table scan", 2, 400, 220, 240,
             "Reads all of the records from the source table.  This is a good alternative when "
             "a majority of the records will be used in the result set or if the source table "
             "contains a small number of records."});
}

TPTableScan::TPTableScan()
{
    setKind({"TPTableScan", "Parallel pre-fetch", 3, 400, 240, 260,
             "Reads all of the records from the source table using multiple read threads.  This "
             "is a good alternative when a majority of the records will be used in the result "
             "set or if the source table contains a small number of records."});
}

TBitmapTableScan::TBitmapTableScan()
{
    setKind({"TBitmapTableScan", "Skip sequential scan", 14, 400, 240, 260,
             "Reads all of the records from the source table using a bitmap to selectivly "
             "process rows."});
}

// The parallel bitmap scan keeps the bitmap scan's description and figures; only its caption and
// first figure differ.
TPBitmapTableScan::TPBitmapTableScan()
{
    setKind({"TPBitmapTableScan", "Skip sequential scan (parallel)", 24, 400, 240, 260,
             "Reads all of the records from the source table using a bitmap to selectivly "
             "process rows."});
}

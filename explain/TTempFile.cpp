/*
 * Sets the kinds of the temporary-file steps; both share every figure and differ only in caption
 * and description.
 */
#include "explain/TTempFile.h"

TTempFile::TTempFile()
{
    setKind({"TTempFile", "Temporary file build", 22, 300, 130, 130,
             "Create a temporary file containing the results for part of the query."});
}

TSharedTempFile::TSharedTempFile()
{
    setKind({"TSharedTempFile", "Shared temporary file", 22, 300, 130, 130,
             "Access a temporary file that was already built."});
}

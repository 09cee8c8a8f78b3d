/*
 * Fixes the temporary file kinds; the built and shared ones have separate kinds but the same
 * picture and a 300 by 130 hint.
 */
#include "explain/model/TTempFile.h"

TTempFile::TTempFile()
{
    static const Kind kind{
        "TTempFile", u"Temporary file build"_pt, 22, 300, 130, 130,
        u"Create a temporary file containing the results for part of the query."_pt};
    setKind(kind);
}

TSharedTempFile::TSharedTempFile()
{
    static const Kind kind{
        "TSharedTempFile", u"Shared temporary file"_pt, 22, 300, 130, 130,
        u"Access a temporary file that was already built."_pt};
    setKind(kind);
}

#include "explain/model/TTempFile.h"

TTempFile::TTempFile()
{
    setKind({"TTempFile", u"Temporary file build"_pt, 22, 300, 130, 130,
             u"Create a temporary file containing the results for part of the query."_pt});
}

TSharedTempFile::TSharedTempFile()
{
    setKind({"TSharedTempFile", u"Shared temporary file"_pt, 22, 300, 130, 130,
             u"Access a temporary file that was already built."_pt});
}

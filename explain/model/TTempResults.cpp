/*
 * Fixes the temporary results kind, which has the same picture and hint as the temporary file
 * kinds.
 */
#include "explain/model/TTempResults.h"

TTempResults::TTempResults()
{
    static const Kind kind{
        "TTempResults", u"Temporary results"_pt, 22, 300, 130, 130,
        u"Create an intermediate copy of the results that have been returned up to this "
        u"point."_pt};
    setKind(kind);
}

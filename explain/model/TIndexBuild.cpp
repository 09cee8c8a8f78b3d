/*
 * Fixes the temporary index build kind; its hint stays 400 by 200 whatever the show-time switch.
 */
#include "explain/model/TIndexBuild.h"

TIndexBuild::TIndexBuild()
{
    static const Kind kind{
        "TIndexBuild", u"Temporary index build"_pt, 4, 400, 200, 200,
        u"Provides ordered access to rows of data based on a set of key fields."_pt};
    setKind(kind);
}

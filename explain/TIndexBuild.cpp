/*
 * Gives the temporary index build step its kind through setKind.
 */
#include "explain/TIndexBuild.h"

TIndexBuild::TIndexBuild()
{
    setKind({"TIndexBuild", "Temporary index build", 4, 400, 200, 200,
             "Provides ordered access to rows of data based on a set of key fields."});
}

/*
 * Fixes the root plan kind, shown as SELECT with picture 0.
 */
#include "explain/model/TSqlPlan.h"

TSqlPlan::TSqlPlan()
{
    static const Kind kind{
        "TSqlPlan", u"SELECT"_pt, 0, 300, 80, 80,
        u"Retrieves rows from the database using the criteria specified."_pt};
    setKind(kind);
}

/*
 * Sets the plan root's kind: its SELECT caption, figures and description.
 */
#include "explain/TSqlPlan.h"

TSqlPlan::TSqlPlan()
{
    setKind({"TSqlPlan", "SELECT", 0, 300, 80, 80,
             "Retrieves rows from the database using the criteria specified."});
}

/*
 * Sets the kind of the step that copies the results gathered so far.
 */
#include "explain/TTempResults.h"

TTempResults::TTempResults()
{
    setKind({"TTempResults", "Temporary results", 22, 300, 130, 130,
             "Create an intermediate copy of the results that have been returned up to this "
             "point."});
}

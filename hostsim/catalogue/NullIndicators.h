#pragma once

#include "hostsim/sql/SqlResult.h"

// The host's select returns, beside each nullable column of the catalogue files, its
// null indicator: a column named NI and the column's name, "0" when the value is
// there and "1" when it is null (as after an outer join that found no row). The
// indicators follow the selected columns, in their order.
class NullIndicators
{
public:
    // The sink that adds the indicators before handing columns and rows to `sink`.
    static RowSink around(const RowSink &sink);
};

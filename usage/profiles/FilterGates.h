#pragma once

#include "usage/profiles/FilterRules.h"

struct ToolContext;

// Whether a gated filter page or option is offered at the host's level: below the
// release it starts at it is not, without a word; from there each PTF it needs at the
// level is asked of the host (the context's PTF check, on its connection), and a
// missing one keeps it back with a message that names them all.
namespace FilterGates {

struct Verdict
{
    enum class Kind { BelowRelease, MissingPtfs, Offered };
    Kind kind = Kind::Offered;
    QString message; // with MissingPtfs: the message to show
};

Verdict check(FilterRules::Gate gate, const ToolContext &context);

} // namespace FilterGates

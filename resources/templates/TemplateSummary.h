#pragma once

#include "resources/templates/SummaryLine.h"

struct PolicyTemplate;

// A policy told in plain sentences: its permission, and while the command may be used,
// its resource defaults, its thresholds with their actions (Run Query and Open Query
// File only) and its tracking. A "*NOMAX" threshold is not used and gets no lines.
namespace TemplateSummary {

SummaryLines lines(const PolicyTemplate &policy);

} // namespace TemplateSummary

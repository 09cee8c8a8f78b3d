#pragma once

class ViewRegistry;

// The explain window's views: EXPLAIN (with the start assistant), PEXPLAIN (for
// callers that fill it) and SQL2 (a further window), and the prompt before a second one.
namespace ExplainViews {
void add(ViewRegistry &registry);
}

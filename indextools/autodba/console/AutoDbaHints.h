#pragma once

#include <QString>

// The hint the console's tree shows for a node, by the node's text; empty for a
// text that has none.
namespace AutoDbaHints {

QString forNode(const QString &text);

} // namespace AutoDbaHints

#pragma once

#include "clientshell/ProgramDescription.h"

#include <memory>

struct MonitorState;

// The monitor program's description for the shell template: its titles and catalogue,
// its view table with the host releases some views need, the Tools menu and tool bar,
// the welcome after sign-on, and the active users window. The program adds the
// "SQL Optimizer" explain window (view EXPLAIN) where it links the explain tool.
namespace MonitorShell {

void setUpApplication();
// `state` is the main window's state that the tools share.
ProgramDescription describe(const std::shared_ptr<MonitorState> &state);
// The view ids with the privileges each needs and their refusals.
void addViewTable(ViewRegistry &views);
// The message of a view that needs a newer host release than `level`; empty when
// the release is new enough or the view needs none.
QString releaseRefusal(const QString &viewId, const QString &level);
// The warning before the active users window when the host's release lacks the PTF
// its temporary query storage column needs; empty when none is missing.
QString queryStoragePtfWarning(const QString &level, const std::function<bool(const QString &ptf)> &applied);

} // namespace MonitorShell

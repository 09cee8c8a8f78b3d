#pragma once

#include "monitor/common/MonitorState.h"

// A tool window that takes more of a dashboard entry than its place on the screen:
// the active users window its job filter and data view, a chart its kind.
class RestorableWindow
{
public:
    virtual ~RestorableWindow() = default;
    virtual void restorePlacement(const MonitorState::Placement &placement) = 0;
};

#pragma once

#include "clientshell/ToolContext.h"
#include "tests/fixtures/ActiveHost.h"

#include <QStringList>

#include <functional>
#include <memory>

class QDialog;

// What the detector tests share: an in-process host as the active system, the layouts
// folder, a tool context whose privilege gate grants `m_granted`, and every box and
// window recorded: boxes by text, the windows a test drives through `m_driveDialog`,
// any other window (the host's error box among them) by class in `m_otherWindows`.
class DetectorFixture
{
protected:
    // Once per test program; empty, or what failed.
    QString startHost();
    // Around each test: the records cleared, EDITUAACT granted, the hooks installed.
    void beginTest();
    void endTest();
    // Records a window no test step expected, and cancels it.
    int other(QDialog *dialog);

    std::unique_ptr<ActiveHost> m_host;
    ToolContext m_context;
    QStringList m_granted;
    QStringList m_boxes;
    QStringList m_otherWindows;
    std::function<int(QDialog *)> m_driveDialog;
};

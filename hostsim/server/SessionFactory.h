#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class HostContext;
class HostSession;

// Makes the session that serves a newly accepted connection (a plain HostSession unless
// one is given: tests give sessions of their own that fail on purpose).
using SessionFactory = std::function<std::unique_ptr<HostSession>(std::shared_ptr<HostContext> context, qintptr socket)>;

#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CallRequest;
class HostSession;

// Asked before a signed-on session serves each request, as a host's exit programs are:
// it may refuse the request, which then ends with the refusal's message, or have it run
// as another profile. Features register a factory with the host; each session makes its
// own guard when it starts.
class RequestGuard
{
public:
    struct Admission
    {
        std::optional<HostMessage> refusal; // the request ends with this message
        QString runAs;                      // the profile the request runs as; empty: the signed-on user
    };

    virtual ~RequestGuard() = default;
    virtual Admission admit(const CallRequest &request) = 0;
    // The session has served its last request and closed its SQL (what it had not
    // committed is rolled back); its job is still active.
    virtual void sessionEnding() {}
};

using RequestGuardFactory = std::function<std::unique_ptr<RequestGuard>(HostSession &session)>;

#pragma once

#include "platform/service/EventLog.h"

#include <cstdio>
#include <mutex>

// Events to a stream (the error output of a program run in the foreground), one line
// each, led by the syslog priority in angle brackets ("<3>" error, "<6>" information)
// as systemd reads it from a service's output.
class StreamEventLog : public EventLog
{
public:
    StreamEventLog(std::FILE *stream, QString messageFormat);

protected:
    void send(Type type, const QString &message) override;

private:
    std::FILE *m_stream;
    std::mutex m_mutex;
};

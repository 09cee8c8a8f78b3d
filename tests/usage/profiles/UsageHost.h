#pragma once

#include "clientshell/ToolContext.h"

#include <QString>
#include <QVariant>

#include <memory>

class HostClient;
class HostSimulator;
class TBsComm;

// The usage-tracking side of an in-process host for window tests: a session of its
// own for the profile commands, direct reads of the data library, and the schedule
// rows a scheduled profile has.
class UsageHost
{
public:
    explicit UsageHost(HostSimulator &host);
    ~UsageHost();

    bool ready() const { return m_ready; }
    // The environment of a main window signed on through `connection`: every privilege granted.
    static ToolContext environment(TBsComm *connection);

    // The host's message, or empty when the command ran.
    QString command(const QString &text);
    qint64 createProfile(const QString &name, const QString &type);
    // One closed collection run of the profile.
    void collectOnce(qint64 profileId);
    // Ends every collection and removes every profile, its filters and its data.
    void removeProfiles();
    // A schedule sample of the profile; with an end entry when `withEnd`.
    void addScheduleSample(qint64 profileId, bool withEnd);
    void removeScheduleSamples();
    // A statement on the data library: the first value of a select, or the error text.
    QVariant value(const QString &sql);

private:
    HostSimulator &m_host;
    std::unique_ptr<HostClient> m_client;
    bool m_ready = false;
};

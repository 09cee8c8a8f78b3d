#pragma once

class HostContext;
class HostStorage;
class QString;

// A part of the host that plugs into the core: it adds its tables to a new host and
// registers its programs, commands, procedures, job queues and observers with a host
// before it serves. The core knows no feature by name; the composition root lists
// them, in the order their tables are made.
class HostFeature
{
public:
    virtual ~HostFeature() = default;

    // Adds the feature's tables and rows to a new host, once the core's libraries and
    // the tables of the features listed before it exist.
    virtual bool createTables(const HostStorage &storage, QString *error) const;
    // Registers with a host that has not started serving yet.
    virtual void install(HostContext &host) const;
};

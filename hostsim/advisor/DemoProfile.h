#pragma once

#include <QString>

class HostStorage;

// The database profile a new host starts with: "SAMPLE ORDER WORKLOAD", a collection
// of order-entry statements on the sample library's tables, as usage tracking would
// have recorded them, whose plans make a few clear index recommendations.
class DemoProfile
{
public:
    static constexpr qint64 Id = 1; // below the ids the host's generator gives
    static const QString Name;

    explicit DemoProfile(const HostStorage &storage);

    bool create(QString *error) const;

private:
    const HostStorage &m_storage;
};

#pragma once

#include "hostsim/resources/ResourceTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>

class SqliteConnection;

// The resource policies in force: the templates, frames and assignments as the tables
// held them when they were last reloaded (YKAUDOPR), not as they are now. Shared by all
// sessions of a host; a request reads it without SQL.
class GovernorBook
{
public:
    // What governs one request.
    struct Governing
    {
        std::shared_ptr<const ResourceTemplate> policy; // none: the request is not governed
        int timeId = 0;
        quint64 load = 0; // which reload of the policies it comes from
    };

    // Reads every template, frame and assignment through `connection`.
    bool reload(SqliteConnection &connection, QString *error);

    // The template assigned to the user for the interface in a frame that covers the
    // time, else to its group, else to *PUBLIC.
    Governing find(const QString &user, const QString &group, const QString &exitType, const QDateTime &when) const;
    bool isEmpty() const;

private:
    struct Assignment
    {
        std::shared_ptr<const ResourceTemplate> policy;
        QString exitType;
        TimeFrame frame;
    };
    using Assignments = QHash<QString, QList<Assignment>>; // by profile

    mutable std::mutex m_mutex;
    std::shared_ptr<const Assignments> m_assignments = std::make_shared<Assignments>();
    quint64 m_loads = 0;
};

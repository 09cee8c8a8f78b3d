#pragma once

#include "resources/assignment/Assignment.h"
#include "resources/frames/TimeFrame.h"

#include <QList>
#include <QString>
#include <QStringList>

struct HostList;

// The texts of the command tree's nodes that come from the host's lists.
namespace NavigatorTexts {

// The templates of a command, in the permission list's order.
QStringList templates(const HostList &permissions, const QString &command);

// The policies assigned to a profile: the template, " -- " and the name of its time
// frame (empty when no frame has its id), with the assignment the node stands for.
struct AssignedPolicy
{
    QString text;
    Assignment assignment;
};
QList<AssignedPolicy> assigned(const QString &profile, const QList<Assignment> &assignments,
                               const QList<TimeFrame> &frames);

} // namespace NavigatorTexts

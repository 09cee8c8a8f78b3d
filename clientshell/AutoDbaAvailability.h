#pragma once

#include <QString>
#include <QStringList>

// Whether the autonomic DBA console may open on a host of a given operating-system
// level: levels before V05R02M00 are not supported, and each supported release needs
// its PTFs applied (asked of the host one by one with CheckPTF, nothing cached).
class TBsComm;

class AutoDbaAvailability
{
public:
    struct Ptf
    {
        QString id;
        QString product;
    };

    // The PTFs the level needs, in the order they are asked for; none for a later
    // release (or an unsupported level).
    static QList<Ptf> requiredPtfs(const QString &level);

    // Tells the user what is missing and answers false, or answers true.
    static bool check(TBsComm *connection, const QString &level);
};

#pragma once

#include <QString>

// A node of the command tree, by what it stands for. Level 0: General Information,
// Policies, Users, Reports; level 1: a command, a profile, a report category; level 2:
// a template under its command, a policy assigned to a profile.
struct NavigatorNode
{
    enum class Kind {
        GeneralInformation,
        Policies,
        Command,
        Template,
        Users,
        Profile,
        AssignedPolicy,
        Reports,
        ReportCategory
    };

    Kind kind = Kind::GeneralInformation;
    QString text;
    QString command; // the code of a command node or of a template's command
};

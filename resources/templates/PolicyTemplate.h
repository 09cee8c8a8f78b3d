#pragma once

#include "resources/templates/ActionSlot.h"
#include "resources/templates/HostList.h"
#include "resources/templates/Thresholds.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The job and query settings a policy gives the jobs it governs.
struct ResourceDefaults
{
    QString jobPriority = QStringLiteral("*SAME");
    QString timeSliceEndPool = QStringLiteral("*SAME");
    QString timeSlice = QStringLiteral("*SAME");
    QString queryLimit = QStringLiteral("*SYSVAL");
    QString parallel = QStringLiteral("*SYSVAL");
    QString tasks = QStringLiteral("2");
    bool async = false;
    QString qaqqiniLibrary = QStringLiteral("QUSRSYS");

    friend bool operator==(const ResourceDefaults &, const ResourceDefaults &) = default;
};

// What the host's policy managers log for a policy.
struct Tracking
{
    // The logging flags, in the order of their columns AUDT1 .. AUDFAIL.
    enum Logged { Threshold1, Threshold2, Threshold3, Threshold4, Saved, Restored, Defaults, Failures };

    bool trackUse = false;      // AUDCNCT
    bool logStatements = false; // AUDSQL
    QString accountingCode = QStringLiteral("*SAME");
    bool debug = false;
    bool joblog = false;
    QString outputQueueLibrary = QStringLiteral("*LIBL");
    QString outputQueue = QStringLiteral("*USRPRF");
    std::array<bool, 8> logged{false, false, true, true, false, false, false, true};

    friend bool operator==(const Tracking &, const Tracking &) = default;
};

// The three lists the program reads of the templates (permissions from YKTEMPLSEC,
// resources with actions from YKTMPLRESJ, tracking from YKTEMPLAUD) and the
// assignments of templates to profiles (YKMONRES).
struct PolicyLists
{
    HostList permissions;
    HostList resources;
    HostList tracking;
    HostList assignments;
};

// A resource policy template: permission to use one command or interface, resource
// defaults, four thresholds with their actions, and tracking. On the host it is one row
// of YKTEMPLSEC, YKTEMPLRES and YKTEMPLAUD and a row of YKTEMPLACT per action.
struct PolicyTemplate
{
    static constexpr int nameLength = 18;
    static constexpr int descriptionLength = 256;

    QString name;
    QString description;
    QString exitType;         // the command code
    bool takeActions = true;  // false: simulation, the actions are only logged
    QString jobType = QStringLiteral(" "); // " " all, "B" batch, "I" interactive
    bool allowAccess = true;
    ResourceDefaults defaults;
    Thresholds::Boxes thresholds = Thresholds::initial();
    std::array<ActionSlot, 4> actions;
    Tracking tracking;

    // Whether the template's thresholds and actions apply: the command has them and
    // may be used (the Resource Controls page is shown).
    bool hasResourceControls() const;

    // The INSERTs of the template: YKTEMPLSEC, YKTEMPLRES, then YKTEMPLACT for the
    // actions of each finite threshold (L, M, J, Q, C, E), then YKTEMPLAUD, whether or
    // not the command shows them. Names and numbers are checked first: without a value
    // the reason is in `error` and nothing may be written.
    std::optional<QStringList> toStatements(QString *error) const;

    // The template of that name and command as the lists hold it, over `base` for what
    // they lack (a name may stand for a template of each command; a list without an
    // EXITTYPE column is read by name).
    // A stored threshold of 0 reads back as "*NOMAX" and a CPU use of 0 as "*NONE". The
    // view of resources with actions holds a row per action; a template without actions
    // has one row there with a blank ACTION, which brings its resource values only.
    static PolicyTemplate fromRows(const QString &name, const QString &exitType, const PolicyLists &lists,
                                   PolicyTemplate base);

    friend bool operator==(const PolicyTemplate &, const PolicyTemplate &) = default;
};

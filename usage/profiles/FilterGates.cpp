/*
 * Decides a gate's verdict from the context's host version: silently withheld below its release,
 * otherwise offered only when every required PTF passes the context's check.
 */
#include "usage/profiles/FilterGates.h"

#include "clientshell/ToolContext.h"

FilterGates::Verdict FilterGates::check(FilterRules::Gate gate, const ToolContext &context)
{
    const QString level = context.as400Version;
    if (!FilterRules::gateApplies(gate, level))
        return {Verdict::Kind::BelowRelease, QString()};
    // Each missing PTF is named; a failed check counts as missing.
    QStringList missing;
    for (const FilterRules::Ptf &ptf : FilterRules::requiredPtfs(gate, level)) {
        // Without a check function, every PTF counts as missing.
        if (!context.checkPtf || !context.checkPtf(ptf.id, ptf.product))
            missing << ptf.id;
    }
    if (missing.isEmpty())
        return {Verdict::Kind::Offered, QString()};
    return {Verdict::Kind::MissingPtfs, FilterRules::missingPtfMessage(gate, level, missing)};
}

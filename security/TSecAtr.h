#pragma once

#include "clientshell/policies/PeriodList.h"

#include <QString>

#include <memory>

// The settings of one period of a security policy: whether the profile may connect,
// the profile it then works as, and whether its operations are audited.
class TSecAtr : public PeriodData
{
public:
    bool allowAccess = true;
    QString proxyUser = QStringLiteral("*NONE");
    bool auditOperations = false;

    // The settings of a new period.
    static std::shared_ptr<PeriodData> DefaultSettings() { return std::make_shared<TSecAtr>(); }
    // The settings of a period of the editor's lists, which always carry this kind.
    static TSecAtr &of(const Period &period) { return static_cast<TSecAtr &>(*period.data); }
};

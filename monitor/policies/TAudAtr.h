#pragma once

#include "clientshell/policies/PeriodList.h"

#include <QString>

#include <memory>

// What the host records of a profile's jobs during one period of a monitoring policy.
class TAudAtr : public PeriodData
{
public:
    QString accountingCode = QStringLiteral("*SAME");
    bool logConnection = false;
    bool requestsInJobLog = false;
    bool startDebug = false;
    bool createJobLog = false;
    QString outputQueue = QStringLiteral("*USRPRF");
    QString outputQueueLibrary = QStringLiteral("*LIBL");

    // The settings of a new period.
    static std::shared_ptr<PeriodData> DefaultSettings() { return std::make_shared<TAudAtr>(); }
    // The settings of a period of the editor's lists, which always carry this kind.
    static TAudAtr &of(const Period &period) { return static_cast<TAudAtr &>(*period.data); }
};

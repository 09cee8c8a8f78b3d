#pragma once

#include "explain/resolve/PlanBuildState.h"

class MessageFields;
class TTableScan;

// The messages that pair with no monitor row: the completion-time estimate (CPF427F),
// the index list that turns an access into a bitmap access (CPI4338), the hash join
// with its files (CPI4333) and the parallel variants (CPI4330 and CPI4331).
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class ListMessages
{
public:
    explicit ListMessages(PlanBuildState &state);

    void CPF427F(const MessageFields &fields);
    void CPI4338(const MessageFields &fields);
    void CPI4333(const MessageFields &fields);
    void CPI4330(const MessageFields &fields);

    void AddBitmapInfo(TPlanStep &Step, QStringView IndexList, const PlanText &File,
                       const PlanText &Lib, const PlanText &Mbr);
    QString GetIndexType(const PlanText &Index, const PlanText &Lib) const;

    struct HashEntry
    {
        QString StepNo;
        QString NamedLib, NamedFile, NamedMbr;
        QString ScanLib, ScanFile, ScanMbr;
    };
    HashEntry Parse4333(const QString &Entry);

    static QString estimateText(int seconds, bool estimate);

private:
    StepPtr bitmapStep(TPlanStep &old, const PlanText &indexes);

    PlanBuildState &m_state;
};

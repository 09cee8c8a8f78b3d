#pragma once

#include <QString>

class TBsComm;

// The host program YKFEEDBACK: how an action the autonomic DBA
// carried out has fared since. Each call waits behind the modal wait; false when it
// could not be made or the host reported an error (the call has shown it).
namespace FeedbackCall {

struct UnusedIndex
{
    QString maint;
    qint32 unused = 0;
    qint16 threshold = 0;
    QString valid;
    qint16 percent = 0;
};

struct CreateIndex
{
    qint32 daysSinceUse = 0;
    qint64 queryUseCount = 0;
    qint64 queryStatCount = 0;
    qint32 daysUsed = 0;
    qint32 daysSinceCreation = 0;
};

bool unusedIndex(TBsComm *connection, const QString &programLibrary, qint32 advid, UnusedIndex *answer);
bool createIndex(TBsComm *connection, const QString &programLibrary, qint32 advid, CreateIndex *answer);

} // namespace FeedbackCall

/*
 * Wraps the host program YKFEEDBACK for the two feedback windows. A shared helper builds a
 * parameter descriptor with OPTION (1 for unused index, 2 for create index) and ADVID, lets the
 * caller append its answer fields, and then makes the program call inside HostQuery::onWorker. The
 * answer fields are described as in/out and point straight into the caller's struct, so the host's
 * values land in it during the call.
 */
#include "indextools/autodba/console/FeedbackCall.h"

#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsCall.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "hostaccess/wire/WireConstants.h"


#include <memory>

namespace FeedbackCall {

namespace {

// Runs YKFEEDBACK with the parameters `define` adds after OPTION and ADVID.
bool call(TBsComm *connection, const QString &library, qint16 option, qint32 advid,
          const std::function<void(TBsDescriptor &)> &define)
{
    // A null connection fails at once, and no worker job is started.
    if (!connection)
        return false;
    // Starts as failed, so the function answers false unless the job runs and the call reports no
    // error.
    bool failed = true;
    HostQuery::onWorker(connection, [&] {
        TBsDescriptor parms;
        // The descriptor stores pointers to option and advid, and both stay alive for the whole
        // call because the lambda captures them by reference.
        parms.DefineParm(QStringLiteral("OPTION"), &option, Wire::RemoteShort, 2, Wire::UsageIn);
        parms.DefineParm(QStringLiteral("ADVID"), &advid, Wire::RemoteLong, 4, Wire::UsageIn);
        define(parms);
        TBsCall feedback(connection);
        feedback.setProgramName(QStringLiteral("YKFEEDBACK"));
        // An empty library means the host's library list is searched for the program.
        feedback.setLibraryName(library.isEmpty() ? QStringLiteral("*LIBL") : library);
        feedback.setParmDescriptor(&parms);
        feedback.Call();
        failed = feedback.Error();
    });
    return !failed;
}

} // namespace

bool unusedIndex(TBsComm *connection, const QString &programLibrary, qint32 advid, UnusedIndex *answer)
{
    // MAINT takes 6 characters and VALID takes 1, and each field writes into *answer.
    const bool done = call(connection, programLibrary, 1, advid, [answer](TBsDescriptor &parms) {
        parms.DefineParm(QStringLiteral("MAINT"), &answer->maint, Wire::RemoteChar, 6, Wire::UsageInOut);
        parms.DefineParm(QStringLiteral("UNUSED"), &answer->unused, Wire::RemoteLong, 4, Wire::UsageInOut);
        parms.DefineParm(QStringLiteral("THRESHOLD"), &answer->threshold, Wire::RemoteShort, 2, Wire::UsageInOut);
        parms.DefineParm(QStringLiteral("VALID"), &answer->valid, Wire::RemoteChar, 1, Wire::UsageInOut);
        parms.DefineParm(QStringLiteral("PERCENT"), &answer->percent, Wire::RemoteShort, 2, Wire::UsageInOut);
    });
    // Trimmed so that FeedbackFindings can compare exactly against "*DLY", "*REBLD", "*IMMED" and
    // "N". This runs even when the call failed.
    answer->maint = answer->maint.trimmed();
    answer->valid = answer->valid.trimmed();
    return done;
}

bool createIndex(TBsComm *connection, const QString &programLibrary, qint32 advid, CreateIndex *answer)
{
    // Query use counts are 8-byte host values, and the day counts are 4-byte values.
    return call(connection, programLibrary, 2, advid, [answer](TBsDescriptor &parms) {
        parms.DefineParm(QStringLiteral("DAYSSINCEUSE"), &answer->daysSinceUse, Wire::RemoteLong, 4, Wire::UsageInOut);
        parms.DefineParm(QStringLiteral("QRYUSECOUNT"), &answer->queryUseCount, Wire::RemoteLongLong, 8,
                         Wire::UsageInOut);
        parms.DefineParm(QStringLiteral("QRYSTATCOUNT"), &answer->queryStatCount, Wire::RemoteLongLong, 8,
                         Wire::UsageInOut);
        parms.DefineParm(QStringLiteral("DAYSUSED"), &answer->daysUsed, Wire::RemoteLong, 4, Wire::UsageInOut);
        parms.DefineParm(QStringLiteral("DAYSSINCECREATION"), &answer->daysSinceCreation, Wire::RemoteLong, 4,
                         Wire::UsageInOut);
    });
}

} // namespace FeedbackCall

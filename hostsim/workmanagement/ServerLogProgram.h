#pragma once

#include "hostsim/server/HostProgram.h"

#include <QtGlobal>

// YKJDELOG: a log file (parameter INPUTFILE, a plain file name) of the calling job's
// current directory, sent in DATA chunks of 1000 bytes, the last one blank-padded.
class ServerLogProgram : public HostProgram
{
public:
    static constexpr int ChunkLength = 1000;
    // Larger logs are sent from their end: the most recent part.
    static constexpr qint64 MaxBytes = qint64(16) << 20;

    void run(ProgramCall &call, HostSession &session) override;
};

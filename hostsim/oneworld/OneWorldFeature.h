#pragma once

#include "hostsim/server/HostFeature.h"

// A OneWorld installation on the host and the settings the monitor keeps about it:
// the system library JDESYS with the JDE.INI source member (file INI, member JDE),
// the user table F0092 and the security file F98OWSEC; the server logs that JDE.INI
// names, under /JDESYS/log of the integrated file system; YKJDEINI, YKOWCFG, the
// OneWorld calls of YKLSTUSR and CPYF of source members.
class OneWorldFeature : public HostFeature
{
public:
    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};

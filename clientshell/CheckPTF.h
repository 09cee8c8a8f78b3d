#pragma once

#include <QString>

class TBsComm;

// Asks the host (program YKGETPTF on `connection`) whether one PTF of one
// licensed program is applied. The call runs on a worker behind the modal wait; a
// call that fails or a host that is not connected counts as not applied, and every
// call asks afresh.
bool CheckPTF(TBsComm *connection, const QString &ptf, const QString &productId);

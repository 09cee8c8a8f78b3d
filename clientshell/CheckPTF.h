#pragma once

#include <QString>

// Asks the host (program YKGETPTF on the active connection) whether one PTF of one
// licensed program is applied. The call runs on a worker behind the modal wait; a
// call that fails or a host that is not connected counts as not applied, and every
// call asks afresh.
bool CheckPTF(const QString &ptf, const QString &productId);

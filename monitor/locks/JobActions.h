#pragma once

#include <QString>

class WaitDetector;

// The job action of the lock and mutex detectors on the selected rows: with several
// rows the multi dialog, else the one-row dialog; the list is refreshed when the
// dialog carried the action out. `action` is "end" or "hold".
namespace JobActions {

void run(WaitDetector &detector, const QString &action);

} // namespace JobActions

#pragma once

#include "platform/ModalWait.h"

class QThread;
class QWidget;
class TBsComm;
class TProgressForm;

// The wait for a host worker on a connection. There is no receive time-out (a long
// statement may rightly send nothing for minutes); instead, once the wait has
// lasted OfferAfterMs, the progress box (or a box of its own) names the system, its
// address and port and offers "Disconnect", which shuts the connection down: the
// call then ends as a lost connection and the next call connects again.
class HostWait
{
public:
    static constexpr int OfferAfterMs = 10000;

    // Starts `worker` and returns once it has finished. The progress box, when
    // given, carries the offer; else a box of its own over the caller's window
    // `parent` (none: the window active as the wait starts, where the user acted).
    static void run(QThread &worker, TBsComm *connection, QWidget *parent, TProgressForm *progress = nullptr,
                    InputFilter::Variant variant = InputFilter::Variant::Standard,
                    ModalWait::Pumping pumping = ModalWait::Pumping::WaitForEach);

    // How long a wait lasts before the offer; tests shorten it. 0 restores the default.
    static void setOfferAfter(int milliseconds);

    // What the offer says.
    static QString waitingText(const TBsComm &connection);
};

#pragma once

#include "hostaccess/InputFilter.h"

#include <functional>

class QThread;

// The wait of the user-interface thread for a host worker: the input filter is
// installed, events are handled in a nested event loop until the worker has
// finished, then the filter that was there before is put back.
class ModalWait
{
public:
    enum class Pumping {
        WaitForEach, // sleep until the next event (every program)
        PollOnly,    // handle what is pending and check again (the service's result sets)
    };

    // Starts `worker` and returns once it has finished.
    static void run(QThread &worker, InputFilter::Variant variant = InputFilter::Variant::Standard,
                    Pumping pumping = Pumping::WaitForEach);

    // Runs `work` on the user-interface thread: directly there, else handed over
    // and waited for. Every window and box of a worker goes through here.
    static void onUiThread(const std::function<void()> &work);
};

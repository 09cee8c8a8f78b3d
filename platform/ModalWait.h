#pragma once

#include "platform/InputFilter.h"

#include <functional>

class QThread;
class QWidget;

// The wait of the user-interface thread for a host worker: the input filter is
// installed, events are handled in a nested event loop until the worker has
// finished, then the filter that was there before is put back. Windows keep
// painting and timers keep ticking meanwhile.
class ModalWait
{
public:
    enum class Pumping {
        WaitForEach, // sleep until the next event (every program)
        PollOnly,    // handle what is pending and check again (the service's result sets)
    };

    explicit ModalWait(InputFilter::Variant variant = InputFilter::Variant::Standard,
                       Pumping pumping = Pumping::WaitForEach);
    ~ModalWait();
    ModalWait(const ModalWait &) = delete;
    ModalWait &operator=(const ModalWait &) = delete;

    // Once the wait has lasted `milliseconds`, `handler` runs inside it on the
    // user-interface thread (to offer a way out of a wait that does not end).
    void whenLasting(int milliseconds, std::function<void()> handler);
    // A window of the wait itself (its progress box) that takes input while the
    // filter holds everything else.
    void allow(QWidget *window);

    // Starts `worker` and returns once it has finished.
    void exec(QThread &worker);
    // The same for a wait without a way out.
    static void run(QThread &worker,
                    InputFilter::Variant variant = InputFilter::Variant::Standard,
                    Pumping pumping = Pumping::WaitForEach);

private:
    InputFilter m_filter;
    Pumping m_pumping;
    int m_lastingAfter = -1;
    std::function<void()> m_whenLasting;
};

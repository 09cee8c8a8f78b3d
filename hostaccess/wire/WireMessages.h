#pragma once

#include <QString>

#include <functional>

// Where the field conversions show their notices (a text cut to its field, an
// internal error in a descriptor). The call carries on after them. The client sets a
// handler that shows a box; without one the text goes to the log. The handler runs on
// the thread that runs the conversion.
class WireMessages
{
public:
    using Handler = std::function<void(const QString &text)>;

    // An empty handler restores logging.
    static void setHandler(Handler handler);
    static void show(const QString &text);
};

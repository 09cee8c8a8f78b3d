#pragma once

#include <QByteArray>
#include <QtGlobal>

// Benchmarks run where no display is: the offscreen platform, unless another one is set.
inline void useOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

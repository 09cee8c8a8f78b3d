// Qt Test on top of the core headers, for tests without widgets.
#include "core.h"
#include <QtTest>

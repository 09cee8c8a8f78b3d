// Qt Test on top of the widget headers.
#include "widgets.h"
#include <QtTest>

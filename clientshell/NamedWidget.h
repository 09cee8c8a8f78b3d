#pragma once

// The naming helper lives with the other layers that every library uses.
#include "platform/NamedWidget.h"

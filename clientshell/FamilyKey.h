#pragma once

// The family key lives with the other layers that every library uses.
#include "platform/FamilyKey.h"

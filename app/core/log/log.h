#pragma once
// The application's logger; see logging/log.h for the line format.
#include "logging/log.h"

using Log = logging::Log;

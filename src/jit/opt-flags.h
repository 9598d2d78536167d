// Optimisation bits of a compile unit (`opt`) that the x86-64 back end reads or reports
// (branch, cmov, loop, fcmov). The set is defined once, with the engine's option table.
#pragma once

#include "engine/debug-options.h"

// Optimisation bits of a compile unit (`opt`) that the x86-64 back end reads or reports. Only the
// bits used here; the JIT front end owns the full set and these values must match it.
#pragma once

#include <cstdint>

enum VornOptFlags : uint32_t {
    VORN_OPT_BRANCH = 0x2,    // estimate branch distances to pick short forms
    VORN_OPT_CMOV = 0x100,    // conditional moves
    VORN_OPT_LOOP = 0x2000,   // align loop heads
    VORN_OPT_FCMOV = 0x4000,  // x87 conditional moves
};

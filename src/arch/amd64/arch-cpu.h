// Entry points of the x86-64 back end that engine start-up calls: the end of back-end set-up
// and the low-level helper calls here; processor-dependent optimisations, per-thread FPU set-up
// and back-end initialisation in jit/amd64-cpu.h beside their definitions, included below.
#pragma once

#include <cstdint>

// Nothing to finish on x86-64.
void vorn_arch_finish_init(void);
// Registers the back end's low-level throw helper as a JIT helper call.
void vorn_arch_register_lowlevel_calls(void);

// What this header's users also call, declared once beside the code that defines it.
#include "arch/amd64/amd64-cpu.h"

// Entry points of the x86-64 back end that engine start-up calls: processor-dependent
// optimisations, per-thread FPU set-up and back-end initialisation.
// Declared here so start-up can be built and tested before the back end lands.
#pragma once

#include <cstdint>

// The optimisation bits the processor adds; *exclude receives the bits it must never get.
uint32_t vorn_arch_cpu_optimizations(uint32_t *exclude);
// Sets the x87 precision control of the calling thread to double precision.
void vorn_arch_cpu_init(void);
// Unless precompiled-only, fetches the breakpoint trampoline.
void vorn_arch_init(void);
// Nothing to finish on x86-64.
void vorn_arch_finish_init(void);
// Registers the back end's low-level throw helper as a JIT helper call.
void vorn_arch_register_lowlevel_calls(void);

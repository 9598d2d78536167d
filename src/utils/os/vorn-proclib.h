// Facts about the process and the machine: the process id, the processor count and its
// PLOVAT_PROCESSOR_COUNT override, the names of the handled signals, the 64-bit
// compare-and-swap of the memory accounting, and the free of memory handed to embedders.
// Caches fill on first use without a lock; racing threads compute and store the same value.
#pragma once

#include <cstdint>

int32_t vorn_process_current_pid(void);

// Online processors from sysconf; else the hardware count of the system control; else 1.
int32_t vorn_cpu_count(void);
// The processor count the runtime plans for: a positive PLOVAT_PROCESSOR_COUNT (read once,
// decimal, 0x hexadecimal or 0 octal) replaces vorn_cpu_count, even with a larger value.
int32_t vorn_cpu_limit(void);

// Frees memory that the runtime handed to an embedder.
void vorn_free(void* pointer);

// Installs the table of the nine signals the runtime handles (once).
void vorn_load_signames(void);
// The name of a signal from the installed table, "UNKNOWN" before loading or when absent.
const char* vorn_get_signame(int signo);

// One full-barrier 64-bit compare-and-swap; returns the value that was in the target.
int64_t vorn_atomic_cas_i64(volatile int64_t* target, int64_t new_value, int64_t expected);

// The engine's `jit_mutex` and the global code manager: executable memory for trampolines, thunks
// and other code that belongs to no memory manager. The manager is guarded by `jit_mutex`, which
// also guards the queue of early trampoline descriptions; it is recursive.
#pragma once

#include <cstdint>

#include "utils/memory/vorn-codeman.h"

// Creates `jit_mutex` (start-up, before anything reserves code).
void vorn_jit_mutex_init(void);
void vorn_jit_lock(void);
void vorn_jit_unlock(void);

// Executable memory from the global code manager. Before start-up has created the manager the
// first call creates it (only one thread runs then). In precompiled-only mode no code is made at
// run time, so a reservation ends the process.
void *vorn_global_codeman_reserve(int size);
// Visits every chunk of the global code manager under `jit_mutex`.
void vorn_global_codeman_foreach(VornCodeManagerFunc func, void *user_data);
// Creates the manager (start-up step that owns it); reservations before this create it themselves.
void vorn_global_codeman_init(void);

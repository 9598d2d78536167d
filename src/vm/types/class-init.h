// Class and module constructors: run once per vtable under a per-type lock, with deadlock
// detection between threads initialising classes that need each other, 500 ms waiting rounds in
// the GC-safe state, and a cached TypeInitializationException for a constructor that threw.
// The type-initialisation section guards the lock and blocked-thread tables and the vtable's
// initialized and init_failed bits; it is never held while a constructor runs or a thread waits.
#pragma once

#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads-posix.h"
#include "vm/objects/object-layout.h"

struct VornImage;

// The wait of one round before a waiter looks at the tables again.
constexpr uint32_t VORN_TYPE_INIT_WAIT_MS = 500;

void vorn_type_initialization_init(void);
bool vorn_runtime_class_init_full(VornVtable *vtable, VornError *error);
bool vorn_runtime_run_module_cctor(VornImage *image, VornError *error);
// Fails every constructor the thread was running, waking its waiters.
void vorn_release_type_locks_for(VornNativeThreadId tid);

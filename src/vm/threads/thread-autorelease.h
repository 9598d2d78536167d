// Autorelease pools of threads the runtime runs natively (the finalizer thread): created when
// such a thread starts its work and drained when it ends, through the static methods
// "CreateAutoreleasePool" and "DrainAutoreleasePool" of the core library's autorelease-pool
// class. Without that class both calls do nothing.
// Invariant: flag 4 (VORN_THREAD_FLAG_APPLE_AUTORELEASE_POOL) is set on a thread exactly when
// its pool was created and not yet drained.
#pragma once

void vorn_thread_init_from_native(void);
void vorn_thread_cleanup_from_native(void);

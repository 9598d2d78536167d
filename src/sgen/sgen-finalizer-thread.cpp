// The finalizer semaphore and its post.
#include "sgen/sgen-finalizer-thread.h"

#include "utils/vorn-coop-sync.h"

// Both notify entry points post one semaphore, guarded by an acquire load of the flag that says it
// exists.
static VornCoopSem finalizer_sem;
static bool finalizer_sem_created;

void vorn_gc_finalize_notify(void)
{
    if (__atomic_load_n(&finalizer_sem_created, __ATOMIC_ACQUIRE))
        vorn_coop_sem_post(&finalizer_sem);
}

void sgen_client_finalize_notify(void) { vorn_gc_finalize_notify(); }

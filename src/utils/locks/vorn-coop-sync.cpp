// The blocking cooperative operations: each runs its plain counterpart inside a GC-safe
// region named after itself, with the region's marker on its own stack.
#include "utils/locks/vorn-coop-sync.h"

#include "utils/threads/vorn-threads-coop.h"

namespace {

// Turns a blocking call into a scope: the constructor enters the region and keeps the returned
// cookie, and the destructor gives that cookie back with the same marker. Each operation declares
// the object before its platform call, so the call lies wholly between entry and exit. The lock
// function is reached from the inline vorn_coop_mutex_lock once its trylock answers EBUSY.
class GcSafeRegion {
public:
    explicit GcSafeRegion(const char* name) : stackdata_{&stackdata_, name}
    {
        cookie_ = vorn_threads_enter_gc_safe_region_internal(&stackdata_);
    }
    ~GcSafeRegion() { vorn_threads_exit_gc_safe_region_internal(cookie_, &stackdata_); }
    // A copy would exit the region a second time, and its marker would still point at the source
    // object.
    GcSafeRegion(const GcSafeRegion&) = delete;
    GcSafeRegion& operator=(const GcSafeRegion&) = delete;

private:
    alignas(8) VornStackData stackdata_;
    void* cookie_;
};

} // namespace

void vorn_coop_mutex_lock_slow(VornCoopMutex* mutex)
{
    GcSafeRegion region("vorn_coop_mutex_lock");
    vorn_os_mutex_lock(mutex);
}

void vorn_coop_cond_wait(VornCoopCond* cond, VornCoopMutex* mutex)
{
    // The platform wait takes the mutex again before it returns, so the region is left with the
    // mutex held.
    GcSafeRegion region("vorn_coop_cond_wait");
    vorn_os_cond_wait(cond, mutex);
}

int vorn_coop_cond_timedwait(VornCoopCond* cond, VornCoopMutex* mutex, uint32_t timeout_ms)
{
    GcSafeRegion region("vorn_coop_cond_timedwait");
    return vorn_os_cond_timedwait(cond, mutex, timeout_ms);
}

void vorn_coop_cond_signal(VornCoopCond* cond)
{
    GcSafeRegion region("vorn_coop_cond_signal");
    vorn_os_cond_signal(cond);
}

void vorn_coop_cond_broadcast(VornCoopCond* cond)
{
    GcSafeRegion region("vorn_coop_cond_broadcast");
    vorn_os_cond_broadcast(cond);
}

int vorn_coop_sem_wait(VornCoopSem* sem, uint32_t flags)
{
    GcSafeRegion region("vorn_coop_sem_wait");
    return vorn_os_sem_wait(sem, flags);
}

int vorn_coop_sem_timedwait(VornCoopSem* sem, uint32_t timeout_ms, uint32_t flags)
{
    GcSafeRegion region("vorn_coop_sem_timedwait");
    return vorn_os_sem_timedwait(sem, timeout_ms, flags);
}

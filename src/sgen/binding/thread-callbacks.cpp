// The thread layer's callbacks into the runtime: a native thread's attach and detach reach the
// collector, and a detaching native thread that still carries a managed thread detaches it first
// (so no managed thread outlives its native thread). The collector's binding installs them once,
// before the thread layer is initialised.
#include "eglib/glib.h"
#include "sgen/binding/sgen-vorn-managed-alloc.h"
#include "sgen/binding/sgen-vorn-threads.h"
#include "utils/threads/vorn-threads.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/jit-info.h"
#include "vm/threads/threads.h"

namespace {

void *thread_attach(VornThreadInfo *info) { return vorn_gc_thread_attach(info); }

void thread_detach(VornThreadInfo *info)
{
    g_assert(info && "info");
    g_assert(vorn_thread_info_is_current(info) && "vorn_thread_info_is_current (info)");
    uintptr_t gchandle;
    if (vorn_thread_info_try_get_internal_thread_gchandle(info, &gchandle)) {
        auto *internal = reinterpret_cast<VornThreadInternal *>(vorn_gchandle_get_target_internal((VornGCHandle)gchandle));
        g_assert(internal && "internal");
        vorn_thread_detach_internal(internal);
    }
    vorn_gc_thread_detach(info);
}

void thread_detach_with_lock(VornThreadInfo *info) { vorn_gc_thread_detach_with_lock(info); }

// An address outside compiled code is never critical; inside it, the method's allocator and
// write-barrier wrappers are.
bool ip_in_critical_region(void *ip)
{
    VornJitInfo *ji = vorn_jit_info_table_find_internal(ip, false, false);
    if (!ji)
        return false;
    VornMethod *method = vorn_jit_info_get_method(ji);
    g_assert(method && "method");
    return vorn_gc_is_critical_method(method);
}

bool thread_in_critical_region(VornThreadInfo *info) { return vorn_gc_thread_in_critical_region(info); }

bool no_gc(uint32_t flags) { return (flags & VORN_THREAD_INFO_FLAGS_NO_GC) != 0; }
void thread_flags_changing(uint32_t, uint32_t new_flags) { vorn_gc_skip_thread_changing(no_gc(new_flags)); }
void thread_flags_changed(uint32_t, uint32_t new_flags) { vorn_gc_skip_thread_changed(no_gc(new_flags)); }

} // namespace

void vorn_thread_callbacks_init(void)
{
    VornThreadInfoCallbacks callbacks = {thread_attach,         thread_detach,         thread_detach_with_lock,
                                         ip_in_critical_region, thread_in_critical_region, thread_flags_changing,
                                         thread_flags_changed};
    vorn_thread_info_callbacks_init(&callbacks);
}

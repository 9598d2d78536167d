// What the runtime core takes from the collector: mark callbacks and the engine's
// callback table here, and the collector's own headers (allocation, barriers, roots, finalization,
// GC handles, root sources) at the end. Allocation answers null on failure and fresh memory is zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "metadata/attrs/custom-attrs-services.h"
#include "utils/diagnostics/vorn-error-services.h"

struct VornArray;
struct VornClass;
struct VornMethod;
struct VornObject;
struct VornString;
struct VornVtable;

// The collector's side of a thread record, reached from the thread layer's callbacks
// (vorn_thread_callbacks_init): attach, detach, the in-allocation flag and the lock around a
// change of the thread's flags are declared in sgen/sgen-vorn-threads.h, included at the end
// with the collector's other headers.
struct VornThreadInfo;

// A user root: the collector calls the marker with the root's address, and the marker calls
// mark_func on every reference slot it holds.
typedef void (*VornGCMarkFunc)(VornObject **addr, void *gc_data);
typedef void (*VornGCRootMarkFunc)(void *addr, VornGCMarkFunc mark_func, void *gc_data);

// Runs func while holding the collector's interruption mutex, which every stop-the-world takes.
typedef void *(*VornGCLockedCallbackFunc)(void *data);

// The engine's callbacks into the collector, six pointer-sized slots in this order; the engine
// fills only get_provenance_func (the method responsible for an allocation) and, with the
// interpreter, interp_mark_func. The collector copies the table.
struct VornContext;
struct VornGCCallbacks {
    void *(*thread_attach_func)(void);
    void (*thread_detach_func)(void *runtime_data);
    void (*thread_suspend_func)(void *runtime_data, void *sigctx, VornContext *ctx);
    void (*thread_mark_func)(void *runtime_data, uint8_t *stack_start, uint8_t *stack_end, bool precise,
                             void *gc_data);
    void *(*get_provenance_func)(void);
    void (*interp_mark_func)(void *thread_info, void (*pin_func)(void *addr, void *user_data), void *gc_data,
                             bool precise);
};
static_assert(sizeof(VornGCCallbacks) == 6 * sizeof(void *));
static_assert(offsetof(VornGCCallbacks, get_provenance_func) == 4 * sizeof(void *));
static_assert(offsetof(VornGCCallbacks, interp_mark_func) == 5 * sizeof(void *));
void vorn_gc_set_gc_callbacks(const VornGCCallbacks *callbacks);
VornGCCallbacks *vorn_gc_get_gc_callbacks(void);

// What this header's users also call, declared once beside the code that defines it.
#include "sgen/core/sgen-descriptor.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "sgen/api/sgen-vorn-finalize.h"
#include "sgen/api/sgen-vorn-gchandles.h"
#include "sgen/api/sgen-vorn-info.h"

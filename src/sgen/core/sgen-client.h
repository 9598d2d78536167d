// How the generic collector reaches the runtime: one table of hooks (SgenClientHooks) the
// runtime binding installs before the collector starts, and the few client services the generic
// collector defines itself (the object-size rule, which belongs to the descriptors, and the
// liveness test of the collection in progress).
// Invariant: the table is installed once, before sgen_gc_init, and never changes; the core calls
// the binding only through it, so the core library links without the binding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gc.h"
// GC handles (vorn_gchandle_get_target_internal): the runtime binding's handle interface.
#include "utils/diagnostics/vorn-error-services.h"

struct ScanCopyContext;
struct SgenPointerQueue;
struct VornClass;

// Object size in bytes (not aligned) from a vtable and the object's own length fields only.
size_t sgen_client_par_object_get_size(GCVTable *vtable, GCObject *obj);
// Whether an object survives the collection in progress (it is forwarded, pinned or marked).
bool sgen_is_object_alive_for_current_gen(GCObject *obj);

// The runtime binding's side of the collector, grouped by the collector step that calls it.
struct SgenClientHooks {
    // Start-up: binds the thread layer; the runtime's own options and their usage lines (each
    // handler is true when it took the option); native stack scanning off; the managed
    // allocators on or off; the bridge started once the collector is initialised.
    void (*init)(void);
    bool (*handle_gc_param)(const char *opt);
    void (*print_gc_params_usage)(void);
    bool (*handle_gc_debug)(const char *opt);
    void (*print_gc_debug_usage)(void);
    void (*disable_native_stack_scan)(void);
    void (*set_use_managed_allocator)(bool flag);
    void (*init_bridge)(void);

    // Heap spaces: the binding's internal memory types (null when it has none); a filler array
    // over [start, start + size) (false when the range was only zeroed); the head check of a
    // fresh buffer; the degraded-allocation warning; the card scan of an object spanning several
    // cards (true when the runtime scanned it itself).
    const char *(*description_for_internal_mem_type)(int type);
    bool (*array_fill_range)(char *start, size_t size);
    void (*zero_array_fill_header)(void *p, size_t size);
    void (*degraded_allocation)(void);
    bool (*cardtable_scan_object)(GCObject *obj, uint8_t *cards, ScanCopyContext ctx);

    // Threads: a pool thread registers with the runtime ("SGen worker"); every stopped thread's
    // stack is pinned conservatively or handed to the precise marker.
    void (*thread_register_worker)(void);
    void (*scan_thread_data)(void *start_nursery, void *end_nursery, bool precise, ScanCopyContext ctx);

    // Class namespace and name of a vtable, for diagnostics.
    const char *(*vtable_get_namespace)(GCVTable *vtable);
    const char *(*vtable_get_name)(GCVTable *vtable);

    // GC handles: the wait while the bridge decides weak targets, the runtime's metadata kept in
    // a slot without object, and a class's weak-field bitmap (bit i, bit i % 8 of byte i / 8:
    // word i of the object is a weak field; *count bits; read a byte at a time).
    void (*ensure_weak_gchandles_accessible)(void);
    void *(*default_metadata)(void);
    void *(*metadata_for_object)(GCObject *obj);
    const mword *(*get_weak_bitmap)(GCVTable *vtable, int *count);

    // The cross-runtime bridge: whether a client is installed; whether an object is one of its
    // bridge objects; the reset at each stop and when the gray stack is finished; the
    // registration of unreachable bridge objects; the walk inside the pause; the finish step
    // after the restart; the bridge's part of an invalid pointer's description; a class's
    // bridge or opaque vtable bit.
    bool (*need_bridge_processing)(void);
    bool (*is_bridge_object)(GCObject *obj);
    void (*bridge_reset_data)(void);
    void (*bridge_register_finalized_object)(GCObject *obj);
    void (*bridge_processing_stw_step)(void);
    void (*bridge_processing_finish)(int generation);
    void (*describe_invalid_pointer)(GCObject *obj);
    uint32_t (*bridge_vtable_bits)(VornClass *klass);

    // Finalization: runs the finalizer of an object taken off a queue; wakes the finalizer
    // thread.
    void (*run_finalize)(GCObject *obj);
    void (*finalize_notify)(void);
    // The domain's tombstone, which replaces the key of an ephemeron pair whose key died.
    GCObject *(*ephemeron_tombstone)(void);

    // The profiler's root report at the end of a nursery or major collection, with the two
    // finalizer queues.
    void (*collecting_minor_report_roots)(SgenPointerQueue *fin_ready, SgenPointerQueue *critical_fin);
    void (*collecting_major_report_roots)(SgenPointerQueue *fin_ready, SgenPointerQueue *critical_fin);
};

// Installs the binding's hooks; every entry must be set. Called once, before sgen_gc_init.
void sgen_install_client_hooks(const SgenClientHooks *hooks);
// The installed hooks; a fatal error when none were installed.
const SgenClientHooks &sgen_client(void);

// What this header's users also call, declared once beside the code that defines it.
#include "sgen/core/gc-profiler-hooks.h"

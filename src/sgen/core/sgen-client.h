// The hooks through which the generic collector reaches the runtime (the runtime binding
// implements them) and the binding's services the heap spaces call. Nothing here is defined in
// the generic collector except the object-size hook, whose rule belongs to the descriptors
// (sgen-descriptor.cpp); the rest arrives with the runtime binding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gc.h"
// GC handles (vorn_gchandle_get_target_internal): the runtime binding's handle interface.
#include "utils/vorn-error-services.h"

struct ScanCopyContext;
struct VornClass;

// Object size in bytes (not aligned) from a vtable and the object's own length fields only.
size_t sgen_client_par_object_get_size(GCVTable *vtable, GCObject *obj);

// Description of the binding's internal memory types (36, 37); null when it has none.
const char *sgen_client_description_for_internal_mem_type(int type);
// Writes a filler array over [start, start + size); false when the range was only zeroed.
bool sgen_client_array_fill_range(char *start, size_t size);
void sgen_client_zero_array_fill_header(void *p, size_t size);
// Registers the calling pool thread with the runtime ("SGen worker").
void sgen_client_thread_register_worker(void);
// Card scan of an object spanning several cards; true when the runtime scanned it itself.
bool sgen_client_cardtable_scan_object(GCObject *obj, uint8_t *cards, ScanCopyContext ctx);
// Class namespace and name of a vtable, for diagnostics.
const char *sgen_client_vtable_get_namespace(GCVTable *vtable);
const char *sgen_client_vtable_get_name(GCVTable *vtable);

// GC handles: creation and destruction events, the wait while the bridge decides weak targets,
// the runtime's metadata kept in a slot without object, and a class's weak-field bitmap (bit i,
// bit i % 8 of byte i / 8: word i of the object is a weak field; *count bits; the bitmap may be
// only as long as its bits need, so it is read a byte at a time).
void sgen_client_ensure_weak_gchandles_accessible(void);
void *sgen_client_default_metadata(void);
void *sgen_client_metadata_for_object(GCObject *obj);
const mword *sgen_client_get_weak_bitmap(GCVTable *vtable, int *count);
// Whether an object survives the collection in progress (it is forwarded, pinned or marked).
bool sgen_is_object_alive_for_current_gen(GCObject *obj);

// The cross-runtime bridge's steps in a collection (the binding's sgen-bridge.cpp): whether a
// client is installed; whether an object is one of its bridge objects; the reset at each stop
// and when the gray stack is finished; the registration of unreachable bridge objects; the walk
// inside the pause; the finish step with the client's callback after the restart; and the
// bridge's part of an invalid pointer's description.
bool sgen_need_bridge_processing(void);
bool sgen_is_bridge_object(GCObject *obj);
void sgen_bridge_reset_data(void);
void sgen_bridge_register_finalized_object(GCObject *obj);
void sgen_bridge_processing_stw_step(void);
void sgen_bridge_processing_finish(int generation);
void sgen_client_describe_invalid_pointer(GCObject *obj);
// The bridge's vtable GC bits for a class (bridge or opaque bit; none without a client).
uint32_t sgen_client_bridge_vtable_bits(VornClass *klass);
// Starts the bridge once the collector is initialised (when an option installed a client).
void sgen_client_init_bridge(void);

// Runs the finalizer of an object taken off a finalizer queue.
void sgen_client_run_finalize(GCObject *obj);

// What this header's users also call, declared once beside the code that defines it.
#include "sgen/core/gc-profiler-hooks.h"

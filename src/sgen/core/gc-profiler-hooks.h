// The collector's client hooks that exist to tell a profiler: GC-handle creation and deletion,
// root registration,
// the objects pinned by the current collection, kept for the root report, collection starts
// and ends, moved objects and heap resizes. Each first tests
// the listener count of its event and does nothing when no profiler listens.
// Invariant: the pinned-object queue is filled only while a profiler listens for roots, and only
// with the world stopped (pinning runs on the collecting thread).
#pragma once

#include <cstddef>
#include <cstdint>

struct SgenPointerQueue;
struct VornObject;

void sgen_client_gchandle_created(int type, VornObject *obj, uint32_t handle);
void sgen_client_gchandle_destroyed(int type, uint32_t handle);
// A root area was registered or deregistered (the key is the caller's, for the profiler only).
void sgen_client_root_registered(const void *start, size_t size, int source, const void *key, const char *name);
void sgen_client_root_deregistered(const void *start);
void sgen_client_pinning_start(void);
void sgen_client_pinning_end(void);
void sgen_client_nursery_objects_pinned(void **definitely_pinned, size_t count);
void sgen_client_pinned_los_object(VornObject *obj);
void sgen_client_pinned_major_heap_object(VornObject *obj);
void sgen_client_pinned_cemented_object(VornObject *obj);
// Collection start and end events; the first start registers the roots without an address.
void sgen_client_binary_protocol_collection_begin(int minor_gc_count, int generation);
void sgen_client_binary_protocol_collection_end(int minor_gc_count, int generation, long long num_objects_scanned,
                                                long long num_unique_objects_scanned);
// The heap's total changed (remembered; any thread); the collecting thread reports a change
// when the world restarts.
void sgen_client_total_allocated_heap_changed(size_t allocated_heap);
void vorn_sgen_gc_event_resize(void);
// The collecting thread's events around a stopped world: before it stops the other threads and
// after it has restarted them (the bridge holds its peer-release lock in between).
// One of the stop-the-world events (VornGCEvent 6 to 11), with the generation and serial flag.
void vorn_sgen_gc_event_stop_world(uint32_t event, int generation, bool serial);

// A copy moved an object: on a collector worker the pair waits in the worker queue; on any other
// thread it joins the report buffer, which goes to the profiler every 32 pairs. The collecting
// thread reports the rest when the world restarts. Callers test vorn_sgen_moves_wanted first.
void vorn_sgen_register_moved_object(void *obj, void *destination);
void vorn_sgen_gc_event_moves(void);
// Whether a profiler listens for moved objects.
bool vorn_sgen_moves_wanted(void);

// The objects pinned by the current collection, for the profiler's root report.
SgenPointerQueue *vorn_gc_pinned_objects(void);

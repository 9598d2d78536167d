// The collector's client hooks that exist to tell a profiler: GC-handle creation and deletion,
// and the objects pinned by the current collection, kept for the root report. Each first tests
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
void sgen_client_pinning_start(void);
void sgen_client_pinning_end(void);
void sgen_client_nursery_objects_pinned(void **definitely_pinned, size_t count);

// The objects pinned by the current collection, for the profiler's root report.
SgenPointerQueue *vorn_gc_pinned_objects(void);

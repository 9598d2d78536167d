// Finalizable objects: one table per generation of the objects registered for finalization,
// the lock-free staging array registrations go through, the scan that finds the unreachable
// ones at the end of a collection, and the two queues the finalizer thread empties.
// Invariant: the tables change only under the GC lock or with the world stopped; the staging
// array is owned by whoever set its index to -1 until that one stores 0 again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gray.h"
#include "sgen/core/sgen-pointer-queue.h"

constexpr int NUM_FIN_STAGE_ENTRIES = 1024;

enum FinStageState : int32_t {
    STAGE_ENTRY_FREE = 0,
    STAGE_ENTRY_BUSY = 1,
    STAGE_ENTRY_USED = 2,
    STAGE_ENTRY_INVALID = 3,
};

struct StageEntry {
    volatile int32_t state;
    GCObject *obj;
    void *user_data;
};
static_assert(sizeof(StageEntry) == 24);

extern SgenPointerQueue fin_ready_queue;
extern SgenPointerQueue critical_fin_queue;
extern volatile bool pending_unqueued_finalizer;

void sgen_init_fin_weak_hash(void);
void sgen_object_register_for_finalization(GCObject *obj, void *user_data);
void sgen_process_fin_stage_entries(void);
void sgen_finalize_in_range(int generation, ScanCopyContext ctx);
// Keeps the generation's unreachable bridge objects alive and hands them to the bridge.
void sgen_collect_bridge_objects(int generation, ScanCopyContext ctx);
// Tags an object's entry: the bridge found it dead and never offers it again.
void sgen_mark_bridge_object(GCObject *obj);
void sgen_finalize_all(void);
void sgen_queue_finalization_entry(GCObject *obj);
int sgen_gc_invoke_finalizers(void);
bool sgen_have_pending_finalizers(void);
// Whether the generation's table holds the object (tests and diagnostics).
bool sgen_finalizable_table_contains(int generation, GCObject *obj);
// Passes every entry of both queues to the copy-or-mark function (a root scan of collections).
void sgen_scan_finalizer_entries(ScanCopyContext ctx);
// Passes every object waiting in one finalizer queue to the context's copy-or-mark.
void sgen_scan_finalizer_queue(SgenPointerQueue *queue, ScanCopyContext ctx);

// The collector's scan work as thread-pool jobs: the old generation's card scans and the root
// scans of a nursery collection, the mod-union scans, precleaning and the last-pinned scan of a
// concurrent major collection, and the block-range iteration of the parallel card copy. A job
// enqueued for workers runs there with the worker's private gray queue and, when the job has no
// operations, the worker context's current ones; a job run at once runs on the collecting thread
// with the operations and gray queue it was given.
// Invariant: a job's slice (index, split count, blocks per job) is fixed when it is made; every
// slice of a split is enqueued before the workers start.
#pragma once

#include <cstddef>

#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/core/sgen-gray.h"

// "scan wbroots", then per slice "scan major remsets" and "scan LOS remsets" of the nursery
// collection; ops null when enqueued for workers.
void sgen_enqueue_old_generation_scan_jobs(SgenGrayQueue *queue, SgenObjectOperations *ops, bool enqueue);
// Per slice "scan mod union cardtable" and "scan LOS mod union cardtable" of a concurrent
// collection's finishing pause; ops null when enqueued for the old generation's workers.
void sgen_enqueue_mod_union_scan_jobs(SgenGrayQueue *queue, SgenObjectOperations *ops, bool enqueue);
// The finish callback of concurrent marking: precleaning of the major heap's and the large
// objects' mod unions per slice, then "scan last pinned", all for the workers.
void workers_finish_callback(void);

// Calls callback for every range of the old generation (write-barrier roots, major blocks per
// slice, large objects per slice) as jobs of the nursery worker context; with parallel the
// workers run them, else the calling thread.
void sgen_iterate_all_block_ranges(SgenBlockRangeCallback callback, bool parallel);

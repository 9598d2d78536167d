// What the collector benchmarks share: the whole engine started once per process as the host
// starts it (the serial mark-and-sweep collector sweeping lazily on the collecting thread, or the
// collector options SGEN_BENCH_PARAMS names; a nursery of SGEN_BENCH_NURSERY_MIB MiB, 4 by default), the classes they allocate as the
// runtime core loads them, and giving the blocks a round of a benchmark filled back to the
// empty-block stack between rounds, so the next round's promotions and allocations land on memory
// already touched (the steady state the benchmarks measure) instead of on fresh pages (a major
// collection would give empty blocks back to the system).
#pragma once

#include <cstddef>

#include "sgen/core/sgen-gc.h"

namespace sgen_bench {

// Starts the engine on the first call; the calling thread then runs as managed code does.
void start_engine();

// A 32-byte object with two references, in words 2 and 3 (TreeNode).
GCVTable *node_vtable();
// A 32-byte object without references (ShadowRP with one payload word).
GCVTable *data_vtable();

// Starts a round: every block is taken off the free lists (the blocks stay allocated, with what
// they hold), so the round's major allocations and promotions fill blocks of their own.
void begin_major_round();
// Ends a round: every block made since begin_major_round goes back to the empty-block stack
// (zeroed, so touched), as a sweep that found nothing alive in it would give it. Nothing may
// still refer to an object in those blocks; the engine made no allocation of its own meanwhile.
void release_round_major_blocks();

} // namespace sgen_bench

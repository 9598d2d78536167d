// Sweeping of the mark-and-sweep heap: the per-block check (count the marks, free an empty
// block, queue a block with room), the per-block sweep (zero dead slots, rebuild the slot
// list), the sweep job and the background whole-heap sweep, the hand-over at the start of a
// major collection, the evacuation decision and the release of empty blocks.
// Invariant: every thread that touches a block first makes sure it is checked or swept, so a
// collection never sees a half-swept block; sweep_state moves only by compare-and-swap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/spaces/sgen-marksweep.h"

enum SweepState : int32_t {
    SWEEP_STATE_SWEPT = 0,
    SWEEP_STATE_NEED_SWEEPING = 1,
    SWEEP_STATE_SWEEPING = 2,
    SWEEP_STATE_SWEEPING_AND_ITERATING = 3,
    SWEEP_STATE_COMPACTING = 4,
};

// Installs the sweep operations in the major collector record.
void sgen_marksweep_fill_sweep_operations(SgenMajorCollector *collector);

void major_start_major_collection(void);
void major_sweep(void);
void major_finish_sweep_checking(void);
bool major_have_swept(void);
size_t get_bytes_survived_last_sweep(void);
void major_free_swept_blocks(size_t section_reserve);
// Rebuilds a flagged class's free list: keeps the fullest blocks that can hold every live slot
// of the list as to-space destinations, in that order, and drops the others.
void sgen_evacuation_freelist_blocks(MarkSweepBlock *volatile *block_list, int size_index);
void sgen_worker_clear_free_block_lists(void *worker_lists);
void sgen_worker_clear_free_block_lists_evac(void *worker_lists);

extern size_t num_major_sections_before_sweep;
extern size_t num_major_sections_freed_in_sweep;

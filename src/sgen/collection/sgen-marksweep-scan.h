// The major collector's operations that walk blocks instead of allocating in them: the card-table
// scan of a nursery collection, block-range iteration, pinning from the pin queue, object
// iteration and the inspection queries.
// Invariant: blocks are seen only through allocated_blocks, whose entries may be null (freed by
// a sweep) or tagged; only blocks tagged as holding references are ever card-scanned.
#pragma once

#include <cstddef>

#include "sgen/spaces/sgen-marksweep.h"

// Installs the block-walking operations in the major collector record.
void sgen_marksweep_fill_block_operations(SgenMajorCollector *collector);

// Cards a block of the largest block size covers (a 64 KiB page), for buffers on the stack.
constexpr size_t MS_MAX_CARDS_PER_BLOCK = 65536 / CARD_SIZE_IN_BYTES;

void major_scan_card_table(int mode, ScanCopyContext ctx, int job_index, int job_split_count, int block_count);
void scan_card_table_for_block(MarkSweepBlock *block, int mode, ScanCopyContext ctx);
void major_iterate_block_ranges(SgenBlockRangeCallback callback);
void major_iterate_block_ranges_in_parallel(SgenBlockRangeCallback callback, int job_index, int job_split_count,
                                            int block_count);
// Concurrent marking only: folds every block's dirty cards into its mod union; the mod-union
// byte of an address's card (creating the block's mod union when it has none).
void update_cardtable_mod_union(void);
uint8_t *major_get_cardtable_mod_union_for_reference(char *ptr);
void major_pin_objects(SgenGrayQueue *queue);
void pin_major_object(GCObject *obj, SgenGrayQueue *queue);
void major_iterate_objects(int flags, IterateObjectCallbackFunc callback, void *data);
int64_t major_get_used_size(void);
void major_count_cards(long long *num_total_cards, long long *num_marked_cards);
bool major_is_valid_object(char *object);
// Whether ptr lies in a block; the start of the slot holding it (null in the header or the
// remainder after the last slot) and whether the block serves pinned allocations.
bool ptr_is_in_major_block(char *ptr, char **start, bool *pinned);
bool major_ptr_is_in_non_pinned_space(char *ptr, char **start);
bool ptr_is_from_pinned_alloc(char *ptr);
GCVTable *major_describe_pointer(char *ptr);

// Sweep service of the sweeping code: makes sure the sweep has looked at the block at index;
// false when the block was freed.
bool ensure_block_is_checked_for_sweeping(uint32_t block_index, bool wait, bool *have_checked);

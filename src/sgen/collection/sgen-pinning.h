// The pin queue (addresses that may point to objects that must not move, staged in any order
// during root scanning, then sorted without duplicates), the per-section index ranges into it,
// the list of nursery objects pinned beside a concurrent major collection, and cementing: a
// 64-entry table that counts references to pinned nursery objects and cements an object after
// 1000 of them, so its references need not be remembered again.
// Invariant: every operation except staging expects the queue sorted and free of duplicates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gc.h"
#include "sgen/core/sgen-gray.h"
#include "sgen/spaces/sgen-nursery-allocator.h"

constexpr int SGEN_PIN_HASH_SIZE = 1024;
constexpr int SGEN_CEMENT_HASH_SIZE = 64;
constexpr uint32_t SGEN_CEMENT_THRESHOLD = 1000;

struct CementHashEntry {
    GCObject *obj;
    uint32_t count;
    int32_t forced;
};
static_assert(sizeof(CementHashEntry) * SGEN_CEMENT_HASH_SIZE == 1024);

void sgen_pinning_init(void);
void sgen_init_pinning(void);
void sgen_finish_pinning(void);
void sgen_pin_stage_ptr(void *ptr);
void sgen_optimize_pin_queue(void);
size_t sgen_get_pinned_count(void);
void sgen_find_section_pin_queue_start_end(GCMemSection *section);
void sgen_pinning_setup_section(GCMemSection *section);
void sgen_pinning_trim_queue_to_section(GCMemSection *section);
void sgen_pin_queue_clear_discarded_entries(GCMemSection *section, size_t max_pin_slot);
void sgen_dump_pin_queue(void);
void sgen_init_pinning_for_conc(void);
void sgen_finish_pinning_for_conc(void);
void sgen_pinning_register_pinned_in_nursery(GCObject *obj);
void sgen_scan_pin_queue_objects(ScanCopyContext ctx);

void sgen_cement_init(bool enabled);
bool sgen_cement_lookup_or_register(GCObject *obj);
bool sgen_cement_lookup(GCObject *obj);
bool sgen_cement_is_forced(GCObject *obj);
void sgen_cement_force_pinned(void);
void sgen_pin_cemented_objects(void);
void sgen_cement_reset(void);
void sgen_cement_clear_below_threshold(void);
// The entry index of an object and the filter slot of an address (tests).
int sgen_cement_hash_index(const void *obj);
int sgen_pin_hash_slot(const void *ptr);

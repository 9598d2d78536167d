// The remembered set: one-byte cards of 512 bytes over the whole address space (8 MiB of
// cards, so addresses 4 GiB apart share a card), the shadow table a nursery collection scans,
// the write-barrier operations, per-area mod-union card arrays and the card search.
// Invariant: barriers only ever write 1 to a card and clearing only ever writes 0, so racing
// plain byte stores are harmless; every range operation splits at the end of the table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gray.h"

constexpr int CARD_BITS = 9;
constexpr size_t CARD_SIZE_IN_BYTES = (size_t)1 << CARD_BITS;
constexpr int CARD_COUNT_BITS = 23;
constexpr size_t CARD_COUNT_IN_BYTES = (size_t)1 << CARD_COUNT_BITS;
constexpr mword CARD_MASK = ((mword)1 << CARD_COUNT_BITS) - 1;

struct SgenRememberedSet {
    void (*wbarrier_set_field)(GCObject *obj, void *field_ptr, GCObject *value);
    void (*wbarrier_arrayref_copy)(void *dest_ptr, const void *src_ptr, int count);
    void (*wbarrier_value_copy)(void *dest, const void *src, int count, size_t element_size);
    void (*wbarrier_object_copy)(GCObject *obj, GCObject *src);
    void (*wbarrier_generic_nostore)(void *ptr);
    void (*record_pointer)(void *ptr);
    void (*wbarrier_range_copy)(void *dest, const void *src, int count);
    void (*start_scan_remsets)(bool is_parallel);
    void (*clear_cards)(void);
    bool (*find_address)(char *addr);
    bool (*find_address_with_cards)(char *cards_start, uint8_t *cards, char *addr);
};

extern uint8_t *sgen_cardtable;
extern uint8_t *sgen_shadow_cardtable;
extern int32_t need_mod_union;

inline uint8_t *sgen_card_table_get_card_address(mword address) { return &sgen_cardtable[(address >> CARD_BITS) & CARD_MASK]; }
inline uint8_t *sgen_card_table_get_shadow_card_address(mword address)
{
    return &sgen_shadow_cardtable[(address >> CARD_BITS) & CARD_MASK];
}
inline void sgen_card_table_mark_address(mword address) { *sgen_card_table_get_card_address(address) = 1; }
inline bool sgen_card_table_address_is_marked(mword address) { return *sgen_card_table_get_card_address(address) != 0; }
inline bool sgen_card_table_shadow_address_is_marked(mword address)
{
    return *sgen_card_table_get_shadow_card_address(address) != 0;
}
inline size_t sgen_card_table_number_of_cards_in_range(mword address, mword size)
{
    mword end = address + (size ? size : 1) - 1;
    return (size_t)((end >> CARD_BITS) - (address >> CARD_BITS) + 1);
}
inline mword sgen_card_table_align_pointer(mword address) { return address & ~(mword)(CARD_SIZE_IN_BYTES - 1); }

void sgen_card_table_init(SgenRememberedSet *remset, bool consistency_checks);
// Marks every card of [address, address + size), wrapping at the end of the table.
void sgen_card_table_mark_range(mword address, mword size);
// Whether any of the cards of [address, address + size) is set in a card array of the area.
bool sgen_card_table_is_range_marked(uint8_t *cards, mword address, mword size);
uint8_t *sgen_get_card_table_configuration(int *shift_bits, mword *mask);
uint8_t *sgen_get_target_card_table_configuration(int *shift_bits, mword *mask);

uint8_t *sgen_card_table_alloc_mod_union(char *obj, mword obj_size);
void sgen_card_table_free_mod_union(uint8_t *mod_union, char *obj, mword obj_size);
void sgen_card_table_update_mod_union(uint8_t *dest, char *obj, mword obj_size, size_t *out_num_cards);
void sgen_card_table_preclean_mod_union(uint8_t *cards, uint8_t *cards_preclean, size_t num_cards);
uint8_t *sgen_find_next_card(uint8_t *card_data, uint8_t *end);
void sgen_cardtable_scan_object(GCObject *obj, mword block_obj_size, uint8_t *cards, ScanCopyContext ctx);

bool sgen_card_table_find_address(char *addr);
bool sgen_card_table_find_address_with_cards(char *cards_start, uint8_t *cards, char *addr);

// Write-barrier roots: their live ranges, reported by the root tables.
typedef void (*IterateObjectCallbackFunc)(GCObject *obj, size_t size, void *data);
typedef void (*SgenBlockRangeCallback)(char *start, size_t size);
void sgen_wbroots_iterate_live_block_ranges(SgenBlockRangeCallback callback);

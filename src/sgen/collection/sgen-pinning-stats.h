// Pinning statistics: which classes get pinned, from which kind of root, and how many bytes
// pinning keeps in place; also the per-generation pinned totals that go to the binary protocol
// whenever it is on. Off until enabled; once enabled it stays on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gc.h"
#include "sgen/core/sgen-hash-table.h"
#include "sgen/core/sgen-pointer-queue.h"

enum PinKind : int {
    PIN_KIND_STACK = 0,
    PIN_KIND_STATIC = 1,
    PIN_KIND_OTHER = 2,
    PIN_KIND_MAX = 3,
};

struct PinStatAddress {
    char *addr;
    int32_t pin_types;
    PinStatAddress *left;
    PinStatAddress *right;
};
static_assert(sizeof(PinStatAddress) == 32);

struct PinnedClassCounts {
    uint64_t num_pins[PIN_KIND_MAX];
};

void sgen_pin_stats_enable(void);
void sgen_pin_stats_register_address(char *addr, int pin_type);
void sgen_pin_stats_register_object(GCObject *obj, int generation);
void sgen_pin_stats_register_global_remset(GCObject *obj);
void sgen_pin_stats_report(void);
void sgen_pin_stats_reset(void);
size_t sgen_pin_stats_get_pinned_byte_count(int pin_type);
SgenPointerQueue *sgen_pin_stats_get_object_list(void);

// Class tables of the debugging statistics (pinning, GC handles): keyed by "namespace.name" texts
// that the table owns, string hash and equality.
uint32_t sgen_stats_class_name_hash(const void *key);
bool sgen_stats_class_name_equal(const void *a, const void *b);
// The key text of the object's class; the caller owns it until a table keeps it.
char *sgen_stats_class_name(GCObject *obj);
// The value of the class named name, inserted as a copy of zero when new (a duplicate name is freed).
void *sgen_stats_class_entry(SgenHashTable *table, char *name, const void *zero);
// Empties the table and frees its keys.
void sgen_stats_clean_class_table(SgenHashTable *table);
// Visits every (name, value) in bucket order.
template <typename F> void sgen_stats_foreach_class(SgenHashTable *table, F &&f)
{
    for (uint32_t i = 0; i < table->size; ++i) {
        for (SgenHashTableEntry *entry = table->table[i]; entry; entry = entry->next)
            f((const char *)entry->key, (void *)entry->data);
    }
}

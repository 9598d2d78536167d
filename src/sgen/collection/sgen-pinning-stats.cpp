// Pinning statistics: an unbalanced address tree of staged pin addresses, per-kind byte totals
// charged at most once per object and kind, class tables keyed by "namespace.name" strings that
// the tables own, and the report. Everything but the global-remset table runs with the world
// stopped; that table is also fed by workers and is updated under its own lock.
#include "sgen/collection/sgen-pinning-stats.h"

#include <cstdio>
#include <cstring>

#include "eglib/ghashtable.h"
#include "eglib/gmem.h"
#include "eglib/gstr.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/core/sgen-hash-table.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/core/sgen-protocol.h"
#include "utils/locks/vorn-os-mutex.h"

// Explains what keeps objects pinned, by kind of pin and by class, with a separate count of global
// remsets per class. Addresses go into a tree first; registering an object then looks up the
// addresses inside it, so an object registered before its addresses is charged to no kind. The
// report reads the totals and the reset clears them for the next round. Unless statistics are
// enabled, only the per-generation totals are gathered, and those only while the binary protocol
// is on.
static bool do_pin_stats;
static PinStatAddress *pin_stat_addresses;
// An object pinned by two kinds adds its full size to both, so the sum over the kinds can exceed
// the bytes really pinned.
static size_t pinned_byte_counts[PIN_KIND_MAX];
// Filled for the binary protocol and independent of do_pin_stats.
static size_t pinned_bytes_in_generation[GENERATION_MAX];
static int32_t pinned_objects_in_generation[GENERATION_MAX];
static SgenPointerQueue pinned_objects = {nullptr, 0, 0, INTERNAL_MEM_STATISTICS};

// Keys are compared by content, since every lookup builds a fresh string for the same class.
uint32_t sgen_stats_class_name_hash(const void *key) { return vorneg_g_str_hash(key); }
bool sgen_stats_class_name_equal(const void *a, const void *b) { return !strcmp((const char *)a, (const char *)b); }

static SgenHashTable pinned_class_hash_table = sgen_hash_table_init(
    INTERNAL_MEM_STATISTICS, INTERNAL_MEM_STAT_PINNED_CLASS, sizeof(PinnedClassCounts), sgen_stats_class_name_hash,
    sgen_stats_class_name_equal);
static SgenHashTable global_remset_class_hash_table = sgen_hash_table_init(
    INTERNAL_MEM_STATISTICS, INTERNAL_MEM_STAT_REMSET_CLASS, sizeof(uint64_t), sgen_stats_class_name_hash,
    sgen_stats_class_name_equal);
static vorn_mutex_t global_remset_lock = PTHREAD_MUTEX_INITIALIZER;

void sgen_pin_stats_enable(void) { do_pin_stats = true; }

// Keeps one node per address with a bit for each kind: kinds 0 and 2 at the same address give 1 |
// 4 = 5.
void sgen_pin_stats_register_address(char *addr, int pin_type)
{
    if (!do_pin_stats)
        return;
    // Points at the link to follow rather than at a node, so the link where the search ends is
    // where the new node is attached, even in an empty tree.
    PinStatAddress **node_ptr = &pin_stat_addresses;
    while (*node_ptr) {
        PinStatAddress *node = *node_ptr;
        if (addr == node->addr) {
            node->pin_types |= 1 << pin_type;
            return;
        }
        node_ptr = addr < node->addr ? &node->left : &node->right;
    }
    PinStatAddress *node = (PinStatAddress *)sgen_alloc_internal_dynamic(sizeof(PinStatAddress), INTERNAL_MEM_STATISTICS, true);
    node->addr = addr;
    node->pin_types = 1 << pin_type;
    *node_ptr = node;
}

// Charges the object's bytes to each kind recorded at an address inside it, once per kind.
static void pin_stats_count_object_from_tree(char *obj, size_t size, PinStatAddress *node, int *pin_types)
{
    // Covers addresses from obj up to but not including obj + size. For an object at 100 of size
    // 32, a node at 90 can only have matches to its right; a node at 131 matches and only its left
    // side is still searched, as 131 is the last byte.
    while (node) {
        if (node->addr >= obj && node->addr < obj + size) {
            for (int kind = 0; kind < PIN_KIND_MAX; ++kind) {
                int bit = 1 << kind;
                // pin_types is shared by the whole recursion, so a second address of the same kind
                // inside the object adds nothing.
                if ((node->pin_types & bit) && !(*pin_types & bit)) {
                    pinned_byte_counts[kind] += size;
                    *pin_types |= bit;
                }
            }
        }
        if (obj < node->addr)
            pin_stats_count_object_from_tree(obj, size, node->left, pin_types);
        if (obj + size - 1 > node->addr)
            node = node->right;
        else
            break;
    }
}

// The caller owns the returned string.
char *sgen_stats_class_name(GCObject *obj)
{
    GCVTable *vtable = SGEN_LOAD_VTABLE(obj);
    const char *name_space = sgen_client().vtable_get_namespace(vtable);
    const char *name = sgen_client().vtable_get_name(vtable);
    // With no buffer snprintf only returns the length needed; "System" and "String" give 13, plus
    // 1 for the terminator.
    size_t size = (size_t)snprintf(nullptr, 0, "%s.%s", name_space, name) + 1;
    char *text = (char *)vorneg_malloc(size);
    snprintf(text, size, "%s.%s", name_space, name);
    return text;
}

// Takes ownership of name: it is freed when the class already has an entry, otherwise it becomes
// the table's key. The caller must not use it afterwards.
void *sgen_stats_class_entry(SgenHashTable *table, char *name, const void *zero)
{
    void *value = sgen_hash_table_lookup(table, name);
    if (value) {
        vorneg_g_free(name);
        return value;
    }
    sgen_hash_table_replace(table, name, zero, nullptr);
    // Looked up again to get the address of the table's own value, which callers then update in
    // place; zero only supplied the starting contents.
    return sgen_hash_table_lookup(table, name);
}

void sgen_pin_stats_register_object(GCObject *obj, int generation)
{
    size_t size = 0;
    if (sgen_binary_protocol_is_enabled()) {
        size = sgen_safe_object_get_size(obj);
        pinned_bytes_in_generation[generation] += size;
        ++pinned_objects_in_generation[generation];
    }
    if (!do_pin_stats)
        return;
    // The size may already be known from the protocol branch and is worked out only if it is not.
    if (!size)
        size = sgen_safe_object_get_size(obj);
    int pin_types = 0;
    pin_stats_count_object_from_tree((char *)obj, size, pin_stat_addresses, &pin_types);
    // Done before the early return, so the list also holds objects for which no address was
    // recorded.
    sgen_pointer_queue_add(&pinned_objects, obj);
    if (!pin_types)
        return;
    PinnedClassCounts zero = {};
    PinnedClassCounts *counts = (PinnedClassCounts *)sgen_stats_class_entry(&pinned_class_hash_table, sgen_stats_class_name(obj), &zero);
    for (int kind = 0; kind < PIN_KIND_MAX; ++kind) {
        if (pin_types & (1 << kind))
            ++counts->num_pins[kind];
    }
}

void sgen_pin_stats_register_global_remset(GCObject *obj)
{
    if (!do_pin_stats)
        return;
    uint64_t zero = 0;
    // The lock covers the increment as well as the lookup, because two workers may count the same
    // class.
    vorn_os_mutex_lock(&global_remset_lock);
    uint64_t *count = (uint64_t *)sgen_stats_class_entry(&global_remset_class_hash_table, sgen_stats_class_name(obj), &zero);
    ++*count;
    vorn_os_mutex_unlock(&global_remset_lock);
}

static void pin_stats_print_class_stats(FILE *file)
{
    fprintf(file, "\n%-50s  %10s  %10s  %10s\n", "Class", "Stack", "Static", "Other");
    fflush(file);
    sgen_stats_foreach_class(&pinned_class_hash_table, [&](const char *name, void *data) {
        PinnedClassCounts *counts = (PinnedClassCounts *)data;
        fprintf(file, "%-50s", name);
        // Prints the kinds in numeric order, so the Stack, Static and Other headings are right
        // only while the kinds keep that order and number.
        for (int kind = 0; kind < PIN_KIND_MAX; ++kind)
            fprintf(file, "  %10ld", (long)counts->num_pins[kind]);
        fprintf(file, "\n");
        fflush(file);
    });
    fprintf(file, "\n%-50s  %10s\n", "Class", "#Remsets");
    fflush(file);
    sgen_stats_foreach_class(&global_remset_class_hash_table, [&](const char *name, void *data) {
        fprintf(file, "%-50s  %10ld\n", name, (long)*(uint64_t *)data);
        fflush(file);
    });
    fprintf(file, "\nTotal bytes pinned from stack: %ld  static: %ld  other: %ld\n", (long)pinned_byte_counts[PIN_KIND_STACK],
            (long)pinned_byte_counts[PIN_KIND_STATIC], (long)pinned_byte_counts[PIN_KIND_OTHER]);
    fflush(file);
}

void sgen_pin_stats_report(void)
{
    // Written before the check of do_pin_stats, as these totals do not depend on it.
    sgen_binary_protocol_pin_stats(pinned_objects_in_generation[GENERATION_NURSERY],
                                   pinned_bytes_in_generation[GENERATION_NURSERY],
                                   pinned_objects_in_generation[GENERATION_OLD], pinned_bytes_in_generation[GENERATION_OLD]);
    if (!do_pin_stats)
        return;
    pin_stats_print_class_stats(sgen_gc_debug_file ? sgen_gc_debug_file : stderr);
}

static void free_tree(PinStatAddress *node)
{
    if (!node)
        return;
    // Both subtrees go first, since their links are stored in the node being freed.
    free_tree(node->left);
    free_tree(node->right);
    sgen_free_internal_dynamic(node, sizeof(PinStatAddress), INTERNAL_MEM_STATISTICS);
}

void sgen_stats_clean_class_table(SgenHashTable *table)
{
    // The keys are freed while the entries can still be walked. Until the table is cleaned on the
    // next line, nothing may look up a name in it.
    sgen_stats_foreach_class(table, [](const char *name, void *) { vorneg_g_free((void *)name); });
    sgen_hash_table_clean(table);
}

void sgen_pin_stats_reset(void)
{
    free_tree(pin_stat_addresses);
    // Without this the next registered address would be searched for in freed nodes.
    pin_stat_addresses = nullptr;
    memset(pinned_byte_counts, 0, sizeof(pinned_byte_counts));
    memset(pinned_bytes_in_generation, 0, sizeof(pinned_bytes_in_generation));
    memset(pinned_objects_in_generation, 0, sizeof(pinned_objects_in_generation));
    sgen_pointer_queue_clear(&pinned_objects);
    sgen_stats_clean_class_table(&pinned_class_hash_table);
    sgen_stats_clean_class_table(&global_remset_class_hash_table);
}

// The value stays 0 unless statistics are enabled; pin_type must be below PIN_KIND_MAX, as it
// indexes the array directly.
size_t sgen_pin_stats_get_pinned_byte_count(int pin_type) { return pinned_byte_counts[pin_type]; }

// Hands out the live queue, not a copy, so its contents last only until the next reset.
SgenPointerQueue *sgen_pin_stats_get_object_list(void) { return &pinned_objects; }

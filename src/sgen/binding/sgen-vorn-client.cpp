// The runtime binding's client hooks that read only classes, vtables and the thread layer:
// filler arrays over dead nursery ranges, the head check of a fresh TLAB, class names, the
// binding's internal memory types, worker registration, handle metadata (domains), weak-field
// bitmaps, and the card scan of large arrays, which visits only the elements of marked cards.
// Invariant: a filler written here is a walkable vector of 8-byte elements without references,
// so heap walks step over it by its length like any other array.
#include "sgen/binding/sgen-bridge.h"
#include "sgen/binding/sgen-vorn-client.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-internal.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads.h"
#include "utils/threads/vorn-tls.h"
#include "vm/objects/object-layout.h"
#include "vm/domain/root-domain.h"

// Below this a range cannot hold an array header.
constexpr size_t MIN_FILLER_SIZE = VORN_SIZEOF_VORN_ARRAY;

static VornVtable array_fill_vtable;
static std::atomic<bool> array_fill_vtable_ready;

GCVTable *sgen_client_array_fill_vtable(void)
{
    if (array_fill_vtable_ready.load(std::memory_order_acquire))
        return &array_fill_vtable;
    VornClass *klass = vorn_class_create_array_fill_type();
    g_assertf(vorn_get_root_domain(), "%s", "domain");
    array_fill_vtable.klass = klass;
    array_fill_vtable.gc_descr = vorn_gc_make_descr_for_array(1, nullptr, 0, 8);
    array_fill_vtable.rank = 1;
    array_fill_vtable_ready.store(true, std::memory_order_release);
    return &array_fill_vtable;
}

bool sgen_client_array_fill_range(char *start, size_t size)
{
    if (size < MIN_FILLER_SIZE) {
        memset(start, 0, size);
        return false;
    }
    g_assertf((size - VORN_SIZEOF_VORN_ARRAY) % 8 == 0, "%s", "(size - VORN_SIZEOF_VORN_ARRAY) % 8 == 0");
    VornArray *array = (VornArray *)start;
    array->object.vtable = sgen_client_array_fill_vtable();
    array->object.synchronisation = (void *)~(uintptr_t)0;
    array->bounds = nullptr;
    array->max_length = (uint32_t)((size - VORN_SIZEOF_VORN_ARRAY) / 8);
    return true;
}

void sgen_client_zero_array_fill_header(void *p, size_t size)
{
    if (size >= MIN_FILLER_SIZE) {
        memset(p, 0, VORN_SIZEOF_VORN_ARRAY);
        return;
    }
    for (size_t i = 0; i < size; ++i)
        if (((const uint8_t *)p)[i])
            g_error("TLAB segment must be zeroed out.");
}

const char *sgen_client_description_for_internal_mem_type(int type)
{
    switch (type) {
    case INTERNAL_MEM_EPHEMERON_LINK:
        return "ephemeron-link";
    case INTERNAL_MEM_MOVED_OBJECT:
        return "moved-object";
    default:
        return nullptr;
    }
}

void sgen_client_thread_register_worker(void)
{
    vorn_thread_info_register_small_id();
    vorn_native_thread_set_name(vorn_native_thread_id_get(), "SGen worker");
}

const char *sgen_client_vtable_get_namespace(GCVTable *vtable) { return vtable->klass->name_space; }
const char *sgen_client_vtable_get_name(GCVTable *vtable) { return vtable->klass->name; }

// While the bridge decides the fate of weak targets, readers wait for it.
void sgen_client_ensure_weak_gchandles_accessible(void) { vorn_gc_wait_for_bridge_processing_internal(); }

// The current domain (what vorn_domain_get answers), read from its thread-local slot.
void *sgen_client_default_metadata(void) { return vorn_tls_get(TLS_KEY_DOMAIN); }
void *sgen_client_metadata_for_object(GCObject *obj) { return SGEN_LOAD_VTABLE(obj)->domain; }

// Only classes with weak fields keep a weak-field bitmap; any other has none to clear.
const mword *sgen_client_get_weak_bitmap(GCVTable *vtable, int *count)
{
    VornClass *klass = vtable->klass;
    if (!klass->has_weak_fields) {
        *count = 0;
        return nullptr;
    }
    int32_t nbits = 0;
    const uint8_t *bits = vorn_class_get_weak_bitmap(klass, &nbits);
    *count = nbits;
    return (const mword *)bits;
}

// The elements of an array that overlap its marked cards: each card of the object's card range
// (from its card-aligned start) scans the elements that begin or continue inside it.
struct ArrayCardScan {
    GCObject *obj;
    char *aligned_start;
    char *data;
    char *data_end;
    size_t element_size;
    SgenDescriptor element_descr;
    bool value_elements;
    ScanCopyContext ctx;
};

static void scan_card_elements(const ArrayCardScan &scan, size_t card_index)
{
    char *card_start = scan.aligned_start + card_index * CARD_SIZE_IN_BYTES;
    char *card_end = std::min(card_start + CARD_SIZE_IN_BYTES, scan.data_end);
    size_t first = card_start <= scan.data ? 0 : (size_t)(card_start - scan.data) / scan.element_size;
    char *p = scan.data + first * scan.element_size;
    if (scan.value_elements) {
        for (; p < card_end; p += scan.element_size)
            scan.ctx.ops->scan_vtype(scan.obj, p, scan.element_descr, scan.ctx.queue);
        return;
    }
    for (; p < card_end; p += sizeof(GCObject *))
        scan.ctx.ops->scan_ptr_field(scan.obj, (GCObject **)p, scan.ctx.queue);
}

// Scans the marked cards in [cards, end), the first of them being card first_index of the
// object; answers where the search stopped.
static uint8_t *scan_marked_cards(const ArrayCardScan &scan, uint8_t *cards, uint8_t *end, size_t first_index)
{
    uint8_t *card = sgen_find_next_card(cards, end);
    for (; card < end; card = sgen_find_next_card(card + 1, end))
        scan_card_elements(scan, first_index + (size_t)(card - cards));
    return card;
}

bool sgen_client_cardtable_scan_object(GCObject *obj, uint8_t *cards, ScanCopyContext ctx)
{
    GCVTable *vtable = SGEN_LOAD_VTABLE(obj);
    if (!SGEN_DESC_HAS_REFERENCES(sgen_vtable_get_descriptor(vtable)))
        g_error("Why would we ever call this on reference-free objects?");
    if (!vtable->rank)
        return false;
    VornClass *element = vtable->klass->element_class;
    ArrayCardScan scan;
    scan.obj = obj;
    scan.aligned_start = (char *)sgen_card_table_align_pointer((mword)obj);
    scan.element_size = (size_t)(uint32_t)vtable->klass->sizes.element_size;
    scan.data = (char *)obj + VORN_SIZEOF_VORN_ARRAY;
    scan.data_end = scan.data + scan.element_size * ((VornArray *)obj)->max_length;
    scan.element_descr = element->gc_descr;
    scan.value_elements = element->valuetype;
    scan.ctx = ctx;
    size_t size = sgen_client_par_object_get_size(vtable, obj);
    size_t card_count = sgen_card_table_number_of_cards_in_range((mword)obj, size);
    uint8_t *first = cards ? cards : sgen_card_table_get_shadow_card_address((mword)obj);
    uint8_t *table_end = sgen_shadow_cardtable + CARD_COUNT_IN_BYTES;
    if (!cards && first + card_count > table_end) {
        size_t first_round = (size_t)(table_end - first);
        if (scan_marked_cards(scan, first, table_end, 0) != table_end)
            g_error("Why we didn't stop at shadow cardtable end ?");
        scan_marked_cards(scan, sgen_shadow_cardtable, sgen_shadow_cardtable + (card_count - first_round), first_round);
        return true;
    }
    scan_marked_cards(scan, first, first + card_count, 0);
    return true;
}

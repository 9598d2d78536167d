// The whole-heap check and the pointer description it gives for every bad reference. The nursery
// is validated against a table of its object starts, recorded by a walk before each check into
// one block sized for an object per 8 bytes of the largest nursery and kept for later checks.
#include "sgen/collection/sgen-heap-check.h"

#include <cstdio>

#include "eglib/glib.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/core/sgen-log.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/core/sgen-protocol.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/core/sgen-scan-object.h"
#include "sgen/collection/sgen-stw.h"

// Walks the nursery, the major heap and the large object space with one callback per check,
// looking for references that name no object, are not remembered, or lead to unmarked objects.
// Callbacks get their mode through the data pointer, where null or non-null serves as a flag whose
// meaning depends on the callback. The reference and remembered-set checks log what they find and
// set a shared flag, which the entry point clears before the walks and asserts after them, so one
// run can report many faults. Checks that validate or describe nursery pointers depend on the
// table of nursery objects being recorded first.
bool whole_heap_check_before_collection;
bool remset_consistency_checks;
bool check_mark_bits_after_major_collection;
bool check_nursery_objects_untag;
bool mod_union_consistency_check;
bool do_concurrent_checks;

namespace {

// Sorted by address, because the recording walk goes upwards through the nursery. The binary
// search depends on that order. The entries are only as fresh as the last recording and go stale
// once the nursery changes.
GCObject **valid_nursery_objects;
int valid_nursery_object_count;
// Set by verify_object_pointers and never cleared there, so that the walk can go on after the
// first bad reference; sgen_check_whole_heap resets and asserts it.
bool broken_heap;
// Shared by the remembered-set check and the mod-union check, each of which resets it before
// walking.
bool missing_remsets;

// Indexed by the type bits of a descriptor in describe_vtable, so the order must match the
// descriptor type codes.
const char *const descriptor_types[] = {"INVALID",     "run length",    "bitmap",        "small pointer-free",
                                        "complex",     "vector",        "complex array", "complex pointer-free"};

void record_nursery_object(GCObject *obj, size_t, void *) { valid_nursery_objects[valid_nursery_object_count++] = obj; }

void setup_valid_nursery_objects(void)
{
    // Allocated on first use and not freed. The byte size equals the largest nursery, so with
    // 8-byte pointers a 4 MB nursery gives 524288 entries, enough even if each object took only 8
    // bytes.
    if (!valid_nursery_objects)
        valid_nursery_objects = (GCObject **)sgen_alloc_os_memory(sgen_nursery_max_size, SGEN_ALLOC_ACTIVATE,
                                                                  "debugging data", VORN_MEM_ACCOUNT_SGEN_DEBUGGING);
    // Resetting the count is all it takes to discard the previous recording; old entries past the
    // new count are not read.
    valid_nursery_object_count = 0;
    sgen_scan_area_with_callback(sgen_nursery_section->data, sgen_nursery_section->end_data, record_nursery_object,
                                 nullptr, false, false);
}

// Index of the last recorded object starting at or below ptr, or -1.
int last_nursery_object_at_or_below(char *ptr)
{
    // With starts 0x100, 0x120 and 0x180 and ptr 0x130, the first probe accepts 0x120 and moves
    // right, the second rejects 0x180, and the result is 1. An empty table makes hi -1, so the
    // loop is skipped and -1 comes back.
    int lo = 0, hi = valid_nursery_object_count - 1, found = -1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        if ((char *)valid_nursery_objects[mid] <= ptr) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

// Accepts exact starts only; an interior pointer is not a valid reference, though
// describe_nursery_ptr can still explain it.
bool is_valid_nursery_object(char *ptr)
{
    int i = last_nursery_object_at_or_below(ptr);
    return i >= 0 && (char *)valid_nursery_objects[i] == ptr;
}

// The start of the nursery object holding ptr (its end counts as inside), or null.
char *describe_nursery_ptr(char *ptr, bool setup)
{
    if (setup)
        setup_valid_nursery_objects();
    int i = last_nursery_object_at_or_below(ptr);
    char *start = i >= 0 ? (char *)valid_nursery_objects[i] : nullptr;
    // For an object at 0x1000 of size 0x20, 0x1020 still counts and 0x1021 does not. If another
    // object starts at 0x1020, the search has already chosen that one, so the end belongs to the
    // earlier object only when a gap follows.
    if (!start || ptr > start + sgen_safe_object_get_size((GCObject *)start)) {
        sgen_debug_log(0, "nursery-ptr (unalloc'd-memory)\n");
        return nullptr;
    }
    if (ptr == start)
        sgen_debug_log(0, "nursery-ptr %p\n", start);
    else
        sgen_debug_log(0, "nursery-ptr %p (interior-ptr offset %ld)\n", start, (long)(ptr - start));
    return start;
}

// Finds the object ptr lies in and the vtable to report for it; false when ptr lies in no space.
bool locate_pointer(char **ptr, GCVTable **vtable, bool setup)
{
    char *start = nullptr;
    // On success the caller's pointer is moved back to the object's start where that is known, so
    // later header reads do not hit the middle of an object. The nursery comes first because it is
    // the only space checked against the recorded table.
    if (sgen_ptr_in_nursery(*ptr)) {
        start = describe_nursery_ptr(*ptr, setup);
        if (!start)
            return false;
        *ptr = start;
        *vtable = SGEN_LOAD_VTABLE((GCObject *)start);
    } else if (sgen_ptr_is_in_los(*ptr, &start)) {
        if (*ptr == start)
            printf("Pointer is the start of object %p in LOS space.\n", start);
        else
            printf("Pointer is at offset 0x%x of object %p in LOS space.\n", (unsigned)(*ptr - start), start);
        *ptr = start;
        vorn_sgen_los_describe_pointer(start);
        *vtable = SGEN_LOAD_VTABLE((GCObject *)start);
    } else if (sgen_major_collector.ptr_is_in_non_pinned_space(*ptr, &start)) {
        if (start == *ptr)
            printf("Pointer is the start of object %p in oldspace.\n", start);
        else if (start)
            printf("Pointer is at offset 0x%x of object %p in oldspace.\n", (unsigned)(*ptr - start), start);
        else
            printf("Pointer inside oldspace.\n");
        // Without a known start the pointer stays unchanged, and describe_pointer is asked about
        // the address as given.
        if (start)
            *ptr = start;
        *vtable = sgen_major_collector.describe_pointer(*ptr);
    } else if (sgen_major_collector.ptr_is_from_pinned_alloc(*ptr)) {
        // No start is looked up here: the vtable is read at the address itself, which gives a
        // meaningful result only if that address is an object's start.
        printf("Pointer is inside a pinned chunk.\n");
        *vtable = SGEN_LOAD_VTABLE((GCObject *)*ptr);
    } else {
        printf("Pointer unknown.\n");
        return false;
    }
    return true;
}

void describe_vtable(char *ptr, GCVTable *vtable)
{
    printf("VTable: %p\n", (void *)vtable);
    // The null and nursery tests come before the first use of the vtable. Vtables do not live in
    // the nursery, so such a value means the header was overwritten or is not a header, and
    // reading names through it could crash the report.
    if (!vtable) {
        printf("VTable is invalid (empty).\n");
        return;
    }
    if (sgen_ptr_in_nursery(vtable)) {
        printf("VTable is invalid (points inside nursery).\n");
        return;
    }
    printf("Class: %s.%s\n", sgen_client().vtable_get_namespace(vtable), sgen_client().vtable_get_name(vtable));
    SgenDescriptor desc = sgen_vtable_get_descriptor(vtable);
    printf("Descriptor: %lx\n", (unsigned long)desc);
    int type = (int)(desc & DESC_TYPE_MASK);
    printf("Descriptor type: %d (%s)\n", type, descriptor_types[type]);
    printf("Size: %d\n", (int)sgen_safe_object_get_size((GCObject *)ptr));
}

// The offset a message gives for a slot: -1 for the class's loader allocator, which is handed
// over through a local rather than a slot of the object.
long slot_offset(GCObject *obj, size_t size, GCObject **slot)
{
    // For an object at 0x1000 of size 0x20, a slot at 0x1018 gives 24. A slot elsewhere gives -1,
    // which callers also use to skip the card tests, since the address of a local says nothing
    // about the object's cards.
    char *start = (char *)obj;
    bool in_object = (char *)slot >= start && (char *)slot < start + size;
    return in_object ? (long)((char *)slot - start) : -1;
}

// The reference slots of one object: each must name a valid object, and an old object's slot
// naming an unpinned, uncemented nursery object must be remembered unless that is allowed.
void verify_object_pointers(GCObject *obj, size_t size, void *data)
{
    bool allow_missing_pinned = data != nullptr;
    char *start = (char *)obj;
    sgen_scan_object_slots(obj, sgen_obj_get_descriptor_safe(obj), [&](GCObject **slot, GCObject *) {
        char *ref = (char *)*slot;
        long offset = slot_offset(obj, size, slot);
        bool in_object = offset >= 0;
        // The nursery is checked against the recorded table, the old spaces by their own lookup.
        // This must precede the pin test below, which reads the referent's header and needs a real
        // object there.
        bool valid = sgen_ptr_in_nursery(ref) ? is_valid_nursery_object(ref)
                                              : sgen_los_is_valid_object(ref) || sgen_major_collector.is_valid_object(ref);
        GCVTable *vtable = SGEN_LOAD_VTABLE(obj);
        if (!valid) {
            sgen_debug_log(0, "Invalid object pointer %p at offset %ld in object %p (%s.%s):\n", ref, offset, start,
                           sgen_client().vtable_get_namespace(vtable), sgen_client().vtable_get_name(vtable));
            // False keeps the table as it is: it was recorded for this check, and the walk using
            // it is still running.
            sgen_describe_pointer(ref, false);
            broken_heap = true;
            return;
        }
        // Pinned and cemented referents are exempt because they do not move, so the old slot stays
        // correct without being remembered. References from nursery objects need no card, as the
        // nursery is not found through the card table.
        if (in_object && !sgen_ptr_in_nursery(start) && !allow_missing_pinned && sgen_ptr_in_nursery(ref) &&
            !SGEN_OBJECT_IS_PINNED((GCObject *)ref) && !sgen_card_table_find_address((char *)slot) &&
            !sgen_cement_lookup((GCObject *)ref)) {
            sgen_debug_log(0, "Oldspace->newspace reference %p at offset %ld in object %p (%s.%s) not found in remsets.\n",
                           ref, offset, start, sgen_client().vtable_get_namespace(vtable),
                           sgen_client().vtable_get_name(vtable));
            broken_heap = true;
        }
    });
}

// Looks only at slots inside the object that name nursery objects. Such a slot passes when its
// card is marked or its referent is cemented. A pinned referent is still logged and written to the
// trace, but does not make the check fail.
void check_remset_of_object(GCObject *obj, size_t size, void *)
{
    sgen_scan_object_slots(obj, sgen_obj_get_descriptor_safe(obj), [&](GCObject **slot, GCObject *) {
        GCObject *ref = *slot;
        long offset = slot_offset(obj, size, slot);
        if (!ref || !sgen_ptr_in_nursery(ref) || offset < 0)
            return;
        if (sgen_card_table_find_address((char *)slot) || sgen_cement_lookup(ref))
            return;
        GCVTable *vtable = SGEN_LOAD_VTABLE(obj);
        bool pinned = SGEN_OBJECT_IS_PINNED(ref);
        sgen_debug_log(0, "Oldspace->newspace reference %p at offset %ld in object %p (%s.%s) not found in remsets%s.\n",
                       (void *)ref, offset, (void *)obj, sgen_client().vtable_get_namespace(vtable),
                       sgen_client().vtable_get_name(vtable), pinned ? ", but object is pinned" : "");
        sgen_binary_protocol_missing_remset(obj, vtable, (int)offset, ref, SGEN_LOAD_VTABLE(ref), pinned);
        if (!pinned)
            missing_remsets = true;
    });
}

void check_major_refs_of_object(GCObject *obj, size_t size, void *)
{
    sgen_scan_object_slots(obj, sgen_obj_get_descriptor_safe(obj), [&](GCObject **slot, GCObject *) {
        GCObject *ref = *slot;
        // The tag bits are masked off first, so a header holding nothing but tags counts as empty
        // too. This aborts at once and does not gather further cases.
        if (ref && (*(mword *)ref & ~(mword)SGEN_VTABLE_BITS_MASK) == 0)
            g_error("Could not load vtable for obj %p slot %ld (size %ld)", (void *)obj, slot_offset(obj, size, slot),
                    (long)sgen_safe_object_get_size(obj));
    });
}

// A referent of a live object after a major collection: in the nursery never forwarded, in the
// large object space marked, in the major heap live.
void check_marked_referent(GCObject *target)
{
    if (sgen_ptr_in_nursery(target))
        g_assertf(!SGEN_OBJECT_IS_FORWARDED(target), "%s", "!SGEN_OBJECT_IS_FORWARDED (__target)");
    else if (sgen_safe_object_get_size(target) > SGEN_MAX_SMALL_OBJ_SIZE)
        g_assertf(sgen_los_object_is_pinned(target), "%s", "sgen_los_object_is_pinned ((GCObject*)__target)");
    else
        g_assertf(sgen_major_collector.is_object_live(target), "%s",
                  "sgen_major_collector.is_object_live ((GCObject*)__target)");
}

// data: for a nursery object whether it must be pinned, for an old one whether it is large.
void check_marked_object(GCObject *obj, size_t, void *data)
{
    bool flag = data != nullptr;
    if (sgen_ptr_in_nursery(obj)) {
        // Tested only when the caller demands it; the slots of nursery objects are scanned either
        // way.
        if (flag && !SGEN_OBJECT_IS_PINNED(obj))
            g_error("All objects remaining in the nursery must be pinned");
    } else if (flag ? !sgen_los_object_is_pinned(obj) : !sgen_major_collector.is_object_live(obj)) {
        // An unmarked old object is garbage, and its slots may name other dead objects, so it is
        // skipped and not treated as a fault.
        return;
    }
    sgen_scan_object_slots(obj, sgen_obj_get_descriptor_safe(obj), [](GCObject **slot, GCObject *) {
        if (*slot)
            check_marked_referent(*slot);
    });
}

// Marked by a major collection: a large object's mark, else the block object's mark bit.
bool old_object_is_marked(GCObject *obj)
{
    if (sgen_safe_object_get_size(obj) > SGEN_MAX_SMALL_OBJ_SIZE)
        return sgen_los_object_is_pinned(obj);
    return sgen_major_collector.is_object_live(obj);
}

// data: whether obj is a large object (its own mod union) or a block object.
void check_mod_union_of_object(GCObject *obj, size_t size, void *data)
{
    // Only marked objects matter: marking will not visit them again by itself, so a reference from
    // one to an unmarked old object has to be found through the mod union.
    if (!old_object_is_marked(obj))
        return;
    // A block's mod union covers the whole block; a large object's starts at the object.
    bool large = data != nullptr;
    uint8_t *cards = large ? sgen_los_header_for_object(obj)->mod_union : MS_BLOCK_FOR_OBJ(obj)->mod_union;
    char *cards_start = large ? (char *)obj : (char *)MS_BLOCK_FOR_OBJ(obj);
    sgen_scan_object_slots(obj, sgen_obj_get_descriptor_safe(obj), [&](GCObject **slot, GCObject *) {
        GCObject *ref = *slot;
        long offset = slot_offset(obj, size, slot);
        // Nursery referents are left out, as this check concerns references between old objects. A
        // marked referent needs no card, because it will survive anyway.
        if (!ref || sgen_ptr_in_nursery(ref) || offset < 0 || old_object_is_marked(ref))
            return;
        // The card is chosen by the slot's distance from cards_start, so the start must belong to
        // the same mod union as cards. With no mod union at all, the reference counts as missing.
        if (cards && sgen_card_table_find_address_with_cards(cards_start, cards, (char *)slot))
            return;
        GCVTable *vtable = SGEN_LOAD_VTABLE(obj);
        sgen_debug_log(0, "major->major reference %p at offset %ld in object %p (%s.%s) not found in remsets.\n",
                       (void *)ref, offset, (void *)obj, sgen_client().vtable_get_namespace(vtable),
                       sgen_client().vtable_get_name(vtable));
        sgen_binary_protocol_missing_remset(obj, vtable, (int)offset, ref, SGEN_LOAD_VTABLE(ref),
                                            SGEN_OBJECT_IS_PINNED(ref));
        missing_remsets = true;
    });
}

// Both tags live in the header word, so an object that passes has an untagged vtable pointer
// there.
void check_untagged(GCObject *obj, size_t, void *)
{
    g_assertf(!SGEN_OBJECT_IS_FORWARDED(obj), "%s", "!SGEN_OBJECT_IS_FORWARDED (obj)");
    g_assertf(!SGEN_OBJECT_IS_PINNED(obj), "%s", "!SGEN_OBJECT_IS_PINNED (obj)");
}

}  // namespace

void sgen_check_remset_consistency(void)
{
    missing_remsets = false;
    sgen_debug_log(1, "Begin heap consistency check...\n");
    // Only the old spaces are walked, since a slot inside the nursery needs no remembering.
    sgen_major_collector.iterate_objects(ITERATE_OBJECTS_SWEEP | ITERATE_OBJECTS_NON_PINNED | ITERATE_OBJECTS_PINNED,
                                         check_remset_of_object, nullptr);
    sgen_los_iterate_objects(check_remset_of_object, nullptr);
    sgen_debug_log(1, "Heap consistency check done.\n");
    // Done before the assertion, which may end the process while the records of the missing
    // entries are still buffered.
    if (missing_remsets)
        sgen_binary_protocol_flush_buffers(true);
    // With the trace on the run goes on: the trace file keeps the evidence.
    if (!sgen_binary_protocol_is_enabled())
        g_assertf(!missing_remsets, "%s", "!missing_remsets");
}

void sgen_check_mod_union_consistency(void)
{
    missing_remsets = false;
    sgen_major_collector.iterate_objects(ITERATE_OBJECTS_NON_PINNED | ITERATE_OBJECTS_PINNED, check_mod_union_of_object,
                                         nullptr);
    // The non-null argument marks these as large objects, so the callback uses the mod union in
    // the object's own header; the walk above passes null for block objects.
    sgen_los_iterate_objects(check_mod_union_of_object, (void *)1);
    if (!sgen_binary_protocol_is_enabled())
        g_assertf(!missing_remsets, "%s", "!missing_remsets");
}

void sgen_check_major_refs(void)
{
    sgen_major_collector.iterate_objects(ITERATE_OBJECTS_SWEEP | ITERATE_OBJECTS_NON_PINNED | ITERATE_OBJECTS_PINNED,
                                         check_major_refs_of_object, nullptr);
    sgen_los_iterate_objects(check_major_refs_of_object, nullptr);
}

void sgen_check_heap_marked(bool nursery_must_be_pinned)
{
    // The nursery is recorded afresh, then visited through the table. The callback reads its flag
    // by space: here it means that pinning is required, while the two walks below pass null for
    // block objects and non-null for large ones.
    setup_valid_nursery_objects();
    for (int i = 0; i < valid_nursery_object_count; i++)
        check_marked_object(valid_nursery_objects[i], 0, nursery_must_be_pinned ? (void *)1 : nullptr);
    sgen_major_collector.iterate_objects(ITERATE_OBJECTS_SWEEP | ITERATE_OBJECTS_NON_PINNED | ITERATE_OBJECTS_PINNED,
                                         check_marked_object, nullptr);
    sgen_los_iterate_objects(check_marked_object, (void *)1);
}

void sgen_check_nursery_objects_untag(void)
{
    // Comes before the walk, which steps through the nursery object by object and must not take
    // leftover bytes in free fragments for objects.
    sgen_clear_nursery_fragments();
    sgen_scan_area_with_callback(sgen_nursery_section->data, sgen_nursery_section->end_data, check_untagged, nullptr,
                                 false, true);
}

void sgen_describe_pointer(char *ptr, bool setup)
{
    GCVTable *vtable = nullptr;
    for (;;) {
        // Ends the description when the pointer lies in no space, because there is no header to
        // read.
        if (!locate_pointer(&ptr, &vtable, setup))
            return;
        GCObject *obj = (GCObject *)ptr;
        if (SGEN_OBJECT_IS_PINNED(obj))
            printf("Object is pinned.\n");
        GCObject *forwarded = SGEN_OBJECT_IS_FORWARDED(obj);
        if (!forwarded)
            break;
        printf("Object is forwarded to %p:\n", (void *)forwarded);
        // The old copy's header holds the forwarding address, so the class has to be read from the
        // new copy. The loop locates that copy afresh, as it may lie in another space, and stops
        // at the first object that is not forwarded.
        ptr = (char *)forwarded;
    }
    describe_vtable(ptr, vtable);
    sgen_client().describe_invalid_pointer((GCObject *)ptr);
}

void sgen_check_whole_heap(bool allow_missing_pinned)
{
    void *data = allow_missing_pinned ? (void *)1 : nullptr;
    // Must run before the walks, old spaces included, since any object's slot may name a nursery
    // object that is looked up in this table.
    setup_valid_nursery_objects();
    broken_heap = false;
    sgen_scan_area_with_callback(sgen_nursery_section->data, sgen_nursery_section->end_data, verify_object_pointers,
                                 data, false, true);
    sgen_major_collector.iterate_objects(ITERATE_OBJECTS_SWEEP | ITERATE_OBJECTS_NON_PINNED | ITERATE_OBJECTS_PINNED,
                                         verify_object_pointers, data);
    sgen_los_iterate_objects(verify_object_pointers, data);
    // Asserted only after the three walks, so the log holds the bad references of the whole heap
    // before the process stops.
    g_assertf(!broken_heap, "%s", "!broken_heap");
}

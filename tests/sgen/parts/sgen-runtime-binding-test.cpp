// The runtime binding's entry points and client hooks on real collector state: the runtime's GC
// handle values, reference stores into fields and arrays, fixed memory, filler arrays and the
// head check of a fresh TLAB, internal memory type names, handle metadata, thread creation and
// finalizer registration, on the engine's heap with objects of the fixture's classes.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-services.h"
#include "sgen/binding/gc-init.h"
#include "sgen/sgen-child-expect.h"
#include "sgen/parts/sgen-parts-engine.h"
#include "sgen/spaces/sgen-alloc.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "vm/tables/gc-services.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/api/sgen-vorn-alloc.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/api/sgen-vorn-finalize.h"
#include "sgen/api/sgen-vorn-gchandles.h"
#include "sgen/binding/sgen-vorn-threads.h"
#include "utils/threads/vorn-tls.h"

using namespace sgen_parts;

namespace {

// Drives the binding's entry points and compares each result with the collector's own records:
// handle slots, root tables, cards and vtables. Objects come from the nursery or the mature space
// through the fixture's vtables, or are laid out by hand in test memory where a header has to be
// forged or damaged. Checks that abort or that spoil the heap run in a child process, which the
// style set in SetUp starts afresh. The tests share one engine, so they give back the handles,
// fixed blocks and thread-local domain they change.
class RuntimeBindingTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // Reports a missing class as a failure but still returns null, because a fatal assertion
    // cannot be used in a function with a result. Callers that need the vtable assert on it
    // themselves.
    static GCVTable *parts_vtable(const char *name)
    {
        GCVTable *vtable = vtable_of(fixture_class("Parts", name));
        EXPECT_NE(vtable, nullptr) << name;
        return vtable;
    }
};

TEST_F(RuntimeBindingTest, RuntimeHandleValuesAreTheCollectorsTimesTwo)
{
    GCVTable *plain = parts_vtable("Plain32");
    ASSERT_NE(plain, nullptr);
    GCObject *obj = sgen_alloc_obj_mature(plain, 32);
    // The handles are created while this table is built, all on the same object, and each is freed
    // at the end of its turn in the loop.
    struct Case {
        const char *kind;
        VornGCHandle handle;
        int type;
    } cases[] = {
        {"normal", vorn_gchandle_new_internal(obj, false), HANDLE_NORMAL},
        {"pinned", vorn_gchandle_new_internal(obj, true), HANDLE_PINNED},
        {"weak", vorn_gchandle_new_weakref_internal(obj, false), HANDLE_WEAK},
        {"weak-track", vorn_gchandle_new_weakref_internal(obj, true), HANDLE_WEAK_TRACK},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.handle & 1, 0u) << c.kind << ": the low bit is the holder's";
        SgenGCHandle collector = vorn_gchandle_to_sgen(c.handle);
        // The runtime's value is the collector's shifted up by one bit: collector handle 9 becomes
        // 18, and 18 and 19 both lead back to 9.
        EXPECT_EQ(c.handle, (VornGCHandle)collector * 2) << c.kind;
        // The low three bits of a collector handle hold its type plus one, so a value of 0 can
        // never be a handle.
        EXPECT_EQ((int)(collector & 7) - 1, c.type) << c.kind;
        EXPECT_EQ(vorn_gchandle_get_target_internal(c.handle), obj) << c.kind;
        EXPECT_EQ(vorn_gchandle_get_target_internal(c.handle | 1), obj) << c.kind << ": a set holder bit is ignored";
        EXPECT_EQ(sgen_gchandle_get_target(collector), obj) << c.kind;
        // Clearing the target does not free the handle: the same value must take a target again.
        vorn_gchandle_set_target(c.handle, nullptr);
        EXPECT_EQ(vorn_gchandle_get_target_internal(c.handle), nullptr) << c.kind;
        vorn_gchandle_set_target(c.handle, obj);
        EXPECT_EQ(vorn_gchandle_get_target_internal(c.handle), obj) << c.kind;
        vorn_gchandle_free_internal(c.handle);
        // The collector value was read before the free, so it still names the slot to look at.
        EXPECT_FALSE(sgen_gchandle_is_occupied(collector)) << c.kind;
    }
}

TEST_F(RuntimeBindingTest, ValuesWhoseCollectorHalfDoesNotFit32BitsNameNoHandle)
{
    GCVTable *plain = parts_vtable("Plain32");
    ASSERT_NE(plain, nullptr);
    GCObject *obj = sgen_alloc_obj_mature(plain, 32);
    VornGCHandle handle = vorn_gchandle_new_internal(obj, false);
    // The same collector bits above bit 32 must not reach the handle's slot.
    const VornGCHandle aliases[] = {handle | ((VornGCHandle)1 << 33), handle | ((VornGCHandle)1 << 40),
                                    handle | ~(VornGCHandle)UINT32_MAX << 1};
    // Halved, the aliases have extra bits at 32, at 39 and from 32 to 62. Cutting them to 32 bits
    // would give the real handle, so the conversion must answer 0 instead.
    for (VornGCHandle alias : aliases) {
        EXPECT_EQ(vorn_gchandle_to_sgen(alias), 0u) << std::hex << alias;
        EXPECT_EQ(vorn_gchandle_get_target_internal(alias), nullptr) << std::hex << alias;
        // Had either call reached the slot, the real handle would lose its target and the check
        // after them would fail.
        vorn_gchandle_set_target(alias, nullptr);
        vorn_gchandle_free_internal(alias);
        EXPECT_EQ(vorn_gchandle_get_target_internal(handle), obj) << std::hex << alias;
    }
    // The largest collector value still converts, as its double, 0x1FFFFFFFE, takes 33 bits.
    EXPECT_EQ(vorn_gchandle_to_sgen((VornGCHandle)UINT32_MAX << 1), UINT32_MAX) << "33 bits are enough";
    // 0 and 1 are the empty value without and with the holder's bit. 12 and 14 halve to 6 and 7,
    // whose low bits stand for types 5 and 6, and these name no handle either. Freeing such values
    // must do nothing.
    for (VornGCHandle none : {(VornGCHandle)0, (VornGCHandle)1, (VornGCHandle)12, (VornGCHandle)14}) {
        EXPECT_EQ(vorn_gchandle_get_target_internal(none), nullptr) << none;
        vorn_gchandle_free_internal(none);
    }
    vorn_gchandle_free_internal(handle);
}

// The checks clear the whole card table, which the running heap's old-to-young references need:
// they run in a fresh process that ends after them.
void check_reference_stores()
{
    GCVTable *vt = vtable_of(fixture_class("Parts", "Holder"));
    GCVTable *objects = vtable_of(vorn_class_create_array(vorn_defaults.object_class, 1));
    CHILD_EXPECT(vt && objects);
    GCObject *young = sgen_alloc_obj(vt, 32);
    GCObject *old = sgen_alloc_obj_mature(vt, 32);
    GCObject *old_value = sgen_alloc_obj_mature(vt, 32);
    // Room for the array header and one reference of 8 bytes.
    VornArray *old_array = (VornArray *)sgen_alloc_obj_mature(objects, VORN_SIZEOF_VORN_ARRAY + 8);
    CHILD_EXPECT(young && old && old_value && old_array);
    // The allocator was given only a size in bytes, so the length is written by hand.
    old_array->max_length = 1;
    // The expected marks depend on where the objects lie, so their placement is checked before any
    // store.
    CHILD_EXPECT(sgen_ptr_in_nursery(young) && !sgen_ptr_in_nursery(old) && !sgen_ptr_in_nursery(old_array));
    // Word 2 is the first field, behind the two words of the object header.
    GCObject **young_slot = &((GCObject **)young)[2];
    GCObject **old_slot = &((GCObject **)old)[2];
    GCObject **element = (GCObject **)((char *)old_array + VORN_SIZEOF_VORN_ARRAY);
    struct Case {
        bool array;
        GCObject *holder;
        GCObject **slot;
        GCObject *value;
        // Whether the slot's card must be marked after the store: only when the holder is outside
        // the nursery and the value inside it.
        bool marks;
    } cases[] = {
        {false, young, young_slot, young, false},                  // young field, young value
        {false, old, old_slot, young, true},                       // old field, young value
        {false, old, old_slot, nullptr, false},                    // old field, null
        {false, old, old_slot, old_value, false},                  // old field, old value
        {true, (GCObject *)old_array, element, young, true},       // old element, young value
        {true, (GCObject *)old_array, element, old_value, false}, // old element, old value
    };
    for (const Case &c : cases) {
        // Several cases store into the same slot. Without clearing, the mark of the young value
        // would remain and make the null and old values after it look marked.
        memset(sgen_cardtable, 0, CARD_COUNT_IN_BYTES);
        if (c.array)
            vorn_gc_wbarrier_set_arrayref_internal((VornArray *)c.holder, c.slot, c.value);
        else
            vorn_gc_wbarrier_set_field_internal(c.holder, c.slot, c.value);
        CHILD_EXPECT(*c.slot == c.value);
        CHILD_EXPECT(sgen_card_table_address_is_marked((mword)c.slot) == c.marks);
    }
}

TEST_F(RuntimeBindingTest, ReferenceStoresMarkTheSlotsCardOnlyOutsideTheNursery)
{
    // The child leaves through _exit, so no exit handlers run on a heap whose cards were wiped.
    EXPECT_EXIT(
        {
            check_reference_stores();
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RuntimeBindingTest, FixedMemoryIsAZeroedRootUntilFreed)
{
    // The descriptor picks the root table: without one the block is a pinned root, with one a
    // normal root. The 24 bytes of the second case are exactly the three references its descriptor
    // covers.
    struct Case {
        size_t size;
        SgenRootDescriptor descr;
        int root_type;
    } cases[] = {{64, 0, ROOT_TYPE_PINNED}, {24, vorn_gc_make_root_descr_refs(3), ROOT_TYPE_NORMAL}};
    for (const Case &c : cases) {
        char *block = (char *)vorn_gc_alloc_fixed(c.size, c.descr, VORN_ROOT_SOURCE_DOMAIN, nullptr, "fixed");
        ASSERT_NE(block, nullptr);
        for (size_t i = 0; i < c.size; ++i)
            ASSERT_EQ(block[i], 0) << i;
        // Roots are found by their start address within the table of their type, so this also
        // shows that the block was registered as the expected type.
        RootRecord *root = sgen_roots_lookup(c.root_type, block);
        ASSERT_NE(root, nullptr) << c.size;
        EXPECT_EQ((size_t)(root->end_root - block), c.size);
        EXPECT_EQ(root->root_desc, c.descr);
        EXPECT_STREQ(root->msg, "fixed");
        vorn_gc_free_fixed(block);
        // The freed address serves only as a key here; the block itself is not read again.
        EXPECT_EQ(sgen_roots_lookup(c.root_type, block), nullptr) << c.size;
    }
    // From eight references on, checked here at the boundary, the helper gives the descriptor that
    // treats the whole root as references.
    EXPECT_EQ(vorn_gc_make_root_descr_refs(8), vorn_gc_make_root_descr_all_refs(8));
}

TEST_F(RuntimeBindingTest, FillersAreVectorsOfTheArrayFillClassAndSmallRangesAreZeroed)
{
    // An array header takes 32 bytes, so 31 is too small for a filler and 32 gives an empty one.
    // Beyond that the length is (size - 32) / 8: 40 gives 1, and 4096 gives 508.
    struct Case {
        size_t size;
        bool filled;
        uint32_t length;
    } cases[] = {{8, false, 0}, {31, false, 0}, {32, true, 0}, {40, true, 1}, {4096, true, 508}};
    for (const Case &c : cases) {
        char *range = (char *)test_block(c.size, 8);
        // Test memory starts zeroed, so it is dirtied first; otherwise a range left untouched
        // would pass as cleared.
        memset(range, 0xAB, c.size);
        EXPECT_EQ(sgen_client_array_fill_range(range, c.size), c.filled) << c.size;
        if (!c.filled) {
            for (size_t i = 0; i < c.size; ++i)
                ASSERT_EQ((uint8_t)range[i], 0) << c.size << " byte " << i;
            continue;
        }
        VornArray *filler = (VornArray *)range;
        EXPECT_EQ(filler->object.vtable, sgen_client_array_fill_vtable());
        // The lock word with all bits set is the filler's mark, a value unlike the null of an
        // ordinary new object.
        EXPECT_EQ(filler->object.synchronisation, (void *)~(uintptr_t)0);
        EXPECT_EQ(filler->bounds, nullptr);
        EXPECT_EQ(filler->max_length, c.length) << c.size;
        // The size computed from the header must equal the range, so that stepping from object to
        // object ends exactly behind the filler.
        EXPECT_EQ(sgen_client_par_object_get_size(filler->object.vtable, (GCObject *)filler), c.size);
    }
    GCVTable *vt = sgen_client_array_fill_vtable();
    EXPECT_EQ(vt->klass->class_kind, VORN_CLASS_GC_FILLER);
    EXPECT_EQ(vt->rank, 1);
    // With no references in the descriptor, leftover bytes in the filler's elements are never
    // taken for pointers.
    EXPECT_FALSE(SGEN_DESC_HAS_REFERENCES(sgen_vtable_get_descriptor(vt)));
    // 44 - 32 = 12 is not a multiple of the 8-byte element, so no length could describe this
    // range.
    EXPECT_DEATH(sgen_client_array_fill_range((char *)test_block(44, 8), 44),
                 "\\(size - VORN_SIZEOF_VORN_ARRAY\\) % 8 == 0");
}

TEST_F(RuntimeBindingTest, AFreshTlabLosesAStaleFillerHeaderAndASmallOneMustBeZero)
{
    char *tlab = (char *)test_block(64, 8);
    memset(tlab, 0xCD, 64);
    sgen_client_zero_array_fill_header(tlab, 64);
    // Only the 32 header bytes may change; the 0xCD behind them shows that the rest of the TLAB is
    // not cleared.
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ((uint8_t)tlab[i], i < VORN_SIZEOF_VORN_ARRAY ? 0 : 0xCD) << i;
    char *small = (char *)test_block(16, 8);
    // 16 bytes cannot hold a filler header, so the range is only checked. It is still zero here
    // and must pass; the last byte set afterwards must end the process.
    sgen_client_zero_array_fill_header(small, 16);
    small[15] = 1;
    EXPECT_DEATH(sgen_client_zero_array_fill_header(small, 16), "TLAB segment must be zeroed out.");
}

TEST_F(RuntimeBindingTest, NamesOfTheBindingsMemoryTypesAndOfVtables)
{
    // A null name means that the hook does not know the type, as for 0 and for the number just
    // past the binding's last type.
    struct Case {
        int type;
        const char *name;
    } cases[] = {{INTERNAL_MEM_EPHEMERON_LINK, "ephemeron-link"}, {INTERNAL_MEM_MOVED_OBJECT, "moved-object"},
                 {INTERNAL_MEM_MOVED_OBJECT + 1, nullptr}, {0, nullptr}};
    for (const Case &c : cases) {
        const char *name = sgen_client_description_for_internal_mem_type(c.type);
        if (c.name)
            EXPECT_STREQ(name, c.name) << c.type;
        else
            EXPECT_EQ(name, nullptr) << c.type;
    }
    // Fixes the number itself, so that a shift in the order of the types shows up here.
    EXPECT_EQ(INTERNAL_MEM_EPHEMERON_LINK, 36);
    // A class outside the Parts namespace, so that a fixed namespace string could not pass.
    GCVTable *vt = vtable_of(fixture_class("SgenFix", "Pair"));
    ASSERT_NE(vt, nullptr);
    EXPECT_STREQ(sgen_client_vtable_get_namespace(vt), "SgenFix");
    EXPECT_STREQ(sgen_client_vtable_get_name(vt), "Pair");
    EXPECT_STREQ(sgen_client_vtable_get_namespace(vtable_of(vorn_defaults.string_class)), "System");
}

TEST_F(RuntimeBindingTest, HandleMetadataIsTheCurrentDomainOrTheObjectsOwn)
{
    GCObject *heap_obj = sgen_alloc_obj_mature(parts_vtable("Plain32"), 32);
    ASSERT_NE(heap_obj, nullptr);
    EXPECT_EQ(sgen_client_default_metadata(), vorn_tls_get(TLS_KEY_DOMAIN));
    EXPECT_EQ(sgen_client_metadata_for_object(heap_obj), SGEN_LOAD_VTABLE(heap_obj)->domain);
    // Distinct domains tell the two apart: a copy of the runtime's vtable naming another domain,
    // for an object in test memory, and another current domain for the time of the check.
    VornDomain *saved = (VornDomain *)vorn_tls_get(TLS_KEY_DOMAIN);
    // Both blocks stand in for domains by address only; the checks compare the pointers and read
    // nothing behind them.
    VornDomain *current = (VornDomain *)test_block(64, 8);
    VornDomain *own = (VornDomain *)test_block(64, 8);
    VornVtable *vt = (VornVtable *)test_block(sizeof(VornVtable), 8);
    memcpy((void *)vt, parts_vtable("Plain32"), sizeof(VornVtable));
    // Only the copy is changed: the runtime's own vtable, which live objects share, keeps its
    // domain.
    vt->domain = own;
    GCObject *obj = (GCObject *)test_block(32, 8);
    obj->vtable = vt;
    vorn_tls_set(TLS_KEY_DOMAIN, current);
    void *default_metadata = sgen_client_default_metadata();
    // The real domain returns before anything is checked, so the made-up one is in place for a
    // single call.
    vorn_tls_set(TLS_KEY_DOMAIN, saved);
    EXPECT_EQ(default_metadata, current);
    EXPECT_EQ(sgen_client_metadata_for_object(obj), own);
}

// Writes through its argument and returns it, so that one join shows both the argument and the
// result being passed on.
void *set_flag(void *arg)
{
    *(int *)arg = 42;
    return arg;
}

TEST_F(RuntimeBindingTest, ThreadCreationAnswersAsPthreadCreate)
{
    int flag = 0;
    pthread_t thread;
    ASSERT_EQ(vorn_gc_pthread_create(&thread, nullptr, set_flag, &flag), 0);
    void *result = nullptr;
    // The join has to come before the flag is read, as the flag is a plain int written by the
    // other thread.
    pthread_join(thread, &result);
    EXPECT_EQ(result, &flag);
    EXPECT_EQ(flag, 42);
}

TEST_F(RuntimeBindingTest, ARegisteredFinalizerRunsOnceTheObjectDies)
{
    // The record of finalized objects is shared by the process, so entries from earlier tests must
    // go first.
    clear_finalized();
    // The test thread waits GC-safe, so a collection started meanwhile does not have to wait for
    // it.
    test_host_start::in_gc_safe([] {
        // The object lives only on a thread that has ended before the collection, so no leftover
        // stack word or register can keep it alive.
        std::thread([] {
            test_host_start::enter_managed_thread();
            // The id is stored in word 2, where the recorder reads it. If creation fails, nothing
            // is registered and the comparison of ids below fails.
            GCObject *obj = new_fixture_object("Parts", "Finalizable", 0xF1);
            if (obj)
                vorn_object_register_finalizer(obj);
            test_host_start::leave_managed_thread();
        }).join();
    });
    sgen_gc_collect(GENERATION_NURSERY);
    // The collection only makes the finalizer ready; it runs on the finalizer thread, so the list
    // may still be empty without this wait.
    wait_for_pending_finalizers();
    EXPECT_EQ(finalized_ids(), std::vector<int64_t>{0xF1});
    // Once: a later collection and pass of the finalizer thread find nothing more.
    sgen_gc_collect(GENERATION_NURSERY);
    wait_for_pending_finalizers();
    EXPECT_EQ(finalized_ids(), std::vector<int64_t>{0xF1});
    EXPECT_DEATH(vorn_object_register_finalizer(nullptr), "obj != NULL");
}

} // namespace

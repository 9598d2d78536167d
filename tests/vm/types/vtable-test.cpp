// Runtime vtables on the whole engine: the engine's trampolines and thunk plans in the slots (the
// plans recorded on their way to the engine's thunk builder), the collector's descriptors and
// roots.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-equality.h"
#include "vm-types-fixture.h"
#include "vm/objects/object-layout.h"
#include "engine-observer.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/collection/sgen-roots.h"
#include "vm/threads/thread-internals.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/threads/thread-static-fields.h"
#include "vm/types/vtable.h"
#include "metadata/image/mem-manager.h"
#include "metadata/profiler/profiler.h"

namespace vm_test {
namespace {

// Vtables last for the whole process, so the tests share those of SmallImpl and BigImpl. A test
// that expects an untouched slot or a first announcement depends on no earlier test having used
// that slot or class.
class Vtables : public TypesTest {};

// The root the collector holds at start, whatever its kind; null when none is registered there.
RootRecord *root_at(void *start)
{
    // Roots are looked up by kind, so every kind is tried until one has a record at exactly this
    // start address.
    for (int type = ROOT_TYPE_NORMAL; type < ROOT_TYPE_NUM; type++)
        if (RootRecord *root = sgen_roots_lookup(type, static_cast<char *>(start)))
            return root;
    return nullptr;
}

// An empty string means either that no root starts here or that the root carries no message.
std::string root_name(void *start)
{
    RootRecord *root = root_at(start);
    return root && root->msg ? root->msg : "";
}

size_t root_size(void *start)
{
    RootRecord *root = root_at(start);
    return root ? (size_t)(root->end_root - static_cast<char *>(start)) : 0;
}

TEST_F(Vtables, HeaderCarriesTheClassFlagsSlotsAndType)
{
    VornClass *plain = fixture_class("Plain");
    Error error;
    VornVtable *vt = vorn_class_vtable_checked(plain, error.get());
    ASSERT_NE(vt, nullptr);
    EXPECT_EQ(vt->klass, plain);
    EXPECT_EQ(vt->rank, 0);
    // The whole flag word is compared, so any additional flag on Plain fails here too.
    EXPECT_EQ(vt->flags, VORN_VT_FLAG_HAS_REFERENCES);
    EXPECT_NE(vt->type, nullptr);
    EXPECT_NE(vt->domain, nullptr);
    for (int32_t i = 0; i < plain->vtable_size; i++)
        EXPECT_EQ(vt->vtable[i], engine_observer::vtable_code(vt, i)) << i;
    // Plain's instance (automatic layout): the one bit is the word of its reference field.
    int32_t b_offset = -1;
    void *iter = nullptr;
    while (VornClassField *field = vorn_class_get_fields_internal(plain, &iter))
        if (strcmp(field->name, "b") == 0)
            b_offset = field->offset;
    // Instance fields start after the 16-byte object header. Stopping here also keeps the -1 of a
    // field that was not found out of the shift below.
    ASSERT_GE(b_offset, 16);
    // The bitmap has one bit per 8-byte word, counted from the start of the object with its
    // header. A reference at offset 16 gives bit 2 (value 4) and a bitmap length of 3 bits.
    uintptr_t plain_bits = (uintptr_t)1 << (b_offset / 8);
    EXPECT_EQ(vt->gc_descr, vorn_gc_make_descr_for_object(&plain_bits, b_offset / 8 + 1, (size_t)plain->instance_size));

    VornVtable *string_vt = vorn_class_vtable_checked(vorn_defaults.string_class, error.get());
    ASSERT_NE(string_vt, nullptr);
    EXPECT_EQ(string_vt->flags & VORN_VT_FLAG_ARRAY_OR_STRING, VORN_VT_FLAG_ARRAY_OR_STRING);
    EXPECT_EQ(string_vt->gc_descr, vorn_gc_make_descr_for_string());

    VornVtable *bytes = vorn_class_vtable_checked(vorn_class_create_array(vorn_defaults.byte_class, 1), error.get());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->rank, 1);
    EXPECT_EQ(bytes->flags, VORN_VT_FLAG_ARRAY_OR_STRING | VORN_VT_FLAG_ARRAY_IS_PRIMITIVE);
    uintptr_t no_refs = 0;
    // The expected descriptor is built by the same function from a handwritten element bitmap: no
    // references, one bit, one-byte elements. The two-dimensional object array below passes 0
    // instead of 1 as first argument and sets the bit of its 8-byte element.
    EXPECT_EQ(bytes->gc_descr, vorn_gc_make_descr_for_array(1, &no_refs, 1, 1));
    VornVtable *objects = vorn_class_vtable_checked(vorn_class_create_array(vorn_defaults.object_class, 2), error.get());
    ASSERT_NE(objects, nullptr);
    uintptr_t one_ref = 1;
    EXPECT_EQ(objects->gc_descr, vorn_gc_make_descr_for_array(0, &one_ref, 1, 8));
}

TEST_F(Vtables, ValueTypeFieldsWithReferencesRecurseWithoutTheirHeader)
{
    // HoldsRefPair: k at 16, inner {n at 24, o at 32, s at 40}: bits 4 and 5.
    Error error;
    VornVtable *vt = vorn_class_vtable_checked(fixture_class("HoldsRefPair"), error.get());
    ASSERT_NE(vt, nullptr) << error.message();
    // 32 / 8 = 4 and 40 / 8 = 5, so bits 4 and 5 give 0x30, and six bits are needed to reach the
    // last of them.
    uintptr_t pair_bits = 0x30;
    EXPECT_EQ(vt->gc_descr,
              vorn_gc_make_descr_for_object(&pair_bits, 6, (size_t)fixture_class("HoldsRefPair")->instance_size));
    // An array of RefPair: the element bitmap without the header: o and s are words 1 and 2.
    VornVtable *arr = vorn_class_vtable_checked(vorn_class_create_array(fixture_class("RefPair"), 1), error.get());
    ASSERT_NE(arr, nullptr);
    // Counted from the start of the inner value, n is at 0, o at 8 and s at 16. Bits 1 and 2 give
    // 0x6, in an element of three words or 24 bytes.
    uintptr_t element_bits = 0x6;
    EXPECT_EQ(arr->gc_descr, vorn_gc_make_descr_for_array(1, &element_bits, 3, 24));
}

TEST_F(Vtables, StaticStorageIsARootWhenItHoldsReferencesAndRvaDataIsCopied)
{
    VornClass *klass = fixture_class("WithStatics");
    Error error;
    VornVtable *vt = vorn_class_vtable_checked(klass, error.get());
    ASSERT_NE(vt, nullptr) << error.message();
    auto *data = static_cast<char *>(vorn_vtable_get_static_field_data(vt));
    EXPECT_EQ(root_name(data), "Static Fields");
    // The root has to span the whole static storage of the class, not just the part with
    // references.
    EXPECT_EQ(root_size(data), (size_t)vorn_class_data_size(klass));
    EXPECT_TRUE(vt->flags2 & VORN_VT_FLAG2_HAS_STATIC_FIELDS);
    // Looking up a name that is not in this map yields offset 0 without an error, so the names
    // used below must match the fixture's fields exactly.
    std::map<std::string, int32_t> offsets;
    void *iter = nullptr;
    while (VornClassField *field = vorn_class_get_fields_internal(klass, &iter))
        offsets[field->name] = field->offset;
    // The pointer field receives all eight bytes of its data, the struct its value size.
    uint64_t pointer;
    memcpy(&pointer, data + offsets["pointer"], 8);
    // The data is read as a little-endian number: the bytes 11 22 33 44 55 66 77 08 in memory give
    // this value.
    EXPECT_EQ(pointer, 0x0877665544332211u);
    int32_t pair[2];
    memcpy(pair, data + offsets["pair"], 8);
    EXPECT_EQ(pair[0], 1);
    EXPECT_EQ(pair[1], 2);
    EXPECT_EQ(*reinterpret_cast<int64_t *>(data + offsets["counter"]), 0);
}

// The IBig methods whose IMT slot is the given one, with their vtable slots in BigImpl.
std::vector<VornMethod *> candidates(int imt_slot)
{
    std::vector<VornMethod *> found;
    VornClass *big = fixture_class("IBig");
    for (int i = 0; i < 60; i++) {
        // IBig has to declare M0 to M59, because the result of the lookup is used without a null
        // check.
        VornMethod *m = method_named(big, ("M" + std::to_string(i)).c_str());
        if (vorn_method_get_imt_slot(m) == imt_slot)
            found.push_back(m);
    }
    return found;
}

TEST_F(Vtables, ASingleCandidateIsTheSlotContentAndFourBecomeASortedPlan)
{
    Error error;
    VornVtable *small = vorn_class_vtable_checked(fixture_class("SmallImpl"), error.get());
    ASSERT_NE(small, nullptr);
    VornMethod *only = method_named(fixture_class("ISmall"), "Only");
    int slot = vorn_method_get_imt_slot(only);
    // Until a slot is built it holds the engine's trampoline for that slot; building it replaces
    // the trampoline with the code to call.
    EXPECT_EQ(vorn_vtable_imt(small)[slot], engine_observer::imt_trampoline(small, slot));
    // The recorded requests are cleared once, before both builds. The single request expected
    // after the BigImpl build therefore also shows that the SmallImpl build asked for no thunk.
    engine_observer::clear_thunk_requests();
    vorn_vtable_build_imt_slot(small, slot);
    // The packed offset is the vtable slot where the interface's methods begin, and Only sits at
    // the first of them.
    int offset = fixture_class("SmallImpl")->interface_offsets_packed[0];
    EXPECT_EQ(vorn_vtable_imt(small)[slot], small->vtable[offset]);
    EXPECT_EQ(small->imt_collisions_bitmap, 0u);
    EXPECT_TRUE(engine_observer::thunk_requests().empty());

    VornClass *impl = fixture_class("BigImpl");
    VornVtable *vt = vorn_class_vtable_checked(impl, error.get());
    ASSERT_NE(vt, nullptr);
    // Which methods share an IMT slot comes from vorn_method_get_imt_slot, so the test searches
    // for a slot with exactly four instead of naming one.
    int four = -1;
    for (int s = 0; s < VORN_IMT_SIZE && four < 0; s++)
        if (candidates(s).size() == 4)
            four = s;
    ASSERT_GE(four, 0) << "no IMT slot of IBig holds four methods";
    std::vector<VornMethod *> e = candidates(four);
    // The plan is ordered by method address, so the candidates are sorted by pointer to line up
    // with it.
    std::sort(e.begin(), e.end());
    vorn_vtable_build_imt_slot(vt, four);
    auto requests = engine_observer::thunk_requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_NE(requests[0].code, nullptr) << "the engine built the thunk";
    EXPECT_EQ(vorn_vtable_imt(vt)[four], requests[0].code);
    EXPECT_EQ(requests[0].fail_tramp, nullptr);
    EXPECT_NE(vt->imt_collisions_bitmap & (1u << four), 0u);
    const auto &items = requests[0].items;
    // Four equality checks, one per method, plus one comparison that splits them into two halves.
    ASSERT_EQ(items.size(), 5u);
    // Item 0 splits the keys: e[2] and above go to item 3, lower ones go on to item 1. An equality
    // item that does not match leads to its target index, and 0 ends the run. So e[1] passes items
    // 0, 1 and 2, while e[3] passes 0, 3 and 4.
    struct Expected {
        VornMethod *key;
        bool equals;
        int target;
    } expected[] = {{e[2], false, 3}, {e[0], true, 2}, {e[1], true, 0}, {e[2], true, 4}, {e[3], true, 0}};
    int base = impl->interface_offsets_packed[0];
    for (size_t i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].key, expected[i].key);
        EXPECT_EQ(items[i].is_equals, expected[i].equals);
        EXPECT_EQ(items[i].check_target_idx, expected[i].target);
        // Zero means the item's value is a vtable slot number, not a code address.
        EXPECT_EQ(items[i].has_target_code, 0);
        if (expected[i].equals) {
            // The number after the M is the method's position in the interface: M17 is expected at
            // slot base + 17.
            int index = atoi(items[i].key->name + 1);
            EXPECT_EQ(items[i].value.vtable_slot, base + index);
        }
    }
}

} // namespace
} // namespace vm_test

namespace vm_test {
namespace {

TEST_F(Vtables, AGenericVirtualCaseEntersItsImtSlotAtTheTenthCallNotTheNinth)
{
    Error error;
    VornVtable *vt = vorn_class_vtable_checked(fixture_class("SmallImpl"), error.get());
    ASSERT_NE(vt, nullptr);
    VornMethod *gvm = method_named(fixture_class("Generic"), "M");
    // The test compares this address and does not call it. It differs from the one in the
    // method-slot test below, which keeps the two cases distinct.
    void *code = reinterpret_cast<void *>(0x5EED0);
    // The slot after the one Only uses, wrapping to 0 after the last, so that the generic case
    // does not share its slot with Only.
    int imt_slot = (vorn_method_get_imt_slot(method_named(fixture_class("ISmall"), "Only")) + 1) % VORN_IMT_SIZE;
    void **slot = &vorn_vtable_imt(vt)[imt_slot];
    // A recognisable value in the slot makes any write during the first nine calls visible.
    void *marker = reinterpret_cast<void *>(0xAB0);
    *slot = marker;
    for (int call = 1; call <= 9; call++)
        vorn_method_add_generic_virtual_invocation(vt, slot, gvm, code);
    EXPECT_EQ(*slot, marker);
    vorn_method_add_generic_virtual_invocation(vt, slot, gvm, code);
    // The tenth call does not install the code itself. It puts the trampoline back, and the case
    // takes effect when the slot is next built.
    EXPECT_EQ(*slot, engine_observer::imt_trampoline(vt, imt_slot));
    // The rebuild includes the case: alone in its slot, it is the slot's content directly.
    vorn_vtable_build_imt_slot(vt, imt_slot);
    EXPECT_EQ(*slot, code);
}

TEST_F(Vtables, AGenericVirtualCaseGetsAMethodSlotThunkAtTheTenthCall)
{
    Error error;
    VornVtable *vt = vorn_class_vtable_checked(fixture_class("BigImpl"), error.get());
    ASSERT_NE(vt, nullptr);
    VornMethod *gvm = method_named(fixture_class("Generic"), "M");
    void *code = reinterpret_cast<void *>(0x5EED8);
    // This is an ordinary method slot, not an IMT slot. Here the tenth call builds the thunk at
    // once instead of restoring a trampoline.
    void **slot = &vt->vtable[0];
    void *before = *slot;
    engine_observer::clear_thunk_requests();
    for (int call = 1; call <= 9; call++)
        vorn_method_add_generic_virtual_invocation(vt, slot, gvm, code);
    EXPECT_EQ(*slot, before);
    EXPECT_TRUE(engine_observer::thunk_requests().empty());
    vorn_method_add_generic_virtual_invocation(vt, slot, gvm, code);
    auto requests = engine_observer::thunk_requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_NE(requests[0].code, nullptr) << "the engine built the thunk";
    EXPECT_EQ(*slot, requests[0].code);
    // The thunk holds one generic method, so a call with another key has to go on to the slot's
    // normal code.
    EXPECT_EQ(requests[0].fail_tramp, engine_observer::vtable_code(vt, 0));
    ASSERT_EQ(requests[0].items.size(), 1u);
    EXPECT_EQ(requests[0].items[0].key, gvm);
    // Here the item carries a code address directly, unlike the interface plan, whose items carry
    // vtable slots.
    EXPECT_EQ(requests[0].items[0].has_target_code, 1);
    EXPECT_EQ(requests[0].items[0].value.target_code, code);
    // Later calls do not rebuild it again.
    vorn_method_add_generic_virtual_invocation(vt, slot, gvm, code);
    EXPECT_EQ(engine_observer::thunk_requests().size(), 1u);
}

} // namespace
} // namespace vm_test

namespace vm_test {
namespace {

TEST_F(Vtables, ThreadStaticFieldsGetReservedAreasInsteadOfSharedStorage)
{
    VornClass *klass = fixture_class("ThreadStatics");
    std::map<std::string, VornClassField *> fields;
    void *iter = nullptr;
    while (VornClassField *field = vorn_class_get_fields_internal(klass, &iter))
        fields[field->name] = field;
    EXPECT_TRUE(vorn_class_field_is_special_static(fields["perThread"]));
    EXPECT_FALSE(vorn_class_field_is_special_static(fields["shared"]));
    Error error;
    VornVtable *vt = vorn_class_vtable_checked(klass, error.get());
    ASSERT_NE(vt, nullptr) << error.message();
    std::map<std::string, uint32_t> offsets;
    for (const char *name : {"perThread", "perThreadPair", "perThreadCount"}) {
        // An offset of -1 marks a field outside the shared storage; its real place comes from the
        // separate lookup on the next line.
        EXPECT_EQ(fields[name]->offset, -1) << name;
        ASSERT_TRUE(vorn_special_static_field_offset(fields[name], &offsets[name])) << name;
    }
    EXPECT_GE(fields["shared"]->offset, 0);
    uint32_t unused;
    EXPECT_FALSE(vorn_special_static_field_offset(fields["shared"], &unused));
    // In declaration order, one chunk: a reference, RefPair (o and s at words 1 and 2), an int.
    uint32_t chunk = offsets["perThread"] & 0x3f, first = offsets["perThread"] >> 6;
    // The reference takes 8 bytes and RefPair 24, which puts the int 8 + 24 = 32 bytes after the
    // first field.
    EXPECT_EQ(offsets["perThreadPair"], ((first + 8) << 6) | chunk);
    EXPECT_EQ(offsets["perThreadCount"], ((first + 32) << 6) | chunk);
    // The collector's marker reports exactly the reference slots among them.
    std::vector<void *> chunks(8, nullptr);
    // One 16 MiB chunk is backed by memory and the others stay null. Its words hold 1 rather than
    // null, so that a marker which skips null slots would still report them.
    std::vector<uintptr_t> slots(16777216 / 8, 1);
    chunks[chunk] = slots.data();
    // The callback is passed as a plain function pointer and cannot capture, so what it needs is
    // static. The set outlives the test body and is therefore emptied before use.
    static std::set<size_t> marked;
    marked.clear();
    static uintptr_t *base;
    base = slots.data();
    // The marker hands over slot addresses; subtracting the base turns them into word indexes.
    mark_tls_slots(chunks.data(), [](VornObject **slot, void *) { marked.insert((size_t)((uintptr_t *)slot - base)); },
                   nullptr);
    // With first = 16 the marked words are 2 (perThread), 4 (o) and 5 (s), while 3 (n) and 6 (the
    // int) stay unmarked.
    EXPECT_TRUE(marked.count(first / 8));
    EXPECT_FALSE(marked.count(first / 8 + 1)) << "RefPair's first word is not a reference";
    EXPECT_TRUE(marked.count(first / 8 + 2));
    EXPECT_TRUE(marked.count(first / 8 + 3));
    EXPECT_FALSE(marked.count(first / 8 + 4)) << "the int";
    // The shared static storage is a root for the one shared reference only.
    auto *data = static_cast<char *>(vorn_vtable_get_static_field_data(vt));
    EXPECT_EQ(root_name(data), "Static Fields");
}

} // namespace
} // namespace vm_test

namespace vm_test {
namespace {

// The vtable events a profiler heard, in order.
std::vector<std::pair<std::string, VornVtable *>> &vtable_events()
{
    // The list is static because the profiler callbacks capture nothing and reach it through this
    // function.
    static std::vector<std::pair<std::string, VornVtable *>> events;
    return events;
}

void listen_for_vtables()
{
    // Installation happens once per process and is not undone, so vtables created afterwards keep
    // adding events. A test has to clear the list before it listens.
    static bool installed = [] {
        static int handle;
        vorn_profiler_install(reinterpret_cast<VornLegacyProfiler *>(&handle), nullptr);
        VornProfilerCallbacks &c = vorn_profiler_list()->callbacks;
        c.vtable_loading = [](void *, VornVtable *vt) { vtable_events().emplace_back("loading", vt); };
        c.vtable_loaded = [](void *, VornVtable *vt) { vtable_events().emplace_back("loaded", vt); };
        c.vtable_failed = [](void *, VornVtable *vt) { vtable_events().emplace_back("failed", vt); };
        // The callbacks are assigned directly to the record, so the counters of listeners per
        // event are raised by hand as well.
        for (uint32_t *count : {&vorn_profiler_counters.vtable_loading_count, &vorn_profiler_counters.vtable_loaded_count,
                                &vorn_profiler_counters.vtable_failed_count})
            __atomic_fetch_add(count, 1, __ATOMIC_ACQ_REL);
        return true;
    }();
    (void)installed;
}

TEST_F(Vtables, ANewVtableIsAnnouncedAndKeptByItsMemoryManager)
{
    listen_for_vtables();
    vtable_events().clear();
    // The class must not have a vtable yet: an existing one is returned without events, and the
    // expected pair would be missing.
    VornClass *klass = fixture_class("Literals");
    Error error;
    VornVtable *vt = vorn_class_vtable_checked(klass, error.get());
    ASSERT_NE(vt, nullptr) << error.message();
    // The complete list is compared, so the order matters, and neither a failure event nor the
    // vtable of another class may appear in it.
    std::vector<std::pair<std::string, VornVtable *>> expected = {{"loading", vt}, {"loaded", vt}};
    EXPECT_EQ(vtable_events(), expected);
    EXPECT_EQ(vorn_class_vtable_checked(klass, error.get()), vt);
    EXPECT_EQ(vtable_events().size(), 2u) << "an existing vtable is not announced again";
    GPtrArray *kept = m_class_get_mem_manager(klass)->vtable_list;
    // Counting the matches, rather than stopping at the first, also catches a vtable that was
    // added to the list twice.
    int found = 0;
    for (unsigned i = 0; i < kept->len; i++)
        found += kept->pdata[i] == vt;
    EXPECT_EQ(found, 1);
}

} // namespace
} // namespace vm_test

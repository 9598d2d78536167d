// The collector's managed allocators and write barriers as the JIT compiles them, on the whole
// engine started the way the host starts it: allocations through the compiled fast path bump the
// thread's buffer and nothing else, a full buffer sends them to the slow path, a list survives
// nursery collections run from compiled allocation, and compiled stores dirty the card of an old
// object's slot. The compiled code of tests/sgen/jit/sgen-jit-fixture.il is called directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/runtime/debug-options.h"
#include "host/host-entry.h"
#include "engine/compile/jit-runtime.h"
#include "host/startup.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "sgen/jit/sgen-jit-engine.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/core/sgen-client-thread.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/objects/object-layout.h"

namespace {

using sgen_jit::fixture_image;
using sgen_jit::in_managed;

void *compiled(VornMethod *method)
{
    VornError error;
    error_init(&error);
    void *code = method ? vorn_jit_compile_method(method, &error) : nullptr;
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    return code;
}

void *compiled(const char *name, int params)
{
    VornClass *klass = vorn_class_from_name(fixture_image(), "", "SgenJit");
    return klass ? compiled(vorn_class_get_method_from_name(klass, name, params)) : nullptr;
}

using NewNodeFn = GCObject *(*)();
using NewVectorFn = GCObject *(*)(int32_t);
using SetNextFn = void (*)(GCObject *, GCObject *);
using SetElementFn = void (*)(GCObject *, int32_t, GCObject *);
using ChurnFn = int64_t (*)(int32_t, int32_t);
using BarrierFn = void (*)(GCObject **);

// One kind of allocation: its compiled method and a check of the object it made.
struct AllocKind {
    const char *method;
    int params;
    int32_t arg;
    const char *class_name;
};

const AllocKind alloc_kinds[] = {
    {"NewNode", 0, 0, "Node"},
    {"NewVector", 1, 5, "Object[]"},
    {"Box", 1, 0x1234567, "Int32"},
    {"NewString", 1, 7, "String"},
};

GCObject *allocate(const AllocKind &k)
{
    void *code = compiled(k.method, k.params);
    if (!code)
        return nullptr;
    return in_managed([&] {
        return k.params ? reinterpret_cast<NewVectorFn>(code)(k.arg) : reinterpret_cast<NewNodeFn>(code)();
    });
}

// The object is of the kind's class and holds what the kind put there.
void expect_contents(const AllocKind &k, GCObject *obj)
{
    ASSERT_NE(obj, nullptr) << k.method;
    VornClass *klass = reinterpret_cast<VornObject *>(obj)->vtable->klass;
    EXPECT_STREQ(klass->name, k.class_name) << k.method;
    if (!strcmp(k.method, "NewVector")) {
        EXPECT_EQ(reinterpret_cast<VornArray *>(obj)->max_length, (uint32_t)k.arg);
    } else if (!strcmp(k.method, "Box")) {
        EXPECT_EQ(*reinterpret_cast<int32_t *>(reinterpret_cast<char *>(obj) + sizeof(VornObject)), k.arg);
    } else if (!strcmp(k.method, "NewString")) {
        VornString *s = reinterpret_cast<VornString *>(obj);
        ASSERT_EQ(s->length, k.arg);
        for (int i = 0; i < k.arg; i++)
            EXPECT_EQ(s->chars[i], u'a') << i;
    }
}

size_t aligned_size(GCObject *obj) { return sgen_safe_object_get_size_aligned(obj); }

class SgenJitAlloc : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(fixture_image(), nullptr); }
    SgenClientThreadInfo *info() { return sgen_thread_info_current(); }
};

TEST_F(SgenJitAlloc, TheJitAllocatesThroughTheCollectorsCompiledAllocators)
{
    VornClass *node = vorn_class_from_name(fixture_image(), "", "Node");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(vorn_gc_get_managed_allocator(node, false, true), nullptr);
    VornClass *vector = vorn_class_create_array(vorn_defaults.object_class, 1);
    ASSERT_NE(vorn_gc_get_managed_array_allocator(vector), nullptr);
}

// With room in the buffer the object is placed at the thread's buffer pointer, which moves by
// the object's size; the buffer's limit is left alone (only the slow path moves it).
TEST_F(SgenJitAlloc, FastPathBumpsTheThreadsBuffer)
{
    for (const AllocKind &k : alloc_kinds) {
        allocate(k);  // compiles what the method calls
        bool measured = false;
        for (int attempt = 0; attempt < 4 && !measured; attempt++) {
            char *next = info()->tlab_next;
            char *limit = info()->tlab_temp_end;
            GCObject *obj = allocate(k);
            if (limit - next < 1024)
                continue;  // the buffer was nearly full: this call may have refilled it
            measured = true;
            expect_contents(k, obj);
            EXPECT_EQ(reinterpret_cast<char *>(obj), next) << k.method;
            EXPECT_EQ(info()->tlab_next, next + aligned_size(obj)) << k.method;
            EXPECT_EQ(info()->tlab_temp_end, limit) << k.method;
        }
        EXPECT_TRUE(measured) << k.method;
    }
}

// A buffer whose limit is its pointer sends every allocator to the collector's slow path, which
// gives a new limit and a well-formed object.
TEST_F(SgenJitAlloc, FullBufferTakesTheSlowPath)
{
    for (const AllocKind &k : alloc_kinds) {
        allocate(k);
        char *next = info()->tlab_next;
        info()->tlab_temp_end = next;
        GCObject *obj = allocate(k);
        expect_contents(k, obj);
        EXPECT_NE(info()->tlab_temp_end, next) << k.method;
        EXPECT_TRUE(sgen_ptr_in_nursery(obj)) << k.method;
    }
}

// Compiled allocation runs nursery collections from its slow path; the list it keeps survives
// them intact (the sum of its values), and the thread total keeps its invariant.
TEST_F(SgenJitAlloc, AListSurvivesTheCollectionsOfCompiledAllocation)
{
    auto churn = reinterpret_cast<ChurnFn>(compiled("Churn", 2));
    ASSERT_NE(churn, nullptr);
    struct Case {
        int32_t nodes;
        int32_t garbage;
    };
    const Case cases[] = {{10, 0}, {500, 20}, {3000, 40}};
    for (const Case &c : cases) {
        int before = vorn_gc_collection_count(0);
        int64_t sum = in_managed([&] { return churn(c.nodes, c.garbage); });
        EXPECT_EQ(sum, (int64_t)c.nodes * (c.nodes - 1) / 2) << c.nodes;
        // Each garbage round allocates a node and a 3-element vector: 72 bytes or more.
        size_t bytes = (size_t)c.nodes * c.garbage * 72;
        if (bytes > 4 * sgen_nursery_size) {
            EXPECT_GE(vorn_gc_collection_count(0) - before, 2) << c.nodes;
        }
    }
}

// An old object and an old vector, held by handles, and young values stored into them.
struct OldHolders {
    VornGCHandle node;
    VornGCHandle vector;
};

OldHolders make_old_holders()
{
    OldHolders h{};
    auto new_node = reinterpret_cast<NewNodeFn>(compiled("NewNode", 0));
    auto new_vector = reinterpret_cast<NewVectorFn>(compiled("NewVector", 1));
    if (!new_node || !new_vector)
        return h;
    h.node = vorn_gchandle_new(reinterpret_cast<VornObject *>(in_managed(new_node)), false);
    h.vector = vorn_gchandle_new(reinterpret_cast<VornObject *>(in_managed([&] { return new_vector(4); })), false);
    in_managed([] { vorn_gc_collect(0); });
    return h;
}

GCObject *target(VornGCHandle handle) { return reinterpret_cast<GCObject *>(vorn_gchandle_get_target(handle)); }

void clear_card(void *slot) { *sgen_card_table_get_card_address((mword)slot) = 0; }
bool card_marked(void *slot) { return sgen_card_table_address_is_marked((mword)slot); }

// The JIT's inline barrier of stfld and stelem.ref marks the card of an old object's slot that
// now names a nursery object.
TEST_F(SgenJitAlloc, CompiledStoresDirtyTheCardOfAnOldSlot)
{
    auto set_next = reinterpret_cast<SetNextFn>(compiled("SetNext", 2));
    auto set_element = reinterpret_cast<SetElementFn>(compiled("SetElement", 3));
    auto new_node = reinterpret_cast<NewNodeFn>(compiled("NewNode", 0));
    ASSERT_TRUE(set_next && set_element && new_node);
    OldHolders h = make_old_holders();
    GCObject *node = target(h.node), *vector = target(h.vector);
    ASSERT_FALSE(sgen_ptr_in_nursery(node));
    ASSERT_FALSE(sgen_ptr_in_nursery(vector));
    GCObject *young = in_managed(new_node);
    ASSERT_TRUE(sgen_ptr_in_nursery(young));

    auto **next_slot = reinterpret_cast<GCObject **>(reinterpret_cast<char *>(node) + sizeof(VornObject));
    clear_card(next_slot);
    in_managed([&] { set_next(node, young); });
    EXPECT_EQ(*next_slot, young);
    EXPECT_TRUE(card_marked(next_slot));

    auto **element_slot = reinterpret_cast<GCObject **>(reinterpret_cast<VornArray *>(vector)->vector) + 2;
    clear_card(element_slot);
    in_managed([&] { set_element(vector, 2, young); });
    EXPECT_EQ(*element_slot, young);
    EXPECT_TRUE(card_marked(element_slot));

    in_managed([&] {
        set_next(node, nullptr);
        set_element(vector, 2, nullptr);
    });
    vorn_gchandle_free(h.node);
    vorn_gchandle_free(h.vector);
}

// The collector's own write-barrier method, compiled: for the serial collector it marks the card
// of a slot outside the nursery only when the slot names a nursery object.
TEST_F(SgenJitAlloc, CompiledWriteBarrierMethodMarksOnlyOldToYoung)
{
    auto barrier = reinterpret_cast<BarrierFn>(compiled(vorn_gc_get_write_barrier()));
    auto new_node = reinterpret_cast<NewNodeFn>(compiled("NewNode", 0));
    ASSERT_TRUE(barrier && new_node);
    OldHolders h = make_old_holders();
    GCObject *old_node = target(h.node), *old_vector = target(h.vector);
    GCObject *young = in_managed(new_node);
    GCObject *young_holder = in_managed(new_node);
    ASSERT_TRUE(sgen_ptr_in_nursery(young) && sgen_ptr_in_nursery(young_holder));
    auto **old_slot = reinterpret_cast<GCObject **>(reinterpret_cast<char *>(old_node) + sizeof(VornObject));
    auto **young_slot = reinterpret_cast<GCObject **>(reinterpret_cast<char *>(young_holder) + sizeof(VornObject));
    struct Case {
        const char *what;
        GCObject **slot;
        GCObject *value;
        bool marks;
    };
    const Case cases[] = {
        {"old slot, young value", old_slot, young, true},
        {"old slot, old value", old_slot, old_vector, false},
        {"old slot, null", old_slot, nullptr, false},
        {"young slot, young value", young_slot, young, false},
    };
    for (const Case &c : cases) {
        clear_card(c.slot);
        *c.slot = c.value;
        in_managed([&] { barrier(c.slot); });
        EXPECT_EQ(card_marked(c.slot), c.marks) << c.what;
        *c.slot = nullptr;
    }
    vorn_gchandle_free(h.node);
    vorn_gchandle_free(h.vector);
}

}  // namespace

// The collector's answers to the JIT and the runtime: generations, sizes, the nursery layout,
// the vtable GC bits and the interruption-lock call, asked of the engine's running collector.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "sgen/parts/sgen-parts-engine.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object.h"

using namespace sgen_parts;

namespace {

VornObject *new_object(const char *name)
{
    VornClass *klass = fixture_class("Parts", name);
    if (!klass)
        return nullptr;
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(klass, &error);
    vorn_error_cleanup(&error);
    return obj;
}

TEST(CollectorInfo, GenerationsAndSizes)
{
    int bits = 0;
    size_t size = 0;
    char *nursery = (char *)vorn_gc_get_nursery(&bits, &size);
    ASSERT_NE(nursery, nullptr);
    // The test host's options name a 256 KiB nursery.
    EXPECT_EQ(bits, 18);
    EXPECT_EQ(size, 256u * KiB);
    EXPECT_EQ((uintptr_t)nursery % size, 0u) << "the nursery is aligned to its size";
    // A small object starts in the nursery; one above the large-object limit never does.
    VornObject *young = new_object("Plain32");
    ASSERT_NE(young, nullptr);
    ASSERT_GE((char *)young, nursery);
    ASSERT_LT((char *)young, nursery + size);
    EXPECT_EQ(vorn_gc_get_generation((GCObject *)young), 0);
    VornObject *large = new_object("Big");
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(vorn_gc_get_generation((GCObject *)large), 1);
    EXPECT_EQ(vorn_gc_max_generation(), 1);
    // No collection runs between these lines: nothing allocates.
    SgenGCInfo saved = sgen_gc_info;
    sgen_gc_info.total_nursery_size_bytes = 11;
    sgen_gc_info.total_major_size_bytes = 22;
    sgen_gc_info.total_los_size_bytes = 33;
    struct Case {
        int generation;
        int64_t size;
    } cases[] = {{0, 11}, {1, 22}, {2, 0}, {3, 33}, {4, 0}, {-1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(vorn_gc_get_generation_size(c.generation), c.size) << c.generation;
    sgen_gc_info = saved;
    EXPECT_STREQ(vorn_gc_get_gc_name(), "sgen");
}

// A class record with the given names in the given image: only the names and the image decide
// the bit, so the records need nothing else.
VornClass *class_record(const char *name_space, const char *name, VornImage *image)
{
    static std::vector<std::unique_ptr<VornClassArray>> records;
    records.push_back(std::make_unique<VornClassArray>());
    VornClass *klass = (VornClass *)records.back().get();
    klass->name_space = name_space;
    klass->name = name;
    klass->image = image;
    return klass;
}

TEST(CollectorInfo, OnlyCoreLibraryWeakReferenceClassesGetTheWeakBit)
{
    VornImage *corlib = vorn_defaults.corlib;
    ASSERT_NE(corlib, nullptr);
    ASSERT_NE(fixture_image(), nullptr);
    struct Case {
        const char *name_space, *name;
        bool corlib;
        uint32_t bits;
    } cases[] = {{"System", "WeakReference", true, SGEN_GC_BIT_WEAKREF},
                 {"System", "WeakReference`1", true, SGEN_GC_BIT_WEAKREF},
                 {"System", "WeakReferenc", true, 0},
                 {"Other", "WeakReference", true, 0},
                 {"System", "WeakReference", false, 0}};
    for (const Case &c : cases) {
        VornClass *klass = class_record(c.name_space, c.name, c.corlib ? corlib : fixture_image());
        EXPECT_EQ(vorn_gc_get_vtable_bits(klass), c.bits) << c.name_space << "." << c.name;
    }
    // The core library's own classes, as its loader made them.
    VornClass *weak = vorn_class_from_name(corlib, "System", "WeakReference");
    ASSERT_NE(weak, nullptr);
    EXPECT_EQ(vorn_gc_get_vtable_bits(weak), SGEN_GC_BIT_WEAKREF);
    EXPECT_EQ(vorn_gc_get_vtable_bits(vorn_defaults.object_class), 0u);
    EXPECT_EQ(vorn_gc_get_vtable_bits(fixture_class("Parts", "Holder")), 0u);
}

TEST(CollectorInfo, InvokeWithGcLockReturnsTheFunctionsResult)
{
    int data = 5;
    void *result = vorn_gc_invoke_with_gc_lock([](void *d) -> void * { return (char *)d + 1; }, &data);
    EXPECT_EQ(result, (char *)&data + 1);
}

// Threads are suspended through Mach thread calls here, not signals: both numbers say none.
TEST(CollectorInfo, NoSuspendOrRestartSignal)
{
    EXPECT_EQ(vorn_gc_get_suspend_signal(), -1);
    EXPECT_EQ(vorn_gc_get_restart_signal(), -1);
}

} // namespace

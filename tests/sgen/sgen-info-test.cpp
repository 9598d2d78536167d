// The collector's answers to the JIT and the runtime: generations, sizes, the nursery layout,
// the vtable GC bits and the interruption-lock call.
#include <gtest/gtest.h>

#include "metadata/class-services.h"
#include "sgen/sgen-driver-double.h"
#include "sgen/sgen-memory-governor.h"
#include "sgen/sgen-vorn-info.h"
#include "support/sgen-object-model.h"

using namespace sgen_test;

namespace {

// Asks the collector's query functions for answers and compares them with state the tests set up
// directly: a nursery of known size, size counters written by hand, and made-up classes. The
// collector's state and vorn_defaults are global, so what a test changes there outlasts it unless
// put back.
TEST(CollectorInfo, GenerationsAndSizes)
{
    init_collector_basics();
    char *nursery = setup_nursery(1024 * 1024);
    EXPECT_EQ(vorn_gc_get_generation((GCObject *)(nursery + 64)), 0);
    EXPECT_EQ(vorn_gc_get_generation((GCObject *)aligned_block(64, 8)), 1);
    EXPECT_EQ(vorn_gc_max_generation(), 1);
    int bits = 0;
    size_t size = 0;
    EXPECT_EQ(vorn_gc_get_nursery(&bits, &size), nursery);
    // The bit count is the base-2 logarithm of the nursery size: 2^20 is 1 MiB.
    EXPECT_EQ(bits, 20);
    EXPECT_EQ(size, 1024u * 1024);
    sgen_gc_info.total_nursery_size_bytes = 11;
    sgen_gc_info.total_major_size_bytes = 22;
    sgen_gc_info.total_los_size_bytes = 33;
    struct Case {
        int generation;
        // Generation 3 reports the large object space; 2 and numbers outside the range give 0
        // rather than an error.
        int64_t size;
    } cases[] = {{0, 11}, {1, 22}, {2, 0}, {3, 33}, {4, 0}, {-1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(vorn_gc_get_generation_size(c.generation), c.size) << c.generation;
    EXPECT_STREQ(vorn_gc_get_gc_name(), "sgen");
}

TEST(CollectorInfo, OnlyCoreLibraryWeakReferenceClassesGetTheWeakBit)
{
    VornImage *saved = vorn_defaults.corlib;
    // The core library image must be non-null here, or the last case's null image would compare
    // equal to it. The name one letter short shows that a mere prefix does not match.
    vorn_defaults.corlib = (VornImage *)aligned_block(64, 8);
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
        VornClass *klass = make_class(c.name_space, c.name, 24);
        klass->image = c.corlib ? vorn_defaults.corlib : nullptr;
        EXPECT_EQ(vorn_gc_get_vtable_bits(klass), c.bits) << c.name_space << "." << c.name;
    }
    // The checks in the loop are non-fatal, so this restore is reached even when a case fails.
    vorn_defaults.corlib = saved;
}

TEST(CollectorInfo, InvokeWithGcLockReturnsTheFunctionsResult)
{
    init_collector_basics();
    int data = 5;
    // Returning the argument plus one shows both that the data pointer reaches the function and
    // that its result comes back unchanged.
    void *result = vorn_gc_invoke_with_gc_lock([](void *d) -> void * { return (char *)d + 1; }, &data);
    EXPECT_EQ(result, (char *)&data + 1);
}

} // namespace

// The metadata tests run on the real collector, started before the first test as the host starts
// it: serial mark-and-sweep, with the GC handles and fixed roots the metadata library makes
// living in the collector's own tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "metadata/custom-attrs-services.h"
#include "sgen/gc-init.h"
#include "sgen/sgen-gc-init.h"
#include "sgen/sgen-marksweep.h"
#include "support/collector-start.h"
#include "utils/vorn-error-services.h"

namespace {

TEST(CollectorStart, TheCollectorIsStartedWithTheHostsOptions)
{
    EXPECT_TRUE(sgen_gc_initialized());
    EXPECT_FALSE(sgen_major_collector.is_concurrent);
    EXPECT_FALSE(sgen_major_collector.is_parallel);
}

TEST(CollectorStart, HandlesAndFixedRootsLiveInTheCollectorsTables)
{
    static VornObject *target_word[2];
    auto *target = reinterpret_cast<VornObject *>(&target_word);
    int live = collector_test::live_gc_handles();
    VornGCHandle handle = vorn_gchandle_new_internal(target, false);
    EXPECT_EQ(collector_test::live_gc_handles(), live + 1);
    EXPECT_EQ(vorn_gchandle_get_target_internal(handle), target);
    vorn_gchandle_free_internal(handle);
    EXPECT_EQ(collector_test::live_gc_handles(), live);
    EXPECT_EQ(vorn_gchandle_get_target_internal(handle), nullptr);

    void *block = vorn_gc_alloc_fixed(64, vorn_gc_make_root_descr_refs(8), VORN_ROOT_SOURCE_REFLECTION, nullptr,
                                      "metadata test root");
    ASSERT_NE(block, nullptr);
    std::vector<std::string> roots = collector_test::root_descriptions();
    EXPECT_EQ(std::count(roots.begin(), roots.end(), "metadata test root"), 1);
    vorn_gc_free_fixed(block);
    roots = collector_test::root_descriptions();
    EXPECT_EQ(std::count(roots.begin(), roots.end(), "metadata test root"), 0);
}

} // namespace

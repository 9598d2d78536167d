// The metadata tests run on the whole engine started as the host starts it, so on the real
// collector: serial mark-and-sweep, with the GC handles and fixed roots the metadata library makes
// living in the collector's own tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sgen/api/sgen-vorn-alloc.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "sgen/binding/gc-init.h"
#include "sgen/core/sgen-gc-init.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/api/sgen-vorn-gchandles.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/object.h"

namespace {

// The description of every registered root, of every root kind, in no particular order.
std::vector<std::string> root_descriptions()
{
    std::vector<std::string> found;
    for (int type = 0; type < ROOT_TYPE_NUM; ++type)
        sgen_roots_foreach(type, [&](char *, RootRecord *root) { found.push_back(root->msg ? root->msg : ""); });
    return found;
}

TEST(CollectorStart, TheCollectorIsStartedWithTheHostsOptions)
{
    EXPECT_TRUE(sgen_gc_initialized());
    EXPECT_FALSE(sgen_major_collector.is_concurrent);
    EXPECT_FALSE(sgen_major_collector.is_parallel);
}

TEST(CollectorStart, HandlesAndFixedRootsLiveInTheCollectorsTables)
{
    VornError error;
    error_init(&error);
    VornObject *target = vorn_object_new_checked(vorn_defaults.object_class, &error);
    ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    ASSERT_NE(target, nullptr);
    VornGCHandle handle = vorn_gchandle_new_internal(target, false);
    EXPECT_TRUE(sgen_gchandle_is_occupied(vorn_gchandle_to_sgen(handle)));
    EXPECT_EQ(vorn_gchandle_get_target_internal(handle), target);
    vorn_gchandle_free_internal(handle);
    EXPECT_FALSE(sgen_gchandle_is_occupied(vorn_gchandle_to_sgen(handle)));
    EXPECT_EQ(vorn_gchandle_get_target_internal(handle), nullptr);

    void *block = vorn_gc_alloc_fixed(64, vorn_gc_make_root_descr_refs(8), VORN_ROOT_SOURCE_REFLECTION, nullptr,
                                      "metadata test root");
    ASSERT_NE(block, nullptr);
    std::vector<std::string> roots = root_descriptions();
    EXPECT_EQ(std::count(roots.begin(), roots.end(), "metadata test root"), 1);
    vorn_gc_free_fixed(block);
    roots = root_descriptions();
    EXPECT_EQ(std::count(roots.begin(), roots.end(), "metadata test root"), 0);
}

} // namespace

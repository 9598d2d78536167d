// The shadow-graph checker on the runtime core's own object layouts: its plain objects are
// instances of the fixture's Shadow classes, its arrays object[] and ShadowPair[], its strings
// System.String, every vtable and reference descriptor made by the runtime core from the loaded
// classes. Random graphs are checked after every nursery and major collection of the engine
// started as the host starts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "sgen/jit/sgen-jit-engine.h"
#include "sgen/jit/sgen-runtime-classes.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/binding/sgen-finalizer-thread.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/binding/sgen-vorn-gc-icalls.h"
#include "sgen/api/sgen-vorn-info.h"
#include "support/sgen-shadow-graph.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/types/vtable.h"

namespace {

using sgen_jit::fixture_image;
using sgen_jit::in_managed;
using sgen_jit::runtime_shadow_classes;
using sgen_test::ShadowClasses;
using sgen_test::ShadowGraph;

class ShadowRuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(fixture_image(), nullptr); }
};

// The runtime core laid the classes out where the checker reads them (id at word 2, then the
// references, then the payload; struct-array elements of 16 bytes), and its descriptors say
// which hold references.
TEST_F(ShadowRuntimeTest, TheRuntimeLaysTheClassesOutAsTheCheckerReadsThem)
{
    const ShadowClasses &classes = runtime_shadow_classes();
    for (int refs = 0; refs < ShadowClasses::MAX_FIELDS; ++refs)
        for (int payload = 0; payload < ShadowClasses::MAX_FIELDS; ++payload) {
            GCVTable *vtable = classes.plain[refs][payload];
            ASSERT_NE(vtable, nullptr) << refs << payload;
            EXPECT_EQ(vtable->klass->instance_size, 8 * (3 + refs + payload)) << refs << payload;
            EXPECT_EQ(SGEN_DESC_HAS_REFERENCES(sgen_vtable_get_descriptor(vtable)), refs != 0) << refs << payload;
        }
    ASSERT_NE(classes.ref_array, nullptr);
    ASSERT_NE(classes.struct_array, nullptr);
    EXPECT_EQ(vorn_array_element_size(classes.struct_array->klass), 16);
    ASSERT_NE(classes.string, nullptr);
}

// Every collection, nursery or major, leaves each graph as its mirror says; some graphs register
// objects for finalization, which the engine's finalizer thread runs before the check (its
// managed code may allocate and collect, which must not happen in the middle of a check or step).
TEST_F(ShadowRuntimeTest, RandomGraphsMatchTheirShadowAfterEveryCollection)
{
    struct Case {
        uint32_t seed;
        int rounds, grow, cut, major_every, finalize_every;
    } cases[] = {{21, 60, 150, 40, 0, 0}, {22, 60, 400, 200, 3, 7}, {23, 40, 600, 100, 1, 0},
                 {24, 100, 50, 45, 7, 5}, {25, 60, 300, 150, 0, 3}};
    int collections = 0;
    for (const Case &c : cases) {
        in_managed([&] {
            ShadowGraph graph(c.seed, runtime_shadow_classes());
            graph.register_every(c.finalize_every);
            for (int round = 0; round < c.rounds; ++round) {
                graph.grow(c.grow);
                graph.cut(c.cut);
                bool major = c.major_every && round % c.major_every == 0;
                vorn_gc_collect(major ? GENERATION_OLD : GENERATION_NURSERY);
                ++collections;
                if (c.finalize_every)
                    ves_icall_System_GC_WaitForPendingFinalizers();
                std::vector<std::string> errors = graph.check();
                ASSERT_TRUE(errors.empty()) << "seed " << c.seed << " round " << round << ": " << errors.size()
                                            << " differences, first: " << errors[0];
            }
            EXPECT_GT(graph.live_count(), 0u) << c.seed;
        });
    }
    EXPECT_EQ(collections, 320);
}

} // namespace

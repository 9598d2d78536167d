// The fixed order of a load by name on the started engine, call by call: search hooks, the
// requesting context's managed callbacks, the default context's search hooks, the bundle, the
// preload hooks, the Resolving events and the post-load hooks (the engine's own raising the
// managed AssemblyResolve), for neutral and satellite requests in the default and a custom
// context. The tests' recording hooks sit on top of the engine's and the core library's managed
// callbacks find nothing, so each order is seen in full.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "metadata/assembly/assembly-test-support.h"

using assembly_test::log;
using Calls = std::vector<std::string>;

namespace {

struct OrderCase {
    const char *label;
    const char *wanted;
    bool custom_context;
    bool no_postload_search;
    Calls expected;
};

const OrderCase order_cases[] = {
    {"neutral, custom context",
     "Lib",
     true,
     false,
     {"Search(Lib)", "Load(Lib)", "DefaultSearch(Lib)", "Preload(Lib)", "DefaultResolving(Lib)", "Resolving(Lib)",
      "PostLoadSearch(Lib)", "AssemblyResolve(Lib)"}},
    {"neutral, custom context, no post-load search",
     "Lib",
     true,
     true,
     {"Search(Lib)", "Load(Lib)", "DefaultSearch(Lib)", "Preload(Lib)", "DefaultResolving(Lib)", "Resolving(Lib)"}},
    {"neutral, default context",
     "Lib, Culture=neutral",
     false,
     false,
     {"DefaultSearch(Lib)", "Preload(Lib)", "DefaultResolving(Lib)", "PostLoadSearch(Lib)", "AssemblyResolve(Lib)"}},
    {"satellite, custom context",
     "Lib.resources, Culture=fr",
     true,
     false,
     {"Search(Lib.resources)", "Load(Lib.resources)", "ResolveSatellite(Lib.resources)", "Resolving(Lib.resources)",
      "PostLoadSearch(Lib.resources)", "AssemblyResolve(Lib.resources)"}},
    {"satellite, default context",
     "Lib.resources, Culture=fr",
     false,
     false,
     {"DefaultSearch(Lib.resources)", "Preload(Lib.resources)", "ResolveSatellite(Lib.resources)",
      "DefaultResolving(Lib.resources)", "PostLoadSearch(Lib.resources)", "AssemblyResolve(Lib.resources)"}},
    {"core library satellite, no post-load search",
     "System.Private.CoreLib.resources, Culture=fr",
     false,
     false,
     {"DefaultSearch(System.Private.CoreLib.resources)", "Preload(System.Private.CoreLib.resources)",
      "ResolveSatellite(System.Private.CoreLib.resources)", "DefaultResolving(System.Private.CoreLib.resources)"}},
};

class LoadOrder : public ::testing::TestWithParam<OrderCase> {
protected:
    void SetUp() override { assembly_test::prepare(); }
    void TearDown() override { assembly_test::reset(); }
};

TEST_P(LoadOrder, FollowsTheFixedOrder)
{
    const OrderCase &c = GetParam();
    VornAssemblyLoadContext *alc = c.custom_context ? assembly_test::new_context() : vorn_alc_get_default();
    assembly_test::ParsedName wanted(c.wanted);
    VornAssemblyByNameRequest req;
    vorn_assembly_request_prepare_byname(&req, alc);
    req.no_postload_search = c.no_postload_search;
    VornImageOpenStatus status = VORN_IMAGE_IMAGE_INVALID;
    log().clear();
    EXPECT_EQ(vorn_assembly_request_byname(&wanted.aname, &req, &status), nullptr);
    EXPECT_EQ(status, VORN_IMAGE_OK);
    EXPECT_EQ(log(), c.expected) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Requests, LoadOrder, ::testing::ValuesIn(order_cases));

class LoadOrderHits : public ::testing::Test {
protected:
    void SetUp() override { assembly_test::prepare(); }
    void TearDown() override { assembly_test::reset(); }
};

TEST_F(LoadOrderHits, FirstHitEndsTheSearch)
{
    VornAssemblyLoadContext *alc = assembly_test::new_context();
    VornAssembly *c = assembly_test::open_in(alc, assembly_test::fixture("lib/ChainC.dll"));
    ASSERT_NE(c, nullptr);
    // The managed Load callback answers: neither the default context nor the probes are asked.
    VornAssemblyLoadContext *other = assembly_test::new_context();
    assembly_test::set_load_answer([c] { return c; });
    assembly_test::ParsedName wanted("ChainC");
    VornAssemblyByNameRequest req;
    vorn_assembly_request_prepare_byname(&req, other);
    log().clear();
    EXPECT_EQ(vorn_assembly_request_byname(&wanted.aname, &req, nullptr), c);
    EXPECT_EQ(log(), (Calls{"Search(ChainC)", "Load(ChainC)"}));

    // Already in the requesting context: only its search hook is asked.
    vorn_assembly_request_prepare_byname(&req, alc);
    log().clear();
    EXPECT_EQ(vorn_assembly_request_byname(&wanted.aname, &req, nullptr), c);
    EXPECT_EQ(log(), (Calls{"Search(ChainC)"}));
}

TEST_F(LoadOrderHits, ResolvingEventAnswersAfterTheProbesMiss)
{
    VornAssembly *b = assembly_test::open_in(assembly_test::new_context(), assembly_test::fixture("lib/ChainB.dll"));
    ASSERT_NE(b, nullptr);
    assembly_test::set_resolving_answer([b](bool default_context) { return default_context ? nullptr : b; });
    // A name no context holds and no probe finds.
    assembly_test::ParsedName wanted("Phantom");
    VornAssemblyByNameRequest req;
    vorn_assembly_request_prepare_byname(&req, assembly_test::new_context());
    log().clear();
    EXPECT_EQ(vorn_assembly_request_byname(&wanted.aname, &req, nullptr), b);
    EXPECT_EQ(log(), (Calls{"Search(Phantom)", "Load(Phantom)", "DefaultSearch(Phantom)", "Preload(Phantom)",
                            "DefaultResolving(Phantom)", "Resolving(Phantom)"}));
}

TEST_F(LoadOrderHits, RetargetableNameIsLookedUpAsVersionFour)
{
    // The name the managed Resolving event was raised with.
    std::string text;
    assembly_test::set_resolving_answer([&text](bool) {
        text = assembly_test::last_callback_name();
        return static_cast<VornAssembly *>(nullptr);
    });
    assembly_test::ParsedName wanted("Lib, Version=2.1.0.0, Culture=neutral, PublicKeyToken=null, Retargetable=Yes");
    VornAssemblyByNameRequest req;
    vorn_assembly_request_prepare_byname(&req, vorn_alc_get_default());
    EXPECT_EQ(vorn_assembly_request_byname(&wanted.aname, &req, nullptr), nullptr);
    ASSERT_FALSE(text.empty());
    assembly_test::ParsedName seen_name(text.c_str());
    const VornAssemblyName &seen = seen_name.aname;
    EXPECT_STREQ(seen.name, "Lib");
    EXPECT_EQ(seen.major, 4);
    EXPECT_EQ(seen.minor, 0);
    EXPECT_EQ(seen.build, 0);
    EXPECT_EQ(seen.revision, 0);
    EXPECT_EQ(seen.flags & VORN_ASSEMBLYREF_RETARGETABLE, 0u);
    // The caller's record is left as it was.
    EXPECT_EQ(wanted.aname.major, 2);
    EXPECT_NE(wanted.aname.flags & VORN_ASSEMBLYREF_RETARGETABLE, 0u);
}

TEST_F(LoadOrderHits, LoadedInternalAsksOnlyTheSearchHooks)
{
    VornAssemblyLoadContext *alc = assembly_test::new_context();
    VornAssembly *c = assembly_test::open_in(alc, assembly_test::fixture("lib/ChainC.dll"));
    ASSERT_NE(c, nullptr);
    assembly_test::ParsedName wanted("chainc, Version=3.0.0.0, Culture=neutral, PublicKeyToken=null, Retargetable=Yes");
    log().clear();
    // Retargeted to 4.0.0.0; the context's search compares names without versions.
    EXPECT_EQ(vorn_assembly_loaded_internal(alc, &wanted.aname), c);
    EXPECT_EQ(log(), (Calls{"Search(chainc)"}));
    assembly_test::ParsedName other("Missing");
    EXPECT_EQ(vorn_assembly_loaded_internal(alc, &other.aname), nullptr);
}

} // namespace

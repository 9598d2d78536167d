// Friend assemblies and the JIT-optimizer answer from an assembly's attributes, read from IL
// fixtures through the engine's attribute lists: which classes count, blobs that give no
// friend, keys kept with the names, computing once, and the later DebuggableAttribute winning.
// The answer before the core library is loaded is asked in an engine a child process starts.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "metadata/assembly/assembly-friends.h"
#include "metadata/assembly/assembly-test-support.h"
#include "metadata/class/class-services.h"

namespace {

std::vector<std::string> names(GSList *list)
{
    std::vector<std::string> out;
    for (GSList *l = list; l; l = l->next)
        out.push_back(static_cast<VornAssemblyName *>(l->data)->name);
    return out;
}

class Friends : public ::testing::Test {
protected:
    void SetUp() override
    {
        assembly_test::prepare();
        ASSERT_NE(vorn_assembly_load_corlib(), nullptr);
        assembly_test::set_probe_dirs({assembly_test::corelib_dir(), assembly_test::fixture("attrs")});
    }
    void TearDown() override { assembly_test::reset(); }

    // Each fixture is loaded once per process, into the default context.
    static VornAssembly *fixture(const std::string &name)
    {
        VornAssembly *assembly =
            assembly_test::open_in(vorn_alc_get_default(), assembly_test::fixture("attrs/" + name + ".dll"));
        EXPECT_NE(assembly, nullptr) << name;
        return assembly;
    }
};

TEST_F(Friends, InternalsVisibleToFromTheCoreLibraryAndIgnoresAccessChecksToFromAnywhere)
{
    VornAssembly *assembly = fixture("Friends");
    ASSERT_NE(assembly, nullptr);
    vorn_assembly_load_friends(assembly);
    ASSERT_TRUE(assembly->friend_assembly_names_inited);
    // Each name goes to the head of its list; the class of that name defined by the assembly
    // itself names no friend.
    EXPECT_EQ(names(assembly->friend_assembly_names), (std::vector<std::string>{"Keyed", "Second", "First"}));
    EXPECT_EQ(names(assembly->ignores_checks_assembly_names), (std::vector<std::string>{"Target"}));
    auto *keyed = static_cast<VornAssemblyName *>(assembly->friend_assembly_names->data);
    EXPECT_NE(keyed->public_key, nullptr) << "the key is kept with a friend name";
    EXPECT_EQ(std::strlen(keyed->public_key_token), 16u);
    auto *second = static_cast<VornAssemblyName *>(assembly->friend_assembly_names->next->data);
    EXPECT_STREQ(second->public_key_token, "0123456789abcdef");

    // Computed once: the lists are kept, not rebuilt.
    GSList *friends = assembly->friend_assembly_names;
    vorn_assembly_load_friends(assembly);
    EXPECT_EQ(assembly->friend_assembly_names, friends);
}

TEST_F(Friends, MalformedBlobsGiveNoFriend)
{
    VornAssembly *assembly = fixture("FriendsMalformed");
    ASSERT_NE(assembly, nullptr);
    vorn_assembly_load_friends(assembly);
    EXPECT_EQ(names(assembly->friend_assembly_names), (std::vector<std::string>{"Good"}));
    EXPECT_EQ(assembly->ignores_checks_assembly_names, nullptr);
}

TEST_F(Friends, NoAttributesMarksTheListsReady)
{
    VornAssembly *assembly = assembly_test::open_in(vorn_alc_get_default(), assembly_test::fixture("lib/ChainC.dll"));
    ASSERT_NE(assembly, nullptr);
    vorn_assembly_load_friends(assembly);
    EXPECT_TRUE(assembly->friend_assembly_names_inited);
    EXPECT_EQ(assembly->friend_assembly_names, nullptr);
    EXPECT_EQ(assembly->ignores_checks_assembly_names, nullptr);
}

struct OptimizerCase {
    const char *assembly;
    bool disabled;
};
const OptimizerCase optimizer_cases[] = {
        {"Friends", false},         // no DebuggableAttribute
        {"DebugModes", true},       // modes with DisableOptimizations
        {"DebugLaterBools", false}, // modes 0x107, then (true, false)
        {"DebugBools", true},       // (false, true)
        {"DebugLaterModes", false}, // (false, true), then modes 0x002
        {"DebugBadProlog", true},   // modes 0x100, then a blob without the prolog, skipped
        {"DebugShortModes", false}, // a modes blob too short for its constructor, skipped
        {"DebugElsewhere", false},  // a class of that name outside the core library
};

TEST_F(Friends, LaterDebuggableAttributeWins)
{
    for (const OptimizerCase &c : optimizer_cases) {
        VornAssembly *assembly = fixture(c.assembly);
        ASSERT_NE(assembly, nullptr);
        EXPECT_EQ(vorn_assembly_is_jit_optimizer_disabled(assembly), c.disabled) << c.assembly;
        EXPECT_TRUE(assembly->jit_optimizer_disabled_inited) << c.assembly;
        EXPECT_EQ(vorn_assembly_is_jit_optimizer_disabled(assembly), c.disabled) << c.assembly;
    }
}

// The fixtures opened while the core library was being loaded, before the runtime core's hooks
// were installed, and whether each answered "not disabled" then.
VornAssembly *early_assemblies[sizeof(optimizer_cases) / sizeof(optimizer_cases[0])];
bool early_answers_ok = true;
bool core_library_loading_seen;

void answer_before_the_core_library(VornAssemblyLoadContext *alc, VornAssembly *, void *, VornError *)
{
    if (core_library_loading_seen)
        return;
    core_library_loading_seen = true;
    early_answers_ok = vorn_get_corlib() == nullptr;
    for (size_t i = 0; i < sizeof(optimizer_cases) / sizeof(optimizer_cases[0]); i++) {
        std::string path = assembly_test::fixture(std::string("attrs/") + optimizer_cases[i].assembly + ".dll");
        early_assemblies[i] = assembly_test::open_in(alc, path);
        early_answers_ok = early_answers_ok && early_assemblies[i] &&
                           !vorn_assembly_is_jit_optimizer_disabled(early_assemblies[i]) &&
                           early_assemblies[i]->jit_optimizer_disabled_inited;
    }
}

// Runs only in the fresh process the next test starts: a load hook installed before start-up
// sees the core library's own load, when no core library is known yet.
TEST(AssemblyStartChild, OptimizerAnswersWithoutACoreLibrary)
{
    if (!assembly_test::is_start_child("optimizer-early"))
        GTEST_SKIP() << "runs as a child of WithoutACoreLibraryNothingDisablesOptimisation";
    vorn_install_assembly_load_hook_v2(answer_before_the_core_library, nullptr, false);
    assembly_test::start_engine_with({{"TRUSTED_PLATFORM_ASSEMBLIES", VORN_CORELIB_DLL}});
    int failures = 0;
    if (!core_library_loading_seen || !early_answers_ok) {
        printf("no answer without a core library: seen %d, answers %d\n", core_library_loading_seen, early_answers_ok);
        failures++;
    }
    for (size_t i = 0; core_library_loading_seen && i < sizeof(optimizer_cases) / sizeof(optimizer_cases[0]); i++) {
        VornAssembly *assembly = early_assemblies[i];
        if (!assembly)
            continue;
        // Cached: the core library is known now, but the answer computed without it stays.
        bool cached = vorn_assembly_is_jit_optimizer_disabled(assembly);
        // A fresh answer reads the attributes.
        assembly->jit_optimizer_disabled_inited = 0;
        bool fresh = vorn_assembly_is_jit_optimizer_disabled(assembly);
        if (cached || fresh != optimizer_cases[i].disabled) {
            printf("%s: cached %d, fresh %d\n", optimizer_cases[i].assembly, cached, fresh);
            failures++;
        }
    }
    fflush(stdout);
    _exit(failures ? 1 : 0);
}

TEST_F(Friends, WithoutACoreLibraryNothingDisablesOptimisation)
{
    assembly_test::ChildRun run =
        assembly_test::run_start_child("optimizer-early", "OptimizerAnswersWithoutACoreLibrary");
    EXPECT_EQ(run.exit_code, 0) << run.output;
}

} // namespace

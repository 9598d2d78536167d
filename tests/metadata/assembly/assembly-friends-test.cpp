// Friend assemblies and the JIT-optimizer answer from an assembly's attributes, read from IL
// fixtures through the engine's attribute lists: which classes count, blobs that give no
// friend, keys kept with the names, computing once, and the later DebuggableAttribute winning.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "metadata/assembly-friends.h"
#include "metadata/assembly/assembly-test-support.h"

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
        VornAssembly *corlib = assembly_test::load_corlib();
        if (!corlib)
            GTEST_SKIP() << "core library not built";
        runtime_double::fill_defaults(corlib->image);
        assembly_test::set_probe_dirs({assembly_test::corelib_dir(), assembly_test::fixture("attrs")});
    }
    void TearDown() override
    {
        runtime_double::clear_defaults();
        assembly_test::reset();
    }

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

TEST_F(Friends, LaterDebuggableAttributeWins)
{
    struct Case {
        const char *assembly;
        bool disabled;
    } cases[] = {
        {"Friends", false},         // no DebuggableAttribute
        {"DebugModes", true},       // modes with DisableOptimizations
        {"DebugLaterBools", false}, // modes 0x107, then (true, false)
        {"DebugBools", true},       // (false, true)
        {"DebugLaterModes", false}, // (false, true), then modes 0x002
        {"DebugBadProlog", true},   // modes 0x100, then a blob without the prolog, skipped
        {"DebugShortModes", false}, // a modes blob too short for its constructor, skipped
        {"DebugElsewhere", false},  // a class of that name outside the core library
    };
    for (const Case &c : cases) {
        VornAssembly *assembly = fixture(c.assembly);
        ASSERT_NE(assembly, nullptr);
        EXPECT_EQ(vorn_assembly_is_jit_optimizer_disabled(assembly), c.disabled) << c.assembly;
        EXPECT_TRUE(assembly->jit_optimizer_disabled_inited) << c.assembly;
        // Cached: without a core library the attributes would no longer count.
        runtime_double::clear_defaults();
        EXPECT_EQ(vorn_assembly_is_jit_optimizer_disabled(assembly), c.disabled) << c.assembly;
        runtime_double::fill_defaults(vorn_assembly_load_corlib()->image);
    }
}

TEST_F(Friends, WithoutACoreLibraryNothingDisablesOptimisation)
{
    VornAssembly *assembly = fixture("DebugBools");
    ASSERT_NE(assembly, nullptr);
    // A fresh answer for the assembly (another test may have cached one).
    assembly->jit_optimizer_disabled_inited = 0;
    runtime_double::clear_defaults();
    EXPECT_FALSE(vorn_assembly_is_jit_optimizer_disabled(assembly));
    assembly->jit_optimizer_disabled_inited = 0;
    runtime_double::fill_defaults(vorn_assembly_load_corlib()->image);
    EXPECT_TRUE(vorn_assembly_is_jit_optimizer_disabled(assembly));
}

} // namespace

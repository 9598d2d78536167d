// Friend assemblies and the JIT-optimizer answer from an assembly's attributes: which classes
// count, blobs that give no friend, keys kept with the names, computing once, and the later
// DebuggableAttribute winning.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "metadata/assembly-friends.h"
#include "metadata/assembly/assembly-test-support.h"
#include "metadata/assembly/friends-services-double.h"

using friends_double::Attr;
using friends_double::FakeClass;

namespace {

VornImage *const CORLIB = reinterpret_cast<VornImage *>(0x2000);
VornImage *const OTHER = reinterpret_cast<VornImage *>(0x3000);

FakeClass ivt{"InternalsVisibleToAttribute", "System.Runtime.CompilerServices", CORLIB, false};
FakeClass ivt_elsewhere{"InternalsVisibleToAttribute", "System.Runtime.CompilerServices", OTHER, false};
FakeClass ignores_own{"IgnoresAccessChecksToAttribute", "System.Runtime.CompilerServices", OTHER, false};
FakeClass debuggable{"DebuggableAttribute", "System.Diagnostics", CORLIB, false};
FakeClass modes{"DebuggingModes", "System.Diagnostics", CORLIB, true};

std::vector<uint8_t> string_blob(const std::string &text)
{
    std::vector<uint8_t> blob{0x01, 0x00};
    if (text.size() < 0x80) {
        blob.push_back(static_cast<uint8_t>(text.size()));
    } else {
        blob.push_back(static_cast<uint8_t>(0x80 | (text.size() >> 8)));
        blob.push_back(static_cast<uint8_t>(text.size() & 0xFF));
    }
    blob.insert(blob.end(), text.begin(), text.end());
    blob.push_back(0);
    blob.push_back(0);
    return blob;
}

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
        friends_double::set_corlib(CORLIB);
        memset(&assembly, 0, sizeof(assembly));
        assembly.aname.name = "Host";
        string_type.type = VORN_TYPE_STRING;
        bool_type.type = VORN_TYPE_BOOLEAN;
        modes_type.type = VORN_TYPE_VALUETYPE;
        modes_type.data.klass = friends_double::as_class(&modes);
    }
    void TearDown() override
    {
        friends_double::set_attributes({});
        for (GSList *list : {assembly.friend_assembly_names, assembly.ignores_checks_assembly_names}) {
            for (GSList *l = list; l; l = l->next)
                free_assembly_name_item(l->data, nullptr);
            vorneg_g_slist_free(list);
        }
    }

    VornMethod *string_ctor(FakeClass *klass) { return friends_double::new_ctor(klass, {&string_type}); }

    VornAssembly assembly;
    VornType string_type{}, bool_type{}, modes_type{};
};

TEST_F(Friends, InternalsVisibleToFromTheCoreLibraryAndIgnoresAccessChecksToFromAnywhere)
{
    std::string keyed = "Keyed, PublicKey=0602000000240000525341310004000001000100";
    for (int i = 0; i < 128; i++)
        keyed += "ab";
    friends_double::set_attributes({
        {string_ctor(&ivt), string_blob("First")},
        {string_ctor(&ivt_elsewhere), string_blob("NotAFriend")},
        {string_ctor(&ivt), string_blob("Second, PublicKeyToken=0123456789abcdef")},
        {string_ctor(&ignores_own), string_blob("Target")},
        {string_ctor(&ivt), string_blob(keyed)},
        {nullptr, string_blob("NoConstructor")},
    });
    vorn_assembly_load_friends(&assembly);
    ASSERT_TRUE(assembly.friend_assembly_names_inited);
    // Each name goes to the head of its list.
    EXPECT_EQ(names(assembly.friend_assembly_names), (std::vector<std::string>{"Keyed", "Second", "First"}));
    EXPECT_EQ(names(assembly.ignores_checks_assembly_names), (std::vector<std::string>{"Target"}));
    auto *keyed_name = static_cast<VornAssemblyName *>(assembly.friend_assembly_names->data);
    EXPECT_NE(keyed_name->public_key, nullptr) << "the key is kept with a friend name";
    EXPECT_EQ(std::strlen(keyed_name->public_key_token), 16u);
    EXPECT_EQ(friends_double::lists_freed(), 1);

    // Computed once: a changed attribute list is not read again.
    friends_double::set_attributes({{string_ctor(&ivt), string_blob("Late")}});
    vorn_assembly_load_friends(&assembly);
    EXPECT_EQ(names(assembly.friend_assembly_names).size(), 3u);
}

TEST_F(Friends, MalformedBlobsGiveNoFriend)
{
    std::vector<uint8_t> null_string{0x01, 0x00, 0xFF, 0x00, 0x00};
    std::vector<uint8_t> three_bytes{0x01, 0x00, 0x00};
    std::vector<uint8_t> bad_prolog = string_blob("Lib");
    bad_prolog[0] = 0x02;
    std::vector<uint8_t> too_long{0x01, 0x00, 0x20, 'L', 'i', 'b'};
    std::vector<uint8_t> unparsable = string_blob("a/b");
    friends_double::set_attributes({{string_ctor(&ivt), null_string},
                                    {string_ctor(&ivt), three_bytes},
                                    {string_ctor(&ivt), bad_prolog},
                                    {string_ctor(&ivt), too_long},
                                    {string_ctor(&ivt), unparsable},
                                    {string_ctor(&ivt), string_blob("Good")}});
    vorn_assembly_load_friends(&assembly);
    EXPECT_EQ(names(assembly.friend_assembly_names), (std::vector<std::string>{"Good"}));
}

TEST_F(Friends, NoAttributesMarksTheListsReady)
{
    vorn_assembly_load_friends(&assembly);
    EXPECT_TRUE(assembly.friend_assembly_names_inited);
    EXPECT_EQ(assembly.friend_assembly_names, nullptr);
}

std::vector<uint8_t> modes_blob(uint32_t modes)
{
    return {0x01, 0x00, uint8_t(modes), uint8_t(modes >> 8), uint8_t(modes >> 16), uint8_t(modes >> 24), 0, 0};
}

TEST_F(Friends, LaterDebuggableAttributeWins)
{
    VornMethod *by_modes = friends_double::new_ctor(&debuggable, {&modes_type});
    VornMethod *by_bools = friends_double::new_ctor(&debuggable, {&bool_type, &bool_type});
    struct Case {
        std::vector<Attr> attrs;
        bool disabled;
    } cases[] = {
        {{}, false},
        {{{by_modes, modes_blob(0x100)}}, true},
        {{{by_modes, modes_blob(0x107)}, {by_bools, {0x01, 0x00, 0x01, 0x00, 0, 0}}}, false},
        {{{by_bools, {0x01, 0x00, 0x00, 0x01, 0, 0}}}, true},
        {{{by_bools, {0x01, 0x00, 0x00, 0x01, 0, 0}}, {by_modes, modes_blob(0x002)}}, false},
        // Blobs without the prolog or too short for their constructor are skipped.
        {{{by_modes, modes_blob(0x100)}, {by_bools, {0x02, 0x00, 0x00, 0x00}}}, true},
        {{{by_modes, {0x01, 0x00, 0x00, 0x01}}}, false},
        // Another class of that name outside the core library does not count.
        {{{friends_double::new_ctor(&ivt_elsewhere, {&bool_type, &bool_type}), {0x01, 0x00, 0x00, 0x01, 0, 0}}},
         false},
    };
    for (Case &c : cases) {
        memset(&assembly, 0, sizeof(assembly));
        friends_double::set_attributes(c.attrs);
        EXPECT_EQ(vorn_assembly_is_jit_optimizer_disabled(&assembly), c.disabled);
        EXPECT_TRUE(assembly.jit_optimizer_disabled_inited);
        // Cached: the list is not read again.
        friends_double::set_attributes({{by_modes, modes_blob(c.disabled ? 0 : 0x100)}});
        EXPECT_EQ(vorn_assembly_is_jit_optimizer_disabled(&assembly), c.disabled);
    }
}

TEST_F(Friends, WithoutACoreLibraryNothingDisablesOptimisation)
{
    friends_double::set_corlib(nullptr);
    friends_double::set_attributes({{friends_double::new_ctor(&debuggable, {&bool_type, &bool_type}),
                                     {0x01, 0x00, 0x00, 0x01, 0, 0}}});
    EXPECT_FALSE(vorn_assembly_is_jit_optimizer_disabled(&assembly));
}

} // namespace

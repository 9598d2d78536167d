// The handle-style wrapper rule: handles the body makes are released, a failing body's error
// becomes the thread's pending exception, a returned handle is read before its frame goes, the
// helper family puts objects into handles; and the table's filled entries reach their bodies.
#include <gtest/gtest.h>

#include <string>

#include "icall-test-support.h"
#include "icall/reflection/icall-reflection-bodies.h"
#include "icall/core/icall-table.h"
#include "icall/registry/icall-wrappers.h"
#include "icall/registry/icall.h"
#include "metadata/class/class-internals.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/metadata-update.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/handle-stack.h"

using namespace icall_test;

namespace {

// A string held and pinned by a handle of the collector for the whole process, so that the
// bodies may compare against its address.
VornObject *the_object()
{
    // The lambda runs once, on the first call, so every later call returns the same address and
    // comparing against it is meaningful. The gchandle is dropped on purpose: nothing frees it,
    // which keeps the address valid until the process ends.
    static VornObject *obj = [] {
        VornObject *str = new_string("kept");
        vorn_gchandle_new(str, true);
        return str;
    }();
    return obj;
}

// Every handle holds the same object, so the result does not depend on which one comes last. A
// count of 0 returns a null handle, which the wrapper must turn into a null object without reading
// through it.
VornObject **many_handles(int32_t count, VornError *)
{
    VornObject **last = nullptr;
    for (int32_t i = 0; i < count; i++)
        last = vorn_handle_new(the_object(), nullptr);
    return last;
}

// Checks that the argument handle arrives unchanged, then fails the usual way: the error is set
// and the return value is null.
VornObject **failing(VornObject **arg, VornError *error)
{
    EXPECT_EQ(*arg, the_object());
    vorn_error_set_argument(error, "arg", "the body failed");
    return nullptr;
}

// Unlike many_handles(0), this returns a real handle whose slot holds null.
VornObject **null_in_handle(VornError *) { return vorn_handle_new(nullptr, nullptr); }

// Gives back extra only when the object really arrived, so a caller must pass something other than
// -1 to tell the two answers apart.
int32_t takes_a_handle(VornObject **obj, int32_t extra, VornError *)
{
    // A helper-family wrapper hands the object over in a slot of the handle stack.
    return obj && *obj == the_object() ? extra : -1;
}

void void_body(int32_t *out, VornError *) { *out = 7; }

class IcallWrappers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_icall(); }
    // Discards an exception left pending on this thread, which a later check would otherwise blame
    // on the wrong test.
    void SetUp() override { take_pending_exception(nullptr); }
};

TEST_F(IcallWrappers, HandlesTheBodyMakesAreReleased)
{
    // The counts run from no handle at all up to 300. handle_count adds up the chunks from bottom
    // to top, so the comparison also holds when the handles spread over more than one chunk.
    for (int32_t count : {0, 1, 125, 126, 300}) {
        const size_t before = handle_count();
        VornObject *result = VornIcallRaw<many_handles>::call(count);
        EXPECT_EQ(result, count ? the_object() : nullptr) << count;
        EXPECT_EQ(handle_count(), before) << count;
        EXPECT_FALSE(take_pending_exception(nullptr));
    }
}

TEST_F(IcallWrappers, AFailingBodyLeavesItsErrorPending)
{
    // The address of this local serves as the handle. That works because the object is pinned and
    // cannot move while only a native variable refers to it.
    VornObject *slot = the_object();
    EXPECT_EQ(VornIcallRaw<failing>::call(&slot), nullptr);
    std::string message;
    ASSERT_TRUE(take_pending_exception(&message));
    // rfind with position 0 is a prefix test, so text that follows the body's own message is
    // accepted.
    EXPECT_EQ(message.rfind("the body failed", 0), 0u) << message;
}

TEST_F(IcallWrappers, AHandleHoldingNullGivesNull)
{
    EXPECT_EQ(VornIcallRaw<null_in_handle>::call(), nullptr);
    EXPECT_FALSE(take_pending_exception(nullptr));
}

TEST_F(IcallWrappers, HelperFamilyWrappersPutObjectsIntoHandles)
{
    const size_t before = handle_count();
    // This wrapper takes the object itself, whereas VornIcallRaw is given the handle. 42 comes
    // back only if the body found the object in its slot.
    EXPECT_EQ(VornIcallHelper<takes_a_handle>::call(the_object(), 42), 42);
    EXPECT_EQ(handle_count(), before);
    int32_t out = 0;
    VornIcallRaw<void_body>::call(&out);
    EXPECT_EQ(out, 7);
}

TEST_F(IcallWrappers, TokenGettersShareOneWrapper)
{
    const VornIcallStaticTable *table = vorn_icall_static_table();
    // The last two rows spell the method name differently but must still lead to the same wrapper.
    const char *const getters[][2] = {
        {"System.Reflection.RuntimeConstructorInfo", "get_metadata_token"},
        {"System.Reflection.RuntimeEventInfo", "get_metadata_token"},
        {"System.Reflection.RuntimeFieldInfo", "get_metadata_token"},
        {"System.Reflection.RuntimeMethodInfo", "get_metadata_token"},
        {"System.Reflection.RuntimePropertyInfo", "get_metadata_token"},
        {"System.Reflection.RuntimeParameterInfo", "GetMetadataToken"},
        {"System.Reflection.RuntimeModule", "get_MetadataToken"},
    };
    for (const auto &g : getters) {
        int index = vorn_icall_table_find(table, g[0], g[1]);
        // The index is used on the parallel arrays functions and flags, so a negative answer has
        // to stop the test here.
        ASSERT_GE(index, 0) << g[0];
        EXPECT_EQ(reinterpret_cast<void *>(table->functions[index]),
                  reinterpret_cast<void *>(&ves_icall_reflection_get_token_raw))
            << g[0];
        EXPECT_EQ(table->flags[index], VORN_ICALL_TAKES_HANDLES);
    }
}

TEST_F(IcallWrappers, TheLookupReachesATokenGetter)
{
    VornClass *method_info = find_class(load_corlib(), "System.Reflection", "RuntimeMethodInfo");
    VornMethod *getter = find_method(method_info, "get_metadata_token");
    ASSERT_NE(getter, nullptr);
    bool handles = false;
    // The cast fixes the prototype that raw is called with. The address check below must therefore
    // stay ahead of the first call.
    auto *raw = reinterpret_cast<uint32_t (*)(VornObject **)>(
        vorn_lookup_internal_call_full(getter, false, &handles, nullptr));
    ASSERT_EQ(reinterpret_cast<void *>(raw), reinterpret_cast<void *>(&ves_icall_reflection_get_token_raw));
    EXPECT_TRUE(handles);
    VornError error;
    error_init(&error);
    // The getter is asked about its own method object, so the expected token is the getter's own.
    VornObject **object = vorn_method_get_object_handle(getter, method_info, &error);
    EXPECT_EQ(raw(object), getter->token);
    VornObject *text = new_string("not a member");
    // A string is no member: the wrapper returns 0 and leaves the reason as a pending exception.
    EXPECT_EQ(raw(&text), 0u);
    std::string message;
    ASSERT_TRUE(take_pending_exception(&message));
    EXPECT_EQ(message.rfind("MetadataToken is not supported for type 'System.String'", 0), 0u) << message;
}

TEST_F(IcallWrappers, HotReloadCapabilitiesAreAString)
{
    VornObject *capabilities = ves_icall_System_Reflection_Metadata_MetadataUpdater_GetApplyUpdateCapabilities_raw();
    EXPECT_EQ(string_text(capabilities), vorn_enc_capabilities());
}

} // namespace

// Patch request lists, token records and the printed form of requests.
#include <gtest/gtest.h>

#include <string>

#include "eglib/glib.h"
#include "engine/patch/patch-resolve.h"
#include "engine/tramp/tramp-support.h"
#include "icall/registry/jit-icall-reg.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"

namespace {

// Checks the helpers that build and describe patch requests, without resolving any. Requests are
// linked newest first and belong to whoever holds the list, token records belong to a memory pool,
// and the printed form is read back by capturing standard output. Most payloads here are markers
// or made-up addresses that are stored and compared, so the runtime is started just for the class
// name test.
TEST(PatchResolve, ListPrependKeepsOrderAndFields)
{
    VornJumpInfo *list = nullptr;
    int marker = 0;
    list = vorn_patch_info_list_prepend(list, 4, VORN_PATCH_INFO_ABS, &marker);
    list = vorn_patch_info_list_prepend(list, 9, VORN_PATCH_INFO_IID, nullptr);
    ASSERT_NE(list, nullptr);
    // Offset 4 was added first and 9 second, so 9 is now at the head and 4 follows it.
    EXPECT_EQ(list->ip.i, 9);
    EXPECT_EQ(list->type, VORN_PATCH_INFO_IID);
    EXPECT_EQ(list->relocation, 0);
    ASSERT_NE(list->next, nullptr);
    EXPECT_EQ(list->next->ip.i, 4);
    EXPECT_EQ(list->next->data.target, &marker);
    EXPECT_EQ(list->next->next, nullptr);
    // The second node goes first, because its address is read from the head, which must still be
    // valid at that point.
    vorneg_g_free(list->next);
    vorneg_g_free(list);
}

TEST(PatchResolve, TokenRecordsCopyTheContext)
{
    VornMemPool *pool = vorn_mempool_new();
    auto *image = reinterpret_cast<VornImage *>(0x1000);
    VornJumpInfoToken *plain = vorn_jump_info_token_new(pool, image, 0x06000001);
    EXPECT_EQ(plain->image, image);
    EXPECT_EQ(plain->token, 0x06000001u);
    EXPECT_EQ(plain->has_context, 0);
    // Both instance pointers differ from each other and from zero, so a copy that swaps them or
    // drops one is noticed.
    VornGenericContext context{reinterpret_cast<VornGenericInst *>(0x20), reinterpret_cast<VornGenericInst *>(0x30)};
    VornJumpInfoToken *with = vorn_jump_info_token_new2(pool, image, 0x0A000002, &context);
    EXPECT_EQ(with->has_context, 1);
    EXPECT_EQ(with->context.class_inst, context.class_inst);
    EXPECT_EQ(with->context.method_inst, context.method_inst);
    // A null context is allowed and gives the same result as the constructor without a context.
    EXPECT_EQ(vorn_jump_info_token_new2(pool, image, 1, nullptr)->has_context, 0);
    // The token records were allocated from the pool and end with it, so none is freed separately
    // or used after this line.
    vorn_mempool_destroy(pool);
}

std::string printed(const VornJumpInfo &ji)
{
    testing::internal::CaptureStdout();
    vorn_print_ji(&ji);
    // The printer writes through C stdio, so the buffer is flushed before the captured text is
    // read; otherwise part of it could be missing.
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(PatchResolve, PrintedForms)
{
    VornJumpInfo ji{};
    const struct {
        VornJumpInfoType type;
        const char *text;
    } plain[] = {{VORN_PATCH_INFO_BB, "[BB]"}, {VORN_PATCH_INFO_SFLDA, "[SFLDA]"},
                 {VORN_PATCH_INFO_GSHARED_METHOD_INFO, "[GSHARED_METHOD_INFO]"}};
    for (const auto &c : plain) {
        ji.type = c.type;
        EXPECT_EQ(printed(ji), c.text);
    }
    ji.type = VORN_PATCH_INFO_JIT_ICALL_ID;
    ji.data.jit_icall_id = VORN_JIT_ICALL_vorn_ckfinite;
    // The printed name comes from the registry, so the helper has to be registered before
    // printing. Its address can be null because it is not called.
    vorn_register_jit_icall_info(&vorn_jit_icall_info[VORN_JIT_ICALL_vorn_ckfinite], nullptr, "vorn_ckfinite", nullptr,
                                 true, "vorn_ckfinite");
    EXPECT_EQ(printed(ji), "[JIT_ICALL vorn_ckfinite]");
}

TEST(PatchResolve, PrintedClassNames)
{
    tramp_test::start_runtime();
    VornJumpInfo ji{};
    const struct {
        VornClass *klass;
        const char *name;
    } cases[] = {{vorn_defaults.array_class, "System.Array"},
                 {vorn_defaults.string_class, "string"},
                 {vorn_defaults.object_class, "object"}};
    for (const auto &c : cases) {
        ASSERT_NE(c.klass, nullptr) << c.name;
        // Both kinds keep the class pointer as payload, so it is set once and just the type
        // changes between the two checks.
        ji.data.target = c.klass;
        ji.type = VORN_PATCH_INFO_CLASS;
        EXPECT_EQ(printed(ji), std::string("[CLASS ") + c.name + "]");
        ji.type = VORN_PATCH_INFO_VTABLE;
        EXPECT_EQ(printed(ji), std::string("[VTABLE ") + c.name + "]");
    }
}

TEST(PatchResolveDeathTest, JitIcallIdBeyondTheTableIsFatal)
{
    VornJumpInfo ji{};
    ji.type = VORN_PATCH_INFO_JIT_ICALL_ID;
    // The count is one past the last valid id, which makes it the smallest index that the table's
    // range check must refuse.
    ji.data.jit_icall_id = VORN_JIT_ICALL_count;
    EXPECT_DEATH(vorn_print_ji(&ji), "index < VORN_JIT_ICALL_count");
}

} // namespace

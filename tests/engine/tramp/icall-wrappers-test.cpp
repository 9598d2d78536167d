// The entry compiled code takes into a helper call: a helper registered without wrapper is called
// directly; otherwise the first request without compiling gives a JIT trampoline to the wrapper,
// the same one each time, and a compiling request stores the wrapper's code in the entry. Only
// the interruption checkpoint's wrapper skips the pending-exception check after its call.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/helpers/icall-wrappers.h"
#include "engine/tramp/tramp-support.h"
#include "icall/registry/jit-icall-reg.h"
#include "metadata/class/class-internals.h"
#include "metadata/il/method-header.h"
#include "metadata/il/opcodes.h"

namespace {

VornJitICallInfo *entry(VornJitICallId id)
{
    tramp_test::start_runtime();
    return vorn_find_jit_icall_info(id);
}

// How many times the wrapper's IL calls the helper with the given id (engine opcode and its id).
int calls_to(VornMethod *wrapper, VornJitICallId id)
{
    const VornMethodHeader *header = reinterpret_cast<VornMethodWrapper *>(wrapper)->header;
    const uint8_t op[2] = {VORN_CEE_PREFIX_INTERNAL, static_cast<uint8_t>(VORN_CEE_VORN_ICALL - VORN_CEE_INTERNAL_FIRST)};
    int count = 0;
    for (uint32_t i = 0; i + 6 <= header->code_size; i++) {
        int32_t operand;
        memcpy(&operand, header->code + i + 2, 4);
        if (memcmp(header->code + i, op, 2) == 0 && operand == static_cast<int32_t>(id))
            count++;
    }
    return count;
}

TEST(IcallWrappers, AHelperWithoutWrapperIsCalledDirectly)
{
    VornJitICallInfo *info = entry(VORN_JIT_ICALL_vorn_domain_get);
    ASSERT_NE(info->func, nullptr);
    EXPECT_EQ(info->wrapper, info->func);
    EXPECT_EQ(vorn_icall_get_wrapper_full(info, false), info->func);
    EXPECT_EQ(vorn_icall_get_wrapper_full(info, true), info->func);
}

TEST(IcallWrappers, RequestsWithoutCompilingShareOneTrampoline)
{
    VornJitICallInfo *info = entry(VORN_JIT_ICALL_vorn_throw_platform_not_supported);
    ASSERT_NE(info->func, nullptr);
    ASSERT_EQ(info->wrapper, nullptr) << "nothing has compiled this helper's wrapper yet";
    void *first = vorn_icall_get_wrapper(info);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, info->func);
    EXPECT_EQ(info->trampoline, first);
    EXPECT_EQ(vorn_icall_get_wrapper_full(info, false), first);
    EXPECT_EQ(info->wrapper, nullptr);
}

TEST(IcallWrappers, ACompilingRequestStoresTheWrapperCode)
{
    VornJitICallInfo *info = entry(VORN_JIT_ICALL_vorn_throw_not_supported);
    ASSERT_EQ(info->wrapper, nullptr);
    void *code = vorn_icall_get_wrapper_full(info, true);
    ASSERT_NE(code, nullptr);
    EXPECT_NE(code, info->func);
    EXPECT_EQ(info->wrapper, code);
    EXPECT_EQ(vorn_icall_get_wrapper_full(info, false), code) << "the stored code wins over a trampoline";
    EXPECT_EQ(info->trampoline, nullptr);
}

// Two helpers of one signature (Object ()): only the checkpoint's own wrapper leaves the
// pending-exception check out.
TEST(IcallWrappers, OnlyTheCheckpointWrapperSkipsTheExceptionCheck)
{
    VornMethod *checkpoint = vorn_icall_get_wrapper_method(entry(VORN_JIT_ICALL_vorn_thread_interruption_checkpoint));
    VornMethod *noraise =
        vorn_icall_get_wrapper_method(entry(VORN_JIT_ICALL_vorn_thread_force_interruption_checkpoint_noraise));
    ASSERT_NE(checkpoint, nullptr);
    ASSERT_NE(noraise, nullptr);
    EXPECT_EQ(calls_to(checkpoint, VORN_JIT_ICALL_vorn_thread_interruption_checkpoint), 0);
    EXPECT_EQ(calls_to(noraise, VORN_JIT_ICALL_vorn_thread_interruption_checkpoint), 1);
}

} // namespace

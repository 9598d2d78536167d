// The interpreter's native call context over signatures of the fixture (CtxSigs in e2e.il): a
// test frame (one byte buffer per argument and one for the result) stands behind the frame
// callbacks of an installed interpreter table, and each case checks which context words the
// arguments and results reach, in both directions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "e2e-support.h"
#include "eglib/gmem.h"
#include "host/startup.h"
#include "interp/core/interp-services.h"
#include "jit/amd64/amd64-call-info.h"
#include "jit/amd64/amd64-dyncall.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error.h"
#include "metadata/class/method-sig-body.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

struct LL { int64_t a, b; };

VornMethodSignature *sig_of(const char *name)
{
    VornClass *klass = vorn_class_from_name(e2e::fixture_image(), "", "CtxSigs");
    if (!klass)
        return nullptr;
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_class_get_method_from_name_checked(klass, name, -1, 0, &error);
    vorn_error_cleanup(&error);
    return method ? vorn_method_signature(method) : nullptr;
}

// Values of one interpreter frame: index -1 is the result.
struct TestFrame {
    std::vector<std::vector<uint8_t>> args;
    std::vector<uint8_t> ret;
    std::vector<uint8_t> &at(int index) { return index < 0 ? ret : args[(size_t)index]; }
};

void frame_arg_to_data(void *frame, VornMethodSignature *, int index, void *data)
{
    std::vector<uint8_t> &v = static_cast<TestFrame *>(frame)->at(index);
    std::memcpy(data, v.data(), v.size());
}

void data_to_frame_arg(void *frame, VornMethodSignature *, int index, const void *data)
{
    std::vector<uint8_t> &v = static_cast<TestFrame *>(frame)->at(index);
    std::memcpy(v.data(), data, v.size());
}

void *frame_arg_to_storage(void *frame, VornMethodSignature *, int index)
{
    return static_cast<TestFrame *>(frame)->at(index).data();
}

template <typename T>
std::vector<uint8_t> bytes_of(const T &v)
{
    std::vector<uint8_t> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

template <typename T>
T value_of(const std::vector<uint8_t> &b)
{
    T v{};
    std::memcpy(&v, b.data(), sizeof v);
    return v;
}

// Installs a copy of the current table with the three frame callbacks replaced.
struct NativeCallContext : ::testing::Test {
    VornEECallbacks table{};
    const VornEECallbacks *previous = nullptr;
    CallContext ctx{};

    void SetUp() override
    {
        e2e::start();
        previous = mini_get_interp_callbacks();
        if (previous)
            table = *previous;
        table.frame_arg_to_data = frame_arg_to_data;
        table.data_to_frame_arg = data_to_frame_arg;
        table.frame_arg_to_storage = frame_arg_to_storage;
        mini_install_interp_callbacks(&table);
    }
    void TearDown() override
    {
        vorneg_g_free(ctx.stack);
        mini_install_interp_callbacks(previous);
    }
    static CallInfo *info(VornMethodSignature *sig)
    {
        return sig ? vorn_arch_get_interp_native_call_info(nullptr, sig) : nullptr;
    }
};

TEST_F(NativeCallContext, EightIntsFillSixRegistersAndASixteenByteStackBlock)
{
    VornMethodSignature *sig = sig_of("EightInts");
    CallInfo *cinfo = info(sig);
    ASSERT_NE(cinfo, nullptr);
    TestFrame frame;
    for (int32_t i = 0; i < 8; i++)
        frame.args.push_back(bytes_of<int32_t>(100 + i));
    frame.ret = bytes_of<int32_t>(0);
    ctx.gregs[RAX] = 0xDEAD;  // cleared first
    vorn_arch_set_native_call_context_args(&ctx, &frame, sig, cinfo);
    const int regs[] = {RDI, RSI, RDX, RCX, R8, R9};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(ctx.gregs[regs[i]], (uint64_t)(100 + i)) << i;
    EXPECT_EQ(ctx.gregs[RAX], 0u);
    ASSERT_EQ(ctx.stack_size, 16u);
    ASSERT_NE(ctx.stack, nullptr);
    EXPECT_EQ(value_of<int32_t>({ctx.stack, ctx.stack + 4}), 106);
    EXPECT_EQ(value_of<int32_t>({ctx.stack + 8, ctx.stack + 12}), 107);

    ctx.gregs[RAX] = (uint64_t)-42;  // the native result
    vorn_arch_get_native_call_context_ret(&ctx, &frame, sig, cinfo);
    EXPECT_EQ(value_of<int32_t>(frame.ret), -42);
    vorneg_g_free(cinfo);
}

TEST_F(NativeCallContext, StructsOfTwoEightbytesGoThroughTheirRegisters)
{
    // Two 16-byte structs around a double: each struct is spread over two integer registers.
    VornMethodSignature *sig = sig_of("Pairs");
    CallInfo *cinfo = info(sig);
    ASSERT_NE(cinfo, nullptr);
    ASSERT_EQ(cinfo->args[0].storage, ArgValuetypeInReg);
    ASSERT_EQ(cinfo->args[2].storage, ArgValuetypeInReg);
    TestFrame frame;
    frame.args = {bytes_of(LL{5, -6}), bytes_of(1.5), bytes_of(LL{-1, 9})};
    frame.ret = bytes_of<int64_t>(0);
    vorn_arch_set_native_call_context_args(&ctx, &frame, sig, cinfo);
    EXPECT_EQ(ctx.gregs[RDI], 5u);
    EXPECT_EQ(ctx.gregs[RSI], (uint64_t)-6);
    EXPECT_EQ(ctx.fregs[0], 1.5);
    EXPECT_EQ(ctx.gregs[RDX], (uint64_t)-1);
    EXPECT_EQ(ctx.gregs[RCX], 9u);
    EXPECT_EQ(ctx.stack, nullptr);

    // The other direction: the same words read back into a frame, the result set from one.
    TestFrame in;
    in.args = {bytes_of(LL{}), bytes_of(0.0), bytes_of(LL{})};
    in.ret = bytes_of<int64_t>(1LL << 40);
    EXPECT_EQ(vorn_arch_get_native_call_context_args(&ctx, &in, sig, cinfo), nullptr);
    EXPECT_EQ(value_of<LL>(in.args[0]).a, 5);
    EXPECT_EQ(value_of<LL>(in.args[0]).b, -6);
    EXPECT_EQ(value_of<double>(in.args[1]), 1.5);
    EXPECT_EQ(value_of<LL>(in.args[2]).a, -1);
    EXPECT_EQ(value_of<LL>(in.args[2]).b, 9);
    vorn_arch_set_native_call_context_ret(&ctx, &in, sig, cinfo, nullptr);
    EXPECT_EQ(ctx.gregs[RAX], (uint64_t)(1LL << 40));
    EXPECT_EQ(ctx.gregs[RDI], 0u);  // the rest of the context is cleared
    EXPECT_EQ(ctx.fregs[0], 0.0);
    vorneg_g_free(cinfo);
}

TEST_F(NativeCallContext, AResultByAddressIsWrittenStraightIntoTheFrame)
{
    // A 24-byte struct result comes back through a hidden buffer: interpreter to native passes
    // the frame's own storage in the first register; native to interpreter answers the
    // incoming buffer and writes the result there.
    VornMethodSignature *sig = sig_of("ByAddress");
    CallInfo *cinfo = info(sig);
    ASSERT_NE(cinfo, nullptr);
    ASSERT_EQ(cinfo->ret.storage, ArgValuetypeAddrInIReg);
    TestFrame frame;
    frame.args = {bytes_of(2.75)};
    frame.ret.assign(24, 0);
    vorn_arch_set_native_call_context_args(&ctx, &frame, sig, cinfo);
    EXPECT_EQ(ctx.gregs[cinfo->ret.reg], reinterpret_cast<uint64_t>(frame.ret.data()));
    EXPECT_EQ(ctx.fregs[0], 2.75);
    frame.ret[0] = 0x11;
    vorn_arch_get_native_call_context_ret(&ctx, &frame, sig, cinfo);  // nothing to move
    EXPECT_EQ(frame.ret[0], 0x11);

    uint8_t native_buffer[24] = {};
    ctx.gregs[cinfo->ret.reg] = reinterpret_cast<uint64_t>(native_buffer);
    TestFrame in;
    in.args = {bytes_of(0.0)};
    in.ret.assign(24, 0x5C);
    EXPECT_EQ(vorn_arch_get_native_call_context_args(&ctx, &in, sig, cinfo), native_buffer);
    EXPECT_EQ(value_of<double>(in.args[0]), 2.75);
    vorn_arch_set_native_call_context_ret(&ctx, &in, sig, cinfo, native_buffer);
    for (uint8_t b : native_buffer)
        EXPECT_EQ(b, 0x5C);
    vorneg_g_free(cinfo);
}

} // namespace

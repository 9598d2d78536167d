// Bytes of the safepoint poll: the rip-relative test of the polling flag with a jne to an
// out-of-line slow path, the slow path's runtime call and its jump back, the global xmm registers
// kept in their frame slots around that call, the register form with its skip around an inline
// call, the slow paths' size bound, and the patch of the flag's displacement.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "amd64-calls-support.h"
#include "arch/amd64/amd64-encoder.h"
#include "engine/patch/jump-info.h"
#include "jit/amd64/amd64-emit-call.h"
#include "jit/amd64/amd64-patch.h"

// Named inside the anonymous namespace: the directory builds as one unit.
namespace {
namespace poll_emit {

using Bytes = std::vector<uint8_t>;

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &b : parts)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

Bytes rel32(int32_t v)
{
    Bytes out(4);
    std::memcpy(out.data(), &v, 4);
    return out;
}

// The helper call at offset `at` of the code buffer: padding that puts its imm64 on an 8-byte
// boundary, then mov r11, imm64 and call r11.
Bytes helper_call_at(int at)
{
    uint8_t pad[8];
    uint8_t *p = pad;
    amd64_padding(p, (8 - (at + 2) % 8) % 8);
    return cat({Bytes(pad, p), {0x49, 0xBB, 0, 0, 0, 0, 0, 0, 0, 0, 0x41, 0xFF, 0xD3}});
}

// movups [rbp - 16], xmm8 and its reload: the whole register (a vector variable may live there)
// in the 16-byte frame slot of the one global xmm register below.
const Bytes save_xmm8 = {0x44, 0x0F, 0x11, 0x45, 0xF0};
const Bytes load_xmm8 = {0x44, 0x0F, 0x10, 0x45, 0xF0};

int count_patches(VornCfg *cfg, int kind)
{
    int n = 0;
    for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next)
        n += (int)ji->type == kind;
    return n;
}

// Global xmm registers in use: none, or xmm8 with its save slot at [rbp - 16].
void use_xmm8(CallUnit &u)
{
    u.cfg->frame_reg = 5; // rbp
    u.cfg->used_global_xmm_regs = uint64_t(1) << 8;
    u.cfg->arch.xmm_save_offset = -16;
}

// Where the tests put the slow paths: past the body, as the throw stubs' area lies.
constexpr int slow_paths_at = 40;

// The slow path of a safepoint whose jne ends at `resume`, emitted at `at`.
Bytes slow_path_at(int at, int resume, bool xmm)
{
    Bytes call = helper_call_at(at + (xmm ? (int)save_xmm8.size() : 0));
    Bytes around = xmm ? cat({save_xmm8, call, load_xmm8}) : call;
    int jump_end = at + (int)around.size() + 5;
    return cat({around, {0xE9}, rel32(resume - jump_end)});
}

int32_t rel32_at(const uint8_t *p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

TEST(Amd64PollEmit, InlineFormIsOneTestAndAnUntakenJne)
{
    const Bytes inline_form = {0xF6, 0x05, 0, 0, 0, 0, 0x01, 0x0F, 0x85};
    for (bool xmm : {false, true}) {
        CallUnit u;
        if (xmm)
            use_xmm8(u);
        u.ins(OP_GC_SAFE_POINT);
        Bytes body = u.emit(0);
        ASSERT_EQ(body.size(), 13u) << xmm;
        EXPECT_EQ(Bytes(body.begin(), body.begin() + 9), inline_form) << xmm;
        ASSERT_NE(u.cfg->arch.poll_slow_paths, nullptr);
        EXPECT_EQ(u.cfg->arch.poll_slow_paths->branch_offset, 7) << xmm;
        EXPECT_EQ(count_patches(u.cfg, VORN_PATCH_INFO_GC_SAFE_POINT_FLAG), 1) << xmm;
        EXPECT_EQ(u.cfg->patches->ip.i, 0) << "the flag's patch lies on the test";

        uint8_t *start = u.cfg->native_code + slow_paths_at, *code = start;
        amd64_emit_poll_slow_paths(u.cfg, code);
        Bytes slow(start, code);
        EXPECT_EQ(slow, slow_path_at(slow_paths_at, 13, xmm)) << xmm << ": the slow path jumps back after the jne";
        EXPECT_EQ(13 + rel32_at(u.cfg->native_code + 9), slow_paths_at) << xmm << ": the jne reaches the slow path";
        EXPECT_LE((int)slow.size(), amd64_poll_slow_paths_size(u.cfg)) << xmm;
    }
}

TEST(Amd64PollEmit, EachSafepointGetsItsOwnSlowPath)
{
    CallUnit u;
    u.ins(OP_GC_SAFE_POINT);
    u.ins(OP_GC_SAFE_POINT);
    EXPECT_EQ(u.emit(0).size(), 26u);
    uint8_t *code = u.cfg->native_code + slow_paths_at;
    amd64_emit_poll_slow_paths(u.cfg, code);
    // The later safepoint is first in the list, so its path comes first.
    Bytes first = slow_path_at(slow_paths_at, 26, false);
    int second_at = slow_paths_at + (int)first.size();
    Bytes second = slow_path_at(second_at, 13, false);
    EXPECT_EQ(Bytes(u.cfg->native_code + slow_paths_at, code), cat({first, second}));
    EXPECT_EQ(26 + rel32_at(u.cfg->native_code + 22), slow_paths_at);
    EXPECT_EQ(13 + rel32_at(u.cfg->native_code + 9), second_at);
    EXPECT_LE(code - (u.cfg->native_code + slow_paths_at), amd64_poll_slow_paths_size(u.cfg));
}

TEST(Amd64PollEmit, RegisterFormSkipsAnInlineCall)
{
    for (bool xmm : {false, true}) {
        CallUnit u;
        if (xmm)
            use_xmm8(u);
        u.ins(OP_GC_SAFE_POINT, -1, 0); // flag address in rax
        Bytes body = u.emit(0);
        const Bytes test = {0xF7, 0x00, 0x01, 0x00, 0x00, 0x00};
        int skip_size = xmm ? 6 : 2;
        int call_at = (int)test.size() + skip_size + (xmm ? (int)save_xmm8.size() : 0);
        Bytes call = helper_call_at(call_at);
        Bytes around = xmm ? cat({save_xmm8, call, load_xmm8}) : call;
        Bytes skip = xmm ? cat({{0x0F, 0x84}, rel32((int32_t)around.size())}) : Bytes{0x74, (uint8_t)around.size()};
        EXPECT_EQ(body, cat({test, skip, around})) << xmm;
        EXPECT_EQ(u.cfg->arch.poll_slow_paths, nullptr) << xmm;
        EXPECT_EQ(count_patches(u.cfg, VORN_PATCH_INFO_GC_SAFE_POINT_FLAG), 0) << xmm;
    }
}

TEST(Amd64PollEmit, FlagPatchFillsTheTestsDisplacement)
{
    CallUnit u;
    u.ins(OP_GC_SAFE_POINT);
    u.emit(0);
    uint8_t *test = u.cfg->native_code;
    for (int64_t distance : {int64_t(0), int64_t(-4096), int64_t(0x12345678), int64_t(INT32_MIN)}) {
        auto flag = reinterpret_cast<const uint8_t *>(reinterpret_cast<uintptr_t>(test) + 7 + distance);
        vorn_amd64_patch(test, flag);
        EXPECT_EQ(rel32_at(test + 2), distance);
        EXPECT_EQ(test[0], 0xF6);
        EXPECT_EQ(test[6], 0x01) << "the tested bit stays";
    }
}

} // namespace poll_emit
} // namespace

// The call-site patcher on hand-made sites: the three call forms in and out of reach, the
// alignment checks of live updates, PLT entries, and bytes that match no form.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/runtime/global-codeman.h"
#include "engine/trampolines/trampolines-amd64.h"

namespace {

// A 64-byte site in code memory; `ret` is `offset` bytes in.
struct Site {
    uint8_t *base;
    uint8_t *ret;
};

// Places `before` so that its last byte sits just ahead of `ret`: a 5-byte call with ret_offset 32
// fills bytes 27 to 31. `before` must not be longer than ret_offset, or the copy starts ahead of
// the block.
Site make_site(const std::vector<uint8_t> &before, int ret_offset)
{
    auto *base = static_cast<uint8_t *>(vorn_global_codeman_reserve(64));
    // The int3 fill gives the bytes around the call a known value, so a look back past a short
    // call never meets leftovers.
    memset(base, 0xCC, 64);
    memcpy(base + ret_offset - before.size(), before.data(), before.size());
    return {base, base + ret_offset};
}

std::vector<uint8_t> le(uint64_t v, int n)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < n; i++)
        out.push_back((uint8_t)(v >> (8 * i)));
    return out;
}

std::vector<uint8_t> cat(std::vector<uint8_t> a, const std::vector<uint8_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Goes through memcpy because the displacement need not be aligned for an int32_t load.
int32_t read32(const uint8_t *p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

uint64_t read64(const uint8_t *p)
{
    uint64_t v;
    memcpy(&v, p, 8);
    return v;
}

TEST(TrampPatch, NearCallInReach)
{
    // With the return address at 32 the displacement starts at byte 28, which meets the 4-byte
    // alignment check.
    Site s = make_site({0xE8, 0, 0, 0, 0}, 32);
    // Seen from `ret`, the second target lies at -0x3FFFFFDF and the third at +0x3FFFFFFF, the
    // last distance the patcher still encodes directly.
    uint8_t *targets[] = {s.base + 1000, s.base - 0x3FFFFFFF + 64, s.ret + 0x3FFFFFFF};
    for (uint8_t *target : targets) {
        vorn_arch_patch_callsite(nullptr, s.ret, target);
        EXPECT_EQ(s.ret + read32(s.ret - 4), target);
        EXPECT_EQ(vorn_arch_get_call_target(s.ret), target);
    }
}

TEST(TrampPatch, NearCallOutOfReachGoesThroughThunk)
{
    Site s = make_site({0xE8, 0, 0, 0, 0}, 32);
    // The second target is one byte past the largest direct distance of the previous test, so the
    // two tests together pin the limit.
    uint8_t *targets[] = {reinterpret_cast<uint8_t *>(0x7f1200000000ull), s.ret + 0x40000000};
    for (uint8_t *target : targets) {
        vorn_arch_patch_callsite(nullptr, s.ret, target);
        uint8_t *thunk = s.ret + read32(s.ret - 4);
        EXPECT_NE(thunk, target);
        // These bytes encode a jump through [rip + 0], so the address it loads is the 8 bytes
        // right behind the instruction, at thunk + 7.
        EXPECT_EQ(std::vector<uint8_t>(thunk, thunk + 7), (std::vector<uint8_t>{0x41, 0xFF, 0x25, 0, 0, 0, 0}));
        EXPECT_EQ(read64(thunk + 7), (uint64_t)(uintptr_t)target);
    }
}

TEST(TrampPatch, AbsoluteSiteAligned)
{
    // ret - 11 must be 8-aligned: the site base is 16-aligned, so ret = base + 43.
    Site s = make_site(cat(cat({0x49, 0xBB}, le(0x1111, 8)), {0x41, 0xFF, 0xD3}), 43);
    ASSERT_EQ((uintptr_t)(s.ret - 11) % 8, 0u);
    vorn_arch_patch_callsite(nullptr, s.ret, reinterpret_cast<uint8_t *>(0x7f1234567890ull));
    EXPECT_EQ(read64(s.ret - 11), 0x7f1234567890ull);
    // An absolute site has no relative displacement to decode, and the query answers null instead
    // of the patched address.
    EXPECT_EQ(vorn_arch_get_call_target(s.ret), nullptr);
}

TEST(TrampPatchDeathTest, AbsoluteSiteMisalignedIsFatal)
{
    // Moving the return address from 43 to 44 puts the immediate at byte 33, off its 8-byte
    // boundary.
    Site s = make_site(cat(cat({0x49, 0xBB}, le(0x1111, 8)), {0x41, 0xFF, 0xD3}), 44);
    EXPECT_DEATH(vorn_arch_patch_callsite(nullptr, s.ret, s.base), "orig_code - 11");
}

TEST(TrampPatchDeathTest, NearCallDisplacementMisalignedIsFatal)
{
    // The displacement starts at byte 29 here, so a 4-byte store would not be aligned.
    Site s = make_site({0xE8, 0, 0, 0, 0}, 33);
    EXPECT_DEATH(vorn_arch_patch_callsite(nullptr, s.ret, s.base), "orig_code - 4");
}

TEST(TrampPatch, SlotCallRewritesTheSlot)
{
    Site s = make_site({0x41, 0xFF, 0x15, 0, 0, 0, 0}, 24);
    // A rip-relative operand counts from the end of the instruction, which is `ret`: 24 + 16 = 40.
    int32_t disp = 40 - 24;  // the slot at base + 40
    memcpy(s.ret - 4, &disp, 4);
    memset(s.base + 40, 0, 8);
    vorn_arch_patch_callsite(nullptr, s.ret, reinterpret_cast<uint8_t *>(0x5555));
    EXPECT_EQ(read64(s.base + 40), 0x5555u);
}

TEST(TrampPatch, ForeignBytesUntouched)
{
    const std::vector<uint8_t> cases[] = {
        {0x90, 0x90, 0x90, 0x90, 0x90},
        {0xFF, 0xD0},                                     // call rax
        {0x41, 0xFF, 0x25, 1, 2, 3, 4},                   // an indirect jump, not a call
        cat(cat({0x49, 0xBA}, le(0x1111, 8)), {0x41, 0xFF, 0xD2}),  // mov r10 / call r10
        cat(cat({0x49, 0xBB}, le(0x1111, 8)), {0x41, 0xFF, 0xD2}),  // mov r11, yet call r10
    };
    for (const auto &before : cases) {
        // Offset 43 would align the immediate of a mov r11 site, so the last two cases are left
        // alone for their register bytes and not for their alignment.
        Site s = make_site(before, 43);
        std::vector<uint8_t> copy(s.base, s.base + 64);
        vorn_arch_patch_callsite(nullptr, s.ret, reinterpret_cast<uint8_t *>(0x7777));
        EXPECT_EQ(std::vector<uint8_t>(s.base, s.base + 64), copy);
    }
}

TEST(TrampPatch, PltEntrySlotAndInfoOffset)
{
    auto *plt = static_cast<uint8_t *>(vorn_global_codeman_reserve(64));
    // The jump is 6 bytes long and its displacement counts from its end, so 26 leads to the slot
    // at byte 32. The info word takes bytes 6 to 9, directly behind the jump.
    int32_t disp = 32 - 6;
    plt[0] = 0xFF;
    plt[1] = 0x25;
    memcpy(plt + 2, &disp, 4);
    uint32_t info = 0xA1B2C3D4;
    memcpy(plt + 6, &info, 4);
    memset(plt + 32, 0, 8);
    vorn_arch_patch_plt_entry(plt, nullptr, nullptr, reinterpret_cast<uint8_t *>(0x9999));
    EXPECT_EQ(read64(plt + 32), 0x9999u);
    EXPECT_EQ(vorn_arch_get_plt_info_offset(plt, nullptr, nullptr), info);
}

} // namespace

// Delegate invoke, delegate virtual-invoke and interface-dispatch thunks: their bytes, which
// shapes get none, and the thunks run on hand-made delegates, vtables and dispatch plans.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "engine/runtime/global-codeman.h"
#include "engine/trampolines/thunks-amd64.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/tramp/tramp-support.h"
#include "engine/trampolines/trampolines.h"
#include "engine/unwind/unwind.h"
#include "arch/amd64/amd64-encoder.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

namespace {

using namespace tramp_test;

// Runs machine code made by the thunk emitters, by calling it as a C function with up to five
// integer arguments and zeros for the rest. The tests build delegates, vtables and dispatch plans
// by hand, ask an emitter for a thunk, compare its bytes and then call it. The targets encode what
// they received in their return value, so routing and argument moves show up as one number.
// Interface dispatch also needs a key in r10, which dispatch() supplies through a small stub.
uint64_t call0(void *entry, uint64_t a0, uint64_t a1 = 0, uint64_t a2 = 0, uint64_t a3 = 0, uint64_t a4 = 0)
{
    return reinterpret_cast<Fn>(entry)(a0, a1, a2, a3, a4, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Packs four arguments into one decimal number: 7, 11, 12 and 13 give 7111213. The later arguments
// must stay below 100, or they would spill into their neighbour's digits.
uint64_t first_args(uint64_t a0, uint64_t a1, uint64_t a2, uint64_t a3, uint64_t, uint64_t, double, double, double,
                    double, double, double, double, double)
{
    return a0 * 1000000 + a1 * 10000 + a2 * 100 + a3;
}

TEST(DelegateThunks, InvokeThunkBytes)
{
    struct Case {
        bool has_target;
        int params;
        std::vector<uint8_t> code;
    };
    // A static thunk grows by three bytes for each argument it has to move: 9 bytes for one
    // parameter and 18 for four. With no parameters nothing has to move and three bytes are
    // enough.
    const Case cases[] = {
        {true, 3, {0x48, 0x8B, 0xC7, 0x48, 0x8B, 0x78, 0x20, 0xFF, 0x60, 0x10}},
        {false, 0, {0xFF, 0x67, 0x10}},
        {false, 1, {0x48, 0x8B, 0xC7, 0x48, 0x8B, 0xFE, 0xFF, 0x60, 0x10}},
        {false, 4, {0x48, 0x8B, 0xC7, 0x48, 0x8B, 0xFE, 0x48, 0x8B, 0xF2, 0x48, 0x8B, 0xD1, 0x49, 0x8B, 0xC8, 0xFF, 0x60, 0x10}},
    };
    for (const Case &c : cases) {
        uint8_t *thunk = vorn_amd64_get_delegate_invoke_thunk(c.has_target, c.params);
        ASSERT_NE(thunk, nullptr);
        EXPECT_EQ(bytes(thunk, c.code.size()), c.code) << c.params;
        // Asking again for the same shape must return the same address, so thunks are shared and a
        // caller must not free or change one.
        EXPECT_EQ(vorn_amd64_get_delegate_invoke_thunk(c.has_target, c.params), thunk) << "cached";
    }
    // Four parameters are the most a static thunk is built for here. Above that, or for a negative
    // count, the result is null and the caller needs another way to invoke the delegate.
    EXPECT_EQ(vorn_amd64_get_delegate_invoke_thunk(false, 5), nullptr);
    EXPECT_EQ(vorn_amd64_get_delegate_invoke_thunk(false, -1), nullptr);
}

TEST(DelegateThunks, InvokeThunksRun)
{
    VornDelegate del{};
    del.method_ptr = reinterpret_cast<void *>(first_args);
    del.target = reinterpret_cast<VornObject *>(7);
    // The delegate itself is passed as the first argument, which is how a thunk finds both the
    // method pointer and the target.
    uint64_t self = (uint64_t)(uintptr_t)&del;
    // With a target: the target replaces the delegate, the other arguments stay.
    EXPECT_EQ(call0(vorn_amd64_get_delegate_invoke_thunk(true, 3), self, 11, 12, 13), 7u * 1000000 + 11 * 10000 + 12 * 100 + 13);
    // Static: the arguments shift down one register.
    EXPECT_EQ(call0(vorn_amd64_get_delegate_invoke_thunk(false, 4), self, 21, 22, 23, 24),
              21u * 1000000 + 22 * 10000 + 23 * 100 + 24);
    // With no parameters to shift, the delegate stays in the first register. The product can
    // exceed 64 bits, but both sides wrap in the same way because the arithmetic is unsigned.
    EXPECT_EQ(call0(vorn_amd64_get_delegate_invoke_thunk(false, 0), self), self * 1000000);
}

TEST(DelegateThunks, VirtualInvokeReachAndForms)
{
    // Method slots start right after the vtable header, at byte 80. Slot 22 is therefore at 80 +
    // 176 = 256, the highest offset built here, while slot 23 at 264 already gives null.
    constexpr int kSlots = (int)offsetof(VornVtable, vtable);
    ASSERT_EQ(kSlots, 80);
    struct Case {
        int offset;
        bool load_imt;
        bool built;
        // The length of the jump depends on the offset: two bytes for 0, three when it fits a
        // signed byte, such as 80 or -8, and six beyond that, such as 256 or -152.
        std::vector<uint8_t> jump;
    };
    const Case cases[] = {
        {kSlots + 8 * 22, false, true, {0xFF, 0xA0, 0x00, 0x01, 0x00, 0x00}},
        {kSlots + 8 * 23, false, false, {}},
        {kSlots + 8 * 24, false, false, {}},
        {0, false, true, {0xFF, 0x20}},
        {kSlots, false, true, {0xFF, 0x60, 0x50}},
        {-8, true, true, {0xFF, 0x60, 0xF8}},
        {-152, true, true, {0xFF, 0xA0, 0x68, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case &c : cases) {
        auto *code = static_cast<uint8_t *>(vorn_arch_get_delegate_virtual_invoke_impl(nullptr, nullptr, c.offset, c.load_imt));
        // An offset out of reach gives null, not a partial thunk, so there are no bytes to
        // compare.
        if (!c.built) {
            EXPECT_EQ(code, nullptr) << c.offset;
            continue;
        }
        ASSERT_NE(code, nullptr) << c.offset;
        // The expected start is put together in emission order: a common part, four more bytes if
        // load_imt is set, then three bytes shared by both forms. The jump is compared from where
        // this ends, so its position shifts with load_imt.
        std::vector<uint8_t> head = {0x48, 0x8B, 0xC7, 0x48, 0x8B, 0x78, 0x20};
        if (c.load_imt)
            head.insert(head.end(), {0x4C, 0x8B, 0x50, 0x28});
        head.insert(head.end(), {0x48, 0x8B, 0x07});
        EXPECT_EQ(bytes(code, head.size()), head) << c.offset;
        EXPECT_EQ(bytes(code + head.size(), c.jump.size()), c.jump) << c.offset;
    }
}

TEST(DelegateThunks, VirtualInvokeNames)
{
    // The number in the name is the offset in 8-byte words, with m_ in place of a minus sign: 96
    // gives 12, -16 gives m_2 and -152 gives m_19. The load_imt form adds imt_ before it.
    const struct {
        bool imt;
        int offset;
        const char *name;
    } cases[] = {{false, 96, "delegate_virtual_invoke_12"}, {true, -16, "delegate_virtual_invoke_imt_m_2"},
                 {false, -152, "delegate_virtual_invoke_m_19"}};
    for (const auto &c : cases) {
        char *name = vorn_get_delegate_virtual_invoke_impl_name(c.imt, c.offset);
        EXPECT_STREQ(name, c.name);
        // Each name is a fresh string owned by the caller, so it is freed inside the loop.
        vorneg_g_free(name);
    }
}

// The forms written into the core library's module for precompiled-only mode: the same code as
// the emitted thunks, under the names the engine looks them up by.
TEST(DelegateThunks, PrecompiledFormsAreTheEmittedCodeUnderTheirNames)
{
    const struct {
        bool virtual_invoke;
        bool flag;  // has_target, or load_imt for a virtual-invoke thunk
        int value;  // parameter count, or slot offset
        const char *name;
    } cases[] = {
        {false, true, 0, "delegate_invoke_impl_has_target"}, {false, false, 0, "delegate_invoke_impl_target_0"},
        {false, false, 4, "delegate_invoke_impl_target_4"},  {true, false, 0, "delegate_virtual_invoke_0"},
        {true, false, 256, "delegate_virtual_invoke_32"},    {true, true, -152, "delegate_virtual_invoke_imt_m_19"},
    };
    for (const auto &c : cases) {
        // The info functions return a record with its own copy of the code, while the calls below
        // return the thunk the engine would run. Both get the same parameters, so they can be
        // compared byte for byte.
        VornTrampInfo *info = c.virtual_invoke ? vorn_amd64_delegate_virtual_invoke_thunk_info(c.value, c.flag)
                                               : vorn_amd64_delegate_invoke_thunk_info(c.flag, c.value);
        auto *emitted = static_cast<uint8_t *>(
            c.virtual_invoke ? vorn_arch_get_delegate_virtual_invoke_impl(nullptr, nullptr, c.value, c.flag)
                             : vorn_amd64_get_delegate_invoke_thunk(c.flag, c.value));
        ASSERT_NE(info, nullptr) << c.name;
        ASSERT_NE(emitted, nullptr) << c.name;
        EXPECT_STREQ(info->name, c.name);
        // The comparison that follows takes its length from this field, so a size of zero would
        // make it pass without comparing anything.
        EXPECT_GT(info->code_size, 0) << c.name;
        EXPECT_EQ(bytes(info->code, size_t(info->code_size)), bytes(emitted, size_t(info->code_size))) << c.name;
        EXPECT_NE(info->unwind_ops, nullptr) << c.name;
        // The code buffer is freed first, because its address is read from the record that the
        // next line releases.
        vorneg_g_free(info->code);
        vorn_tramp_info_free(info);
    }
}

// Returns its first argument, so the test can see which object arrived as the receiver.
uint64_t return_receiver(uint64_t a0, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, double, double, double,
                         double, double, double, double, double)
{
    return a0;
}

TEST(DelegateThunks, VirtualInvokeRunsThroughTheReceiversVtable)
{
    // A fake vtable with its interface slots before it and method slots after the header.
    alignas(16) void *words[VORN_IMT_SIZE + 10 + 4] = {};
    // The pointer is moved past the interface slots, so that negative indexes such as vt[-2] still
    // lie inside the array.
    void **vt = words + VORN_IMT_SIZE;
    // Ten words make up the 80-byte header, so method slot 3 is word 13, at byte offset 104. That
    // is the 80 + 8 * 3 asked for below.
    vt[10 + 3] = reinterpret_cast<void *>(return_receiver);   // method slot 3
    vt[-2] = reinterpret_cast<void *>(return_receiver);       // an interface slot
    VornObject receiver{reinterpret_cast<VornVtable *>(vt), nullptr};
    // The method pointer stays null. The thunk therefore has to reach its destination through the
    // receiver's vtable, since a jump through the delegate's own pointer would crash.
    VornDelegate del{};
    del.target = &receiver;
    uint64_t self = (uint64_t)(uintptr_t)&del;
    void *by_slot = vorn_arch_get_delegate_virtual_invoke_impl(nullptr, nullptr, 80 + 8 * 3, false);
    void *by_iface = vorn_arch_get_delegate_virtual_invoke_impl(nullptr, nullptr, -16, true);
    EXPECT_EQ(call0(by_slot, self), (uint64_t)(uintptr_t)&receiver);
    EXPECT_EQ(call0(by_iface, self), (uint64_t)(uintptr_t)&receiver);
}

// mov eax, value; ret.
uint8_t *return_constant(uint32_t value)
{
    // The emit macros advance the code pointer they are given, so the start is kept separately as
    // the address to return. The 16 bytes hold the longest form of the move, 10 bytes, and the
    // one-byte return.
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(16));
    uint8_t *code = start;
    amd64_mov_reg_imm(code, 0, value);
    amd64_ret(code);
    return start;
}

// A dispatch plan over five sorted keys: a range node splitting at the third key, then two
// chains of equality leaves whose last leaf has no branch target.
struct Plan {
    // The pointers in items refer to elements of storage. Moving a Plan keeps them valid, because
    // a moved vector keeps its buffer, but a copied Plan would still point into the original, and
    // adding to storage could invalidate them.
    std::vector<VornImtCheckItem> storage;
    std::vector<VornImtCheckItem *> items;
};

// The keys must be in ascending order for the range split to work. They also differ in width: the
// first fits a signed byte, the next two fit 32 bits, and the last two need 64 bits.
const uint64_t kKeys[5] = {0x10, 0x1000, 0x100000, 0x7f1200000000ull, 0x7f1200000100ull};

Plan five_key_plan(bool second_has_code, void *code_target)
{
    Plan p;
    // The target is the index of the item to try when the key does not match, and 0 marks the end
    // of a chain. The matching vtable slot is given the same number as the key.
    auto leaf = [&](int key, int target) {
        VornImtCheckItem item{};
        item.key = reinterpret_cast<VornMethod *>(kKeys[key]);
        item.is_equals = 1;
        item.check_target_idx = target;
        item.value.vtable_slot = key;
        return item;
    };
    VornImtCheckItem range{};
    range.key = reinterpret_cast<VornMethod *>(kKeys[2]);
    // Keys at or above the third key continue at item 3, the others fall through to item 1. For
    // the fourth key the path is item 0, item 3 without a match, then item 4, which leads to slot
    // 3.
    range.check_target_idx = 3;
    p.storage = {range, leaf(0, 2), leaf(1, 0), leaf(2, 4), leaf(3, 5), leaf(4, 0)};
    // Item 2 is the leaf of the second key. It can jump straight to a code address instead of
    // going through a vtable slot, and the flag tells the emitter which of the two the value
    // holds.
    if (second_has_code) {
        p.storage[2].has_target_code = 1;
        p.storage[2].value.target_code = code_target;
    }
    // The pointers are taken after storage is complete, since assigning or growing it later would
    // invalidate them.
    for (auto &item : p.storage)
        p.items.push_back(&item);
    return p;
}

// The thunk expects its key in r10, which a C call does not use for arguments. A small stub
// therefore loads the register and jumps on to the thunk, whose target then returns directly to
// call0.
uint64_t dispatch(uint8_t *thunk, uint64_t key)
{
    return call0(emit_load_r10_and_jump(reinterpret_cast<void *>(key), thunk), 0);
}

TEST(ImtThunks, FiveKeysRouteEachKeyAndOthersToTheLastLeaf)
{
    void *slots[5];
    for (int i = 0; i < 5; i++)
        slots[i] = return_constant(100 + i);
    uint8_t *direct = return_constant(555);
    for (bool with_code : {false, true}) {
        Plan plan = five_key_plan(with_code, direct);
        // No fail trampoline is given, so the last leaf of each chain has nowhere to send a
        // mismatch and takes whatever reaches it. This is sound just as long as callers pass keys
        // that are in the plan.
        uint8_t *thunk = vorn_amd64_emit_imt_thunk(nullptr, slots, plan.items.data(), 6, nullptr, false);
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(dispatch(thunk, kKeys[i]), (with_code && i == 1) ? 555u : 100u + i) << i;
        // Keys below the split reach the last leaf of the lower chain, the others the upper one.
        EXPECT_EQ(dispatch(thunk, 0x11), with_code ? 555u : 101u);
        EXPECT_EQ(dispatch(thunk, 0x7f1200000200ull), 104u);
    }
}

TEST(ImtThunks, FailTrampolineTakesUnknownKeys)
{
    void *slots[5];
    for (int i = 0; i < 5; i++)
        slots[i] = return_constant(200 + i);
    Plan plan = five_key_plan(false, nullptr);
    // With a fail trampoline the last leaf of each chain has to compare as well, so a key that is
    // not in the plan ends at 999 instead of in a neighbour's slot.
    uint8_t *thunk = vorn_amd64_emit_imt_thunk(nullptr, slots, plan.items.data(), 6, return_constant(999), false);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(dispatch(thunk, kKeys[i]), 200u + i) << i;
    // The first two keys fall below the split and the other two above it, so both chains are
    // tested. 0x11 reached slot 1 in the test without a fail trampoline and must not do so here.
    const uint64_t unknown[] = {0, 0x11, 0x100001, 0xFFFFFFFFFFFFFFFFull};
    for (uint64_t key : unknown)
        EXPECT_EQ(dispatch(thunk, key), 999u) << key;
}

TEST(ImtThunks, OneItemHasNoCompare)
{
    void *slots[1] = {return_constant(42)};
    VornImtCheckItem item{};
    item.key = reinterpret_cast<VornMethod *>(0x10);
    item.is_equals = 1;
    VornImtCheckItem *items[] = {&item};
    uint8_t *thunk = vorn_amd64_emit_imt_thunk(nullptr, slots, items, 1, nullptr, false);
    uint64_t slot_addr = (uint64_t)(uintptr_t)&slots[0];
    // The slot's address is built into the code, lowest byte first, and not the slot's content.
    // The jump therefore reads the slot at call time and follows a later change to it.
    std::vector<uint8_t> expected = {0x49, 0xBB};
    for (int i = 0; i < 8; i++)
        expected.push_back((uint8_t)(slot_addr >> (8 * i)));
    expected.insert(expected.end(), {0x41, 0xFF, 0x23});
    EXPECT_EQ(bytes(thunk, expected.size()), expected);
    // The only key in the plan is 0x10, yet 0x999 arrives too: with a single item and no fail
    // trampoline there is nothing to choose between.
    EXPECT_EQ(dispatch(thunk, 0x999), 42u);
}

// Every comparison of the plan, by its emitted bytes.
int count_pattern(const uint8_t *code, size_t len, const std::vector<uint8_t> &pattern)
{
    int n = 0;
    // The bound keeps the whole pattern inside the given length, so memcmp never reads beyond it.
    for (size_t i = 0; i + pattern.size() <= len; i++)
        n += memcmp(code + i, pattern.data(), pattern.size()) == 0;
    return n;
}

TEST(ImtThunks, SingleImmSizeMakesEveryCompareThirteenBytes)
{
    void *slots[5];
    for (int i = 0; i < 5; i++)
        slots[i] = return_constant(300 + i);
    for (bool single : {false, true}) {
        Plan plan = five_key_plan(false, nullptr);
        uint8_t *thunk = vorn_amd64_emit_imt_thunk(nullptr, slots, plan.items.data(), 6, nullptr, single);
        // Emission records in code_target where each item's code begins. The last leaf has no
        // compare and takes 13 bytes, as in the one-item test, so 16 more bytes cover it.
        size_t len = plan.items.back()->code_target + 16 - thunk;
        // Compares: the range node and the leaves with a branch target, except the one the
        // range node's flags serve (keys 0, 3 and the range key).
        int wide = 0;
        for (int k : {0, 2, 3}) {
            std::vector<uint8_t> pattern = {0x49, 0xBB};
            for (int i = 0; i < 8; i++)
                pattern.push_back((uint8_t)(kKeys[k] >> (8 * i)));
            pattern.insert(pattern.end(), {0x4D, 0x3B, 0xD3});
            wide += count_pattern(thunk, len, pattern);
        }
        // Normally each compare gets the shortest form for its key, and just the fourth key needs
        // the 13-byte one. With the single size all three use it: 2 + 8 + 3 bytes.
        EXPECT_EQ(wide, single ? 3 : 1) << single;
        // The first key fits a signed byte and the range key fits 32 bits, so each short form
        // occurs once normally. With the single size neither may occur.
        EXPECT_EQ(count_pattern(thunk, len, {0x49, 0x83, 0xFA}), single ? 0 : 1);
        EXPECT_EQ(count_pattern(thunk, len, {0x49, 0x81, 0xFA}), single ? 0 : 1);
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(dispatch(thunk, kKeys[i]), 300u + i);
    }
}

} // namespace

namespace {

TEST(ArchHooks, RegisterAccessAndEvents)
{
    // Each register holds 0x100 plus its index, so the result tells which one was read. 0x10A is
    // index 10, r10, and both lookups take their value from there.
    uint64_t regs[17] = {};
    for (int i = 0; i < 17; i++)
        regs[i] = 0x100 + (uint64_t)i;
    EXPECT_EQ(reinterpret_cast<uint64_t>(vorn_arch_find_imt_method(regs, nullptr)), 0x10Au);
    EXPECT_EQ(reinterpret_cast<uint64_t>(vorn_arch_find_static_call_vtable(regs, nullptr)), 0x10Au);
    // The context uses a different base, 0x200, so a value taken from the array above by mistake
    // would stand out.
    VornContext ctx{};
    for (int i = 0; i < 17; i++)
        ctx.gregs[i] = 0x200 + (uint64_t)i;
    for (int reg : {0, 4, 7, 15, 16})
        EXPECT_EQ(vorn_arch_context_get_int_reg(&ctx, reg), 0x200u + (uint64_t)reg);
    EXPECT_FALSE(vorn_arch_is_breakpoint_event(nullptr, nullptr));
    EXPECT_FALSE(vorn_arch_is_single_step_event(nullptr, nullptr));
}

TEST(ArchHooks, CieProgram)
{
    GSList *ops = vorn_arch_get_cie_program();
    std::vector<VornUnwindOp> v;
    for (GSList *l = ops; l; l = l->next)
        v.push_back(*static_cast<VornUnwindOp *>(l->data));
    // This has to stop the test on failure, because the checks below index the first two elements.
    ASSERT_EQ(v.size(), 2u);
    // These rules describe the stack at function entry: the frame address is the stack pointer
    // plus 8, and the return address lies 8 below it. With a stack pointer of 0x1000 the frame
    // address is 0x1008 and the return address is at 0x1000.
    EXPECT_EQ(v[0].op, DW_CFA_def_cfa);
    EXPECT_EQ(v[0].reg, 4);
    EXPECT_EQ(v[0].val, 8);
    EXPECT_EQ(v[1].op, DW_CFA_offset);
    EXPECT_EQ(v[1].reg, 16);
    EXPECT_EQ(v[1].val, -8);
    // Each operation is allocated apart from its list cell, so the data is freed here and the
    // cells after the loop.
    for (GSList *l = ops; l; l = l->next)
        vorneg_g_free(l->data);
    vorneg_g_slist_free(ops);
}

TEST(ArchHooks, AotConstLoadRecordsItsPatch)
{
    uint8_t buf[32] = {};
    VornJumpInfo *ji = nullptr;
    int marker = 0;
    // The first argument is the start of the code and the second the place to write, so the
    // recorded offset is their difference, 5. The instruction takes 7 bytes, which puts the
    // returned position at 12.
    uint8_t *next = vorn_arch_emit_load_aotconst(buf, buf + 5, &ji, VORN_PATCH_INFO_SFLDA, &marker);
    EXPECT_EQ(next, buf + 12);
    // mov r11, [rip + 0] (REX.W R, no B: the base bit means nothing for rip-relative operands).
    EXPECT_EQ(std::vector<uint8_t>(buf + 5, buf + 12), (std::vector<uint8_t>{0x4C, 0x8B, 0x1D, 0, 0, 0, 0}));
    ASSERT_NE(ji, nullptr);
    // The patch records where the instruction begins, not where its displacement is. The
    // displacement stays zero until the patch is applied, so whoever applies it has to find the
    // field from the instruction's start.
    EXPECT_EQ(ji->ip.i, 5);
    EXPECT_EQ(ji->type, VORN_PATCH_INFO_SFLDA);
    EXPECT_EQ(ji->data.target, &marker);
    vorneg_g_free(ji);
}

} // namespace

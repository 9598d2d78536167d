// The precompiled forms of the emitted code: the generic trampoline, the throw trampolines and the
// debugger and gsharedvt trampolines load every routine from the GOT and record one patch per
// load, and the trampolines of the six blocks, run for real with their slots pointed at words
// beside them, reach what their slots hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "eglib/glib.h"
#include "engine/aot/aot-file-info.h"
#include "engine/aot/aot-trampolines.h"
#include "engine/exceptions/exceptions-amd64.h"
#include "engine/runtime/global-codeman.h"
#include "engine/generic-sharing/gsharedvt-call-info.h"
#include "engine/generic-sharing/gsharedvt-trampolines-amd64.h"
#include "engine/patch/jump-info.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "arch/amd64/amd64-encoder.h"
#include "tramp-support.h"

namespace {

using tramp_test::bytes;

// A patch as (kind, helper id or 0).
using PatchKey = std::pair<int, intptr_t>;

std::multiset<PatchKey> patches_of(const VornTrampInfo *info)
{
    std::multiset<PatchKey> out;
    for (GSList *l = info->ji; l; l = l->next) {
        auto *ji = static_cast<VornJumpInfo *>(l->data);
        bool icall = ji->type == VORN_PATCH_INFO_JIT_ICALL_ADDR;
        out.insert({int(ji->type), icall ? intptr_t(ji->data.jit_icall_id) : 0});
    }
    return out;
}

// Every patch sits on a mov r11, [rip + disp32] inside the code.
void expect_patches_on_got_loads(const VornTrampInfo *info)
{
    const std::vector<uint8_t> got_load = {0x4C, 0x8B, 0x1D};
    for (GSList *l = info->ji; l; l = l->next) {
        auto *ji = static_cast<VornJumpInfo *>(l->data);
        ASSERT_LE(ji->ip.i + 7, info->code_size);
        EXPECT_EQ(bytes(info->code + ji->ip.i, 3), got_load) << info->name << " at " << ji->ip.i;
    }
}

TEST(TrampAotForms, GenericTrampolineLoadsItsRoutinesFromTheGot)
{
    for (int kind = 0; kind < VORN_TRAMPOLINE_NUM; kind++) {
        auto type = VornTrampolineType(kind);
        VornTrampInfo *info = nullptr;
        vorn_amd64_emit_generic_trampoline(type, vorn_amd64_generic_trampoline_calls(nullptr), &info, true);
        ASSERT_NE(info, nullptr);
        const std::multiset<PatchKey> expected = {
            {VORN_PATCH_INFO_SPECIFIC_TRAMPOLINES, 0},
            {VORN_PATCH_INFO_SPECIFIC_TRAMPOLINES_GOT_SLOTS_BASE, 0},
            {VORN_PATCH_INFO_JIT_ICALL_ADDR, VORN_AOT_HELPER_LMF_ADDR},
            {VORN_PATCH_INFO_JIT_ICALL_ADDR, VORN_AOT_HELPER_FIRST_HANDLER + kind},
            {VORN_PATCH_INFO_JIT_ICALL_ADDR, VORN_AOT_HELPER_INTERRUPTION_CHECKPOINT},
            {VORN_PATCH_INFO_JIT_ICALL_ADDR, VORN_AOT_HELPER_RETHROW_PRESERVE},
        };
        EXPECT_EQ(patches_of(info), expected) << kind;
        expect_patches_on_got_loads(info);
        // The return address into a block's specific trampoline lies 7 bytes past its start.
        const std::vector<uint8_t> sub7 = {0x49, 0x83, 0xEB, 0x07};
        std::vector<uint8_t> code = bytes(info->code, info->code_size);
        EXPECT_NE(std::search(code.begin(), code.end(), sub7.begin(), sub7.end()), code.end()) << kind;
        vorn_tramp_info_free(info);
    }
}

TEST(TrampAotForms, ThrowTrampolinesLoadTheirTargetFromTheGot)
{
    struct Case {
        uint8_t *(*get)(VornTrampInfo **, bool);
        int32_t id;
    } cases[] = {
        {vorn_arch_get_throw_exception, VORN_LOWLEVEL_THROW_EXCEPTION_ID},
        {vorn_arch_get_rethrow_exception, VORN_LOWLEVEL_THROW_EXCEPTION_ID},
        {vorn_arch_get_rethrow_preserve_exception, VORN_LOWLEVEL_THROW_EXCEPTION_ID},
        {vorn_arch_get_throw_corlib_exception, VORN_LOWLEVEL_THROW_CORLIB_EXCEPTION_ID},
    };
    for (const Case &c : cases) {
        VornTrampInfo *jit = nullptr, *aot = nullptr;
        c.get(&jit, false);
        c.get(&aot, true);
        EXPECT_EQ(jit->ji, nullptr);
        EXPECT_EQ(patches_of(aot), (std::multiset<PatchKey>{{VORN_PATCH_INFO_JIT_ICALL_ADDR, c.id}})) << aot->name;
        expect_patches_on_got_loads(aot);
        // The 10-byte immediate becomes a 7-byte GOT load.
        EXPECT_EQ(jit->code_size - aot->code_size, 3) << aot->name;
        EXPECT_NE(vorn_arch_load_function(c.id), nullptr);
        vorn_tramp_info_free(jit);
        vorn_tramp_info_free(aot);
    }
    EXPECT_EQ(vorn_arch_load_function(VORN_LOWLEVEL_THROW_EXCEPTION_ID), reinterpret_cast<void *>(vorn_amd64_throw_exception));
    EXPECT_EQ(vorn_arch_load_function(111), nullptr);
}

void debugger_entry(void *) {}

// A debugger trampoline: the JIT form calling a stand-in entry point (no debugger component runs
// here), or the precompiled form.
VornTrampInfo *sdb_form(bool single_step, bool aot)
{
    VornTrampInfo *info = nullptr;
    if (aot)
        vorn_arch_create_sdb_trampoline(single_step, &info, true);
    else
        vorn_amd64_emit_sdb_trampoline(single_step, reinterpret_cast<void *>(debugger_entry), &info);
    return info;
}

// The debugger trampolines load the component's entry point, the gsharedvt trampoline its
// shuffle routine, from the GOT by helper id instead of embedding it; each keeps its name.
TEST(TrampAotForms, DebuggerAndGsharedvtTrampolinesLoadTheirRoutineFromTheGot)
{
    struct Case {
        const char *name;
        int32_t id;
        VornTrampInfo *(*make)(bool aot);
    } cases[] = {
        {"sdb_breakpoint_trampoline", VORN_AOT_HELPER_SDB_BREAKPOINT, [](bool aot) { return sdb_form(false, aot); }},
        {"sdb_single_step_trampoline", VORN_AOT_HELPER_SDB_SINGLE_STEP, [](bool aot) { return sdb_form(true, aot); }},
        {"gsharedvt_trampoline", VORN_LOWLEVEL_START_GSHAREDVT_CALL_ID,
         [](bool aot) { VornTrampInfo *info = nullptr; vorn_arch_get_gsharedvt_trampoline(&info, aot); return info; }},
    };
    for (const Case &c : cases) {
        VornTrampInfo *jit = c.make(false), *aot = c.make(true);
        ASSERT_NE(jit, nullptr) << c.name;
        ASSERT_NE(aot, nullptr) << c.name;
        EXPECT_STREQ(aot->name, c.name);
        EXPECT_EQ(jit->ji, nullptr) << c.name;
        EXPECT_EQ(patches_of(aot), (std::multiset<PatchKey>{{VORN_PATCH_INFO_JIT_ICALL_ADDR, c.id}})) << c.name;
        expect_patches_on_got_loads(aot);
        // The 10-byte immediate becomes a 7-byte GOT load.
        EXPECT_EQ(jit->code_size - aot->code_size, 3) << c.name;
        EXPECT_NE(aot->unwind_ops, nullptr) << c.name;
        vorn_tramp_info_free(jit);
        vorn_tramp_info_free(aot);
    }
    EXPECT_EQ(vorn_arch_load_function(VORN_LOWLEVEL_START_GSHAREDVT_CALL_ID),
              reinterpret_cast<void *>(vorn_amd64_start_gsharedvt_call));
}

// One trampoline of a block in code memory, its slots pointed at words right after it.
struct PlacedTrampoline {
    uint8_t *code;
    void **slots;
};

PlacedTrampoline place(int kind)
{
    uint32_t size = vorn_amd64_aot_trampoline_size(kind);
    auto *code = static_cast<uint8_t *>(vorn_global_codeman_reserve(int(size + 8 * 3)));
    void **slots = reinterpret_cast<void **>(code + ((size + 7) & ~7u));
    VornAotTrampReloc relocs[VORN_AOT_TRAMP_MAX_RELOCS];
    int n = vorn_amd64_emit_aot_trampoline(kind, code, relocs);
    // A specific trampoline reads only its first slot; the generic trampoline reads the second.
    EXPECT_EQ(n, kind == VORN_AOT_TRAMP_SPECIFIC ? 1 : int(vorn_amd64_aot_trampoline_slots(kind)));
    for (int i = 0; i < n; i++) {
        int32_t disp = int32_t(reinterpret_cast<uint8_t *>(&slots[relocs[i].slot]) - (code + relocs[i].offset + 4));
        memcpy(code + relocs[i].offset, &disp, 4);
    }
    return {code, slots};
}

// mov eax, value; ret.
uint8_t *emit_return_constant(uint32_t value)
{
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(16));
    uint8_t *code = start;
    amd64_byte(code, 0xB8);
    amd64_imm32(code, value);
    amd64_ret(code);
    return start;
}

// pop rax; ret: the return address the trampoline's call pushed.
uint8_t *emit_return_pushed_address(void)
{
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(16));
    uint8_t *code = start;
    amd64_byte(code, 0x58);
    amd64_ret(code);
    return start;
}

using Fn1 = uint64_t (*)(uint64_t);

TEST(TrampAotForms, BlockTrampolinesReachWhatTheirSlotsHold)
{
    // Specific: a call through slot 0, whose return address lies 7 bytes past the start.
    PlacedTrampoline specific = place(VORN_AOT_TRAMP_SPECIFIC);
    specific.slots[0] = emit_return_pushed_address();
    EXPECT_EQ(reinterpret_cast<Fn1>(specific.code)(0),
              reinterpret_cast<uint64_t>(specific.code + VORN_AOT_SPECIFIC_TRAMP_CALL_SIZE));
    // Static generic context: r10 = slot 0, then slot 1.
    PlacedTrampoline rgctx = place(VORN_AOT_TRAMP_STATIC_RGCTX);
    rgctx.slots[0] = reinterpret_cast<void *>(0x5eed);
    rgctx.slots[1] = tramp_test::emit_return_r10();
    EXPECT_EQ(reinterpret_cast<Fn1>(rgctx.code)(0), 0x5eedu);
    // Unbox: this moves past the object header, then slot 0.
    PlacedTrampoline unbox = place(VORN_AOT_TRAMP_UNBOX_ARBITRARY);
    auto *identity = static_cast<uint8_t *>(vorn_global_codeman_reserve(16));
    uint8_t *p = identity;
    amd64_mov_reg_reg(p, 0, 7, 8);  // mov rax, rdi
    amd64_ret(p);
    unbox.slots[0] = identity;
    EXPECT_EQ(reinterpret_cast<Fn1>(unbox.code)(0x1000), 0x1010u);
}

TEST(TrampAotForms, InterfaceDispatchWalksItsTable)
{
    void *first = emit_return_constant(1), *second = emit_return_constant(2), *fail = emit_return_constant(99);
    struct Case {
        uintptr_t key;
        bool with_fail;
        uint64_t expected;
    } cases[] = {
        {0x100, true, 1}, {0x200, true, 2}, {0x300, true, 99},
        // Without a fail trampoline the last equality pair answers any other key.
        {0x300, false, 2},
    };
    for (const Case &c : cases) {
        static void *cells[2];
        cells[0] = first;
        cells[1] = second;
        static void *table[6];
        table[0] = reinterpret_cast<void *>(0x100);
        table[1] = &cells[0];
        table[2] = reinterpret_cast<void *>(0x200);
        table[3] = &cells[1];
        table[4] = nullptr;
        table[5] = c.with_fail ? fail : nullptr;
        PlacedTrampoline imt = place(VORN_AOT_TRAMP_IMT);
        imt.slots[0] = table;
        uint8_t *caller = tramp_test::emit_load_r10_and_jump(reinterpret_cast<void *>(c.key), imt.code);
        EXPECT_EQ(reinterpret_cast<Fn1>(caller)(0), c.expected) << std::hex << c.key;
    }
}

} // namespace

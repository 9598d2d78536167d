// The bytes of the emitted trampolines: sizes and forms of the generic, specific, unbox and
// static generic-context trampolines, the generic trampoline's unwind operations, and the
// method-entry overwrite.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "engine/runtime/global-codeman.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "engine/unwind/unwind.h"
#include "tramp-support.h"
#include "metadata/image/mem-manager.h"
#include "vm/tables/jit-info.h"

namespace {

// Addresses above 4 GB, for the 10-byte immediate forms; never executed.
void *far_address(uint64_t low) { return reinterpret_cast<void *>(0x7f1200000000ull + low * 0x10); }
// Addresses below 2 GB, for the 6-byte immediate forms; never executed.
void *low_address(uint64_t low) { return reinterpret_cast<void *>(0x100000ull + low * 0x10); }

// Fills the call table with made-up addresses, since these tests only emit code and never run it.
// With a generator other than far_address, the rethrow cell is the address of a real static, which
// may need a long immediate; a test that needs five short ones must replace it.
VornGenericTrampolineCalls fake_calls(void *(*addr)(uint64_t))
{
    static uint8_t *cell;
    VornGenericTrampolineCalls calls{};
    calls.handler = addr(1);
    calls.stack_unaligned = addr(2);
    calls.get_lmf_addr = addr(3);
    calls.interruption_checkpoint = addr(4);
    calls.rethrow_cell = addr == far_address ? reinterpret_cast<uint8_t **>(addr(5)) : &cell;
    return calls;
}

// One memory manager for the process: the code it holds stays reachable for the whole run.
VornMemManager *test_mem_manager()
{
    static VornMemManager *manager = vorn_mem_manager_new(nullptr, 0, false);
    return manager;
}

using tramp_test::bytes;

TEST(TrampBytes, GenericTrampolineSizesAndEntry)
{
    struct Case {
        VornTrampolineType kind;
        void *(*addr)(uint64_t);
        int size;
    };
    // Five immediates of 10 bytes each (addresses above 4 GB).
    const Case cases[] = {
        {VORN_TRAMPOLINE_JIT, far_address, 609},
        {VORN_TRAMPOLINE_RGCTX_LAZY_FETCH, far_address, 611},
        {VORN_TRAMPOLINE_VCALL, far_address, 609},
        {VORN_TRAMPOLINE_DELEGATE, far_address, 609},
    };
    for (const Case &c : cases) {
        VornTrampInfo *info = nullptr;
        uint8_t *code = vorn_amd64_emit_generic_trampoline(c.kind, fake_calls(c.addr), &info);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->code, code);
        EXPECT_EQ(info->code_size, c.size) << c.kind;
        EXPECT_STREQ(info->name, vorn_get_generic_trampoline_name(c.kind));
        // These are mov [rsp-0x18], r11, then pop r11, then push rbp. r11 is stored first because
        // the pop overwrites it with the return address pushed by the specific trampoline's call.
        // The lengths 5, 2 and 1 give the offsets 7 and 8 that the unwind test expects.
        const std::vector<uint8_t> entry = {0x4C, 0x89, 0x5C, 0x24, 0xE8, 0x41, 0x5B, 0x55};
        EXPECT_EQ(bytes(code, entry.size()), entry);
        vorn_tramp_info_free(info);
    }
}

TEST(TrampBytes, GenericTrampolineShortImmediates)
{
    VornTrampInfo *far_info = nullptr, *low_info = nullptr;
    VornGenericTrampolineCalls low = fake_calls(low_address);
    // The fifth immediate also has to be low. Each one then shrinks from 10 bytes to 6, so the
    // difference is 5 * 4 = 20 bytes and the far form's 609 becomes 589.
    low.rethrow_cell = reinterpret_cast<uint8_t **>(low_address(5));
    vorn_amd64_emit_generic_trampoline(VORN_TRAMPOLINE_JIT, fake_calls(far_address), &far_info);
    vorn_amd64_emit_generic_trampoline(VORN_TRAMPOLINE_JIT, low, &low_info);
    EXPECT_EQ(far_info->code_size - low_info->code_size, 5 * 4);
    vorn_tramp_info_free(far_info);
    vorn_tramp_info_free(low_info);
}

TEST(TrampBytes, GenericTrampolineUnwindOps)
{
    VornTrampInfo *info = nullptr;
    vorn_amd64_emit_generic_trampoline(VORN_TRAMPOLINE_JIT, fake_calls(far_address), &info);
    std::vector<VornUnwindOp> ops;
    for (GSList *l = info->unwind_ops; l; l = l->next)
        ops.push_back(*static_cast<VornUnwindOp *>(l->data));
    // Guards the indexing below: six entry operations, one per context slot, and the closing one.
    // Further operations may lie between the slots and the last one.
    ASSERT_GE(ops.size(), 6u + 17u + 1u);
    struct Expected {
        uint8_t op;
        int reg;
        int32_t val;
        uint32_t when;
    };
    // Each operation takes effect at code offset "when". At entry two return addresses are on the
    // stack, so the CFA is rsp + 16. The pop ending at 7 makes it rsp + 8, the push ending at 8
    // makes it rsp + 16 again with rbp saved at CFA - 16, and from 11 on rbp replaces rsp as the
    // base. Registers use hardware numbers, 4 for rsp and 5 for rbp, with 16 for the return
    // address.
    const Expected head[] = {
        {DW_CFA_def_cfa, 4, 16, 0},       {DW_CFA_offset, 16, -8, 0}, {DW_CFA_def_cfa_offset, 0, 8, 7},
        {DW_CFA_def_cfa_offset, 0, 16, 8}, {DW_CFA_offset, 5, -16, 8}, {DW_CFA_def_cfa_register, 5, 0, 11},
    };
    for (size_t i = 0; i < sizeof(head) / sizeof(head[0]); i++) {
        EXPECT_EQ(ops[i].op, head[i].op) << i;
        EXPECT_EQ(ops[i].reg, head[i].reg) << i;
        EXPECT_EQ(ops[i].val, head[i].val) << i;
        EXPECT_EQ(ops[i].when, head[i].when) << i;
    }
    for (int reg = 0; reg < 17; reg++) {
        // With the CFA at rbp + 16, a slot at rbp + VORN_GTRAMP_CTX + 8 * reg lies at that offset
        // minus 16 from the CFA. For rbp, number 5, the value is VORN_GTRAMP_CTX + 24.
        const VornUnwindOp &op = ops[6 + reg];
        EXPECT_EQ(op.op, DW_CFA_offset);
        EXPECT_EQ(op.reg, reg);
        EXPECT_EQ(op.val, VORN_GTRAMP_CTX + 8 * reg - 16);
    }
    // After the last leave only the caller's return address remains on the stack, so the CFA is
    // rsp + 8. The operation starts right after the one-byte leave, which is why the bytes are
    // read from when - 1.
    const VornUnwindOp &last = ops.back();
    EXPECT_EQ(last.op, DW_CFA_def_cfa);
    EXPECT_EQ(last.reg, 4);
    EXPECT_EQ(last.val, 8);
    // jmp [rsp - 0x10] follows the final leave.
    EXPECT_EQ(bytes(info->code + last.when - 1, 5), (std::vector<uint8_t>{0xC9, 0xFF, 0x64, 0x24, 0xF0}));
    uint32_t len = 0;
    uint8_t *encoded = vorn_unwind_ops_encode(info->unwind_ops, &len);
    EXPECT_GT(len, 0u);
    vorneg_g_free(encoded);
    vorn_tramp_info_free(info);
}

// A specific trampoline is a call followed by data: a length byte, then the argument in 4 bytes if
// it fits in 32 bits and in 8 otherwise. The near form takes 5 + 1 + 4 = 10 or 5 + 1 + 8 = 14
// bytes. The indirect form reports 22 plus the argument's length whatever the width of its address
// load, so the low address still gives 26 although its argument ends at 10 + 4 = 14.
TEST(TrampBytes, SpecificTrampolineForms)
{
    uint8_t *generic = static_cast<uint8_t *>(vorn_global_codeman_reserve(16));
    struct Case {
        uint64_t arg;
        uint8_t *generic;
        uint32_t size;
        uint8_t length_byte;
        int arg_at;
    };
    // Both addresses must be out of rel32 range of the code memory, or the near form would be
    // chosen and the offsets in the table would not hold.
    uint8_t *unreachable = static_cast<uint8_t *>(far_address(9));
    uint8_t *unreachable_low = static_cast<uint8_t *>(low_address(9));
    const Case cases[] = {
        {0xFFFFFFFFull, generic, 10, 4, 6},
        {0x100000000ull, generic, 14, 8, 6},
        {0, generic, 10, 4, 6},
        {0xFFFFFFFFull, unreachable, 26, 4, 14},
        {0x100000000ull, unreachable, 30, 8, 14},
        {0x1234, unreachable_low, 26, 4, 10},
    };
    for (const Case &c : cases) {
        uint32_t size = 0;
        uint8_t *code = vorn_amd64_emit_specific_trampoline(reinterpret_cast<void *>(c.arg), c.generic, nullptr, &size);
        EXPECT_EQ(size, c.size) << c.arg;
        EXPECT_EQ(code[c.arg_at - 1], c.length_byte);
        // Starting from zero lets a 4-byte copy compare as a zero-extended 64-bit value.
        uint64_t arg = 0;
        memcpy(&arg, code + c.arg_at, c.length_byte);
        EXPECT_EQ(arg, c.arg);
        if (c.generic == generic) {
            int32_t disp;
            memcpy(&disp, code + 1, 4);
            EXPECT_EQ(code[0], 0xE8);
            EXPECT_EQ(code + 5 + disp, generic);
        } else {
            // mov r11, imm; call r11: the address the generic trampoline computes (return - 5)
            // has the length byte at +5.
            uint8_t *call = code + c.arg_at - 1 - 3;
            EXPECT_EQ(bytes(call, 3), (std::vector<uint8_t>{0x41, 0xFF, 0xD3}));
            uint64_t imm = 0;
            memcpy(&imm, code + 2, c.arg_at == 14 ? 8 : 4);
            EXPECT_EQ(imm, (uint64_t)(uintptr_t)c.generic);
        }
    }
}

// The code is add rdi, 16, then a load of the address into rax, then jmp rax. The short load
// writes eax, which clears the upper half of rax, so it works only for an address below 4 GB. The
// jump lies at 4 + 1 + 4 = 9 in the short form and at 4 + 2 + 8 = 14 in the long one.
TEST(TrampBytes, UnboxTrampolineForms)
{
    VornMemManager *mm = test_mem_manager();
    struct Case {
        void *addr;
        std::vector<uint8_t> mov;
        int imm_size;
    };
    const Case cases[] = {{low_address(7), {0xB8}, 4}, {far_address(7), {0x48, 0xB8}, 8}};
    for (const Case &c : cases) {
        uint8_t *code = vorn_amd64_emit_unbox_trampoline(mm, nullptr, c.addr);
        EXPECT_EQ(bytes(code, 4), (std::vector<uint8_t>{0x48, 0x83, 0xC7, 0x10}));
        EXPECT_EQ(bytes(code + 4, c.mov.size()), c.mov);
        uint64_t imm = 0;
        memcpy(&imm, code + 4 + c.mov.size(), c.imm_size);
        EXPECT_EQ(imm, (uint64_t)(uintptr_t)c.addr);
        EXPECT_EQ(bytes(code + 4 + c.mov.size() + c.imm_size, 2), (std::vector<uint8_t>{0xFF, 0xE0}));
    }
}

TEST(TrampBytes, StaticRgctxTrampolineForms)
{
    VornMemManager *mm = test_mem_manager();
    // Comes from code memory so that the trampoline can reach it with a rel32 jump; the E9 cases
    // depend on that.
    uint8_t *near_target = static_cast<uint8_t *>(vorn_global_codeman_reserve(16));
    struct Case {
        void *arg;
        bool far_target;
        std::vector<uint8_t> prefix;
        uint8_t jump;
    };
    const Case cases[] = {
        {low_address(1), false, {0x41, 0xBA}, 0xE9},
        {far_address(1), false, {0x49, 0xBA}, 0xE9},
        {low_address(1), true, {0x41, 0xBA}, 0x41},
    };
    for (const Case &c : cases) {
        void *target = c.far_target ? far_address(3) : near_target;
        auto *code = static_cast<uint8_t *>(vorn_arch_get_static_rgctx_trampoline(mm, c.arg, target));
        EXPECT_EQ(bytes(code, 2), c.prefix);
        int imm_size = c.prefix[0] == 0x41 ? 4 : 8;
        uint64_t imm = 0;
        memcpy(&imm, code + 2, imm_size);
        EXPECT_EQ(imm, (uint64_t)(uintptr_t)c.arg);
        uint8_t *jump = code + 2 + imm_size;
        EXPECT_EQ(jump[0], c.jump);
        if (c.jump == 0xE9) {
            int32_t disp;
            memcpy(&disp, jump + 1, 4);
            EXPECT_EQ(jump + 5 + disp, near_target);
        } else {
            // A jmp through [rip + 0] reads its target from the 8 bytes right after the 7-byte
            // instruction, so the address is stored inline and the jump needs no register.
            EXPECT_EQ(bytes(jump, 7), (std::vector<uint8_t>{0x41, 0xFF, 0x25, 0, 0, 0, 0}));
            uint64_t abs = 0;
            memcpy(&abs, jump + 7, 8);
            EXPECT_EQ(abs, (uint64_t)(uintptr_t)target);
        }
    }
}

// The method's first bytes become a load of the argument into rdi, a load of the function into
// r11, a push and call r11. The push carries only the low part of the argument: 0x7f1200000010
// pushes 0x10, while rdi holds the full value. The three cases overwrite 20, 23 and 25 bytes, so
// the entry must have that much room.
TEST(TrampBytes, InvalidateMethodOverwritesEntry)
{
    struct Case {
        uint64_t arg;
        std::vector<uint8_t> mov_rdi;
        int arg_size;
        std::vector<uint8_t> push;
    };
    const Case cases[] = {
        {0x12, {0xBF}, 4, {0x6A, 0x12}},
        {0x12345678, {0xBF}, 4, {0x68, 0x78, 0x56, 0x34, 0x12}},
        {0x7f1200000010ull, {0x48, 0xBF}, 8, {0x6A, 0x10}},
    };
    for (const Case &c : cases) {
        uint8_t *code = static_cast<uint8_t *>(vorn_global_codeman_reserve(64));
        VornJitInfo ji{};
        ji.code_start = code;
        void *func = far_address(4);
        vorn_arch_invalidate_method(&ji, func, reinterpret_cast<void *>(c.arg));
        EXPECT_EQ(bytes(code, c.mov_rdi.size()), c.mov_rdi);
        uint8_t *p = code + c.mov_rdi.size() + c.arg_size;
        EXPECT_EQ(bytes(p, 2), (std::vector<uint8_t>{0x49, 0xBB}));
        p += 10;
        EXPECT_EQ(bytes(p, c.push.size()), c.push);
        p += c.push.size();
        EXPECT_EQ(bytes(p, 3), (std::vector<uint8_t>{0x41, 0xFF, 0xD3}));
    }
}

TEST(TrampBytes, GenericTrampolineNames)
{
    // Indexed by the enum value, so the order must match it, and a new kind needs a name here or
    // the loop reads past the end.
    const char *const simple[] = {"jit", "jump", "rgctx_lazy_fetch", "aot", "aot_plt", "delegate", "vcall"};
    for (int k = 0; k < VORN_TRAMPOLINE_NUM; k++) {
        auto kind = static_cast<VornTrampolineType>(k);
        EXPECT_STREQ(vorn_get_generic_trampoline_simple_name(kind), simple[k]);
        EXPECT_EQ(std::string(vorn_get_generic_trampoline_name(kind)), std::string("generic_trampoline_") + simple[k]);
    }
}

} // namespace

// Bytes and patches of the call forms: the patch kind and alignment per target, code compiled
// ahead of time, al before calls that may reach variadic native code, register and memory calls,
// result moves, the GC call-site marks, and the assertions on bad call shapes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "amd64-calls-support.h"
#include "engine/patch/jump-info.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/amd64/amd64-emit-call.h"
#include "arch/amd64/amd64-encoder.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The tests build an instruction in a fresh CallUnit, emit it and compare the machine code with an
// expected sequence; the code itself is never run here. Expected bytes are either spelled out or
// produced by passing a small encoder function to encode, and cat joins the pieces. emit takes the
// code offset to start at and returns the bytes from there on, so an expected sequence begins with
// its padding, while patch positions count from the start of the code buffer. The death tests
// check that malformed calls stop at an assertion. Two tests write process-wide state, the helper
// registry and vorn_defaults.
template <class F> Bytes encode(F f)
{
    // Expected sequences must fit in these 64 bytes; the longest is the tail call with a frame
    // pointer and stack arguments.
    uint8_t buf[64];
    uint8_t *p = buf;
    f(p);
    // f advances p by reference, so p now marks the end. The braces select the vector's
    // iterator-range constructor, because pointers do not convert to uint8_t elements.
    return {buf, p};
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &b : parts)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

// mov r11, imm64 (2 opcode bytes, 8 bytes of immediate still zero) followed by call r11 (3 bytes).
// The immediate starts 2 bytes in, so it is 8-byte aligned when the sequence starts at an offset
// such as 6.
const Bytes patchable_call = {0x49, 0xBB, 0, 0, 0, 0, 0, 0, 0, 0, 0x41, 0xFF, 0xD3};

// start is the code offset where emission begins, and patch_ip is the offset of the call sequence
// once any padding is behind it. With start 5 and 2 bytes of padding, patch_ip is 7.
struct TargetCase {
    const char *name;
    std::function<void(CallUnit &, VornCallInst *)> setup;
    int start;
    Bytes expected;
    int patch_kind;
    int patch_ip;
};

VornMethod the_method{};

TEST(Amd64CallEmit, TargetKindAndAlignment)
{
    // Padding aligns the field to be patched, not the instruction. A rel32 call at 5 would have
    // its displacement at 6, so 2 bytes move it to 8; at 7 the displacement is at 8 already. The
    // 64-bit form at 5 would have its immediate at 7, so 1 byte moves it to 8, and from 3 it takes
    // 3 bytes. Ahead-of-time code gets no padding.
    const TargetCase cases[] = {
        {"method: call rel32, its displacement padded to 4 bytes",
         [](CallUnit &, VornCallInst *c) { c->inst.flags = VORN_CALL_HAS_METHOD, c->method = &the_method; }, 5,
         {0x66, 0x90, 0xE8, 0, 0, 0, 0}, VORN_PATCH_INFO_METHOD, 7},
        {"method: displacement already aligned", [](CallUnit &, VornCallInst *c) { c->inst.flags = VORN_CALL_HAS_METHOD, c->method = &the_method; },
         7, {0xE8, 0, 0, 0, 0}, VORN_PATCH_INFO_METHOD, 7},
        {"address below 2^32 is not padded", [](CallUnit &, VornCallInst *c) { c->target = (void *)0xFFFFFFF0ull; }, 5,
         patchable_call, VORN_PATCH_INFO_ABS, 5},
        {"address at 2^32 is padded", [](CallUnit &, VornCallInst *c) { c->target = (void *)(1ull << 32); }, 5,
         cat({{0x90}, patchable_call}), VORN_PATCH_INFO_ABS, 6},
        {"helper id of an address call", [](CallUnit &, VornCallInst *c) { c->target = (void *)0x1000, c->icall_id = 7; }, 3,
         cat({{0x66, 0x66, 0x90}, patchable_call}), VORN_PATCH_INFO_JIT_ICALL_ID, 6},
        {"ahead of time: call rel32",
         [](CallUnit &u, VornCallInst *c) { u.cfg->compile_aot = 1, c->inst.flags = VORN_CALL_HAS_METHOD, c->method = &the_method; },
         5, {0xE8, 0, 0, 0, 0}, VORN_PATCH_INFO_METHOD, 5},
    };
    for (const TargetCase &t : cases) {
        CallUnit u;
        // A void call has no result to move, so the expected bytes end with the call itself.
        VornCallInst *c = u.call(OP_VOIDCALL);
        t.setup(u, c);
        EXPECT_EQ(u.emit(t.start), t.expected) << t.name;
        ASSERT_NE(u.cfg->patches, nullptr) << t.name;
        EXPECT_EQ((int)u.cfg->patches->type, t.patch_kind) << t.name;
        EXPECT_EQ(u.cfg->patches->ip.i, t.patch_ip) << t.name;
        // One call leaves exactly one patch; a second record would have the same place patched
        // twice.
        EXPECT_EQ(u.cfg->patches->next, nullptr) << t.name;
        EXPECT_TRUE(c->inst.flags & VORN_CALL_GC_CALLSITE) << t.name;
        // For a GC call site, backend holds the offset just behind the call, which is the return
        // address. With nothing emitted after a void call, that equals the code length.
        EXPECT_EQ(c->inst.backend, (uint64_t)u.cfg->code_length) << t.name;
    }
}

// A record in abs_patches overrules the address rule. The target 2^40 lies above 2^32 and would be
// padded by its value alone, yet a JIT_ICALL_ADDR record suppresses the padding while an ABS
// record keeps it.
TEST(Amd64CallEmit, AbsolutePatchRecordDecidesAlignment)
{
    for (int kind : {(int)VORN_PATCH_INFO_JIT_ICALL_ADDR, (int)VORN_PATCH_INFO_ABS}) {
        CallUnit u;
        void *fptr = (void *)(1ull << 40);
        VornJumpInfo *ji = vorn_patch_info_new(u.cfg->mempool, 0, kind, nullptr);
        ji->data.jit_icall_id = 3;
        // The table maps a target address to its patch record, so it is filled before emit and
        // destroyed only after it.
        u.cfg->abs_patches = vorneg_g_hash_table_new(nullptr, nullptr);
        g_hash_table_insert(u.cfg->abs_patches, fptr, ji);
        u.call(OP_VOIDCALL)->target = fptr;
        Bytes bytes = u.emit(5);
        bool aligned = kind != VORN_PATCH_INFO_JIT_ICALL_ADDR;
        EXPECT_EQ(bytes, aligned ? cat({{0x90}, patchable_call}) : patchable_call) << kind;
        // The record found in the table affects only the padding: the patch left on the unit is of
        // the ABS kind in both rounds.
        EXPECT_EQ((int)u.cfg->patches->type, (int)VORN_PATCH_INFO_ABS);
        vorneg_g_hash_table_destroy(u.cfg->abs_patches);
    }
}

// Only the address of this function matters; it is never called.
void helper_without_wrapper() {}

TEST(Amd64CallEmit, HelperCallByIdCreatesItsWrapper)
{
    // A helper registered without wrapper is its own entry: asking for it changes nothing.
    VornJitICallInfo *info = vorn_find_jit_icall_info(VORN_JIT_ICALL_count - 1);
    // The last registry id is borrowed for this test, and its entry keeps these values afterwards.
    // Making func and wrapper equal is what marks the helper as needing no wrapper of its own.
    info->func = info->wrapper = reinterpret_cast<void *>(helper_without_wrapper);
    CallUnit u;
    uint8_t *code = u.cfg->native_code + 1;
    // code_length has to agree with the code pointer, as patch offsets and alignment are measured
    // from the start of native_code.
    u.cfg->code_length = 1;
    // A helper call made by id has no call instruction, hence the null; the returned pointer is
    // the end of the emitted code.
    code = emit_call(u.cfg, nullptr, code, VORN_JIT_ICALL_count - 1);
    // From offset 1 the immediate would land at 3, so 5 bytes of padding move the sequence to 6
    // and its immediate to 8.
    Bytes pad = encode([](uint8_t *&p) { amd64_padding(p, 5); });
    EXPECT_EQ(Bytes(u.cfg->native_code + 1, code), cat({pad, patchable_call}));
    EXPECT_EQ(u.cfg->patches->ip.i, 6);
    EXPECT_EQ(info->wrapper, reinterpret_cast<void *>(helper_without_wrapper));
    EXPECT_EQ(info->trampoline, nullptr);
    EXPECT_EQ((int)u.cfg->patches->type, (int)VORN_PATCH_INFO_JIT_ICALL_ID);
    EXPECT_EQ(u.cfg->patches->data.jit_icall_id, (int)VORN_JIT_ICALL_count - 1);
}

TEST(Amd64CallEmitDeathTest, BadHelperIdsAndCallShapes)
{
    // The engine runs threads of its own: the child starts afresh instead of forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The count itself is the first id out of range, which pins the bound as strict.
    EXPECT_DEATH(
        {
            CallUnit u;
            emit_call(u.cfg, nullptr, u.cfg->native_code, VORN_JIT_ICALL_count);
        },
        "index < VORN_JIT_ICALL_count");
    // A call instruction and a helper id exclude each other: the target comes from one or the
    // other.
    EXPECT_DEATH(
        {
            CallUnit u;
            VornCallInst *c = u.call(OP_VOIDCALL);
            emit_call(u.cfg, c, u.cfg->native_code, 5);
        },
        "!call");
    // An integer result gets no move after the call, so the destination must already be rax; 3 is
    // rbx.
    EXPECT_DEATH(
        {
            CallUnit u;
            VornCallInst *c = u.call(OP_CALL);
            c->target = (void *)0x1000;
            c->inst.dreg = 3;
            u.emit();
        },
        "ins->dreg == AMD64_RAX");
}

// used_fregs has one bit per xmm argument register in use, and al receives the number of set bits:
// 0x7 gives 3 and 0x3 gives 2.
struct VarargsCase {
    const char *name;
    int opcode;
    int sreg1;
    bool variadic_native;
    bool foreign_wrapper;
    uint64_t used_fregs;
    std::function<void(uint8_t *&)> expected_before_call;
};

TEST(Amd64CallEmit, AlBeforeCallsThatMayReachVariadicNativeCode)
{
    // al is the low byte of rax, so a target held in rax must move to r11 before the count is
    // loaded, or the count would overwrite it. A count of zero is made with xor instead of a move.
    const VarargsCase cases[] = {
        {"core-library wrapper: nothing", OP_VOIDCALL_REG, 3, false, false, 0x7, [](uint8_t *&) {}},
        {"wrapper, three xmm arguments, target in rax", OP_VOIDCALL_REG, 0, false, true, 0x7,
         [](uint8_t *&p) { amd64_mov_reg_reg(p, 11, 0, 8), amd64_mov_reg_imm(p, 0, 3); }},
        {"wrapper, no xmm argument", OP_VOIDCALL_REG, 3, false, true, 0,
         [](uint8_t *&p) { amd64_alu_reg_reg(p, X86_XOR, 0, 0, 8); }},
        // A variadic native callee saves xmm arguments only when al says they are there.
        {"variadic native, two xmm arguments", OP_VOIDCALL_REG, 3, true, false, 0x3,
         [](uint8_t *&p) { amd64_mov_reg_imm(p, 0, 2); }},
        {"variadic native, no xmm argument", OP_VOIDCALL_REG, 3, true, false, 0,
         [](uint8_t *&p) { amd64_alu_reg_reg(p, X86_XOR, 0, 0, 8); }},
        {"argument register target moves to r11 first", OP_VOIDCALL_REG, 7, false, false, 0,
         [](uint8_t *&p) { amd64_mov_reg_reg(p, 11, 7, 8); }},
    };
    // The images only have to be two distinct addresses, one taken as the core library and one as
    // a foreign image.
    alignas(8) static char image_a[8], image_b[8];
    // vorn_defaults is shared by the whole process. The loop uses only non-fatal EXPECT checks, so
    // the restore at the end is reached even after a mismatch.
    VornImage *saved_corlib = vorn_defaults.corlib;
    vorn_defaults.corlib = reinterpret_cast<VornImage *>(image_a);
    VornClass foreign_class{}, corlib_class{};
    foreign_class.image = reinterpret_cast<VornImage *>(image_b);
    corlib_class.image = vorn_defaults.corlib;
    VornMethod wrapper{}, corlib_wrapper{};
    wrapper.klass = &foreign_class;
    corlib_wrapper.klass = &corlib_class;
    // Both wrappers have the same type, so the image of their class is the only thing that tells
    // them apart.
    corlib_wrapper.wrapper_type = VORN_WRAPPER_MANAGED_TO_NATIVE;
    wrapper.wrapper_type = VORN_WRAPPER_MANAGED_TO_NATIVE;
    for (const VarargsCase &t : cases) {
        CallUnit u;
        u.cfg->method = t.foreign_wrapper ? &wrapper : &corlib_wrapper;
        u.sig.call_convention = t.variadic_native ? VORN_CALL_VARARG : 0;
        u.sig.pinvoke = t.variadic_native;
        VornCallInst *c = u.call(t.opcode);
        c->inst.sreg1 = t.sreg1;
        c->used_float_regs = t.used_fregs;
        // Targets in rax or in an argument register (rcx, rdx, rsi, rdi, r8, r9) are called
        // through r11; rbx, number 3, is called directly.
        int target = t.sreg1 == 0 || (t.sreg1 >= 6 && t.sreg1 <= 9) || t.sreg1 == 1 || t.sreg1 == 2 ? 11 : t.sreg1;
        Bytes expected = encode([&](uint8_t *&p) {
            t.expected_before_call(p);
            amd64_call_reg(p, target);
        });
        EXPECT_EQ(u.emit(), expected) << t.name;
    }
    vorn_defaults.corlib = saved_corlib;
}

TEST(Amd64CallEmit, MemoryCallsAndResultMoves)
{
    // dreg -1 means no result, and r4_return makes the signature return a float. The signature and
    // the opcode together decide the move after the call.
    struct Case {
        const char *name;
        int opcode;
        int sreg1;
        int32_t offset;
        int dreg;
        bool r4_return;
        std::function<void(uint8_t *&)> expected;
    } cases[] = {
        {"through [r12 + 0x100]", OP_VOIDCALL_MEMBASE, 12, 0x100, -1, false,
         [](uint8_t *&p) { amd64_call_rm(p, amd64_mem(12, 0x100)); }},
        {"through [rip + 0x40]", OP_CALL_MEMBASE, AMD64_RIP_BASE, 0x40, 0, false,
         [](uint8_t *&p) { amd64_call_rm(p, amd64_riprel(0x40)); }},
        {"double result in xmm0 stays", OP_FCALL_MEMBASE, 3, 8, 0, false,
         [](uint8_t *&p) { amd64_call_rm(p, amd64_mem(3, 8)); }},
        {"double result to xmm9", OP_FCALL_MEMBASE, 3, 8, 9, false,
         [](uint8_t *&p) {
             amd64_call_rm(p, amd64_mem(3, 8));
             amd64_sse_op(p, X86_SSE_F2, X86_SSE_MOVSD_LOAD, 9, amd64_reg_op(0));
         }},
        {"single result widened even into xmm0", OP_FCALL_MEMBASE, 3, 8, 0, true,
         [](uint8_t *&p) {
             // The F3 prefix turns this opcode into cvtss2sd, single to double. An fcall result is
             // held as a double, so a float return needs the conversion even when source and
             // destination are both xmm0.
             amd64_call_rm(p, amd64_mem(3, 8));
             amd64_sse_op(p, X86_SSE_F3, X86_SSE_CVTSD2SS, 0, amd64_reg_op(0));
         }},
        {"rcall result to xmm3", OP_RCALL_MEMBASE, 3, 8, 3, true,
         [](uint8_t *&p) {
             // With the F3 prefix this is movss: an rcall keeps its result in single precision, so
             // it is moved without widening.
             amd64_call_rm(p, amd64_mem(3, 8));
             amd64_sse_op(p, X86_SSE_F3, X86_SSE_MOVSD_LOAD, 3, amd64_reg_op(0));
         }},
    };
    for (const auto &t : cases) {
        CallUnit u;
        u.sig.ret = t.r4_return ? &u.r4_type : &u.r8_type;
        VornCallInst *c = u.call(t.opcode);
        c->inst.sreg1 = t.sreg1;
        c->inst.inst_offset = t.offset;
        c->inst.dreg = t.dreg;
        EXPECT_EQ(u.emit(), encode(t.expected)) << t.name;
        // backend must equal the length of the call alone. The result move comes after the return
        // address, so it must not be counted.
        EXPECT_EQ(c->inst.backend, (uint64_t)encode([&](uint8_t *&p) {
                                       amd64_call_rm(p, t.sreg1 == AMD64_RIP_BASE ? amd64_riprel(t.offset)
                                                                                  : amd64_mem(t.sreg1, (int32_t)t.offset));
                                   }).size())
            << t.name;
    }
}

// The slot's address is stored, not its contents: lea forms rbp + 16 in r11, then r11 is written
// to [rbx].
TEST(Amd64CallEmit, ArglistStoresTheCookieSlotAddress)
{
    CallUnit u;
    u.cfg->frame_reg = 5;
    u.cfg->sig_cookie_offset = 16;
    u.ins(OP_ARGLIST, -1, 3);
    EXPECT_EQ(u.emit(), encode([](uint8_t *&p) {
                  amd64_lea_membase(p, 11, 5, 16);
                  amd64_mov_membase_reg(p, 3, 0, 11, 8);
              }));
}

} // namespace

namespace {

// The order is fixed: fetch the target into rax, restore the callee-saved registers, move the
// stack arguments, drop the frame, then jump through the word just below the return address.
TEST(Amd64CallEmit, TailCallsRestoreMoveArgumentsAndJump)
{
    struct Case {
        const char *name;
        int opcode;
        bool omit_fp;
        uint32_t stack_usage;
        bool aot;
        std::function<void(uint8_t *&)> expected;
    } cases[] = {
        {"register target, frame pointer, 16 stack bytes", OP_TAILCALL_REG, false, 16, false,
         [](uint8_t *&p) {
             // The target sits in rbx, which the next load overwrites with the caller's value, so
             // it is copied to rax first.
             amd64_mov_reg_reg(p, 0, 3, 8);
             amd64_mov_reg_membase(p, 3, 5, -16, 8);
             amd64_mov_reg_membase(p, 12, 5, -8, 8);
             // rax is also the scratch register for the argument copy, so the target is pushed.
             // The push lowers rsp by 8, which is why the outgoing words are read from 8 and 16
             // instead of 0 and 8.
             amd64_push_reg(p, 0);
             amd64_mov_reg_membase(p, 0, 4, 8, 8);
             // The incoming argument area starts at rbp + 16, above the saved rbp and the return
             // address.
             amd64_mov_membase_reg(p, 5, 16, 0, 8);
             amd64_mov_reg_membase(p, 0, 4, 16, 8);
             amd64_mov_membase_reg(p, 5, 24, 0, 8);
             amd64_pop_reg(p, 0);
             amd64_leave(p);
             amd64_mov_membase_reg(p, 4, -8, 0, 8);
             amd64_jump_rm(p, amd64_mem(4, -8));
         }},
        {"memory target, no frame pointer", OP_TAILCALL_MEMBASE, true, 0, false,
         [](uint8_t *&p) {
             // The base register rbx is about to be restored, so the target is loaded from memory
             // beforehand.
             amd64_mov_reg_membase(p, 0, 3, 0x20, 8);
             amd64_mov_reg_membase(p, 3, 4, 0, 8);
             amd64_mov_reg_membase(p, 12, 4, 8, 8);
             // Without a frame pointer there is no leave; adding stack_alloc_size, here 40, brings
             // rsp back to the return address.
             amd64_alu_reg_imm(p, X86_ADD, 4, 40, 8);
             amd64_mov_membase_reg(p, 4, -8, 0, 8);
             amd64_jump_rm(p, amd64_mem(4, -8));
         }},
        {"direct, ahead of time", OP_TAILCALL, true, 0, true,
         [](uint8_t *&p) {
             // The load is relative to rip with a zero displacement, which the METHOD_JUMP patch
             // at offset 0 stands for.
             amd64_mov_reg_rm(p, 0, amd64_riprel(0), 8);
             amd64_mov_reg_membase(p, 3, 4, 0, 8);
             amd64_mov_reg_membase(p, 12, 4, 8, 8);
             amd64_alu_reg_imm(p, X86_ADD, 4, 40, 8);
             amd64_mov_membase_reg(p, 4, -8, 0, 8);
             amd64_jump_rm(p, amd64_mem(4, -8));
         }},
    };
    for (const auto &t : cases) {
        CallUnit u;
        u.cfg->compile_aot = t.aot;
        u.cfg->arch.omit_fp = t.omit_fp;
        u.cfg->frame_reg = t.omit_fp ? 4 : 5;
        u.cfg->arch.saved_iregs = (1u << 3) | (1u << 12) | (1u << 0);  // rax is not callee-saved
        // Two 8-byte slots, rbx first and r12 second: at rbp - 16 and rbp - 8, or at rsp and rsp +
        // 8.
        u.cfg->arch.reg_save_area_offset = t.omit_fp ? 0 : -16;
        u.cfg->arch.stack_alloc_size = 40;
        VornCallInst *c = u.call(t.opcode);
        c->inst.sreg1 = 3;
        c->inst.inst_offset = 0x20;
        c->stack_usage = t.stack_usage;
        c->method = &the_method;
        EXPECT_EQ(u.emit(), encode(t.expected)) << t.name;
        // A tail call never returns to this frame, so it leaves no GC call site.
        EXPECT_FALSE(c->inst.flags & VORN_CALL_GC_CALLSITE) << t.name;
        if (t.opcode == OP_TAILCALL) {
            ASSERT_NE(u.cfg->patches, nullptr);
            EXPECT_EQ((int)u.cfg->patches->type, (int)VORN_PATCH_INFO_METHOD_JUMP);
            EXPECT_EQ(u.cfg->patches->ip.i, 0);
        }
    }
}

// mov rax, imm64 also has 2 opcode bytes (48 B8). From offset 3, 3 bytes of padding put it at 6
// and its immediate at 8.
TEST(Amd64CallEmit, DirectTailCallAlignsItsImmediate)
{
    CallUnit u;
    u.cfg->arch.omit_fp = true;
    u.cfg->frame_reg = 4;
    VornCallInst *c = u.call(OP_TAILCALL);
    c->method = &the_method;
    Bytes bytes = u.emit(3);
    EXPECT_EQ(u.cfg->patches->ip.i, 6);
    EXPECT_EQ(Bytes(bytes.begin() + 3, bytes.begin() + 5), (Bytes{0x48, 0xB8}));
}

TEST(Amd64CallEmitDeathTest, TailCallShapes)
{
    // The engine runs threads of its own: the child starts afresh instead of forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A method that saves an LMF may not leave through a tail call.
    EXPECT_DEATH(
        {
            CallUnit u;
            VornMethod m{};
            m.save_lmf = 1;
            u.cfg->method = &m;
            u.call(OP_TAILCALL_REG)->inst.sreg1 = 3;
            u.emit();
        },
        "!cfg->method->save_lmf");
    // No base register is set here, and the emitter insists on one.
    EXPECT_DEATH(
        {
            CallUnit u;
            u.call(OP_TAILCALL_MEMBASE);
            u.emit();
        },
        "reg > -1");
    // This opcode must be followed by another instruction, so it fails as the last one.
    EXPECT_DEATH(
        {
            CallUnit u;
            u.ins(OP_TAILCALL_PARAMETER);
            u.emit();
        },
        "ins->next");
}

} // namespace

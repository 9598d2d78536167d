// Emitted calls run against functions the C++ compiler built: the dynamic call over a table of
// signatures (integer and float registers, stack words, structs in registers and in memory,
// struct results) compared with direct C++ calls, and a variadic native callee that receives its
// doubles because al counts the xmm argument registers.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "amd64-calls-support.h"
#include "jit/amd64/amd64-dyncall.h"
#include "jit/amd64/amd64-emit-call.h"
#include "arch/amd64/amd64-encoder.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

// These tests run emitted code and compare its results with direct C++ calls to the same
// functions. For dynamic calls, a thunk built once takes an argument buffer and a function, loads
// registers and stack from the buffer, calls, and leaves the results in the buffer. One test fills
// the buffer by hand; another goes through prepare, start, thunk, finish and free. The other tests
// wrap a variadic call and a tail call in small hand-written frames. In each case the surrounding
// code is written first, emit continues behind it, and finish turns the unit into a callable
// function.
struct Big {
    long a, b, c;
};
// Two integer words, 16 bytes: small enough to travel in two general registers.
struct Pair {
    long a, b;
};
// Both halves are floating point, so the struct is returned in xmm0 and xmm1.
struct Dbl2 {
    double x, y;
};

// noinline keeps a real function behind the address. The distinct weights make swapped or lost
// arguments change the result.
__attribute__((noinline)) long add6(long a, long b, long c, long d, long e, long f)
{
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f;
}
// The first six arguments use up the integer registers, so g and h arrive on the stack; their
// large weights expose an exchange of the two.
__attribute__((noinline)) long mix8(long a, long b, long c, long d, long e, long f, long g, long h)
{
    return a - b + c - d + e - f + g * 1000 - h * 100000;
}
__attribute__((noinline)) int seven(int a, int b, int c, int d, int e, int f, int g)
{
    return a * b + c * d + e * f - g;
}
// Eight doubles fill xmm0 to xmm7, so i is the one passed on the stack.
__attribute__((noinline)) double dsum9(double a, double b, double c, double d, double e, double f, double g,
                                       double h, double i)
{
    return a + b * 2 + c * 3 + d * 4 + e * 5 + f * 6 + g * 7 + h * 8 + i * 9;
}
// Integer and xmm registers are counted separately: a is in the first integer register, b in xmm0
// and c in the second integer register.
__attribute__((noinline)) double idl(int a, double b, long c) { return a * b - (double)c; }
// At 24 bytes s is too large for registers and is copied to the stack, while x still takes the
// first integer register.
__attribute__((noinline)) long big_arg(long x, Big s) { return x * s.a + s.b * 10 + s.c * 100; }
__attribute__((noinline)) long pair_arg(Pair p, long y) { return p.a * 7 - p.b + y; }
__attribute__((noinline)) Dbl2 dbl2_ret(double x) { return {x * 2, x + 0.5}; }
// The caller passes the address of the result as a hidden first argument, which moves x to the
// second register; the same address comes back in rax.
__attribute__((noinline)) Big big_ret(long x) { return {x, x * 3, x * 5}; }
__attribute__((noinline)) float fmul(float a, float b) { return a * b; }

// Gives the raw bit pattern, since a stack word is stored as an integer; a cast would convert the
// value instead.
uint64_t bits(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
}

// A buffer with room for `nstack` words.
struct Args {
    std::unique_ptr<uint64_t[]> storage;
    DynCallArgs *a;
    // The trailing parentheses zero the buffer, so unused registers and pad words start at 0. An
    // array of uint64_t also gives the 8-byte alignment the fields need.
    explicit Args(size_t nstack) : storage(new uint64_t[dyn_call_args_size(nstack) / 8]())
    {
        a = reinterpret_cast<DynCallArgs *>(storage.get());
        a->nstack_args = nstack;
    }
    uint64_t *stack() { return dyn_call_args_stack(a); }
};

using DynThunk = void (*)(DynCallArgs *, void *);

// push rbp; mov rbp, rsp; sub rsp, 16; dyn_call (buffer in rdi, function in rsi, slot [rbp-8]);
// leave; ret.
DynThunk build_dyn_thunk(CallUnit &u)
{
    uint8_t *p = u.cfg->native_code;
    amd64_push_reg(p, RBP);
    amd64_mov_reg_reg(p, RBP, RSP, 8);
    // After the push rsp is 16-byte aligned, and subtracting 16 keeps it so while making room for
    // the slot at rbp - 8.
    amd64_alu_reg_imm(p, X86_SUB, RSP, 16, 8);
    u.cfg->dyn_call_var = frame_slot(u.cfg, RBP, -8);
    u.ins(OP_DYN_CALL, -1, RDI, RSI);
    // Emission starts behind the hand-written prologue and updates code_length, from which the
    // epilogue then continues.
    u.emit((int)(p - u.cfg->native_code));
    p = u.cfg->native_code + u.cfg->code_length;
    amd64_leave(p);
    amd64_ret(p);
    // The length must cover the epilogue before finish is called.
    u.cfg->code_length = (int32_t)(p - u.cfg->native_code);
    return reinterpret_cast<DynThunk>(u.finish());
}

// nstack counts 8-byte stack words including padding. fill sets the inputs and check reads the
// results from the same buffer.
struct DynCase {
    const char *name;
    void *fn;
    size_t nstack;
    std::function<void(Args &)> fill;
    std::function<void(Args &)> check;
};

// Stack words come in even numbers to keep rsp 16-byte aligned: seven ints need one word and get
// 2, and the 24-byte struct needs three and gets 4.
TEST(Amd64CallExec, DynamicCallsMatchDirectCalls)
{
    Pair pair{11, -3};
    Big big{4, 5, 6};
    Big big_out{};
    const DynCase cases[] = {
        {"six longs", (void *)add6, 0,
         [](Args &x) { for (int i = 0; i < 6; i++) x.a->regs[i] = (uint64_t)(i * 10 + 1); },
         [](Args &x) { EXPECT_EQ((long)x.a->res, add6(1, 11, 21, 31, 41, 51)); }},
        {"eight longs: two stack words", (void *)mix8, 2,
         [](Args &x) {
             for (int i = 0; i < 6; i++) x.a->regs[i] = (uint64_t)(i + 1);
             x.stack()[0] = 7, x.stack()[1] = (uint64_t)-8;
         },
         [](Args &x) { EXPECT_EQ((long)x.a->res, mix8(1, 2, 3, 4, 5, 6, 7, -8)); }},
        {"seven ints: one word and its pad", (void *)seven, 2,
         [](Args &x) {
             // Negative values are zero-extended here, so -2 becomes 0xFFFFFFFE; the callee reads
             // only the low 32 bits of an int argument.
             for (int i = 0; i < 6; i++) x.a->regs[i] = (uint64_t)(uint32_t)(i - 2);
             x.stack()[0] = 1000;
         },
         [](Args &x) { EXPECT_EQ((int)x.a->res, seven(-2, -1, 0, 1, 2, 3, 1000)); }},
        {"nine doubles", (void *)dsum9, 2,
         [](Args &x) {
             // The xmm registers take part only when has_fp is set, so every case with
             // floating-point arguments sets it.
             x.a->has_fp = 1;
             for (int i = 0; i < 8; i++) x.a->fregs[i] = 0.25 * (i + 1);
             x.stack()[0] = bits(-3.5);
         },
         [](Args &x) { EXPECT_EQ(x.a->fregs[0], dsum9(0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, -3.5)); }},
        {"int, double, long", (void *)idl, 0,
         [](Args &x) { x.a->regs[0] = 3, x.a->fregs[0] = 1.5, x.a->regs[1] = 7, x.a->has_fp = 1; },
         [](Args &x) { EXPECT_EQ(x.a->fregs[0], idl(3, 1.5, 7)); }},
        {"24-byte struct in memory", (void *)big_arg, 4,
         [&](Args &x) { x.a->regs[0] = 9, std::memcpy(x.stack(), &big, sizeof big); },
         [&](Args &x) { EXPECT_EQ((long)x.a->res, big_arg(9, big)); }},
        {"16-byte struct in two registers", (void *)pair_arg, 0,
         [&](Args &x) { std::memcpy(x.a->regs, &pair, sizeof pair), x.a->regs[2] = 100; },
         [&](Args &x) { EXPECT_EQ((long)x.a->res, pair_arg(pair, 100)); }},
        {"two doubles back in xmm0 and xmm1", (void *)dbl2_ret, 0,
         [](Args &x) { x.a->fregs[0] = 4.25, x.a->has_fp = 1; },
         [](Args &x) {
             Dbl2 want = dbl2_ret(4.25);
             EXPECT_EQ(x.a->fregs[0], want.x);
             EXPECT_EQ(x.a->fregs[1], want.y);
         }},
        {"struct result through the hidden buffer", (void *)big_ret, 0,
         [&](Args &x) { x.a->regs[0] = (uint64_t)&big_out, x.a->regs[1] = 6; },
         [&](Args &x) {
             Big want = big_ret(6);
             // The address of the hidden buffer is itself the integer result.
             EXPECT_EQ(x.a->res, (uint64_t)&big_out);
             EXPECT_EQ(std::memcmp(&big_out, &want, sizeof want), 0);
         }},
        {"floats in the low lanes", (void *)fmul, 0,
         [](Args &x) {
             float a = 1.5f, b = -2.25f;
             // A float occupies the low 4 bytes of its 8-byte slot; storing it as a double would
             // give the callee the wrong bits.
             std::memcpy(&x.a->fregs[0], &a, 4), std::memcpy(&x.a->fregs[1], &b, 4);
             x.a->has_fp = 1;
         },
         [](Args &x) {
             float r;
             std::memcpy(&r, &x.a->fregs[0], 4);
             EXPECT_EQ(r, fmul(1.5f, -2.25f));
         }},
    };
    CallUnit u;
    DynThunk thunk = build_dyn_thunk(u);
    for (const DynCase &t : cases) {
        Args x(t.nstack);
        // A marker value: the emitted call must leave ret alone, which is checked after each case.
        x.a->ret = 0xABCDEF;
        t.fill(x);
        thunk(x.a, t.fn);
        SCOPED_TRACE(t.name);
        t.check(x);
        EXPECT_EQ(x.a->ret, 0xABCDEFu);
    }
}

// A variadic callee stores its xmm argument registers for va_arg only when al is not zero. The
// weight i + 1 makes the order of the values count.
extern "C" __attribute__((noinline)) double sum_doubles(int n, ...)
{
    va_list ap;
    va_start(ap, n);
    double s = 0;
    for (int i = 0; i < n; i++)
        s += va_arg(ap, double) * (i + 1);
    va_end(ap);
    return s;
}

// The wrapper has the same argument registers as sum_doubles, so n and the doubles pass through
// untouched and only al has to be set.
TEST(Amd64CallExec, VariadicNativeCalleeGetsItsDoubles)
{
    CallUnit u;
    u.sig.call_convention = VORN_CALL_VARARG;
    u.sig.pinvoke = 1;
    u.sig.ret = &u.r8_type;
    uint8_t *p = u.cfg->native_code;
    amd64_push_reg(p, RBP);
    amd64_mov_reg_reg(p, RBP, RSP, 8);
    // rax holds garbage on entry, as after any computation.
    amd64_mov_reg_imm(p, RAX, 0x5A5A5A00);
    VornCallInst *c = u.call(OP_FCALL);
    c->target = (void *)sum_doubles;
    // Three xmm arguments, so al becomes 3. The value loaded into rax above ends in a zero byte;
    // left there, it would tell the callee that no xmm registers are in use.
    c->used_float_regs = 0x7;
    // A double already comes back in xmm0, so no move follows the call.
    c->inst.dreg = 0;
    u.emit((int)(p - u.cfg->native_code));
    p = u.cfg->native_code + u.cfg->code_length;
    amd64_pop_reg(p, RBP);
    amd64_ret(p);
    u.cfg->code_length = (int32_t)(p - u.cfg->native_code);
    auto fn = reinterpret_cast<double (*)(int, double, double, double)>(u.finish());
    EXPECT_EQ(fn(3, 1.5, 2.5, -4.0), sum_doubles(3, 1.5, 2.5, -4.0));
    EXPECT_EQ(fn(3, 1e10, 0.125, 3.0), sum_doubles(3, 1e10, 0.125, 3.0));
}

// f(a..h) tail-calls mix8(a..f, h, g): its frame keeps rbp, its 16-byte outgoing area holds the
// swapped stack arguments, and the tail call moves them into f's own incoming area.
TEST(Amd64CallExec, TailCallPassesStackArgumentsThroughTheCallersArea)
{
    CallUnit u;
    u.cfg->frame_reg = RBP;
    u.cfg->arch.stack_alloc_size = 16;
    uint8_t *p = u.cfg->native_code;
    amd64_push_reg(p, RBP);
    amd64_mov_reg_reg(p, RBP, RSP, 8);
    amd64_alu_reg_imm(p, X86_SUB, RSP, 16, 8);
    // rbp + 24 holds h and rbp + 16 holds g. They are written to rsp and rsp + 8 in that order,
    // which makes the exchange.
    amd64_mov_reg_membase(p, RAX, RBP, 24, 8);
    amd64_mov_membase_reg(p, RSP, 0, RAX, 8);
    amd64_mov_reg_membase(p, RAX, RBP, 16, 8);
    amd64_mov_membase_reg(p, RSP, 8, RAX, 8);
    // r10 carries no argument, so the target does not disturb the six registers passed on to mix8.
    amd64_mov_reg_imm64(p, 10, reinterpret_cast<uint64_t>(&mix8));
    VornCallInst *c = u.call(OP_TAILCALL_REG);
    c->inst.sreg1 = 10;
    c->stack_usage = 16;
    // No epilogue is appended: the tail call drops the frame itself, and mix8 returns straight to
    // the caller of fn. For k = 1, g = 7 and h = 8 reach mix8 as 8 and 7, giving -3 + 8000 -
    // 700000 = -692003.
    u.emit((int)(p - u.cfg->native_code));
    auto fn = reinterpret_cast<long (*)(long, long, long, long, long, long, long, long)>(u.finish());
    for (long k : {1L, -7L, 123456L})
        EXPECT_EQ(fn(k, 2, 3, 4, 5, 6, 7 * k, 8), mix8(k, 2, 3, 4, 5, 6, 8, 7 * k));
}

// A static signature of simple types (type codes), on the heap with room for its parameters.
struct Sig {
    std::unique_ptr<uint8_t[]> storage;
    // The signature points into this vector, so it gets its full size in the constructor and must
    // not grow later. Element 0 is the return type and parameter i is element i + 1.
    std::vector<VornType> types;
    VornMethodSignature *sig;
    Sig(uint8_t ret, std::initializer_list<uint8_t> params)
        : storage(new uint8_t[sizeof(VornMethodSignature) + 8 * params.size()]()), types(params.size() + 1)
    {
        sig = reinterpret_cast<VornMethodSignature *>(storage.get());
        types[0].type = ret;
        sig->ret = &types[0];
        sig->param_count = (uint16_t)params.size();
        int i = 0;
        for (uint8_t p : params) {
            types[i + 1].type = p;
            sig->params[i] = &types[i + 1];
            i++;
        }
    }
};

// prepare reads the signature once, start fills a buffer for one call, the thunk runs it, and
// finish stores the result at the address given to start. The info is freed last, since finish
// still uses it.
TEST(Amd64DynCall, PrepareStartRunFinish)
{
    CallUnit u;
    DynThunk thunk = build_dyn_thunk(u);
    {
        Sig s(VORN_TYPE_R8, {VORN_TYPE_I4, VORN_TYPE_R8, VORN_TYPE_I8});
        ArchDynCallInfo *info = vorn_arch_dyn_call_prepare(s.sig);
        ASSERT_NE(info, nullptr);
        // 144 bytes is the size without stack words; each stack word adds 8.
        EXPECT_EQ(vorn_arch_dyn_call_get_buf_size(info), 144);
        int32_t i = -5;
        double d = 2.5;
        int64_t l = 1LL << 40;
        void *args[] = {&i, &d, &l};
        double result = 0;
        std::vector<uint8_t> buf((size_t)vorn_arch_dyn_call_get_buf_size(info));
        vorn_arch_start_dyn_call(info, args, reinterpret_cast<uint8_t *>(&result), buf.data());
        auto *a = reinterpret_cast<DynCallArgs *>(buf.data());
        // The int is sign-extended to the full register.
        EXPECT_EQ(a->regs[0], (uint64_t)(int64_t)-5);
        EXPECT_EQ(a->fregs[0], 2.5);
        EXPECT_NE(a->has_fp, 0u);
        // The double takes no integer register, so the long is second there and lands in regs[1].
        EXPECT_EQ(a->regs[1], (uint64_t)l);
        thunk(a, (void *)idl);
        vorn_arch_finish_dyn_call(info, buf.data());
        EXPECT_EQ(result, idl(-5, 2.5, l));
        vorn_arch_dyn_call_free(info);
    }
    {
        Sig s(VORN_TYPE_I4, {VORN_TYPE_I4, VORN_TYPE_I4, VORN_TYPE_I4, VORN_TYPE_I4, VORN_TYPE_I4, VORN_TYPE_I4, VORN_TYPE_I4});
        ArchDynCallInfo *info = vorn_arch_dyn_call_prepare(s.sig);
        ASSERT_NE(info, nullptr);
        // Seven ints leave one after six registers, and that one word is rounded up to 2, so the
        // size is 144 + 2 * 8 = 160.
        EXPECT_EQ(info->nstack_args, 2u);
        EXPECT_EQ(vorn_arch_dyn_call_get_buf_size(info), 160);
        int32_t v[7] = {3, -4, 5, 6, -7, 8, 90};
        void *args[7];
        for (int k = 0; k < 7; k++)
            args[k] = &v[k];
        int32_t result = 0;
        std::vector<uint8_t> buf(160);
        vorn_arch_start_dyn_call(info, args, reinterpret_cast<uint8_t *>(&result), buf.data());
        auto *a = reinterpret_cast<DynCallArgs *>(buf.data());
        EXPECT_EQ(dyn_call_args_stack(a)[0], 90u);  // regs[6]: the first word after the registers
        thunk(a, (void *)seven);
        vorn_arch_finish_dyn_call(info, buf.data());
        EXPECT_EQ(result, seven(3, -4, 5, 6, -7, 8, 90));
        vorn_arch_dyn_call_free(info);
    }
    {
        // Two floats fit in xmm registers, so the size without stack words is enough. Argument and
        // result both have to stay in single precision for the comparison to hold.
        Sig s(VORN_TYPE_R4, {VORN_TYPE_R4, VORN_TYPE_R4});
        ArchDynCallInfo *info = vorn_arch_dyn_call_prepare(s.sig);
        ASSERT_NE(info, nullptr);
        float x = 1.75f, y = -3.0f, result = 0;
        void *args[] = {&x, &y};
        std::vector<uint8_t> buf(144);
        vorn_arch_start_dyn_call(info, args, reinterpret_cast<uint8_t *>(&result), buf.data());
        thunk(reinterpret_cast<DynCallArgs *>(buf.data()), (void *)fmul);
        vorn_arch_finish_dyn_call(info, buf.data());
        EXPECT_EQ(result, fmul(1.75f, -3.0f));
        vorn_arch_dyn_call_free(info);
    }
}

} // namespace

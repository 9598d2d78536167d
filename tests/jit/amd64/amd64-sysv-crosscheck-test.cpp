// The placement of native signatures against the C++ compiler's own calls. Per row, two calls
// run through code written by the encoder into the code manager's region:
// - a thunk loads the argument registers and the stack area from an image that the test fills as
//   the CallInfo says, calls a compiled callee that records its parameters, and saves the return
//   registers, which the test reads back as `ret` says;
// - an emitted callee, called by compiled code through a typed function pointer, saves its
//   argument registers and stack area, which the test decodes as the CallInfo says, and returns a
//   value placed as `ret` says.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "eglib/gmem.h"
#include "jit/amd64/amd64-call-info.h"
#include "arch/amd64/amd64-encoder.h"
#include "jit/amd64/amd64-sig-fixture.h"
#include "metadata/types/metadata-types.h"
#include "utils/memory/vorn-codeman.h"

using namespace amd64_sig;

namespace {

// C++ mirrors of the fixture's other structs, in their native layouts (DL, DF, LL and S24 come
// with the signatures).
struct F3 { float a, b, c; bool operator==(const F3 &) const = default; };
struct FI { float a; int32_t b; bool operator==(const FI &) const = default; };
struct DD { double a, b; bool operator==(const DD &) const = default; };
struct S20 { int32_t a, b, c, d, e; bool operator==(const S20 &) const = default; };
struct FixedInts { int32_t e[4]; bool operator==(const FixedInts &) const = default; };
struct Inner { int32_t x; bool operator==(const Inner &) const = default; };
struct LongThenInner { int64_t a; Inner b; bool operator==(const LongThenInner &) const = default; };
struct Unordered { int32_t a; double b; bool operator==(const Unordered &) const = default; };
struct ByteThenShort { uint8_t a; int16_t b; bool operator==(const ByteThenShort &) const = default; };
struct ObjAndInt { void *o; int32_t i; bool operator==(const ObjAndInt &) const = default; };
#pragma pack(push, 4)
struct Packed { int32_t a; int64_t b; bool operator==(const Packed &) const = default; };
#pragma pack(pop)
struct Overlap {
    union { int64_t a; double b; };
    bool operator==(const Overlap &o) const { return a == o.a; }
};
struct FloatsOverlap {
    union { double a; float b; };
    bool operator==(const FloatsOverlap &o) const { return std::memcmp(&a, &o.a, 8) == 0; }
};
static_assert(sizeof(Packed) == 12 && sizeof(DF) == 16 && sizeof(LongThenInner) == 16);

constexpr int STACK_WORDS = 64;

// The register-and-stack image both directions exchange with emitted code.
struct Image {
    uint64_t iregs[6];  // rdi rsi rdx rcx r8 r9
    uint64_t xmm[8];
    uint64_t ret_rax, ret_rdx, ret_xmm0, ret_xmm1;
    uint64_t target;
    uint64_t ret_buffer_size;
    uint8_t ret_buffer[64];
    uint64_t stack[STACK_WORDS];
};
constexpr int IMG_IREGS = offsetof(Image, iregs), IMG_XMM = offsetof(Image, xmm);
constexpr int IMG_RAX = offsetof(Image, ret_rax), IMG_RDX = offsetof(Image, ret_rdx);
constexpr int IMG_XMM0 = offsetof(Image, ret_xmm0), IMG_XMM1 = offsetof(Image, ret_xmm1);
constexpr int IMG_TARGET = offsetof(Image, target), IMG_STACK = offsetof(Image, stack);
constexpr int IMG_RET_BUFFER = offsetof(Image, ret_buffer);

int ireg_index(int reg)
{
    for (int i = 0; i < AMD64_PARAM_REGS; i++)
        if (param_regs[i] == reg)
            return i;
    ADD_FAILURE() << "not an argument register: " << reg;
    return 0;
}

// Executable copy of emitted code in the code manager's region.
void *install(const uint8_t *code, size_t len)
{
    // The engine's start-up initialised the code manager.
    static VornCodeManager *cman = vorn_code_manager_new();
    void *p = vorn_code_manager_reserve(cman, (int)len);
    vorn_codeman_enable_write();
    std::memcpy(p, code, len);
    vorn_codeman_disable_write();
    vorn_code_manager_commit(cman, p, (int)len, (int)len);
    return p;
}

const int xmm_save_op = X86_SSE_MOVSD_STORE, xmm_load_op = X86_SSE_MOVSD_LOAD;

// thunk(Image *): loads the image into argument registers and stack, calls image->target and
// saves rax, rdx, xmm0 and xmm1 back into the image.
void *build_thunk(uint32_t stack_usage)
{
    uint8_t buf[1024];
    uint8_t *c = buf;
    const int rbx = 3, rbp = 5, rsp = 4, rax = 0, r11 = 11, r12 = 12;
    amd64_push_reg(c, rbp);
    amd64_mov_reg_reg(c, rbp, rsp, 8);
    amd64_push_reg(c, rbx);
    amd64_push_reg(c, r12);
    amd64_mov_reg_reg(c, rbx, 7, 8);
    int32_t area = (int32_t)((stack_usage + 15) & ~15u);
    if (area)
        amd64_alu_reg_imm(c, X86_SUB, rsp, area, 8);
    for (uint32_t w = 0; w < stack_usage / 8; w++) {
        amd64_mov_reg_membase(c, rax, rbx, IMG_STACK + 8 * (int)w, 8);
        amd64_mov_membase_reg(c, rsp, 8 * (int)w, rax, 8);
    }
    for (int i = 0; i < 8; i++)
        amd64_sse_op(c, X86_SSE_F2, xmm_load_op, i, amd64_mem(rbx, IMG_XMM + 8 * i));
    for (int i = 0; i < AMD64_PARAM_REGS; i++)
        amd64_mov_reg_membase(c, param_regs[i], rbx, IMG_IREGS + 8 * i, 8);
    amd64_mov_reg_membase(c, r11, rbx, IMG_TARGET, 8);
    amd64_mov_reg_imm(c, rax, 8);  // al: xmm registers used, for variadic callees
    amd64_call_reg(c, r11);
    amd64_mov_membase_reg(c, rbx, IMG_RAX, rax, 8);
    amd64_mov_membase_reg(c, rbx, IMG_RDX, 2, 8);
    amd64_sse_op(c, X86_SSE_F2, xmm_save_op, 0, amd64_mem(rbx, IMG_XMM0));
    amd64_sse_op(c, X86_SSE_F2, xmm_save_op, 1, amd64_mem(rbx, IMG_XMM1));
    amd64_lea_membase(c, rsp, rbp, -16);
    amd64_pop_reg(c, r12);
    amd64_pop_reg(c, rbx);
    amd64_pop_reg(c, rbp);
    amd64_ret(c);
    return install(buf, (size_t)(c - buf));
}

// A callee that saves its argument registers and stack area into `img` and returns the values
// the test put into the image's return slots (a struct returned by address is copied from the
// image into the caller's buffer, whose address comes in `vret_reg` and goes back in rax).
void *build_recording_callee(Image *img, uint32_t stack_usage, int vret_reg)
{
    uint8_t buf[2048];
    uint8_t *c = buf;
    const int rax = 0, rcx = 1, rsp = 4, r11 = 11;
    amd64_mov_reg_imm64(c, r11, reinterpret_cast<uint64_t>(img));
    for (int i = 0; i < AMD64_PARAM_REGS; i++)
        amd64_mov_membase_reg(c, r11, IMG_IREGS + 8 * i, param_regs[i], 8);
    for (int i = 0; i < 8; i++)
        amd64_sse_op(c, X86_SSE_F2, xmm_save_op, i, amd64_mem(r11, IMG_XMM + 8 * i));
    for (uint32_t w = 0; w < stack_usage / 8; w++) {
        amd64_mov_reg_membase(c, rax, rsp, 8 + 8 * (int)w, 8);
        amd64_mov_membase_reg(c, r11, IMG_STACK + 8 * (int)w, rax, 8);
    }
    if (vret_reg >= 0) {
        for (uint32_t w = 0; w < img->ret_buffer_size / 8; w++) {
            amd64_mov_reg_membase(c, rcx, r11, IMG_RET_BUFFER + 8 * (int)w, 8);
            amd64_mov_membase_reg(c, vret_reg, 8 * (int)w, rcx, 8);
        }
        amd64_mov_reg_reg(c, rax, vret_reg, 8);
    } else {
        amd64_mov_reg_membase(c, rax, r11, IMG_RAX, 8);
    }
    amd64_mov_reg_membase(c, 2, r11, IMG_RDX, 8);
    amd64_sse_op(c, X86_SSE_F2, xmm_load_op, 0, amd64_mem(r11, IMG_XMM0));
    amd64_sse_op(c, X86_SSE_F2, xmm_load_op, 1, amd64_mem(r11, IMG_XMM1));
    amd64_ret(c);
    return install(buf, (size_t)(c - buf));
}

// Register slots of the image that an ArgInfo names; the return value uses rax/rdx and
// xmm0/xmm1.
uint64_t *int_slot(Image &img, int reg, bool is_return)
{
    if (is_return)
        return reg == 0 ? &img.ret_rax : &img.ret_rdx;
    return &img.iregs[ireg_index(reg)];
}
uint64_t *xmm_slot(Image &img, int reg, bool is_return)
{
    if (is_return)
        return reg == 0 ? &img.ret_xmm0 : &img.ret_xmm1;
    return &img.xmm[reg];
}

// Writes (to_image) or reads a value of `size` bytes at `bytes` in the place `a` names.
void transfer(Image &img, const ArgInfo &a, uint8_t *bytes, size_t size, bool is_return, bool to_image)
{
    auto move = [&](void *slot, size_t offset, size_t n) {
        if (to_image)
            std::memcpy(slot, bytes + offset, n);
        else
            std::memcpy(bytes + offset, slot, n);
    };
    switch (a.storage) {
    case ArgInIReg:
        move(int_slot(img, a.reg, is_return), 0, size);
        break;
    case ArgInFloatReg:
    case ArgInDoubleReg:
        move(xmm_slot(img, a.reg, is_return), 0, size);
        break;
    case ArgOnStack:
        ASSERT_LE(a.offset + size, sizeof img.stack);
        move(reinterpret_cast<uint8_t *>(img.stack) + a.offset, 0, size);
        break;
    case ArgValuetypeInReg:
        for (int q = 0; q < a.nregs; q++) {
            size_t n = size - 8 * q < 8 ? size - 8 * q : 8;
            if (a.pair_storage[q] == ArgInIReg)
                move(int_slot(img, a.pair_regs[q], is_return), 8 * q, n);
            else if (a.pair_storage[q] != ArgNone)
                move(xmm_slot(img, a.pair_regs[q], is_return), 8 * q, n);
        }
        break;
    case ArgValuetypeAddrInIReg:
        ASSERT_TRUE(is_return);
        move(img.ret_buffer, 0, size);
        break;
    default:
        ADD_FAILURE() << "unexpected storage " << (int)a.storage;
    }
}

// Scalars narrower than 32 bits travel sign- or zero-extended to 32 bits.
template <class T> void put_arg(Image &img, const ArgInfo &a, T v)
{
    if constexpr (std::is_integral_v<T> && sizeof(T) < 4) {
        int32_t wide = (int32_t)v;
        transfer(img, a, reinterpret_cast<uint8_t *>(&wide), 4, false, true);
    } else {
        transfer(img, a, reinterpret_cast<uint8_t *>(&v), sizeof v, false, true);
    }
}

template <class T> T get_value(Image &img, const ArgInfo &a, bool is_return)
{
    alignas(16) uint8_t bytes[sizeof(T) + 16] = {};
    transfer(img, a, bytes, sizeof(T), is_return, false);
    T v;
    std::memcpy(static_cast<void *>(&v), bytes, sizeof(T));
    return v;
}

template <class R, class... A> struct Recorder {
    static inline std::tuple<A...> got;
    static inline R to_return;
    static R fn(A... a)
    {
        got = std::make_tuple(a...);
        return to_return;
    }
};

template <class R, class... A> void cross_check(const char *name, VornMethodSignature *s, R ret, A... args)
{
    SCOPED_TRACE(name);
    CallInfo *cinfo = get_call_info(nullptr, s);
    ASSERT_EQ(cinfo->nargs, (int)sizeof...(A));
    ASSERT_LE(cinfo->stack_usage, (uint32_t)STACK_WORDS * 8);
    bool by_buffer = cinfo->ret.storage == ArgValuetypeAddrInIReg;

    // Emitted caller, compiled callee.
    static Image img;
    std::memset(&img, 0, sizeof img);
    size_t i = 0;
    (put_arg(img, cinfo->args[i++], args), ...);
    alignas(16) uint8_t retbuf[64] = {};
    if (by_buffer)
        img.iregs[ireg_index(cinfo->ret.reg)] = reinterpret_cast<uint64_t>(retbuf);
    Recorder<R, A...>::to_return = ret;
    img.target = reinterpret_cast<uint64_t>(&Recorder<R, A...>::fn);
    auto thunk = reinterpret_cast<void (*)(Image *)>(build_thunk(cinfo->stack_usage));
    thunk(&img);
    bool seen = Recorder<R, A...>::got == std::make_tuple(args...);
    EXPECT_TRUE(seen) << "compiled callee saw other arguments";
    R returned;
    if (by_buffer)
        std::memcpy(static_cast<void *>(&returned), retbuf, sizeof(R));
    else
        returned = get_value<R>(img, cinfo->ret, true);
    EXPECT_TRUE(returned == ret) << "return value read from the wrong place";

    // Compiled caller, emitted callee.
    static Image rec;
    std::memset(&rec, 0, sizeof rec);
    if (by_buffer) {
        rec.ret_buffer_size = (sizeof(R) + 7) & ~7u;
        std::memcpy(rec.ret_buffer, &ret, sizeof(R));
    } else {
        R copy = ret;
        transfer(rec, cinfo->ret, reinterpret_cast<uint8_t *>(&copy), sizeof(R), true, true);
    }
    auto callee = reinterpret_cast<R (*)(A...)>(
        build_recording_callee(&rec, cinfo->stack_usage, by_buffer ? cinfo->ret.reg : -1));
    R got_ret = callee(args...);
    EXPECT_TRUE(got_ret == ret) << "compiled caller read the return value elsewhere";
    i = 0;
    bool same = ((get_value<A>(rec, cinfo->args[i++], false) == args) && ...);
    EXPECT_TRUE(same) << "compiled caller put arguments elsewhere";
    vorneg_g_free(cinfo);
}

class SysVAbiCrossCheck : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(prepare()); }
};

int img_marker;

TEST_F(SysVAbiCrossCheck, Scalars)
{
    VornType *i8 = prim(VORN_TYPE_I8), *r8 = prim(VORN_TYPE_R8), *i4 = prim(VORN_TYPE_I4), *r4 = prim(VORN_TYPE_R4);
    VornType *i1 = prim(VORN_TYPE_I1), *u2 = prim(VORN_TYPE_U2);
    cross_check("long, double, int, float", sig(i8, {i8, r8, i4, r4}, SIG_PINVOKE), (int64_t)-5, (int64_t)1 << 40, 2.5,
                (int32_t)-7, 1.25f);
    cross_check("seven ints", sig(i4, {i4, i4, i4, i4, i4, i4, i4}, SIG_PINVOKE), 99, 1, 2, 3, 4, 5, 6, 7);
    cross_check("nine doubles", sig(r8, {r8, r8, r8, r8, r8, r8, r8, r8, r8}, SIG_PINVOKE), -1.5, 1.0, 2.0, 3.0, 4.0, 5.0,
                6.0, 7.0, 8.0, 9.0);
    cross_check("small ints", sig(r4, {i1, u2, i1}, SIG_PINVOKE), 3.5f, (int8_t)-3, (uint16_t)65000, (int8_t)100);
}

TEST_F(SysVAbiCrossCheck, NativeStructsInRegisters)
{
    VornType *i4 = prim(VORN_TYPE_I4);
    cross_check("{double,long}", sig(fixture("DL"), {fixture("DL"), i4}, SIG_PINVOKE), DL{1.5, -2}, DL{3.25, 1ll << 50}, 7);
    cross_check("{float x3}", sig(fixture("F3"), {fixture("F3")}, SIG_PINVOKE), F3{1, 2, 3}, F3{4.5f, -5.5f, 6.5f});
    cross_check("{float,int}", sig(fixture("FI"), {fixture("FI")}, SIG_PINVOKE), FI{9.5f, -9}, FI{0.5f, 123456});
    cross_check("{double,float}", sig(fixture("DF"), {fixture("DF")}, SIG_PINVOKE), DF{1e300, 2.5f}, DF{-3.0, 7.75f});
    cross_check("{double,double}", sig(fixture("DD"), {fixture("DD"), fixture("DD")}, SIG_PINVOKE), DD{1, 2}, DD{3, 4},
                DD{5, 6});
    cross_check("int[4] buffer", sig(fixture("FixedInts"), {fixture("FixedInts")}, SIG_PINVOKE),
                FixedInts{{1, -2, 3, -4}}, FixedInts{{5, 6, 7, 8}});
    cross_check("{long,{int}} size 16", sig(fixture("LongThenInner"), {fixture("LongThenInner")}, SIG_PINVOKE),
                LongThenInner{-1, {2}}, LongThenInner{1ll << 33, {-3}});
    cross_check("{int; double@8}", sig(fixture("Unordered"), {fixture("Unordered")}, SIG_PINVOKE), Unordered{1, 2.5},
                Unordered{-3, 4.75});
    cross_check("{byte,short}", sig(fixture("ByteThenShort"), {fixture("ByteThenShort")}, SIG_PINVOKE),
                ByteThenShort{200, -300}, ByteThenShort{7, 32000});
    cross_check("{object,int}", sig(fixture("ObjAndInt"), {fixture("ObjAndInt")}, SIG_PINVOKE),
                ObjAndInt{&img_marker, 5}, ObjAndInt{nullptr, -5});
    Overlap o1, o2;
    o1.a = 0x123456789ll;
    o2.a = -77;
    cross_check("long|double", sig(fixture("Overlap"), {fixture("Overlap")}, SIG_PINVOKE), o1, o2);
    FloatsOverlap f1, f2;
    f1.a = 3.5;
    f2.a = -0.125;
    cross_check("double|float", sig(fixture("FloatsOverlap"), {fixture("FloatsOverlap")}, SIG_PINVOKE), f1, f2);
}

TEST_F(SysVAbiCrossCheck, NativeStructsInMemoryAndRunningOutOfRegisters)
{
    VornType *i4 = prim(VORN_TYPE_I4), *r8 = prim(VORN_TYPE_R8);
    cross_check("five ints, {long,long}, int", sig(i4, {i4, i4, i4, i4, i4, fixture("LL"), i4}, SIG_PINVOKE), 42, 1, 2,
                3, 4, 5, LL{6, 7}, 8);
    cross_check("packed, 20 bytes, 24-byte return", sig(fixture("S24"), {fixture("Packed"), fixture("S20"), i4}, SIG_PINVOKE),
                S24{1, 2, 3}, Packed{-1, 1ll << 40}, S20{1, 2, 3, 4, 5}, 9);
    cross_check("doubles then {double,double}",
                sig(r8, {r8, r8, r8, r8, r8, r8, r8, fixture("DD"), r8}, SIG_PINVOKE), 0.5, 1.0, 2.0, 3.0, 4.0, 5.0,
                6.0, 7.0, DD{8, 9}, 10.0);
}

} // namespace

// Gsharedvt adapters over real signature placements: the call-info maps of the edge shapes, the
// refusal of shapes no adapter can move, the adapter cache, and adapters run for real between a
// native caller and a native callee in both directions (integer, double, 12-, 16- and 24-byte
// structs, hidden return buffers). A managed caller sees a virtual call through an out adapter on
// a null receiver throw NullReferenceException.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <mutex>

#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/gsharedvt-adapters.h"
#include "engine/generic-sharing/gsharedvt-call-info.h"
#include "gsharedvt-test-start.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-signature.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/types/vtable.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/class/method-sig-body.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

VornImage *fixture;

struct S12 { int32_t a, b, c; };
struct S16 { int64_t a, b; };
struct S24 { int64_t a, b, c; };

void start()
{
    fixture = gsharedvt_test::fixture_image();
    ASSERT_NE(fixture, nullptr);
}

VornClass *fixture_class(const char *name) { return gsharedvt_test::fixture_class_of(fixture, name); }

VornType *byval(VornClass *k) { return m_class_get_byval_arg(k); }
VornType *i1() { return byval(vorn_defaults.sbyte_class); }
VornType *i2() { return byval(vorn_defaults.int16_class); }
VornType *u2() { return byval(vorn_defaults.uint16_class); }
VornType *i4() { return byval(vorn_defaults.int32_class); }
VornType *i8() { return byval(vorn_defaults.int64_class); }
VornType *r8() { return byval(vorn_defaults.double_class); }
VornType *obj() { return byval(vorn_defaults.object_class); }
VornType *void_t() { return byval(vorn_defaults.void_class); }
VornType *s12() { return byval(fixture_class("S12")); }
VornType *s16() { return byval(fixture_class("S16")); }
VornType *s24() { return byval(fixture_class("S24")); }

// T of Gen`1 as declared, and shared over value types: passed by reference, returned through a
// buffer.
VornType *class_t()
{
    VornClass *gen = fixture_class("Gen`1");
    return vorn_class_get_generic_container(gen)->context.class_inst->type_argv[0];
}
VornType *gsharedvt_t() { return mini_get_shared_gparam(class_t(), byval(vorn_defaults.typehandle_class)); }

VornMethodSignature *sig(VornType *ret, std::initializer_list<VornType *> params)
{
    VornMethodSignature *s = vorn_metadata_signature_alloc(fixture, (uint32_t)params.size());
    s->ret = ret;
    s->param_count = (uint16_t)params.size();
    int i = 0;
    for (VornType *p : params)
        s->params[i++] = p;
    return s;
}

VornGSharedVtCallInfo *call_info(bool in, VornMethodSignature *normal, VornMethodSignature *gs, VornError *error)
{
    return vorn_arch_get_gsharedvt_call_info(mini_get_default_mem_manager(), nullptr, normal, gs, in, -1, false,
                                             error);
}

int32_t word(int slot, int marshal, int count) { return slot | (marshal << 16) | (count << 24); }

class Gsharedvt : public ::testing::Test {
protected:
    void SetUp() override { start(); }
};

struct MapCase {
    const char *name;
    bool in;
    VornMethodSignature *normal;
    VornMethodSignature *gs;
    std::vector<int32_t> map;
    int32_t ret_marshal, vret_arg_reg, vret_slot, stack_usage;
    // The pairs the trampoline moves itself, or GSHAREDVT_SHUFFLE_CALL.
    int32_t inline_pairs;
};

TEST_F(Gsharedvt, CallInfoMapsTheEdgeShapes)
{
    VornType *t = gsharedvt_t();
    const MapCase cases[] = {
        // By reference -> a 16-byte struct in rdi:rsi: one pair, conversion 2 over two slots.
        {"out 16-byte struct", false, sig(void_t(), {s16()}), sig(void_t(), {t}), {word(0, 2, 2), 0}, 0, -1, -1, 0,
         GSHAREDVT_SHUFFLE_CALL},
        // The int16 return of an in adapter comes back sign-extended from the reserved slot.
        {"in int16 return", true, sig(i2(), {}), sig(t, {}), {}, GSHAREDVT_RET_I2, 0, 14, 16, 0},
        // rdi carries the callee's return buffer, so the by-value int moves up to rsi by address;
        // xmm0 stays where it is.
        {"in int and double", true, sig(i4(), {i4(), r8()}), sig(t, {t, r8()}), {word(0, 1, 0), 1, 6, 6},
         GSHAREDVT_RET_I4, 0, 14, 16, 1},
        // The registers kept in place go after the pairs the trampoline moves.
        {"in doubles around an int", true, sig(i4(), {r8(), i4(), r8()}), sig(t, {r8(), t, r8()}),
         {word(0, 1, 0), 1, 6, 6, 7, 7}, GSHAREDVT_RET_I4, 0, 14, 16, 1},
        {"in uint16 to sbyte", true, sig(i1(), {u2()}), sig(t, {t}), {word(0, 1, 0), 1}, GSHAREDVT_RET_I1, 0, 14, 16, 1},
        // An int loaded from the referenced memory sign-extends; the out return stores rax.
        {"out int", false, sig(i4(), {i4()}), sig(t, {t}), {word(1, 7, 1), 0}, GSHAREDVT_RET_IREGS_1, 0, -1, 0, 1},
        {"out uint16", false, sig(void_t(), {u2()}), sig(void_t(), {t}), {word(0, 6, 1), 0}, 0, -1, -1, 0, 1},
        // A 24-byte struct on the stack is copied from the reference; the buffers map to each other.
        {"out 24-byte struct", false, sig(s24(), {s24()}), sig(t, {t}), {word(1, 2, 3), 14, 0, 0}, 0, 0, -1, 32,
         GSHAREDVT_SHUFFLE_CALL},
        {"in 24-byte struct", true, sig(s24(), {s24()}), sig(t, {t}), {word(16, 1, 0), 1, 0, 0}, 0, 0, -1, 0, 2},
        {"in 12-byte struct", true, sig(void_t(), {s12(), obj()}), sig(void_t(), {t, obj()}),
         {word(0, 1, 0), 0, 2, 1}, 0, -1, -1, 0, 2},
        // A double read from the reference fills xmm0: the shuffle routine's way.
        {"out double", false, sig(r8(), {r8()}), sig(t, {t}), {word(1, 2, 1), 6}, GSHAREDVT_RET_R8, 0, -1, 0,
         GSHAREDVT_SHUFFLE_CALL},
    };
    for (const MapCase &c : cases) {
        SCOPED_TRACE(c.name);
        VornError error;
        VornGSharedVtCallInfo *info = call_info(c.in, c.normal, c.gs, &error);
        ASSERT_NE(info, nullptr) << vorn_error_get_message(&error);
        std::vector<int32_t> map(info->map(), info->map() + 2 * info->map_count);
        EXPECT_EQ(map, c.map);
        EXPECT_EQ(info->ret_marshal, c.ret_marshal);
        EXPECT_EQ(info->vret_arg_reg, c.vret_arg_reg);
        EXPECT_EQ(info->vret_slot, c.vret_slot);
        EXPECT_EQ(info->stack_usage, c.stack_usage);
        EXPECT_EQ(info->gsharedvt_in, c.in ? 1 : 0);
        EXPECT_EQ(info->inline_pairs, c.inline_pairs);
    }
    // Virtual and indirect calls find their target in the shuffle routine.
    VornError error;
    VornMethodSignature *normal = sig(i4(), {i4()}), *gs = sig(t, {t});
    VornMemManager *mm = mini_get_default_mem_manager();
    EXPECT_EQ(vorn_arch_get_gsharedvt_call_info(mm, nullptr, normal, gs, false, 16, false, &error)->inline_pairs,
              GSHAREDVT_SHUFFLE_CALL);
    EXPECT_EQ(vorn_arch_get_gsharedvt_call_info(mm, nullptr, normal, gs, false, -1, true, &error)->inline_pairs,
              GSHAREDVT_SHUFFLE_CALL);
}

TEST_F(Gsharedvt, ShapesNoAdapterCanMoveAreRefusedWithAnError)
{
    VornType *t = gsharedvt_t();
    struct Case { const char *name; bool in; VornMethodSignature *normal, *gs; const char *message; };
    const Case cases[] = {
        {"struct return against an int return", true, sig(s16(), {}), sig(i4(), {}),
         "gcinfo->ret.storage == ArgValuetypeAddrInIReg"},
        {"by reference on both sides", false, sig(void_t(), {t}), sig(void_t(), {t}),
         "Gsharedvt can't handle source arg type 7"},
        {"different parameter counts", true, sig(void_t(), {i4()}), sig(void_t(), {}), "different shapes"},
        {"unshared type variable", true, sig(void_t(), {i4()}), sig(void_t(), {class_t()}), "unshared type variable"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornError error;
        EXPECT_EQ(call_info(c.in, c.normal, c.gs, &error), nullptr);
        ASSERT_FALSE(is_ok(&error));
        EXPECT_NE(strstr(vorn_error_get_message(&error), c.message), nullptr) << vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
        void *adapter = mini_get_gsharedvt_wrapper(c.in, nullptr, c.normal, c.gs, -1, false, &error);
        EXPECT_EQ(adapter, nullptr);
        EXPECT_FALSE(is_ok(&error));
        vorn_error_cleanup(&error);
    }
}

void *adapter(bool in, void *addr, VornMethodSignature *normal, VornMethodSignature *gs, int32_t vcall_offset = -1)
{
    VornError error;
    void *a = mini_get_gsharedvt_wrapper(in, addr, normal, gs, vcall_offset, false, &error);
    EXPECT_NE(a, nullptr) << vorn_error_get_message(&error);
    return a;
}

TEST_F(Gsharedvt, TheSameKeyGivesTheSameAdapter)
{
    VornType *t = gsharedvt_t();
    VornMethodSignature *normal = sig(i4(), {i4()});
    VornMethodSignature *gs = sig(t, {t});
    int before = mini_gsharedvt_num_trampolines();
    void *first = adapter(true, (void *)0x1000, normal, gs);
    EXPECT_EQ(adapter(true, (void *)0x1000, normal, gs), first);
    EXPECT_EQ(mini_gsharedvt_num_trampolines(), before + 1);
    // Each key field tells adapters apart.
    EXPECT_NE(adapter(false, (void *)0x1000, normal, gs), first);
    EXPECT_NE(adapter(true, (void *)0x2000, normal, gs), first);
    EXPECT_NE(adapter(true, (void *)0x1000, normal, gs, 16), first);
    EXPECT_NE(adapter(true, (void *)0x1000, sig(i4(), {i4()}), gs), first);
    // The argument trampoline loads the record into eax/rax and jumps on.
    auto *code = static_cast<uint8_t *>(first);
    EXPECT_TRUE(code[0] == 0xB8 || (code[0] == 0x48 && code[1] == 0xB8));
}

// --- native callees of the gsharedvt convention (in direction) --------------------------------------

void gs_add_int(int32_t *ret, int32_t *a, double d) { *ret = *a + (int32_t)d; }
void gs_scale_double(double *ret, double *x, int64_t k) { *ret = *x * (double)k; }
void gs_swap16(S16 *ret, S16 *v, int32_t k)
{
    ret->a = v->b + k;
    ret->b = v->a - k;
}
void gs_sum24(S24 *ret, S24 *v) { *ret = {v->c, v->b, v->a + v->b + v->c}; }
void gs_neg_short(int16_t *ret) { *ret = -5; }
void gs_sum12(S12 *v, VornObject *o, int64_t *out) { *out = v->a + v->b + v->c + (o ? 1000 : 0); }
void gs_mix(int32_t *ret, double a, int32_t *i, double b) { *ret = (int32_t)(a * 10) + *i + (int32_t)(b * 100); }
int64_t tail_sum;
void gs_tail16(int32_t a, int32_t b, int32_t c, S16 *v) { tail_sum = a + b + c + v->a + v->b; }

TEST_F(Gsharedvt, InAdaptersLetOrdinaryCallersCallGsharedvtCode)
{
    VornType *t = gsharedvt_t();
    auto *int_call = (int32_t (*)(int32_t, double))adapter(true, (void *)gs_add_int, sig(i4(), {i4(), r8()}),
                                                           sig(t, {t, r8()}));
    EXPECT_EQ(int_call(40, 2.9), 42);
    EXPECT_EQ(int_call(-50, 7.0), -43);
    auto *double_call = (double (*)(double, int64_t))adapter(true, (void *)gs_scale_double, sig(r8(), {r8(), i8()}),
                                                            sig(t, {t, i8()}));
    EXPECT_DOUBLE_EQ(double_call(1.25, 4), 5.0);
    // The managed convention returns a 16-byte struct through a buffer in rdi; the struct comes in rsi:rdx.
    auto *s16_call = (void (*)(S16 *, int64_t, int64_t, int32_t))adapter(true, (void *)gs_swap16,
                                                                         sig(s16(), {s16(), i4()}), sig(t, {t, i4()}));
    S16 r16 = {0, 0};
    s16_call(&r16, 10, 20, 3);
    EXPECT_EQ(r16.a, 23);
    EXPECT_EQ(r16.b, 7);
    // The buffer comes first and the 24-byte struct on the stack; the caller reads the buffer itself.
    auto *s24_call = (void (*)(S24 *, S24))adapter(true, (void *)gs_sum24, sig(s24(), {s24()}), sig(t, {t}));
    S24 r24 = {0, 0, 0};
    s24_call(&r24, {1, 2, 3});
    EXPECT_EQ(r24.a, 3);
    EXPECT_EQ(r24.b, 2);
    EXPECT_EQ(r24.c, 6);
    auto *short_call = (int64_t (*)())adapter(true, (void *)gs_neg_short, sig(i2(), {}), sig(t, {}));
    EXPECT_EQ(short_call(), -5);
    int64_t sum = 0;
    auto *s12_call = (void (*)(S12, VornObject *, int64_t *))adapter(
        true, (void *)gs_sum12, sig(void_t(), {s12(), obj(), byval(vorn_defaults.int_class)}),
        sig(void_t(), {t, obj(), byval(vorn_defaults.int_class)}));
    s12_call({1, 20, 300}, (VornObject *)&sum, &sum);
    EXPECT_EQ(sum, 1321);
    // The doubles pass through the trampoline in their registers.
    auto *mix_call = (int32_t (*)(double, int32_t, double))adapter(true, (void *)gs_mix, sig(i4(), {r8(), i4(), r8()}),
                                                                   sig(t, {r8(), t, r8()}));
    EXPECT_EQ(mix_call(1.5, 7000, 0.25), 15 + 7000 + 25);
    // The struct's address covers rcx and r8, though the map names only rcx.
    auto *tail_call = (void (*)(int32_t, int32_t, int32_t, S16))adapter(
        true, (void *)gs_tail16, sig(void_t(), {i4(), i4(), i4(), s16()}), sig(void_t(), {i4(), i4(), i4(), t}));
    tail_call(1, 2, 3, {100, 20000});
    EXPECT_EQ(tail_sum, 20106);
}

// --- native callees of the ordinary convention (out direction) --------------------------------------

int32_t add_int(int32_t a, double d) { return a + (int32_t)d; }
double scale_double(double x, int64_t k) { return x * (double)k; }
void swap16(S16 *ret, int64_t a, int64_t b, int32_t k)
{
    ret->a = b + k;
    ret->b = a - k;
}
S24 sum24(S24 v) { return {v.c, v.b, v.a + v.b + v.c}; }
int64_t sum12(S12 v) { return v.a + v.b + v.c; }
int32_t mix(double a, int32_t i, double b) { return (int32_t)(a * 10) + i + (int32_t)(b * 100); }
// Takes whole registers, so a narrow argument's extension is seen.
int64_t narrow(int64_t a, int64_t b, int64_t c, int64_t d, int64_t e) { return a + b + c + d + e; }

TEST_F(Gsharedvt, OutAdaptersLetGsharedvtCallersCallOrdinaryCode)
{
    VornType *t = gsharedvt_t();
    auto *int_call = (void (*)(int64_t *, int32_t *, double))adapter(false, (void *)add_int, sig(i4(), {i4(), r8()}),
                                                                     sig(t, {t, r8()}));
    int64_t ri = 0;
    int32_t a = -50;
    int_call(&ri, &a, 7.5);
    EXPECT_EQ((int32_t)ri, -43);
    auto *double_call = (void (*)(double *, double *, int64_t))adapter(false, (void *)scale_double,
                                                                      sig(r8(), {r8(), i8()}), sig(t, {t, i8()}));
    double rd = 0, x = 1.5;
    double_call(&rd, &x, 3);
    EXPECT_DOUBLE_EQ(rd, 4.5);
    auto *s16_call = (void (*)(S16 *, S16 *, int32_t))adapter(false, (void *)swap16, sig(s16(), {s16(), i4()}),
                                                              sig(t, {t, i4()}));
    S16 r16 = {0, 0}, v16 = {10, 20};
    s16_call(&r16, &v16, 3);
    EXPECT_EQ(r16.a, 23);
    EXPECT_EQ(r16.b, 7);
    auto *s24_call = (void (*)(S24 *, S24 *))adapter(false, (void *)sum24, sig(s24(), {s24()}), sig(t, {t}));
    S24 r24 = {0, 0, 0}, v24 = {1, 2, 3};
    s24_call(&r24, &v24);
    EXPECT_EQ(r24.a, 3);
    EXPECT_EQ(r24.c, 6);
    auto *s12_call = (void (*)(int64_t *, S12 *))adapter(false, (void *)sum12, sig(i8(), {s12()}), sig(t, {t}));
    int64_t r12 = 0;
    S12 v12[2] = {{1, 20, 300}, {0, 0, 0}};  // the struct is read as two whole slots
    s12_call(&r12, &v12[0]);
    EXPECT_EQ(r12, 321);
    auto *mix_call = (void (*)(int64_t *, double, int32_t *, double))adapter(
        false, (void *)mix, sig(i4(), {r8(), i4(), r8()}), sig(t, {r8(), t, r8()}));
    int64_t rm = 0;
    int32_t i = -9000;
    mix_call(&rm, 2.5, &i, 0.5);
    EXPECT_EQ((int32_t)rm, 25 - 9000 + 50);
    // Each narrow value is loaded from its reference with its own width and sign; the bytes
    // after it must not leak into the register.
    VornType *u1 = byval(vorn_defaults.byte_class), *i1t = byval(vorn_defaults.sbyte_class);
    VornType *u4 = byval(vorn_defaults.uint32_class);
    auto *narrow_call = (void (*)(int64_t *, uint64_t *, uint64_t *, uint64_t *, uint64_t *, uint64_t *))adapter(
        false, (void *)narrow, sig(i8(), {i1t, u1, i2(), u2(), u4}), sig(t, {t, t, t, t, t}));
    uint64_t na = 0xAAAAAAAAAAAAAAFFull, nb = 0xAAAAAAAAAAAAAAFFull, nc = 0xAAAAAAAAAAAAFFFEull,
             nd = 0xAAAAAAAAAAAAFFFEull, ne = 0xAAAAAAAA00030000ull;
    int64_t rn = 0;
    narrow_call(&rn, &na, &nb, &nc, &nd, &ne);
    EXPECT_EQ(rn, -1 + 255 - 2 + 65534 + 0x30000);
}

// --- virtual calls through an out adapter from managed code ---------------------------------------

VornMethod *method(const char *klass, const char *name, int params)
{
    VornMethod *m = vorn_class_get_method_from_name(fixture_class(klass), name, params);
    EXPECT_NE(m, nullptr) << name;
    return m;
}

int32_t invoke_int(VornMethod *m, void **params)
{
    VornError error;
    VornObject *boxed = vorn_runtime_invoke_checked(m, nullptr, params, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return boxed ? *static_cast<int32_t *>(vorn_object_unbox_internal(boxed)) : -1;
}

TEST_F(Gsharedvt, VirtualOutCallsDispatchOnTheReceiverAndThrowOnNull)
{
    VornClass *holder = fixture_class("Holder");
    VornError error;
    VornObject *h = vorn_object_new_checked(holder, &error);
    ASSERT_TRUE(is_ok(&error));
    vorn_runtime_invoke_checked(method("Holder", ".ctor", 0), h, nullptr, &error);
    *reinterpret_cast<int32_t *>(reinterpret_cast<uint8_t *>(h) + sizeof(VornObject)) = 31;
    void *direct_args[] = {h};
    ASSERT_EQ(invoke_int(method("Calls", "Direct", 1), direct_args), 31);

    VornMethod *get = method("Holder", "Get", 0);
    int32_t offset = (int32_t)(offsetof(VornVtable, vtable) + sizeof(void *) * vorn_method_get_vtable_slot(get));
    VornMethodSignature *s = sig(i4(), {obj()});
    void *fn = adapter(false, nullptr, s, s, offset);
    VornMethod *through = method("Calls", "Through", 2);
    void *with_receiver[] = {&fn, h};
    EXPECT_EQ(invoke_int(through, with_receiver), 31);
    void *without[] = {&fn, nullptr};
    EXPECT_EQ(invoke_int(through, without), -7);
}

// --- runtime generic context values that are adapters ------------------------------------------------

VornGenericContext int_context()
{
    VornType *args[] = {i4()};
    VornGenericContext ctx = {};
    ctx.class_inst = vorn_metadata_get_generic_inst(1, args);
    return ctx;
}

void *instantiate(uint32_t kind, void *data, VornGenericContext *ctx)
{
    VornError error;
    void *value = mini_instantiate_gshared_info(kind, data, ctx, fixture_class("Calls"), &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return value;
}

TEST_F(Gsharedvt, OutTrampolineEntriesCallTheInstantiation)
{
    VornType *t = gsharedvt_t();
    VornGenericContext ctx = int_context();
    VornMethodSignature *call_sig = sig(t, {t});
    void *pair[] = {call_sig, method("Gen`1", "Id", 1)};
    auto *id = (void (*)(int32_t *, int32_t *))instantiate(VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE, pair, &ctx);
    ASSERT_NE(id, nullptr);
    int32_t ret = 0, x = -123456;
    id(&ret, &x);
    EXPECT_EQ(ret, -123456);

    // The virtual form is the cached adapter of the receiver's slot offset in the instantiation.
    VornMethod *self = method("Gen`1", "Self", 1);
    VornMethodSignature *self_call_sig = sig(t, {t});
    self_call_sig->hasthis = 1;
    void *virt_pair[] = {self_call_sig, self};
    void *virt = instantiate(VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE_VIRT, virt_pair, &ctx);
    VornError error;
    VornMethod *inflated = vorn_class_inflate_generic_method_checked(self, &ctx, &error);
    ASSERT_NE(inflated, nullptr);
    int32_t offset = (int32_t)(offsetof(VornVtable, vtable) + sizeof(void *) * vorn_method_get_vtable_index(self));
    EXPECT_EQ(virt, mini_get_gsharedvt_wrapper(false, nullptr, vorn_method_signature(inflated), self_call_sig, offset,
                                               false, &error));
    // A method that is not an instantiation has no out trampoline.
    void *plain_pair[] = {self_call_sig, method("Holder", "Get", 0)};
    EXPECT_EQ(mini_instantiate_gshared_info(VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE_VIRT, plain_pair, &ctx,
                                            fixture_class("Calls"), &error),
              nullptr);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
}

TEST_F(Gsharedvt, IndirectCallEntriesAdaptTheInflatedSignature)
{
    VornType *t = gsharedvt_t();
    VornGenericContext ctx = int_context();
    for (uint32_t kind : {VORN_RGCTX_INFO_SIG_GSHAREDVT_OUT_TRAMPOLINE_CALLI,
                          VORN_RGCTX_INFO_SIG_GSHAREDVT_IN_TRAMPOLINE_CALLI}) {
        auto *code = static_cast<uint8_t *>(instantiate(kind, sig(t, {t, r8()}), &ctx));
        ASSERT_NE(code, nullptr);
        EXPECT_TRUE(code[0] == 0xB8 || (code[0] == 0x48 && code[1] == 0xB8));
    }
}

} // namespace

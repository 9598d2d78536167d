// The canonical signature wrappers of value-type sharing: the canonical type of each kind (a
// struct's is its tuple form), the in wrapper (ordinary arguments in, the target takes their
// addresses and a return buffer) and the out wrapper (arguments by reference in, the target takes
// their values) compiled and run between a native caller and a native target, the extra argument
// passed through, one wrapper per canonical signature, and the target signature of out wrappers.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "engine/compile/jit-compile-on-demand.h"
#include "engine/generic-sharing/wrapper-shared-sigs.h"
#include "gsharedvt-test-start.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error.h"

namespace {

// Native mirror of the fixture's S16, passed by value and by address across the function pointers
// below, so its size and field order must stay those of the managed struct: two 64-bit integers.
struct SigS16 {
    int64_t a, b;
};

// Set by SetUp before each test body; s16_type and signature read it, so neither may run earlier,
// for example in a static initializer.
VornImage *sig_fixture;

class GsharedvtSigWrapper : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Besides returning the image, this call enters the current thread as a managed thread,
        // which the tests need before they look up classes or compile.
        sig_fixture = gsharedvt_test::fixture_image();
        ASSERT_NE(sig_fixture, nullptr);
    }
};

VornType *by_value(VornClass *k) { return m_class_get_byval_arg(k); }

VornType *s16_type()
{
    VornClass *k = vorn_class_from_name(sig_fixture, "", "S16");
    EXPECT_NE(k, nullptr);
    return by_value(k);
}

// Builds a signature allocated against the fixture image. The count passed to the allocator sizes
// the params array, so it must match the number of entries written by the loop.
VornMethodSignature *signature(VornType *ret, std::initializer_list<VornType *> params)
{
    VornMethodSignature *s = vorn_metadata_signature_alloc(sig_fixture, static_cast<uint32_t>(params.size()));
    s->ret = ret;
    s->param_count = static_cast<uint16_t>(params.size());
    // No parameter index is -1, so the signature has no vararg sentinel.
    s->sentinelpos = -1;
    int i = 0;
    for (VornType *p : params)
        s->params[i++] = p;
    return s;
}

// int64 (int32, float64, S16): the shape both wrappers are run with.
VornMethodSignature *mixed_signature()
{
    return signature(by_value(vorn_defaults.int64_class),
                     {by_value(vorn_defaults.int32_class), by_value(vorn_defaults.double_class), s16_type()});
}

// Compiles the wrapper itself and returns its native entry. A compile error is only a non-fatal
// failure here, so callers must assert that the result is not null before calling it.
void *compiled(VornMethod *wrapper)
{
    VornError error;
    error_init(&error);
    void *code = vorn_jit_compile_method_jit_only(wrapper, &error);
    EXPECT_TRUE(is_ok(&error));
    return code;
}

// Each argument and each struct field has its own weight, so a swapped or dropped value changes
// the sum. Doubling b keeps halves exact: 2.5 contributes 5 before the cast.
int64_t weigh(int32_t a, double b, SigS16 c) { return a + static_cast<int64_t>(2 * b) + 3 * c.a + 4 * c.b; }

// Written by both targets and cleared before each call, so a match with the token's address proves
// that this call delivered the extra argument.
void *seen_extra;

// Target shape for the in wrapper: return buffer first, then one address per argument, then the
// extra word. The result leaves only through ret.
void in_target(int64_t *ret, int32_t *a, double *b, SigS16 *c, void *extra)
{
    seen_extra = extra;
    *ret = weigh(*a, *b, *c);
}

// Target shape for the out wrapper: plain values and a plain return, with the extra word still
// last.
int64_t out_target(int32_t a, double b, SigS16 c, void *extra)
{
    seen_extra = extra;
    return weigh(a, b, c);
}

TEST_F(GsharedvtSigWrapper, CanonicalTypeOfEachKind)
{
    auto d = [](VornClass *k) { return by_value(k); };
    struct Case {
        VornType *type;
        VornType *canonical;
    };
    // Full-width integers merge, signed to int_class and unsigned to uint64_class, and references
    // merge to object. Narrower integers, double and boolean stay themselves. A by-ref int32
    // becomes a by-ref int_class, since only an address is passed.
    const Case cases[] = {
        {d(vorn_defaults.sbyte_class), d(vorn_defaults.sbyte_class)},
        {d(vorn_defaults.uint16_class), d(vorn_defaults.uint16_class)},
        {d(vorn_defaults.int64_class), d(vorn_defaults.int_class)},
        {d(vorn_defaults.uint_class), d(vorn_defaults.uint64_class)},
        {d(vorn_defaults.double_class), d(vorn_defaults.double_class)},
        {d(vorn_defaults.string_class), d(vorn_defaults.object_class)},
        {d(vorn_defaults.array_class), d(vorn_defaults.object_class)},
        {m_class_get_this_arg(vorn_defaults.int32_class), m_class_get_this_arg(vorn_defaults.int_class)},
        {d(vorn_defaults.boolean_class), d(vorn_defaults.boolean_class)},
    };
    for (const Case &c : cases) {
        VornType *got = get_wrapper_shared_type_full(c.type);
        // The fields are compared, not the pointers, so an equal type held in another VornType
        // also passes. The streamed number is the input's kind, which identifies the failing row.
        EXPECT_EQ(got->type, c.canonical->type) << static_cast<int>(c.type->type);
        EXPECT_EQ(got->byref, c.canonical->byref) << static_cast<int>(c.type->type);
        EXPECT_EQ(got->data.klass, c.canonical->data.klass) << static_cast<int>(c.type->type);
    }
    // A struct of two int64 fields is carried as the tuple of two IntPtr items.
    VornType *tuple = get_wrapper_shared_type_full(s16_type());
    ASSERT_EQ(tuple->type, VORN_TYPE_GENERICINST);
    EXPECT_EQ(tuple->data.generic_class->container_class, vorn_class_get_valuetuple_class(2));
    VornGenericInst *items = tuple->data.generic_class->context.class_inst;
    ASSERT_EQ(items->type_argc, 2u);
    for (uint32_t i = 0; i < 2; i++)
        EXPECT_EQ(vorn_class_from_vorn_type(items->type_argv[i]), vorn_defaults.int_class) << i;
}

TEST_F(GsharedvtSigWrapper, InWrapperPassesAddressesAndReturnsTheValue)
{
    VornMethod *wrapper = mini_get_gsharedvt_in_sig_wrapper(mixed_signature());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_STREQ(wrapper->name, "gsharedvt_in_sig_static");
    EXPECT_EQ(vorn_marshal_get_wrapper_info(wrapper)->subtype, WRAPPER_SUBTYPE_GSHAREDVT_IN_SIG);
    // The three ordinary arguments plus the trailing descriptor.
    EXPECT_EQ(vorn_method_signature(wrapper)->param_count, 4);
    auto code = reinterpret_cast<int64_t (*)(int32_t, double, SigS16, void **)>(compiled(wrapper));
    ASSERT_NE(code, nullptr);
    int token;
    // The descriptor holds the target's address, then the extra argument. The token is never read;
    // its address merely serves as a unique value.
    void *ftndesc[2] = {reinterpret_cast<void *>(&in_target), &token};
    seen_extra = nullptr;
    // Both sides should be -7 + 5 + 30 - 80 = -52.
    EXPECT_EQ(code(-7, 2.5, SigS16{10, -20}, ftndesc), weigh(-7, 2.5, SigS16{10, -20}));
    EXPECT_EQ(seen_extra, &token);
}

TEST_F(GsharedvtSigWrapper, OutWrapperPassesValuesAndStoresTheResult)
{
    VornMethod *wrapper = mini_get_gsharedvt_out_sig_wrapper(mixed_signature());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_STREQ(wrapper->name, "gsharedvt_out_sig");
    EXPECT_EQ(vorn_marshal_get_wrapper_info(wrapper)->subtype, WRAPPER_SUBTYPE_GSHAREDVT_OUT_SIG);
    VornMethodSignature *own = vorn_method_signature(wrapper);
    // The result's address, three argument addresses and the descriptor make five; the wrapper
    // itself returns void.
    ASSERT_EQ(own->param_count, 5);
    EXPECT_EQ(own->ret->type, VORN_TYPE_VOID);
    auto code = reinterpret_cast<void (*)(int64_t *, int32_t *, double *, SigS16 *, void **)>(compiled(wrapper));
    ASSERT_NE(code, nullptr);
    int token;
    void *ftndesc[2] = {reinterpret_cast<void *>(&out_target), &token};
    int32_t a = 3;
    double b = -4.0;
    SigS16 c{5, 6};
    // Starts at zero so that the expected 34 can only appear if the wrapper stores the target's
    // return value.
    int64_t result = 0;
    seen_extra = nullptr;
    code(&result, &a, &b, &c, ftndesc);
    // 3 - 8 + 15 + 24 = 34.
    EXPECT_EQ(result, weigh(3, -4.0, SigS16{5, 6}));
    EXPECT_EQ(seen_extra, &token);
}

TEST_F(GsharedvtSigWrapper, OneWrapperPerCanonicalSignature)
{
    VornType *str = by_value(vorn_defaults.string_class);
    VornType *obj = by_value(vorn_defaults.object_class);
    VornType *i8 = by_value(vorn_defaults.int64_class);
    VornType *ni = by_value(vorn_defaults.int_class);
    // String becomes object and int64 becomes int_class, so both requests reduce to one canonical
    // signature and must yield the same method pointer, not merely an equivalent wrapper.
    EXPECT_EQ(mini_get_gsharedvt_in_sig_wrapper(signature(str, {i8})),
              mini_get_gsharedvt_in_sig_wrapper(signature(obj, {ni})));
    EXPECT_EQ(mini_get_gsharedvt_out_sig_wrapper(signature(str, {i8})),
              mini_get_gsharedvt_out_sig_wrapper(signature(obj, {ni})));
    // Double keeps its own canonical type, so it must not share the wrapper made for an integer
    // argument.
    EXPECT_NE(mini_get_gsharedvt_in_sig_wrapper(signature(str, {i8})),
              mini_get_gsharedvt_in_sig_wrapper(signature(str, {by_value(vorn_defaults.double_class)})));
}

TEST_F(GsharedvtSigWrapper, OutTargetSignatureCountsItsWords)
{
    for (bool has_this : {false, true})
        for (bool has_ret : {false, true})
            for (int n : {0, 3}) {
                VornMethodSignature *s = mini_get_gsharedvt_out_sig_wrapper_signature(has_this, has_ret, n);
                // The flags add as 0 or 1 and the final 1 is the extra word: with both set and n =
                // 3 the count is 6, and with nothing set it is still 1.
                EXPECT_EQ(s->param_count, has_this + has_ret + n + 1);
                // A receiver is counted as an ordinary leading word, so the flag stays clear even
                // when has_this is true.
                EXPECT_FALSE(s->hasthis);
                EXPECT_EQ(s->sentinelpos, -1);
                EXPECT_EQ(s->ret->type, VORN_TYPE_VOID);
                for (int i = 0; i < s->param_count; i++)
                    EXPECT_EQ(s->params[i]->type, VORN_TYPE_I);
            }
}

} // namespace

// Method signatures: calling conventions, vararg sentinels, generic arity, conventions named by
// return-type modifiers, rejections, copies, interning of inflated signatures, equality and
// hashing.
#include <gtest/gtest.h>

#include "metadata/image/mem-manager.h"
#include "metadata/types/type-equality.h"
#include "types-fixture.h"

using namespace types_test;

namespace {

// ASSERT macros need a function returning void, so this helper records a failure with EXPECT and
// still returns the result. Callers check for null before they use it.
VornMethodSignature *parse_method_ok(const Bytes &bytes, VornGenericContainer *container = nullptr)
{
    Error error;
    VornMethodSignature *sig = parse_method(bytes, error.get(), container);
    EXPECT_TRUE(error.ok()) << error.message();
    return sig;
}

TEST(MethodSignature, VarargSentinel)
{
    images();
    // The bytes are: vararg, three parameters, void return, int, int, sentinel, string. The
    // sentinel 0x41 is not counted as a parameter, and its position 2 is the index of the first
    // extra argument.
    VornMethodSignature *with_extra = parse_method_ok({0x05, 0x03, 0x01, 0x08, 0x08, 0x41, 0x0e});
    ASSERT_NE(with_extra, nullptr);
    EXPECT_EQ(with_extra->param_count, 3);
    EXPECT_EQ(with_extra->sentinelpos, 2);
    EXPECT_FALSE(with_extra->pinvoke);
    EXPECT_EQ(with_extra->params[2]->type, VORN_TYPE_STRING);
    VornMethodSignature *fixed_only = parse_method_ok({0x05, 0x02, 0x01, 0x08, 0x08});
    ASSERT_NE(fixed_only, nullptr);
    // When a vararg signature has no sentinel, the position equals the parameter count, meaning
    // that all parameters are fixed.
    EXPECT_EQ(fixed_only->sentinelpos, 2);
    // The vararg comparison accepts a call site with extra arguments against the fixed signature,
    // while plain equality sees three parameters against two.
    EXPECT_TRUE(vorn_metadata_signature_equal_vararg(with_extra, fixed_only));
    EXPECT_FALSE(vorn_metadata_signature_equal(with_extra, fixed_only));
}

TEST(MethodSignature, Rejections)
{
    images();
    // The rows cover a sentinel without the vararg convention, a repeated sentinel, a count larger
    // than the blob, and blobs that stop early. In {0x10, 0x80} the generic arity is a two-byte
    // compressed number cut after its first byte. The last row fails inside the type parser, whose
    // message names the image.
    struct Case {
        Bytes bytes;
        const char *message;
    } cases[] = {
        {{0x00, 0x02, 0x01, 0x41, 0x08, 0x08}, "Found sentinel for methoddef or no vararg"},
        {{0x05, 0x03, 0x01, 0x41, 0x08, 0x41, 0x08, 0x08}, "Found sentinel twice in the same signature."},
        {{0x00, 0x7f, 0x01}, "Method signature with 127 parameters is longer than its blob"},
        {{0x00, 0x02, 0x01, 0x08}, "Truncated method signature"},
        {{0x10, 0x80}, "Truncated method signature"},
        {{}, "Truncated method signature"},
        {{0x00, 0x01, 0x01, 0x17}, "type 0x17 not handled in do_vorn_metadata_parse_type on image {image}"},
    };
    for (const Case &c : cases) {
        // Each case gets a new Error, so a code left by one case cannot satisfy the next.
        Error error;
        EXPECT_EQ(parse_method(c.bytes, error.get()), nullptr) << c.message;
        EXPECT_EQ(error.code(), VORN_ERROR_BAD_IMAGE);
        EXPECT_EQ(error.message(), on_image(c.message));
    }
}

TEST(MethodSignature, ConventionFromReturnModifiers)
{
    images();
    // 0x09 is the unmanaged convention, which leaves the choice to optional modifiers (0x20) in
    // front of the return type.
    VornMethodSignature *stdcall = parse_method_ok({0x09, 0x00, 0x20, typeref_index(kStdcallRef), 0x01});
    ASSERT_NE(stdcall, nullptr);
    EXPECT_EQ(stdcall->call_convention, VORN_CALL_STDCALL);
    EXPECT_TRUE(stdcall->pinvoke);
    EXPECT_FALSE(stdcall->suppress_gc_transition);

    VornMethodSignature *suppress = parse_method_ok({0x09, 0x00, 0x20, typeref_index(kSuppressRef), 0x01});
    ASSERT_NE(suppress, nullptr);
    // This modifier sets a flag but names no convention, so the general unmanaged value remains.
    EXPECT_EQ(suppress->call_convention, VORN_CALL_UNMANAGED);
    EXPECT_TRUE(suppress->suppress_gc_transition);

    // Slot order is the reverse of the blob: the last modifier read is slot 0, the first wins last.
    VornMethodSignature *two = parse_method_ok({0x09, 0x00, 0x20, typeref_index(kStdcallRef), 0x20, typeref_index(kCdeclRef), 0x01});
    ASSERT_NE(two, nullptr);
    // Here cdecl takes slot 0 and stdcall slot 1. Going up through the slots, stdcall is applied
    // last and replaces cdecl.
    EXPECT_EQ(two->call_convention, VORN_CALL_STDCALL);

    // A required modifier names no convention.
    VornMethodSignature *required = parse_method_ok({0x09, 0x00, 0x1f, typeref_index(kStdcallRef), 0x01});
    EXPECT_EQ(required->call_convention, VORN_CALL_UNMANAGED);

    Error error;
    EXPECT_EQ(parse_method({0x09, 0x00, 0x20, typeref_index(kMissingRef), 0x01}, error.get()), nullptr);
    // The blob is well formed and only the modifier's type cannot be found, hence a type load
    // error and not a bad image error.
    EXPECT_EQ(error.code(), VORN_ERROR_TYPE_LOAD);
}

TEST(MethodSignature, FlagsAndGenericArity)
{
    images();
    // 0x30 joins the generic bit 0x10, which puts an arity (2) before the parameter count, with
    // the instance bit 0x20. The parameter 0x1e 0x01 is the method's type parameter number 1, and
    // this sets has_type_parameters.
    VornMethodSignature *sig = parse_method_ok({0x30, 0x02, 0x01, 0x01, 0x1e, 0x01});
    ASSERT_NE(sig, nullptr);
    EXPECT_TRUE(sig->hasthis);
    EXPECT_FALSE(sig->explicit_this);
    EXPECT_EQ(sig->generic_param_count, 2);
    EXPECT_TRUE(sig->has_type_parameters);
    // Without the vararg convention there is no sentinel position, and -1 says so.
    EXPECT_EQ(sig->sentinelpos, -1);
    // A generic method instantiation (0x0a) lists only type arguments after its count, so there is
    // no return type and ret must be checked before use.
    VornMethodSignature *ginst = parse_method_ok({0x0a, 0x02, 0x08, 0x0e});
    ASSERT_NE(ginst, nullptr);
    EXPECT_EQ(ginst->ret, nullptr);
    EXPECT_EQ(ginst->param_count, 2);
    // 0x60 is the instance bit 0x20 together with the explicit-this bit 0x40.
    VornMethodSignature *explicit_this = parse_method_ok({0x60, 0x00, 0x01});
    EXPECT_TRUE(explicit_this->explicit_this);
    // Conventions 1 to 4 are the native C, stdcall, thiscall and fastcall, and each marks the
    // signature as pinvoke.
    for (uint8_t conv : {1, 2, 3, 4}) {
        VornMethodSignature *native = parse_method_ok({conv, 0x00, 0x01});
        EXPECT_TRUE(native->pinvoke);
    }
}

TEST(MethodSignature, EqualityAndHash)
{
    images();
    // The five signatures vary one thing each from an instance method that takes a string and
    // returns int: the convention, the return type, the instance bit, or an optional modifier on
    // the parameter.
    VornMethodSignature *managed = parse_method_ok({0x20, 0x01, 0x08, 0x0e});
    VornMethodSignature *cdecl = parse_method_ok({0x21, 0x01, 0x08, 0x0e});
    VornMethodSignature *other_ret = parse_method_ok({0x20, 0x01, 0x01, 0x0e});
    VornMethodSignature *static_one = parse_method_ok({0x00, 0x01, 0x08, 0x0e});
    VornMethodSignature *with_mod = parse_method_ok({0x20, 0x01, 0x08, 0x20, 0x05, 0x0e});
    // Equality ignores the calling convention, so the hash has to ignore it too; otherwise equal
    // signatures could land in different buckets.
    EXPECT_TRUE(vorn_metadata_signature_equal(managed, cdecl));
    EXPECT_EQ(vorn_signature_hash(managed), vorn_signature_hash(cdecl));
    EXPECT_FALSE(vorn_metadata_signature_equal(managed, other_ret));
    EXPECT_TRUE(vorn_metadata_signature_equal_no_ret(managed, other_ret));
    EXPECT_FALSE(vorn_metadata_signature_equal(managed, static_one));
    EXPECT_FALSE(vorn_metadata_signature_equal(managed, with_mod));
    EXPECT_TRUE(vorn_metadata_signature_equal_ignore_custom_modifier(managed, with_mod));
    // The hash starts from the return type and, for each parameter, multiplies by 31 and adds its
    // type: 8 * 31 + 14 = 262.
    EXPECT_EQ(vorn_signature_hash(managed), (uint32_t{VORN_TYPE_I4} * 31u) + VORN_TYPE_STRING);
}

TEST(MethodSignature, ParameterIteration)
{
    images();
    VornMethodSignature *none = parse_method_ok({0x00, 0x00, 0x01});
    // The iterator must start as null. Each call stores its position there, and null comes back
    // after the last parameter.
    void *iter = nullptr;
    EXPECT_EQ(vorn_signature_get_params(none, &iter), nullptr);
    EXPECT_EQ(vorn_signature_get_params(none, nullptr), nullptr);
    VornMethodSignature *two = parse_method_ok({0x00, 0x02, 0x01, 0x08, 0x0e});
    // Reset to null, since a position belongs to the signature it was used with.
    iter = nullptr;
    EXPECT_EQ(vorn_signature_get_params(two, &iter), two->params[0]);
    EXPECT_EQ(vorn_signature_get_params(two, &iter), two->params[1]);
    EXPECT_EQ(vorn_signature_get_params(two, &iter), nullptr);
    EXPECT_EQ(vorn_signature_get_return_type(two)->type, VORN_TYPE_VOID);
    EXPECT_FALSE(vorn_signature_param_is_out(two, 1));
    // Index 2 equals the parameter count, the first value out of range, and it aborts the process
    // instead of returning false.
    EXPECT_DEATH(vorn_signature_param_is_out(two, 2), "param_num >= 0 && param_num < sig->param_count");
}

TEST(MethodSignature, Copies)
{
    const Images &im = images();
    VornMethodSignature *sig = parse_method_ok({0x20, 0x02, 0x08, 0x0e, 0x1c});
    VornMethodSignature *heap = vorn_metadata_signature_dup(sig);
    // A plain copy has its own return type record but shares the parameter types with the source.
    EXPECT_NE(heap->ret, sig->ret);
    EXPECT_EQ(heap->ret->type, VORN_TYPE_I4);
    EXPECT_EQ(heap->params[1], sig->params[1]);
    EXPECT_EQ(vorn_metadata_signature_size(heap), vorn_metadata_signature_size(sig));

    VornClass *point = im.point;
    // The implicit instance argument becomes an ordinary first parameter, so the count grows from
    // 2 to 3, hasthis is cleared and the old parameter 1 moves to index 2.
    VornMethodSignature *with_this = vorn_metadata_signature_dup_add_this(nullptr, sig, point);
    EXPECT_EQ(with_this->param_count, 3);
    EXPECT_FALSE(with_this->hasthis);
    EXPECT_EQ(with_this->params[0], m_class_get_this_arg(point));
    EXPECT_EQ(with_this->params[2], sig->params[1]);

    // Drops the first parameter, which for such a delegate is the target object, and leaves 2 - 1
    // = 1.
    VornMethodSignature *target = vorn_metadata_signature_dup_delegate_invoke_to_target(sig);
    EXPECT_EQ(target->param_count, 1);
    EXPECT_EQ(target->params[0], sig->params[1]);

    // A deep copy duplicates the parameter types as well, so it needs its own release function
    // instead of a plain free.
    VornMethodSignature *deep = vorn_metadata_signature_deep_dup(nullptr, sig);
    EXPECT_NE(deep->params[0], sig->params[0]);
    EXPECT_TRUE(vorn_metadata_signature_equal(deep, sig));
    vorn_metadata_free_inflated_signature(deep);

    VornMemPool *pool = vorn_mempool_new();
    VornMethodSignature *pooled = vorn_metadata_signature_dup_mempool(pool, sig);
    EXPECT_TRUE(vorn_metadata_signature_equal(pooled, sig));
    // The pooled copy goes away with its pool, so it must not be freed separately or used after
    // this point.
    vorn_mempool_destroy(pool);
    // One plain free is enough for these copies, because their parameter types still belong to the
    // source.
    for (VornMethodSignature *s : {heap, with_this, target})
        vorneg_g_free(s);
}

TEST(MethodSignature, InflatedSignaturesIntern)
{
    images();
    VornMethodSignature *parsed = parse_method_ok({0x00, 0x01, 0x08, 0x0e});
    // The two copies have equal contents but different addresses, which is what tells comparison
    // by address from comparison by value.
    VornMethodSignature *a = vorn_metadata_signature_deep_dup(nullptr, parsed);
    VornMethodSignature *b = vorn_metadata_signature_deep_dup(nullptr, parsed);
    VornType *args[] = {const_cast<VornType *>(&builtin_types[13])};
    VornGenericContext context{vorn_metadata_get_generic_inst(1, args), nullptr};
    // The first call stores the signature and hands the same pointer back, and the second finds
    // it. The cache keeps a and b from then on, so this test does not free them.
    EXPECT_EQ(vorn_metadata_get_inflated_signature(a, &context), a);
    EXPECT_EQ(vorn_metadata_get_inflated_signature(a, &context), a);
    EXPECT_EQ(vorn_metadata_get_inflated_signature(b, &context), b) << "keys compare signatures by address";
}

} // namespace

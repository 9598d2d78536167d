// Type equality in its two modes, the cache and structural hashes, and sizes as fields and as
// argument slots.
#include <gtest/gtest.h>

#include "metadata/types/type-equality.h"
#include "types-fixture.h"

using namespace types_test;

namespace {

// Parses into a lasting, non-transient record. A parse error is recorded with EXPECT and the
// helper goes on, so a caller can get null back and its next dereference would crash.
VornType *parse_type_ok(const Bytes &bytes, VornGenericContainer *container = nullptr)
{
    Error error;
    VornType *t = parse(bytes, error.get(), false, container);
    EXPECT_TRUE(error.ok()) << error.message();
    return t;
}

// The expected answers for one pair: by_default is for vorn_metadata_type_equal,
// ignoring_modifiers for the same comparison with VORN_TYPE_EQ_FLAGS_IGNORE_CMODS.
struct EqualCase {
    const char *what;
    Bytes a, b;
    bool by_default, ignoring_modifiers;
};

class TypeEqual : public ::testing::TestWithParam<EqualCase> {};

TEST_P(TypeEqual, InBothModes)
{
    const EqualCase &c = GetParam();
    VornType *a = parse_type_ok(c.a), *b = parse_type_ok(c.b);
    EXPECT_EQ(vorn_metadata_type_equal(a, b), c.by_default) << c.what;
    EXPECT_EQ(do_vorn_metadata_type_equal(a, b, VORN_TYPE_EQ_FLAGS_IGNORE_CMODS), c.ignoring_modifiers) << c.what;
    // The operands are swapped because equality has to be symmetric; a comparison that looked for
    // modifiers on its first argument alone would pass one way and fail the other.
    EXPECT_EQ(vorn_metadata_type_equal(b, a), c.by_default) << c.what;
    // Equal types must hash alike or a table lookup would miss. Unequal types may collide, so
    // nothing is asked of their hashes.
    if (c.by_default) {
        EXPECT_EQ(vorn_metadata_type_hash(a), vorn_metadata_type_hash(b)) << c.what;
    }
}

// The flag loosens more than modifiers: stdcall and cdecl also match under it, while managed
// against unmanaged still differs. Array bounds count in neither mode, so rank 2 with one size of
// 5 equals rank 2 with one lower bound of 1. Byte 0x41 is a coded index with tag 1 (TypeRef) and
// row 0x41 >> 2 = 16; as a modifier it is compared by token and need not resolve to a class.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeEqual,
    ::testing::Values(
        EqualCase{"int32 and byref int32", {0x08}, {0x10, 0x08}, false, false},
        EqualCase{"pinned is not compared", {0x45, 0x08}, {0x08}, true, true},
        EqualCase{"optional modifier", {0x20, 0x05, 0x08}, {0x08}, false, true},
        EqualCase{"same modifier", {0x20, 0x05, 0x08}, {0x20, 0x05, 0x08}, true, true},
        EqualCase{"same unresolvable modifier", {0x20, 0x41, 0x08}, {0x20, 0x41, 0x08}, true, true},
        EqualCase{"two unresolvable modifiers", {0x20, 0x41, 0x08}, {0x20, 0x45, 0x08}, false, true},
        EqualCase{"required against optional", {0x1f, 0x05, 0x08}, {0x20, 0x05, 0x08}, false, true},
        EqualCase{"rank 2 and rank 3", {0x14, 0x08, 0x02, 0x00, 0x00}, {0x14, 0x08, 0x03, 0x00, 0x00}, false, false},
        EqualCase{"rank 2 with other bounds", {0x14, 0x08, 0x02, 0x01, 0x05, 0x00}, {0x14, 0x08, 0x02, 0x00, 0x01, 0x02}, true, true},
        EqualCase{"stdcall and cdecl", {0x1b, 0x02, 0x00, 0x01}, {0x1b, 0x01, 0x00, 0x01}, false, true},
        EqualCase{"managed and unmanaged", {0x1b, 0x00, 0x00, 0x01}, {0x1b, 0x01, 0x00, 0x01}, false, false},
        EqualCase{"unknown conventions", {0x1b, 0x07, 0x00, 0x01}, {0x1b, 0x08, 0x00, 0x01}, false, false},
        EqualCase{"pointers to different targets", {0x0f, 0x08}, {0x0f, 0x09}, false, false},
        EqualCase{"vectors of one class", {0x1d, 0x12, typedef_index(kClassToken)}, {0x1d, 0x12, typedef_index(kClassToken)}, true, true},
        EqualCase{"list of int and list of string", {0x15, 0x12, typedef_index(kListToken), 0x01, 0x08},
                  {0x15, 0x12, typedef_index(kListToken), 0x01, 0x0e}, false, false}));

TEST(TypeEquality, AttributesCountOnlyForTheCache)
{
    images();
    Error error;
    const char *bytes = "\x08";
    // The end is given as bytes + 1, so the literal's terminating zero lies outside the signature.
    // The 6 is the attribute value that sets this record apart from the plain int32.
    VornType *field = vorn_metadata_parse_type_bounded(images().image, nullptr, 6, false, bytes, bytes + 1, nullptr, error.get());
    VornType *plain = parse_type_ok({0x08});
    EXPECT_TRUE(do_vorn_metadata_type_equal(field, plain, VORN_TYPE_EQ_FLAGS_NONE));
    EXPECT_FALSE(vorn_type_equal(field, plain));
    // Differing hashes are not needed for correctness in general; this pins that attributes enter
    // the cache hash. Without attributes int32 hashes to its bare kind, as the next check shows.
    EXPECT_NE(vorn_type_hash(field), vorn_type_hash(plain));
    EXPECT_EQ(vorn_type_hash(plain), static_cast<uint32_t>(VORN_TYPE_I4));
}

// Both parameters have number 0 but belong to different methods. With true as the last argument
// the position alone decides, with false the owner counts too.
TEST(TypeEquality, MethodParametersOfDifferentMethods)
{
    images();
    VornGenericContainer *m1 = method_container("One", nullptr);
    VornGenericContainer *m2 = method_container("Other", nullptr);
    VornType *p1 = parse_type_ok({0x1e, 0x00}, m1), *p2 = parse_type_ok({0x1e, 0x00}, m2);
    EXPECT_TRUE(vorn_metadata_type_equal_full(p1, p2, true));
    EXPECT_FALSE(vorn_metadata_type_equal_full(p1, p2, false));
    EXPECT_TRUE(vorn_metadata_generic_param_equal(p1->data.generic_param, p2->data.generic_param));
    // Since the two parameters compare equal, the hash must not draw on the owning method; number
    // 0 gives 0.
    EXPECT_EQ(vorn_metadata_generic_param_hash(p1->data.generic_param), 0u);
}

TEST(TypeEquality, StringHashAndAddressHash)
{
    EXPECT_EQ(vorn_metadata_str_hash(""), 0u);
    // Each step multiplies by 31 and adds the next byte, so "ab" gives 97 * 31 + 98 = 3105.
    EXPECT_EQ(vorn_metadata_str_hash("ab"), 97u * 31u + 98u);
    // Bytes must be read as unsigned: a signed char would turn 0xff into -1 and the hash into
    // 0xffffffff.
    EXPECT_EQ(vorn_metadata_str_hash("\xff"), 255u);
    // The test never dereferences the address. Shifting drops the three low bits, giving 512, and
    // the product wraps at 32 bits to 0x6ef36200.
    EXPECT_EQ(vorn_aligned_addr_hash(reinterpret_cast<void *>(0x1000)), (0x1000u >> 3) * 0x9e3779b1u);
}

// size and align describe the type as a field; stack and stack_align describe it as an argument
// slot.
struct SizeCase {
    Bytes bytes;
    int32_t size, align, stack, stack_align;
};

TEST(TypeSizes, FieldAndStackSizes)
{
    images();
    // Slots round up to 8 bytes, so a 2-byte value takes 8 and the 12-byte struct takes 16. The
    // row for 0x0c is the exception and keeps 4 bytes with alignment 4. Reference and pointer rows
    // expect 8, so the table holds for 64-bit targets.
    const SizeCase cases[] = {
        {{0x02}, 1, 1, 8, 8},
        {{0x03}, 2, 2, 8, 8},
        {{0x08}, 4, 4, 8, 8},
        {{0x0a}, 8, 8, 8, 8},
        {{0x0c}, 4, 4, 4, 4},
        {{0x0d}, 8, 8, 8, 8},
        {{0x0e}, 8, 8, 8, 8},
        {{0x18}, 8, 8, 8, 8},
        {{0x1b, 0x00, 0x00, 0x01}, 8, 8, 8, 8},
        {{0x11, typedef_index(kStructToken)}, 12, 4, 16, 8},
        {{0x10, 0x11, typedef_index(kStructToken)}, 8, 8, 8, 8},
        {{0x16}, 24, 8, 24, 8}, // the core library's TypedReference: three pointer-sized words
        {{0x15, 0x12, typedef_index(kListToken), 0x01, 0x08}, 8, 8, 8, 8},
        {{0x15, 0x11, typedef_index(kPairToken), 0x02, 0x08, 0x08}, 16, 8, 16, 8},
    };
    for (const SizeCase &c : cases) {
        VornType *t = parse_type_ok(c.bytes);
        int32_t align = 0, stack_align = 0;
        EXPECT_EQ(vorn_type_size(t, &align), c.size) << int(c.bytes[0]);
        EXPECT_EQ(align, c.align) << int(c.bytes[0]);
        EXPECT_EQ(vorn_type_stack_size(t, &stack_align), c.stack) << int(c.bytes[0]);
        EXPECT_EQ(stack_align, c.stack_align) << int(c.bytes[0]);
    }
    int32_t align = 0;
    // A null type occupies nothing, yet its alignment is 1 and not 0, so rounding an offset up to
    // it still works.
    EXPECT_EQ(vorn_type_size(nullptr, &align), 0);
    EXPECT_EQ(align, 1);
}

TEST(TypeSizes, EnumsUseTheirUnderlyingType)
{
    images();
    // The size has to come from the kind of the underlying type. The double's builtin_class
    // reports a value_size of 4 for a two-byte kind, so asking the class would not give 2.
    VornType *color = parse_type_ok({0x11, typedef_index(kColorToken)});
    int32_t align = 0;
    EXPECT_EQ(vorn_type_size(color, &align), 2);
    EXPECT_EQ(align, 2);
    EXPECT_EQ(vorn_type_stack_size(color, &align), 8);
    EXPECT_FALSE(vorn_type_is_struct(color));
}

TEST(TypeSizes, OpenTypesNeedPermission)
{
    const Images &im = images();
    // An unbound type parameter has a field size, 8, but a stack size is given only when the
    // caller passes true to the internal variant.
    VornType *var = parse_type_ok({0x13, 0x00}, vorn_class_get_generic_container(im.list));
    int32_t align = 0;
    EXPECT_EQ(vorn_type_size(var, &align), 8);
    EXPECT_EQ(vorn_type_stack_size_internal(var, &align, true), 8);
    EXPECT_DEATH(vorn_type_stack_size(var, &align), "allow_open");
    VornType *bad{};
    // Zero initialization leaves kind 0x00, which no size rule covers. The death test runs the
    // call in a child process and matches its error output.
    VornType end_kind{};
    bad = &end_kind;
    EXPECT_DEATH(vorn_type_size(bad, &align), "vorn_type_size: type 0x00 unknown");
}

// Byref wins over the element: byref void is a pointer and not void, and a byref struct is a
// pointer and not a struct. A string is both pointer and reference, while an instance of a generic
// class is only a reference.
TEST(TypePredicates, Table)
{
    images();
    struct Case {
        Bytes bytes;
        bool pointer, reference, is_struct, generic_param, is_void;
    } cases[] = {
        {{0x01}, false, false, false, false, true},
        {{0x10, 0x01}, true, false, false, false, false},
        {{0x08}, false, false, false, false, false},
        {{0x0e}, true, true, false, false, false},
        {{0x11, typedef_index(kStructToken)}, false, false, true, false, false},
        {{0x10, 0x11, typedef_index(kStructToken)}, true, false, false, false, false},
        {{0x16}, false, false, true, false, false},
        {{0x1e, 0x00}, false, false, false, true, false},
        {{0x15, 0x11, typedef_index(kPairToken), 0x02, 0x08, 0x08}, false, false, true, false, false},
        {{0x15, 0x12, typedef_index(kListToken), 0x01, 0x08}, false, true, false, false, false},
    };
    for (const Case &c : cases) {
        VornType *t = parse_type_ok(c.bytes);
        EXPECT_EQ(vorn_type_is_pointer(t), c.pointer) << int(c.bytes.back());
        EXPECT_EQ(vorn_type_is_reference(t), c.reference) << int(c.bytes.back());
        EXPECT_EQ(vorn_type_is_struct(t), c.is_struct) << int(c.bytes.back());
        EXPECT_EQ(vorn_type_is_generic_parameter(t), c.generic_param) << int(c.bytes.back());
        EXPECT_EQ(vorn_type_is_void(t), c.is_void) << int(c.bytes.back());
    }
    EXPECT_FALSE(vorn_type_is_pointer(nullptr));
    EXPECT_FALSE(vorn_type_is_reference(nullptr));
}

} // namespace

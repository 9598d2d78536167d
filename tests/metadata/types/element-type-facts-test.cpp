// The element-type facts table against facts picked by hand from the type system's rules, and
// the type-system answers built on it (reference predicate, default native type, array element
// size) for the core types.
#include <gtest/gtest.h>

#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/types/metadata-types.h"
#include "types-fixture.h"

using namespace types_test;

namespace {

using C = VornElementCategory;
using S = VornElementStack;

// One expected row, with the same facts that vorn_element_type_facts returns for the code.
struct FactsCase {
    uint8_t code;
    uint8_t size, align;
    C category;
    S stack;
    int native;
};

// Size 0 appears where the code alone does not fix a size, as for VALUETYPE or VAR, and where
// there is no value to store, as for VOID and the modifiers. Pointer-sized rows are 8, so the
// table holds for a 64-bit target. Small integers keep their own size but widen on the stack: U2
// is 2 bytes stored and Int32 when loaded.
const FactsCase kFacts[] = {
    {VORN_TYPE_VOID, 0, 0, C::None, S::None, 0},
    {VORN_TYPE_BOOLEAN, 1, 1, C::Primitive, S::Int32, VORN_NATIVE_BOOLEAN},
    {VORN_TYPE_CHAR, 2, 2, C::Primitive, S::Int32, 0},
    {VORN_TYPE_I1, 1, 1, C::Primitive, S::Int32, VORN_NATIVE_I1},
    {VORN_TYPE_U2, 2, 2, C::Primitive, S::Int32, VORN_NATIVE_U2},
    {VORN_TYPE_I4, 4, 4, C::Primitive, S::Int32, VORN_NATIVE_I4},
    {VORN_TYPE_U8, 8, 8, C::Primitive, S::Int64, VORN_NATIVE_U8},
    {VORN_TYPE_R4, 4, 4, C::Primitive, S::Float32, VORN_NATIVE_R4},
    {VORN_TYPE_R8, 8, 8, C::Primitive, S::Float64, VORN_NATIVE_R8},
    {VORN_TYPE_I, 8, 8, C::Primitive, S::NativeInt, VORN_NATIVE_INT},
    {VORN_TYPE_U, 8, 8, C::Primitive, S::NativeInt, VORN_NATIVE_UINT},
    {VORN_TYPE_STRING, 8, 8, C::Reference, S::Object, 0},
    {VORN_TYPE_CLASS, 8, 8, C::Reference, S::Object, 0},
    {VORN_TYPE_ARRAY, 8, 8, C::Reference, S::Object, 0},
    {VORN_TYPE_OBJECT, 8, 8, C::Reference, S::Object, 0},
    {VORN_TYPE_SZARRAY, 8, 8, C::Reference, S::Object, 0},
    {VORN_TYPE_PTR, 8, 8, C::Pointer, S::NativeInt, VORN_NATIVE_UINT},
    {VORN_TYPE_FNPTR, 8, 8, C::Pointer, S::NativeInt, VORN_NATIVE_FUNC},
    {VORN_TYPE_BYREF, 8, 8, C::ManagedPointer, S::ManagedPointer, 0},
    {VORN_TYPE_VALUETYPE, 0, 0, C::ValueType, S::ValueType, 0},
    {VORN_TYPE_TYPEDBYREF, 0, 0, C::ValueType, S::ValueType, 0},
    {VORN_TYPE_GENERICINST, 0, 0, C::Instance, S::None, 0},
    {VORN_TYPE_VAR, 0, 0, C::Instance, S::None, 0},
    {VORN_TYPE_MVAR, 0, 0, C::Instance, S::None, 0},
    {VORN_TYPE_CMOD_REQD, 0, 0, C::None, S::None, 0},
    {VORN_TYPE_SENTINEL, 0, 0, C::None, S::None, 0},
    {VORN_TYPE_PINNED, 0, 0, C::None, S::None, 0},
};

// Compares field by field, so a wrong row reports which fact differs. The code is printed through
// int because a uint8_t would come out as a character.
TEST(ElementTypeFacts, RowsMatchTheHandPickedFacts)
{
    for (const FactsCase &c : kFacts) {
        VornElementTypeFacts f = vorn_element_type_facts(c.code);
        EXPECT_EQ(f.size, c.size) << int(c.code);
        EXPECT_EQ(f.align, c.align) << int(c.code);
        EXPECT_EQ(f.category, c.category) << int(c.code);
        EXPECT_EQ(f.stack, c.stack) << int(c.code);
        EXPECT_EQ(f.native, c.native) << int(c.code);
    }
}

TEST(ElementTypeFacts, UnknownCodesReadAsNothing)
{
    // 0x17 and 0x1a are holes in the numbering; the others lie past the last code.
    for (unsigned code : {0x17u, 0x1au, 0x46u, 0x7fu, 0xffu, 0x10000u}) {
        // An unknown code must give an empty row and not read outside the table. 0x10000 does not
        // fit in a byte, so it also covers codes wider than the one-byte codes of the hand-picked
        // rows.
        VornElementTypeFacts f = vorn_element_type_facts(code);
        EXPECT_EQ(f.size, 0) << code;
        EXPECT_EQ(f.category, C::None) << code;
        EXPECT_EQ(f.stack, S::None) << code;
        EXPECT_EQ(f.native, 0) << code;
        EXPECT_FALSE(vorn_element_is_primitive(code)) << code;
        EXPECT_EQ(vorn_element_stored_size(code), 0u) << code;
    }
}

// The two sizes differ on purpose: primitive_size is 0 for anything that is not a primitive, while
// stored_size also covers references and pointers. STRING, for example, has 0 and 8.
struct PredicateCase {
    uint8_t code;
    bool integer, is_float, word;
    uint32_t primitive_size, stored_size;
};

TEST(ElementTypeFacts, DerivedPredicates)
{
    // The word predicate holds here for integers, references and pointers, but not for floats,
    // even the 8-byte R8. BYREF is the odd row: its facts give size 8, yet it is not a word and
    // its stored size is 0.
    const PredicateCase cases[] = {
        {VORN_TYPE_BOOLEAN, true, false, true, 1, 1},
        {VORN_TYPE_CHAR, true, false, true, 2, 2},
        {VORN_TYPE_I8, true, false, true, 8, 8},
        {VORN_TYPE_U, true, false, true, 8, 8},
        {VORN_TYPE_R4, false, true, false, 4, 4},
        {VORN_TYPE_R8, false, true, false, 8, 8},
        {VORN_TYPE_STRING, false, false, true, 0, 8},
        {VORN_TYPE_FNPTR, false, false, true, 0, 8},
        {VORN_TYPE_BYREF, false, false, false, 0, 0},
        {VORN_TYPE_VALUETYPE, false, false, false, 0, 0},
        {VORN_TYPE_GENERICINST, false, false, false, 0, 0},
        {VORN_TYPE_VOID, false, false, false, 0, 0},
    };
    for (const PredicateCase &c : cases) {
        EXPECT_EQ(vorn_element_is_integer(c.code), c.integer) << int(c.code);
        EXPECT_EQ(vorn_element_is_float(c.code), c.is_float) << int(c.code);
        EXPECT_EQ(vorn_element_is_word(c.code), c.word) << int(c.code);
        EXPECT_EQ(vorn_primitive_value_size(c.code), c.primitive_size) << int(c.code);
        EXPECT_EQ(vorn_element_stored_size(c.code), c.stored_size) << int(c.code);
    }
}

TEST(ElementTypeFacts, TypeSystemAnswersForTheCoreTypes)
{
    // Must come before the array below, which copies the class pointers out of vorn_defaults as it
    // is built; a pointer filled in later would not reach the cases.
    images();
    // The native column is the answer of the type system, not the raw fact. STRING and OBJECT have
    // native 0 in the facts table, but string_class converts to LPSTR and object_class to STRUCT.
    // An array of either holds references, so the element size is 8 whatever the size of the
    // object.
    struct {
        VornClass *klass;
        bool reference;
        uint32_t native;
        int32_t element_size;
    } cases[] = {
        {vorn_defaults.sbyte_class, false, VORN_NATIVE_I1, 1},
        {vorn_defaults.uint16_class, false, VORN_NATIVE_U2, 2},
        {vorn_defaults.int32_class, false, VORN_NATIVE_I4, 4},
        {vorn_defaults.single_class, false, VORN_NATIVE_R4, 4},
        {vorn_defaults.double_class, false, VORN_NATIVE_R8, 8},
        {vorn_defaults.int_class, false, VORN_NATIVE_INT, 8},
        {vorn_defaults.uint_class, false, VORN_NATIVE_UINT, 8},
        {vorn_defaults.boolean_class, false, VORN_NATIVE_BOOLEAN, 1},
        {vorn_defaults.string_class, true, VORN_NATIVE_LPSTR, 8},
        {vorn_defaults.object_class, true, VORN_NATIVE_STRUCT, 8},
    };
    for (const auto &c : cases) {
        // Stops the test on a null class, since the lines below read through the pointer, even for
        // their failure messages.
        ASSERT_NE(c.klass, nullptr);
        VornType *type = m_class_get_byval_arg(c.klass);
        EXPECT_EQ(vorn_type_is_reference(type), c.reference) << c.klass->name;
        // Receives the conversion that vorn_type_to_unmanaged reports through its last argument;
        // the test checks just the returned native type.
        int32_t conv = 0;
        EXPECT_EQ(vorn_type_to_unmanaged(type, nullptr, false, &conv), c.native) << c.klass->name;
        EXPECT_EQ(vorn_class_array_element_size(c.klass), c.element_size) << c.klass->name;
    }
}

} // namespace

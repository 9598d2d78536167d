// Native layouts of the fixture's structures and classes, native sizes of field and parameter
// types, and the load and store opcode of each type.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "marshal-fixture.h"
#include "marshal/ilgen/native-layout.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/il/opcodes.h"

namespace {

// Starts the marshal fixture before the lookup, so a test that gets its class here needs no start
// call of its own. The result goes back unchecked; the table tests assert it is not null before
// using it.
VornClass *layout_class(const char *name)
{
    marshal_fixture::start();
    return marshal_fixture::fixture_class("Layout", name);
}

// Scans the computed fields in order and returns a pointer into info's own array, not a copy, so
// it is good only as long as info is. An absent name gives nullptr, which the caller turns into a
// failure naming the class and field. Looking up by name keeps the expected offsets independent of
// the order in which fields are stored.
const VornMarshalField *field_named(VornMarshalType *info, const char *name)
{
    for (uint32_t i = 0; i < info->num_fields; i++)
        if (strcmp(info->fields[i].field->name, name) == 0)
            return &info->fields[i];
    return nullptr;
}

// Checks each layout by two routes, the loaded type info and vorn_class_native_size, which must
// agree with the same row. An ASSERT failure ends the whole test, so later rows are then not
// tried.
TEST(NativeLayout, SizesOffsetsAndAlignment)
{
    struct FieldAt {
        const char *name;
        uint32_t offset;
    };
    struct Case {
        const char *klass;
        uint32_t size, align;
        std::vector<FieldAt> fields;
    };
    // ByteInt puts its int at 4, after three bytes of padding, and so takes 8 bytes; with packing
    // 1 the int moves to 1 and the size falls to 5. DerivedCls lists only b: it starts at 4 and
    // the size is 6, so b fills the last two bytes. The rows with pointers and strings expect
    // 8-byte pointers and hold only on a 64-bit target.
    const Case cases[] = {
        {"ByteInt", 8, 4, {{"a", 0}, {"b", 4}}},
        {"ByteIntPack1", 5, 1, {{"a", 0}, {"b", 1}}},
        {"Explicit16", 16, 1, {{"a", 0}, {"b", 4}}},
        {"WithBool", 4, 4, {{"b", 0}}},
        {"WithVariantBool", 2, 2, {{"b", 0}}},
        {"ByValStr", 8, 1, {{"s", 0}}},
        {"Nested", 12, 4, {{"tag", 0}, {"inner", 4}}},
        {"WithString", 16, 8, {{"n", 0}, {"s", 8}}},
        {"Pointers", 24, 8, {{"p", 0}, {"c", 8}, {"d", 16}}},
        {"DerivedCls", 6, 2, {{"b", 4}}},
    };
    for (const Case &c : cases) {
        VornClass *klass = layout_class(c.klass);
        ASSERT_NE(klass, nullptr) << c.klass;
        VornMarshalType *info = vorn_marshal_load_type_info(klass);
        ASSERT_NE(info, nullptr) << c.klass;
        EXPECT_EQ(info->native_size, c.size) << c.klass;
        EXPECT_EQ(info->min_align, c.align) << c.klass;
        // The loop below looks only for fields the row lists, so this count is what catches an
        // extra one.
        EXPECT_EQ(info->num_fields, c.fields.size()) << c.klass;
        for (const FieldAt &f : c.fields) {
            const VornMarshalField *mf = field_named(info, f.name);
            ASSERT_NE(mf, nullptr) << c.klass << "." << f.name;
            EXPECT_EQ(mf->offset, f.offset) << c.klass << "." << f.name;
        }
        uint32_t align = 0;
        EXPECT_EQ(vorn_class_native_size(klass, &align), static_cast<int32_t>(c.size)) << c.klass;
        EXPECT_EQ(align, c.align) << c.klass;
        // Compares addresses, not contents: a second load must hand back the very same record,
        // since callers may keep pointers into it as field_named does.
        EXPECT_EQ(vorn_marshal_load_type_info(klass), info) << "computed once: " << c.klass;
    }
}

// Reads the class's blittable flag for one layout that can be copied as it stands and three that
// need conversion. WithBool is the plainest case: its field takes 4 bytes natively, as the sizes
// table expects, against one byte for a managed boolean.
TEST(NativeLayout, BlittableOnlyWhenNativeAndManagedSizesAgree)
{
    struct Case {
        const char *klass;
        bool blittable;
    };
    const Case cases[] = {{"ByteInt", true}, {"WithBool", false}, {"WithString", false}, {"ByValStr", false}};
    for (const Case &c : cases) {
        VornClass *klass = layout_class(c.klass);
        ASSERT_NE(klass, nullptr);
        // Called for its effect on the class; the flag is read only once the layout has been
        // computed.
        vorn_marshal_load_type_info(klass);
        EXPECT_EQ(static_cast<bool>(klass->blittable), c.blittable) << c.klass;
    }
}

// Two boolean fields differ only in their spec. The one marked as a variant boolean keeps it in
// its field record, while the unmarked one must have a null mspec rather than a default one, so
// code reading mspec has to test it first.
TEST(NativeLayout, MarshalSpecsAreKeptPerField)
{
    VornMarshalType *info = vorn_marshal_load_type_info(layout_class("WithVariantBool"));
    ASSERT_NE(info->fields[0].mspec, nullptr);
    EXPECT_EQ(info->fields[0].mspec->native, VORN_NATIVE_VARIANTBOOL);
    EXPECT_EQ(vorn_marshal_load_type_info(layout_class("WithBool"))->fields[0].mspec, nullptr);
}

// The loading mark must be gone once the load has returned; a mark left behind would make a
// finished class look as if it were still being computed.
TEST(NativeLayout, NotLoadingOutsideAComputation)
{
    VornClass *klass = layout_class("Nested");
    vorn_marshal_load_type_info(klass);
    EXPECT_FALSE(vorn_marshal_is_loading_type_info(klass));
}

// Takes a pointer to a member of VornDefaults, so a table can name a builtin class and its value
// is fetched from vorn_defaults only at the call. The runtime must have been started by then.
VornType *builtin(VornClass *VornDefaults::*klass) { return m_class_get_byval_arg(vorn_defaults.*klass); }

TEST(NativeTypeSize, FieldSizesByNativeType)
{
    marshal_fixture::start();
    struct Case {
        VornClass *VornDefaults::*klass;
        int32_t spec_native;  // 0: no spec
        int32_t size;
        uint32_t align;
    };
    // The boolean rows show the spec overriding the default: 4 bytes with none, 2 as VARIANTBOOL,
    // 1 as U1. A string stays one 8-byte pointer with or without LPWSTR, because only the pointer
    // is stored in the field.
    const Case cases[] = {
        {&VornDefaults::int32_class, 0, 4, 4},     {&VornDefaults::boolean_class, 0, 4, 4},
        {&VornDefaults::boolean_class, VORN_NATIVE_VARIANTBOOL, 2, 2},
        {&VornDefaults::boolean_class, VORN_NATIVE_U1, 1, 1},
        {&VornDefaults::byte_class, 0, 1, 1},      {&VornDefaults::int16_class, 0, 2, 2},
        {&VornDefaults::int64_class, 0, 8, 8},     {&VornDefaults::double_class, 0, 8, 8},
        {&VornDefaults::single_class, 0, 4, 4},    {&VornDefaults::string_class, 0, 8, 8},
        {&VornDefaults::string_class, VORN_NATIVE_LPWSTR, 8, 8},
        {&VornDefaults::int_class, 0, 8, 8},       {&VornDefaults::object_class, VORN_NATIVE_STRUCT, 16, 16},
    };
    for (const Case &c : cases) {
        // A fresh, zeroed spec for each row keeps settings from leaking into the next. Rows with 0
        // pass a null pointer instead of this empty spec, which exercises the default path.
        VornMarshalSpec spec{};
        spec.native = c.spec_native;
        uint32_t align = 0;
        int32_t size = vorn_marshal_type_size(builtin(c.klass), c.spec_native ? &spec : nullptr, &align, true, false);
        EXPECT_EQ(size, c.size) << m_class_get_name(vorn_defaults.*c.klass) << " native " << c.spec_native;
        EXPECT_EQ(align, c.align) << m_class_get_name(vorn_defaults.*c.klass) << " native " << c.spec_native;
    }
}

// The size is the element count times the character width: 10 elements give 10 bytes aligned to 1
// in the narrow set, and 20 bytes aligned to 2 in Unicode. The last argument of the size call
// selects the set.
TEST(NativeTypeSize, ByValTStrCountsCharactersByCharacterSet)
{
    marshal_fixture::start();
    VornMarshalSpec spec{};
    spec.native = VORN_NATIVE_BYVALTSTR;
    spec.data.array_data.num_elem = 10;
    for (bool unicode : {false, true}) {
        uint32_t align = 0;
        EXPECT_EQ(vorn_marshal_type_size(builtin(&VornDefaults::string_class), &spec, &align, true, unicode),
                  unicode ? 20 : 10);
        EXPECT_EQ(align, unicode ? 2u : 1u);
    }
}

// Stack slots are wider than fields: sizes round up to a multiple of 4 and alignment is at least
// 4. ByteIntPack1 goes from 5 bytes aligned to 1 up to 8 aligned to 4, WithVariantBool from 2 to
// 4, while Nested stays at 12.
TEST(NativeTypeSize, StackSizes)
{
    marshal_fixture::start();
    struct Case {
        VornType *type;
        int32_t size;
        uint32_t align;
    };
    // Copies the type before setting byref, since the builtin's own VornType is shared and
    // changing it would affect every later user. The table keeps the copy's address, so the copy
    // must outlive the loop.
    VornType byref_int = *builtin(&VornDefaults::int32_class);
    byref_int.byref = 1;
    const Case cases[] = {
        {builtin(&VornDefaults::boolean_class), 4, 4},
        {builtin(&VornDefaults::char_class), 4, 4},
        {builtin(&VornDefaults::int64_class), 8, 8},
        {builtin(&VornDefaults::double_class), 8, 8},
        {builtin(&VornDefaults::string_class), 8, 8},
        {&byref_int, 8, 8},
        {m_class_get_byval_arg(layout_class("ByteIntPack1")), 8, 4},
        {m_class_get_byval_arg(layout_class("Nested")), 12, 4},
        {m_class_get_byval_arg(layout_class("WithVariantBool")), 4, 4},
        {m_class_get_byval_arg(marshal_fixture::fixture_class("Tests", "Color")), 4, 4},
    };
    for (const Case &c : cases) {
        uint32_t align = 0;
        EXPECT_EQ(vorn_type_native_stack_size(c.type, &align), c.size) << "type " << int(c.type->type);
        EXPECT_EQ(align, c.align) << "type " << int(c.type->type);
    }
}

// Signedness matters on loading, where a narrow value is widened, but not on storing: byte and
// sbyte load with different opcodes and share STIND_I1. Color is handled as a 16-bit integer, and
// a structure by whole-object copy. A byref loads as a native integer whatever it points to, yet a
// byref string still stores with STIND_REF, so the two functions can't be assumed to mirror each
// other.
TEST(NativeTypeOps, LoadAndStoreOpcodes)
{
    marshal_fixture::start();
    struct Case {
        VornType *type;
        int ld, st;
    };
    VornType byref_int = *builtin(&VornDefaults::int32_class);
    byref_int.byref = 1;
    VornType byref_string = *builtin(&VornDefaults::string_class);
    byref_string.byref = 1;
    const Case cases[] = {
        {builtin(&VornDefaults::boolean_class), VORN_CEE_LDIND_U1, VORN_CEE_STIND_I1},
        {builtin(&VornDefaults::byte_class), VORN_CEE_LDIND_U1, VORN_CEE_STIND_I1},
        {builtin(&VornDefaults::sbyte_class), VORN_CEE_LDIND_I1, VORN_CEE_STIND_I1},
        {builtin(&VornDefaults::char_class), VORN_CEE_LDIND_U2, VORN_CEE_STIND_I2},
        {builtin(&VornDefaults::uint16_class), VORN_CEE_LDIND_U2, VORN_CEE_STIND_I2},
        {builtin(&VornDefaults::int16_class), VORN_CEE_LDIND_I2, VORN_CEE_STIND_I2},
        {builtin(&VornDefaults::int32_class), VORN_CEE_LDIND_I4, VORN_CEE_STIND_I4},
        {builtin(&VornDefaults::uint32_class), VORN_CEE_LDIND_U4, VORN_CEE_STIND_I4},
        {builtin(&VornDefaults::int64_class), VORN_CEE_LDIND_I8, VORN_CEE_STIND_I8},
        {builtin(&VornDefaults::uint64_class), VORN_CEE_LDIND_I8, VORN_CEE_STIND_I8},
        {builtin(&VornDefaults::single_class), VORN_CEE_LDIND_R4, VORN_CEE_STIND_R4},
        {builtin(&VornDefaults::double_class), VORN_CEE_LDIND_R8, VORN_CEE_STIND_R8},
        {builtin(&VornDefaults::string_class), VORN_CEE_LDIND_REF, VORN_CEE_STIND_REF},
        {builtin(&VornDefaults::object_class), VORN_CEE_LDIND_REF, VORN_CEE_STIND_REF},
        {builtin(&VornDefaults::int_class), VORN_CEE_LDIND_I, VORN_CEE_STIND_I},
        {m_class_get_byval_arg(marshal_fixture::fixture_class("Tests", "Color")), VORN_CEE_LDIND_I2, VORN_CEE_STIND_I2},
        {m_class_get_byval_arg(layout_class("ByteInt")), VORN_CEE_LDOBJ, VORN_CEE_STOBJ},
        {&byref_int, VORN_CEE_LDIND_I, VORN_CEE_STIND_I},
        {&byref_string, VORN_CEE_LDIND_I, VORN_CEE_STIND_REF},
    };
    for (const Case &c : cases) {
        // The message adds byref because int32 and its byref copy have the same type code.
        EXPECT_EQ(vorn_type_to_ldind(c.type), c.ld) << "type " << int(c.type->type) << " byref " << c.type->byref;
        EXPECT_EQ(vorn_type_to_stind(c.type), c.st) << "type " << int(c.type->type) << " byref " << c.type->byref;
    }
}

}  // namespace

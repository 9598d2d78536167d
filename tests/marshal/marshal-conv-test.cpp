// Conversion choices for strings and string builders per effective native type, the need to free
// native copies, and the native form of Booleans.
#include <gtest/gtest.h>

#include "marshal-fixture.h"
#include "marshal/ilgen/marshal-conv.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/il/opcodes.h"

namespace {

// Checks, without running any wrapper, which conversion the marshalling layer picks for strings,
// string builders and Booleans. The string calls take the same two inputs: a P/Invoke record that
// carries a character set, and an optional marshal spec. The tables show that a spec's native type
// wins and that the record's character set is the fallback. Conversions are compared as plain
// numbers, so renumbering the conversion enumeration breaks the tables here. INV marks a pairing
// that has no conversion.
constexpr int INV = VORN_MARSHAL_CONV_INVALID;

struct Record {
    VornMethodPInvoke piinfo{};
    // Just one character-set bit is set: 0x0004 for Unicode, 0x0002 for ANSI.
    explicit Record(bool unicode) { piinfo.piflags = unicode ? 0x0004 : 0x0002; }
};

TEST(MarshalConv, StringConversionsPerNativeType)
{
    struct Case {
        int32_t native;
        int to_ptr, builder_to_ptr, from_ptr;
        // Expected need_free after the pointer-to-string call only. The builder call reports true
        // for each row, so it has no column.
        bool from_free;
        int to_builder;
    };
    const Case cases[] = {
        {VORN_NATIVE_BSTR, 3, INV, 32, true, INV},     {VORN_NATIVE_LPSTR, 4, 14, 5, true, 17},
        {VORN_NATIVE_VBBYREFSTR, 4, INV, 5, true, INV}, {VORN_NATIVE_LPWSTR, 7, 16, 8, false, 19},
        {VORN_NATIVE_LPTSTR, 9, 15, 6, true, 18},      {VORN_NATIVE_ANSIBSTR, 10, INV, 40, true, INV},
        {VORN_NATIVE_TBSTR, 11, INV, 41, true, INV},   {VORN_NATIVE_UTF8STR, 35, 36, 37, true, 38},
        {VORN_NATIVE_I4, INV, INV, INV, true, INV},
    };
    for (const Case &c : cases) {
        // Both character sets must give the same row, which shows that an explicit native type
        // overrides the record.
        for (bool unicode : {false, true}) {
            Record r(unicode);
            VornMarshalSpec spec{};
            spec.native = c.native;
            // Starts as the opposite of the expected answer, so the call has to write the flag
            // itself: for LPWSTR it starts true and must come back false.
            bool need_free = !c.from_free;
            EXPECT_EQ(vorn_marshal_get_string_to_ptr_conv(&r.piinfo, &spec), c.to_ptr) << c.native;
            EXPECT_EQ(vorn_marshal_get_stringbuilder_to_ptr_conv(&r.piinfo, &spec), c.builder_to_ptr) << c.native;
            EXPECT_EQ(vorn_marshal_get_ptr_to_string_conv(&r.piinfo, &spec, &need_free), c.from_ptr) << c.native;
            EXPECT_EQ(need_free, c.from_free) << c.native;
            // Reset to false so that the true expected below must come from the builder call, even
            // in rows where its conversion is INV.
            need_free = false;
            EXPECT_EQ(vorn_marshal_get_ptr_to_stringbuilder_conv(&r.piinfo, &spec, &need_free), c.to_builder) << c.native;
            EXPECT_TRUE(need_free) << c.native;
            // The spec's native type comes back unchanged, even I4, which has no string
            // conversion.
            EXPECT_EQ(vorn_marshal_get_string_encoding(&r.piinfo, &spec), c.native);
        }
    }
}

TEST(MarshalConv, WithoutSpecTheRecordsCharacterSetDecides)
{
    struct Case {
        VornMethodPInvoke *piinfo;
        int encoding, to_ptr, from_ptr;
    };
    Record ansi(false), unicode(true);
    // A null record behaves like an ANSI one: LPSTR, with conversions 4 and 5.
    const Case cases[] = {
        {nullptr, VORN_NATIVE_LPSTR, 4, 5},
        {&ansi.piinfo, VORN_NATIVE_LPSTR, 4, 5},
        {&unicode.piinfo, VORN_NATIVE_LPWSTR, 7, 8},
    };
    for (const Case &c : cases) {
        bool need_free = false;
        EXPECT_EQ(vorn_marshal_get_string_encoding(c.piinfo, nullptr), c.encoding);
        EXPECT_EQ(vorn_marshal_get_string_to_ptr_conv(c.piinfo, nullptr), c.to_ptr);
        EXPECT_EQ(vorn_marshal_get_ptr_to_string_conv(c.piinfo, nullptr, &need_free), c.from_ptr);
        EXPECT_EQ(need_free, c.from_ptr != 8);
    }
}

TEST(MarshalConv, LpArrayUsesItsElementTypeUnlessNone)
{
    Record unicode(true), ansi(false);
    VornMarshalSpec spec{};
    spec.native = VORN_NATIVE_LPARRAY;
    // The element type outranks the record: LPWSTR gives 7 although the record says ANSI.
    spec.data.array_data.elem_type = VORN_NATIVE_LPWSTR;
    EXPECT_EQ(vorn_marshal_get_string_to_ptr_conv(&ansi.piinfo, &spec), 7);
    // VORN_NATIVE_MAX counts as no element type, so the record decides: 7 for Unicode, 4 for ANSI.
    spec.data.array_data.elem_type = VORN_NATIVE_MAX;
    EXPECT_EQ(vorn_marshal_get_string_to_ptr_conv(&unicode.piinfo, &spec), 7);
    EXPECT_EQ(vorn_marshal_get_string_to_ptr_conv(&ansi.piinfo, &spec), 4);
    // Zero counts as unset too: with the Unicode record the encoding is LPWSTR.
    spec.data.array_data.elem_type = 0;
    EXPECT_EQ(vorn_marshal_get_string_encoding(&unicode.piinfo, &spec), VORN_NATIVE_LPWSTR);
}

TEST(MarshalConv, NeedFree)
{
    marshal_fixture::start();
    Record unicode(true), ansi(false);
    VornMarshalSpec lpwstr{};
    lpwstr.native = VORN_NATIVE_LPWSTR;
    VornMarshalSpec lpstr{};
    lpstr.native = VORN_NATIVE_LPSTR;
    VornType *str = m_class_get_byval_arg(vorn_defaults.string_class);
    // Without a spec the record decides, so ANSI needs a free and Unicode does not. The next pair
    // turns both answers round by passing a spec that contradicts the record.
    EXPECT_TRUE(vorn_marshal_need_free(str, &ansi.piinfo, nullptr));
    EXPECT_FALSE(vorn_marshal_need_free(str, &unicode.piinfo, nullptr));
    EXPECT_FALSE(vorn_marshal_need_free(str, &ansi.piinfo, &lpwstr));
    EXPECT_TRUE(vorn_marshal_need_free(str, &unicode.piinfo, &lpstr));
    VornClass *point = marshal_fixture::fixture_class("Tests", "Point");
    ASSERT_NE(point, nullptr);
    // From here on neither record nor spec is passed, so the answer rests on the type alone.
    EXPECT_TRUE(vorn_marshal_need_free(m_class_get_byval_arg(point), nullptr, nullptr));
    EXPECT_FALSE(vorn_marshal_need_free(m_class_get_byval_arg(vorn_defaults.object_class), nullptr, nullptr));
    EXPECT_FALSE(vorn_marshal_need_free(m_class_get_byval_arg(vorn_defaults.int32_class), nullptr, nullptr));
    VornClass *sb = vorn_class_try_get_stringbuilder_class();
    ASSERT_NE(sb, nullptr);
    EXPECT_TRUE(vorn_marshal_need_free(m_class_get_byval_arg(sb), nullptr, nullptr));
}

TEST(MarshalConv, BooleanNativeForms)
{
    marshal_fixture::start();
    struct Case {
        bool has_spec;
        int32_t native;
        // A pointer to member: the table names a slot, and the loop reads the class from
        // vorn_defaults when it compares.
        VornClass *VornDefaults::*klass;
        // ldc is the opcode that loads the native form of true; ldind is the one that reads the
        // native value back.
        uint8_t ldc, ldind;
    };
    // VARIANTBOOL is 16 bits wide and its true is -1, hence LDC_I4_M1. I8 is no Boolean form of
    // its own and gets the same 32-bit answer as a missing spec.
    const Case cases[] = {
        {false, 0, &VornDefaults::int32_class, VORN_CEE_LDC_I4_1, VORN_CEE_LDIND_I4},
        {true, VORN_NATIVE_BOOLEAN, &VornDefaults::int32_class, VORN_CEE_LDC_I4_1, VORN_CEE_LDIND_I4},
        {true, VORN_NATIVE_I1, &VornDefaults::byte_class, VORN_CEE_LDC_I4_1, VORN_CEE_LDIND_I1},
        {true, VORN_NATIVE_U1, &VornDefaults::byte_class, VORN_CEE_LDC_I4_1, VORN_CEE_LDIND_I1},
        {true, VORN_NATIVE_VARIANTBOOL, &VornDefaults::int16_class, VORN_CEE_LDC_I4_M1, VORN_CEE_LDIND_I2},
        {true, VORN_NATIVE_I8, &VornDefaults::int32_class, VORN_CEE_LDC_I4_1, VORN_CEE_LDIND_I4},
    };
    for (const Case &c : cases) {
        VornMarshalSpec spec{};
        spec.native = c.native;
        uint8_t ldc = 0, ldind = 0;
        VornMarshalSpec *s = c.has_spec ? &spec : nullptr;
        EXPECT_EQ(vorn_marshal_boolean_conv_in_get_local_type(s, &ldc), m_class_get_byval_arg(vorn_defaults.*c.klass));
        EXPECT_EQ(ldc, c.ldc) << c.native;
        EXPECT_EQ(vorn_marshal_boolean_managed_conv_in_get_conv_arg_class(s, &ldind), vorn_defaults.*c.klass);
        EXPECT_EQ(ldind, c.ldind) << c.native;
    }
}

}  // namespace

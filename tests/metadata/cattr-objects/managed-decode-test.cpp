// Managed decoding of attribute values: each declared kind as a raw buffer or managed object,
// every object tag, arrays (null, empty, nested, counts beyond the blob), type and enum names
// resolved by name or refused with the type-load message, the managed argument arrays with
// named fields and properties, the typed and named argument structures of the internal call,
// and the fatal errors of kinds a declared type cannot carry.
#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "metadata/cattr-objects/cattr-test-support.h"
#include "metadata/class/class-services.h"
#include "reflection/custom-attrs-managed-decode.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/types/metadata-types.h"
#include "vm/objects/object.h"

namespace {

// Type-load messages end with the error record's own note of the type and assembly.
bool starts_with(const std::string &text, const std::string &prefix) { return text.rfind(prefix, 0) == 0; }

using cattr_test::Blob;
using cattr_test::Error;
using cattr_test::fix;
using cattr_test::type_of;
using cattr_test::string_text;
using cattr_test::unbox;

// Each test hands decode a declared type and hand-written bytes. The decoder answers in one of two
// ways: values of primitive, enum and DateTime types come back as a raw heap buffer with the
// object slot null, while strings, types, arrays and tagged objects come back through the slot
// with a null return. decode checks how far the decoder read, decode_object also checks that no
// raw buffer came back, and object_tag fixes the declared type to object. Errors stay in the
// caller's record, so one helper serves good and bad blobs.
class ManagedDecode : public ::testing::Test {
protected:
    void SetUp() override
    {
        cattr_test::prepare();
    }

    // Decodes one value of type t from the blob; the whole blob must be consumed on success.
    void *decode(VornType *t, const Blob &blob, VornObject **obj, VornError *error)
    {
        // Starting from null means that a successful decode which forgot to report its position
        // fails the comparison below, because a blob's end is not null even when the blob is
        // empty.
        const char *end = nullptr;
        void *raw = load_cattr_value(cattr_test::fixture(), t, obj, blob.begin(), blob.end(), &end, error);
        // The position is checked only after success. A refused blob may stop anywhere, so tests
        // of bad input look at the error alone.
        if (is_ok(error)) {
            EXPECT_EQ(end, blob.end());
        }
        return raw;
    }

    VornObject *decode_object(VornType *t, const Blob &blob, Error &error)
    {
        // The slot starts null, so a decode that fails before storing anything gives the test null
        // and not an undefined pointer.
        VornObject *obj = nullptr;
        void *raw = decode(t, blob, &obj, &error);
        EXPECT_EQ(raw, nullptr);
        return obj;
    }

    // A declared type of object makes the decoder read a tag byte first and take the value's kind
    // from it: 08 2A 00 00 00 is the tag for int32 followed by 42.
    VornObject *object_tag(const Blob &blob, Error &error) { return decode_object(&vorn_defaults.object_class->byval_arg, blob, error); }

    // Gives the engine type behind a reflection type object. Tests compare it by address with a
    // class's own byval type, so an equal but separate type description would not pass.
    VornType *type_in(VornObject *type_object) { return cattr_test::read_field<VornType *>(type_object, "_impl"); }
};

// One row of the raw buffer table. The expected value holds the buffer's bytes read as a
// little-endian number and widened with zeros, and size says how many bytes of the buffer are
// compared.
struct RawCase {
    const char *name;
    // A function and not a class pointer, so the class is looked up when the case runs, once for
    // the whole blob and once for the shortened one.
    VornClass *(*klass)();
    std::vector<uint8_t> bytes;
    uint64_t expected;
    size_t size;
};

// Runs each row twice: with its exact bytes, which must give a buffer of the same bits, and with
// the last byte removed, which must give a format error and no buffer.
TEST_F(ManagedDecode, PrimitiveEnumAndDateTimeKindsGiveRawBuffers)
{
    // Expected values are bit patterns, not signed or floating numbers: FE FF for Int16 is 0xFFFE
    // and not -2 widened to 64 bits, and the Double row is the pattern of 2.5. The enums take the
    // width of their underlying type, four bytes for Color and one for Tiny. The DateTime row sets
    // the top bit to show that all 64 bits come through.
    const RawCase cases[] = {
        {"Boolean", [] { return vorn_defaults.boolean_class; }, {0x01}, 1, 1},
        {"Char", [] { return vorn_defaults.char_class; }, {0x41, 0x00}, 0x41, 2},
        {"Int16", [] { return vorn_defaults.int16_class; }, {0xFE, 0xFF}, 0xFFFE, 2},
        {"Int32", [] { return vorn_defaults.int32_class; }, {0x78, 0x56, 0x34, 0x12}, 0x12345678, 4},
        {"UInt64", [] { return vorn_defaults.uint64_class; }, {1, 2, 3, 4, 5, 6, 7, 8}, 0x0807060504030201ull, 8},
        {"Double", [] { return vorn_defaults.double_class; }, {0, 0, 0, 0, 0, 0, 0x04, 0x40}, 0x4004000000000000ull, 8},
        {"Color", [] { return fix("Color"); }, {0x02, 0, 0, 0}, 2, 4},
        {"Tiny", [] { return fix("Tiny"); }, {0x07}, 7, 1},
        {"DateTime", [] { return cattr_test::core("System", "DateTime"); }, {9, 0, 0, 0, 0, 0, 0, 0x80}, 0x8000000000000009ull, 8},
    };
    for (const RawCase &c : cases) {
        SCOPED_TRACE(c.name);
        Blob blob;
        blob.bytes = c.bytes;
        Error error;
        // A junk pointer, so the null check below proves that the decoder clears the slot for raw
        // kinds and does not merely leave it alone.
        VornObject *obj = reinterpret_cast<VornObject *>(0x1);
        void *raw = decode(type_of(c.klass()), blob, &obj, &error);
        ASSERT_TRUE(error.ok()) << error.message();
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(obj, nullptr);
        // Must be zero first: the copy fills only the low size bytes, and the rest of the 64 bits
        // would otherwise be undefined in the comparison.
        uint64_t value = 0;
        memcpy(&value, raw, c.size);
        EXPECT_EQ(value, c.expected);
        // The raw buffer belongs to the caller. The shortened decode below returns null, so it
        // leaves nothing to free.
        vorneg_g_free(raw);
        Blob short_blob;
        // For the one-byte rows, Boolean and Tiny, this leaves an empty blob, whose begin and end
        // are the same valid address. The decoder has to compare the two before it reads even one
        // byte.
        short_blob.bytes.assign(c.bytes.begin(), c.bytes.end() - 1);
        Error short_error;
        EXPECT_EQ(decode(type_of(c.klass()), short_blob, &obj, &short_error), nullptr);
        EXPECT_EQ(short_error.exception_name(), "System.Reflection.CustomAttributeFormatException");
    }
}

// Kinds that load_cattr_value returns as raw memory come out of the boxed form as objects. The box
// must have the enum's class, Color, and not int32, although the stored value is a plain four-byte
// 1.
TEST_F(ManagedDecode, BoxedFormBoxesRawValuesIntoTheirClass)
{
    Error error;
    // Left without a value because it is read only after the error check has passed.
    const char *end;
    Blob blob = Blob().u32(1);
    VornObject *boxed =
        load_cattr_value_boxed(cattr_test::fixture(), type_of(fix("Color")), blob.begin(), blob.end(), &end, &error);
    ASSERT_TRUE(error.ok()) << error.message();
    EXPECT_EQ(vorn_object_get_class(boxed), fix("Color"));
    EXPECT_EQ(unbox<int32_t>(boxed), 1);
    EXPECT_EQ(end, blob.end());
}

// A string starts with its byte length. 0xFF in that place means null and 0x00 means empty, so the
// two must stay distinct results.
TEST_F(ManagedDecode, StringsNullEmptyAndText)
{
    VornType *string_type = &vorn_defaults.string_class->byval_arg;
    Error e1, e2, e3, e4;
    EXPECT_EQ(decode_object(string_type, Blob().null_str(), e1), nullptr);
    EXPECT_TRUE(e1.ok());
    VornObject *empty = decode_object(string_type, Blob().u8(0x00), e2);
    ASSERT_NE(empty, nullptr);
    // Compared by address: an empty string must be the runtime's shared empty string, not a new
    // object of length 0.
    EXPECT_EQ(empty, *vorn_string_empty_handle());
    // 300 does not fit the one-byte length form, which ends at 127, so this text takes the decoder
    // through the two-byte form.
    std::string long_text(300, 'x');
    // The length counts UTF-8 bytes, not characters: this text has five characters in six bytes.
    EXPECT_EQ(string_text(decode_object(string_type, Blob().str("h\xC3\xA9llo"), e3)), "h\xC3\xA9llo");
    EXPECT_EQ(string_text(decode_object(string_type, Blob().str(long_text), e3)), long_text);
    EXPECT_TRUE(e3.ok());
    // A two-byte length whose second byte is past the end, and a length past the end.
    Blob cut = Blob().u8(0x81);
    decode_object(string_type, cut, e4);
    EXPECT_EQ(e4.exception_name(), "System.Reflection.CustomAttributeFormatException");
    Error e5;
    // The length promises five bytes and one follows, so the decoder has to refuse before it
    // copies the text.
    decode_object(string_type, Blob().u8(0x05).u8('a'), e5);
    EXPECT_EQ(e5.exception_name(), "System.Reflection.CustomAttributeFormatException");
}

// A System.Type argument is stored as a type name. A name without an assembly is found in the
// fixture image that decode passes along, while the core library's int32 is given with its
// assembly name.
TEST_F(ManagedDecode, TypeArgumentsResolveByNameToTypeObjects)
{
    VornType *type_type = &vorn_defaults.systemtype_class->byval_arg;
    Error error;
    VornObject *color = decode_object(type_type, Blob().str("Cattr.Color"), error);
    ASSERT_TRUE(error.ok()) << error.message();
    // The declared type is System.Type, but the object made is of the runtime's own type class.
    EXPECT_EQ(vorn_object_get_class(color), vorn_defaults.runtimetype_class);
    EXPECT_EQ(type_in(color), type_of(fix("Color")));
    VornObject *qualified = decode_object(type_type, Blob().str("System.Int32, System.Private.CoreLib"), error);
    EXPECT_EQ(type_in(qualified), &vorn_defaults.int32_class->byval_arg);
    // With a declared type of System.Type a null name is a valid value and gives a null object
    // without an error. The same 0xFF after the 0x50 tag is refused, as
    // ObjectTagsTheBlobCannotCarryAreFormatErrors shows.
    EXPECT_EQ(decode_object(type_type, Blob().null_str(), error), nullptr);
    EXPECT_TRUE(error.ok());

    // A record of its own, since the earlier one was just checked to be clean and this decode must
    // fail.
    Error missing;
    decode_object(type_type, Blob().str("Cattr.Nope"), missing);
    EXPECT_EQ(vorn_error_get_error_code(&missing), VORN_ERROR_TYPE_LOAD);
    EXPECT_TRUE(starts_with(missing.message(),
                            "Could not load type Cattr.Nope while decoding custom attribute:  "))
        << missing.message();
}

// An array is a 32-bit count followed by its elements. Where the declared type names the element
// class, the elements carry no tags of their own.
TEST_F(ManagedDecode, ArraysOfPrimitivesStringsAndNull)
{
    Error error;
    VornArray *ints = reinterpret_cast<VornArray *>(
        decode_object(cattr_test::array_of(vorn_defaults.int32_class), Blob().u32(3).u32(7).u32(8).u32(9), error));
    ASSERT_TRUE(error.ok()) << error.message();
    ASSERT_EQ(vorn_array_length_internal(ints), 3u);
    // Four-byte elements, index 2: the address is eight bytes into the data, where the third
    // value, 9, must be.
    EXPECT_EQ(*reinterpret_cast<int32_t *>(vorn_array_addr_with_size(ints, 4, 2)), 9);

    VornArray *strings = reinterpret_cast<VornArray *>(decode_object(
        cattr_test::array_of(vorn_defaults.string_class), Blob().u32(2).str("a").null_str(), error));
    ASSERT_EQ(vorn_array_length_internal(strings), 2u);
    EXPECT_EQ(string_text(cattr_test::array_element(strings, 0)), "a");
    EXPECT_EQ(cattr_test::array_element(strings, 1), nullptr);

    VornArray *colors = reinterpret_cast<VornArray *>(
        decode_object(cattr_test::array_of(fix("Color")), Blob().u32(2).u32(1).u32(2), error));
    ASSERT_EQ(vorn_array_length_internal(colors), 2u);
    // The array must be one of Color and not of int32, though both have four-byte elements and the
    // same bytes.
    EXPECT_EQ(vorn_object_get_class(reinterpret_cast<VornObject *>(colors))->element_class, fix("Color"));

    // A count of 0xFFFFFFFF stands for a null array, while a count of 0 below gives a real array
    // of length 0. Neither is an error.
    EXPECT_EQ(decode_object(cattr_test::array_of(vorn_defaults.int32_class), Blob().u32(0xFFFFFFFF), error), nullptr);
    VornObject *empty = decode_object(cattr_test::array_of(vorn_defaults.int32_class), Blob().u32(0), error);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(vorn_array_length_internal(reinterpret_cast<VornArray *>(empty)), 0u);
    EXPECT_TRUE(error.ok());
}

// The count comes from the blob, so it has to be weighed against the bytes that are left. Taken at
// its word, 0x7FFFFFFF string references would ask for about 16 GB on a 64-bit system.
TEST_F(ManagedDecode, ArrayCountsBeyondTheBlobAreRefusedBeforeAllocating)
{
    // The first row needs eight bytes and has four. In the second, 0x40000000 elements of four
    // bytes come to exactly 2^32, which is 0 in 32-bit arithmetic, so a check made on such a
    // product would let it through. Strings and tagged objects have no fixed size but take at
    // least one byte each, which is enough to refuse the last two rows.
    const std::pair<VornClass *, Blob> cases[] = {
        {vorn_defaults.int32_class, Blob().u32(2).u32(1)},
        {vorn_defaults.int32_class, Blob().u32(0x40000000)},
        {vorn_defaults.string_class, Blob().u32(0x7FFFFFFF).str("a")},
        {vorn_defaults.object_class, Blob().u32(5).u8(0x08)},
    };
    for (const auto &[element, blob] : cases) {
        Error error;
        decode_object(cattr_test::array_of(element), blob, error);
        EXPECT_EQ(error.exception_name(), "System.Reflection.CustomAttributeFormatException");
    }
}

// Walks through the tags in turn: simple values are boxed in the class the tag names, strings and
// types become their objects, enums carry their type name before the value, and arrays carry an
// element tag before the count.
TEST_F(ManagedDecode, ObjectArgumentsWithEachTag)
{
    Error error;
    VornObject *boxed_int = object_tag(Blob().u8(0x08).u32(42), error);
    EXPECT_EQ(vorn_object_get_class(boxed_int), vorn_defaults.int32_class);
    EXPECT_EQ(unbox<int32_t>(boxed_int), 42);
    VornObject *boxed_bool = object_tag(Blob().u8(0x02).u8(1), error);
    EXPECT_EQ(vorn_object_get_class(boxed_bool), vorn_defaults.boolean_class);
    VornObject *boxed_double = object_tag(Blob().u8(0x0D).u64(0x3FF0000000000000ull), error);
    EXPECT_EQ(unbox<double>(boxed_double), 1.0);
    EXPECT_EQ(string_text(object_tag(Blob().u8(0x0E).str("text"), error)), "text");
    EXPECT_EQ(object_tag(Blob().u8(0x0E).null_str(), error), nullptr);
    EXPECT_EQ(type_in(object_tag(Blob().u8(0x50).str("Cattr.Point"), error)), type_of(fix("Point")));
    // The enum's name must be resolved before its value can be read, because only the enum's class
    // tells how wide the value is: four bytes for Color here, one for Tiny further down.
    VornObject *shade = object_tag(Blob().u8(0x55).str("Cattr.Color").u32(2), error);
    EXPECT_EQ(vorn_object_get_class(shade), fix("Color"));
    EXPECT_EQ(unbox<int32_t>(shade), 2);
    ASSERT_TRUE(error.ok()) << error.message();

    // The bytes are array tag, element tag, count, then bare elements: 1D 08, 2, 5, 6. The element
    // tag is given once and is not repeated per element.
    VornArray *ints = reinterpret_cast<VornArray *>(object_tag(Blob().u8(0x1D).u8(0x08).u32(2).u32(5).u32(6), error));
    EXPECT_EQ(vorn_object_get_class(reinterpret_cast<VornObject *>(ints))->element_class, vorn_defaults.int32_class);
    EXPECT_EQ(*reinterpret_cast<int32_t *>(vorn_array_addr_with_size(ints, 4, 1)), 6);
    VornArray *enums =
        reinterpret_cast<VornArray *>(object_tag(Blob().u8(0x1D).u8(0x55).str("Cattr.Tiny").u32(2).u8(3).u8(4), error));
    EXPECT_EQ(vorn_object_get_class(reinterpret_cast<VornObject *>(enums))->element_class, fix("Tiny"));
    EXPECT_EQ(*reinterpret_cast<uint8_t *>(vorn_array_addr_with_size(enums, 1, 1)), 4);
    // Inside an array of types a null name is accepted and leaves a null element, unlike a null
    // name directly after the 0x50 tag.
    VornArray *types =
        reinterpret_cast<VornArray *>(object_tag(Blob().u8(0x1D).u8(0x50).u32(2).str("Cattr.Color").null_str(), error));
    EXPECT_EQ(vorn_object_get_class(reinterpret_cast<VornObject *>(types))->element_class, vorn_defaults.systemtype_class);
    EXPECT_EQ(type_in(cattr_test::array_element(types, 0)), type_of(fix("Color")));
    EXPECT_EQ(cattr_test::array_element(types, 1), nullptr);
    // Elements of an object array each bring their own tag, so a string and an int32 can stand
    // side by side.
    VornArray *objects = reinterpret_cast<VornArray *>(
        object_tag(Blob().u8(0x1D).u8(0x51).u32(2).u8(0x0E).str("x").u8(0x08).u32(3), error));
    EXPECT_EQ(string_text(cattr_test::array_element(objects, 0)), "x");
    EXPECT_EQ(unbox<int32_t>(cattr_test::array_element(objects, 1)), 3);
    EXPECT_TRUE(error.ok()) << error.message();
}

// The two native int rows carry eight value bytes, so their refusal comes from the tag and not
// from a blob that is too short.
TEST_F(ManagedDecode, ObjectTagsTheBlobCannotCarryAreFormatErrors)
{
    const Blob cases[] = {
        Blob().u8(0x20),                      // unknown tag
        Blob().u8(0x18).u64(1),               // native int as a simple tag
        Blob().u8(0x1D).u8(0x18).u32(1).u64(1), // array of native int
        Blob().u8(0x1D).u8(0x1D).u32(0),      // array element tag naming an array
        Blob().u8(0x50).u8(0xFF),             // a type name after 0x50 is never null
        Blob().u8(0x55).str("Cattr.Point").u32(0), // a value type that is not an enum
        Blob(),                               // no tag at all
    };
    for (const Blob &blob : cases) {
        Error error;
        object_tag(blob, error);
        EXPECT_FALSE(error.ok());
        // A type-load error is accepted as well, since some rows involve type names. Any other
        // failure has to be the format exception.
        if (vorn_error_get_error_code(&error) != VORN_ERROR_TYPE_LOAD) {
            EXPECT_EQ(error.exception_name(), "System.Reflection.CustomAttributeFormatException");
        }
    }
}

// The wording depends on the path taken: an enum named as an array's element type is reported as
// "enum type", one named for a single boxed value as plain "type". Both messages must carry the
// name from the blob.
TEST_F(ManagedDecode, UnresolvableEnumNamesGiveTheTypeLoadMessage)
{
    Error in_array;
    object_tag(Blob().u8(0x1D).u8(0x55).str("Cattr.NoEnum").u32(0), in_array);
    EXPECT_TRUE(starts_with(in_array.message(), "Could not load enum type Cattr.NoEnum while decoding custom "
                                                "attribute:  "))
        << in_array.message();
    Error boxed;
    object_tag(Blob().u8(0x55).str("Cattr.NoEnum").u32(0), boxed);
    EXPECT_TRUE(starts_with(boxed.message(),
                            "Could not load type Cattr.NoEnum while decoding custom attribute:  "))
        << boxed.message();
}

// The blob decides how deeply object arrays nest, so the decoder needs a limit of its own. The
// test shows only that 100 levels are beyond it, not where it lies.
TEST_F(ManagedDecode, NestingOfObjectArraysIsBounded)
{
    Blob blob;
    // Each turn adds one level of six bytes: an array tag, the object element tag and a count of
    // 1. The int32 after the loop completes the innermost array, so the blob is well formed and
    // depth is the only ground for refusal.
    for (int i = 0; i < 100; ++i)
        blob.u8(0x1D).u8(0x51).u32(1);
    blob.u8(0x08).u32(1);
    Error error;
    object_tag(blob, error);
    EXPECT_EQ(error.exception_name(), "System.Reflection.CustomAttributeFormatException");
}

using ManagedDecodeDeathTest = ManagedDecode;

TEST_F(ManagedDecodeDeathTest, DeclaredKindsTheFormatCannotCarryAreFatal)
{
    // In this style the child process runs the test again from its start instead of continuing
    // from a bare fork, which suits a process in which a runtime with threads is already loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Eight bytes are enough for the kinds tried with it, so a format error for missing data
    // cannot come before the fatal one.
    Blob eight = Blob().u64(0);
    EXPECT_DEATH(
        {
            Error error;
            VornObject *obj;
            decode(type_of(fix("Point")), eight, &obj, &error);
        },
        "generic valutype Cattr.Point not handled in custom attr value decoding");
    // A count of 1 with eight bytes behind it passes the check of counts against the blob, so the
    // decoder gets as far as the element kind it has no case for.
    EXPECT_DEATH(
        {
            Error error;
            VornObject *obj;
            decode(cattr_test::array_of(vorn_defaults.int_class), Blob().u32(1).u64(0), &obj, &error);
        },
        "Type 0x18 not handled in custom attr array decoding");
    EXPECT_DEATH(
        {
            Error error;
            VornObject *obj;
            decode(cattr_test::array_of(fix("Point")), Blob().u32(1).u64(0), &obj, &error);
        },
        "Type 0x11 not handled in custom attr array decoding");
    // The pointer type is built by hand, with everything but its kind zeroed, and the message must
    // name that kind, 0x0f.
    EXPECT_DEATH(
        {
            Error error;
            VornObject *obj;
            VornType pointer{};
            pointer.type = VORN_TYPE_PTR;
            decode(&pointer, eight, &obj, &error);
        },
        "Type 0x0f not handled in custom attr value decoding");
    // A generic instance that is not an enum, as the attribute class over int32 of Target is.
    Error list_error;
    VornCustomAttrInfo *list = vorn_custom_attrs_from_class_checked(fix("Target"), &list_error);
    ASSERT_NE(list, nullptr);
    // Index 2 depends on the order of the attributes on the fixture's Target class. The class is
    // taken from the entry before the list is freed and is used after it.
    VornClass *generic = list->attrs[2].ctor->klass;
    vorn_custom_attrs_free(list);
    ASSERT_TRUE(vorn_class_is_ginst(generic));
    EXPECT_DEATH(
        {
            Error error;
            VornObject *obj;
            decode(type_of(generic), eight, &obj, &error);
        },
        "Unhandled type of generic instance in load_cattr_value: .*GenericAttribute");
}

// ---- the managed argument arrays ----

class DataArgs : public ManagedDecode {
protected:
    // Results of the last run. Entry i of named and entry i of info describe the same named
    // argument: the array holds its value, the structure its field or property and its type.
    VornArray *typed = nullptr;
    VornArray *named = nullptr;
    VornDecodedNamedArgInfo *info = nullptr;

    // Decodes a whole attribute blob: prolog, the constructor's arguments in order, a 16-bit
    // count, then the named arguments. It overwrites the three results, so a test that runs it
    // again after a success must free info first.
    void run(VornMethod *ctor, const Blob &blob, VornError *error)
    {
        vorn_reflection_create_custom_attr_data_args(cattr_test::fixture(), ctor, blob.data(), blob.size(), &typed,
                                                     &named, &info, error);
    }
    // Releases the info of the last run only. The two arrays are managed objects and are not freed
    // by hand.
    void TearDown() override { vorneg_g_free(info); }
};

TEST_F(DataArgs, MissingNamedCountIsAFormatErrorForBothDecoders)
{
    VornMethod *ctor = cattr_test::ctor_of(fix("NamedAttribute"), 0);
    // Only the two prolog bytes. The constructor takes no arguments, so the first thing the
    // decoders look for is the named count, and it is not there.
    Blob blob = Blob().prolog();
    Error managed;
    run(ctor, blob, &managed);
    EXPECT_EQ(managed.exception_name(), "System.Reflection.CustomAttributeFormatException");
    EXPECT_EQ(info, nullptr);
    Error noalloc;
    EXPECT_EQ(vorn_reflection_create_custom_attr_data_args_noalloc(cattr_test::fixture(), ctor, blob.data(),
                                                                    blob.size(), &noalloc),
              nullptr);
    EXPECT_EQ(noalloc.exception_name(), "System.Reflection.CustomAttributeFormatException");
}

TEST_F(DataArgs, MissingPrologGivesNoArraysAndNoError)
{
    VornMethod *ctor = cattr_test::ctor_of(fix("NamedAttribute"), 0);
    // An empty blob, half a prolog and a wrong prolog. The last is long enough and even has a
    // count, so it is turned away by its first bytes and not by its length.
    for (const Blob &blob : {Blob(), Blob().u8(0x01), Blob().u8(0x02).u8(0x00).u16(0)}) {
        Error error;
        run(ctor, blob, &error);
        EXPECT_TRUE(error.ok());
        EXPECT_EQ(typed, nullptr);
        EXPECT_EQ(named, nullptr);
    }
}

TEST_F(DataArgs, TypedAndNamedValuesAreBoxedWithTheirMembers)
{
    VornClass *named_attr = fix("NamedAttribute");
    Error error;
    // Arguments follow the constructor's signature without tags, except the fifth: it is declared
    // as object, so its int32 tag 0x08 comes before the 9.
    run(cattr_test::ctor_of(fix("MixedAttribute"), 5), Blob().prolog().u32(7).str("s").u8(1).u64(0x4004000000000000ull).u8(0x08).u32(9).u16(0), &error);
    ASSERT_TRUE(error.ok()) << error.message();
    ASSERT_EQ(vorn_array_length_internal(typed), 5u);
    EXPECT_EQ(unbox<int32_t>(cattr_test::array_element(typed, 0)), 7);
    EXPECT_EQ(string_text(cattr_test::array_element(typed, 1)), "s");
    EXPECT_EQ(vorn_object_get_class(cattr_test::array_element(typed, 2)), vorn_defaults.boolean_class);
    EXPECT_EQ(unbox<double>(cattr_test::array_element(typed, 3)), 2.5);
    EXPECT_EQ(unbox<int32_t>(cattr_test::array_element(typed, 4)), 9);
    // A named count of 0 gives an empty array and not null, unlike a missing prolog.
    EXPECT_EQ(vorn_array_length_internal(named), 0u);
    vorneg_g_free(info);
    info = nullptr;

    Blob with_named = Blob().prolog().u16(3);
    with_named.named(0x53, 0x08, "Count").u32(5);
    with_named.named(0x54, 0x08, "Value").u32(3);
    // Written out by hand because named takes a single type byte, while an enum's type name stands
    // between that byte and the member's name.
    with_named.u8(0x53).u8(0x55).str("Cattr.Color").str("Shade").u32(2);
    Error named_error;
    run(cattr_test::ctor_of(named_attr, 0), with_named, &named_error);
    ASSERT_TRUE(named_error.ok()) << named_error.message();
    ASSERT_EQ(vorn_array_length_internal(named), 3u);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info[0].field->name, "Count");
    EXPECT_EQ(info[0].type->type, VORN_TYPE_I4);
    EXPECT_EQ(unbox<int32_t>(cattr_test::array_element(named, 0)), 5);
    EXPECT_STREQ(info[1].prop->name, "Value");
    // A named property leaves the field pointer null, which is how a reader of the structure tells
    // the two kinds of member apart.
    EXPECT_EQ(info[1].field, nullptr);
    EXPECT_EQ(unbox<int32_t>(cattr_test::array_element(named, 1)), 3);
    EXPECT_EQ(vorn_object_get_class(cattr_test::array_element(named, 2)), fix("Color"));
    EXPECT_EQ(unbox<int32_t>(cattr_test::array_element(named, 2)), 2);
}

TEST_F(DataArgs, NamedArgumentErrors)
{
    VornMethod *ctor = cattr_test::ctor_of(fix("NamedAttribute"), 0);
    // The row with count 0xFFFF holds one complete argument, so its failure comes from the count
    // itself. The cut value offers two of the four bytes that Count needs.
    const Blob cases[] = {
        Blob().prolog().u16(1).named(0x54, 0x08, "ReadOnly").u32(1), // property without setter
        Blob().prolog().u16(1).named(0x54, 0x08, "Nothing").u32(1),  // no such property
        Blob().prolog().u16(1).named(0x53, 0x08, "Nothing").u32(1),  // no such field
        Blob().prolog().u16(1).named(0x53, 0x08, "Count").u16(1),    // value cut short
        Blob().prolog().u16(0xFFFF).named(0x53, 0x08, "Count").u32(1), // count past the bytes
        Blob().prolog().u16(1).u8(0x53),                             // type byte missing
    };
    for (const Blob &blob : cases) {
        Error error;
        run(ctor, blob, &error);
        EXPECT_EQ(error.exception_name(), "System.Reflection.CustomAttributeFormatException");
        // A failed decode must hand back no info, even where an argument was already under way.
        // The next turn of the loop can then reuse the pointer without freeing anything.
        EXPECT_EQ(info, nullptr);
    }
}

TEST_F(DataArgs, NamedArgumentsOfAnotherKindAreSteppedOver)
{
    Error error;
    // Kind 0x99 is neither field nor property. Type byte and name are present but no value
    // follows, so success shows that none is demanded for such an argument.
    run(cattr_test::ctor_of(fix("NamedAttribute"), 0), Blob().prolog().u16(1).named(0x99, 0x08, "Zed"), &error);
    ASSERT_TRUE(error.ok()) << error.message();
    // The skipped argument still takes its place, as a null value with neither member set, so the
    // array's length stays equal to the count in the blob.
    ASSERT_EQ(vorn_array_length_internal(named), 1u);
    EXPECT_EQ(cattr_test::array_element(named, 0), nullptr);
    EXPECT_EQ(info[0].field, nullptr);
    EXPECT_EQ(info[0].prop, nullptr);
}

// ---- the typed and named argument structures ----

// The core library's constructors of the two structures fill each boxed argument: the engine
// runs them on the box's data, so the box keeps its header and its class.
class ResolveArguments : public DataArgs {
protected:
    // Enters through the internal call that managed code uses, which takes the constructor and
    // assembly as handles to their reflection objects. It fills typed and named but has no info
    // result, so that stays null.
    void resolve(VornMethod *ctor, const Blob &blob, VornError *error)
    {
        VornObject **ctor_object = vorn_method_get_object_handle(ctor, nullptr, error);
        VornObject **assembly_object = vorn_assembly_get_object_handle(cattr_test::fixture()->assembly, error);
        ves_icall_System_Reflection_RuntimeCustomAttributeData_ResolveArgumentsInternal(
            ctor_object, assembly_object, blob.begin(), blob.size(), &typed, &named, error);
    }
};

TEST_F(ResolveArguments, TypedArgumentsCarryTheParameterOrValueType)
{
    Error error;
    resolve(cattr_test::ctor_of(fix("MixedAttribute"), 5),
            Blob().prolog().u32(7).str("s").u8(1).u64(0).u8(0x0E).str("o").u16(0), &error);
    ASSERT_TRUE(error.ok()) << error.message();
    ASSERT_EQ(vorn_array_length_internal(typed), 5u);
    VornObject *first = cattr_test::array_element(typed, 0);
    ASSERT_EQ(vorn_object_get_class(first), cattr_test::core("System.Reflection", "CustomAttributeTypedArgument"));
    // For a parameter with a concrete type, the recorded type is the one from the constructor's
    // signature, here int32.
    VornObject *first_type = cattr_test::read_field<VornObject *>(first, "argument_type");
    EXPECT_EQ(type_in(first_type), &vorn_defaults.int32_class->byval_arg);
    EXPECT_EQ(unbox<int32_t>(cattr_test::read_field<VornObject *>(first, "value")), 7);
    // A parameter of type object reports the class of its value.
    VornObject *last = cattr_test::array_element(typed, 4);
    EXPECT_EQ(type_in(cattr_test::read_field<VornObject *>(last, "argument_type")),
              &vorn_defaults.string_class->byval_arg);
}

TEST_F(ResolveArguments, NamedArgumentsCarryTheirMemberObjects)
{
    VornClass *named_attr = fix("NamedAttribute");
    Blob blob = Blob().prolog().u16(2);
    blob.named(0x53, 0x08, "Count").u32(5);
    blob.named(0x54, 0x08, "Value").u32(3);
    Error error;
    resolve(cattr_test::ctor_of(named_attr, 0), blob, &error);
    ASSERT_TRUE(error.ok()) << error.message();
    ASSERT_EQ(vorn_array_length_internal(named), 2u);
    VornObject *count = cattr_test::array_element(named, 0);
    ASSERT_EQ(vorn_object_get_class(count), cattr_test::core("System.Reflection", "CustomAttributeNamedArgument"));
    // The member is the reflection object of the field itself. Its fhandle leads back to the
    // engine's field, so the name read there proves that the right one was bound.
    VornObject *member = cattr_test::read_field<VornObject *>(count, "member_info");
    EXPECT_EQ(vorn_object_get_class(member)->name, std::string("RuntimeFieldInfo"));
    EXPECT_STREQ(cattr_test::read_field<VornClassField *>(member, "fhandle")->name, "Count");
    EXPECT_EQ(unbox<int32_t>(cattr_test::read_field<VornObject *>(count, "value")), 5);
    VornObject *value = cattr_test::read_field<VornObject *>(cattr_test::array_element(named, 1), "member_info");
    EXPECT_STREQ(cattr_test::read_field<VornProperty *>(value, "prop")->name, "Value");
}

TEST_F(ResolveArguments, EmptyBlobGivesNothingAndErrorsComeBack)
{
    Error error;
    resolve(cattr_test::ctor_of(fix("NamedAttribute"), 0), Blob(), &error);
    EXPECT_TRUE(error.ok());
    EXPECT_EQ(typed, nullptr);
    EXPECT_EQ(named, nullptr);
    Error bad;
    // A prolog with no count behind it is an error, whereas the empty blob above is simply no
    // data. In both cases typed stays null.
    resolve(cattr_test::ctor_of(fix("NamedAttribute"), 0), Blob().prolog(), &bad);
    EXPECT_EQ(bad.exception_name(), "System.Reflection.CustomAttributeFormatException");
    EXPECT_EQ(typed, nullptr);
}

} // namespace

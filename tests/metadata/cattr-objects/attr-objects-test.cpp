// Attribute objects: construction from a blob (constructor arguments, named fields and
// properties, the refusals with their messages, empty and truncated blobs, constructors of more
// than 31 parameters through a registered root block, exceptions from constructors), the objects
// of a list filtered by class (subclasses, interfaces, generic definitions), missing
// constructors, and the first attribute of a class.
#include <gtest/gtest.h>

#include <algorithm>

#include "metadata/cattr-objects/cattr-test-support.h"
#include "metadata/class/class-services.h"
#include "reflection/custom-attrs-objects.h"
#include "metadata/attrs/custom-attrs-walk.h"
#include "metadata/types/metadata-types.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"

namespace {

using cattr_test::Blob;
using cattr_test::ctor_of;
using cattr_test::Error;
using cattr_test::fix;
using cattr_test::read_field;
using cattr_test::string_text;

// Both fixtures build on this one. A test writes a blob byte by byte, create() hands it to the
// engine with a constructor from the fixture assembly, and the test reads the fields of the object
// that comes back.
class AttrObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        // prepare() asserts internally. A fatal failure during SetUp makes gtest skip the test
        // body, so tests can use the fixture image without checking it again.
        cattr_test::prepare();
    }

    // Refusals come back through error with a null object. Some blobs give null with no error at
    // all, so a test has to look at both.
    VornObject *create(VornMethod *ctor, const Blob &blob, VornError *error)
    {
        return create_custom_attr(cattr_test::fixture(), ctor, blob.data(), blob.size(), error);
    }

    // A null array gives the same empty list as an array of length zero, so a caller that cares
    // about the difference has to check the array itself.
    std::vector<std::string> class_names(VornArray *array)
    {
        std::vector<std::string> names;
        for (uintptr_t i = 0; array && i < vorn_array_length_internal(array); ++i)
            names.push_back(m_class_get_name(vorn_object_get_class(cattr_test::array_element(array, i))));
        return names;
    }
};

// NamedAttribute's Trace field holds one decimal digit per traced call, in call order. The
// expected values show 1 for the string constructor, 2 for the parameterless one, 3 for the setter
// of Value and 4 for the setter of WriteOnly.
TEST_F(AttrObjects, ConstructorArgumentsAndNamedMembersReachTheObject)
{
    VornClass *klass = fix("NamedAttribute");
    // The 7 is the count of named arguments and has to match the entries appended below: six
    // fields (0x53) and one property (0x54).
    Blob blob = Blob().prolog().str("hello").u16(7);
    blob.named(0x53, 0x08, "Count").u32(5);
    blob.named(0x53, 0x0E, "Label").str("label");
    // A member of type object (0x51) carries the type of its value in front of the value, here
    // 0x08 for int32 and then 11, which is why the result is unboxed below.
    blob.named(0x53, 0x51, "Any").u8(0x08).u32(11);
    blob.named(0x53, 0x50, "Kind").str("Cattr.Point");
    // An enum's type name stands between the type byte 0x55 and the member name, so this entry is
    // spelled out byte by byte.
    blob.u8(0x53).u8(0x55).str("Cattr.Color").str("Shade").u32(2);
    // An array puts its element type, 0x08, after 0x1D and before the member name. The value is
    // the length 2 followed by the elements 4 and 6.
    blob.u8(0x53).u8(0x1D).u8(0x08).str("Numbers").u32(2).u32(4).u32(6);
    blob.named(0x54, 0x08, "Value").u32(3);
    Error error;
    VornObject *attr = create(ctor_of(klass, 1), blob, &error);
    ASSERT_TRUE(error.ok()) << error.message();
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(vorn_object_get_class(attr), klass);
    // The constructor ran on the object with its argument, then the property's setter with its
    // value, and nothing else of the class ran.
    EXPECT_EQ(read_field<int32_t>(attr, "Trace"), 13);
    EXPECT_EQ(string_text(read_field<VornObject *>(attr, "CtorLabel")), "hello");
    EXPECT_EQ(read_field<int32_t>(attr, "ValueSet"), 3);
    EXPECT_EQ(read_field<int32_t>(attr, "Count"), 5);
    EXPECT_EQ(string_text(read_field<VornObject *>(attr, "Label")), "label");
    EXPECT_EQ(cattr_test::unbox<int32_t>(read_field<VornObject *>(attr, "Any")), 11);
    VornObject *kind = read_field<VornObject *>(attr, "Kind");
    // The Type object is compared through the VornType it wraps, which must be the very pointer
    // the class holds and not merely an equal type.
    EXPECT_EQ(read_field<VornType *>(kind, "_impl"), cattr_test::type_of(fix("Point")));
    EXPECT_EQ(read_field<int32_t>(attr, "Shade"), 2);
    VornArray *numbers = read_field<VornArray *>(attr, "Numbers");
    ASSERT_EQ(vorn_array_length_internal(numbers), 2u);
    // Index 1 with an element size of 4 is the second int32 of {4, 6}.
    EXPECT_EQ(*reinterpret_cast<int32_t *>(vorn_array_addr_with_size(numbers, 4, 1)), 6);
}

TEST_F(AttrObjects, EmptyBlobConstructsWithTheParameterlessConstructor)
{
    VornMethod *ctor = ctor_of(fix("NamedAttribute"), 0);
    Error error;
    VornObject *attr = create(ctor, Blob(), &error);
    ASSERT_TRUE(error.ok()) << error.message();
    ASSERT_NE(attr, nullptr);
    // The parameterless constructor ran once, on the object.
    EXPECT_EQ(read_field<int32_t>(attr, "Trace"), 2);
    // A constructor that takes arguments cannot be called from an empty blob.
    Error with_params;
    EXPECT_EQ(create(ctor_of(fix("NamedAttribute"), 1), Blob(), &with_params), nullptr);
    EXPECT_EQ(with_params.exception_name(), "System.Reflection.CustomAttributeFormatException");
}

TEST_F(AttrObjects, BlobShapes)
{
    // This constructor takes one string, so a complete blob is the prolog, a string and a two-byte
    // count of named arguments.
    VornMethod *ctor = ctor_of(fix("NamedAttribute"), 1);
    struct Case {
        const char *name;
        Blob blob;
        // Whether an object is expected. When this and format_error are both false, create()
        // returns null and leaves the error clear.
        bool object;
        bool format_error;
    };
    // The first two cases stop at the prolog. In the third the count is absent altogether, which
    // reads as no named arguments. A single byte there is half a count and is refused, as are a
    // count of 9 with one byte behind it and a string of declared length 5 with only one character
    // left.
    const Case cases[] = {
        {"one byte", Blob().u8(0x01), false, false},
        {"no prolog", Blob().u8(0x02).u8(0x00).str("a").u16(0), false, false},
        {"ends after the fixed arguments", Blob().prolog().str("a"), true, false},
        {"one byte after the fixed arguments", Blob().prolog().str("a").u8(0), false, true},
        {"named count past the bytes", Blob().prolog().str("a").u16(9).u8(0x53), false, true},
        {"argument cut short", Blob().prolog().u8(0x05).u8('a'), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Error error;
        VornObject *attr = create(ctor, c.blob, &error);
        EXPECT_EQ(attr != nullptr, c.object);
        if (c.format_error) {
            EXPECT_EQ(error.exception_name(), "System.Reflection.CustomAttributeFormatException");
        } else {
            EXPECT_TRUE(error.ok()) << error.message();
        }
    }
}

TEST_F(AttrObjects, NamedMembersThatCannotBeSetAreNamedInTheError)
{
    // With no constructor parameters, the count of named arguments follows the prolog directly.
    VornMethod *ctor = ctor_of(fix("NamedAttribute"), 0);
    struct Case {
        Blob blob;
        // Only the start of the message is compared, so text that follows the member's name does
        // not matter.
        const char *message;
    };
    const Case cases[] = {
        {Blob().prolog().u16(1).named(0x54, 0x08, "ReadOnly").u32(1), "Could not find the setter for ReadOnly"},
        {Blob().prolog().u16(1).named(0x54, 0x08, "Nope").u32(1), "Could not find a property with name Nope"},
        {Blob().prolog().u16(1).named(0x53, 0x08, "Nope").u32(1), "Could not find a field with name Nope"},
    };
    for (const Case &c : cases) {
        Error error;
        EXPECT_EQ(create(ctor, c.blob, &error), nullptr);
        EXPECT_EQ(error.exception_name(), "System.Reflection.CustomAttributeFormatException");
        // rfind with position 0 can match only at the very start, so this is a prefix check.
        EXPECT_EQ(error.message().rfind(c.message, 0), 0u) << error.message();
    }
    // A property with only a setter takes its type from the setter's parameter: the setter ran
    // once, after the constructor, with the string.
    Error error;
    VornObject *write_only = create(ctor, Blob().prolog().u16(1).named(0x54, 0x0E, "WriteOnly").str("w"), &error);
    ASSERT_TRUE(error.ok()) << error.message();
    ASSERT_NE(write_only, nullptr);
    // 24 is digit 2 from the parameterless constructor, then digit 4 from the setter.
    EXPECT_EQ(read_field<int32_t>(write_only, "Trace"), 24);
    EXPECT_EQ(string_text(read_field<VornObject *>(write_only, "WriteOnlyText")), "w");
    // Named arguments of another kind are stepped over.
    EXPECT_NE(create(ctor, Blob().prolog().u16(1).named(0x60, 0x08, "Zed"), &error), nullptr);
    EXPECT_TRUE(error.ok());
}

TEST_F(AttrObjects, ConstructorsOfMoreThan31ParametersUseARegisteredRootBlock)
{
    // 32 is the smallest parameter count past the limit of 31.
    VornMethod *many = ctor_of(fix("ManyAttribute"), 32);
    // The arguments are 100 to 131. Distinct values make a swapped or repeated argument show up in
    // the loop over Values.
    Blob blob = Blob().prolog();
    for (uint32_t i = 0; i < 32; ++i)
        blob.u32(100 + i);
    blob.u16(0);
    Error error;
    VornObject *attr = create(many, blob, &error);
    ASSERT_NE(attr, nullptr) << error.message();
    VornArray *values = read_field<VornArray *>(attr, "Values");
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(vorn_array_length_internal(values), 32u);
    for (uint32_t i = 0; i < 32; ++i)
        EXPECT_EQ(*reinterpret_cast<int32_t *>(vorn_array_addr_with_size(values, 4, i)), int32_t(100 + i));
    // The root block is gone once construction has finished, so nothing keeps the arguments alive
    // afterwards.
    EXPECT_EQ(cattr_test::parameter_roots(), 0);

    // While a constructor runs (each counts the roots when it starts), its arguments are held by
    // one root block only past 31 parameters.
    VornMethod *mixed = ctor_of(fix("MixedAttribute"), 5);
    // Five arguments, with the same entry point as above but below the limit. The last is written
    // with its own type byte, 0x0E, before a null string.
    VornObject *mixed_attr =
        create(mixed, Blob().prolog().u32(1).str("s").u8(0).u64(0).u8(0x0E).null_str().u16(0), &error);
    ASSERT_NE(mixed_attr, nullptr) << error.message();
    EXPECT_TRUE(error.ok()) << error.message();
    // Each constructor stored the count it saw while it ran: 1 for the 32 parameters, 0 for the
    // five.
    std::vector<int> roots_during_call{read_field<int32_t>(attr, "RootsDuringCall"),
                                       read_field<int32_t>(mixed_attr, "RootsDuringCall")};
    EXPECT_EQ(roots_during_call, (std::vector<int>{1, 0}));
    EXPECT_EQ(cattr_test::parameter_roots(), 0);
}

TEST_F(AttrObjects, ExceptionsOfTheConstructorComeBackAsTheError)
{
    VornMethod *ctor = ctor_of(fix("ThrowingAttribute"), 0);
    // Taken before construction starts, so the comparison at the end covers the path where the
    // constructor throws.
    cattr_test::HandleMark before = cattr_test::handle_mark();
    Error error;
    EXPECT_EQ(create(ctor, Blob().prolog().u16(0), &error), nullptr);
    // The error holds the exception the constructor threw.
    VornObject *exception = vorn_error_exception_instance(&error);
    ASSERT_NE(exception, nullptr) << error.message();
    EXPECT_EQ(vorn_object_get_class(exception), cattr_test::core("System", "InvalidOperationException"));
    EXPECT_EQ(string_text(read_field<VornObject *>(exception, "message")), "constructor failed");
    // The handles made while constructing are released.
    EXPECT_TRUE(cattr_test::handle_mark() == before);
}

// ---- objects of a list ----

class AttrLists : public AttrObjects {
protected:
    // Owned by the fixture. TearDown frees it even when a failed assertion ends the test early, so
    // a test must store its list here and not free it.
    VornCustomAttrInfo *list = nullptr;
    void TearDown() override { vorn_custom_attrs_free(list); }

    // The list is returned and not kept, so the caller has to assign it to the member for it to be
    // freed. A load error is recorded without ending the test.
    VornCustomAttrInfo *class_list(const char *name)
    {
        Error error;
        VornCustomAttrInfo *info = vorn_custom_attrs_from_class_checked(fix(name), &error);
        EXPECT_TRUE(error.ok()) << error.message();
        return info;
    }
};

TEST_F(AttrLists, FilteringByClassKeepsListOrder)
{
    list = class_list("Target");
    ASSERT_NE(list, nullptr);
    VornClass *generic = fix("GenericAttribute`1");
    struct Case {
        VornClass *klass;
        std::vector<std::string> names;
    };
    // A null class means no filter. A class matches itself and its subclasses, an interface
    // matches the classes that implement it, and a generic definition matches its instances. A
    // class with no match still gives an array, of length zero.
    const Case cases[] = {
        {nullptr, {"NamedAttribute", "DerivedAttribute", "GenericAttribute`1", "MarkedAttribute"}},
        {vorn_defaults.attribute_class, {"NamedAttribute", "DerivedAttribute", "GenericAttribute`1", "MarkedAttribute"}},
        {fix("NamedAttribute"), {"NamedAttribute", "DerivedAttribute"}},
        {fix("DerivedAttribute"), {"DerivedAttribute"}},
        {generic, {"GenericAttribute`1"}},
        {fix("IMarker"), {"MarkedAttribute"}},
        {fix("Plain"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.klass ? m_class_get_name(c.klass) : "all");
        Error error;
        VornArray *objects = vorn_custom_attrs_construct_by_type(list, c.klass, &error);
        ASSERT_TRUE(error.ok()) << error.message();
        // The array's element type stays the base attribute class whatever the filter was, even
        // for an interface.
        EXPECT_EQ(vorn_object_get_class(reinterpret_cast<VornObject *>(objects))->element_class,
                  vorn_defaults.attribute_class);
        EXPECT_EQ(class_names(objects), c.names);
    }
    // The instance found through its generic definition is the instance over int32.
    Error error;
    VornArray *objects = vorn_custom_attrs_construct_by_type(list, generic, &error);
    // The name is the same for the definition and its instances, so the name check in the loop
    // cannot tell them apart.
    VornClass *instance = vorn_object_get_class(cattr_test::array_element(objects, 0));
    EXPECT_TRUE(vorn_class_is_ginst(instance));
}

TEST_F(AttrLists, MissingConstructorsStopConstruction)
{
    VornClass *broken = fix("Broken");
    // The parent is given as a coded index: the row number of the type shifted left, with the
    // table's tag in the low bits.
    uint32_t idx = (vorn_metadata_token_index(broken->type_token) << VORN_CUSTOM_ATTR_BITS) | VORN_CUSTOM_ATTR_TYPEDEF;
    Error list_error;
    // With true passed here, an attribute whose constructor cannot be found stays in the list with
    // a null ctor and raises no error.
    list = vorn_custom_attrs_from_index_checked(cattr_test::fixture(), idx, true, &list_error);
    ASSERT_TRUE(list_error.ok()) << list_error.message();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->num_attrs, 2);
    EXPECT_NE(list->attrs[0].ctor, nullptr);
    EXPECT_EQ(list->attrs[1].ctor, nullptr);
    Error error;
    // One entry without a constructor fails the whole call, although the first entry could have
    // been built.
    EXPECT_EQ(vorn_custom_attrs_construct_by_type(list, nullptr, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_TYPE_LOAD);
    EXPECT_EQ(error.message().rfind(
                  "Custom attribute constructor is null because the custom attribute type is not finished yet.", 0),
              0u)
        << error.message();
    // The first attribute of a class skips entries without a constructor.
    Error first_error;
    VornObject *derived = vorn_custom_attrs_get_attr_checked(list, fix("NamedAttribute"), &first_error);
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(vorn_object_get_class(derived), fix("DerivedAttribute"));
}

TEST_F(AttrLists, FirstAttributeOfAClass)
{
    list = class_list("Target");
    Error error;
    // DerivedAttribute matches this class too, but NamedAttribute comes earlier in the list and
    // wins.
    VornObject *named = vorn_custom_attrs_get_attr_checked(list, fix("NamedAttribute"), &error);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(vorn_object_get_class(named), fix("NamedAttribute"));
    // The attribute's constructor ran once on it, with "hello".
    EXPECT_EQ(read_field<int32_t>(named, "Trace"), 1);
    EXPECT_EQ(string_text(read_field<VornObject *>(named, "CtorLabel")), "hello");
    EXPECT_EQ(vorn_object_get_class(vorn_custom_attrs_get_attr_checked(list, fix("IMarker"), &error)),
              fix("MarkedAttribute"));
    // No match is an ordinary result: null, with the error left clear.
    EXPECT_EQ(vorn_custom_attrs_get_attr_checked(list, fix("HiddenAttribute"), &error), nullptr);
    EXPECT_TRUE(error.ok());
}

} // namespace

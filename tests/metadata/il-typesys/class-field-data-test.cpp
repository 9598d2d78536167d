// The data and lookups of a class's fields: image data read in whole elements of 1, 2, 4 and 8
// bytes (copies aligned for their element size, a partial last element left zero), constants and
// a HasDefault field without one, FieldDef tokens found through the parent chain, enum validity,
// the primitive test over by-reference types and the member iterators of a class without members.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <unistd.h>

#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/il-typesys/typesys-fixture.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/metadata-types.h"
#include "utils/diagnostics/vorn-logger.h"

using namespace typesys_test;

namespace {

// Queries fields of classes loaded from fixture images: their data, constants, tokens, types and
// lookup by name, along with enum, primitive and iterator checks. Tests get a class by name, take
// its fields through field_named and compare the answers with small case tables. Where no
// ready-made class fits, a test patches one metadata value in a copy of the image. The trace test
// runs each case in a child process, because it changes logging state shared by the whole process.
class ClassFieldDataTest : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
};

// Accepts a null class and then records a failure and returns null, so a class that failed to load
// does not crash here. Callers must still assert on the result before using it.
VornClassField *field_named(VornClass *klass, const char *name)
{
    VornClassField *field = klass ? vorn_class_get_field_from_name_full(klass, name, nullptr) : nullptr;
    EXPECT_NE(field, nullptr) << name;
    if (field) {
        // Asking for the type also checks that it can be resolved, which later comparisons of
        // field types depend on.
        EXPECT_NE(vorn_field_get_type_internal(field), nullptr) << name;
    }
    return field;
}

// Ten bytes 01..0A read in elements: a partial last element is not copied.
TEST_F(ClassFieldDataTest, ImageDataIsReadInWholeAlignedElements)
{
    VornClassField *ten = field_named(fix("FieldData"), "ten");
    ASSERT_NE(ten, nullptr);
    // Element size 1 yields the image's own bytes, the baseline that the pointer comparisons below
    // use.
    const char *raw = vorn_field_get_rva(ten, 1);
    ASSERT_NE(raw, nullptr);
    // The data starts one byte into the data area, so it is not 4-byte aligned in the image.
    ASSERT_NE(reinterpret_cast<uintptr_t>(raw) % 4, 0u);
    struct Case {
        int element_size;
        uint8_t expected[10];
    };
    // Ten bytes hold five elements of 2, two of 4 or one of 8. For 4 and 8 only eight bytes are
    // copied, and the last two must read as zero.
    const Case cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {4, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0}},
        {8, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element_size);
        const char *data = vorn_field_get_rva(ten, c.element_size);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(memcmp(data, c.expected, sizeof c.expected), 0);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % static_cast<uintptr_t>(c.element_size), 0u);
        EXPECT_EQ(vorn_field_get_rva(ten, c.element_size), data) << "the copy is made once";
        if (c.element_size == 1)
            EXPECT_EQ(data, raw) << "element size 1 reads the image in place";
        else
            EXPECT_NE(data, raw);
    }
    // The aligned copies made above must not replace the image data that this call returns.
    EXPECT_EQ(vorn_field_get_data(ten), raw);
}

TEST_F(ClassFieldDataTest, ConstantsAndAHasDefaultFieldWithoutOne)
{
    VornClassField *answer = field_named(fix("FieldData"), "answer");
    ASSERT_NE(answer, nullptr);
    uint32_t code = 0;
    const char *blob = vorn_class_get_field_default_value(answer, &code);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(code, static_cast<uint32_t>(VORN_TYPE_I4));
    EXPECT_EQ(static_cast<uint8_t>(blob[0]), 4) << "the blob starts at its size prefix";
    int32_t value;
    // The value follows the one-byte prefix and may be unaligned, so it is copied out rather than
    // read through an int pointer.
    memcpy(&value, blob + 1, sizeof value);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(vorn_field_get_data(answer), blob);

    VornClassField *unset = field_named(fix("IFieldData"), "unset");
    ASSERT_NE(unset, nullptr);
    // The top byte of a token names the table and the low 24 bits the row: 0x04000005 gives row 5.
    uint32_t row = vorn_class_get_field_token(unset) & 0x00ffffffu;
    // The existing flags are kept and one bit is added, so the patched row differs only in
    // claiming a constant that has no entry.
    uint32_t flags = vorn_field_get_flags(unset) | FIELD_ATTRIBUTE_HAS_DEFAULT;
    VornImage *patched = patched_copy("TypesysFix", VORN_TABLE_FIELD, row, VORN_FIELD_FLAGS, flags, "FieldDataNoConstant");
    ASSERT_NE(patched, nullptr);
    // The field is looked up again because unset belongs to the unpatched image.
    VornClassField *flagged = field_named(load(patched, "Fix", "IFieldData"), "unset");
    ASSERT_NE(flagged, nullptr);
    ASSERT_TRUE(vorn_field_get_flags(flagged) & FIELD_ATTRIBUTE_HAS_DEFAULT);
    // A recognisable nonzero value shows that a failed lookup leaves the out parameter alone,
    // which a zero could not.
    const uint32_t untouched = 0xfeedfaceu;
    code = untouched;
    EXPECT_EQ(vorn_class_get_field_default_value(flagged, &code), nullptr);
    EXPECT_EQ(code, untouched);
    EXPECT_EQ(vorn_field_get_data(flagged), nullptr);
}

TEST_F(ClassFieldDataTest, FieldDefTokensAreFoundThroughTheParentChain)
{
    VornClass *child = fix("FieldChild");
    VornClassField *inherited = field_named(fix("FieldBase"), "inherited");
    VornClassField *own = field_named(child, "own");
    VornClassField *elsewhere = field_named(fix("IFieldData"), "unset");
    ASSERT_TRUE(inherited && own && elsewhere);
    struct Case {
        VornClassField *field;
        VornClassField *expected;
    };
    // All three tokens are looked up on FieldChild. The last comes from a class outside its parent
    // chain, so it must give null rather than a field of another class.
    const Case cases[] = {{inherited, inherited}, {own, own}, {elsewhere, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field->name);
        EXPECT_EQ(vorn_class_get_field(child, vorn_class_get_field_token(c.field)), c.expected);
    }
    EXPECT_EQ(vorn_class_get_field_from_name_full(child, "inherited", nullptr), inherited);
}

// A definition's FieldDef token names the field of the same position in a generic instance, met
// directly or as the parent of a derived class; the instance field gives back the same token.
TEST_F(ClassFieldDataTest, FieldDefTokensNameTheFieldsOfGenericInstances)
{
    VornClass *derived = fix("Derived");
    VornClass *instance = derived->parent;
    ASSERT_TRUE(instance && vorn_class_is_ginst(instance));
    VornClassField *definition_item = field_named(fix("Base`1"), "item");
    VornClassField *instance_item = field_named(instance, "item");
    ASSERT_TRUE(definition_item && instance_item);
    // Definition and instance must have separate field records; otherwise the checks below could
    // not tell which one was returned.
    ASSERT_NE(definition_item, instance_item);
    uint32_t token = vorn_class_get_field_token(definition_item);
    EXPECT_EQ(vorn_class_get_field_token(instance_item), token);
    // The instance answers directly, while the derived class has to reach the same record through
    // its parent.
    for (VornClass *klass : {instance, derived}) {
        SCOPED_TRACE(klass->name);
        EXPECT_EQ(vorn_class_get_field(klass, token), instance_item);
    }
    // The type argument has been substituted here, although the token is still the definition's.
    EXPECT_EQ(vorn_field_get_type_internal(instance_item)->type, VORN_TYPE_STRING);
}

// A field reference's type is written against the definition: on an instance, type parameter 0
// matches the field declared as that parameter, the instance's type argument does not.
TEST_F(ClassFieldDataTest, FieldsByNameAndTypeCompareTheDefinitionsType)
{
    VornClass *instance = fix("Derived")->parent;
    VornClassField *definition_item = field_named(fix("Base`1"), "item");
    VornClassField *instance_item = field_named(instance, "item");
    ASSERT_TRUE(definition_item && instance_item);
    VornType *parameter = vorn_field_get_type_internal(definition_item);
    ASSERT_EQ(parameter->type, VORN_TYPE_VAR);
    struct Case {
        const char *what;
        VornType *type;
        VornClassField *expected;
    };
    // Passing null leaves the type out of the match. The String row gives null even though the
    // instance field's own type is string, because the comparison uses the declared parameter.
    const Case cases[] = {
        {"type parameter 0", parameter, instance_item},
        {"the type argument", vorn_class_get_type(corlib_class("System", "String")), nullptr},
        {"no type", nullptr, instance_item},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vorn_class_get_field_from_name_full(instance, "item", c.type), c.expected);
        EXPECT_EQ(vorn_class_get_field_from_name_full(fix("Derived"), "item", c.type), c.expected);
    }
}

TEST_F(ClassFieldDataTest, EnumValidity)
{
    struct Case {
        const char *name;
        bool valid;
    };
    const Case cases[] = {
        {"Color", true}, {"FloatEnum", true}, {"StringEnum", false}, {"MethodEnum", false}, {"TwoFieldEnum", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornClass *klass = fix(c.name);
        // All the cases carry the enum flag, also the invalid ones, so the flag alone does not
        // decide validity.
        ASSERT_TRUE(klass->enumtype);
        EXPECT_EQ(vorn_class_is_valid_enum(klass), c.valid);
    }
}

TEST_F(ClassFieldDataTest, PrimitiveTypesIgnoreTheByReferenceFlag)
{
    struct Case {
        VornClass *klass;
        bool primitive;
    };
    // Color is an enum and is not primitive: the test does not look through to the type that
    // stores its value.
    const Case cases[] = {
        {corlib_class("System", "Int32"), true},   {corlib_class("System", "Boolean"), true},
        {corlib_class("System", "Double"), true},  {corlib_class("System", "IntPtr"), true},
        {corlib_class("System", "UIntPtr"), true}, {corlib_class("System", "String"), false},
        {corlib_class("System", "Object"), false}, {fix("Ten"), false},
        {fix("Color"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.klass->name);
        EXPECT_EQ(vorn_type_is_primitive(vorn_class_get_type(c.klass)), c.primitive);
        VornType *byref = vorn_class_get_byref_type(c.klass);
        ASSERT_TRUE(byref->byref);
        EXPECT_EQ(vorn_type_is_primitive(byref), c.primitive);
    }
}

TEST_F(ClassFieldDataTest, IteratorsOfAClassWithoutMembersEndAtOnce)
{
    VornClass *klass = fix("FieldBase");
    // The iterator is a cursor that must start null, so it is reset before each kind of member.
    void *iter = nullptr;
    EXPECT_EQ(vorn_class_get_properties(klass, &iter), nullptr);
    iter = nullptr;
    EXPECT_EQ(vorn_class_get_events(klass, &iter), nullptr);
    iter = nullptr;
    EXPECT_EQ(vorn_class_get_nested_types(klass, &iter), nullptr);
    EXPECT_EQ(vorn_class_get_properties(klass, nullptr), nullptr);
    // FieldBase does have a field, inherited, so this null comes from the missing iterator and not
    // from an empty list.
    EXPECT_EQ(vorn_class_get_fields_internal(klass, nullptr), nullptr);
    EXPECT_EQ(vorn_class_get_methods(klass, nullptr), nullptr);
}

// Set only inside the child process of a case, so each case starts with it false.
bool saw_field_type_trace = false;

// Reacts to one message text and never clears the flag, so other warnings before or after it do
// not change the outcome.
void note_field_type_trace(const char *, const char *, const char *message, int32_t, void *)
{
    if (strstr(message, "Could not load field's type due to "))
        saw_field_type_trace = true;
}

// A field whose type cannot be loaded answers null and says why in the type category's
// warnings, which a mask without that category silences.
TEST_F(ClassFieldDataTest, UnloadableFieldTypesAreTracedInTheTypeCategory)
{
    struct Case {
        const char *mask;
        bool traced;
    };
    const Case cases[] = {{"type", true}, {"asm", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        // The handler, mask and level must be in place before the type is requested, since that
        // request emits the warning. The child exits with 0 only if the type failed to load and
        // the trace matched the case; requiring the failure keeps the "asm" case from passing
        // merely because there was nothing to report. _exit ends the child without running exit
        // handlers or static destructors.
        EXPECT_EXIT(
            {
                VornClass *holder = load(fixture_image("TypesysPinned"), "Pin", "Holder");
                vorn_class_setup_basic_field_info(holder);
                vorn_trace_init();
                vorn_trace_set_mask_string(c.mask);
                __atomic_store_n(&vorn_internal_current_level, static_cast<int32_t>(G_LOG_LEVEL_WARNING),
                                 __ATOMIC_RELAXED);
                vorn_trace_set_log_handler(note_field_type_trace, nullptr);
                bool unloaded = holder->fields && !vorn_field_get_type_internal(&holder->fields[0]);
                _exit(unloaded && saw_field_type_trace == c.traced ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

} // namespace

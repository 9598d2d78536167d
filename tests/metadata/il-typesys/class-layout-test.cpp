// Classes of the core library and of the fixtures: identity, kinds, flags, field offsets and
// sizes, and the failure messages of layout rules.
#include <gtest/gtest.h>

#include <cstring>

#include "metadata/class/class-create.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/il-typesys/typesys-fixture.h"
#include "metadata/class/loader.h"

using namespace typesys_test;

namespace {

// Pins down how the runtime lays out classes, by loading them from the core library and from
// fixture images and comparing field offsets, sizes and flags with fixed numbers. Instance offsets
// and sizes here include a 16-byte object header, while static offsets start at 0 in a separate
// area measured by sizes.class_size. The usual path is to get the class, run
// vorn_class_setup_fields, then read failure_of before trusting offsets, because a broken layout
// rule is recorded on the class and does not stop the call. Tests of broken rules compare that
// recorded text, so a reworded runtime message fails here too.
class ClassLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
};

struct Offset {
    const char *field;
    int offset;
};

// One expected layout. The instance size counts the 16-byte header, and an empty offsets list
// means that only the size and the clean load are checked.
struct LayoutCase {
    const char *nspace;
    const char *name;
    int instance_size;
    std::vector<Offset> offsets;
};

TEST_F(ClassLayoutTest, ManagedLayoutsTheRuntimeReads)
{
    // Field offsets start at 16, right after the header. String has a 4-byte length at 16 and its
    // first character at 20, and ends at 24. Delegate has its last flag at 113, which would end at
    // 114, and is padded to 120; MulticastDelegate then puts its own field at 120, exactly where
    // its parent stops, and grows to 128. Native code that reads these fields by position depends
    // on these numbers.
    const LayoutCase cases[] = {
        {"System", "Object", 16, {}},
        {"System", "Array", 16, {}},
        {"System", "String", 24, {{"_stringLength", 16}, {"_firstChar", 20}}},
        {"System", "Exception", 144,
         {{"inner_exception", 16}, {"message", 24}, {"help_link", 32}, {"source", 40}, {"data", 48},
          {"trace_ips", 56}, {"stack_trace", 64}, {"remote_stack_trace", 72}, {"target_site", 80},
          {"dynamic_methods", 88}, {"hresult", 96}, {"class_name", 104}, {"captured_state", 112},
          {"reserved_word", 120}, {"native_trace_ips", 128}, {"caught_in_unmanaged", 136}}},
        {"System", "Delegate", 120,
         {{"method_ptr", 16}, {"invoke_impl", 24}, {"target", 32}, {"method", 40}, {"native_ftnptr", 48},
          {"extra_arg", 56}, {"invoke_info", 64}, {"interp_method", 72}, {"interp_invoke_impl", 80},
          {"method_info", 88}, {"original_method_info", 96}, {"data", 104},
          {"method_is_virtual", 112}, {"bound", 113}}},
        {"System", "MulticastDelegate", 128, {{"delegates", 120}}},
    };
    for (const LayoutCase &c : cases) {
        VornClass *klass = corlib_class(c.nspace, c.name);
        ASSERT_NE(klass, nullptr);
        // Layout has to run first: fields_inited, instance_size and a possible failure are results
        // of this call, and it reports nothing through a return value here.
        vorn_class_setup_fields(klass);
        EXPECT_EQ(failure_of(klass), "") << c.name;
        EXPECT_TRUE(klass->fields_inited) << c.name;
        EXPECT_EQ(klass->instance_size, c.instance_size) << c.name;
        for (const Offset &o : c.offsets)
            EXPECT_EQ(field_offset(klass, o.field), o.offset) << c.name << "." << o.field;
    }
}

// Expected facts for one primitive. The instance size is that of the boxed value, so it is the
// 16-byte header plus the value: 17 for a one-byte Boolean, 24 for an eight-byte Int64.
struct PrimitiveCase {
    const char *name;
    uint8_t kind;
    bool blittable;
    int instance_size;
};

TEST_F(ClassLayoutTest, CorePrimitivesGetTheirKindsAndSizes)
{
    // Boolean and Char are the two rows that are not blittable, although their sizes match those
    // of Byte and UInt16.
    const PrimitiveCase cases[] = {
        {"Boolean", VORN_TYPE_BOOLEAN, false, 17}, {"Char", VORN_TYPE_CHAR, false, 18},
        {"SByte", VORN_TYPE_I1, true, 17},         {"Byte", VORN_TYPE_U1, true, 17},
        {"Int16", VORN_TYPE_I2, true, 18},         {"UInt16", VORN_TYPE_U2, true, 18},
        {"Int32", VORN_TYPE_I4, true, 20},         {"UInt32", VORN_TYPE_U4, true, 20},
        {"Int64", VORN_TYPE_I8, true, 24},         {"UInt64", VORN_TYPE_U8, true, 24},
        {"IntPtr", VORN_TYPE_I, true, 24},         {"UIntPtr", VORN_TYPE_U, true, 24},
        {"Single", VORN_TYPE_R4, true, 20},        {"Double", VORN_TYPE_R8, true, 24},
    };
    for (const PrimitiveCase &c : cases) {
        VornClass *klass = corlib_class("System", c.name);
        ASSERT_NE(klass, nullptr);
        EXPECT_EQ(klass->byval_arg.type, c.kind) << c.name;
        // The this_arg type has the same kind as byval_arg and differs by its byref mark, because
        // a value type's methods receive their instance by reference.
        EXPECT_EQ(klass->this_arg.type, c.kind) << c.name;
        EXPECT_TRUE(klass->this_arg.byref) << c.name;
        EXPECT_TRUE(klass->valuetype) << c.name;
        EXPECT_EQ(vorn_class_instance_size(klass), c.instance_size) << c.name;
        EXPECT_EQ(static_cast<bool>(klass->blittable), c.blittable) << c.name;
    }
    // Signed and unsigned integers of one width share a cast class, but the chosen side differs by
    // width: the one-byte pair meets at the unsigned Byte, the four-byte pair at the signed Int32.
    EXPECT_EQ(corlib_class("System", "SByte")->cast_class, corlib_class("System", "Byte"));
    EXPECT_EQ(corlib_class("System", "UInt32")->cast_class, corlib_class("System", "Int32"));
    EXPECT_EQ(corlib_class("System", "String")->byval_arg.type, VORN_TYPE_STRING);
    EXPECT_FALSE(corlib_class("System", "String")->blittable);
    EXPECT_EQ(corlib_class("System", "Object")->byval_arg.type, VORN_TYPE_OBJECT);
    // ValueType and Enum are the bases of value types, yet they are reference types themselves, so
    // the valuetype flag must not be set on them.
    EXPECT_FALSE(corlib_class("System", "ValueType")->valuetype);
    EXPECT_FALSE(corlib_class("System", "Enum")->valuetype);
    EXPECT_TRUE(corlib_class("System", "MulticastDelegate")->delegate);
    EXPECT_EQ(corlib_class("System", "Object")->parent, nullptr);
}

TEST_F(ClassLayoutTest, ParentChainAndSupertypes)
{
    VornClass *multicast = corlib_class("System", "MulticastDelegate");
    // The supertypes table and idepth are read right after this call, which fills them. The table
    // runs from the root down to the class itself, so an idepth of 3 gives Object, Delegate,
    // MulticastDelegate at 0, 1 and 2.
    vorn_class_setup_supertypes(multicast);
    ASSERT_EQ(multicast->idepth, 3);
    EXPECT_EQ(multicast->supertypes[0], corlib_class("System", "Object"));
    EXPECT_EQ(multicast->supertypes[1], corlib_class("System", "Delegate"));
    EXPECT_EQ(multicast->supertypes[2], multicast);
    // Index 3 lies past idepth, so this read relies on the table having spare slots that hold
    // null.
    EXPECT_EQ(multicast->supertypes[3], nullptr);
}

TEST_F(ClassLayoutTest, AutoLayoutPutsReferencesFirst)
{
    // Automatic layout gives the reference o the first slot at 16, then packs a and b at 24 and
    // 28, which ends at 32 with no gap.
    VornClass *klass = fix("RefFirst");
    EXPECT_EQ(field_offset(klass, "o"), 16);
    EXPECT_EQ(field_offset(klass, "a"), 24);
    EXPECT_EQ(field_offset(klass, "b"), 28);
    EXPECT_EQ(klass->instance_size, 32);
    EXPECT_TRUE(klass->has_references);

    // Here a comes before the reference. The reference o needs 8-byte alignment, so it moves on to
    // 24, c follows at 32, and the size is rounded up to 40.
    VornClass *seq = fix("Seq");
    EXPECT_EQ(field_offset(seq, "a"), 16);
    EXPECT_EQ(field_offset(seq, "o"), 24);
    EXPECT_EQ(field_offset(seq, "c"), 32);
    EXPECT_EQ(seq->instance_size, 40);
}

TEST_F(ClassLayoutTest, ExplicitLayoutRules)
{
    // Two references may share one explicit offset, since the collector finds a reference in that
    // slot through either field. Both are declared at 0 and show up as 16 once the header is
    // added.
    VornClass *two = fix("TwoRefs");
    EXPECT_EQ(failure_of(two), "");
    EXPECT_EQ(field_offset(two, "first"), 16);
    EXPECT_EQ(field_offset(two, "second"), 16);

    // A reference that shares bytes with a non-reference is refused. The message counts the offset
    // from the start of the data, so it says 0 where field_offset would say 16.
    VornClass *overlap = fix("RefOverInt");
    vorn_class_setup_fields(overlap);
    EXPECT_EQ(failure_of(overlap), "Could not load type 'RefOverInt' because it contains an object field at offset 0 "
                                   "that is incorrectly aligned or overlapped by a non-object field.");

    VornClass *misaligned = fix("Misaligned");
    vorn_class_setup_fields(misaligned);
    EXPECT_EQ(failure_of(misaligned),
              "Reference typed field 'reference' has explicit offset that is not pointer-size aligned.");
}

TEST_F(ClassLayoutTest, PackingCapsAlignmentAndLimitsArePackingBelow256)
{
    // Packing 2 caps the alignment, so b can sit at 18, an offset that 4-byte alignment would not
    // allow. The cap shows in min_align as well.
    VornClass *packed = fix("Packed2");
    EXPECT_EQ(field_offset(packed, "b"), 18);
    EXPECT_EQ(packed->min_align, 2);

    VornClass *probe = fix("PackProbe");
    // The layout step is called directly here, with the loader lock held around it, to hand it a
    // packing size of 256 as an argument. That is the first refused value, and a refused layout
    // must leave fields_inited unset.
    vorn_loader_lock();
    vorn_class_layout_fields(probe, 16, 256, 0, false);
    vorn_loader_unlock();
    EXPECT_EQ(failure_of(probe), "Could not load struct 'PackProbe' with packing size 256 >= 256");
    EXPECT_FALSE(probe->fields_inited);
}

TEST_F(ClassLayoutTest, InlineArrays)
{
    // The largest accepted inline array: 262144 elements of 4 bytes are 1048576 bytes of data, and
    // the instance size adds the 16-byte header. One more element would need 1048580 bytes, which
    // is why Inline262145 fails.
    VornClass *ok = fix("Inline262144");
    vorn_class_setup_fields(ok);
    EXPECT_EQ(failure_of(ok), "");
    EXPECT_TRUE(ok->is_inlinearray);
    EXPECT_EQ(ok->inlinearray_value, 262144);
    EXPECT_EQ(ok->instance_size, 16 + 1048576);

    VornClass *too_big = fix("Inline262145");
    vorn_class_setup_fields(too_big);
    EXPECT_EQ(failure_of(too_big), "Inline array struct size out of bounds, abnormally large.");

    VornClass *two = fix("InlineTwo");
    vorn_class_setup_fields(two);
    EXPECT_EQ(failure_of(two), "Inline array struct must have a single field.");
}

TEST_F(ClassLayoutTest, ValueTypeSizeLimitsAndEmptyStructs)
{
    // An empty struct adds no data bytes to the header, so it stays at 16 and loads without a
    // failure.
    VornClass *empty = fix("Empty");
    EXPECT_EQ(vorn_class_instance_size(empty), 16);
    EXPECT_EQ(failure_of(empty), "");

    VornClass *zero_static = fix("ZeroStatic");
    vorn_class_setup_fields(zero_static);
    EXPECT_EQ(zero_static->sizes.class_size, 8);

    // Exactly at the limit: 1048592 is 16 header bytes plus 1048576 of data. TooBig has one byte
    // more, and its message prints 1048593, so the reported number includes the header.
    VornClass *mega = fix("Mega");
    vorn_class_setup_fields(mega);
    EXPECT_EQ(failure_of(mega), "");
    EXPECT_EQ(mega->instance_size, 1048592);

    VornClass *too_big = fix("TooBig");
    vorn_class_setup_fields(too_big);
    EXPECT_EQ(failure_of(too_big), "Value type instance size (1048593) cannot be zero, negative, or bigger than 1Mb");

    // The number in this name is one byte more than the data limit that TooBig breaks, yet the
    // class has to load without a failure.
    VornClass *named = fix("StaticArrayInitTypeSize_1048577");
    vorn_class_setup_fields(named);
    EXPECT_EQ(failure_of(named), "");
}

TEST_F(ClassLayoutTest, SelfContainingStructAndByRefLikeFieldsFail)
{
    // A struct that holds itself by value would have no finite size, so layout must detect the
    // loop and record a failure instead of recursing without end.
    VornClass *recursive = fix("Recursive");
    vorn_class_setup_fields(recursive);
    EXPECT_EQ(failure_of(recursive), "Recursive type definition detected Fix.Recursive");

    // The by-ref-like mark is read here with no layout call in the test; layout of the holder then
    // uses the field type's mark to refuse the field.
    VornClass *ref_like = fix("RefLike");
    EXPECT_TRUE(ref_like->is_byreflike);
    VornClass *holder = fix("HoldsRefLike");
    vorn_class_setup_fields(holder);
    EXPECT_EQ(failure_of(holder), "Instance ByRefLike field 'inner' not in a ref struct");
}

// Each fixture breaks one layout rule and fails with that rule's message.
TEST_F(ClassLayoutTest, FieldRulesFailWithTheirMessages)
{
    // The message is compared as a whole, not as a prefix, so a row must give the complete text
    // including the names of the type and field.
    struct RuleCase {
        const char *name;
        const char *message;
    };
    const RuleCase cases[] = {
        {"NegativeOffset", "Field 'below' has a negative offset -16"},
        {"ExplicitGeneric`1", "Generic class cannot have explicit layout."},
        {"RefFieldInClass", "Type Fix.RefFieldInClass is not a ByRefLike type so ref field, 'target', is invalid"},
        {"MisplacedRefField", "Field 'target' has an invalid offset"},
        {"StaticRefLike", "Static ByRefLike field 'shared' is not allowed"},
        {"SelfEnum", "Field 'value__' is an enum type with a bad underlying type"},
    };
    for (const RuleCase &c : cases) {
        VornClass *klass = fix(c.name);
        ASSERT_NE(klass, nullptr) << c.name;
        vorn_class_setup_fields(klass);
        EXPECT_TRUE(klass->has_failure) << c.name;
        EXPECT_EQ(failure_of(klass), c.message) << c.name;
    }
}

TEST_F(ClassLayoutTest, StaticsAndGenericFieldLayouts)
{
    // Both instance fields are 16 bytes wide, so mixed takes 16 to 32 and small takes 32 to 48,
    // which is also the instance size.
    VornClass *holder = fix("Holder");
    vorn_class_setup_fields(holder);
    ASSERT_EQ(failure_of(holder), "");
    // Pair<int8, int64>: key at 0, value at 8 of 16 data bytes; Pair<string, int32> holds a reference.
    EXPECT_EQ(field_offset(holder, "mixed"), 16);
    EXPECT_EQ(field_offset(holder, "small"), 32);
    EXPECT_EQ(holder->instance_size, 48);
    // Static offsets carry no header: counter is at 0, label at 8, and the static area ends at 16.
    // References in statics and in instances are tracked by two separate flags.
    EXPECT_EQ(field_offset(holder, "counter"), 0);
    EXPECT_EQ(field_offset(holder, "label"), 8);
    EXPECT_EQ(holder->sizes.class_size, 16);
    EXPECT_TRUE(holder->has_static_refs);
    EXPECT_TRUE(holder->has_references);
}
}

// The by-ref-like mark comes from IsByRefLikeAttribute on the definition; without it the
// managed-pointer field of a span is refused, so both spans lay out only when it is read.
TEST_F(ClassLayoutTest, SpansAreByRefLikeAndHoldAManagedPointer)
{
    for (const char *name : {"Span`1", "ReadOnlySpan`1"}) {
        VornClass *klass = corlib_class("System", name);
        ASSERT_NE(klass, nullptr) << name;
        vorn_class_setup_fields(klass);
        // This stops the test on a failure, because the offsets below mean nothing for a class
        // whose layout was refused.
        ASSERT_FALSE(klass->has_failure) << name << ": " << failure_of(klass);
        EXPECT_TRUE(klass->is_byreflike) << name;
        EXPECT_EQ(field_offset(klass, "_reference"), 16) << name;
        EXPECT_EQ(field_offset(klass, "_length"), 24) << name;
    }
}

// Field layout over generic expansion: a static field needs only the instance size of its
// value type, so the static cases load; an instance field that instantiates its own definition
// is a recursive type; a longer chain stops at the bounded layout depth as a class failure.
struct ExpansionCase {
    const char *name;
    const char *failure_prefix; // "" when the class loads
    // The two sizes are compared for classes that load. Rows with a failure prefix hold zeros here
    // that the loop skips.
    int instance_size;
    int class_size;
};

TEST_F(ClassLayoutTest, GenericExpansionThroughFieldsIsBounded)
{
    // In the rows that load, the instance size is the header plus the instance fields:
    // StaticNested`1 has 20, which is 16 + 4, and its static field adds 4 bytes to class_size and
    // nothing to the instance.
    const ExpansionCase cases[] = {
        {"StaticNested`1", "", 20, 4},
        {"StaticArray`1", "", 24, 8},
        {"StaticOfA`1", "", 20, 4},
        {"HoldsB`1", "", 20, 0},
        {"UsesStaticNested", "", 16, 4},
        {"InstanceNested`1", "Recursive type definition detected Exp.InstanceNested`1", 0, 0},
        {"Wraps`1", "Could not set up field 'd' due to: ", 0, 0},
    };
    VornImage *image = fixture_image("TypesysExpansion");
    for (const ExpansionCase &c : cases) {
        VornClass *klass = load(image, "Exp", c.name);
        ASSERT_NE(klass, nullptr) << c.name;
        vorn_class_setup_fields(klass);
        std::string failure = failure_of(klass);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. An empty prefix matches whatever text there is, which is why rows that load are
        // compared with the empty string again below.
        EXPECT_EQ(failure.rfind(c.failure_prefix, 0), 0u) << c.name << ": " << failure;
        if (*c.failure_prefix)
            continue;
        EXPECT_EQ(failure, "") << c.name;
        EXPECT_TRUE(klass->fields_inited) << c.name;
        EXPECT_EQ(klass->instance_size, c.instance_size) << c.name;
        EXPECT_EQ(klass->sizes.class_size, c.class_size) << c.name;
    }
    // No layout is asked for here: the text is the one the loop above left on the class. The
    // prefix in the table is the outermost message, and the depth limit of 128 is named deeper
    // inside the chain of causes.
    std::string chain = failure_of(load(image, "Exp", "Wraps`1"));
    EXPECT_NE(chain.find("Generic expansion nested deeper than 128 layouts at Exp.Wraps`1"), std::string::npos) << chain;
}

// The class of a static field's value type is laid out for its size only; its own statics are
// laid out when it is set up itself.
TEST_F(ClassLayoutTest, StaticFieldTypeGetsItsStaticsWhenSetUpItself)
{
    VornClass *user = load(fixture_image("TypesysExpansion"), "Exp", "UsesStaticNested");
    vorn_class_setup_fields(user);
    ASSERT_EQ(failure_of(user), "");
    // The field's type is turned into its class only after the user is laid out, so the
    // size_inited check below shows what that layout did to the nested class. The call to set up
    // nested then completes its own static area of 4 bytes.
    VornClass *nested = vorn_class_from_vorn_type(user->fields[0].type);
    ASSERT_NE(nested, nullptr);
    EXPECT_TRUE(nested->size_inited);
    vorn_class_setup_fields(nested);
    EXPECT_EQ(failure_of(nested), "");
    EXPECT_TRUE(nested->fields_inited);
    EXPECT_EQ(nested->instance_size, 20);
    EXPECT_EQ(nested->sizes.class_size, 4);
}

// PINNED belongs in local signatures only: a field typed with it makes its class fail to load.
TEST_F(ClassLayoutTest, PinnedFieldSignatureIsABadImage)
{
    VornClass *holder = load(fixture_image("TypesysPinned"), "Pin", "Holder");
    vorn_class_setup_fields(holder);
    std::string failure = failure_of(holder);
    EXPECT_EQ(failure.rfind("Could not load type of field 'Pin.Holder:bad' (0) due to: Invalid field signature", 0), 0u)
        << failure;
    // This class checks the other side: its field must not be taken for a pinned one. Only that
    // one message is excluded, so the check does not say whether the class loads.
    VornClass *byref_field = load(fixture_image("TypesysPinned"), "Pin", "Fine");
    vorn_class_setup_fields(byref_field);
    EXPECT_EQ(failure_of(byref_field).find("Invalid field signature"), std::string::npos);
    // A struct asked for its value size first finds the failure while laying itself out.
    VornClass *bad_struct = load(fixture_image("TypesysPinned"), "Pin", "BadStruct");
    // Starting from 0 shows that the call writes the alignment even when it fails: the size comes
    // back as 0 and the alignment as 1.
    uint32_t align = 0;
    EXPECT_EQ(vorn_class_value_size(bad_struct, &align), 0);
    EXPECT_EQ(align, 1u);
    EXPECT_TRUE(vorn_class_has_failure(bad_struct));
}

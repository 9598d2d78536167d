// Type signatures: byte strings in, records or bad-image errors out; sharing of builtin and
// class types; modifiers; generic parameters with and without containers; arrays; generic
// instances; nesting bounds; transient parses leave nothing behind (checked by the leak
// checker of the sanitizer build).
#include <gtest/gtest.h>

#include "metadata/types/type-equality.h"
#include "types-fixture.h"
#include "metadata/types/inflate.h"

using namespace types_test;

namespace {

// Finds the record in the shared builtin_types table and returns its address, so tests can check
// that the parser handed out that very record and not an equal copy. Gives null when the table has
// no entry for the kind and byref pair.
const VornType *builtin(uint8_t kind, bool byref)
{
    for (const VornType &t : builtin_types)
        if (t.type == kind && t.byref == byref)
            return &t;
    return nullptr;
}

// The message may contain {image}, which on_image fills in before the comparison; the text must
// then match exactly.
struct RejectCase {
    const char *what;
    Bytes bytes;
    const char *message;
};

class TypeSignatureReject : public ::testing::TestWithParam<RejectCase> {};

TEST_P(TypeSignatureReject, IsBadImageWithItsMessage)
{
    const RejectCase &c = GetParam();
    // Pooled and transient parses manage their records differently, so each error path is taken
    // both ways. The Error is made anew for each pass, so the first pass cannot supply the message
    // the second one is checked for.
    for (bool transient : {false, true}) {
        Error error;
        EXPECT_EQ(parse(c.bytes, error.get(), transient), nullptr) << c.what;
        EXPECT_EQ(error.code(), VORN_ERROR_BAD_IMAGE) << c.what;
        EXPECT_EQ(error.message(), on_image(c.message)) << c.what;
    }
}

// Some rows turn on the compressed integer format. 0x80 0x10 is a two-byte form of 0x10, and the
// byref marker counts only as a single byte, so the value falls through as an unknown kind. 0xC0
// 0x01 0x00 0x00 is 65536, one more than a 16-bit parameter number can hold. 0x07 and 0x0b both
// have 3 in their two low bits, a tag that names no table. The cut-short array shape promises two
// sizes and supplies one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeSignatureReject,
    ::testing::Values(
        RejectCase{"element 0x17", {0x17}, "type 0x17 not handled in do_vorn_metadata_parse_type on image {image}"},
        RejectCase{"element 0x00", {0x00}, "type 0x00 not handled in do_vorn_metadata_parse_type on image {image}"},
        RejectCase{"element 0x1a", {0x1a}, "type 0x1a not handled in do_vorn_metadata_parse_type on image {image}"},
        RejectCase{"element above 0x1e", {0x21}, "type 0x21 not handled in do_vorn_metadata_parse_type on image {image}"},
        RejectCase{"0x10 as a two-byte kind", {0x80, 0x10}, "type 0x10 not handled in do_vorn_metadata_parse_type on image {image}"},
        RejectCase{"empty blob", {}, "Truncated signature on image {image}"},
        RejectCase{"byref without element", {0x10}, "Truncated signature on image {image}"},
        RejectCase{"pointer without target", {0x0f}, "Truncated signature on image {image}"},
        RejectCase{"two-byte kind cut short", {0x80}, "Truncated signature on image {image}"},
        RejectCase{"modifier with tag 3", {0x1f, 0x07, 0x08}, "Invalid TypeDefOrRef coded index 0x7 in signature"},
        RejectCase{"class with tag 3", {0x12, 0x0b}, "Invalid TypeDefOrRef coded index 0xb in signature"},
        RejectCase{"valuetype naming the string class", {0x11, typeref_index(kStringRef)},
                   "Expected value type but got type kind 14"},
        RejectCase{"class naming a struct", {0x12, typedef_index(kStructToken)},
                   "Expected reference type but got type kind 17"},
        RejectCase{"generic instance of a plain class", {0x15, 0x12, typedef_index(kClassToken), 0x01, 0x08},
                   "Generic instance with non-generic definition"},
        RejectCase{"generic instance with too many arguments", {0x15, 0x12, typedef_index(kListToken), 0x02, 0x08, 0x08},
                   "Generic instance with 2 arguments of a definition with 1 parameters"},
        RejectCase{"generic instance count beyond the blob", {0x15, 0x12, typedef_index(kListToken), 0x01},
                   "Truncated signature on image {image}"},
        RejectCase{"array shape cut short", {0x14, 0x08, 0x02, 0x02, 0x03}, "Truncated signature on image {image}"},
        RejectCase{"parameter number above 16 bits", {0x1e, 0xC0, 0x01, 0x00, 0x00},
                   "Invalid generic method parameter index 65536"},
        // An instantiation blob has no return type, so it can never describe a function pointer.
        RejectCase{"function pointer over an instantiation blob", {0x1b, 0x0a, 0x01, 0x08},
                   "Generic instantiation blob used as a method signature"}));

// Checks identity, not equality: a plain or byref builtin comes from the static table, and a plain
// or byref class type is the record embedded in the class itself. Code that frees or modifies
// types depends on knowing which records are shared.
TEST(TypeSignature, SharedAndPooledRecords)
{
    images();
    Error error;
    VornType *byref_i4 = parse({0x10, 0x08}, error.get());
    EXPECT_EQ(byref_i4, builtin(VORN_TYPE_I4, true));
    EXPECT_EQ(parse({0x0e}, error.get()), builtin(VORN_TYPE_STRING, false));

    // The shared table is searched by kind and byref alone, so a pinned type needs a record of its
    // own; setting the flag on the shared one would pin int32 for everybody.
    VornType *pinned = parse({0x45, 0x10, 0x08}, error.get());
    ASSERT_NE(pinned, nullptr);
    EXPECT_EQ(pinned->type, VORN_TYPE_I4);
    EXPECT_TRUE(pinned->byref);
    EXPECT_TRUE(pinned->pinned);
    EXPECT_NE(pinned, builtin(VORN_TYPE_I4, true));

    VornType *plain_class = parse({0x12, typedef_index(kClassToken)}, error.get());
    VornClass *widget = images().widget;
    EXPECT_EQ(plain_class, m_class_get_byval_arg(widget));
    EXPECT_EQ(parse({0x10, 0x12, typedef_index(kClassToken)}, error.get()), m_class_get_this_arg(widget));
    EXPECT_TRUE(error.ok());
}

TEST(TypeSignature, FieldAttributesKeepAPrivateRecord)
{
    images();
    Error error;
    const char *bytes = "\x08";
    // The attributes belong to one field, so they must not be written into the shared int32
    // record. A nonzero value is therefore enough to keep the parsed record private.
    VornType *with_attrs = vorn_metadata_parse_type_bounded(images().image, nullptr, 6, false, bytes, bytes + 1, nullptr, error.get());
    ASSERT_NE(with_attrs, nullptr);
    EXPECT_EQ(with_attrs->attrs, 6);
    EXPECT_NE(with_attrs, builtin(VORN_TYPE_I4, false));
}

TEST(TypeSignature, ClassLiteralKindsAccepted)
{
    images();
    Error error;
    // The blob says CLASS, but the result takes the kind of the class it names, so a reference to
    // the string class comes back as VORN_TYPE_STRING.
    VornType *string_class = parse({0x12, typeref_index(kStringRef)}, error.get());
    ASSERT_NE(string_class, nullptr);
    EXPECT_EQ(string_class->type, VORN_TYPE_STRING);
    // The kind check is not symmetric: VALUETYPE naming an ordinary class is accepted, while the
    // rejection table has CLASS naming a struct as an error.
    VornType *valuetype_of_class = parse({0x11, typedef_index(kClassToken)}, error.get());
    ASSERT_NE(valuetype_of_class, nullptr);
    EXPECT_EQ(valuetype_of_class->data.klass, images().widget);
    EXPECT_TRUE(error.ok());
}

TEST(TypeSignature, ClassLookupErrorsPassThrough)
{
    images();
    Error error;
    // The class lookup fails with its own type-load error, and the parser must hand that on
    // instead of replacing it with a bad-image error.
    EXPECT_EQ(parse({0x12, typeref_index(kMissingRef)}, error.get()), nullptr);
    EXPECT_EQ(error.code(), VORN_ERROR_TYPE_LOAD);
}

TEST(TypeSignature, ModifierLimitAndOrder)
{
    images();
    // Builds n optional modifiers on one int32, so 64 modifiers make a blob of 129 bytes.
    auto with_mods = [](int n) {
        Bytes bytes;
        for (int i = 0; i < n; i++) {
            bytes.push_back(0x20);
            bytes.push_back(0x05); // TypeRef row 1
        }
        bytes.push_back(0x08);
        return bytes;
    };
    Error ok;
    VornType *sixty_four = parse(with_mods(64), ok.get());
    ASSERT_NE(sixty_four, nullptr);
    EXPECT_EQ(vorn_type_get_cmods(sixty_four)->count, 64);
    Error too_many;
    // The limit is inclusive: 64 modifiers parse and the 65th fails the whole type.
    EXPECT_EQ(parse(with_mods(65), too_many.get()), nullptr);
    EXPECT_EQ(too_many.message(), "Invalid type with more than 64 modifiers");

    // modopt A (TypeRef 1), then modreq B (TypeRef 2): B takes slot 0.
    Error error;
    // Modifiers are stored in the reverse of blob order, the one nearest the element first. Coded
    // index 0x05 is tag 1, row 1 and so token 0x01000001; 0x09 is tag 1, row 2 and so 0x01000002.
    // The byref marker follows the modifiers and must still be applied.
    VornType *t = parse({0x20, 0x05, 0x1f, 0x09, 0x10, 0x08}, error.get());
    ASSERT_NE(t, nullptr);
    VornCmodList *cmods = vorn_type_get_cmods(t);
    ASSERT_EQ(cmods->count, 2);
    EXPECT_EQ(cmods->image, images().image);
    EXPECT_TRUE(cmods->modifiers[0].required);
    EXPECT_EQ(cmods->modifiers[0].token, 0x01000002u);
    EXPECT_FALSE(cmods->modifiers[1].required);
    EXPECT_EQ(cmods->modifiers[1].token, 0x01000001u);
    EXPECT_TRUE(t->byref);
    EXPECT_EQ(t->type, VORN_TYPE_I4);
    // The record's size depends on how many modifiers it carries, so copying sizeof(VornType)
    // bytes would lose the list.
    EXPECT_EQ(vorn_sizeof_type(t), vorn_sizeof_type_with_mods(2, false));
}

TEST(TypeSignature, GenericParametersInContainers)
{
    const Images &im = images();
    VornGenericContainer *type_container = vorn_class_get_generic_container(im.list);
    VornGenericContainer *method = method_container("Two", type_container);
    Error error;
    // The container passed in belongs to a method, so a type parameter has to be found through its
    // parent, the container of the list definition. The result must be that container's own
    // parameter, not a copy.
    VornType *var0 = parse({0x13, 0x00}, error.get(), false, method);
    ASSERT_NE(var0, nullptr);
    EXPECT_EQ(var0->data.generic_param, &type_container->type_params[0]);
    VornType *mvar1 = parse({0x1e, 0x01}, error.get(), false, method);
    ASSERT_NE(mvar1, nullptr);
    EXPECT_EQ(mvar1->data.generic_param, &method->type_params[1]);

    // The number in "max index is" equals the parameter count, so the last valid index is one
    // less: a method with two parameters refuses index 2. The other two rows ask for a kind of
    // parameter that no container in reach can supply.
    struct Case {
        Bytes bytes;
        VornGenericContainer *container;
        const char *message;
    } cases[] = {
        {{0x13, 0x01}, type_container, "Invalid generic type parameter index 1, max index is 1"},
        {{0x1e, 0x02}, method, "Invalid generic method parameter index 2, max index is 2"},
        {{0x1e, 0x00}, type_container, "MVAR parsed in a context without a method container"},
        {{0x13, 0x00}, method_container("One", nullptr), "VAR parsed in a context without a class container"},
    };
    for (Case &c : cases) {
        Error failed;
        EXPECT_EQ(parse(c.bytes, failed.get(), false, c.container), nullptr);
        EXPECT_EQ(failed.message(), c.message);
    }
}

TEST(TypeSignature, AnonymousParametersAreOnePerNumber)
{
    images();
    Error error;
    // Without a container a parameter stands for its number alone. Pooled and transient parses
    // must reach the same parameter object, because later comparisons go by its address.
    for (uint8_t num : {0, 3, 15, 16, 100}) {
        VornType *a = parse({0x1e, num}, error.get());
        VornType *b = parse({0x1e, num}, error.get(), true);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->data.generic_param, b->data.generic_param);
        EXPECT_EQ(a->data.generic_param->num, num);
        VornGenericContainer *owner = a->data.generic_param->owner;
        EXPECT_TRUE(owner->is_anonymous);
        EXPECT_TRUE(owner->is_method);
        // One anonymous container per image owns the method parameters, so code that follows owner
        // works as it does for a real method.
        EXPECT_EQ(owner, vorn_get_anonymous_container_for_image(images().image, true));
        // Type and method parameters of the same number are kept apart by separate anonymous
        // containers; mixing them would make !0 and !!0 the same type.
        VornType *var = parse({0x13, num}, error.get());
        EXPECT_NE(var->data.generic_param, a->data.generic_param);
        EXPECT_FALSE(var->data.generic_param->owner->is_method);
        // Only the transient record goes away. The parameter it points to is shared with a and
        // must survive.
        vorn_metadata_free_type(b);
    }
}

TEST(TypeSignature, ArraysAndVectors)
{
    images();
    Error error;
    // int32[0...2, -1...] : rank 2, one size 3, lower bounds 0 and -1.
    VornType *shaped = parse({0x14, 0x08, 0x02, 0x01, 0x03, 0x02, 0x00, 0x7f}, error.get(), true);
    ASSERT_NE(shaped, nullptr);
    VornArrayType *array = vorn_type_get_array_type(shaped);
    EXPECT_EQ(array->rank, 2);
    ASSERT_EQ(array->numsizes, 1);
    // The counts are independent of the rank: here rank 2 comes with one size and two lower
    // bounds, and the arrays hold just what the blob listed.
    EXPECT_EQ(array->sizes[0], 3u);
    ASSERT_EQ(array->numlobounds, 2);
    EXPECT_EQ(array->lobounds[0], 0);
    // Lower bounds are signed compressed integers with the sign in the lowest bit, so the single
    // byte 0x7f decodes to -1 and not to 127 or 63.
    EXPECT_EQ(array->lobounds[1], -1);
    // The element is kept as a class, so this compares against the one class that stands for
    // int32.
    EXPECT_EQ(array->eklass, vorn_class_from_vorn_type_internal(const_cast<VornType *>(builtin(VORN_TYPE_I4, false))));
    vorn_metadata_free_type(shaped);

    VornType *vector = parse({0x1d, 0x12, typedef_index(kClassToken)}, error.get(), true);
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->type, VORN_TYPE_SZARRAY);
    // A vector has no shape record; its data holds the element class directly, unlike the array
    // above, whose rank and bounds need a VornArrayType.
    EXPECT_EQ(vector->data.klass, images().widget);
    vorn_metadata_free_type(vector);
    EXPECT_TRUE(error.ok());
}

TEST(TypeSignature, GenericInstancesIntern)
{
    const Images &im = images();
    Error error;
    Bytes list_of_int = {0x15, 0x12, typedef_index(kListToken), 0x01, 0x08};
    VornType *a = parse(list_of_int, error.get());
    VornType *b = parse(list_of_int, error.get(), true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The instance is interned by definition and arguments, so even a transient parse points at
    // the shared generic class. Freeing b below must therefore release the type record and leave
    // the instance to a.
    EXPECT_EQ(a->data.generic_class, b->data.generic_class);
    VornGenericClass *gclass = a->data.generic_class;
    EXPECT_EQ(gclass->container_class, im.list);
    ASSERT_EQ(gclass->context.class_inst->type_argc, 1u);
    EXPECT_EQ(gclass->context.class_inst->type_argv[0]->type, VORN_TYPE_I4);
    EXPECT_FALSE(gclass->context.class_inst->is_open);
    vorn_metadata_free_type(b);

    // List<!0> inside the definition's own container is the definition itself.
    VornType *self = parse({0x15, 0x12, typedef_index(kListToken), 0x01, 0x13, 0x00}, error.get(), false,
                           vorn_class_get_generic_container(im.list));
    ASSERT_NE(self, nullptr);
    // Instantiating a definition over its own parameters must not create a second class, or List
    // inside its own body would differ from List outside. The instance still counts as open
    // because its argument is a type parameter.
    EXPECT_EQ(self->data.generic_class->cached_class, im.list);
    EXPECT_TRUE(self->data.generic_class->context.class_inst->is_open);
    EXPECT_TRUE(error.ok());
}

TEST(TypeSignature, FunctionPointers)
{
    images();
    Error error;
    // After 0x1b come the calling convention 0x00, the parameter count 2, the void return type
    // 0x01, and then the parameters int32 and string.
    VornType *fnptr = parse({0x1b, 0x00, 0x02, 0x01, 0x08, 0x0e}, error.get(), true);
    ASSERT_NE(fnptr, nullptr);
    ASSERT_EQ(fnptr->type, VORN_TYPE_FNPTR);
    VornMethodSignature *sig = fnptr->data.method;
    EXPECT_EQ(sig->param_count, 2);
    EXPECT_EQ(sig->ret->type, VORN_TYPE_VOID);
    EXPECT_EQ(sig->params[1]->type, VORN_TYPE_STRING);
    // The signature was parsed for this transient record, so freeing the type has to release it as
    // well; the leak checker would show a signature left behind.
    vorn_metadata_free_type(fnptr);
}

TEST(TypeSignature, NestingIsBounded)
{
    images();
    // Gives depth pointer markers followed by tail, so the nesting is depth plus whatever tail
    // adds.
    auto pointers = [](int depth, Bytes tail) {
        Bytes bytes(static_cast<size_t>(depth), 0x0f);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    Error ok;
    // The element itself uses a level: 63 pointers and an int32 make 64 levels and pass, while 64
    // pointers and an int32 make 65 and fail.
    VornType *deep = parse(pointers(VORN_MAX_SIGNATURE_DEPTH - 1, {0x08}), ok.get(), true);
    ASSERT_NE(deep, nullptr);
    vorn_metadata_free_type(deep);
    // The long inputs show that the limit stops the recursion itself. The run of 5000 vector
    // markers has no element at the end, so the depth error must come before the parser reaches
    // the truncation.
    for (Bytes bytes : {pointers(VORN_MAX_SIGNATURE_DEPTH, {0x08}), pointers(100000, {0x08}),
                        Bytes(5000, 0x1d)}) {
        for (bool transient : {false, true}) {
            Error error;
            EXPECT_EQ(parse(bytes, error.get(), transient), nullptr);
            EXPECT_EQ(error.message(), "Signature nested deeper than 64 levels");
        }
    }
    // Function pointers returning function pointers nest through the method reader too.
    Bytes fnptrs;
    // Each round is a function pointer with no parameters whose return type is the next round,
    // ending in void. The depth count must be passed on through the method signature reader;
    // restarting it there would let all 200 levels through.
    for (int i = 0; i < 200; i++) {
        fnptrs.push_back(0x1b);
        fnptrs.push_back(0x00);
        fnptrs.push_back(0x00);
    }
    fnptrs.push_back(0x01);
    Error error;
    EXPECT_EQ(parse(fnptrs, error.get()), nullptr);
    EXPECT_EQ(error.message(), "Signature nested deeper than 64 levels");
}

TEST(TypeSignature, EndPointerFollowsTheType)
{
    images();
    Error error;
    // Two bytes of modifier and five of array shape make seven. The last byte lies within the
    // given bounds but belongs to whatever follows, so it must be neither read as part of the type
    // nor reported as an error.
    Bytes bytes = {0x1f, 0x05, 0x14, 0x08, 0x01, 0x00, 0x00, 0xAA};
    const char *begin = reinterpret_cast<const char *>(bytes.data());
    const char *end = nullptr;
    VornType *t = vorn_metadata_parse_type_bounded(images().image, nullptr, 0, true, begin, begin + bytes.size(), &end, error.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(end, begin + 7);
    vorn_metadata_free_type(t);
}

TEST(TypeSignature, GenericArgumentListsFromBlobs)
{
    images();
    Error error;
    Bytes args = {0x08, 0x0e};
    const char *begin = reinterpret_cast<const char *>(args.data());
    // The blob holds only the argument types; the count 2 comes from the caller.
    VornGenericInst *inst = vorn_metadata_parse_generic_inst_bounded(images().image, nullptr, 2, begin, begin + 2, nullptr, error.get());
    ASSERT_NE(inst, nullptr);
    VornType *list[2] = {const_cast<VornType *>(builtin(VORN_TYPE_I4, false)), const_cast<VornType *>(builtin(VORN_TYPE_STRING, false))};
    // Parsed lists go through the same interning as lists built in memory, so the two must be one
    // object.
    EXPECT_EQ(inst, vorn_metadata_get_generic_inst(2, list));
    Error failed;
    // Asking for a third argument from a two-byte blob must fail at the given end and not read
    // past it.
    EXPECT_EQ(vorn_metadata_parse_generic_inst_bounded(images().image, nullptr, 3, begin, begin + 2, nullptr, failed.get()), nullptr);
    EXPECT_EQ(failed.code(), VORN_ERROR_BAD_IMAGE);
}

TEST(TypeSignature, FreeLeavesSharedRecordsAlone)
{
    const Images &im = images();
    // Callers may free a type without knowing where it came from, so for table and class records
    // the call has to do nothing. The checks that follow use the table again to show it is intact.
    vorn_metadata_free_type(const_cast<VornType *>(builtin(VORN_TYPE_I4, false)));
    vorn_metadata_free_type(m_class_get_byval_arg(im.list));
    EXPECT_EQ(builtin(VORN_TYPE_I4, false)->type, VORN_TYPE_I4);
    Error error;
    // A type that has a shared twin maps to it, and a class record maps to itself. A pinned type
    // has no twin, so the answer is null and the caller must keep its own record.
    EXPECT_EQ(vorn_metadata_get_shared_type(parse({0x10, 0x0e}, error.get())), builtin(VORN_TYPE_STRING, true));
    VornType *widget = m_class_get_byval_arg(im.widget);
    EXPECT_EQ(vorn_metadata_get_shared_type(widget), widget);
    VornType *pinned = parse({0x45, 0x08}, error.get());
    EXPECT_EQ(vorn_metadata_get_shared_type(pinned), nullptr);
}

// The parser accepts 64 modifiers, so inflation and copies that join two lists must take them:
// a list of 64 inflates, lists of two images join into one of 128, and joins past what a list
// can count keep the first 255.
TEST(TypeSignature, FullModifierListsInflateAndJoin)
{
    const Images &im = images();
    auto with_mods = [](int n, uint8_t coded_type, uint8_t element) {
        Bytes bytes;
        for (int i = 0; i < n; i++) {
            bytes.push_back(0x20);
            bytes.push_back(coded_type);
        }
        bytes.push_back(element);
        return bytes;
    };
    Error error;
    VornType *here = parse(with_mods(64, typeref_index(kObjectRef), 0x08), error.get());
    VornType *there = parse(with_mods(64, typedef_index(0x02000002), 0x0a), error.get(), false, nullptr, im.corlib);
    ASSERT_NE(here, nullptr) << error.message();
    ASSERT_NE(there, nullptr) << error.message();

    // The type holds no type parameter, so this context replaces nothing; what is tested is that
    // inflation carries a full modifier list along.
    VornType *arg = &im.widget->byval_arg;
    VornGenericContext context{};
    context.class_inst = vorn_metadata_get_generic_inst(1, &arg);
    VornType *inflated = vorn_class_inflate_generic_type_checked(here, &context, error.get());
    ASSERT_TRUE(is_ok(&error.error)) << error.message();
    ASSERT_NE(inflated, nullptr);
    EXPECT_EQ(vorn_type_custom_modifier_count(inflated), 64);

    // The element comes from the first argument, int32 here, and only the modifiers come from the
    // second: 64 + 64 = 128.
    VornType *joined = vorn_metadata_type_dup_with_cmods(nullptr, here, there);
    EXPECT_EQ(joined->type, VORN_TYPE_I4);
    EXPECT_EQ(vorn_type_custom_modifier_count(joined), 128);
    // A type and its own copy are distinct records, so their lists join.
    VornType *joined_copy = vorn_metadata_type_dup(nullptr, joined);
    // 128 + 128 = 256 is one more than a list can count, so the join stops at 255; a count that
    // wrapped would come out as 0.
    VornType *twice = vorn_metadata_type_dup_with_cmods(nullptr, joined, joined_copy);
    EXPECT_EQ(vorn_type_custom_modifier_count(twice), 255);
    VornType *here_copy = vorn_metadata_type_dup(nullptr, here);
    VornType *inline_twice = vorn_metadata_type_dup_with_cmods(nullptr, here, here_copy);
    VornType *inline_twice_copy = vorn_metadata_type_dup(nullptr, inline_twice);
    // The same overflow for lists that name a single image, which are joined inline: 64 doubles to
    // 128, and doubling again is cut to 255.
    VornType *inline_four_times = vorn_metadata_type_dup_with_cmods(nullptr, inline_twice, inline_twice_copy);
    EXPECT_EQ(vorn_type_custom_modifier_count(inline_twice), 128);
    EXPECT_EQ(vorn_type_custom_modifier_count(inline_four_times), 255);
    // The copies were made without an image, so the test owns them. here and there came from
    // pooled parses and are left alone.
    for (VornType *t : {inflated, joined, joined_copy, twice, here_copy, inline_twice, inline_twice_copy, inline_four_times})
        vorn_metadata_free_type(t);
}

TEST(TypeSignature, CopiesCarryModifiers)
{
    images();
    Error error;
    VornType *with_mod = parse({0x20, 0x05, 0x0f, 0x08}, error.get(), true);
    ASSERT_NE(with_mod, nullptr);
    VornType *copy = vorn_metadata_type_dup(nullptr, with_mod);
    // The copy is deep: it has its own pointer target, since both records are freed on their own
    // below and a shared target would be freed twice.
    EXPECT_NE(copy->data.type, with_mod->data.type);
    EXPECT_EQ(vorn_type_get_cmods(copy)->count, 1);
    EXPECT_EQ(vorn_type_get_cmods(copy)->modifiers[0].token, 0x01000001u);
    VornType plain{};
    plain.type = VORN_TYPE_OBJECT;
    // plain lives on the stack and has no modifiers, so the result takes its kind from plain and
    // its whole list from with_mod.
    VornType *carried = vorn_metadata_type_dup_with_cmods(nullptr, &plain, with_mod);
    EXPECT_EQ(carried->type, VORN_TYPE_OBJECT);
    EXPECT_EQ(vorn_type_get_cmods(carried)->count, 1);
    // Two inline lists of one image concatenate: the copy's own first.
    VornType *other = parse({0x1f, 0x09, 0x08}, error.get(), true);
    VornType *both = vorn_metadata_type_dup_with_cmods(nullptr, other, with_mod);
    VornCmodList *cmods = vorn_type_get_cmods(both);
    ASSERT_EQ(cmods->count, 2);
    EXPECT_EQ(cmods->modifiers[0].token, 0x01000002u);
    EXPECT_EQ(cmods->modifiers[1].token, 0x01000001u);
    for (VornType *t : {with_mod, copy, carried, other, both})
        vorn_metadata_free_type(t);
}

} // namespace

// The type system's own lookup rejects rows past the end of the TypeDef and TypeRef tables.
TEST(TypeSignature, TokensPastTheirTableAreBadImages)
{
    images();
    // 0x40 has tag 0 and row 16, a TypeDef token; 0x41 has tag 1 and row 16, a TypeRef token. The
    // two messages print their tokens differently, the first without a leading zero, and are
    // compared exactly.
    struct Case {
        Bytes bytes;
        const char *message;
    } cases[] = {
        {{0x12, 0x40}, "Invalid typedef token 2000010"},
        {{0x11, 0x41}, "Invalid typeref token 01000010"},
    };
    for (Case &c : cases) {
        for (bool transient : {false, true}) {
            Error error;
            EXPECT_EQ(parse(c.bytes, error.get(), transient), nullptr) << c.message;
            EXPECT_EQ(error.code(), VORN_ERROR_BAD_IMAGE) << c.message;
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

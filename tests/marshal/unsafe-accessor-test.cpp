// Unsafe accessors: the body for each accessor kind, and the message of the throw for each
// misuse shape.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "checker-support.h"
#include "marshal-fixture.h"
#include "marshal/bodies/object-bodies.h"
#include "marshal/wrappers/unsafe-accessor.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/il/opcodes.h"

namespace {

using marshal_fixture::fixture_method;

// Builds unsafe-accessor wrappers for extern methods of the fixture class Accessors and inspects
// the IL they end up with. Two tests pass combinations that cannot be bound and read the exception
// back through thrown_by, which turns a leading newobj and its wrapper data into a Thrown. The
// third compares complete opcode lists of wrappers that do reach a member. Every test calls
// marshal_fixture::start before it looks up a fixture method.
struct Thrown {
    std::string klass, message;
};

// The exception class and message of a body that starts with a throw, or empty strings.
Thrown thrown_by(VornMethod *w)
{
    // An empty body, or one that starts with another opcode, gives two empty strings. The caller's
    // comparison then fails with a readable mismatch, and slots that may not exist are not read.
    std::vector<int> ops = il_check::opcodes(w);
    if (ops.empty() || ops.front() != VORN_CEE_NEWOBJ)
        return {};
    // Slot 1 is where a wrapper's information record goes, so the data of the body itself starts
    // at 2: first the constructor that newobj names, then the message. The two indices depend on
    // the order in which the body registers its data.
    auto *ctor = static_cast<VornMethod *>(vorn_method_get_wrapper_data(w, 2));
    auto *msg = static_cast<const char *>(vorn_method_get_wrapper_data(w, 3));
    return {ctor->klass->name, msg ? msg : ""};
}

// A misuse does not make the wrapper request fail. A wrapper still comes back, and the error is a
// throw in its body, so the test reads IL instead of checking for a null result.
TEST(UnsafeAccessor, MisuseMessagePerShape)
{
    marshal_fixture::start();
    struct Case {
        const char *accessor;
        // A plain int, so that the last row can pass 9, a value the accessor rejects as an invalid
        // kind.
        int kind;
        // Null means that no member name is given, as a constructor accessor requires: Make with
        // the name "Other" is refused for having one.
        const char *member;
        const char *exception, *message;
    } cases[] = {
        {"StructField", UNSAFE_ACCESSOR_FIELD, "x", "BadImageFormatException", "Invalid usage of UnsafeAccessorAttribute."},
        {"WrongType", UNSAFE_ACCESSOR_FIELD, "hidden", "MissingFieldException",
         "No 'hidden' in 'Secret'. Or the type of 'hidden' doesn't match"},
        {"FieldRef", UNSAFE_ACCESSOR_FIELD, "counter", "MissingFieldException",
         "UnsafeAccessorKind does not match expected static modifier on field 'counter' in 'Secret'"},
        {"FieldRef", UNSAFE_ACCESSOR_STATIC_FIELD, "hidden", "MissingFieldException",
         "UnsafeAccessorKind does not match expected static modifier on field 'hidden' in 'Secret'"},
        {"CallHidden", UNSAFE_ACCESSOR_METHOD, "Nope", "MissingMethodException", "Could not find Nope"},
        {"CallStatic", UNSAFE_ACCESSOR_STATIC_METHOD, "Hidden", "MissingMethodException", "Could not find Hidden"},
        {"NoParams", UNSAFE_ACCESSOR_METHOD, "Hidden", "BadImageFormatException", "Invalid usage of UnsafeAccessorAttribute."},
        {"Make", UNSAFE_ACCESSOR_CTOR, "Other", "BadImageFormatException", "Invalid UnsafeAccessorAttribute for constructor."},
        {"NoParams", UNSAFE_ACCESSOR_CTOR, nullptr, "BadImageFormatException", "Invalid usage of UnsafeAccessorAttribute."},
        {"CallHidden", UNSAFE_ACCESSOR_CTOR, nullptr, "MissingMethodException", "Could not find constructor"},
        {"NotStatic", UNSAFE_ACCESSOR_FIELD, "hidden", "BadImageFormatException", "UnsafeAccessor_NonStatic"},
        {"GenericOne", UNSAFE_ACCESSOR_FIELD, "hidden", "BadImageFormatException", "UnsafeAccessor_Generics"},
        {"FieldRef", 9, "hidden", "BadImageFormatException", "UnsafeAccessor_InvalidKindValue"},
    };
    for (const Case &c : cases) {
        // Each case needs its own extern method: the wrapper is cached per method.
        VornMethod *model = fixture_method("Accessors", c.accessor);
        ASSERT_NE(model, nullptr) << c.accessor;
        vorn_method_signature(model); // loaded before the record is copied
        // FieldRef appears with three kinds, so without a copy the second row would get the
        // wrapper cached for the first. The size is that of VornMethodPInvoke because an extern
        // method's record is larger than the plain VornMethod the pointer type suggests.
        auto *m = static_cast<VornMethod *>(calloc(1, sizeof(VornMethodPInvoke)));
        memcpy(m, model, sizeof(VornMethodPInvoke));
        VornMethod *w = vorn_marshal_get_unsafe_accessor_wrapper(m, c.kind, c.member);
        std::string what = std::string(c.accessor) + "/" + std::to_string(c.kind);
        // A body that only throws must still be valid IL.
        il_check::Result r = il_check::check(w, marshal_fixture::helper_effect);
        EXPECT_TRUE(r.ok()) << what << "\n" << r.text();
        Thrown t = thrown_by(w);
        EXPECT_EQ(t.klass, c.exception) << what;
        EXPECT_EQ(t.message, c.message) << what;
    }
}

// A target class that cannot be loaded has no members to find: the throw names its load error.
TEST(UnsafeAccessor, ATargetThatFailsToLoadIsNamedInTheThrow)
{
    marshal_fixture::start();
    struct Case {
        const char *accessor;
        int kind;
        const char *member;
        const char *prefix;
    } cases[] = {
        {"CallBroken", UNSAFE_ACCESSOR_METHOD, "Hidden", "Could not find Hidden due to: "},
        {"MakeBroken", UNSAFE_ACCESSOR_CTOR, nullptr, "Could not find constructor due to: "},
    };
    for (const Case &c : cases) {
        VornMethod *m = fixture_method("Accessors", c.accessor);
        ASSERT_NE(m, nullptr) << c.accessor;
        VornMethod *w = vorn_marshal_get_unsafe_accessor_wrapper(m, c.kind, c.member);
        Thrown t = thrown_by(w);
        EXPECT_EQ(t.klass, "MissingMethodException") << c.accessor;
        // Searching backwards from position 0 can match only at the start, so 0 means that the
        // message begins with the prefix. The size check below then proves that some load error
        // text follows it.
        EXPECT_EQ(t.message.rfind(c.prefix, 0), 0u) << c.accessor << ": " << t.message;
        EXPECT_GT(t.message.size(), strlen(c.prefix)) << c.accessor;
    }
}

// The fixture methods are used directly here. The misuse test builds wrappers only for copies, so
// it leaves nothing cached for these methods.
TEST(UnsafeAccessor, BodiesReachTheMember)
{
    marshal_fixture::start();
    struct Case {
        const char *accessor;
        int kind;
        const char *member;
        // The whole body in order. CallStatic begins with ldarg.1 because its first parameter only
        // names the target type and is not passed on, while CallHidden passes argument 0 as the
        // instance.
        std::vector<int> ops;
    } cases[] = {
        {"FieldRef", UNSAFE_ACCESSOR_FIELD, "hidden", {VORN_CEE_LDARG_0, VORN_CEE_LDFLDA, VORN_CEE_RET}},
        {"CallHidden", UNSAFE_ACCESSOR_METHOD, "Hidden", {VORN_CEE_LDARG_0, VORN_CEE_LDARG_1, VORN_CEE_CALLVIRT, VORN_CEE_RET}},
        {"CallStatic", UNSAFE_ACCESSOR_STATIC_METHOD, "StaticHidden", {VORN_CEE_LDARG_1, VORN_CEE_CALL, VORN_CEE_RET}},
        {"Make", UNSAFE_ACCESSOR_CTOR, nullptr, {VORN_CEE_LDARG_0, VORN_CEE_NEWOBJ, VORN_CEE_RET}},
    };
    for (const Case &c : cases) {
        VornMethod *m = fixture_method("Accessors", c.accessor);
        VornMethod *w = vorn_marshal_get_unsafe_accessor_wrapper(m, c.kind, c.member);
        il_check::Result r = il_check::check(w, marshal_fixture::helper_effect);
        EXPECT_TRUE(r.ok()) << c.accessor << "\n" << r.text();
        EXPECT_EQ(il_check::opcodes(w), c.ops) << c.accessor;
        EXPECT_EQ(w, vorn_marshal_get_unsafe_accessor_wrapper(m, c.kind, c.member));
        // The members reached are not accessible to the accessor's class, so the body has to be
        // exempt from visibility checks.
        EXPECT_EQ(w->skip_visibility, 1);
        VornWrapperInfo *info = vorn_marshal_get_wrapper_info(w);
        EXPECT_EQ(info->subtype, WRAPPER_SUBTYPE_UNSAFE_ACCESSOR);
        EXPECT_EQ(info->d.unsafe_accessor.kind, c.kind);
    }
}

} // namespace

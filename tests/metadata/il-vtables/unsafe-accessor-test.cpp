// UnsafeAccessor targets: methods found by name and signature through the MethodDef rows (before
// the class's method table exists) and through the method table, overloads told apart by their
// modifiers, modifier-only overloads without an exact match reported as ambiguous, vararg
// requests, parents not searched, generic instances answered with the instance's own method,
// and classes with a recorded failure. Requested signatures are those of Ua.Wanted's methods.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/class/loader.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/class/unsafe-accessor.h"
#include "vtables-fixture.h"

using namespace vt_test;

namespace {

VornClass *ua(const char *name) { return fix("Ua", name); }

// Passes a null method through as a null signature, so a failed name lookup reaches the caller as
// null. An error while reading the signature fails the test but does not end it.
VornMethodSignature *signature_of(VornMethod *m)
{
    VornError error;
    error_init(&error);
    VornMethodSignature *sig = m ? vorn_method_signature_checked_slow(m, &error) : nullptr;
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    return sig;
}

VornMethodSignature *wanted(const char *name) { return signature_of(method_named(ua("Wanted"), name)); }

// The outcome of one lookup, held in strings of its own so that it outlives the error record it
// was read from.
struct Lookup {
    VornMethod *found;
    std::string error_message;
    int error_code;
    // Namespace and name joined by a dot, or empty when the lookup set no error.
    std::string exception;
};

// The first class is the one searched. The last is the context the result belongs to, and differs
// from the first only for generic instances. A miss leaves found null with an empty message, which
// is how tests tell it from a real error.
Lookup find(VornClass *klass, const char *name, VornMethodSignature *sig, VornClass *from)
{
    VornError error;
    error_init(&error);
    Lookup result{vorn_unsafe_accessor_find_method(klass, name, sig, from, &error), "", 0, ""};
    if (!is_ok(&error)) {
        result.error_message = vorn_error_get_message(&error) ? vorn_error_get_message(&error) : "";
        result.error_code = vorn_error_get_error_code(&error);
        const char *space = vorn_error_get_exception_name_space(&error);
        const char *exception = vorn_error_get_exception_name(&error);
        result.exception = std::string(space ? space : "") + "." + (exception ? exception : "");
    }
    // Cleanup has to come after the strings above have been copied out, since the message is read
    // from this record.
    vorn_error_cleanup(&error);
    return result;
}

TEST(UnsafeAccessor, FindsAMethodByNameAndSignatureInRowsAndInTheMethodTable)
{
    VornClass *k = ua("K");
    // The pass over the rows has to come first: once the method table is set up, the lookup can no
    // longer be made to start from the rows. Both passes must give the same answers.
    for (bool methods_set_up : {false, true}) {
        if (methods_set_up)
            vorn_class_setup_methods(k);
        ASSERT_EQ(k->methods != nullptr, methods_set_up);
        Lookup hit = find(k, "Secret", wanted("Int"), k);
        EXPECT_EQ(hit.error_message, "");
        ASSERT_NE(hit.found, nullptr);
        EXPECT_STREQ(hit.found->name, "Secret");
        EXPECT_EQ(hit.found->klass, k);
        // A null name is an ordinary miss, not an error. The cast gives the list a single element
        // type, as a bare nullptr would not match the string literals.
        for (const char *name : {"Missing", "Other", static_cast<const char *>(nullptr)}) {
            Lookup miss = find(k, name, wanted("Int"), k);
            EXPECT_EQ(miss.found, nullptr) << (name ? name : "(no name)");
            EXPECT_EQ(miss.error_message, "") << (name ? name : "(no name)");
        }
    }
}

// The requested signature fits the overloads only when modifiers are ignored, and it fits more
// than one. The lookup must then report an error instead of picking one, both from the rows and
// from the method table.
TEST(UnsafeAccessor, ModifierOnlyOverloadsWithoutAnExactMatchAreAmbiguous)
{
    VornClass *dups = ua("Dups");
    for (bool methods_set_up : {false, true}) {
        if (methods_set_up)
            vorn_class_setup_methods(dups);
        Lookup result = find(dups, "Dup", wanted("Str"), dups);
        EXPECT_EQ(result.found, nullptr);
        // The error code is the generic one, so the kind of exception is carried by its namespace
        // and name, which are checked separately.
        EXPECT_EQ(result.error_code, VORN_ERROR_GENERIC);
        EXPECT_EQ(result.exception, "System.Reflection.AmbiguousMatchException");
        EXPECT_NE(result.error_message.find("Ambiguity in binding of UnsafeAccessorAttribute."), std::string::npos)
            << result.error_message;
    }
}

TEST(UnsafeAccessor, ParentsAreNotSearchedAndConstructorsAreFoundByName)
{
    VornClass *derived = ua("Derived");
    // A method that exists only on the parent is a plain miss: null, with no error set.
    Lookup inherited = find(derived, "Inherited", wanted("None"), derived);
    EXPECT_EQ(inherited.found, nullptr);
    EXPECT_EQ(inherited.error_message, "");
    VornError error;
    error_init(&error);
    // The constructor lookup takes no name. The signature alone selects among the methods called
    // .ctor.
    VornMethod *ctor = vorn_unsafe_accessor_find_ctor(derived, wanted("Int"), derived, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    ASSERT_NE(ctor, nullptr);
    EXPECT_STREQ(ctor->name, ".ctor");
    EXPECT_EQ(ctor->klass, derived);
    vorn_error_cleanup(&error);
}

// A vararg call site: the target's fixed parameters, the sentinel, then the extra ones.
VornMethodSignature *vararg_call_site(VornMethodSignature *target, std::vector<VornType *> extra)
{
    // With one fixed parameter and one extra the count is 2 and the sentinel position 1, the index
    // of the first extra argument.
    size_t count = target->param_count + extra.size();
    // The parameter pointers sit directly behind the header in one block, so the size includes
    // count of them. The caller releases the block with vorneg_g_free.
    auto *sig = static_cast<VornMethodSignature *>(
        vorneg_malloc0(sizeof(VornMethodSignature) + sizeof(VornType *) * count));
    // Copies the header alone, including the calling convention. It must precede the two
    // assignments below, which replace the target's count and sentinel position.
    memcpy(static_cast<void *>(sig), target, sizeof(VornMethodSignature));
    sig->param_count = static_cast<uint16_t>(count);
    sig->sentinelpos = static_cast<int16_t>(target->param_count);
    for (uint16_t i = 0; i < target->param_count; ++i)
        sig->params[i] = target->params[i];
    for (size_t i = 0; i < extra.size(); ++i)
        sig->params[target->param_count + i] = extra[i];
    return sig;
}

TEST(UnsafeAccessor, VarargRequestsMatchTheTargetsFixedParameters)
{
    VornClass *k = ua("K");
    VornMethod *log = method_named(k, "Log");
    VornMethodSignature *target = signature_of(log);
    ASSERT_NE(target, nullptr);
    // Without this convention on the target, the test would not exercise vararg matching at all.
    ASSERT_EQ(target->call_convention, VORN_CALL_VARARG);
    VornMethodSignature *request = vararg_call_site(target, {&core("System", "Int32")->byval_arg});
    Lookup result = find(k, "Log", request, k);
    EXPECT_EQ(result.error_message, "");
    EXPECT_EQ(result.found, log);
    vorneg_g_free(request);
}

TEST(UnsafeAccessor, GenericInstanceAnswersWithItsOwnMethodAtTheSameIndex)
{
    VornClass *g = ua("G`1");
    VornClass *inst = instance(g, {core("System", "String")});
    // The definition is searched but the instance is passed as context, so the method found must
    // belong to the instance and not to the definition.
    Lookup result = find(g, "B", wanted("Int"), inst);
    EXPECT_EQ(result.error_message, "");
    ASSERT_NE(result.found, nullptr);
    EXPECT_EQ(result.found->klass, inst);
    EXPECT_STREQ(result.found->name, "B");
}

TEST(UnsafeAccessor, ClassWithARecordedFailureGivesATypeLoadError)
{
    // The failure stays on the class once recorded, so this test uses a class of its own that no
    // other test here looks up.
    VornClass *k = cls("VtRaw", "Raw", "FailedAccessor");
    // The methods are set up before the failure is recorded, so the lookup fails because of that
    // record and not for want of a method table.
    vorn_class_setup_methods(k);
    vorn_class_set_type_load_failure(k, "gone");
    Lookup result = find(k, "M", wanted("None"), k);
    EXPECT_EQ(result.found, nullptr);
    EXPECT_EQ(result.error_code, VORN_ERROR_TYPE_LOAD);
    EXPECT_NE(result.error_message.find("Could not find method 'M' due to a type load error: gone"), std::string::npos)
        << result.error_message;
}

} // namespace

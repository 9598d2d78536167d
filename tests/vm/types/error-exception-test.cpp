// Converting error records into managed exceptions on the core library's classes: the class
// and constructor chosen for each code (constructor stand-ins log their texts), the type-load
// and verification special cases, the fallback when the exception itself cannot be built (a
// message larger than the heap, a type system that cannot name a class), and that the handle
// frame is closed and the record cleaned afterwards. Refusals of the exception object itself run
// on a full heap, in children of their own (refusals/).
#include <cstring>
#include <string>
#include <vector>

#include "eglib/gmem.h"
#include "eglib/gstr.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-members-query.h"
#include "metadata/errors/error-callbacks.h"
#include "metadata/types/method-full-name.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/type-names.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm-types-fixture.h"
#include "vm/exceptions/error-exception.h"
#include "vm/exceptions/exception.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/string.h"
#include "invoke-standins.h"

namespace vm_test {
namespace {

// OutOfMemoryException is not in this list, so creating one leaves the constructor log unchanged.
// Tests of the out-of-memory fallback rely on that when they expect an empty log.
const char *const kLoggedExceptions[][2] = {
    {"System", "MissingMethodException"},    {"System", "MissingFieldException"},
    {"System.IO", "FileNotFoundException"},  {"System", "BadImageFormatException"},
    {"System", "ArgumentException"},         {"System", "ArgumentNullException"},
    {"System", "ArgumentOutOfRangeException"}, {"System", "NotSupportedException"},
    {"System", "InvalidProgramException"},   {"System", "MemberAccessException"},
    {"System", "TypeLoadException"},         {"System", "ExecutionEngineException"},
    {"System.Security", "VerificationException"},
};

// A null string gives "-" and an empty one gives "", so the expectations can tell a missing text
// from an empty one. The UTF-8 copy is freed once its bytes are in the result.
std::string text_of(VornString *string)
{
    char *text = string ? vorn_string_to_utf8(string) : nullptr;
    std::string result = text ? text : "-";
    vorneg_g_free(text);
    return result;
}

std::vector<std::string> &constructor_log()
{
    static std::vector<std::string> log;
    return log;
}

// Every constructor of the class logs "Name(a|b)", with "-" for a null text.
void log_constructors(const char *name_space, const char *name)
{
    VornClass *klass = corlib_class(name_space, name);
    ASSERT_NE(klass, nullptr) << name;
    // The iterator has to start at null, and each call moves it on until no method is left.
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter)) {
        if (strcmp(m->name, ".ctor") != 0)
            continue;
        int count = vorn_method_signature(m)->param_count;
        std::string label = name;
        invoke_standins::register_method(m, [label, count](void *, void **params, VornObject **, VornError *) {
            std::string entry = label + "(";
            for (int i = 0; i < count; i++)
                entry += std::string(i ? "|" : "") + text_of(static_cast<VornString *>(params[i]));
            constructor_log().push_back(entry + ")");
            return static_cast<VornObject *>(nullptr);
        });
    }
}

std::string class_of(VornObject *obj)
{
    if (!obj)
        return "<none>";
    VornClass *klass = vorn_object_get_class(obj);
    return std::string(klass->name_space) + "." + klass->name;
}

// The type system as registered, except that it cannot name classes.
char *no_name(VornClass *) { return nullptr; }

// Each test starts with a clear record, an empty log and no pre-allocated exception. Tests that
// want the out-of-memory fallback set their own object on the domain, and TearDown puts back what
// start-up had installed.
class ErrorConversion : public TypesTest {
protected:
    void SetUp() override
    {
        TypesTest::SetUp();
        for (const auto &exception : kLoggedExceptions)
            log_constructors(exception[0], exception[1]);
        // The log is shared by all tests in the process, so entries left by an earlier test are
        // dropped here.
        constructor_log().clear();
        error_init(&error_);
        // Start-up's pre-allocated exception goes back when the test ends.
        saved_out_of_memory_ = domain()->out_of_memory_ex;
        domain()->out_of_memory_ex = nullptr;
        // Runtime initialisation gives the root domain its empty string (a type-load failure's
        // assembly name when it has none).
        if (!domain()->empty_string) {
            Error error;
            domain()->empty_string = vorn_string_new_len_checked("", 0, error.get());
            ASSERT_TRUE(error.ok()) << error.message();
        }
    }
    void TearDown() override
    {
        domain()->out_of_memory_ex = saved_out_of_memory_;
        // This undoes fail_class_names. It runs after each test, also after those that left the
        // callbacks alone.
        vorn_metadata_install_error_callbacks();
        TypesTest::TearDown();
    }

    static VornDomain *domain() { return vorn_domain_get(); }

    // Converts error_, checks that the record was cleaned and the handle frame closed, and
    // answers the exception.
    VornObject *convert()
    {
        // The marks are taken directly around the conversion. Equal size and chunk mean that the
        // conversion closed its own handle frame and that no handle stays behind on this thread's
        // stack.
        VornHandleStackMark before{}, after{};
        vorn_stack_mark_record(nullptr, &before);
        VornObject *exc = vorn_error_convert_to_exception(&error_);
        vorn_stack_mark_record(nullptr, &after);
        // The conversion uses up the record and leaves the sentinel code in it. A test has to call
        // error_init before it sets error_ again.
        EXPECT_EQ(vorn_error_get_error_code(&error_), VORN_ERROR_CLEANUP_CALLED_SENTINEL);
        EXPECT_EQ(after.size, before.size);
        EXPECT_EQ(after.chunk, before.chunk);
        EXPECT_NE(exc, nullptr);
        return exc;
    }

    // A new OutOfMemoryException to stand in for the domain's pre-allocated one.
    VornObject *new_out_of_memory()
    {
        Error error;
        VornObject **exc = vorn_exception_new_by_name_msg(corlib(), "System", "OutOfMemoryException", nullptr, error.get());
        EXPECT_TRUE(error.ok()) << error.message();
        // The result is a handle, a pointer to a slot that holds the object, and the helper
        // answers the object itself.
        return *exc;
    }

    // Registers a copy of the type-system table that cannot name classes.
    void fail_class_names()
    {
        // Only the two functions that name classes change; the other entries of the copied table
        // keep working.
        VornErrorTypeSystemCallbacks failing = *vorn_error_type_system_callbacks();
        failing.class_full_name = no_name;
        failing.type_get_full_name = no_name;
        vorn_error_install_type_system_callbacks(&failing);
    }

    // The tests set this one record and convert() uses it up, which saves passing a record around.
    VornError error_;
    VornObject *saved_out_of_memory_ = nullptr;
};

// Exceptions built from a name and a message run the parameterless constructor and then get
// the message stored (message is the stored text, "-" for none); the others take their texts
// through the constructor.
struct CodeCase {
    const char *label;
    // The setters are lambdas without captures, so they fit a plain function pointer and each row
    // stays self-contained.
    void (*set)(VornError *);
    const char *exception;
    // This is the one expected log entry. An extra constructor call fails the comparison just as a
    // wrong argument does.
    const char *constructor;
    const char *message;
};

TEST_F(ErrorConversion, EachCodeBuildsItsException)
{
    // Some rows show texts that move or get lost. The text given to argument_null never reaches
    // the constructor, which gets only the parameter name. The out-of-range text goes in as the
    // second argument after a null. A lone surrogate cannot be formatted with %lc, so that message
    // ends up empty instead of failing the conversion. Code 77 belongs to no known case and is
    // reported by its number.
    const CodeCase cases[] = {
        {"missing_method",
         [](VornError *e) {
             vorn_error_set_specific(e, VORN_ERROR_MISSING_METHOD, vorneg_strdup("no method"));
             vorn_error_set_first_argument(e, "M");
         },
         "System.MissingMethodException", "MissingMethodException(no method|M)", "-"},
        {"missing_field", [](VornError *e) { vorn_error_set_error(e, VORN_ERROR_MISSING_FIELD, "no field"); },
         "System.MissingFieldException", "MissingFieldException(no field)", "-"},
        {"file_not_found", [](VornError *e) { vorn_error_set_error(e, VORN_ERROR_FILE_NOT_FOUND, "gone"); },
         "System.IO.FileNotFoundException", "FileNotFoundException(gone)", "-"},
        {"bad_image", [](VornError *e) { vorn_error_set_error(e, VORN_ERROR_BAD_IMAGE, "bad"); },
         "System.BadImageFormatException", "BadImageFormatException(bad)", "-"},
        {"argument", [](VornError *e) { vorn_error_set_argument(e, "p", "wrong"); }, "System.ArgumentException",
         "ArgumentException(wrong|p)", "-"},
        {"argument_null", [](VornError *e) { vorn_error_set_argument_null(e, "p", "ignored"); },
         "System.ArgumentNullException", "ArgumentNullException(p)", "-"},
        {"argument_out_of_range",
         [](VornError *e) { vorn_error_set_error(e, VORN_ERROR_ARGUMENT_OUT_OF_RANGE, "range"); },
         "System.ArgumentOutOfRangeException", "ArgumentOutOfRangeException(-|range)", "-"},
        {"generic", [](VornError *e) { vorn_error_set_not_supported(e, "nope %d", 2); }, "System.NotSupportedException",
         "NotSupportedException()", "nope 2"},
        {"invalid_program", [](VornError *e) { vorn_error_set_invalid_program(e, "il"); },
         "System.InvalidProgramException", "InvalidProgramException()", "il"},
        {"invalid_program_incomplete",
         [](VornError *e) { vorn_error_set_invalid_program(e, "%lc", wint_t(0xD800)); },
         "System.InvalidProgramException", "InvalidProgramException()", ""},
        {"member_access", [](VornError *e) { vorn_error_set_member_access(e, "private"); },
         "System.MemberAccessException", "MemberAccessException()", "private"},
        {"type_load_message_only", [](VornError *e) { vorn_error_set_error(e, VORN_ERROR_TYPE_LOAD, "just text"); },
         "System.TypeLoadException", "TypeLoadException()", "just text"},
        {"generic_without_names", [](VornError *e) { vorn_error_set_generic_error(e, nullptr, nullptr, "x"); },
         "System.ExecutionEngineException",
         "ExecutionEngineException()",
         "VornError with generic error but no exception name was supplied"},
        {"unknown_code", [](VornError *e) { vorn_error_set_error(e, 77, "strange"); },
         "System.ExecutionEngineException", "ExecutionEngineException()", "Invalid error-code 77"},
    };
    for (const CodeCase &c : cases) {
        SCOPED_TRACE(c.label);
        constructor_log().clear();
        // The conversion of the previous row left the sentinel in the record, so it has to be
        // initialised before the next setter runs.
        error_init(&error_);
        c.set(&error_);
        auto *exc = reinterpret_cast<VornException *>(convert());
        // The exception starts with its object header, so &exc->object is the same address as exc.
        EXPECT_EQ(class_of(&exc->object), c.exception);
        EXPECT_EQ(constructor_log(), std::vector<std::string>{c.constructor});
        EXPECT_EQ(text_of(exc->message), c.message);
    }
}

TEST_F(ErrorConversion, ClearRecordGivesNullAndStaysClear)
{
    // This calls the conversion directly: convert() expects an exception and a cleaned record,
    // while a clear record gives null and must not be turned into a cleaned one.
    EXPECT_EQ(vorn_error_convert_to_exception(&error_), nullptr);
    EXPECT_TRUE(is_ok(&error_));
}

TEST_F(ErrorConversion, TypeLoadWithNamesUsesTwoStringConstructor)
{
    // The two names reach the constructor, while the formatted message is stored in the exception
    // after the constructor has run. That is why the log shows only the names.
    vorn_error_set_type_load_name(&error_, vorneg_strdup("Ns.Missing"), vorneg_strdup("OtherAsm"), "not found %d", 9);
    auto *exc = reinterpret_cast<VornException *>(convert());
    EXPECT_EQ(class_of(&exc->object), "System.TypeLoadException");
    EXPECT_EQ(constructor_log(), std::vector<std::string>{"TypeLoadException(Ns.Missing|OtherAsm)"});
    EXPECT_EQ(text_of(exc->message), "not found 9");
}

TEST_F(ErrorConversion, TypeLoadFromClassUsesItsFullNameAndEmptyAssembly)
{
    // The null message leaves the message field of the exception null. The assembly name is an
    // empty string and not null, since the log would show "-" for null. It comes from the domain's
    // empty string that SetUp provides.
    vorn_error_set_type_load_class(&error_, fixture_class("Plain"), nullptr);
    auto *exc = reinterpret_cast<VornException *>(convert());
    EXPECT_EQ(constructor_log(), std::vector<std::string>{"TypeLoadException(Vm.Plain|)"});
    EXPECT_EQ(exc->message, nullptr); // no message to store
}

TEST_F(ErrorConversion, ClassFailureGivesItsTypeLoadExceptionAndLoadedClassesNone)
{
    // A class without a failure gives null and not an empty exception.
    EXPECT_EQ(vorn_class_get_exception_for_failure(fixture_class("Plain")), nullptr);
    VornClass *failed = fixture_class("RefFieldInClass");
    ASSERT_NE(failed, nullptr);
    // The failed initialisation is what stores the failure on the class, so it has to come before
    // the question for the exception.
    EXPECT_FALSE(vorn_class_init_internal(failed));
    const char *message = "Type Vm.RefFieldInClass is not a ByRefLike type so ref field, 'target', is invalid";
    for (int round = 0; round < 2; round++) { // the stored failure stays for the next caller
        // The log is cleared in each round, so a single entry shows that the exception is built
        // anew from the stored failure each time.
        constructor_log().clear();
        auto *exc = reinterpret_cast<VornException *>(vorn_class_get_exception_for_failure(failed));
        ASSERT_NE(exc, nullptr);
        EXPECT_EQ(class_of(&exc->object), "System.TypeLoadException");
        EXPECT_EQ(constructor_log(), std::vector<std::string>{"TypeLoadException(Vm.RefFieldInClass|)"});
        EXPECT_EQ(text_of(exc->message), message);
    }
}

TEST_F(ErrorConversion, TypeLoadNameFailureBecomesOutOfMemory)
{
    domain()->out_of_memory_ex = new_out_of_memory();
    vorn_error_set_type_load_class(&error_, fixture_class("Plain"), "m");
    // The names are broken last, so that the fallback object and the error record are still made
    // normally. The class is named during the conversion, which then fails before any
    // TypeLoadException constructor runs, and the log stays empty.
    fail_class_names();
    EXPECT_EQ(convert(), domain()->out_of_memory_ex);
    EXPECT_TRUE(constructor_log().empty());
}

TEST_F(ErrorConversion, TypeLoadMessageStringFailureBecomesOutOfMemory)
{
    domain()->out_of_memory_ex = new_out_of_memory();
    // Only the message's string is larger than the collector grants: larger than the heap.
    std::string message(40u << 20, 'm');
    // 40 << 20 is 41943040 characters. A managed string takes two bytes for each, which makes 80
    // MiB against a heap of at most 64 MiB. The names "T" and "A" still fit, so the constructor
    // runs and is logged, and only storing the message fails. The half-built exception is then
    // dropped for the pre-allocated one.
    vorn_error_set_type_load_name(&error_, vorneg_strdup("T"), vorneg_strdup("A"), "%s", message.c_str());
    EXPECT_EQ(convert(), domain()->out_of_memory_ex);
    EXPECT_EQ(constructor_log(), std::vector<std::string>{"TypeLoadException(T|A)"});
}

TEST_F(ErrorConversion, OutOfMemoryIsThePreallocatedObjectEveryTime)
{
    VornObject *preallocated = new_out_of_memory();
    domain()->out_of_memory_ex = preallocated;
    vorn_error_set_out_of_memory(&error_, "first");
    VornObject *first = vorn_error_convert_to_exception(&error_);
    // The first conversion cleaned the record, so it is initialised again before the second error
    // goes in. Two different texts must still lead to the same object.
    error_init(&error_);
    vorn_error_set_out_of_memory(&error_, "second, different");
    VornObject *second = vorn_error_convert_to_exception(&error_);
    EXPECT_EQ(first, preallocated);
    EXPECT_EQ(second, first);

    // Without a pre-allocated one, a new one is made.
    domain()->out_of_memory_ex = nullptr;
    error_init(&error_);
    vorn_error_set_out_of_memory(&error_, "none pre-allocated");
    VornObject *made = convert();
    // The old object is still held in a local, so a different address proves that a new one was
    // made.
    EXPECT_NE(made, preallocated);
    EXPECT_EQ(class_of(made), "System.OutOfMemoryException");
}

TEST_F(ErrorConversion, VerificationMessageNamesClassAndMember)
{
    VornClass *klass = fixture_class("Plain");
    void *iter = nullptr;
    // A null iterator gives the first method of the class; the test needs some real method and
    // does not care which one.
    VornMethod *method = vorn_class_get_methods(klass, &iter);
    ASSERT_NE(method, nullptr);
    char *type_name = vorn_type_get_full_name(klass);
    char *member = vorn_method_full_name(method, true);
    // The expected text is built from the same naming functions. The prefix check further down
    // pins the literal form as well, so a fault shared by both sides would still show.
    std::string expected = std::string("Error in ") + type_name + ":" + member + " stack underflow";
    vorneg_g_free(type_name);
    vorneg_g_free(member);
    vorn_error_set_not_verifiable(&error_, method, "stack underflow");
    auto *exc = reinterpret_cast<VornException *>(convert());
    EXPECT_EQ(class_of(&exc->object), "System.Security.VerificationException");
    EXPECT_EQ(text_of(exc->message), expected);
    // The class name appears twice: once as the type, and once more inside the full name of the
    // method.
    EXPECT_EQ(expected.rfind("Error in Vm.Plain:Vm.Plain:", 0), 0u) << expected;

    error_init(&error_);
    // With neither a method nor a message, each of the three parts is written as "(null)" and the
    // conversion still gives an exception.
    vorn_error_set_not_verifiable(&error_, nullptr, nullptr);
    exc = reinterpret_cast<VornException *>(convert());
    EXPECT_EQ(text_of(exc->message), "Error in (null):(null) (null)");
}

TEST_F(ErrorConversion, VerificationNameFailureBecomesOutOfMemory)
{
    domain()->out_of_memory_ex = new_out_of_memory();
    VornClass *klass = fixture_class("Plain");
    void *iter = nullptr;
    // The record is set while names still work. The failure comes later, when the conversion looks
    // up the names for the message.
    vorn_error_set_not_verifiable(&error_, vorn_class_get_methods(klass, &iter), "x");
    fail_class_names();
    EXPECT_EQ(convert(), domain()->out_of_memory_ex);
}

TEST_F(ErrorConversion, ExceptionInstanceGivesTheObjectAndFreesItsHandle)
{
    VornObject *exc = new_out_of_memory();
    vorn_error_set_exception_instance(&error_, exc);
    // The handle is read before the conversion, because the conversion cleans the record that
    // holds it. Its target being null afterwards shows that the handle was freed, while the object
    // itself is handed to the caller.
    VornGCHandle handle = reinterpret_cast<VornErrorInternal &>(error_).exn.instance_handle;
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(vorn_gchandle_get_target_internal(handle), exc);
    EXPECT_EQ(vorn_error_convert_to_exception(&error_), exc);
    EXPECT_EQ(vorn_gchandle_get_target_internal(handle), nullptr);
}

TEST_F(ErrorConversion, PrepareReportsMissingObject)
{
    vorn_error_set_exception_instance(&error_, nullptr);
    VornHandleStackMark before{}, after{};
    vorn_stack_mark_record(nullptr, &before);
    // This record goes in without being initialised, so the call has to fill it in. It reports the
    // missing object here and not in error_, and the test then cleans up both records.
    VornError error_out;
    EXPECT_EQ(vorn_error_prepare_exception(&error_, &error_out), nullptr);
    vorn_stack_mark_record(nullptr, &after);
    EXPECT_EQ(vorn_error_get_error_code(&error_out), VORN_ERROR_OUT_OF_MEMORY);
    EXPECT_STREQ(reinterpret_cast<VornErrorInternal &>(error_out).full_message, "Could not allocate exception object");
    EXPECT_EQ(after.size, before.size);
    vorn_error_cleanup(&error_out);
    vorn_error_cleanup(&error_);
}

using ErrorConversionDeathTest = ErrorConversion;

TEST_F(ErrorConversionDeathTest, MisuseIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A record that has been cleaned must not be converted again; the first check expects that to
    // end the process.
    vorn_error_cleanup(&error_);
    EXPECT_DEATH(vorn_error_convert_to_exception(&error_), "error_code != VORN_ERROR_CLEANUP_CALLED_SENTINEL");

    VornErrorBoxed boxed{};
    // A boxed record is marked as living in a memory pool. Conversion cleans the record it is
    // given, so it accepts only records that are not boxed.
    boxed.error.error_code = VORN_ERROR_INVALID_PROGRAM;
    boxed.error.flags = VORN_ERROR_MEMPOOL_BOXED;
    // The expected text is a regular expression, so the brackets and stars of the assertion are
    // escaped.
    EXPECT_DEATH(vorn_error_convert_to_exception(reinterpret_cast<VornError *>(&boxed.error)),
                 "!is_boxed \\(\\(VornErrorInternal\\*\\)target_error\\)");
    // The conversions that die run in child processes, so here the record is still the cleaned one
    // and is made clear again for TearDown.
    error_init(&error_);
}

} // namespace
} // namespace vm_test

namespace vm_test {
namespace {

// The raise entries hand the exception (and the register state) to the installed callbacks;
// the stand-in callbacks end the child with 0 when they received what was raised.
VornException *const kRaised = reinterpret_cast<VornException *>(0x1000);
VornContext raised_at;

[[noreturn]] void raise_through(bool with_context)
{
    VornRuntimeExceptionHandlingCallbacks callbacks = *vorn_get_eh_callbacks();
    callbacks.raise_exception = [](VornException *ex) { _exit(ex == kRaised ? 0 : 1); };
    callbacks.raise_exception_with_ctx = [](VornException *ex, VornContext *ctx) {
        _exit(ex == kRaised && ctx == &raised_at ? 0 : 2);
    };
    vorn_install_eh_callbacks(&callbacks);
    // This raise ends the process, so the plain raise below runs only when no context was asked
    // for.
    if (with_context)
        vorn_raise_exception_with_context(kRaised, &raised_at);
    vorn_raise_exception(kRaised);
}

TEST_F(ErrorConversion, ThePublicRaiseEntriesReachTheInstalledCallbacks)
{
    // Each raise runs in a child that starts the test binary again, so the replaced callbacks
    // never reach the parent process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (bool with_context : {false, true})
        EXPECT_EXIT(raise_through(with_context), testing::ExitedWithCode(0), "") << with_context;
}

} // namespace
} // namespace vm_test

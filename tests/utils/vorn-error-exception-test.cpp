// Tests of converting error records into managed exceptions through the runtime-service
// double: the class and constructor chosen for each code, the type-load and verification
// special cases, the fallback when the exception itself cannot be built, and that the
// handle frame is closed and the record cleaned afterwards.
#include "utils/vorn-error-exception.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "eglib/gstr.h"
#include "runtime-services-double.h"

using namespace runtime_double;

namespace vorn_error_exception_test {

using Args = std::vector<std::optional<std::string>>;

// The fixture gives each test a freshly initialised record and keeps the last result in
// converted_, so a test can check which object came back as well as what was recorded about it.
class ErrorConversion : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        error_init(&error_);
    }
    // error_ is not cleaned here. Conversion leaves a set record cleaned, so a test that sets it
    // without converting it must clean it itself.
    void TearDown() override { reset(); }

    // Converts error_, checks the record was cleaned and every handle released, and answers
    // what the exception stands for.
    const ObjectInfo &convert() {
        // Kept in the member because several tests compare the pointer with domain_out_of_memory()
        // after this method returns.
        converted_ = vorn_error_convert_to_exception(&error_);
        // The sentinel also means the record cannot be set again until error_init has run on it.
        EXPECT_EQ(vorn_error_get_error_code(&error_), VORN_ERROR_CLEANUP_CALLED_SENTINEL);
        EXPECT_EQ(handle_stack_depth(), 0u);
        EXPECT_EQ(open_frames(), 0u);
        // Static, so the reference stays valid after return. A missing exception is then reported
        // once here, and the caller's comparisons run against empty data instead of a null
        // pointer.
        static const ObjectInfo none;
        if (!converted_) {
            ADD_FAILURE() << "no exception";
            return none;
        }
        return *info(converted_);
    }

    VornError error_;
    VornObject *converted_ = nullptr;
    // class_ is given the address of image_, so the two are kept together for the lifetime of the
    // fixture.
    FakeImage image_{"Widgets"};
    FakeClass class_{"Acme.Parts", "Gear", &image_};
};

// One row of the table: a setter and the exception expected from it. The setter is a plain
// function pointer, so its lambda cannot capture. factory is the name the double records for the
// constructor used, and args holds its arguments in order, with nullopt for a null one.
struct CodeCase {
    const char *label;
    void (*set)(VornError *);
    const char *name_space;
    const char *name;
    const char *factory;
    Args args;
};

TEST_F(ErrorConversion, EachCodeBuildsItsException) {
    // Some rows differ from the plain pattern. argument_null drops its message and passes only the
    // parameter name, argument_out_of_range passes a null name before the message, a message that
    // could not be formatted arrives as an empty string, and a code with no case of its own, such
    // as 77, becomes an ExecutionEngineException that quotes the number.
    const CodeCase cases[] = {
        {"missing_method",
         [](VornError *e) {
             // The record takes over this heap copy of the message, while the first argument is
             // copied and can be a literal.
             vorn_error_set_specific(e, VORN_ERROR_MISSING_METHOD, vorneg_strdup("no method"));
             vorn_error_set_first_argument(e, "M");
         },
         "System", "MissingMethodException", "corlib_with_args", {"no method", "M"}},
        {"missing_field", [](VornError *e) { vorn_error_set_error(e, VORN_ERROR_MISSING_FIELD, "no field"); }, "System",
         "MissingFieldException", "corlib_with_args", {"no field", std::nullopt}},
        {"file_not_found", [](VornError *e) { vorn_error_set_error(e, VORN_ERROR_FILE_NOT_FOUND, "gone"); }, "System.IO",
         "FileNotFoundException", "corlib_with_args", {"gone", std::nullopt}},
        {"bad_image", [](VornError *e) { vorn_error_set_error(e, VORN_ERROR_BAD_IMAGE, "bad"); }, "System",
         "BadImageFormatException", "corlib_with_args", {"bad", std::nullopt}},
        {"argument", [](VornError *e) { vorn_error_set_argument(e, "p", "wrong"); }, "System", "ArgumentException",
         "argument", {"p", "wrong"}},
        {"argument_null", [](VornError *e) { vorn_error_set_argument_null(e, "p", "ignored"); }, "System",
         "ArgumentNullException", "argument_null", {"p"}},
        {"argument_out_of_range",
         [](VornError *e) { vorn_error_set_error(e, VORN_ERROR_ARGUMENT_OUT_OF_RANGE, "range"); }, "System",
         "ArgumentOutOfRangeException", "argument_out_of_range", {std::nullopt, "range"}},
        {"generic", [](VornError *e) { vorn_error_set_not_supported(e, "nope %d", 2); }, "System",
         "NotSupportedException", "by_name_msg", {"nope 2"}},
        {"invalid_program", [](VornError *e) { vorn_error_set_invalid_program(e, "il"); }, "System",
         "InvalidProgramException", "by_name_msg", {"il"}},
        {"invalid_program_incomplete",
         [](VornError *e) { vorn_error_set_invalid_program(e, "%lc", wint_t(0xD800)); }, "System",
         "InvalidProgramException", "by_name_msg", {""}},
        {"member_access", [](VornError *e) { vorn_error_set_member_access(e, "private"); }, "System",
         "MemberAccessException", "by_name_msg", {"private"}},
        {"type_load_message_only", [](VornError *e) { vorn_error_set_error(e, VORN_ERROR_TYPE_LOAD, "just text"); },
         "System", "TypeLoadException", "by_name_msg", {"just text"}},
        {"generic_without_names", [](VornError *e) { vorn_error_set_generic_error(e, nullptr, nullptr, "x"); }, "System",
         "ExecutionEngineException", "by_name_msg", {"VornError with generic error but no exception name was supplied"}},
        {"unknown_code", [](VornError *e) { vorn_error_set_error(e, 77, "strange"); }, "System",
         "ExecutionEngineException", "by_name_msg", {"Invalid error-code 77"}},
    };
    for (const CodeCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Repeats SetUp for each row, because the previous convert() left the record at the
        // cleanup sentinel and setting it in that state is fatal.
        reset();
        error_init(&error_);
        c.set(&error_);
        const ObjectInfo &exc = convert();
        EXPECT_EQ(exc.name_space, c.name_space);
        EXPECT_EQ(exc.name, c.name);
        EXPECT_EQ(exc.factory, c.factory);
        // Compared as optionals, so a null argument and an empty string do not count as equal.
        EXPECT_EQ(exc.args, c.args);
    }
}

// Conversion returns early without cleaning here: the record still reads as ok, not as the
// sentinel. That is why convert(), which expects the sentinel, is not used.
TEST_F(ErrorConversion, ClearRecordGivesNullAndStaysClear) {
    EXPECT_EQ(vorn_error_convert_to_exception(&error_), nullptr);
    EXPECT_TRUE(is_ok(&error_));
}

TEST_F(ErrorConversion, TypeLoadWithNamesUsesTwoStringConstructor) {
    vorn_error_set_type_load_name(&error_, vorneg_strdup("Ns.Missing"), vorneg_strdup("OtherAsm"), "not found %d", 9);
    const ObjectInfo &exc = convert();
    EXPECT_EQ(exc.name, "TypeLoadException");
    EXPECT_EQ(exc.factory, "two_strings");
    EXPECT_EQ(exc.args, (Args{"Ns.Missing", "OtherAsm"}));
    // The two constructor strings are the type and assembly names, so the formatted text reaches
    // the exception through its message field instead.
    EXPECT_EQ(message_field(converted_), std::optional<std::string>("not found 9"));
}

TEST_F(ErrorConversion, TypeLoadFromClassUsesItsFullNameAndEmptyAssembly) {
    // The type argument joins namespace and name, "Acme.Parts" and "Gear" giving
    // "Acme.Parts.Gear". The assembly argument is empty even though the class has an image named
    // Widgets.
    vorn_error_set_type_load_class(&error_, as_class(&class_), nullptr);
    const ObjectInfo &exc = convert();
    EXPECT_EQ(exc.factory, "two_strings");
    EXPECT_EQ(exc.args, (Args{"Acme.Parts.Gear", ""}));
    EXPECT_EQ(message_field(converted_), std::nullopt); // no message to store
}

TEST_F(ErrorConversion, TypeLoadNameFailureBecomesOutOfMemory) {
    vorn_error_set_type_load_class(&error_, as_class(&class_), "m");
    fail_class_full_name = true;
    convert();
    // Compared by address: the failure must yield the domain's own object, not merely some
    // exception of the same class.
    EXPECT_EQ(converted_, domain_out_of_memory());
}

TEST_F(ErrorConversion, TypeLoadMessageStringFailureBecomesOutOfMemory) {
    vorn_error_set_type_load_name(&error_, vorneg_strdup("T"), vorneg_strdup("A"), "unmakeable");
    // Matching the message text leaves the "T" and "A" strings alone, so the failure comes from
    // storing the message.
    failing_string = "unmakeable";
    convert();
    EXPECT_EQ(converted_, domain_out_of_memory());
}

TEST_F(ErrorConversion, OutOfMemoryIsThePreallocatedObjectEveryTime) {
    vorn_error_set_out_of_memory(&error_, "first");
    VornObject *first = vorn_error_convert_to_exception(&error_);
    // The first conversion cleaned the record, so it is initialised again before the second
    // message is set.
    error_init(&error_);
    vorn_error_set_out_of_memory(&error_, "second, different");
    VornObject *second = vorn_error_convert_to_exception(&error_);
    EXPECT_EQ(first, domain_out_of_memory());
    EXPECT_EQ(second, first);

    // Without a domain there is no preallocated object to hand out, so conversion has to create an
    // exception through the factory.
    set_domain(false);
    error_init(&error_);
    vorn_error_set_out_of_memory(&error_, "no domain");
    const ObjectInfo &exc = convert();
    EXPECT_NE(converted_, domain_out_of_memory());
    EXPECT_EQ(exc.name, "OutOfMemoryException");
    EXPECT_EQ(exc.factory, "out_of_memory_handle");
}

TEST_F(ErrorConversion, VerificationMessageNamesClassAndMember) {
    // The method's name already contains its class. The text is built as class, colon, method,
    // space, message, which is why "Acme.Parts.Gear:" appears twice in the expected string.
    FakeMethod method{&class_, "Acme.Parts.Gear:Turn (int)"};
    vorn_error_set_not_verifiable(&error_, as_method(&method), "stack underflow");
    const ObjectInfo &exc = convert();
    EXPECT_EQ(exc.name_space, "System.Security");
    EXPECT_EQ(exc.name, "VerificationException");
    EXPECT_EQ(exc.args, (Args{"Error in Acme.Parts.Gear:Acme.Parts.Gear:Turn (int) stack underflow"}));

    error_init(&error_);
    vorn_error_set_not_verifiable(&error_, nullptr, nullptr);
    // A null method and a null message still give a complete sentence, with "(null)" in each of
    // the three places.
    EXPECT_EQ(convert().args, (Args{"Error in (null):(null) (null)"}));
}

TEST_F(ErrorConversion, VerificationNameFailureBecomesOutOfMemory) {
    FakeMethod method{&class_, "M"};
    vorn_error_set_not_verifiable(&error_, as_method(&method), "x");
    fail_class_full_name = true;
    convert();
    EXPECT_EQ(converted_, domain_out_of_memory());
}

TEST_F(ErrorConversion, ExceptionInstanceGivesTheObjectAndFreesItsHandle) {
    VornObject *exc = new_object(&class_);
    vorn_error_set_exception_instance(&error_, exc);
    // The stored object itself comes back, not a new exception wrapped around it.
    EXPECT_EQ(vorn_error_convert_to_exception(&error_), exc);
    EXPECT_EQ(live_gchandles(), 0u);
}

TEST_F(ErrorConversion, FactoryFailureFallsBackToTheFailureException) {
    vorn_error_set_not_supported(&error_, "x");
    // Building the NotSupportedException fails, and the error from that failure is converted in
    // its place, ending at the domain's out-of-memory object.
    fail_factories = true;
    convert();
    EXPECT_EQ(converted_, domain_out_of_memory());
}

TEST_F(ErrorConversion, PrepareReportsMissingObject) {
    vorn_error_set_out_of_memory(&error_, "x");
    // Both switches are needed: the first takes away the preallocated object, the second makes the
    // attempt to create a replacement return null.
    set_domain(false);
    null_out_of_memory = true;
    // Passed in uninitialised, so the prepare call has to set it up before reporting through it.
    VornError error_out;
    EXPECT_EQ(vorn_error_prepare_exception(&error_, &error_out), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error_out), VORN_ERROR_OUT_OF_MEMORY);
    EXPECT_STREQ(reinterpret_cast<VornErrorInternal &>(error_out).full_message, "Could not allocate exception object");
    EXPECT_EQ(open_frames(), 0u);
    vorn_error_cleanup(&error_out);
    // Unlike conversion, preparing leaves the source record uncleaned, so both records are cleaned
    // here.
    vorn_error_cleanup(&error_);
}

using ErrorConversionDeathTest = ErrorConversion;

// EXPECT_DEATH runs its statement in a child process, so the record in this process keeps its
// state after each check. The expected texts are regular expressions, hence the escaped
// parentheses.
TEST_F(ErrorConversionDeathTest, MisuseIsFatal) {
    vorn_error_cleanup(&error_);
    EXPECT_DEATH(vorn_error_convert_to_exception(&error_), "error_code != VORN_ERROR_CLEANUP_CALLED_SENTINEL");

    // Filled in by hand with the boxed flag and no strings, so it owns nothing that needs
    // cleaning.
    VornErrorBoxed boxed{};
    boxed.error.error_code = VORN_ERROR_INVALID_PROGRAM;
    boxed.error.flags = VORN_ERROR_MEMPOOL_BOXED;
    EXPECT_DEATH(vorn_error_convert_to_exception(reinterpret_cast<VornError *>(&boxed.error)),
                 "!is_boxed \\(\\(VornErrorInternal\\*\\)target_error\\)");

    error_init(&error_);
    vorn_error_set_not_supported(&error_, "x");
    fail_factories = true;
    set_domain(false);
    // With the factories failing and no out-of-memory object either, the second attempt fails as
    // well, and conversion aborts instead of returning null.
    null_out_of_memory = true;
    EXPECT_DEATH(vorn_error_convert_to_exception(&error_), "is_ok \\(second_chance\\)");
    vorn_error_cleanup(&error_);
}

}  // namespace

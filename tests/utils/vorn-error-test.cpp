// Tests of the error records: every setter's code and fields, the message formats, cleanup
// and move ownership (the sanitizer build's leak check proves that owned strings are freed
// exactly once), boxing and restoring, and the fatal misuse paths.
#include "utils/diagnostics/vorn-error.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "eglib/gmem.h"
#include "eglib/gstr.h"
#include "runtime-services-double.h"

using namespace runtime_double;

namespace vorn_error_test {

// Reinterprets the public record as its internal layout without copying, so a view taken earlier
// shows later changes to the same record.
const VornErrorInternal &view(const VornError &error) { return reinterpret_cast<const VornErrorInternal &>(error); }

// Lets a possibly null string be compared as a std::string, which cannot be built from null. A
// null message also stays distinct from an empty one.
std::string text(const char *value) { return value ? value : "<null>"; }

// The fixture supplies an initialised record and a fake class in a fake image, and cleans the
// record afterwards unless the test has already done so.
class ErrorRecord : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        error_init(&error_);
    }
    void TearDown() override {
        // Cleaning a record twice is fatal, so tests that end with their own cleanup are
        // recognised by the sentinel. Cleanup runs before reset() because releasing an exception's
        // handle goes through the callbacks registered with the double.
        if (view(error_).error_code != VORN_ERROR_CLEANUP_CALLED_SENTINEL)
            vorn_error_cleanup(&error_);
        reset();
    }
    VornError error_;
    FakeImage image_{"Widgets"};
    FakeClass class_{"Acme.Parts", "Gear", &image_};
};

TEST_F(ErrorRecord, InitialisedRecordIsOk) {
    EXPECT_TRUE(is_ok(&error_));
    EXPECT_EQ(vorn_error_get_error_code(&error_), 0);
    EXPECT_EQ(vorn_error_get_message(&error_), nullptr);
    EXPECT_EQ(vorn_error_get_exception_name(&error_), nullptr);
    EXPECT_EQ(vorn_error_get_exception_name_space(&error_), nullptr);
}

// One generic setter with the exception namespace, name and formatted text expected from it.
struct GenericCase {
    void (*set)(VornError *);
    const char *name_space;
    const char *name;
    const char *message;
};

TEST_F(ErrorRecord, GenericSettersNameTheirException) {
    // The invalid-cast setter takes no text and stores an empty message, not a null one. The last
    // row supplies its own namespace and name.
    const GenericCase cases[] = {
        {[](VornError *e) { vorn_error_set_not_implemented(e, "ni %d", 1); }, "System", "NotImplementedException", "ni 1"},
        {[](VornError *e) { vorn_error_set_execution_engine(e, "ee"); }, "System", "ExecutionEngineException", "ee"},
        {[](VornError *e) { vorn_error_set_not_supported(e, "ns"); }, "System", "NotSupportedException", "ns"},
        {[](VornError *e) { vorn_error_set_ambiguous_implementation(e, "ai"); }, "System.Runtime",
         "AmbiguousImplementationException", "ai"},
        {[](VornError *e) { vorn_error_set_invalid_operation(e, "io"); }, "System", "InvalidOperationException", "io"},
        {[](VornError *e) { vorn_error_set_invalid_cast(e); }, "System", "InvalidCastException", ""},
        {[](VornError *e) { vorn_error_set_generic_error(e, "My.Space", "Custom", "g %s", "x"); }, "My.Space", "Custom",
         "g x"},
    };
    for (const GenericCase &c : cases) {
        // A separate record for each row, so nothing from the previous setter can carry over.
        VornError error;
        error_init(&error);
        c.set(&error);
        // These setters all store the same code, so only the two name strings tell the exceptions
        // apart.
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_GENERIC);
        EXPECT_STREQ(vorn_error_get_exception_name_space(&error), c.name_space);
        EXPECT_STREQ(vorn_error_get_exception_name(&error), c.name);
        EXPECT_STREQ(view(error).full_message, c.message);
        // The readable text is the stored message followed by assembly, type and member. With no
        // class recorded the first two use placeholders and the member prints as "(null)".
        EXPECT_EQ(text(vorn_error_get_message(&error)),
                  std::string(c.message) + " assembly:<unknown assembly> type:<unknown type> member:(null)");
        vorn_error_cleanup(&error);
    }
}

// One setter with the code, message and first argument expected from it; null means the field must
// stay null.
struct CodeCase {
    void (*set)(VornError *);
    uint16_t code;
    const char *message;
    const char *first_argument;
};

TEST_F(ErrorRecord, CodeSettersStoreCodeMessageAndArgument) {
    // Static, so the lambdas can use it without capturing and the pointer comparison below has one
    // fixed address to check.
    static const char argument[] = "value";
    // The argument setters differ in how they treat text: the format variant turns "n=%d" with 3
    // into "n=3", while the plain one keeps "plain %d" as it is. Both an empty and a null text
    // leave the message null.
    const CodeCase cases[] = {
        {[](VornError *e) { vorn_error_set_error(e, 4, "no %s", "file"); }, 4, "no file", nullptr},
        {[](VornError *e) { vorn_error_set_out_of_memory(e, "oom %d", 12); }, 6, "oom 12", nullptr},
        {[](VornError *e) { vorn_error_set_invalid_program(e, "bad il"); }, 12, "bad il", nullptr},
        {[](VornError *e) { vorn_error_set_member_access(e, "denied"); }, 13, "denied", nullptr},
        {[](VornError *e) { vorn_error_set_argument_format(e, argument, "n=%d", 3); }, 7, "n=3", argument},
        {[](VornError *e) { vorn_error_set_argument(e, argument, "plain %d"); }, 7, "plain %d", argument},
        {[](VornError *e) { vorn_error_set_argument(e, argument, ""); }, 7, nullptr, argument},
        {[](VornError *e) { vorn_error_set_argument(e, argument, nullptr); }, 7, nullptr, argument},
        {[](VornError *e) { vorn_error_set_argument_null(e, argument, "null"); }, 11, "null", argument},
        {[](VornError *e) { vorn_error_set_error(e, 5, nullptr); }, 5, nullptr, nullptr},
    };
    for (const CodeCase &c : cases) {
        VornError error;
        error_init(&error);
        c.set(&error);
        EXPECT_EQ(vorn_error_get_error_code(&error), c.code);
        EXPECT_EQ(text(view(error).full_message), text(c.message));
        // Because the pointer itself is stored, the argument must outlive the record.
        EXPECT_EQ(view(error).first_argument, c.first_argument); // not copied
        // A null message by itself is not a failure; the incomplete flag must stay clear in these
        // rows.
        EXPECT_EQ(view(error).flags & VORN_ERROR_INCOMPLETE, 0);
        vorn_error_cleanup(&error);
    }
}

TEST_F(ErrorRecord, ArgumentWithEmptyMessageFormatsNullFields) {
    vorn_error_set_argument(&error_, "name", "");
    EXPECT_EQ(vorn_error_get_error_code(&error_), VORN_ERROR_ARGUMENT);
    EXPECT_STREQ(view(error_).first_argument, "name");
    EXPECT_EQ(view(error_).full_message, nullptr);
    // The argument name does not appear in the text, and the null message prints as "(null)".
    EXPECT_STREQ(vorn_error_get_message(&error_), "(null) assembly:<unknown assembly> type:<unknown type> member:(null)");
}

TEST_F(ErrorRecord, PlainMessageForMissingMembersFilesAndBadImages) {
    // For these codes the message is returned as stored, without the assembly, type and member
    // suffix that the others get.
    for (int code : {1, 2, 4, 5}) {
        VornError error;
        error_init(&error);
        vorn_error_set_specific(&error, code, vorneg_strdup("plain text"));
        EXPECT_STREQ(vorn_error_get_message(&error), "plain text") << code;
        vorn_error_cleanup(&error);
    }
}

TEST_F(ErrorRecord, MessageFieldsComeFromTheClass) {
    vorn_error_set_type_load_class(&error_, as_class(&class_), "cannot load %s", "Gear");
    const char *message = vorn_error_get_message(&error_);
    // The type is the bare class name, without its namespace, and the assembly comes from the name
    // of the class's image.
    EXPECT_STREQ(message, "cannot load Gear assembly:Widgets type:Gear member:(null)");
    // The same pointer on the second call shows that the text is built once and kept in the
    // record.
    EXPECT_EQ(vorn_error_get_message(&error_), message); // cached
}

TEST_F(ErrorRecord, ClassWithoutAssemblyNameFallsBack) {
    // An empty assembly name counts as unknown and gets the placeholder, while the type name is
    // still printed. Both fakes are gone by the time TearDown cleans the record, so cleanup must
    // not need the class.
    FakeImage nameless{""};
    FakeClass klass{"", "Loose", &nameless};
    vorn_error_set_type_load_class(&error_, as_class(&klass), "m");
    EXPECT_STREQ(vorn_error_get_message(&error_), "m assembly:<unknown assembly> type:Loose member:(null)");
}

TEST_F(ErrorRecord, TypeLoadNameIsOwnedAndPreferred) {
    vorn_error_set_type_load_name(&error_, vorneg_strdup("Ns.Missing"), vorneg_strdup("Other"), "gone");
    // This flag marks the strings as the record's own, so cleanup frees the two copies passed in
    // here.
    EXPECT_EQ(view(error_).flags & VORN_ERROR_FREE_STRINGS, VORN_ERROR_FREE_STRINGS);
    EXPECT_STREQ(vorn_error_get_message(&error_), "gone assembly:Other type:Ns.Missing member:(null)");
}

TEST_F(ErrorRecord, NotVerifiableRecordsMethodClassAndName) {
    // The setter takes the class from the method and stores the method's full name as the member,
    // so one argument fills assembly, type and member in the text.
    FakeMethod method{&class_, "Acme.Parts.Gear:Turn (int)"};
    vorn_error_set_not_verifiable(&error_, as_method(&method), "stack %d", 2);
    EXPECT_EQ(vorn_error_get_error_code(&error_), VORN_ERROR_NOT_VERIFIABLE);
    EXPECT_EQ(view(error_).exn.klass, as_class(&class_));
    EXPECT_STREQ(vorn_error_get_message(&error_), "stack 2 assembly:Widgets type:Gear member:Acme.Parts.Gear:Turn (int)");

    VornError without_method;
    error_init(&without_method);
    // Without a method there is nothing to derive a class or member from, and both stay null.
    vorn_error_set_not_verifiable(&without_method, nullptr, "plain");
    EXPECT_EQ(view(without_method).exn.klass, nullptr);
    EXPECT_EQ(view(without_method).member_name, nullptr);
    vorn_error_cleanup(&without_method);
}

TEST_F(ErrorRecord, ExceptionInstanceHoldsAGcHandleUntilCleanup) {
    VornObject *exc = new_object(&class_);
    vorn_error_set_exception_instance(&error_, exc);
    EXPECT_EQ(vorn_error_get_error_code(&error_), VORN_ERROR_EXCEPTION_INSTANCE);
    // The record refers to the object through one GC handle, which keeps it reachable until
    // cleanup releases it.
    EXPECT_EQ(live_gchandles(), 1u);
    EXPECT_EQ(gchandle_target(VornGCHandle(view(error_).exn.instance_handle)), exc);
    EXPECT_EQ(vorn_error_get_exception_instance(&error_), exc);
    // No message was set, but assembly and type are still filled in, taken from the class of the
    // exception object.
    EXPECT_STREQ(vorn_error_get_message(&error_), "(null) assembly:Widgets type:Gear member:(null)");
    // Cleaned here so the handle count can be checked. TearDown then finds the sentinel and leaves
    // the record alone.
    vorn_error_cleanup(&error_);
    EXPECT_EQ(live_gchandles(), 0u);

    VornError from_handle;
    error_init(&from_handle);
    // This setter takes the address of a slot holding the object. The record makes its own GC
    // handle for what the slot contains.
    VornObject *slot = exc;
    vorn_error_set_exception_handle(&from_handle, &slot);
    EXPECT_EQ(gchandle_target(VornGCHandle(view(from_handle).exn.instance_handle)), exc);
    vorn_error_cleanup(&from_handle);
    EXPECT_EQ(live_gchandles(), 0u);
}

TEST_F(ErrorRecord, OnlyExceptionRecordsHoldAnInstance) {
    EXPECT_EQ(vorn_error_get_exception_instance(&error_), nullptr);
    // For this kind of record exn carries a class, not a handle, so the getter has to go by the
    // error code before it reads an instance.
    vorn_error_set_type_load_class(&error_, as_class(&class_), "x");
    EXPECT_EQ(vorn_error_get_exception_instance(&error_), nullptr);
    // A null object still gives the record its exception code, but with no handle behind it, so
    // the text falls back to placeholders.
    vorn_error_set_exception_instance(&error_, nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error_), VORN_ERROR_EXCEPTION_INSTANCE);
    EXPECT_EQ(vorn_error_get_exception_instance(&error_), nullptr);
    EXPECT_STREQ(vorn_error_get_message(&error_), "(null) assembly:<unknown assembly> type:<unknown type> member:(null)");
    // A null handle pointer is accepted in the same way, and the count below shows that no GC
    // handle was created.
    vorn_error_set_exception_handle(&error_, nullptr);
    EXPECT_EQ(vorn_error_get_exception_instance(&error_), nullptr);
    vorn_error_cleanup(&error_);
    EXPECT_EQ(live_gchandles(), 0u);
}

TEST_F(ErrorRecord, BeforeTheRuntimeCoreRegistersRecordsHoldNoObject) {
    // Removes the callback table, leaving the record no means of creating, reading or freeing GC
    // handles.
    vorn_error_install_exception_callbacks(nullptr);
    VornObject *exc = new_object(&class_);
    vorn_error_set_exception_instance(&error_, exc);
    EXPECT_EQ(vorn_error_get_error_code(&error_), VORN_ERROR_EXCEPTION_INSTANCE);
    // Zero stands for no handle. The code is still stored, so the error is reported even though
    // its object is lost.
    EXPECT_EQ(view(error_).exn.instance_handle, 0u);
    EXPECT_EQ(live_gchandles(), 0u);
    EXPECT_EQ(vorn_error_get_exception_instance(&error_), nullptr);
    EXPECT_STREQ(vorn_error_get_message(&error_), "(null) assembly:<unknown assembly> type:<unknown type> member:(null)");
    VornObject *slot = exc;
    vorn_error_set_exception_handle(&error_, &slot); // replaces the first: nothing to free
    EXPECT_EQ(view(error_).exn.instance_handle, 0u);
    vorn_error_cleanup(&error_);

    // A record that got its handle while a table was registered releases nothing after the
    // table is gone; it reads as holding no object.
    install_exception_support();
    // The cleanup above left the sentinel, so the record is initialised before it is set again.
    error_init(&error_);
    vorn_error_set_exception_instance(&error_, exc);
    EXPECT_EQ(live_gchandles(), 1u);
    vorn_error_install_exception_callbacks(nullptr);
    EXPECT_EQ(vorn_error_get_exception_instance(&error_), nullptr);
    vorn_error_cleanup(&error_);
    EXPECT_EQ(live_gchandles(), 1u);
}

// The two strings follow different ownership rules: the message pointer is taken over and must
// come from the heap, while the argument is copied and may be a local array, as here.
TEST_F(ErrorRecord, SpecificTakesMessageAndFirstArgumentIsCopied) {
    char *message = vorneg_strdup("owned");
    vorn_error_set_specific(&error_, VORN_ERROR_FILE_NOT_FOUND, message);
    char argument[] = "file.dll";
    vorn_error_set_first_argument(&error_, argument);
    EXPECT_EQ(view(error_).full_message, message);
    EXPECT_NE(view(error_).first_argument, argument);
    EXPECT_STREQ(view(error_).first_argument, "file.dll");
    // Passing null clears the argument and drops the earlier copy.
    vorn_error_set_first_argument(&error_, nullptr);
    EXPECT_EQ(view(error_).first_argument, nullptr);
}

TEST_F(ErrorRecord, UnformattableMessageMarksIncomplete) {
    vorn_error_set_invalid_program(&error_, "%lc", wint_t(0xD800)); // no multibyte form: formatting fails
    EXPECT_EQ(view(error_).full_message, nullptr);
    // The flag separates a message that failed to format from one that was never given, since both
    // leave the pointer null.
    EXPECT_EQ(view(error_).flags & VORN_ERROR_INCOMPLETE, VORN_ERROR_INCOMPLETE);
}

TEST_F(ErrorRecord, SettingTwiceReplacesEverything) {
    vorn_error_set_type_load_name(&error_, vorneg_strdup("First.Type"), vorneg_strdup("FirstAsm"), "first");
    // Asking for the text first fills the cache, so the second setter has to discard that as well.
    // Otherwise the final check would still read the "first" text.
    EXPECT_NE(vorn_error_get_message(&error_), nullptr);
    vorn_error_set_not_supported(&error_, "second");
    EXPECT_EQ(vorn_error_get_error_code(&error_), VORN_ERROR_GENERIC);
    EXPECT_EQ(view(error_).type_name, nullptr);
    // The generic record's exception names are constants, so the flag left by the type-load
    // strings must be cleared or cleanup would try to free them.
    EXPECT_EQ(view(error_).flags & VORN_ERROR_FREE_STRINGS, 0);
    EXPECT_STREQ(vorn_error_get_message(&error_), "second assembly:<unknown assembly> type:<unknown type> member:(null)");
    // Cleanup must not free the constant exception names (the sanitizer build checks it).
}

TEST_F(ErrorRecord, CleanupOfClearRecordLeavesSentinel) {
    // Even a record that holds nothing ends at the sentinel, so it no longer reads as ok and needs
    // error_init before reuse.
    vorn_error_cleanup(&error_);
    EXPECT_FALSE(is_ok(&error_));
    EXPECT_EQ(vorn_error_get_error_code(&error_), VORN_ERROR_CLEANUP_CALLED_SENTINEL);
    error_init(&error_);
    EXPECT_TRUE(is_ok(&error_));
}

TEST_F(ErrorRecord, MoveTransfersOwnership) {
    vorn_error_set_type_load_name(&error_, vorneg_strdup("T"), vorneg_strdup("A"), "moved");
    VornError dest;
    error_init(&dest);
    vorn_error_move(&dest, &error_);
    // The source goes back to the ok state, not the sentinel, which is why it can still be cleaned
    // below.
    EXPECT_TRUE(is_ok(&error_));
    EXPECT_EQ(vorn_error_get_error_code(&dest), VORN_ERROR_TYPE_LOAD);
    EXPECT_STREQ(view(dest).type_name, "T");
    vorn_error_cleanup(&error_); // frees nothing
    vorn_error_cleanup(&dest);   // frees the strings once
}

TEST_F(ErrorRecord, BoxAndRestoreCopyEveryString) {
    vorn_error_set_type_load_name(&error_, vorneg_strdup("Ns.T"), vorneg_strdup("Asm"), "boxed %d", 1);
    // Builds the cached text first, so that boxing has that string to copy too.
    vorn_error_get_message(&error_);
    VornErrorBoxed *boxed = vorn_error_box(&error_, as_image(&image_));
    const VornErrorInternal &b = boxed->error;
    EXPECT_EQ(b.error_code, VORN_ERROR_TYPE_LOAD);
    // The copy carries the boxed flag in place of the free-strings flag: its strings belong to the
    // image's memory and are not freed through the record.
    EXPECT_EQ(b.flags, VORN_ERROR_MEMPOOL_BOXED);
    EXPECT_EQ(boxed->image, as_image(&image_));
    EXPECT_STREQ(b.type_name, "Ns.T");
    EXPECT_NE(b.type_name, view(error_).type_name);
    EXPECT_STREQ(b.full_message_with_fields, view(error_).full_message_with_fields);
    // A string that was null in the source stays null and is not treated as a failed copy.
    EXPECT_EQ(b.member_name, nullptr);
    // The source is cleaned before the box is read again, so a string shared between them would
    // show up as a use after free in the sanitizer build.
    vorn_error_cleanup(&error_);

    VornError restored;
    error_init(&restored);
    EXPECT_TRUE(vorn_error_set_from_boxed(&restored, boxed));
    const VornErrorInternal &r = view(restored);
    EXPECT_EQ(r.error_code, VORN_ERROR_TYPE_LOAD);
    // Restoring makes fresh copies that the record owns, so it is cleaned like one that was set
    // directly.
    EXPECT_EQ(r.flags, VORN_ERROR_FREE_STRINGS);
    EXPECT_NE(r.type_name, b.type_name);
    EXPECT_STREQ(r.type_name, "Ns.T");
    EXPECT_STREQ(r.assembly_name, "Asm");
    EXPECT_STREQ(r.full_message, "boxed 1");
    vorn_error_cleanup(&restored);
    EXPECT_STREQ(b.type_name, "Ns.T"); // the boxed copy is untouched
}

TEST_F(ErrorRecord, BoxKeepsClassAndMarksFailedCopies) {
    vorn_error_set_type_load_class(&error_, as_class(&class_), "with class");
    // Each string copy into the image now fails. The box is still returned with its code and class
    // pointer, which needs no copy, and the incomplete flag records the loss.
    fail_image_strdup = true;
    VornErrorBoxed *boxed = vorn_error_box(&error_, as_image(&image_));
    EXPECT_EQ(boxed->error.exn.klass, as_class(&class_));
    EXPECT_EQ(boxed->error.full_message, nullptr);
    EXPECT_EQ(boxed->error.flags, VORN_ERROR_MEMPOOL_BOXED | VORN_ERROR_INCOMPLETE);
}

TEST_F(ErrorRecord, BeforeTheTypeSystemRegistersRecordsNameNothing) {
    vorn_error_install_type_system_callbacks(nullptr);
    EXPECT_EQ(vorn_error_type_system_callbacks(), nullptr);
    vorn_error_set_type_load_class(&error_, as_class(&class_), "cannot load");
    // The class was given, but its names can only be looked up through the callbacks, so the text
    // uses the placeholders.
    EXPECT_STREQ(vorn_error_get_message(&error_), "cannot load assembly:<unknown assembly> type:<unknown type> member:(null)");
    vorn_error_cleanup(&error_);
    error_init(&error_);
    FakeMethod method{&class_, "Acme.Parts.Gear:Turn (int)"};
    vorn_error_set_not_verifiable(&error_, as_method(&method), "stack");
    // The class also comes from the method through the callbacks, so without them neither the
    // class nor the member is stored.
    EXPECT_EQ(view(error_).exn.klass, nullptr);
    EXPECT_EQ(view(error_).member_name, nullptr);
    install_type_system();
    ASSERT_NE(vorn_error_type_system_callbacks(), nullptr);
    // Calls through the table to show that it works again once installed.
    EXPECT_STREQ(vorn_error_type_system_callbacks()->class_get_name(as_class(&class_)), "Gear");
}


using ErrorRecordDeathTest = ErrorRecord;

// Each statement runs in a child process, so the record here stays at the sentinel for all three
// checks: cleaning, setting and reading.
TEST_F(ErrorRecordDeathTest, UseAfterCleanupIsFatal) {
    vorn_error_cleanup(&error_);
    EXPECT_DEATH(vorn_error_cleanup(&error_), "error_code != VORN_ERROR_CLEANUP_CALLED_SENTINEL");
    EXPECT_DEATH(vorn_error_set_not_supported(&error_, "x"), "error->error_code != VORN_ERROR_CLEANUP_CALLED_SENTINEL");
    EXPECT_DEATH(vorn_error_get_message(&error_), "error_code != VORN_ERROR_CLEANUP_CALLED_SENTINEL");
}

TEST_F(ErrorRecordDeathTest, BoxedAndExceptionRecordsRejectMisuse) {
    vorn_error_set_out_of_memory(&error_, "x");
    VornErrorBoxed *boxed = vorn_error_box(&error_, as_image(&image_));
    // A boxed record does not own its strings, so the ordinary cleanup refuses it. The record it
    // was made from is still cleaned on its own below.
    EXPECT_DEATH(vorn_error_cleanup(reinterpret_cast<VornError *>(&boxed->error)), "!is_boxed_error_flags \\(error_flags\\)");
    vorn_error_cleanup(&error_);
    error_init(&error_);
    vorn_error_set_exception_instance(&error_, new_object(&class_));
    // An exception record holds a GC handle, not just strings, and boxing rejects it instead of
    // copying the handle.
    EXPECT_DEATH(vorn_error_box(&error_, as_image(&image_)), "!is_managed_exception \\(from\\)");
    // Boxing never produces such a record, so it is put together by hand to reach the same check
    // on the restoring side.
    VornErrorBoxed forged{};
    forged.error.error_code = VORN_ERROR_EXCEPTION_INSTANCE;
    forged.error.flags = VORN_ERROR_MEMPOOL_BOXED;
    VornError target;
    error_init(&target);
    EXPECT_DEATH(vorn_error_set_from_boxed(&target, &forged), "!is_managed_exception \\(from\\)");
}

TEST_F(ErrorRecordDeathTest, BoxingBeforeTheTypeSystemRegistersIsFatal) {
    vorn_error_set_out_of_memory(&error_, "x");
    // Removed only after the record is set, so the failure comes from boxing itself, which needs
    // the callbacks to allocate in the image.
    vorn_error_install_type_system_callbacks(nullptr);
    EXPECT_DEATH(vorn_error_box(&error_, as_image(&image_)), "type_system_installed");
}

}  // namespace

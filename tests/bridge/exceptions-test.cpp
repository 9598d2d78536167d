// Exception marshalling by mode: an NSException reaching managed code in mode 0 is converted and
// logged as mode 2, in mode 3 aborts; a managed exception in mode 4 is raised again like mode 1;
// one that wraps an NSException is thrown as that very object; a managed exception converted to
// an NSException converts back to the same object; the logging switch; the uncaught-exception
// handler's recursion check; the application main wrapper answers 1 with the exception.
#include <gtest/gtest.h>

#include <cstdlib>

#include "bridge-objc-fixtures.h"
#include "bridge-test-support.h"
#include "bridge/exceptions.h"
#include "bridge/gchandles.h"
#include "bridge/objc-send.h"
#include "support/child-process.h"
#include "vm/exception-handling.h"

namespace {

// Builds the exception without raising it. The nil userInfo means it carries no managed handle, so
// the conversion treats it as a native exception and wraps it.
id nsexception(const char *name, const char *reason)
{
    return objc_send(QUORVEX_CLASS("NSException"), QUORVEX_SELECTOR("exceptionWithName:reason:userInfo:"),
                     bridge_test::nsstring(name), bridge_test::nsstring(reason), nil);
}

// Null removes the variable, while "" leaves it set but empty, a case the round-trip test uses.
// quorvex_log_exceptions is zeroed with each change so that an answer reached under the earlier
// value does not carry over.
void log_marshalled_exceptions(const char *value)
{
    if (value)
        setenv("QUORVEX_LOG_MARSHALLED_EXCEPTIONS", value, 1);
    else
        unsetenv("QUORVEX_LOG_MARSHALLED_EXCEPTIONS");
    quorvex_log_exceptions = 0;
}

// Looks for a substring in the captured entries, so bridge_log_capture has to come before the code
// under test.
bool log_has(const char *part)
{
    for (int i = 0; i < bridge_log_count(); i++)
        if (strstr(bridge_log_entry(i), part))
            return true;
    return false;
}

// Covers both ways a converted exception leaves: through the output handle when one is given,
// otherwise as the thread's pending exception, which take_pending_message collects.
TEST(BridgeExceptions, ObjectiveCMode0ConvertsAndLogsAsMode2)
{
    bridge_test::start();
    log_marshalled_exceptions("1");
    bridge_log_capture();
    GCHandle converted = 0;
    quorvex_process_nsexception_using_mode(nsexception("NSRangeException", "past the end"), false, &converted);
    EXPECT_EQ("wrapped NSRangeException: past the end", bridge_test::message_of(converted));
    EXPECT_TRUE(log_has("Processing Objective-C exception for exception marshalling (mode: 2)"));
    quorvex_gchandle_free(converted);
    quorvex_process_nsexception(nsexception("NSGenericException", "pending"));
    EXPECT_EQ("wrapped NSGenericException: pending", bridge_test::take_pending_message()) << "without an output it is pending";
    // The environment belongs to the whole test process, so the variable is removed again before
    // other tests run.
    log_marshalled_exceptions(nullptr);
}

// Runs in a child because the expected end is SIGABRT. If the call came back instead, the child
// would return 0 and the signal check would fail.
TEST(BridgeExceptions, ObjectiveCMode3Aborts)
{
    child::End end = child::run([] {
        bridge_test::start();
        bridge_test::callbacks.objc_exception_mode = 3;
        quorvex_process_nsexception(nsexception("NSGenericException", "fatal reason"));
        return 0;
    });
    EXPECT_TRUE(child::died_by(end, SIGABRT));
    EXPECT_TRUE(child::has(end.output, "Aborting due to unhandled Objective-C exception:")) << end.output;
}

TEST(BridgeExceptions, ObjectiveCMode1ThrowsTheSameNSExceptionOn)
{
    bridge_test::start();
    bridge_test::callbacks.objc_exception_mode = 1;
    // Static because the lambda is passed as a plain function pointer and so cannot capture a
    // local variable.
    static id original;
    original = nsexception("NSGenericException", "unwind");
    id caught = bridge_catch([](void *) { quorvex_process_nsexception(original); }, nullptr);
    EXPECT_EQ(original, caught);
}

// Unhandled-exception hook for the child processes. The flush is needed since _exit does not write
// out stdio buffers, and status 42 sets this ending apart from the plain return of 0 and from an
// abort.
void record_unhandled(VornObject *exception, void *)
{
    printf("raised: %s\n", bridge_test::message_of_object(exception).c_str());
    fflush(stdout);
    _exit(42);
}

// The exception handed in says "managed" and the one held in callbacks.rethrow says "the rethrow
// exception". The hook printing the second shows that what gets raised is the callback's answer,
// not the original object, and that modes 1 and 4 behave alike.
TEST(BridgeExceptions, ManagedMode4IsRaisedAgainLikeMode1)
{
    for (int mode : {1, 4}) {
        child::End end = child::run([mode] {
            bridge_test::start();
            vorn_install_unhandled_exception_hook(record_unhandled, nullptr);
            bridge_test::callbacks.managed_exception_mode = mode;
            bridge_test::callbacks.rethrow = bridge_test::new_exception("the rethrow exception");
            GCHandle exception = bridge_test::new_exception("managed");
            quorvex_process_managed_exception_gchandle(exception);
            return 0;
        });
        EXPECT_EQ(42, child::exit_code(end)) << mode << end.output;
        EXPECT_TRUE(child::has(end.output, "raised: the rethrow exception")) << end.output;
    }
}

// The mode is set inside the child, so neither the setting nor the abort touches the parent's
// callbacks.
TEST(BridgeExceptions, ManagedMode3Aborts)
{
    child::End end = child::run([] {
        bridge_test::start();
        bridge_test::callbacks.managed_exception_mode = 3;
        quorvex_process_managed_exception_gchandle(bridge_test::new_exception("cannot cross"));
        return 0;
    });
    EXPECT_TRUE(child::died_by(end, SIGABRT));
    EXPECT_TRUE(child::has(end.output, "Aborting due to trying to marshal managed exception:\nprinted: cannot cross"))
        << end.output;
}

// Input of process_managed, to be set before each bridge_catch that runs it. The tests do not free
// it or use it after that call.
GCHandle processed;
void process_managed(void *) { quorvex_process_managed_exception_gchandle(processed); }

// With callbacks.unwrapped set, the managed exception counts as a wrapper around inner. The
// pointer comparison shows that inner itself is thrown, not a new NSException describing the
// wrapper.
TEST(BridgeExceptions, AWrappedNSExceptionIsThrownAsItself)
{
    bridge_test::start();
    id inner = nsexception("NSInvalidArgumentException", "inner");
    bridge_test::callbacks.unwrapped = inner;
    processed = bridge_test::new_exception("wrapper");
    EXPECT_EQ(inner, bridge_catch(process_managed, nullptr));
}

TEST(BridgeExceptions, AManagedExceptionRoundTripsToTheSameObject)
{
    bridge_test::start();
    log_marshalled_exceptions("");
    bridge_log_capture();
    processed = bridge_test::new_exception("round trip");
    VornObject *original = quorvex_gchandle_get_target(processed);
    // A second handle to the same object, because processed is given up to the call below and
    // something must still identify the object afterwards.
    GCHandle keep = quorvex_gchandle_new(original, false);
    id thrown = bridge_catch(process_managed, nullptr);
    ASSERT_NE(nil, thrown);
    EXPECT_STREQ("System.Exception", bridge_exception_name(thrown));
    EXPECT_STREQ("printed: round trip", bridge_exception_reason(thrown));
    GCHandle stored = 0;
    // The handle carried by the NSException is what lets the conversion back find the original
    // object, so the test stops here if there is none.
    ASSERT_TRUE(quorvex_nsexception_managed_handle(thrown, &stored));
    GCHandle back = 0;
    quorvex_process_nsexception_using_mode(thrown, false, &back);
    // Compares the targets of two handles and not the earlier raw pointer, which stays right even
    // if a collection moves the object.
    EXPECT_EQ(quorvex_gchandle_get_target(keep), quorvex_gchandle_get_target(back)) << "the same managed object";
    EXPECT_EQ(nil, bridge_test::callbacks.last_wrapped) << "no new wrapper was made";
    EXPECT_FALSE(log_has("Processing")) << "an empty QUORVEX_LOG_MARSHALLED_EXCEPTIONS keeps logging off";
    quorvex_gchandle_free(back);
    quorvex_gchandle_free(keep);
    log_marshalled_exceptions(nullptr);
}

// The userInfo key is the right one but its value is an NSString, so finding the key is not
// enough: the lookup must also check the kind of value. It answers false, and the exception is
// then wrapped like any native one.
TEST(BridgeExceptions, AUserInfoValueThatIsNoHandleHolderCountsAsAbsent)
{
    bridge_test::start();
    id user_info = objc_send(QUORVEX_CLASS("NSDictionary"), QUORVEX_SELECTOR("dictionaryWithObject:forKey:"),
                             bridge_test::nsstring("not a handle"), bridge_test::nsstring("QuorvexManagedExceptionHandle"));
    id exception = objc_send(QUORVEX_CLASS("NSException"), QUORVEX_SELECTOR("exceptionWithName:reason:userInfo:"),
                             bridge_test::nsstring("NSGenericException"), bridge_test::nsstring("odd"), user_info);
    GCHandle handle = 0;
    EXPECT_FALSE(quorvex_nsexception_managed_handle(exception, &handle));
    GCHandle converted = 0;
    quorvex_process_nsexception_using_mode(exception, false, &converted);
    EXPECT_EQ("wrapped NSGenericException: odd", bridge_test::message_of(converted));
    quorvex_gchandle_free(converted);
}

// The first call takes the ordinary path, reaching the unhandled callback once and returning. A
// wrong count makes the child return 1, which the SIGABRT check reports as a failure.
TEST(BridgeExceptions, RecursionInTheUncaughtHandlerAborts)
{
    child::End end = child::run([] {
        bridge_test::start();
        id exception = nsexception("NSGenericException", "again");
        exception_handler(exception);
        if (bridge_test::callbacks.unhandled_objc_calls != 1)
            return 1;
        // Stands in for a handler already running, so the next call looks like a nested one
        // without an exception having to be raised inside the callback.
        quorvex_handling_unhandled_exceptions = 1;
        exception_handler(exception);
        return 0;
    });
    EXPECT_TRUE(child::died_by(end, SIGABRT)) << end.output;
    EXPECT_TRUE(child::has(end.output, "Detected recursion when handling uncaught Objective-C exception:")) << end.output;
}

// The first child needs an NSException born from a managed one, so it gets it by catching what
// process_managed throws; the handle inside leads exception_handler to the marshalled report. The
// second child calls the managed handler directly.
TEST(BridgeExceptions, LastChanceHandlersReportAndAbort)
{
    child::End marshalled = child::run([] {
        bridge_test::start();
        processed = bridge_test::new_exception("from managed code");
        id thrown = bridge_catch(process_managed, nullptr);
        exception_handler(thrown);
        return 0;
    });
    EXPECT_TRUE(child::died_by(marshalled, SIGABRT)) << marshalled.output;
    EXPECT_TRUE(child::has(marshalled.output, "Received unhandled Objective-C exception that was marshalled from a managed "
                                              "exception:"))
        << marshalled.output;
    child::End unhandled = child::run([] {
        bridge_test::start();
        GCHandle exception = bridge_test::new_exception("nobody caught me");
        quorvex_unhandled_exception_handler(quorvex_gchandle_get_target(exception), nullptr);
        return 0;
    });
    EXPECT_TRUE(child::died_by(unhandled, SIGABRT));
    EXPECT_TRUE(child::has(unhandled.output, "Unhandled managed exception: printed: nobody caught me")) << unhandled.output;
}

// The exception raised during launch must not escape the wrapper: it is converted into the output
// handle, replacing the starting 7, and the result becomes 1.
TEST(BridgeExceptions, ApplicationMainAnswersOneWithTheException)
{
    bridge_test::start();
    GCHandle exception = 7;
    int result = quorvex_UIApplicationMain(0, nullptr, nil, bridge_test::nsstring("RaisingDelegate"), &exception);
    EXPECT_EQ(1, result);
    EXPECT_EQ("wrapped NSGenericException: launch failed", bridge_test::message_of(exception));
    quorvex_gchandle_free(exception);
}

// Both the message and the leading text hold conversion specifiers and must come out letter for
// letter. Used as a format, they would call for arguments nobody passed, and %n would write
// through one.
TEST(BridgeExceptions, ExceptionTextIsNeverAFormat)
{
    child::End end = child::run([] {
        bridge_test::start();
        quorvex_process_fatal_exception_gchandle(bridge_test::new_exception("%@%s%n"), "fatal %s");
        return 0;
    });
    EXPECT_TRUE(child::died_by(end, SIGABRT));
    EXPECT_TRUE(child::has(end.output, "Halvergen.MacCatalyst: fatal %s\nprinted: %@%s%n")) << end.output;
}

}  // namespace

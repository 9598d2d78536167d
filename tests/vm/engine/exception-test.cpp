// Exception factories and texts: the argument exceptions' constructor choice, missing-member
// messages, the managed and native backtraces, and the last-resort handler when ToString itself
// throws.
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/method-desc.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/class/class-services.h"
#include "metadata/debug/debug-info.h"
#include "invoke-standins.h"
#include "vm-types-fixture.h"
#include "metadata/errors/exception-errors.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/exceptions/error-exception.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/handle-stack.h"
#include "metadata/class/class-lookup.h"
#include "vm/domain/runtime-shutdown.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"
#include "vm/tables/jit-info.h"
#include "sgen/api/sgen-vorn-barriers.h"

namespace vm_test {
namespace {

class Exceptions : public TypesTest {
protected:
    // Every (string) and (string, string) constructor of the class logs "Name(a|b)", with "-" for null.
    void log_constructors(const char *name)
    {
        VornClass *klass = corlib_class("System", name);
        // The iterator cursor starts at null, and vorn_class_get_methods advances it until it
        // returns null.
        void *iter = nullptr;
        while (VornMethod *m = vorn_class_get_methods(klass, &iter)) {
            if (strcmp(m->name, ".ctor") != 0)
                continue;
            int count = vorn_method_signature(m)->param_count;
            std::string label = name;
            // The body runs long after this loop step, so label and count are captured by copy.
            // The count has to travel with it because params is a bare pointer array that carries
            // no length.
            invoke_standins::register_method(m, [this, label, count](void *, void **params, VornObject **, VornError *) {
                std::string entry = label + "(";
                for (int i = 0; i < count; i++) {
                    char *text = vorn_string_to_utf8(static_cast<VornString *>(params[i]));
                    // A null argument logs "-" and an empty string logs nothing between the
                    // separators, so the two stay distinguishable in the expected texts.
                    entry += std::string(i ? "|" : "") + (text ? text : "-");
                    vorneg_g_free(text);
                }
                log.push_back(entry + ")");
                return nullptr;
            });
        }
    }
    std::vector<std::string> log;
};

TEST_F(Exceptions, ArgumentExceptionsPickTheirConstructorByTheSecondText)
{
    // All three classes are instrumented, so a factory that built the wrong one would show up by
    // name in the log.
    for (const char *name : {"ArgumentException", "ArgumentNullException", "ArgumentOutOfRangeException"})
        log_constructors(name);
    // The expected texts also pin the argument order: ArgumentException takes the message first,
    // ArgumentOutOfRangeException the parameter name first. With kind 0, a parameter name selects
    // the two-string constructor even when the message is null, hence "(-|p)". Without a name the
    // one-string form gets the message, hence "(m)".
    struct Case {
        int kind;
        const char *arg, *msg, *expected;
    } cases[] = {
        {0, "p", nullptr, "ArgumentException(-|p)"},
        {0, nullptr, "m", "ArgumentException(m)"},
        {0, "p", "m", "ArgumentException(m|p)"},
        {1, "p", nullptr, "ArgumentNullException(p)"},
        {2, "p", "m", "ArgumentOutOfRangeException(p|m)"},
        {2, "p", nullptr, "ArgumentOutOfRangeException(p)"},
    };
    for (const Case &c : cases) {
        // The comparison below covers the whole log, so entries of the previous case must go. It
        // also proves that exactly one constructor ran.
        log.clear();
        Error error;
        VornObject **exc = c.kind == 0   ? vorn_exception_new_argument(c.arg, c.msg, error.get())
                           : c.kind == 1 ? vorn_exception_new_argument_null(c.arg, error.get())
                                         : vorn_exception_new_argument_out_of_range(c.arg, c.msg, error.get());
        EXPECT_TRUE(error.ok()) << error.message();
        EXPECT_NE(*exc, nullptr);
        EXPECT_EQ(log, std::vector<std::string>{c.expected});
    }
}

// The well-known exception getters each make a new object of their class; the swallowing
// argument-out-of-range form passes the parameter name alone.
TEST_F(Exceptions, WellKnownGettersMakeTheirClass)
{
    log_constructors("ArgumentOutOfRangeException");
    // Lambdas without captures convert to plain function pointers, which lets factories with
    // different parameters share one table.
    struct Case {
        VornObject *(*make)();
        const char *name_space, *name;
    } cases[] = {
        {vorn_get_exception_thread_abort, "System.Threading", "ThreadAbortException"},
        {[] { return vorn_get_exception_argument_out_of_range("count"); }, "System", "ArgumentOutOfRangeException"},
        {[] { return vorn_exception_from_name_domain(nullptr, vm_test::corlib(), "System", "OverflowException"); },
         "System", "OverflowException"},
    };
    for (const Case &c : cases) {
        VornObject *first = c.make(), *second = c.make();
        ASSERT_NE(first, nullptr) << c.name;
        EXPECT_NE(first, second) << c.name;
        EXPECT_EQ(vorn_object_get_class(first), vorn_class_load_from_name(corlib(), c.name_space, c.name));
    }
    // The loop makes the object twice, so two entries are expected. A single text inside the
    // parentheses shows that the one-string constructor was chosen.
    EXPECT_EQ(log, (std::vector<std::string>{"ArgumentOutOfRangeException(count)", "ArgumentOutOfRangeException(count)"}));
}

// The object form of the type-initialisation factory, and an error record turned into a
// handle: of the error's exception, or of null when the record is clear.
TEST_F(Exceptions, TypeInitializationObjectAndErrorHandles)
{
    Error error;
    VornObject *inner = vorn_get_exception_overflow();
    VornObject *exc = vorn_get_exception_type_initialization_checked("N.C", inner, error.get());
    EXPECT_TRUE(error.ok());
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(vorn_object_get_class(exc), corlib_class("System", "TypeInitializationException"));

    VornHandleFrame frame;
    VornError clear;
    error_init(&clear);
    // The handle itself is not null even for a clear record. Emptiness shows in the slot it points
    // to, so callers must test the dereferenced value.
    EXPECT_EQ(*vorn_error_convert_to_exception_handle(&clear), nullptr);
    VornError failed;
    error_init(&failed);
    // The record stores the namespace and name of the exception class, and the conversion below
    // creates its object from them.
    vorn_error_set_generic_error(&failed, "System", "InvalidOperationException", "%s", "bad state");
    VornObject **converted = vorn_error_convert_to_exception_handle(&failed);
    ASSERT_NE(*converted, nullptr);
    EXPECT_EQ(vorn_object_get_class(*converted), corlib_class("System", "InvalidOperationException"));
}

TEST_F(Exceptions, TypeLoadAndTokenFactories)
{
    log_constructors("TypeLoadException");
    Error error;
    VornString *name = vorn_string_new_checked("N.C", error.get());
    VornObject *exc = vorn_get_exception_type_load(name, "Asm");
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(vorn_object_get_class(exc), corlib_class("System", "TypeLoadException"));
    vorn_get_exception_type_load(name, nullptr);
    // The missing assembly name reaches the constructor as an empty string, not as null, which
    // would have been logged as "-".
    EXPECT_EQ(log, (std::vector<std::string>{"TypeLoadException(N.C|Asm)", "TypeLoadException(N.C|)"}));

    VornClass *ioe = corlib_class("System", "InvalidOperationException");
    // A type token has meaning only within its own image, so the token of a corlib class is paired
    // with corlib.
    VornObject *by_token = vorn_exception_from_token(corlib(), ioe->type_token);
    ASSERT_NE(by_token, nullptr);
    EXPECT_EQ(vorn_object_get_class(by_token), ioe);
    VornObject *by_name = vorn_exception_from_name(corlib(), "System", "OverflowException");
    EXPECT_EQ(vorn_object_get_class(by_name), corlib_class("System", "OverflowException"));
    VornObject *with_message = vorn_get_exception_execution_engine("engine text");
    ASSERT_NE(with_message, nullptr);
    // No constructor of this class is replaced here, so the message can be read from the object's
    // own field.
    char *text = vorn_string_to_utf8(reinterpret_cast<VornException *>(with_message)->message);
    EXPECT_STREQ(text, "engine text");
    vorneg_g_free(text);
}

TEST_F(Exceptions, MissingMemberTextsNameWhatIsKnown)
{
    Error field;
    // With nothing known, both halves of the name fall back to placeholders.
    vorn_error_set_field_missing(field.get(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(field.message(), "Field not found: <unknown type>.<unknown field>");
    Error due;
    // The reason is a printf-style format with its arguments: "%s %d" with "reason" and 7 becomes
    // "reason 7" after "Due to:". A null format, as in the call above, leaves that part out.
    vorn_error_set_field_missing(due.get(), fixture_class("Plain"), "gone", nullptr, "%s %d", "reason", 7);
    EXPECT_EQ(due.message(), "Field not found: Vm.Plain.gone Due to: reason 7");

    VornClass *generic = fixture_class("Generic");
    VornMethod *m = method_named(generic, "M");
    ASSERT_NE(m, nullptr);
    VornMethodSignature *sig = vorn_method_signature(m);
    // Takes the type texts from the engine itself, so the expected message follows the fixture's
    // signature. Freeing the GString with false hands its character buffer to the caller, which
    // copies and then frees it.
    auto desc = [](VornType *type) {
        GString *str = vorneg_g_string_new("");
        vorn_type_get_desc(str, type, true);
        char *text = vorneg_g_string_free(str, false);
        std::string result = text;
        vorneg_g_free(text);
        return result;
    };
    Error method;
    vorn_error_set_method_missing(method.get(), generic, "M", sig, nullptr);
    EXPECT_EQ(method.message(), "Method not found: " + desc(sig->ret) + " Vm.Generic.M<!0,!1>(" + desc(sig->params[0]) +
                                    "," + desc(sig->params[1]) + ")");
    Error unknown;
    // Without a signature the text has neither a return type nor a parameter list.
    vorn_error_set_method_missing(unknown.get(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(unknown.message(), "Method not found: <unknown type>.<unknown method>");
}

// These are globals because walk_trace is installed as a plain function pointer and cannot capture
// anything.
VornObject *original_exc;
VornMethod *trace_method;

// Reports one frame per exception. The original gets a managed frame of trace_method at offset 4,
// and any other exception gets a native frame without a method at 0x2345. The printed text thus
// reveals which exception each trace belongs to.
bool walk_trace(VornException *ex, VornExceptionFrameWalk func, void *user_data)
{
    if (&ex->object == original_exc)
        func(trace_method, reinterpret_cast<void *>(0x1000), 4, true, user_data);
    else
        func(nullptr, reinterpret_cast<void *>(0x2345), 0, false, user_data);
    return true;
}

TEST_F(Exceptions, AThrowingToStringPrintsBothBacktraces)
{
    VornClass *bad = fixture_class("BadToString");
    Error error;
    original_exc = vorn_object_new_checked(bad, error.get());
    ASSERT_NE(original_exc, nullptr);
    trace_method = method_named(bad, "ToString");
    // A managed throw is reported through the exception slot with a null result, while the
    // VornError stays untouched.
    invoke_standins::register_method(trace_method, [](void *, void **, VornObject **exc, VornError *) {
        Error inner;
        *exc = vorn_object_new_checked(corlib_class("System", "InvalidOperationException"), inner.get());
        return nullptr;
    });
    VornRuntimeExceptionHandlingCallbacks callbacks{};
    callbacks.exception_walk_trace = walk_trace;
    vorn_install_eh_callbacks(&callbacks);
    char *description = vorn_unhandled_exception_description(original_exc);
    std::string text = description;
    vorneg_g_free(description);
    // A match at position 0 with the search limited to position 0 means the text starts with this
    // prefix.
    EXPECT_EQ(text.rfind("Nested exception detected.\nOriginal Exception: ", 0), 0u) << text;
    EXPECT_NE(text.find("BadToString"), std::string::npos) << text;
    // The address is matched in two parts, "0x" here and "2345>" below, so the test does not
    // depend on how many leading zeros are printed.
    EXPECT_NE(text.find("\nNested exception:at <unknown native frame 0x"), std::string::npos) << text;
    EXPECT_NE(text.find("2345>\n"), std::string::npos) << text;

    // The process has other threads, such as the finalizer thread, which a plain fork would not
    // carry over. The threadsafe style starts the program anew and runs this test from its
    // beginning in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A distinctive code shows that the hook ends the process with the environment's exit code. It
    // is set before the death test so that the child sets it too.
    vorn_environment_exitcode_set(3);
    EXPECT_EXIT(vorn_invoke_unhandled_exception_hook(original_exc), testing::ExitedWithCode(3),
                "\\[ERROR\\] FATAL UNHANDLED EXCEPTION: Nested exception detected\\.");
    // Takes walk_trace out again, so that later tests do not get its made-up frames.
    VornRuntimeExceptionHandlingCallbacks none{};
    vorn_install_eh_callbacks(&none);
}

TEST_F(Exceptions, NoTraceMeansBacktraceNotAvailable)
{
    // The empty table has no trace walker, which is the condition for the fallback text.
    VornRuntimeExceptionHandlingCallbacks none{};
    vorn_install_eh_callbacks(&none);
    Error error;
    VornObject *exc = vorn_object_new_checked(corlib_class("System", "InvalidOperationException"), error.get());
    char *trace = vorn_exception_get_managed_backtrace(reinterpret_cast<VornException *>(exc));
    EXPECT_STREQ(trace, "managed backtrace not available\n");
    vorneg_g_free(trace);
}

// The native trace, one line per address: code of a managed method gives that frame's
// description at the address's offset, any other address the platform's symbol text. Without a
// trace, or with an array whose elements are not addresses, the text is empty.
TEST_F(Exceptions, NativeBacktraceDescribesManagedCodeAndNamesOtherAddresses)
{
    Error error;
    auto *exc = reinterpret_cast<VornException *>(
        vorn_object_new_checked(corlib_class("System", "InvalidOperationException"), error.get()));
    ASSERT_NE(exc, nullptr);
    auto native_backtrace = [&] {
        // The function takes a handle, and the address of the local variable serves as one.
        char *text = vorn_exception_handle_get_native_backtrace(&exc);
        std::string result = text;
        vorneg_g_free(text);
        return result;
    };
    EXPECT_EQ(native_backtrace(), "");

    VornMethod *method = method_named(vorn_defaults.object_class, "ToString");
    ASSERT_NE(method, nullptr);
    // This buffer is never executed. Only its address range matters, as the place where the
    // method's code is said to be.
    static uint8_t code[64];
    auto *ji = static_cast<VornJitInfo *>(vorneg_g_calloc(1, vorn_jit_info_size(0, 0, 0)));
    // Once the record is in the table, an address from code up to code + 64 resolves to the
    // method, so code + 5 is offset 5. The three zeros repeat those the record was sized with
    // above.
    vorn_jit_info_init(ji, method, code, sizeof code, 0, 0, 0);
    vorn_jit_info_table_add(ji);
    // The second address lies in the C library, outside any registered managed code, and so takes
    // the symbol path.
    void *addresses[] = {code + 5, (void *)&abort};
    VornArray *ips = vorn_array_new_checked(vorn_get_intptr_class(), 2, error.get());
    ASSERT_NE(ips, nullptr);
    memcpy(vorn_array_addr_with_size(ips, sizeof(void *), 0), addresses, sizeof addresses);
    // The collector must learn of a reference stored into a heap object, so the field is set
    // through the write barrier rather than assigned.
    vorn_gc_wbarrier_set_field_internal((VornObject *)exc, &exc->native_trace_ips, (VornObject *)ips);
    char *frame = vorn_debug_print_stack_frame(method, 5, nullptr);
    char **symbols = backtrace_symbols(&addresses[1], 1);
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(native_backtrace(), std::string(frame) + "\n" + symbols[0] + "\n");
    // backtrace_symbols returns one malloc block holding both the pointers and the strings, so a
    // single free releases it all. The frame text comes from the other allocator.
    free(symbols);
    vorneg_g_free(frame);
    // The buffer holds no real code, so later lookups must not find the method through it.
    vorn_jit_info_table_remove(ji);

    // Sixteen bytes are as much data as two 8-byte addresses, so only the element class can tell
    // this array from a valid trace.
    VornArray *bytes = vorn_array_new_checked(vorn_defaults.byte_class, 16, error.get());
    ASSERT_NE(bytes, nullptr);
    vorn_gc_wbarrier_set_field_internal((VornObject *)exc, &exc->native_trace_ips, (VornObject *)bytes);
    EXPECT_EQ(native_backtrace(), "");
}

} // namespace
} // namespace vm_test

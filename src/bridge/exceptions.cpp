// Exception marshalling and the last-chance handlers: see exceptions.h. Messages that carry an
// exception's text print it through "%@" (an NSString) or "%s"; a callback that raises while an
// exception is being marshalled is printed and ignored, except the wrapper creation, whose
// exception replaces the one being converted.
#include "bridge/exceptions.h"

#include <cstdlib>

#include "bridge/delegate-calls.h"
#include "bridge/delegates.h"
#include "bridge/gchandles.h"
#include "bridge/objc-send.h"
#include "bridge/output.h"
#include "bridge/settings.h"
#include "engine/runtime/jit-mem-manager.h"
#include "metadata/class/class-services.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/exceptions/exception.h"
#include "vm/domain/runtime-main.h"
#include "vm/threads/threads.h"

// Carries exceptions over the boundary between managed code and Objective-C. A managed exception
// is held in a GC handle while a managed callback picks the mode; it is then raised again, thrown
// as an NSException or ends the process. An NSException takes the mirrored path and becomes a
// managed exception, is thrown on, or ends the process. The two paths meet in the NSException's
// user information, whose holder object lets a round trip find the managed exception again. Handle
// ownership matters throughout: the steps that raise or throw consume their handle, while the text
// and lookup helpers only borrow it.
int32_t quorvex_log_exceptions;
thread_local int32_t quorvex_handling_unhandled_exceptions;

namespace {

// Written by throw_as_nsexception and read by quorvex_nsexception_managed_handle; both must use
// the same key, or a round trip would wrap the NSException instead of finding the managed
// exception.
constexpr char MANAGED_EXCEPTION_KEY[] = "QuorvexManagedExceptionHandle";
constexpr char NO_RETHROW_EXCEPTION[] = "Halvergen.MacCatalyst: Did not get a rethrow exception, will throw the "
                                        "original exception. The original stack trace will be lost.";

bool logging_marshalled_exceptions()
{
    // The environment is read on the first call only, so a later change has no effect. Any
    // non-empty value counts, so even "0" stores 1 and turns logging on; unset or empty stores 2.
    if (quorvex_log_exceptions == 0) {
        const char *value = getenv("QUORVEX_LOG_MARSHALLED_EXCEPTIONS");
        quorvex_log_exceptions = value && *value ? 1 : 2;
    }
    return quorvex_log_exceptions == 1;
}

// Prints what a callback raised while an exception was being marshalled and frees its handle.
void report_ignored(const char *message, GCHandle raised)
{
    quorvex_printf("%s", message);
    // The text is built from the handle, so the handle can be freed only after this line.
    quorvex_printf("%@", quorvex_print_all_exceptions(raised));
    quorvex_gchandle_free(raised);
}

using UnsafeRegion = QuorvexUnsafeRegion;

// The exception to raise again for a managed exception: what get_rethrow_exception answers, or
// a new handle to the original. The caller owns the handle.
GCHandle rethrow_handle(GCHandle original)
{
    GCHandle rethrow = 0;
    // The original handle stays with the caller on both paths; what comes back is a separate
    // handle to be freed separately.
    quorvex_delegates.get_rethrow_exception(original, &rethrow);
    if (rethrow)
        return rethrow;
    quorvex_printf("%s", NO_RETHROW_EXCEPTION);
    // The target is a bare object pointer between the two handle calls, so the region must cover
    // both of them.
    UnsafeRegion region;
    return quorvex_gchandle_new(quorvex_gchandle_get_target(original), false);
}

[[noreturn]] void unwind_native_frames(GCHandle handle)
{
    // Checked before any handle is touched, since raising through native frames is refused in this
    // GC mode.
    if (quorvex_is_gc_coop)
        quorvex_assertion_message("Cannot unwind native frames for managed exceptions when the GC is in cooperative mode.");
    // The replacement is obtained first because rethrow_handle still reads the original handle,
    // which is freed right after.
    GCHandle raise = rethrow_handle(handle);
    quorvex_gchandle_free(handle);
    // The raise below does not come back through exception_handler, so its own reset would be
    // skipped; without this line the next uncaught NSException on the thread would be reported as
    // recursion.
    quorvex_handling_unhandled_exceptions = 0;
    VORN_STACKDATA(stackdata);
    // Entered without a matching exit because the raise never returns. It has to precede the
    // target lookup: once the handle is freed, the exception is held only by a bare pointer.
    vorn_threads_enter_gc_unsafe_region_unbalanced_internal(&stackdata);
    VornObject *exception = quorvex_gchandle_get_target(raise);
    quorvex_gchandle_free(raise);
    vorn_raise_exception(reinterpret_cast<VornException *>(exception));
}

id type_name_of(GCHandle handle)
{
    vorn_jit_thread_attach(nullptr);
    GCHandle raised = 0;
    char *name = quorvex_delegates.get_exception_type_name(handle, &raised);
    if (raised) {
        // The name is freed on this path too; freeing null does nothing, so it does not matter
        // whether the callback set it before raising.
        free(name);
        report_ignored("Halvergen.MacCatalyst: Got an exception when trying to get the typename for an exception (this "
                       "exception will be ignored):",
                       raised);
        return quorvex_nsstring("Unknown type");
    }
    id text = quorvex_nsstring(name ? name : "");
    free(name);
    return text;
}

// Throws the managed exception (whose handle the NSException then owns) as an NSException.
[[noreturn]] void throw_as_nsexception(GCHandle handle)
{
    GCHandle raised = 0;
    // A managed exception that merely wraps an NSException gives that NSException back, so the
    // native side catches the object it first threw and not a second wrapping.
    id wrapped = quorvex_delegates.unwrap_nsexception(handle, &raised);
    if (raised) {
        // A failed unwrap is not fatal: control goes on below and builds a new NSException from
        // the managed one.
        report_ignored("Halvergen.MacCatalyst: Got an exception while unwrapping a managed NSException wrapper (this "
                       "exception will be ignored):",
                       raised);
    } else if (wrapped) {
        // Nothing after the throw runs, so the handle is released before it; the unwrapped
        // NSException does not need it.
        quorvex_gchandle_free(handle);
        quorvex_throw(wrapped);
    }
    id name = type_name_of(handle);
    id reason = quorvex_print_all_exceptions(handle);
    // From here the holder owns the handle, so it is not freed in this method. Name and reason
    // were taken from it beforehand.
    id holder = objc_send(QUORVEX_CLASS("QuorvexGCHandle"), QUORVEX_SELECTOR("createWithHandle:"), handle);
    id user_info = objc_send(QUORVEX_CLASS("NSDictionary"), QUORVEX_SELECTOR("dictionaryWithObject:forKey:"), holder,
                             quorvex_nsstring(MANAGED_EXCEPTION_KEY));
    id exception = objc_send(QUORVEX_CLASS("NSException"), QUORVEX_SELECTOR("exceptionWithName:reason:userInfo:"), name,
                             reason, user_info);
    quorvex_throw(exception);
}

[[noreturn]] void abort_for_managed_exception(GCHandle handle)
{
    // The text is a separate string, so the handle can go before the message is printed.
    id text = quorvex_print_all_exceptions(handle);
    quorvex_gchandle_free(handle);
    quorvex_assertion_message("Aborting due to trying to marshal managed exception:\n%s\n", quorvex_utf8(text));
}

// The managed exception an NSException converts into: the one it was made from (or what
// get_rethrow_exception answers for it), else a new wrapper. The caller owns the handle.
GCHandle managed_exception_for(id exception)
{
    GCHandle stored;
    // The stored handle still belongs to the NSException's holder. It is only borrowed here, and
    // rethrow_handle supplies one the caller may free.
    if (quorvex_nsexception_managed_handle(exception, &stored))
        return rethrow_handle(stored);
    GCHandle raised = 0;
    GCHandle wrapper = quorvex_delegates.create_nsexception_wrapper(exception, &raised);
    if (!raised)
        return wrapper;
    // The wrapper may be 0 here, which the free accepts. The raised handle is not passed to
    // report_ignored, because that would free it and it is the result.
    quorvex_gchandle_free(wrapper);
    quorvex_printf("%s", "Halvergen.MacCatalyst: Got an exception while creating a managed NSException wrapper (will "
                         "throw this exception instead):");
    quorvex_printf("%@", quorvex_print_all_exceptions(raised));
    return raised;
}

// debugDescription where the class has one (GNUstep Base's NSException has none), else description.
id debug_description(id object)
{
    SEL selector = QUORVEX_SELECTOR("debugDescription");
    if (!objc_send<BOOL>(object, QUORVEX_SELECTOR("respondsToSelector:"), selector))
        selector = QUORVEX_SELECTOR("description");
    return objc_send(object, selector);
}

// Consumes the handle. The region spans the lookup and the hand-over, so the object cannot move
// while only a bare pointer refers to it.
void set_pending(GCHandle handle)
{
    UnsafeRegion region;
    vorn_runtime_set_pending_exception(quorvex_gchandle_get_target(handle), false);
    quorvex_gchandle_free(handle);
}

}  // namespace

id quorvex_print_all_exceptions(GCHandle handle)
{
    // Borrows the handle, so callers free it themselves. The callback's heap text is copied into
    // an NSString and freed on both paths.
    GCHandle raised = 0;
    char *text = quorvex_delegates.print_all_exceptions(handle, &raised);
    if (raised) {
        free(text);
        // The second exception is dropped without being printed: report_ignored would call this
        // method again, and a callback that keeps raising would recurse without end.
        quorvex_gchandle_free(raised);
        char *fallback = quorvex_strdup_printf(
            "An exception occurred while trying to get a string representation for the exception %p (%p)",
            reinterpret_cast<void *>(handle), nullptr);
        id result = quorvex_nsstring(fallback ? fallback : "");
        free(fallback);
        return result;
    }
    id result = quorvex_nsstring(text ? text : "");
    free(text);
    return result;
}

void quorvex_log_managed_exception(VornObject *exception, int32_t mode)
{
    if (!logging_marshalled_exceptions())
        return;
    // The text callback takes a handle, so a temporary one is made, and only when logging is on.
    GCHandle handle = quorvex_gchandle_new(exception, false);
    id text = quorvex_print_all_exceptions(handle);
    quorvex_gchandle_free(handle);
    quorvex_printf("Halvergen.MacCatalyst: Processing managed exception for exception marshalling (mode: %i):\n%@", mode,
                   text);
}

// Processes the managed exception a handle holds (the handle is consumed), so that its target
// stays reachable and may move while callbacks run.
[[noreturn]] static void process_managed_exception_handle(GCHandle handle)
{
    // Zero means that the callback did not raise; the handle is kept through the callback because
    // the branches below still need it.
    GCHandle raised = 0;
    int32_t mode = quorvex_delegates.on_marshal_managed_exception(handle, &raised);
    if (raised) {
        report_ignored("Halvergen.MacCatalyst: Got an exception while executing the MarshalManagedException event (this "
                       "exception will be ignored):",
                       raised);
        // The mode returned by a callback that raised is discarded and the exception is thrown as
        // an NSException.
        mode = QUORVEX_MANAGED_EXCEPTION_MODE_THROW_OBJC;
    }
    if (mode == QUORVEX_MANAGED_EXCEPTION_MODE_DEFAULT)
        mode = QUORVEX_MANAGED_EXCEPTION_MODE_THROW_OBJC;
    // Logged after the default has been resolved, so the printed number is the mode really
    // applied.
    quorvex_log_managed_exception(quorvex_gchandle_get_target(handle), mode);
    // The cases need no break, since each method called here ends in a raise, a throw or an abort.
    // A mode outside the named ones aborts.
    switch (mode) {
    case QUORVEX_MANAGED_EXCEPTION_MODE_UNWIND_NATIVE:
    case QUORVEX_MANAGED_EXCEPTION_MODE_DISABLE:
        unwind_native_frames(handle);
    case QUORVEX_MANAGED_EXCEPTION_MODE_THROW_OBJC:
        throw_as_nsexception(handle);
    default:
        abort_for_managed_exception(handle);
    }
}

void quorvex_process_managed_exception(VornObject *exception)
{
    // The bare pointer goes into a handle at once, because the callback that follows can run
    // managed code and move the object.
    if (exception)
        process_managed_exception_handle(quorvex_gchandle_new(exception, false));
}

// Takes over the caller's handle instead of making a new one, so the caller must not free it
// afterwards. Handle 0 means no exception and simply returns.
void quorvex_process_managed_exception_gchandle(GCHandle handle)
{
    if (handle)
        process_managed_exception_handle(handle);
}

void quorvex_ftnptr_exception_handler(GCHandle handle) { quorvex_process_managed_exception_gchandle(handle); }

void quorvex_process_fatal_exception_gchandle(GCHandle handle, const char *message)
{
    // Returning on 0 lets callers pass on whatever a call left in its exception slot without
    // testing it first, as the start-up code does.
    if (!handle)
        return;
    id text = quorvex_print_all_exceptions(handle);
    // Message and text are joined by a line break, for example "An exception occurred" followed by
    // the exception's text on the next line. Should the formatting give null, the bare message is
    // used below.
    char *full = quorvex_strdup_printf("%s\n%s", message, quorvex_utf8(text) ? quorvex_utf8(text) : "");
    quorvex_printf("Halvergen.MacCatalyst: %s", full ? full : message);
    quorvex_assertion_message("%s", full ? full : message);
}

bool quorvex_nsexception_managed_handle(id exception, GCHandle *handle)
{
    id user_info = objc_send(exception, QUORVEX_SELECTOR("userInfo"));
    // Sending isKindOfClass: before any dictionary or holder selector keeps foreign user
    // information from being sent messages it does not understand. The handle is written only when
    // true is returned.
    if (!user_info || !objc_send<BOOL>(user_info, QUORVEX_SELECTOR("isKindOfClass:"), QUORVEX_CLASS("NSDictionary")))
        return false;
    id holder = objc_send(user_info, QUORVEX_SELECTOR("objectForKey:"), quorvex_nsstring(MANAGED_EXCEPTION_KEY));
    if (!holder || !objc_send<BOOL>(holder, QUORVEX_SELECTOR("isKindOfClass:"), QUORVEX_CLASS("QuorvexGCHandle")))
        return false;
    *handle = objc_send<GCHandle>(holder, QUORVEX_SELECTOR("getHandle"));
    return true;
}

void quorvex_process_nsexception_using_mode(id exception, bool throw_managed_as_default, GCHandle *output_exception)
{
    GCHandle raised = 0;
    // The default flag is only passed on to the callback; the switch below does not look at it.
    int32_t mode = quorvex_delegates.on_marshal_objectivec_exception(exception, throw_managed_as_default, &raised);
    if (raised)
        report_ignored("Halvergen.MacCatalyst: Got an exception while executing the MarshalObjectiveCException event "
                       "(this exception will be ignored):",
                       raised);
    if (mode == QUORVEX_OBJC_EXCEPTION_MODE_DEFAULT)
        mode = QUORVEX_OBJC_EXCEPTION_MODE_THROW_MANAGED;
    if (logging_marshalled_exceptions())
        quorvex_printf("Halvergen.MacCatalyst: Processing Objective-C exception for exception marshalling (mode: %i):\n%@",
                       mode, debug_description(exception));
    switch (mode) {
    case QUORVEX_OBJC_EXCEPTION_MODE_THROW_MANAGED: {
        // One owned handle comes out of the conversion. It either passes to the caller through
        // output_exception or is consumed by set_pending, so it is freed once.
        GCHandle managed = managed_exception_for(exception);
        if (output_exception)
            *output_exception = managed;
        else
            set_pending(managed);
        return;
    }
    case QUORVEX_OBJC_EXCEPTION_MODE_UNWIND_MANAGED:
        if (quorvex_is_gc_coop)
            quorvex_assertion_message(
                "Cannot unwind managed frames for Objective-C exceptions when the GC is in cooperative mode.");
        // Throws the same NSException object on, so native handlers further up see the original
        // and not a conversion.
        quorvex_throw(exception);
    default:
        quorvex_assertion_message("Aborting due to unhandled Objective-C exception:\n%s\n",
                                  quorvex_utf8(objc_send(exception, QUORVEX_SELECTOR("description"))));
    }
}

void quorvex_process_nsexception(id exception) { quorvex_process_nsexception_using_mode(exception, false, nullptr); }

void quorvex_unhandled_exception_handler(VornObject *exception, void *)
{
    // Matches the engine's unhandled-exception hook, where start-up installs it. It needs a handle
    // only to get the text and then ends the process.
    GCHandle handle = quorvex_gchandle_new(exception, false);
    id text = quorvex_print_all_exceptions(handle);
    quorvex_gchandle_free(handle);
    quorvex_printf("Unhandled managed exception: %@", text);
    abort();
}

void quorvex_bridge_raise_unhandled_exception_event(GCHandle handle)
{
    // The handle is borrowed and not freed; the region keeps the target valid until the engine has
    // taken it.
    UnsafeRegion region;
    vorn_unhandled_exception(quorvex_gchandle_get_target(handle));
}

void exception_handler(id exception)
{
    if (quorvex_log_level > 0)
        quorvex_printf("Halvergen.MacCatalyst: Received unhandled ObjectiveC exception: %@ %@",
                       objc_send(exception, QUORVEX_SELECTOR("name")), objc_send(exception, QUORVEX_SELECTOR("reason")));
    GCHandle handle;
    // The lookup leaves the handle unset when it returns false, so the zero test must come second.
    // A managed origin is reported as an unhandled managed exception, and the process aborts if
    // that returns.
    if (quorvex_nsexception_managed_handle(exception, &handle) && handle) {
        quorvex_bridge_raise_unhandled_exception_event(handle);
        quorvex_printf("Received unhandled Objective-C exception that was marshalled from a managed exception: %@", exception);
        abort();
    }
    // The flag is still 1 if the managed handler below itself led to another uncaught exception on
    // this thread; aborting here breaks the loop. Other threads have their own flag.
    if (quorvex_handling_unhandled_exceptions == 1) {
        quorvex_printf("Detected recursion when handling uncaught Objective-C exception: %@", exception);
        abort();
    }
    quorvex_handling_unhandled_exceptions = 1;
    quorvex_delegates.on_unhandled_objc_exception(exception);
    quorvex_handling_unhandled_exceptions = 0;
}

VornObject *quorvex_create_system_exception(const char *message)
{
    return vorn_exception_from_name_msg(vorn_get_corlib(), "System", "Exception", message);
}

VornObject *quorvex_create_exception(const char *message) { return quorvex_create_system_exception(message); }

bool quorvex_is_managed_exception_marshaling_disabled(void) { return false; }

// Exception-handling callbacks, backtraces, ToString and the unhandled-exception handler. See
// exception-handling.h.
#include "vm/exceptions/exception-handling.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/debug/debug-info.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/relations/vtable-setup.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-services.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"
#include "vm/objects/handle-pin.h"
#include "vm/tables/jit-info.h"


// Raises managed exceptions through a table of engine callbacks and turns exceptions into text.
// Raising and walking a captured trace both go through eh_callbacks, a by-value copy that has to
// be installed before anything is raised. The last-resort handler either hands the exception to
// the host's hook or builds a description: ToString is found by virtual lookup and invoked, and
// two managed backtraces replace its text when it throws. The description goes to standard error
// unless this thread's exception was already printed, and the process then exits.
static VornRuntimeExceptionHandlingCallbacks eh_callbacks;
static VornUnhandledExceptionFunc unhandled_exception_hook;
static void *unhandled_exception_hook_data;
// Set once the unhandled-exception path printed this thread's exception; the process ends right
// after, so it is never cleared.
static thread_local bool unhandled_exception_printed;

void vorn_install_eh_callbacks(const VornRuntimeExceptionHandlingCallbacks *cbs) { eh_callbacks = *cbs; }

// Answers the live table rather than a copy, so a write through the pointer changes what later
// raises and walks call.
VornRuntimeExceptionHandlingCallbacks *vorn_get_eh_callbacks(void) { return &eh_callbacks; }

// Leaves the thread's GC state as it finds it, so the caller must already be GC-unsafe, and does
// not assert that the callback never returns.
void vorn_raise_exception_deprecated(VornException *ex) { eh_callbacks.raise_exception(ex); }

void vorn_raise_exception(VornException *ex)
{
    VORN_STACKDATA(stackdata);
    // Unbalanced because control leaves through the handler that is found: no code after the raise
    // would run to restore the previous state.
    vorn_threads_enter_gc_unsafe_region_unbalanced_internal(&stackdata);
    eh_callbacks.raise_exception(ex);
    g_assert_not_reached();
}

void vorn_raise_exception_with_context(VornException *ex, VornContext *ctx)
{
    eh_callbacks.raise_exception_with_ctx(ex, ctx);
    g_assert_not_reached();
}

// State of one trace walk, handed to the frame callback as user_data. A null prefix puts nothing
// in front of the frames.
struct TraceText {
    GString *text;
    const char *prefix;
};

static bool append_frame_and_continue(VornMethod *method, void *ip, size_t native_offset, bool, void *user_data)
{
    auto *trace = static_cast<TraceText *>(user_data);
    VORN_STACKDATA(stackdata);
    // Balanced, unlike in vorn_raise_exception, because this callback returns to the walker and
    // must give back the state it was entered with.
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    if (trace->prefix)
        vorneg_g_string_append(trace->text, trace->prefix);
    // Without a method there is nothing to resolve the offset against, so the line shows the raw
    // address instead.
    if (method) {
        char *frame = vorn_debug_print_stack_frame(method, (uint32_t)native_offset, nullptr);
        vorneg_g_string_append_printf(trace->text, "%s\n", frame);
        vorneg_g_free(frame);
    } else {
        vorneg_g_string_append_printf(trace->text, "at <unknown native frame 0x%p>\n", ip);
    }
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return false;
}

char *vorn_exception_get_managed_backtrace(VornException *exc)
{
    TraceText trace = {vorneg_g_string_new(""), nullptr};
    // The slot may be empty. A walk that answers false also adds the notice, after whatever frames
    // it had already appended.
    bool has_trace = eh_callbacks.exception_walk_trace &&
                     eh_callbacks.exception_walk_trace(exc, append_frame_and_continue, &trace);
    if (!has_trace)
        vorneg_g_string_append(trace.text, "managed backtrace not available\n");
    // Passing false frees only the GString wrapper; the characters go to the caller, who releases
    // them with vorneg_g_free.
    return vorneg_g_string_free(trace.text, false);
}

// The addresses of an exception's native trace: the elements of its array when they are
// pointer-sized (the runtime stores native int addresses there); none otherwise.
static size_t native_trace_length(VornArray *ips)
{
    if (!ips || ips->object.vtable->klass->rank != 1 ||
        vorn_array_element_size(ips->object.vtable->klass) != (int32_t)sizeof(void *))
        return 0;
    uintptr_t length = vorn_array_length_internal(ips);
    // The cap keeps the count within the int that backtrace_symbols takes.
    return length > INT32_MAX ? INT32_MAX : (size_t)length;
}

// One line of the native backtrace: the managed method whose code holds the address, else the
// platform's symbol text for it.
static void append_native_frame(GString *text, void *ip, const char *symbol)
{
    VornJitInfo *ji = vorn_jit_info_table_find_internal(ip, true, false);
    if (!ji) {
        vorneg_g_string_append_printf(text, "%s\n", symbol ? symbol : "");
        return;
    }
    // The debug printer wants an offset into the method's code: with code_start 0x1000 and ip
    // 0x1024 it gets 0x24, or 36.
    auto offset = (uint32_t)((char *)ip - (char *)ji->code_start);
    char *frame = vorn_debug_print_stack_frame(vorn_jit_info_get_method(ji), offset, nullptr);
    vorneg_g_string_append_printf(text, "%s\n", frame);
    vorneg_g_free(frame);
}

char *vorn_exception_handle_get_native_backtrace(VornException **exc)
{
    GString *text = vorneg_g_string_new("");
    VornArray *ips = (*exc)->native_trace_ips;
    size_t count = native_trace_length(ips);
    if (!count)
        return vorneg_g_string_free(text, false);
    VornGCHandle pin;
    // Pinned because the loop and backtrace_symbols read the elements through a raw pointer, which
    // a moving collection would leave dangling.
    auto addresses = (void **)vorn_array_handle_pin_with_size(&ips, sizeof(void *), 0, &pin);
    char **symbols;
    {
        VORN_STACKDATA(stackdata);
        // Symbol lookup is foreign code that touches no managed objects except the pinned
        // elements, so a collection may proceed meanwhile.
        void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
        symbols = backtrace_symbols(addresses, (int)count);
        vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
    }
    for (size_t i = 0; i < count; ++i)
        append_native_frame(text, addresses[i], symbols ? symbols[i] : nullptr);
    // backtrace_symbols returns the pointers and their strings as one malloc block, so a single
    // free releases everything; it accepts null too.
    free(symbols);
    vorn_gchandle_free_internal(pin);
    return vorneg_g_string_free(text, false);
}

// The slot of a method whose slot was never assigned: its generic definition's.
static int16_t definition_slot(VornMethod *method)
{
    if (!method->is_inflated)
        g_assert_not_reached();
    auto *inflated = reinterpret_cast<VornMethodInflated *>(method);
    g_assert(inflated->declaring->slot != -1);
    // Stored in the inflated method, so later lookups find the slot without coming here.
    method->slot = inflated->declaring->slot;
    return method->slot;
}

// Resolves the override that klass supplies for method. A non-virtual or final method is its own
// answer; otherwise the vtable is set up first, since the slot is only meaningful against a built
// table.
VornMethod *vorn_class_get_virtual_method(VornClass *klass, VornMethod *method, VornError *error)
{
    error_init(error);
    if (!(method->flags & METHOD_ATTRIBUTE_VIRTUAL) || (method->flags & METHOD_ATTRIBUTE_FINAL))
        return method;
    vorn_class_setup_vtable(klass);
    int slot = method->slot == -1 ? definition_slot(method) : method->slot;
    // An interface method's slot counts from the start of its interface's block in the vtable:
    // slot 2 with the block at offset 5 reads entry 7.
    if (m_class_is_interface(method->klass)) {
        bool variance = false;
        int iface_offset = vorn_class_interface_offset_with_variance(klass, method->klass, &variance);
        g_assert(iface_offset > 0);
        slot += iface_offset;
    }
    VornMethod *entry = vorn_class_get_vtable_entry(klass, slot);
    // The entry can be a generic definition, so it is inflated with the type arguments of the
    // method that was asked for. A failure here is reported in error.
    if (entry && method->is_inflated) {
        VornGenericContext *context = vorn_method_get_context(method);
        if (context)
            entry = vorn_class_inflate_generic_method_full_checked(entry, nullptr, context, error);
    }
    return entry;
}

VornString *vorn_object_try_to_string(VornObject *obj, VornObject **exc, VornError *error)
{
    g_assert(exc);
    static VornMethod *to_string;
    // Object's ToString is looked up once and kept for the life of the process; each call then
    // resolves the override for the object's own class.
    if (!to_string) {
        to_string = vorn_class_get_method_from_name_checked(vorn_defaults.object_class, "ToString", 0, 0, error);
        g_assert(to_string && is_ok(error));
    }
    VornClass *klass = vorn_object_get_class(obj);
    VornMethod *method = vorn_class_get_virtual_method(klass, to_string, error);
    if (!is_ok(error))
        return nullptr;
    // The class declaring the chosen method decides, not the object's class: a method declared on
    // a value type works on the bare value, while one inherited from a reference class gets the
    // boxed object.
    void *target = m_class_is_valuetype(method->klass) ? vorn_object_unbox_internal(obj) : obj;
    return reinterpret_cast<VornString *>(vorn_runtime_try_invoke(method, target, nullptr, exc, error));
}

void vorn_install_unhandled_exception_hook(VornUnhandledExceptionFunc func, void *user_data)
{
    unhandled_exception_hook = func;
    unhandled_exception_hook_data = user_data;
}

// Uses backtraces rather than ToString, since ToString is what has just failed.
char *vorn_nested_exception_text(VornObject *exc, VornObject *nested)
{
    char *original = vorn_exception_get_managed_backtrace(reinterpret_cast<VornException *>(exc));
    char *inner = vorn_exception_get_managed_backtrace(reinterpret_cast<VornException *>(nested));
    char *message = vorneg_g_strdup_printf("Nested exception detected.\nOriginal Exception: %s\nNested exception:%s\n",
                           original, inner);
    vorneg_g_free(original);
    vorneg_g_free(inner);
    return message;
}

char *vorn_unhandled_exception_description(VornObject *exc)
{
    VornHandleFrame frame;
    VornObject *nested = nullptr;
    VornError error;
    error_init(&error);
    VornString *text = vorn_object_try_to_string(exc, &nested, &error);
    // An exception handed back directly wins; the error record is consulted only without one. The
    // instance must be read before the cleanup below empties the record.
    if (!nested && !is_ok(&error))
        nested = vorn_error_exception_instance(&error);
    vorn_error_cleanup(&error);
    if (nested) {
        return vorn_nested_exception_text(exc, nested);
    }
    if (!text)
        return vorneg_strdup("Nested exception trying to figure out what went wrong");
    // Each path returns heap text, duplicating even the fixed sentences, so the caller can free
    // the result without knowing which path was taken.
    char *utf8 = vorn_string_to_utf8(text);
    return utf8 ? utf8 : vorneg_strdup("Nested exception while formatting original exception");
}

void vorn_invoke_unhandled_exception_hook(VornObject *exc)
{
    if (unhandled_exception_hook) {
        unhandled_exception_hook(exc, unhandled_exception_hook_data);
        // A hook has to end the process itself; returning from it is fatal.
        g_assert_not_reached();
    }
    if (!unhandled_exception_printed) {
        char *description = vorn_unhandled_exception_description(exc);
        fprintf(stderr, "[ERROR] FATAL UNHANDLED EXCEPTION: %s\n", description);
        fflush(stderr);
        vorneg_g_free(description);
    }
    exit(vorn_environment_exitcode_get());
}

void vorn_unhandled_exception_mark_printed(void) { unhandled_exception_printed = true; }

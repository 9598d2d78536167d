// The call-trace printers: one line per traced enter, leave and tail call on standard output,
// prefixed with the thread, the seconds since the first line and the indentation level. Values
// come out of the caller's call-context record through the context accessors; a managed string
// that is not valid UTF-16 prints as "<INVALID UTF8>".
//
// The indentation level is one process-wide counter changed by single atomic steps; the output
// lock (a spinning flag that yields) keeps the body of one line whole, the prefix may interleave.
#include "engine/diagnostics/call-trace.h"

#include <sched.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "eglib/glib.h"
#include "engine/generic-sharing/sharing-types.h"
#include "engine/exceptions/signals.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/profiler/profiler.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/method-signature.h"
#include "reflection/reflection-objects.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/os/vorn-time.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/field-values.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"
#include "vm/tables/jit-info.h"

namespace {

// Each hook that compiled code calls tests the output switch, moves the shared indentation
// counter, prints the prefix, and only then takes the output lock to write the body of its line.
// Arguments and results are fetched from the call context one at a time, printed by underlying
// type, and their buffers handed back to the accessors. Exception and clause lines share the lock
// but leave the indentation alone. Nothing that can run managed code may happen under the lock,
// because that code may be traced and would wait for it. A zero start_ticks means that no line has
// been printed yet.
int64_t start_ticks;
// Signed, because output switched on inside a running method counts that method's leave without
// its enter and can take the level below zero.
int32_t indent_level;
// 0 is free, 1 is held. The lock does not record its owner, so a thread that takes it twice spins
// forever.
int32_t output_lock;

void print_prefix(int32_t level)
{
    int64_t expected = 0;
    int64_t now = vorn_100ns_ticks();
    __atomic_compare_exchange_n(&start_ticks, &expected, now, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
    double seconds = static_cast<double>(now - __atomic_load_n(&start_ticks, __ATOMIC_RELAXED)) / 10000000.0;
    printf("[%p: %.5f %d] ", reinterpret_cast<void *>(vorn_native_thread_id_get()), seconds, level);
}

void take_output_lock(void)
{
    int32_t expected = 0;
    while (!__atomic_compare_exchange_n(&output_lock, &expected, 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
        // A failed exchange stores the value it found, 1, in expected. Without this reset the next
        // try would compare 1 with 1 and succeed on a lock another thread holds.
        expected = 0;
        sched_yield();
    }
}

void release_output_lock(void)
{
    // Flushing before the release pushes the line out while no other printer can add to the buffer
    // under the lock.
    fflush(stdout);
    __atomic_store_n(&output_lock, 0, __ATOMIC_RELEASE);
}

char frame_kind(VornJitInfo *ji, void *return_address)
{
    // Compiled code passes a null ji, so the frame is looked up by the address the hook returns
    // to. The letters are 'i' for interpreted, 'c' for compiled and 'u' when no entry is found.
    if (!ji)
        ji = vorn_jit_info_table_find_internal(return_address, true, true);
    if (!ji)
        return 'u';
    return ji->is_interp ? 'i' : 'c';
}

// Whether the characters are well-formed UTF-16: every surrogate in a high-low pair.
bool well_formed_utf16(const VornString *s)
{
    for (int32_t i = 0; i < s->length; i++) {
        uint16_t c = s->chars[i];
        // Pairs are consumed whole below, so a low surrogate met here has no high one before it.
        // For example d83d de00 passes, while de00 alone or a final d83d fails.
        if (c >= 0xdc00 && c <= 0xdfff)
            return false;
        if (c >= 0xd800 && c <= 0xdbff) {
            if (i + 1 >= s->length || s->chars[i + 1] < 0xdc00 || s->chars[i + 1] > 0xdfff)
                return false;
            i++;
        }
    }
    return true;
}

// Prints the UTF-8 text of a managed string, empty for an empty one.
void print_string_text(VornString *s)
{
    if (!well_formed_utf16(s)) {
        fputs("<INVALID UTF8>", stdout);
        return;
    }
    VornError error;
    error_init(&error);
    char *text = vorn_string_to_utf8_checked_internal(s, &error);
    // An empty string whose conversion yields no text prints nothing; the marker is kept for
    // strings that do have characters.
    if (!is_ok(&error) || !text)
        fputs(s->length ? "<INVALID UTF8>" : "", stdout);
    else
        fputs(text, stdout);
    vorn_error_cleanup(&error);
    vorneg_g_free(text);
}

// Compares the exact class, so a subclass does not match, and a null klass matches nothing.
bool is_class(VornObject *obj, VornClass *klass) { return klass && vorn_object_get_class(obj) == klass; }

// The data of a boxed value starts right after the object header; use this only on an object whose
// class is known to be a boxed value type.
void *unboxed(VornObject *obj) { return reinterpret_cast<uint8_t *>(obj) + sizeof(VornObject); }

void print_this(VornMethod *method, void *context)
{
    VornClass *klass = method->klass;
    void *value = vorn_profiler_get_context_accessors()->get_this(context);
    // The accessor returns the address of a slot holding the this pointer, so the pointer is read
    // out before the buffer is given back.
    void *pointer = value ? *static_cast<void **>(value) : nullptr;
    vorn_profiler_get_context_accessors()->free_buffer(value);
    // For a value type, this is the address of bare data with no object header. Treating it as an
    // object would read a class pointer out of the value's own fields, so only the address is
    // printed.
    bool by_address = m_class_is_valuetype(klass);
    if (method->wrapper_type == VORN_WRAPPER_OTHER)
        by_address |= strcmp(method->name, "interp_in") == 0 || strcmp(method->name, "gsharedvt_out_sig") == 0;
    if (by_address) {
        printf("value:%p", pointer);
        return;
    }
    auto *obj = static_cast<VornObject *>(pointer);
    if (!obj) {
        fputs("this:NULL", stdout);
    } else if (is_class(obj, vorn_defaults.string_class)) {
        printf("this:[STRING:%p:", pointer);
        print_string_text(reinterpret_cast<VornString *>(obj));
        fputs("]", stdout);
    } else if (is_class(obj, vorn_defaults.runtimetype_class)) {
        char *name = vorn_type_full_name(reinterpret_cast<VornReflectionType *>(obj)->type);
        printf("[this:[TYPE:%p:%s]]", pointer, name);
        vorneg_g_free(name);
    } else {
        VornClass *oklass = vorn_object_get_class(obj);
        // Outside any domain the last part is left empty instead of reading a name through a null
        // domain.
        printf("this:%p[%s.%s %s]", pointer, m_class_get_name_space(oklass), m_class_get_name(oklass),
               vorn_domain_get() ? vorn_domain_get()->friendly_name : "");
    }
}

// Every byte is followed by a comma, the last included: 01 ff prints as [01,ff,].
void print_bytes(const uint8_t *bytes, int32_t size)
{
    fputs("[", stdout);
    for (int32_t i = 0; i < size; i++)
        printf("%02x,", bytes[i]);
    fputs("]", stdout);
}

void print_object_argument(VornType *declared, VornObject *obj)
{
    // A null has no class to ask, so here alone the declared type decides the text. That is why
    // print_argument passes the declared type along with the value and not the underlying one it
    // switches on.
    if (!obj) {
        if (declared->type == VORN_TYPE_STRING)
            fputs("[STRING:null]", stdout);
        else
            printf("%p", static_cast<void *>(nullptr));
        return;
    }
    VornClass *klass = vorn_object_get_class(obj);
    if (klass == vorn_defaults.string_class) {
        printf("[STRING:%p:", static_cast<void *>(obj));
        print_string_text(reinterpret_cast<VornString *>(obj));
        fputs("]", stdout);
    } else if (klass == vorn_defaults.int32_class) {
        printf("[INT32:%p:%d]", static_cast<void *>(obj), *static_cast<int32_t *>(unboxed(obj)));
    } else if (klass == vorn_defaults.runtimetype_class) {
        char *name = vorn_type_full_name(reinterpret_cast<VornReflectionType *>(obj)->type);
        printf("[TYPE:%s]", name);
        vorneg_g_free(name);
    } else if (m_class_get_rank(klass)) {
        printf("[%s.%s:[%d]%p]", m_class_get_name_space(klass), m_class_get_name(klass),
               static_cast<int>(reinterpret_cast<VornArray *>(obj)->max_length), static_cast<void *>(obj));
    } else {
        printf("[%s.%s:%p]", m_class_get_name_space(klass), m_class_get_name(klass), static_cast<void *>(obj));
    }
}

void print_argument(VornType *declared, const void *value)
{
    // The value points at the argument's storage, and the underlying type fixes how many bytes are
    // read from it. Signed and unsigned kinds of one width share a signed read, so a byte of 0xff
    // prints as -1. Kinds without a case print XX.
    VornType *type = mini_get_underlying_type(declared);
    switch (type->type) {
    case VORN_TYPE_I1:
    case VORN_TYPE_U1: printf("%d", *static_cast<const int8_t *>(value)); break;
    case VORN_TYPE_I2:
    case VORN_TYPE_U2: printf("%d", *static_cast<const int16_t *>(value)); break;
    case VORN_TYPE_I4:
    case VORN_TYPE_U4: printf("%d", *static_cast<const int32_t *>(value)); break;
    case VORN_TYPE_I8:
    case VORN_TYPE_U8: printf("0x%016llx", static_cast<unsigned long long>(*static_cast<const int64_t *>(value))); break;
    case VORN_TYPE_R4: printf("%f", static_cast<double>(*static_cast<const float *>(value))); break;
    case VORN_TYPE_R8: printf("%f", *static_cast<const double *>(value)); break;
    case VORN_TYPE_I:
    case VORN_TYPE_U:
    case VORN_TYPE_PTR:
    case VORN_TYPE_FNPTR: printf("%p", *static_cast<void *const *>(value)); break;
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_TYPEDBYREF: {
        uint32_t align;
        // A value type is dumped raw over its unboxed size; the alignment is a required
        // out-parameter that goes unused.
        print_bytes(static_cast<const uint8_t *>(value), vorn_class_value_size(vorn_class_from_vorn_type(type), &align));
        break;
    }
    case VORN_TYPE_OBJECT: print_object_argument(declared, *static_cast<VornObject *const *>(value)); break;
    default: fputs("XX", stdout); break;
    }
}

void print_arguments(VornMethodSignature *sig, void *context)
{
    for (uint32_t i = 0; i < sig->param_count; i++) {
        if (i)
            fputs(", ", stdout);
        void *value = vorn_profiler_get_context_accessors()->get_argument(context, i);
        if (sig->params[i]->byref) {
            printf("[BYREF:%p]", value ? *static_cast<void **>(value) : nullptr);
            // The break leaves the loop before the common free_buffer call below, so this path
            // must return the buffer itself.
            vorn_profiler_get_context_accessors()->free_buffer(value);
            break;
        }
        // A null value means the accessor could not supply the argument; XX keeps its place in the
        // list.
        if (value)
            print_argument(sig->params[i], value);
        else
            fputs("XX", stdout);
        vorn_profiler_get_context_accessors()->free_buffer(value);
    }
}

void print_object_result(VornObject *obj)
{
    // The null test comes first in the chain, so no later branch compares or reads the class of a
    // missing object.
    VornClass *klass = obj ? vorn_object_get_class(obj) : nullptr;
    if (!obj)
        printf("[OBJECT:%p]", static_cast<void *>(obj));
    else if (klass == vorn_defaults.boolean_class)
        printf("[BOOLEAN:%p:%d]", static_cast<void *>(obj), *static_cast<uint8_t *>(unboxed(obj)));
    else if (klass == vorn_defaults.int32_class)
        printf("[INT32:%p:%d]", static_cast<void *>(obj), *static_cast<int32_t *>(unboxed(obj)));
    else if (klass == vorn_defaults.int64_class)
        printf("[INT64:%p:%lld]", static_cast<void *>(obj), static_cast<long long>(*static_cast<int64_t *>(unboxed(obj))));
    else if (klass == vorn_defaults.string_class) {
        printf("[STRING:%p:", static_cast<void *>(obj));
        print_string_text(reinterpret_cast<VornString *>(obj));
        fputs("]", stdout);
    } else
        printf("[%s.%s:%p]", m_class_get_name_space(klass), m_class_get_name(klass), static_cast<void *>(obj));
}

// Mirrors print_argument with a label before scalar values and pointers. The caller must pass a
// non-null value; void prints nothing, and an unhandled kind prints the number of the declared
// type, not of the underlying one.
void print_result(VornType *declared, const void *value)
{
    VornType *type = mini_get_underlying_type(declared);
    switch (type->type) {
    case VORN_TYPE_VOID: break;
    case VORN_TYPE_I1:
    case VORN_TYPE_U1: printf("result=%d", *static_cast<const int8_t *>(value)); break;
    case VORN_TYPE_I2:
    case VORN_TYPE_U2: printf("result=%d", *static_cast<const int16_t *>(value)); break;
    case VORN_TYPE_I4:
    case VORN_TYPE_U4: printf("result=%d", *static_cast<const int32_t *>(value)); break;
    case VORN_TYPE_I8:
    case VORN_TYPE_U8: printf("lresult=0x%16llx", static_cast<unsigned long long>(*static_cast<const int64_t *>(value))); break;
    case VORN_TYPE_R4: printf("FP=%f", static_cast<double>(*static_cast<const float *>(value))); break;
    case VORN_TYPE_R8: printf("FP=%f", *static_cast<const double *>(value)); break;
    case VORN_TYPE_I:
    case VORN_TYPE_U:
    case VORN_TYPE_PTR:
    case VORN_TYPE_FNPTR: printf("result=%p", *static_cast<void *const *>(value)); break;
    case VORN_TYPE_VALUETYPE:
    case VORN_TYPE_TYPEDBYREF: {
        uint32_t align;
        print_bytes(static_cast<const uint8_t *>(value), vorn_class_value_size(vorn_class_from_vorn_type(type), &align));
        break;
    }
    case VORN_TYPE_OBJECT: print_object_result(*static_cast<VornObject *const *>(value)); break;
    default: printf("(unknown return type %x)", declared->type); break;
    }
}

// Shared code for variable-size types has no argument layout the printers know.
bool variable_size_shared(VornMethod *method, VornJitInfo *ji)
{
    // The sharing context hangs off ji, so without one, or for a method that is not inflated, the
    // answer is false.
    if (!method->is_inflated || !ji)
        return false;
    VornGenericSharingContext *gsctx = vorn_jit_info_get_generic_sharing_context(ji);
    return gsctx && gsctx->is_gsharedvt;
}

// "KIND:c Full.Name(sig)(" then true, or the whole gsharedvt line then false.
bool print_head(const char *kind, VornMethod *method, VornJitInfo *ji, void *return_address)
{
    char *name = vorn_method_full_name(method, true);
    printf("%s:%c %s(", kind, frame_kind(ji, return_address), name);
    vorneg_g_free(name);
    if (!variable_size_shared(method, ji))
        return true;
    fputs(") <gsharedvt>\n", stdout);
    return false;
}

}  // namespace

void vorn_trace_enter_method(VornMethod *method, VornJitInfo *ji, void *context)
{
    if (!vorn_trace_is_enabled())
        return;
    // Must be read in the hook itself: inside a helper, level 0 would name an address in this hook
    // and not in the traced code.
    void *return_address = __builtin_return_address(0);
    // Fetch-then-add prints the old level, while leave subtracts first and prints the new one, so
    // a pair shows the same number: from 2, enter prints 2 and sets 3, then leave sets 2 and
    // prints 2.
    print_prefix(__atomic_fetch_add(&indent_level, 1, __ATOMIC_RELAXED));
    take_output_lock();
    // On false the line is already finished with its newline, and only the lock remains to be
    // released.
    if (print_head("ENTER", method, ji, return_address)) {
        VornMethodSignature *sig = vorn_method_signature(method);
        if (context && sig->hasthis) {
            print_this(method, context);
            // The separator is written only when arguments follow, since print_arguments puts
            // commas just between its own items.
            if (sig->param_count)
                fputs(", ", stdout);
        }
        if (context)
            print_arguments(sig, context);
        fputs(")\n", stdout);
    }
    release_output_lock();
}

void vorn_trace_leave_method(VornMethod *method, VornJitInfo *ji, void *context)
{
    if (!vorn_trace_is_enabled())
        return;
    void *return_address = __builtin_return_address(0);
    print_prefix(__atomic_sub_fetch(&indent_level, 1, __ATOMIC_RELAXED));
    take_output_lock();
    if (print_head("LEAVE", method, ji, return_address)) {
        VornType *ret = vorn_method_signature(method)->ret;
        // Without a context there is no result to fetch, which the branches below treat like an
        // accessor that returned nothing.
        void *value = context ? vorn_profiler_get_context_accessors()->get_result(context) : nullptr;
        if (value)
            print_result(ret, value);
        else if (!(ret->type == VORN_TYPE_VOID && !ret->byref))
            fputs("result unknown", stdout);
        vorn_profiler_get_context_accessors()->free_buffer(value);
        fputs("\n", stdout);
    }
    release_output_lock();
}

// A tail call ends the caller's frame, so the level drops as on a leave and the target's own enter
// line appears at the level the caller had.
void vorn_trace_tail_method(VornMethod *method, VornJitInfo *ji, VornMethod *target)
{
    if (!vorn_trace_is_enabled())
        return;
    void *return_address = __builtin_return_address(0);
    print_prefix(__atomic_sub_fetch(&indent_level, 1, __ATOMIC_RELAXED));
    take_output_lock();
    char *caller = vorn_method_full_name(method, true);
    // The empty name is an allocated copy, so both names can be freed the same way when target is
    // null.
    char *callee = target ? vorn_method_full_name(target, true) : vorneg_strdup("");
    printf("TAILC:%c %s->%s\n", frame_kind(ji, return_address), caller, callee);
    vorneg_g_free(caller);
    vorneg_g_free(callee);
    release_output_lock();
}

void sigusr2_signal_handler(int signo, siginfo_t *info, void *context)
{
    // The flip touches one atomic flag and not the output lock, so it can interrupt a thread that
    // is holding that lock.
    vorn_trace_enable(!vorn_trace_is_enabled());
    vorn_chain_signal(signo, info, context);
}

namespace {

// Looks for a getter without parameters on the class itself, then on each parent. A lookup error
// at one level is dropped and the walk goes on; null means that no ancestor has one.
VornMethod *find_message_getter(VornClass *klass)
{
    for (; klass; klass = m_class_get_parent(klass)) {
        VornError error;
        error_init(&error);
        VornMethod *getter = vorn_class_get_method_from_name_checked(klass, "get_Message", 0, 0, &error);
        vorn_error_cleanup(&error);
        if (getter)
            return getter;
    }
    return nullptr;
}

// The exception's message as its own virtual getter answers it, or the text saying why not.
char *exception_message(VornObject *obj)
{
    // Each way out returns an allocated string that the caller frees.
    VornClass *klass = vorn_object_get_class(obj);
    const char *name = m_class_get_name(klass);
    // For these two the getter is not run, since managed code could need the very memory or stack
    // that ran out. The test uses the simple name, whatever the namespace.
    if (strcmp(name, "OutOfMemoryException") == 0 || strcmp(name, "StackOverflowException") == 0)
        return vorneg_g_strdup_printf("(No exception message for: %s)\n", name);
    VornMethod *getter = find_message_getter(klass);
    if (getter)
        getter = vorn_object_get_virtual_method_internal(obj, getter);
    if (!getter)
        return vorneg_strdup("(System.Exception.Message property not available)");
    VornError error;
    error_init(&error);
    VornObject *thrown = nullptr;
    VornObject *message = vorn_runtime_try_invoke(getter, obj, nullptr, &thrown, &error);
    // The call can fail in two ways: error reports a failure of the invocation, thrown an
    // exception raised by the getter. Both become fixed text, so neither reaches the exception
    // being reported.
    if (!is_ok(&error) || thrown) {
        vorn_error_cleanup(&error);
        return vorneg_strdup("(error while display System.Exception.Message property)");
    }
    if (!message)
        return vorneg_strdup("(System.Exception.Message property not available)");
    char *text = vorn_string_to_utf8_checked_internal(reinterpret_cast<VornString *>(message), &error);
    if (!is_ok(&error) || !text) {
        vorn_error_cleanup(&error);
        vorneg_g_free(text);
        return vorneg_strdup("(error while display System.Exception.Message property)");
    }
    return text;
}

}  // namespace

void vorn_trace_print_exception(VornObject *obj)
{
    // Fetched before the lock is taken: the getter is managed code, and if it is traced its enter
    // hook would spin on a lock this thread already holds. The object must not be null.
    char *message = exception_message(obj);
    VornClass *klass = vorn_object_get_class(obj);
    take_output_lock();
    printf("[%p:] EXCEPTION handling: %s.%s: %s\n", reinterpret_cast<void *>(vorn_native_thread_id_get()),
           m_class_get_name_space(klass), m_class_get_name(klass), message);
    release_output_lock();
    vorneg_g_free(message);
}

void vorn_trace_print_clause(const char *what, int clause, VornMethod *method)
{
    // The name is built outside the lock, which then covers only the printing. The output switch
    // is not tested here, so the caller decides whether to print.
    char *name = vorn_method_full_name(method, true);
    take_output_lock();
    printf("EXCEPTION: %s clause %d of %s\n", what, clause, name);
    release_output_lock();
    vorneg_g_free(name);
}

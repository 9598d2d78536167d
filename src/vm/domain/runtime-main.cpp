// Running the entry point: the main arguments kept for GetCommandLineArgs, the main thread
// object (one rooted global), and Main invoked with its string[] and turned into an exit value.
// An int32 or uint32 Main's result becomes the process exit code; a void Main leaves the exit code
// alone unless it throws. Problems preparing the arguments end the process with -1. Also the
// unhandled-exception event and its printed fallback.
#include "vm/domain/runtime-main.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eglib/glib.h"
#include "eglib/gpath.h"
#include "eglib/gutf8.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/image.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/image/image-storage.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/metadata-types.h"
#include "vm/exceptions/error-exception.h"
#include "vm/domain/domain-object-services.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
#include "vm/types/vtable.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/domain/runtime-shutdown.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "utils/threads/vorn-threads-coop.h"

namespace {

// Runs a program's Main and reports exceptions to the AppContext events. A run first stores the
// current thread and UTF-8 copies of the arguments in the variables below, then builds the managed
// string array, settles the entry assembly and the thread's apartment, and only then invokes Main.
// Two routes share these steps: the checked one reports failure through a VornError, the try one
// hands back an exception object. The event half finds each event's static field by name,
// remembers the result, and invokes the delegate stored in it.
VornThreadInternal *main_thread;
bool main_thread_rooted;
// Counts the program path too: running app with arguments a and b gives 3, and main_args then
// holds three strings and a closing null.
int num_main_args;
char **main_args;

constexpr uint8_t APARTMENT_STA = 0;
constexpr uint8_t APARTMENT_MTA = 1;

void set_main_thread(VornThreadInternal *thread)
{
    // The cell is registered once and while still null, so the collector already knows it when a
    // thread object is stored. Later calls only overwrite the pointer inside the same root.
    if (!main_thread_rooted) {
        vorn_gc_register_root(reinterpret_cast<char *>(&main_thread), sizeof(void *),
                                       vorn_gc_make_root_descr_all_refs(1), VORN_ROOT_SOURCE_THREADING, nullptr,
                                       "Thread Main Object");
        main_thread_rooted = true;
    }
    main_thread = thread;
}

[[noreturn]] void encoding_failure(int index, const char *arg)
{
    if (index == 0)
        vorneg_g_print("\nCannot determine the text encoding for the assembly location: %s\n", arg);
    else
        vorneg_g_print("\nCannot determine the text encoding for argument %d (%s).\n", index, arg);
    exit(-1);
}

// Element 0 is the program path, made absolute against the entry assembly's directory.
char *program_path(VornMethod *method, const char *arg0)
{
    if (vorneg_g_path_is_absolute(arg0))
        return vorneg_strdup(arg0);
    VornAssembly *assembly = vorn_image_get_assembly(method->klass->image);
    // Only the last component of a relative path survives: bin/app.dll with the base directory
    // /opt/app gives /opt/app/app.dll. Both branches return a fresh string that the caller frees.
    char *base = vorneg_g_path_get_basename(arg0);
    const char *dir = assembly && assembly->basedir ? assembly->basedir : ".";
    char *path = vorneg_g_build_path("/", dir, base, nullptr);
    vorneg_g_free(base);
    return path;
}

void keep_main_args(VornMethod *method, int argc, char **argv)
{
    // The extra zeroed element is the null terminator that vorneg_g_strfreev needs to find the end
    // of the array.
    char **args = static_cast<char **>(vorneg_malloc0(sizeof(char *) * static_cast<size_t>(argc + 1)));
    for (int i = 0; i < argc; i++) {
        char *source = i == 0 ? program_path(method, argv[0]) : vorneg_strdup(argv[i]);
        // The source text is released only after the conversion has succeeded, because the failure
        // message still prints it.
        char *utf8 = vorn_utf8_from_external(source);
        if (!utf8)
            encoding_failure(i, source);
        vorneg_g_free(source);
        args[i] = utf8;
    }
    // The previous arguments are dropped only once the new array is complete, so main_args never
    // points at a half-filled array.
    vorneg_g_strfreev(main_args);
    main_args = args;
    num_main_args = argc;
}

VornArray *new_string_array(int count, char **texts)
{
    VornError error;
    VornArray *array = vorn_array_new_checked(vorn_defaults.string_class, static_cast<uintptr_t>(count), &error);
    g_assert(is_ok(&error));
    // Each string allocation below can start a collection that moves the array. The handle keeps
    // the array alive and is updated with its new address, so the raw pointer must not be used
    // after this.
    VornObject **slot = vorn_handle_push(&array->object);
    for (int i = 0; i < count; i++) {
        VornString *text = vorn_string_new_checked(texts[i], &error);
        g_assert(is_ok(&error));
        // Read again from the handle on every pass, after the string has been allocated; nothing
        // allocates between here and the store, so both raw pointers stay current.
        auto *held = reinterpret_cast<VornArray *>(*slot);
        vorn_gc_wbarrier_set_arrayref_internal(
            held, vorn_array_addr_with_size(held, sizeof(void *), static_cast<uintptr_t>(i)), &text->object);
    }
    return reinterpret_cast<VornArray *>(*slot);
}

VornArray *prepare_run_main(VornMethod *method, int argc, char **argv)
{
    g_assert(method != NULL);
    set_main_thread(vorn_thread_current());
    keep_main_args(method, argc, argv);
    VornMethodSignature *sig = vorn_method_signature(method);
    if (!sig) {
        vorneg_g_print("Unable to load Main method.\n");
        exit(-1);
    }
    // Main gets the arguments without the program path: argc 3 passes two strings, starting at
    // main_args + 1. A Main without parameters, or a run with argc 1, still gets an empty array
    // and not null, because the later steps assert that args is set.
    VornArray *args = sig->param_count && argc > 1 ? new_string_array(argc - 1, main_args + 1)
                                                   : new_string_array(0, nullptr);
    vorn_assembly_set_main(vorn_image_get_assembly(method->klass->image));
    return args;
}

bool has_sta_thread_attribute(VornMethod *method)
{
    VornClass *sta = vorn_class_try_load_from_name(vorn_defaults.corlib, "System", "STAThreadAttribute");
    if (!sta)
        return false;
    VornError error;
    VornCustomAttrInfo *attrs = vorn_custom_attrs_from_method_checked(method, &error);
    // A failure to read the attributes is dropped here, so such a method counts as not having the
    // attribute.
    vorn_error_cleanup(&error);
    if (!attrs)
        return false;
    bool found = vorn_custom_attrs_has_attr(attrs, sta);
    // A cached record is shared with later lookups and must stay; an uncached one belongs to this
    // call.
    if (!attrs->cached)
        vorn_custom_attrs_free(attrs);
    return found;
}

void prepare_thread_to_exec_main(VornMethod *method)
{
    // An entry assembly that was set earlier is kept; Main's own assembly is only the default.
    if (!vorn_runtime_get_entry_assembly())
        vorn_runtime_ensure_entry_assembly(vorn_image_get_assembly(method->klass->image));
    VornThreadInternal *thread = vorn_thread_current();
    // The state has to be in the thread record before vorn_thread_init_apartment_state is called.
    // A Main without the attribute gets MTA.
    if (thread)
        thread->apartment_state = has_sta_thread_attribute(method) ? APARTMENT_STA : APARTMENT_MTA;
    vorn_thread_init_apartment_state();
}

// Int32 and UInt32 results are the exit value (ECMA-335 allows both entry-point returns).
bool returns_exit_code(VornMethod *method)
{
    VornType *ret = vorn_method_signature(method)->ret;
    // A byref return is a reference to an integer, not the boxed value that returned_int reads, so
    // it is excluded.
    return !ret->byref && (ret->type == VORN_TYPE_I4 || ret->type == VORN_TYPE_U4);
}

int32_t returned_int(VornObject *result)
{
    // The four bytes are read as signed for both return types: a uint32 result of 4294967295
    // becomes -1. A null result counts as 0.
    return result ? *static_cast<int32_t *>(vorn_object_unbox_internal(result)) : 0;
}

int do_try_exec_main(VornMethod *method, VornArray *args, VornObject **exc)
{
    g_assert(args);
    g_assert(exc);
    void *params[1] = {args};
    VornError error;
    VornObject *result = vorn_runtime_try_invoke(method, nullptr, params, exc, &error);
    // An exception thrown by Main takes precedence and the error is then discarded. An error
    // without an exception, such as a failed call set-up, is turned into one, so the caller has
    // only exc to check.
    if (!*exc && !is_ok(&error))
        *exc = vorn_error_convert_to_exception(&error);
    else
        vorn_error_cleanup(&error);
    if (returns_exit_code(method)) {
        // The result is read only when nothing was thrown; with an exception the exit value is -1.
        int rval = *exc ? -1 : returned_int(result);
        vorn_environment_exitcode_set(rval);
        return rval;
    }
    if (!*exc)
        return 0;
    vorn_environment_exitcode_set(-1);
    return -1;
}

}  // namespace

VornThreadInternal *vorn_thread_get_main(void) { return main_thread; }

// Callers that already have the argument array enter here, so the thread is prepared in this
// method and not by vorn_runtime_run_main_checked. For a Main without an integer result the
// recorded exit code is not touched: failure shows only in error and in the returned -1.
int vorn_runtime_exec_main_checked(VornMethod *method, VornArray *args, VornError *error)
{
    prepare_thread_to_exec_main(method);
    g_assert(args);
    void *params[1] = {args};
    VornObject *result = vorn_runtime_invoke_checked(method, nullptr, params, error);
    if (!returns_exit_code(method))
        return is_ok(error) ? 0 : -1;
    int rval = is_ok(error) ? returned_int(result) : -1;
    vorn_environment_exitcode_set(rval);
    return rval;
}

int vorn_runtime_run_main_checked(VornMethod *method, int argc, char **argv, VornError *error)
{
    error_init(error);
    VornArray *args = prepare_run_main(method, argc, argv);
    return vorn_runtime_exec_main_checked(method, args, error);
}

int vorn_runtime_try_run_main(VornMethod *method, int argc, char **argv, VornObject **exc)
{
    g_assert(exc);
    VornArray *args = prepare_run_main(method, argc, argv);
    // Called here because do_try_exec_main, unlike vorn_runtime_exec_main_checked, does not
    // prepare the thread itself.
    prepare_thread_to_exec_main(method);
    return do_try_exec_main(method, args, exc);
}

VornObject **vorn_runtime_get_main_args_handle(VornError *error)
{
    error_init(error);
    // Unlike the array passed to Main, this one includes the program path as element 0. Before any
    // run has stored arguments the count is 0 and the array is empty.
    return vorn_handle_push(&new_string_array(num_main_args, main_args)->object);
}

// ---- Unhandled exceptions ----
// The class library's UnhandledException event on AppContext gets the exception; with nobody
// subscribed it is printed. Either way the process exit code becomes 1.

namespace {

// A separate flag is needed because null is a valid outcome: a class library without the field is
// remembered too and not searched again.
bool unhandled_field_looked_up;
VornClassField *unhandled_field;
std::atomic<bool> first_chance_field_looked_up;
VornClassField *first_chance_field;

VornClassField *unhandled_exception_field(VornClass *app_context)
{
    if (!unhandled_field_looked_up) {
        unhandled_field = app_context ? vorn_class_get_field_from_name_full(app_context, "UnhandledException", nullptr)
                                      : nullptr;
        unhandled_field_looked_up = true;
    }
    return unhandled_field;
}

// The FirstChanceException field, looked up once (a race only repeats the lookup).
VornClassField *first_chance_exception_field(VornClass *app_context)
{
    if (!first_chance_field_looked_up.load(std::memory_order_acquire)) {
        first_chance_field =
            app_context ? vorn_class_get_field_from_name_full(app_context, "FirstChanceException", nullptr) : nullptr;
        // The release store comes after the field is written, so a thread that sees the flag set
        // through the acquire load also sees the field pointer.
        first_chance_field_looked_up.store(true, std::memory_order_release);
    }
    return first_chance_field;
}

VornObject *static_reference(VornVtable *vtable, VornClassField *field)
{
    // The field's offset counts from the start of the class's static data. Without such data the
    // answer is null, which callers treat as no subscriber.
    auto *data = static_cast<char *>(vorn_vtable_get_static_field_data(vtable));
    return data ? *reinterpret_cast<VornObject **>(data + field->offset) : nullptr;
}

// The exception's ToString text; a throwing ToString gives both managed backtraces, a null or
// unconvertible result the empty text.
char *unhandled_exception_text(VornObject *exc)
{
    VornObject *nested = nullptr;
    VornError error;
    error_init(&error);
    VornString *text = vorn_object_try_to_string(exc, &nested, &error);
    // An error without a thrown exception is turned into one, so both kinds of failure take the
    // nested path below.
    if (!nested && !is_ok(&error))
        nested = vorn_error_convert_to_exception(&error);
    vorn_error_cleanup(&error);
    if (nested) {
        return vorn_nested_exception_text(exc, nested);
    }
    char *utf8 = text ? vorn_string_to_utf8(text) : nullptr;
    // The caller frees the result, so even the empty text has to be an allocated copy and not a
    // literal.
    return utf8 ? utf8 : vorneg_strdup("");
}

void raise_unhandled_event(VornObject *delegate, VornObject *exc, VornError *error)
{
    VornClass *args_class = vorn_class_load_from_name(vorn_defaults.corlib, "System", "UnhandledExceptionEventArgs");
    VornMethod *ctor = vorn_class_get_method_from_name_checked(args_class, ".ctor", 2, 0, error);
    g_assert(ctor);
    VornObject **args = vorn_handle_push(vorn_object_new_checked(args_class, error));
    g_assert(is_ok(error));
    uint8_t terminating = 1;
    // Invoke parameters take a reference type as the object pointer itself but a value type by
    // address, hence exc directly and the flag through &terminating.
    void *ctor_params[2] = {exc, &terminating};
    vorn_runtime_invoke_checked(ctor, *args, ctor_params, error);
    g_assert(is_ok(error));
    VornDomain *domain = vorn_get_root_domain();
    // The sender is the root domain's object, or null when there is no root domain yet. The
    // arguments object is read back through its handle, since running the constructor may have
    // moved it.
    void *params[2] = {domain ? domain->domain_object : nullptr, *args};
    vorn_runtime_delegate_try_invoke_handle(vorn_handle_push(delegate), params, error);
}

void raise_first_chance_event(VornObject *delegate, VornObject *exc, VornError *error)
{
    static VornMethod *ctor;
    VornClass *args_class = vorn_class_load_from_name(vorn_defaults.corlib, "System.Runtime.ExceptionServices",
                                                      "FirstChanceExceptionEventArgs");
    // The constructor is looked up once and kept for later exceptions; a race only repeats the
    // lookup.
    if (!ctor)
        ctor = vorn_class_get_method_from_name_checked(args_class, ".ctor", 1, 0, error);
    g_assert(ctor);
    VornObject **args = vorn_handle_push(vorn_object_new_checked(args_class, error));
    g_assert(is_ok(error));
    void *ctor_params[1] = {exc};
    vorn_runtime_invoke_checked(ctor, *args, ctor_params, error);
    g_assert(is_ok(error));
    VornDomain *domain = vorn_get_root_domain();
    void *params[2] = {domain ? domain->domain_object : nullptr, *args};
    vorn_runtime_delegate_try_invoke_handle(vorn_handle_push(delegate), params, error);
}

}  // namespace

void vorn_first_chance_exception_checked(VornObject *exc, VornError *error)
{
    error_init(error);
    VornClass *app_context = vorn_class_try_load_from_name(vorn_defaults.corlib, "System", "AppContext");
    VornClassField *field = first_chance_exception_field(app_context);
    if (!field)
        return;
    VornVtable *vtable = vorn_class_vtable_checked(app_context, error);
    if (!is_ok(error))
        return;
    // With no subscriber the work ends here, before a handle frame is opened or an event object
    // allocated. The exception is put in a handle because raising the event allocates.
    if (VornObject *delegate = static_reference(vtable, field)) {
        VornHandleFrame frame;
        VornObject **exc_handle = vorn_handle_push(exc);
        raise_first_chance_event(delegate, *exc_handle, error);
    }
}

void vorn_first_chance_exception_internal(VornObject *exc)
{
    VornError error;
    vorn_first_chance_exception_checked(exc, &error);
    if (!is_ok(&error)) {
        g_warning("Invoking the FirstChanceException event failed: %s", vorn_error_get_message(&error));
        vorn_error_cleanup(&error);
    }
}

void vorn_print_unhandled_exception_internal(VornObject *exc)
{
    VornDomain *domain = vorn_get_root_domain();
    char *text;
    // The two preallocated exceptions are matched by identity and get a fixed text, because
    // running their managed ToString could need the very memory or stack that has run out. Another
    // instance of the same class still goes through ToString.
    if (domain && exc == domain->out_of_memory_ex)
        text = vorneg_strdup("OutOfMemoryException");
    else if (domain && exc == domain->stack_overflow_ex)
        text = vorneg_strdup("StackOverflowException");
    else
        text = unhandled_exception_text(exc);
    fprintf(stderr, "\nUnhandled Exception:\n%s\n", text);
    fflush(stderr);
    vorneg_g_free(text);
    vorn_unhandled_exception_mark_printed();
}

void vorn_unhandled_exception_checked(VornObject *exc, VornError *error)
{
    error_init(error);
    VornClass *app_context = vorn_class_try_load_from_name(vorn_defaults.corlib, "System", "AppContext");
    VornClassField *field = unhandled_exception_field(app_context);
    if (field) {
        VornVtable *vtable = vorn_class_vtable_checked(app_context, error);
        if (!is_ok(error)) {
            // The early return would skip the assignment at the end, so the exit code is set here
            // as well.
            vorn_environment_exitcode_set(1);
            return;
        }
        // Event and printed text exclude each other: a stored delegate is invoked, and an empty
        // field leads to printing.
        if (VornObject *delegate = static_reference(vtable, field))
            raise_unhandled_event(delegate, exc, error);
        else
            vorn_print_unhandled_exception_internal(exc);
    }
    vorn_environment_exitcode_set(1);
}

void vorn_unhandled_exception_internal(VornObject *exc)
{
    VornError error;
    vorn_unhandled_exception_checked(exc, &error);
    // There is no caller to hand an error to, so a failure while reporting the exception is fatal.
    g_assert(is_ok(&error));
}

void vorn_unhandled_exception(VornObject *exc)
{
    VORN_STACKDATA(stackdata);
    // The code below works with raw object pointers, so the thread must be in GC-unsafe mode
    // throughout. The cookie and the same stackdata must go to the matching exit call, which
    // restores the earlier mode.
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    vorn_unhandled_exception_internal(exc);
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
}

// The precompiled module's load hook copies its run identifier into the image; an image that
// was never precompiled keeps sixteen zero bytes.
char *vorn_runtime_get_aotid(void)
{
    VornAssembly *entry = vorn_runtime_get_entry_assembly();
    VornImage *image = entry ? entry->image : nullptr;
    if (!image)
        return nullptr;
    // Sized from the image's own field, so the comparison covers the whole identifier.
    static const uint8_t zero[sizeof image->aotid] = {};
    if (memcmp(image->aotid, zero, sizeof zero) == 0)
        return nullptr;
    return vorn_guid_to_string(image->aotid);
}

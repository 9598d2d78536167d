// Exception factories. See exception.h.
#include "vm/exceptions/exception.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/exceptions/error-exception.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/method-sig-body.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"

#include "sgen/api/sgen-vorn-barriers.h"
// Creates managed exceptions from a class name, a metadata token or a ready class, mostly from the
// core library. Two construction paths exist: the default constructor, optionally followed by a
// direct write of the message field, and a constructor chosen by its parameter types and invoked
// with arguments. Functions answering a handle allocate it in the caller's handle frame and report
// failure through error, while those answering a bare object mostly open their own frame, leaving
// the caller to keep the result alive. Failures are handled in three ways: a null result, the
// domain's pre-allocated out-of-memory exception, or a fatal assertion.
static VornImage *corlib_or(VornImage *image) { return image ? image : vorn_defaults.corlib; }

// Allocates the object and runs its default constructor. The result is a valid handle pointer even
// on failure, when the handle holds null, so callers test *obj or error.
VornObject **vorn_exception_new_by_name(VornImage *image, const char *name_space, const char *name, VornError *error)
{
    VornClass *klass = vorn_class_load_from_name(corlib_or(image), name_space, name);
    VornObject **obj = vorn_handle_new(vorn_object_new_checked(klass, error), nullptr);
    if (!*obj)
        return obj;
    // A constructor that throws (or cannot allocate) leaves its exception in the error record.
    if (!vorn_runtime_object_init_handle(obj, error))
        return vorn_handle_new(nullptr, nullptr);
    return obj;
}

// The message is written into the field after the default constructor has run, so no constructor
// taking a string is needed. A null msg leaves whatever message the constructor set.
VornObject **vorn_exception_new_by_name_msg(VornImage *image, const char *name_space, const char *name,
                                            const char *msg, VornError *error)
{
    VornObject **obj = vorn_exception_new_by_name(image, name_space, name, error);
    if (!*obj || !msg)
        return obj;
    VornString *text = vorn_string_new_checked(msg, error);
    if (!text)
        return vorn_handle_new(nullptr, nullptr);
    // The object is read from its handle again here because allocating the string may have run a
    // collection that moved it.
    auto *exc = reinterpret_cast<VornException *>(*obj);
    // The barrier tells the generational collector about the new reference; a plain store could
    // leave a young string unseen when the exception is already in the old generation.
    vorn_gc_wbarrier_set_field_internal(*obj, &exc->message, &text->object);
    return obj;
}

// Whether the error says the heap had no room: an out-of-memory error, as code, as a named
// exception or as an OutOfMemoryException instance (of the pre-allocated one's class).
static bool is_out_of_memory(VornError *error, VornObject *preallocated)
{
    // Three shapes are tested because the failure may come from the allocator as a code, from a
    // record naming the exception, or from a constructor that threw a real instance.
    switch (vorn_error_get_error_code(error)) {
    case VORN_ERROR_OUT_OF_MEMORY:
        return true;
    case VORN_ERROR_GENERIC: {
        const char *name = vorn_error_get_exception_name(error);
        return name && strcmp(name, "OutOfMemoryException") == 0;
    }
    case VORN_ERROR_EXCEPTION_INSTANCE: {
        VornObject *thrown = vorn_error_exception_instance(error);
        // Compares exact classes, so an instance of a subclass does not count.
        return thrown && vorn_object_get_class(thrown) == vorn_object_get_class(preallocated);
    }
    default:
        return false;
    }
}

// A core-library exception the heap had no room for (its object, or what its constructor
// allocates): the domain's pre-allocated out-of-memory exception stands in, so the program gets an
// exception it can catch. Any other failure means a broken core library and stays fatal.
static VornObject *out_of_memory_stand_in(VornError *error)
{
    VornDomain *domain = vorn_get_root_domain();
    VornObject *preallocated = domain ? domain->out_of_memory_ex : nullptr;
    // Evaluated before the cleanup, which would erase the code and instance being tested. A
    // missing domain or a missing pre-allocated object is fatal as well.
    g_assert(preallocated && is_out_of_memory(error, preallocated) && "is_ok (error)");
    vorn_error_cleanup(error);
    // This is one shared object, not a fresh one: callers that hit the fallback in the same domain
    // receive the same exception.
    return preallocated;
}

VornObject *vorn_exception_from_name(VornImage *image, const char *name_space, const char *name)
{
    VornHandleFrame frame;
    VornError error;
    VornObject **exc = vorn_exception_new_by_name(image, name_space, name, &error);
    return is_ok(&error) ? *exc : out_of_memory_stand_in(&error);
}

VornObject *vorn_exception_from_name_domain(VornDomain *, VornImage *image, const char *name_space, const char *name)
{
    return vorn_exception_from_name(image, name_space, name);
}

// Unlike vorn_exception_from_name, any construction failure is swallowed and becomes null, so
// callers must be ready for that.
VornObject *vorn_exception_from_name_msg(VornImage *image, const char *name_space, const char *name, const char *msg)
{
    VORN_STACKDATA(stackdata);
    // Native callers may arrive in a GC-safe region, where touching managed objects is not
    // allowed, so the whole construction runs GC-unsafe.
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    VornObject *exc;
    {
        // The inner block closes the handle frame while the thread is still GC-unsafe; the exit
        // below must come after it.
        VornHandleFrame frame;
        VornError error;
        exc = *vorn_exception_new_by_name_msg(image, name_space, name, msg, &error);
        if (!is_ok(&error)) {
            vorn_error_cleanup(&error);
            exc = nullptr;
        }
    }
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    return exc;
}

// The first ".ctor" in method order taking exactly the given parameter types.
static VornMethod *find_ctor(VornClass *klass, int count, bool (*accepts)(VornType *, int))
{
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter)) {
        if (strcmp(m->name, ".ctor") != 0)
            continue;
        VornMethodSignature *sig = vorn_method_signature(m);
        // The count is checked before the types, so accepts is called only with indexes below
        // count.
        if (!sig || sig->param_count != count)
            continue;
        bool all = true;
        for (int i = 0; i < count && all; i++)
            all = accepts(sig->params[i], i);
        // The first match wins, so when several constructors fit a loose test, the order of the
        // class's methods decides.
        if (all)
            return m;
    }
    return nullptr;
}

static bool string_param(VornType *type, int) { return type->type == VORN_TYPE_STRING; }

// Picks the constructor by how many strings are really there: a null second string selects the
// one-string form, and a null first string is still passed as an argument. Failed allocation or a
// missing constructor is fatal, while an exception thrown by the constructor comes back in error
// with a null handle.
VornObject **create_exception_two_strings(VornClass *klass, VornObject **a1, VornObject **a2, VornError *error)
{
    VornObject **obj = vorn_handle_new(vorn_object_new_checked(klass, error), nullptr);
    g_assert(is_ok(error) && "is_ok (error)");
    int count = VORN_HANDLE_IS_NULL(a2) ? 1 : 2;
    VornMethod *ctor = find_ctor(klass, count, string_param);
    g_assert(ctor && "method");
    // With the one-string constructor the second entry is null and goes unused.
    void *args[2] = {a1 ? *a1 : nullptr, a2 ? *a2 : nullptr};
    // A constructor returns nothing of interest; its outcome is read from error.
    VornObject **ignored = vorn_runtime_try_invoke_handle(ctor, obj, args, error);
    (void)ignored;
    return is_ok(error) ? obj : vorn_handle_new(nullptr, nullptr);
}

// A null image means the core library.
VornObject **vorn_exception_from_name_two_strings_checked(VornImage *image, const char *name_space, const char *name,
                                                          VornObject **a1, VornObject **a2, VornError *error)
{
    VornClass *klass = vorn_class_load_from_name(corlib_or(image), name_space, name);
    return create_exception_two_strings(klass, a1, a2, error);
}

// A managed string of the text in a handle; a null text gives a handle holding null.
static VornObject **text_handle(const char *text, VornError *error)
{
    return text ? vorn_string_new_handle(text, error) : vorn_handle_new(nullptr, nullptr);
}

// Null texts are allowed: a null arg_1 leads to the one-string constructor. Each string is checked
// as soon as it is made, so a failed allocation ends the call before another one starts.
VornObject **vorn_corlib_exception_new_with_args(const char *name_space, const char *name, const char *arg_0,
                                                 const char *arg_1, VornError *error)
{
    error_init(error);
    VornObject **first = text_handle(arg_0, error);
    if (!is_ok(error))
        return vorn_handle_new(nullptr, nullptr);
    VornObject **second = text_handle(arg_1, error);
    if (!is_ok(error))
        return vorn_handle_new(nullptr, nullptr);
    return vorn_exception_from_name_two_strings_checked(vorn_defaults.corlib, name_space, name, first, second, error);
}

VornObject **vorn_exception_new_argument_internal(const char *type, const char *arg, const char *msg, VornError *error)
{
    error_init(error);
    VornObject **arg_str = text_handle(arg, error);
    // msg_str is a null pointer only when the first string failed, and the check below returns
    // before it could be used.
    VornObject **msg_str = is_ok(error) ? text_handle(msg, error) : nullptr;
    if (!is_ok(error))
        return vorn_handle_new(nullptr, nullptr);
    // ArgumentException takes the message first and the parameter name second, while its two
    // subclasses used here take the name first. For arg "index" and msg "bad", ArgumentException
    // gets ("bad", "index") and ArgumentOutOfRangeException gets ("index", "bad").
    bool message_first = strcmp(type, "ArgumentException") == 0;
    VornObject **first = message_first ? msg_str : arg_str;
    VornObject **second = message_first ? arg_str : msg_str;
    return vorn_exception_from_name_two_strings_checked(vorn_defaults.corlib, "System", type, first, second, error);
}

VornObject **vorn_exception_new_argument(const char *arg, const char *msg, VornError *error)
{
    return vorn_exception_new_argument_internal("ArgumentException", arg, msg, error);
}

// The null message ends up as the second string, so the constructor taking only the parameter name
// is chosen.
VornObject **vorn_exception_new_argument_null(const char *arg, VornError *error)
{
    return vorn_exception_new_argument_internal("ArgumentNullException", arg, nullptr, error);
}

VornObject **vorn_exception_new_argument_out_of_range(const char *arg, const char *msg, VornError *error)
{
    return vorn_exception_new_argument_internal("ArgumentOutOfRangeException", arg, msg, error);
}

// Accepts the pair (string, System.Exception). The class is compared by identity, so a parameter
// declared as a subclass of Exception is rejected.
static bool string_then_exception(VornType *type, int index)
{
    if (index == 0)
        return type->type == VORN_TYPE_STRING;
    return type->type == VORN_TYPE_CLASS && type->data.klass == vorn_class_load_from_name(vorn_defaults.corlib, "System", "Exception");
}

// Here inner may be null, as a pointer or as a held value, and the two-argument constructor is
// used either way. Failing to allocate the name or the object is fatal; only the constructor's own
// failure is reported in error.
VornObject **vorn_get_exception_type_initialization_handle(const char *type_name, VornObject **inner, VornError *error)
{
    VornClass *klass = vorn_class_load_from_name(vorn_defaults.corlib, "System", "TypeInitializationException");
    VornMethod *ctor = find_ctor(klass, 2, string_then_exception);
    g_assert(ctor && "method");
    VornObject **name = vorn_string_new_handle(type_name, error);
    g_assert(is_ok(error) && "is_ok (error)");
    VornObject **obj = vorn_handle_new(vorn_object_new_checked(klass, error), nullptr);
    g_assert(is_ok(error) && "is_ok (error)");
    void *args[2] = {*name, inner ? *inner : nullptr};
    vorn_runtime_try_invoke_handle(ctor, obj, args, error);
    return is_ok(error) ? obj : vorn_handle_new(nullptr, nullptr);
}

// Puts the bare inner object in a handle so that it survives the allocations made on the way. The
// result is read out of its handle before the frame closes.
VornObject *vorn_get_exception_type_initialization_checked(const char *type_name, VornObject *inner, VornError *error)
{
    VornHandleFrame frame;
    VornObject **inner_handle = vorn_handle_new(inner, nullptr);
    return *vorn_get_exception_type_initialization_handle(type_name, inner_handle, error);
}

VornObject *vorn_get_exception_argument_out_of_range(const char *arg)
{
    VornHandleFrame frame;
    VornError error;
    error_init(&error);
    VornObject **exc = vorn_exception_new_argument_out_of_range(arg, nullptr, &error);
    VornObject *result = is_ok(&error) ? *exc : nullptr;
    vorn_error_cleanup(&error);
    return result;
}

// Shares the failure rule of vorn_exception_from_name: out of memory gives the pre-allocated
// exception, anything else is fatal.
static VornObject *system_exception(const char *name) { return vorn_exception_from_name(vorn_defaults.corlib, "System", name); }

VornObject *vorn_get_exception_divide_by_zero(void) { return system_exception("DivideByZeroException"); }
VornObject *vorn_get_exception_thread_abort(void)
{
    return vorn_exception_from_name(vorn_defaults.corlib, "System.Threading", "ThreadAbortException");
}
VornObject *vorn_get_exception_arithmetic(void) { return system_exception("ArithmeticException"); }
VornObject *vorn_get_exception_overflow(void) { return system_exception("OverflowException"); }
VornObject *vorn_get_exception_null_reference(void) { return system_exception("NullReferenceException"); }
VornObject *vorn_get_exception_invalid_cast(void) { return system_exception("InvalidCastException"); }
VornObject *vorn_get_exception_index_out_of_range(void) { return system_exception("IndexOutOfRangeException"); }
VornObject *vorn_get_exception_array_type_mismatch(void) { return system_exception("ArrayTypeMismatchException"); }
VornObject *vorn_get_exception_out_of_memory(void) { return system_exception("OutOfMemoryException"); }

VornObject **vorn_get_exception_out_of_memory_handle(void)
{
    // The lookup's own frame is already closed, so the bare object is put straight into a handle
    // of the caller's frame.
    return vorn_handle_new(vorn_get_exception_out_of_memory(), nullptr);
}

static VornObject *from_class(VornClass *klass)
{
    VornHandleFrame frame;
    VornError error;
    VornObject **obj = vorn_handle_new(vorn_object_new_checked(klass, &error), nullptr);
    if (!is_ok(&error))
        return out_of_memory_stand_in(&error);
    if (!vorn_runtime_object_init_handle(obj, &error))
        return out_of_memory_stand_in(&error);
    return *obj;
}

VornObject *vorn_exception_from_token(VornImage *image, uint32_t token)
{
    VornError error;
    VornClass *klass = vorn_class_get_checked(image, token, &error);
    // A token that does not resolve to a class is fatal; only running out of memory while creating
    // the object is tolerated.
    g_assert(klass && is_ok(&error) && "is_ok (error)");
    return from_class(klass);
}

// Resolves the class as vorn_exception_from_token does, but constructor failures are left in error
// for the caller.
VornObject **vorn_exception_from_token_two_strings_checked(VornImage *image, uint32_t token, VornObject **a1,
                                                           VornObject **a2, VornError *error)
{
    VornClass *klass = vorn_class_get_checked(image, token, error);
    g_assert(klass && is_ok(error) && "is_ok (error)");
    return create_exception_two_strings(klass, a1, a2, error);
}

VornObject **vorn_exception_new_thread_abort(VornError *error)
{
    return vorn_exception_new_by_name(vorn_defaults.corlib, "System.Threading", "ThreadAbortException", error);
}

// Can answer null, since vorn_exception_from_name_msg drops construction failures.
VornObject *vorn_get_exception_execution_engine(const char *msg)
{
    return vorn_exception_from_name_msg(vorn_defaults.corlib, "System", "ExecutionEngineException", msg);
}

VornObject *vorn_get_exception_bad_image_format(const char *msg)
{
    return vorn_exception_from_name_msg(vorn_defaults.corlib, "System", "BadImageFormatException", msg);
}

// class_name must not be null. Every failure on this path is fatal, including a constructor that
// throws.
VornObject *vorn_get_exception_type_load(VornString *class_name, const char *assembly_name)
{
    VornHandleFrame frame;
    VornError error;
    VornObject **name = vorn_handle_new(&class_name->object, nullptr);
    // An empty string replaces a missing assembly name so that the second handle is not null;
    // otherwise create_exception_two_strings would look for a one-string constructor.
    VornObject **assembly = vorn_string_new_handle(assembly_name ? assembly_name : "", &error);
    g_assert(is_ok(&error) && "is_ok (error)");
    VornObject **exc = vorn_exception_from_name_two_strings_checked(vorn_defaults.corlib, "System", "TypeLoadException",
                                                                    name, assembly, &error);
    g_assert(is_ok(&error) && "is_ok (error)");
    return *exc;
}

// Matches single-dimensional, zero-based arrays whatever their element type, so the two array
// parameters are recognised by shape alone.
static bool vector_param(VornType *type, int) { return type->type == VORN_TYPE_SZARRAY; }
static bool any_param(VornType *, int) { return true; }

// Allocates the class's object (a failure is fatal) and runs the constructor on the arguments.
static VornObject **construct_with(VornClass *klass, VornMethod *ctor, void **args, VornError *error)
{
    g_assert(ctor && "method");
    VornObject **obj = vorn_handle_new(vorn_object_new_checked(klass, error), nullptr);
    g_assert(is_ok(error) && "is_ok (error)");
    vorn_runtime_try_invoke_handle(ctor, obj, args, error);
    return is_ok(error) ? obj : vorn_handle_new(nullptr, nullptr);
}

VornObject **vorn_get_exception_reflection_type_load_checked(VornArray **types, VornArray **exceptions,
                                                            VornError *error)
{
    VornClass *klass = vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection", "ReflectionTypeLoadException");
    // The arrays are passed in the order types, exceptions, and either may be null.
    void *args[2] = {types ? *types : nullptr, exceptions ? *exceptions : nullptr};
    return construct_with(klass, find_ctor(klass, 2, vector_param), args, error);
}

VornObject **vorn_get_exception_runtime_wrapped_handle(VornObject **o, VornError *error)
{
    VornClass *klass =
        vorn_class_load_from_name(vorn_defaults.corlib, "System.Runtime.CompilerServices", "RuntimeWrappedException");
    void *args[1] = {*o};
    // Any constructor with one parameter is accepted, so the parameter's declared type plays no
    // part in the choice.
    VornObject **exc = construct_with(klass, find_ctor(klass, 1, any_param), args, error);
    // A null result has to come with an error, so callers can rely on error alone to tell failure.
    g_assert(!VORN_HANDLE_IS_NULL(exc) || !is_ok(error));
    return exc;
}

void vorn_error_raise_exception_deprecated(VornError *error)
{
    if (is_ok(error))
        return;
    // Conversion also cleans the record up, which must happen before the raise because control may
    // not come back here.
    VornObject *exc = vorn_error_convert_to_exception(error);
    vorn_raise_exception_deprecated(reinterpret_cast<VornException *>(exc));
}

// Runtime invocation through the engine's callback. See runtime-invoke.h.
#include "vm/objects/runtime-invoke.h"

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/types/method-full-name.h"
#include "metadata/profiler/profiler.h"
#include "vm/objects/field-values.h"
#include "vm/objects/handle-pin.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-services.h"
#include "vm/objects/object.h"
#include "vm/domain/runtime-callback-calls.h"

// Runs managed methods through the engine's invoke callback and decides where a thrown exception
// ends up. The raw-pointer forms check no-exec mode, clear the error and call the callback between
// two profiler events; the handle forms unwrap the receiver and build on them, as do delegate
// calls, property setters and constructor runs. A result is passed on only while the error is
// clear, so callers must look at the error to tell a failure from a method that returned null.
static void report_no_exec(VornMethod *method, bool fatal)
{
    char *name = vorn_method_full_name(method, true);
    if (fatal)
        g_error("Invoking method '%s' when running in no-exec mode.\n", name);
    g_warning("Invoking method '%s' when running in no-exec mode.\n", name);
    vorneg_g_free(name);
}

// The engine's invoke between the profiler's begin- and end-invoke events, each raised only
// when some profiler subscribed to it.
static VornObject *invoke_with_events(VornMethod *method, void *obj, void **params, VornObject **exc,
                                      VornError *error)
{
    // A relaxed load is enough because the counter only decides whether to raise an event and no
    // other data is read on the strength of it.
    if (__atomic_load_n(&vorn_profiler_counters.method_begin_invoke_count, __ATOMIC_RELAXED))
        vorn_profiler_raise_method_begin_invoke(method);
    VornObject *result = vorn_runtime_callback_runtime_invoke(method, obj, params, exc, error);
    if (__atomic_load_n(&vorn_profiler_counters.method_end_invoke_count, __ATOMIC_RELAXED))
        vorn_profiler_raise_method_end_invoke(method);
    return result;
}

VornObject *vorn_runtime_invoke_checked(VornMethod *method, void *obj, void **params, VornError *error)
{
    // No-exec mode is fatal here, whereas the trying form below only warns and then runs the
    // method all the same.
    if (vorn_runtime_get_no_exec())
        report_no_exec(method, true);
    error_init(error);
    // The null exception slot leaves the engine only the error record for reporting a managed
    // exception.
    VornObject *result = invoke_with_events(method, obj, params, nullptr, error);
    return is_ok(error) ? result : nullptr;
}

VornObject *vorn_runtime_try_invoke(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error)
{
    if (!exc)
        vorn_assertion_message(__FILE__, __LINE__, "exc != NULL");
    if (vorn_runtime_get_no_exec())
        report_no_exec(method, false);
    // Both outputs are cleared before the call, so a caller that reuses its variables does not see
    // an earlier failure.
    error_init(error);
    *exc = nullptr;
    VornObject *result = invoke_with_events(method, obj, params, exc, error);
    return is_ok(error) ? result : nullptr;
}

void vorn_runtime_invoke_handle_void(VornMethod *method, VornObject **obj, void **params, VornError *error)
{
    // A null handle becomes a null receiver. The returned object is dropped, so the error is the
    // caller's only sign of failure.
    vorn_runtime_invoke_checked(method, obj ? *obj : nullptr, params, error);
}

VornObject **vorn_runtime_try_invoke_handle(VornMethod *method, VornObject **obj, void **params, VornError *error)
{
    VornObject *exc = nullptr;
    VornObject *result = vorn_runtime_try_invoke(method, obj ? *obj : nullptr, params, &exc, error);
    // An error the engine already set is kept; the exception is stored only when the record is
    // still clear, so one failure does not overwrite another.
    if (exc && is_ok(error))
        vorn_error_set_exception_instance(error, exc);
    return vorn_handle_new(result, nullptr);
}

VornObject **vorn_runtime_delegate_try_invoke_handle(VornObject **delegate, void **params, VornError *error)
{
    VornClass *klass = vorn_object_get_class(*delegate);
    VornMethod *invoke = vorn_get_delegate_invoke_internal(klass);
    if (!invoke)
        g_error("Could not lookup delegate invoke method for delegate %s", klass->name);
    // The delegate is itself the receiver of Invoke, so its handle is passed on as the object.
    return vorn_runtime_try_invoke_handle(invoke, delegate, params, error);
}

VornObject *vorn_error_exception_instance(VornError *error)
{
    if (error->error_code != VORN_ERROR_EXCEPTION_INSTANCE)
        return nullptr;
    auto *internal = reinterpret_cast<VornErrorInternal *>(error);
    // Reads the target without freeing the GC handle, which still belongs to the error record.
    return vorn_gchandle_get_target_internal((VornGCHandle)internal->exn.instance_handle);
}

bool vorn_runtime_object_init_handle(VornObject **obj, VornError *error)
{
    error_init(error);
    VornClass *klass = vorn_object_get_class(*obj);
    // The lookup has its own record because a failed lookup ends the process; the caller's error
    // carries only what the constructor run reports.
    VornError lookup;
    error_init(&lookup);
    VornMethod *ctor = vorn_class_get_method_from_name_checked(klass, ".ctor", 0, 0, &lookup);
    if (!is_ok(&lookup))
        g_error("Could not lookup zero argument constructor, due to %s", vorn_error_get_message(&lookup));
    if (!ctor)
        g_error("Could not lookup zero argument constructor for class %s", klass->name);
    // A constructor of a reference type takes the object itself, while one of a value type takes
    // the address of the data inside the box.
    if (!m_class_is_valuetype(klass)) {
        vorn_runtime_invoke_checked(ctor, *obj, nullptr, error);
        return is_ok(error);
    }
    VornGCHandle pin = 0;
    // The constructor gets a bare address into the box, which the collector does not update, so
    // the box has to stay pinned until the call returns. The pin is freed whether or not the
    // constructor failed.
    void *data = vorn_object_handle_pin_unbox(obj, &pin);
    vorn_runtime_invoke_checked(ctor, data, nullptr, error);
    vorn_gchandle_free_internal(pin);
    return is_ok(error);
}

// A property's value is set by running its setter on the object; an exception it throws becomes
// the error.
void vorn_property_set_value_handle(VornProperty *prop, VornObject **obj, void **params, VornError *error)
{
    vorn_runtime_try_invoke_handle(prop->set, obj, params, error);
}

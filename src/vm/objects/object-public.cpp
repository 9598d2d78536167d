// Public entry points of object creation and invocation. See object-public.h.
#include "vm/objects/object-public.h"

#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/inflate.h"
#include "metadata/class/method-sig-body.h"
#include "vm/exceptions/error-exception.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"

// A GC-unsafe region labelled with the entry point's name; its end also runs when a native
// exception unwinds through it (runtime invoke restores the unsafe mode first).
struct UnsafeRegion {
    // Declared before cookie because members are initialised in declaration order, and the enter
    // call that yields the cookie takes this record's address.
    VornStackData stackdata;
    // What the enter call returned; the exit call needs it together with the same stackdata.
    void *cookie;
    explicit UnsafeRegion(const char *name)
        : stackdata{&stackdata, name}, cookie(vorn_threads_enter_gc_unsafe_region_internal(&stackdata))
    {
    }
    // A copy would leave the region a second time for one entry, and its stackdata would still
    // hold the address of the first.
    UnsafeRegion(const UnsafeRegion &) = delete;
    UnsafeRegion &operator=(const UnsafeRegion &) = delete;
    ~UnsafeRegion() { vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata); }
};

// Runs body inside a GC-unsafe region labelled with the entry point's name.
template <typename Body> static auto unsafe_region(const char *name, Body body)
{
    // A named local, so the region lasts until body has returned and its result is formed.
    UnsafeRegion region(name);
    return body();
}

// The error record is a local of the entry point, so a failure is released here and only null
// remains for the caller.
template <typename T> static T *cleaned(T *result, VornError *error)
{
    if (is_ok(error))
        return result;
    vorn_error_cleanup(error);
    return nullptr;
}

VornObject *vorn_value_box(VornDomain *, VornClass *klass, void *value)
{
    return unsafe_region("vorn_value_box", [&] {
        // Left uninitialised because vorn_value_box_handle, which the checked form calls, starts
        // with error_init.
        VornError error;
        return cleaned(vorn_value_box_checked(klass, value, &error), &error);
    });
}

VornArray *vorn_array_new(VornDomain *, VornClass *eclass, uintptr_t n)
{
    return unsafe_region("vorn_array_new", [&] {
        VornError error;
        return cleaned(vorn_array_new_checked(eclass, n, &error), &error);
    });
}

void *vorn_object_unbox(VornObject *obj)
{
    return unsafe_region("vorn_object_unbox", [&] {
        // Reading the class dereferences obj, so it must not be null. The result points into the
        // object itself, not at a copy.
        g_assert(m_class_is_valuetype(vorn_object_get_class(obj)));
        return vorn_object_unbox_internal(obj);
    });
}

VornObject *vorn_object_isinst(VornObject *obj, VornClass *klass)
{
    return unsafe_region("vorn_object_isinst", [&] {
        VornError error;
        // Null stands for a null object, a failed test and a class that could not load alike;
        // callers who must tell them apart need the checked form.
        return cleaned(vorn_object_isinst_checked(obj, klass, &error), &error);
    });
}

VornObject **vorn_array_new_handle(VornClass *eclass, uintptr_t n, VornError *error)
{
    // Unlike the entry points above, the two handle forms open no GC-unsafe region and leave the
    // error to the caller. The raw result goes straight into a handle, which holds null after a
    // failure.
    return vorn_handle_new(reinterpret_cast<VornObject *>(vorn_array_new_checked(eclass, n, error)), nullptr);
}

VornObject **vorn_array_new_full_handle(VornClass *array_class, uintptr_t *lengths, intptr_t *lower_bounds,
                                        VornError *error)
{
    return vorn_handle_new(reinterpret_cast<VornObject *>(vorn_array_new_full_checked(array_class, lengths, lower_bounds, error)),
                           nullptr);
}

static bool is_nullable_param(VornType *type)
{
    // The kind is tested first, so a class is looked up for generic instances only. By-reference
    // nullables count as well.
    return type->type == VORN_TYPE_GENERICINST && vorn_class_is_nullable(vorn_class_from_vorn_type_internal(type));
}

// Replaces nullable arguments by unboxed buffers (kept in buffers); answers the private copy of
// the arguments (empty when none was needed) and whether any nullable is by reference.
static std::vector<void *> unbox_nullables(VornMethodSignature *sig, void **params,
                                           std::vector<std::vector<uint8_t>> *buffers, bool *byref)
{
    std::vector<void *> copy;
    for (uint16_t i = 0; i < sig->param_count; i++) {
        if (!is_nullable_param(sig->params[i]))
            continue;
        VornClass *klass = vorn_class_from_vorn_type_internal(sig->params[i]);
        // The first nullable copies the whole argument array, so the caller's array stays
        // untouched during the call. With parameters (int, int?, long?) the copy is made at index
        // 1: entry 0 keeps the caller's pointer, entries 1 and 2 point at buffers.
        if (copy.empty())
            copy.assign(params, params + sig->param_count);
        // Growing the outer vector moves the inner ones, which keep their heap storage, so
        // pointers already placed in copy stay valid.
        buffers->emplace_back((size_t)vorn_class_value_size(klass, nullptr));
        auto *boxed = static_cast<VornObject *>(params[i]);
        if (boxed)
            g_assert(m_class_is_valuetype(vorn_object_get_class(boxed)));
        vorn_nullable_init_unboxed(buffers->back().data(), boxed, klass);
        copy[i] = buffers->back().data();
        *byref |= sig->params[i]->byref;
    }
    return copy;
}

VornObject *vorn_runtime_invoke(VornMethod *method, void *obj, void **params, VornObject **exc)
{
    return unsafe_region("vorn_runtime_invoke", [&] {
        VornMethodSignature *sig = vorn_method_signature(method);
        // Must live until the boxing loop at the end, since args points into these buffers and the
        // method writes its by-reference results there.
        std::vector<std::vector<uint8_t>> buffers;
        bool byref = false;
        std::vector<void *> copy = unbox_nullables(sig, params, &buffers, &byref);
        void **args = copy.empty() ? params : copy.data();
        VornError error;
        VornObject *result;
        if (exc) {
            // An exception already stored in exc takes precedence. An error in the record is
            // turned into an exception only when exc is still null, and is otherwise released.
            result = vorn_runtime_try_invoke(method, obj, args, exc, &error);
            if (!*exc && !is_ok(&error))
                *exc = vorn_error_convert_to_exception(&error);
            else
                vorn_error_cleanup(&error);
        } else {
            result = vorn_runtime_invoke_checked(method, obj, args, &error);
            if (!is_ok(&error))
                vorn_raise_exception_deprecated(reinterpret_cast<VornException *>(vorn_error_convert_to_exception(&error)));
        }
        // Boxes what the method left in each by-reference nullable's buffer: if it set an int? to
        // 5 the caller's entry becomes a boxed int 5, and if it cleared it the entry becomes null.
        // By-value nullables keep the caller's original box.
        for (uint16_t i = 0; byref && i < sig->param_count; i++) {
            if (!is_nullable_param(sig->params[i]) || !sig->params[i]->byref)
                continue;
            VornError box_error;
            params[i] = vorn_nullable_box(args[i], vorn_class_from_vorn_type_internal(sig->params[i]), &box_error);
            vorn_error_cleanup(&box_error);
        }
        return result;
    });
}

// The cast helpers of compiled code (see jit-helpers.h). A cache is one word the caller owns:
// a vtable whose instances passed, or (for isinst) a vtable with bit 0 set whose instances
// failed. The word is written without synchronisation; a lost update only costs a later test.
#include "engine/helpers/jit-helpers.h"

#include "engine/exceptions/exceptions.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/inflate.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object.h"
#include "vm/threads/threads.h"

namespace {

constexpr uintptr_t NEGATIVE_ANSWER = 1;

// The class an enum stands on, or null for any other class.
VornClass *enum_underlying(VornClass *klass)
{
    if (!m_class_is_enumtype(klass))
        return nullptr;
    VornType *base = vorn_class_enum_basetype_internal(klass);
    return base ? vorn_class_from_vorn_type(base) : nullptr;
}

// The failing cast's exception: the instance test's own error when it set one, else an
// InvalidCastException.
VornObject *cast_failed(VornObject *obj, VornClass *klass, VornError *error)
{
    if (is_ok(error)) {
        vorn_set_cast_details(vorn_object_get_class(obj), klass);
        vorn_error_set_invalid_cast(error);
    }
    vorn_error_set_pending_exception(error);
    return nullptr;
}

} // namespace

VornObject *vorn_object_castclass_unbox(VornObject *obj, VornClass *klass)
{
    vorn_set_cast_details(nullptr, nullptr);
    if (!obj)
        return nullptr;
    VornClass *obj_class = vorn_object_get_class(obj);
    if (enum_underlying(klass) == obj_class || enum_underlying(obj_class) == klass)
        return obj;
    VornError error;
    error_init(&error);
    if (vorn_object_isinst_checked(obj, klass, &error))
        return obj;
    return cast_failed(obj, klass, &error);
}

VornObject *vorn_object_castclass_with_cache(VornObject *obj, VornClass *klass, uintptr_t *cache)
{
    vorn_set_cast_details(nullptr, nullptr);
    if (!obj)
        return nullptr;
    if (*cache == reinterpret_cast<uintptr_t>(obj->vtable))
        return obj;
    VornError error;
    error_init(&error);
    if (vorn_object_isinst_checked(obj, klass, &error)) {
        *cache = reinterpret_cast<uintptr_t>(obj->vtable);
        return obj;
    }
    return cast_failed(obj, klass, &error);
}

VornObject *vorn_object_isinst_with_cache(VornObject *obj, VornClass *klass, uintptr_t *cache)
{
    if (!obj)
        return nullptr;
    uintptr_t vt = reinterpret_cast<uintptr_t>(obj->vtable);
    uintptr_t cached = *cache;
    if ((cached & ~NEGATIVE_ANSWER) == vt)
        return (cached & NEGATIVE_ANSWER) ? nullptr : obj;
    VornError error;
    error_init(&error);
    VornObject *result = vorn_object_isinst_checked(obj, klass, &error);
    if (!is_ok(&error)) {
        vorn_error_set_pending_exception(&error);
        return nullptr;
    }
    *cache = result ? vt : vt | NEGATIVE_ANSWER;
    return result;
}

// The instance-test helpers behind the cast and array-store wrappers. A failure (a class that
// cannot be initialised or tested) becomes the thread's pending exception and the answer is
// null; the wrapper's helper-call sequence throws it. The cache word is written with one
// pointer-sized store, so a racing reader sees the old or the new value whole.
#include "marshal/helpers/marshal-icalls.h"

#include <cstring>

#include "eglib/goutput.h"
#include "marshal/core/marshal-layouts.h"
#include "marshal/core/marshal-services.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object.h"

namespace {

uintptr_t vtable_of(VornObject *obj)
{
    uintptr_t vtable;
    memcpy(&vtable, reinterpret_cast<char *>(obj) + VORN_LAYOUT_OBJECT_VTABLE, sizeof(vtable));
    return vtable;
}

// The vtable's interface bitmap has the interface's id.
bool vtable_has_interface(uintptr_t vtable, VornClass *iface)
{
    auto *base = reinterpret_cast<const char *>(vtable);
    uint32_t max_id;
    const uint8_t *bitmap;
    memcpy(&max_id, base + VORN_LAYOUT_VTABLE_MAX_INTERFACE_ID, sizeof(max_id));
    memcpy(&bitmap, base + VORN_LAYOUT_VTABLE_INTERFACE_BITMAP, sizeof(bitmap));
    uint32_t id = iface->interface_id;
    return id <= max_id && bitmap && (bitmap[id >> 3] & (1u << (id & 7)));
}

VornObject *pending_on_error(VornObject *res, VornError *error)
{
    if (is_ok(error))
        return res;
    vorn_marshal_raise_pending(error);
    return nullptr;
}

} // namespace

VornObject *vorn_object_isinst_icall(VornObject *obj, VornClass *klass)
{
    if (!klass)
        return nullptr;
    g_assert(obj);
    VornError error;
    error_init(&error);
    if (m_class_is_interface(klass)) {
        if (!vorn_class_init_checked(klass, &error))
            return pending_on_error(nullptr, &error);
        if (vtable_has_interface(vtable_of(obj), klass))
            return obj;
    }
    VornObject *res = vorn_object_isinst_checked(obj, klass, &error);
    return pending_on_error(res, &error);
}

VornObject *vorn_marshal_isinst_with_cache(VornObject *obj, VornClass *klass, uintptr_t *cache)
{
    VornError error;
    error_init(&error);
    VornObject *isinst = vorn_object_isinst_checked(obj, klass, &error);
    if (!is_ok(&error))
        return pending_on_error(nullptr, &error);
    uintptr_t update = vtable_of(obj);
    if (!isinst)
        update |= 1;
    __atomic_store_n(cache, update, __ATOMIC_RELAXED);
    return isinst;
}

static VornObject *async_delegate_not_supported()
{
    VornError error;
    error_init(&error);
    vorn_error_set_generic_error(&error, "System", "PlatformNotSupportedException", nullptr);
    return pending_on_error(nullptr, &error);
}

VornObject *vorn_delegate_begin_invoke(VornObject *, void **) { return async_delegate_not_supported(); }
VornObject *vorn_delegate_end_invoke(VornObject *, void **) { return async_delegate_not_supported(); }

// Objects, boxes, clones, nullable boxing and instance tests. See object.h.
#include "vm/objects/object.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/type-names.h"
#include "utils/memory/vorn-gc-memfuncs.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/types/vtable.h"


// Creates managed objects and boxes, clones them, converts nullables between boxed and unboxed
// form, and tests objects against classes. Creation runs through allocate, which picks the
// collector's allocator by placement and registers finalizers; new_object puts the vtable lookup
// in front of it. Boxing and cloning then fill the new object past its header, with a write
// barrier when the class holds references. Failures go into the error record with a null result,
// and the handle forms wrap that null in a handle instead of returning a null handle.
VornClass *vorn_object_get_class(VornObject *obj) { return obj->vtable->klass; }

void *vorn_object_unbox_internal(VornObject *obj) { return reinterpret_cast<char *>(obj) + sizeof(VornObject); }

// A fresh object of the vtable's class: plain, pinned or old-generation, finalizer registered.
enum class Placement { Normal, Pinned, Mature };

static VornObject *allocate(VornVtable *vt, Placement placement, VornError *error)
{
    // The instance size includes the 16-byte object header, so a boxed 8-byte value asks for 24
    // bytes.
    size_t size = (size_t)vorn_class_instance_size(vt->klass);
    VornObject *obj = placement == Placement::Pinned   ? vorn_gc_alloc_pinned_obj(vt, size)
                      : placement == Placement::Mature ? vorn_gc_alloc_mature(vt, size)
                                                       : vorn_gc_alloc_obj(vt, size);
    if (!obj) {
        vorn_error_set_out_of_memory(error, "Could not allocate %i bytes", (int)size);
        return nullptr;
    }
    // Done only once the object exists, and for every placement, so a clone of a finalizable
    // object is registered as well.
    if (vt->klass->has_finalize)
        vorn_object_register_finalizer(obj);
    return obj;
}

static VornObject *new_object(VornClass *klass, Placement placement, VornError *error)
{
    VornVtable *vt = vorn_class_vtable_checked(klass, error);
    // Returns before error_init, which would otherwise wipe the reason the vtable lookup stored.
    if (!vt)
        return nullptr;
    error_init(error);
    return allocate(vt, placement, error);
}

VornObject *vorn_object_new_checked(VornClass *klass, VornError *error) { return new_object(klass, Placement::Normal, error); }

VornObject **vorn_object_new_handle(VornClass *klass, VornError *error)
{
    return vorn_handle_new(vorn_object_new_checked(klass, error), nullptr);
}

VornObject *vorn_object_new_pinned(VornClass *klass, VornError *error) { return new_object(klass, Placement::Pinned, error); }

VornObject **vorn_object_new_pinned_handle(VornClass *klass, VornError *error)
{
    VornVtable *vtable = vorn_class_vtable_checked(klass, error);
    if (!vtable)
        return vorn_handle_new(nullptr, nullptr);
    g_assert(vtable->klass == klass);
    error_init(error);
    return vorn_handle_new(allocate(vtable, Placement::Pinned, error), nullptr);
}

VornObject *vorn_object_new_mature(VornVtable *vtable, VornError *error)
{
    error_init(error);
    return allocate(vtable, Placement::Mature, error);
}

VornObject *vorn_object_new_alloc_by_vtable(VornVtable *vtable, VornError *error)
{
    error_init(error);
    return allocate(vtable, Placement::Normal, error);
}

VornObject **vorn_object_clone_handle(VornObject **obj, VornError *error)
{
    VornClass *klass = vorn_object_get_class(*obj);
    // An array's size depends on its length, not on its class alone, so arrays take their own
    // clone path.
    if (klass->rank)
        return reinterpret_cast<VornObject **>(vorn_array_clone_in_domain(reinterpret_cast<VornArray **>(obj), error));
    error_init(error);
    VornObject **copy = vorn_handle_new(allocate((*obj)->vtable, Placement::Normal, error), nullptr);
    if (!*copy)
        return copy;
    // Both objects are read through their handles here, after the allocation, because a collection
    // during it may have moved the source. The copy starts past the header, so the new object
    // keeps its own.
    if (klass->has_references)
        vorn_gc_wbarrier_object_copy_handle(copy, obj);
    else
        memcpy(reinterpret_cast<char *>(*copy) + sizeof(VornObject), reinterpret_cast<char *>(*obj) + sizeof(VornObject),
               (size_t)vorn_class_instance_size(klass) - sizeof(VornObject));
    return copy;
}

void vorn_value_copy_internal(void *dest, const void *src, VornClass *klass)
{
    int32_t size = vorn_class_value_size(klass, nullptr);
    // The barrier finds the references through the class's collector descriptor, which a struct
    // never boxed nor given a vtable does not have yet; without it the copy would take no barrier.
    if (klass->has_references && !klass->gc_descr_inited)
        vorn_class_compute_gc_descriptor(klass);
    // The barrier records the stored references for the collector; a plain memmove would hide
    // them. Values without references need only the bytes, and may overlap.
    if (klass->has_references)
        vorn_gc_wbarrier_value_copy_internal(dest, src, 1, klass);
    else
        memmove(dest, src, (size_t)size);
}

VornObject **vorn_value_box_handle(VornClass *klass, void *value, VornError *error)
{
    error_init(error);
    g_assert(m_class_is_valuetype(klass));
    g_assert(value != nullptr);
    if (klass->is_byreflike) {
        char *name = vorn_type_get_full_name(klass);
        vorn_error_set_not_supported(error, "Cannot box IsByRefLike type %s", name);
        vorneg_g_free(name);
        return vorn_handle_new(nullptr, nullptr);
    }
    // Must come before the ordinary box, which would wrap the nullable struct itself. An empty
    // nullable gives a handle holding null with the error clear, so null alone does not mean
    // failure.
    if (vorn_class_is_nullable(klass))
        return vorn_handle_new(vorn_nullable_box(value, klass, error), nullptr);
    VornObject **box = vorn_handle_new(new_object(klass, Placement::Normal, error), nullptr);
    if (!*box)
        return box;
    // The payload of the box must be exactly one value, or the copy below would overrun it or
    // leave part of it unfilled.
    g_assert(vorn_class_instance_size(klass) - (int32_t)sizeof(VornObject) == vorn_class_value_size(klass, nullptr));
    vorn_value_copy_internal(vorn_object_unbox_internal(*box), value, klass);
    return box;
}

VornObject *vorn_value_box_checked(VornClass *klass, void *value, VornError *error)
{
    // The mark releases the handles made while boxing. The raw pointer is read before the pop;
    // afterwards no handle from here keeps the box alive, so the caller must.
    VornHandleStackMark mark;
    vorn_stack_mark_record(nullptr, &mark);
    VornObject *result = *vorn_value_box_handle(klass, value, error);
    vorn_stack_mark_pop(nullptr, &mark);
    return result;
}

// The has-value flag and the value of a nullable, as offsets into its unboxed data.
static void nullable_fields(VornClass *klass, VornClassField **has_value, VornClassField **value)
{
    // The fields must be laid out before they are listed. They are taken by position, not by name:
    // the first is the flag, the second the value.
    vorn_class_setup_fields(klass);
    void *iter = nullptr;
    *has_value = vorn_class_get_fields_internal(klass, &iter);
    *value = vorn_class_get_fields_internal(klass, &iter);
    g_assert(*has_value && *value);
}

void vorn_nullable_init_unboxed(uint8_t *buf, VornObject *value, VornClass *klass)
{
    VornClassField *has_value, *field;
    nullable_fields(klass, &has_value, &field);
    VornClass *param = klass->cast_class;
    // Field offsets count from the start of a boxed object, but buf has no header, so 16 is
    // subtracted. For an int? with the flag at 16 and the value at 20, the flag goes to buf[0] and
    // the value to buf + 4.
    buf[has_value->offset - (int32_t)sizeof(VornObject)] = value != nullptr;
    uint8_t *data = buf + field->offset - sizeof(VornObject);
    // Without a value the data is zeroed, so no old bytes or references stay behind in the buffer.
    if (value)
        vorn_value_copy_internal(data, vorn_object_unbox_internal(value), param);
    else
        vorn_gc_bzero_atomic(data, (size_t)vorn_class_value_size(param, nullptr));
}

VornObject *vorn_nullable_box(void *vbuf, VornClass *klass, VornError *error)
{
    error_init(error);
    VornClass *param = klass->cast_class;
    if (param->is_byreflike) {
        // User metadata can reach this: the nullable class is a type-load failure, not an end.
        char *name = vorn_type_get_full_name(param);
        vorn_class_set_type_load_failure(klass, "Unexpected Nullable<%s> - generic type instantiated with IsByRefLike type",
                                         name);
        vorneg_g_free(name);
        vorn_error_set_for_class_failure(error, klass);
        return nullptr;
    }
    VornClassField *has_value, *field;
    nullable_fields(klass, &has_value, &field);
    auto *buf = static_cast<uint8_t *>(vbuf);
    // An empty nullable boxes to null with the error clear; only a set error marks a failure.
    if (!buf[has_value->offset - (int32_t)sizeof(VornObject)])
        return nullptr;
    // The box has the underlying class, not the nullable one: an int? holding 5 becomes an
    // ordinary boxed int.
    VornObject *box = new_object(param, Placement::Normal, error);
    if (box)
        vorn_value_copy_internal(vorn_object_unbox_internal(box), buf + field->offset - sizeof(VornObject), param);
    return box;
}

bool vorn_object_isinst_vtable_mbyref(VornVtable *vt, VornClass *klass)
{
    if (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_INTERFACE) {
        uint32_t iid = klass->interface_id;
        // The bitmap has one bit per interface id: id 19 is bit 3 of byte 2. The comparison with
        // max_interface_id comes first so that no byte past the end is read.
        if (iid <= vt->max_interface_id && vt->interface_bitmap && (vt->interface_bitmap[iid >> 3] & (1 << (iid & 7))))
            return true;
        // The bitmap only knows interfaces by exact id. Variance can still make the object match,
        // as IEnumerable<string> does for IEnumerable<object>, so these cases need the full
        // assignability test.
        if (klass->is_array_special_interface || vorn_class_has_variant_generic_params(klass))
            return vorn_class_is_assignable_from_internal(klass, vt->klass);
        return false;
    }
    vorn_class_setup_supertypes(klass);
    VornClass *oklass = vt->klass;
    vorn_class_setup_supertypes(oklass);
    // A class stands in its own supertypes table at index idepth - 1, after its ancestors. An
    // ancestor at depth 1 is therefore found at entry 0 of any subclass, without walking parents.
    // The depth comparison must come first to keep the index inside the table.
    return oklass->idepth >= klass->idepth && oklass->supertypes[klass->idepth - 1] == klass;
}

VornObject *vorn_object_isinst_checked(VornObject *obj, VornClass *klass, VornError *error)
{
    error_init(error);
    // A null object is an instance of nothing, and that is an answer, not an error.
    if (!obj)
        return nullptr;
    if (!klass->inited)
        vorn_class_init_internal(klass);
    // A class that failed to load answers no test: the caller gets the class's load error.
    if (vorn_class_has_failure(klass)) {
        vorn_error_set_for_class_failure(error, klass);
        return nullptr;
    }
    if (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_INTERFACE)
        return vorn_object_isinst_vtable_mbyref(obj->vtable, klass) ? obj : nullptr;
    // Full assignability instead of the supertypes table, since a string[] passes as an object[]
    // without being its subclass.
    return vorn_class_is_assignable_from_internal(klass, vorn_object_get_class(obj)) ? obj : nullptr;
}

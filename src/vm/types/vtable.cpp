// Runtime vtable creation and static storage. See vtable.h. IMT slots are built in
// vtable-imt.cpp and GC descriptors in vtable-gc-descr.cpp.
#include "vm/types/vtable.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/inflate.h"
#include "metadata/class/loader.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/profiler/profiler.h"
#include "metadata/types/type-names.h"
#include "metadata/relations/vtable-setup.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-services.h"
#include "vm/domain/runtime-callback-calls.h"
#include "vm/threads/thread-static-fields.h"
#include "vm/objects/reflection-object-hooks.h"


static bool has_static_data(VornClass *klass) { return klass->rank == 0 && vorn_class_data_size(klass) > 0; }

size_t vorn_vtable_alloc_size(VornClass *klass, bool interpreter)
{
    size_t imt = klass->interface_offsets_count ? VORN_IMT_SIZE * sizeof(void *) * (interpreter ? 2 : 1) : 0;
    size_t slots = (size_t)klass->vtable_size * sizeof(void *);
    return imt + offsetof(VornVtable, vtable) + slots + (has_static_data(klass) ? sizeof(void *) : 0);
}

void *vorn_vtable_get_static_field_data(VornVtable *vt)
{
    if (!(vt->flags2 & VORN_VT_FLAG2_HAS_STATIC_FIELDS))
        return nullptr;
    return vt->vtable[vt->klass->vtable_size];
}

// Initialises the class and, for arrays, its element class; a failed element marks the array
// class failed with an empty type-load message.
// Whether a static field's RVA data can be copied into its storage: only into a value type or a
// pointer, and only when the field has no default value beside it. Both come from the image.
static bool rva_field_is_copyable(VornClassField *field)
{
    uint16_t attrs = field->type->attrs;
    if (attrs & FIELD_ATTRIBUTE_HAS_DEFAULT)
        return false;
    VornClass *fklass = vorn_class_from_vorn_type_internal(field->type);
    if (m_class_is_valuetype(fklass))
        return true;
    uint8_t type = m_class_get_byval_arg(fklass)->type;
    return type == VORN_TYPE_PTR || type == VORN_TYPE_FNPTR;
}

// A static field with RVA data its storage cannot take makes the class a type-load failure,
// before anything is allocated for it.
static bool check_rva_statics(VornClass *klass)
{
    void *iter = nullptr;
    while (VornClassField *field = vorn_class_get_fields_internal(klass, &iter)) {
        uint16_t attrs = field->type->attrs;
        if (!(attrs & FIELD_ATTRIBUTE_STATIC) || !(attrs & FIELD_ATTRIBUTE_HAS_FIELD_RVA) || m_field_is_from_update(field))
            continue;
        if (!rva_field_is_copyable(field)) {
            vorn_class_set_type_load_failure(klass, "Static field %s has RVA data its type cannot hold",
                                             field->name);
            return false;
        }
    }
    return true;
}

static bool prepare_class(VornClass *klass)
{
    if (!vorn_class_init_internal(klass) || vorn_class_has_failure(klass))
        return false;
    if (!klass->rank && !check_rva_statics(klass))
        return false;
    if (klass->rank) {
        VornClass *element = klass->element_class;
        if (!vorn_class_init_internal(element) || vorn_class_has_failure(element)) {
            if (!vorn_class_has_failure(klass))
                vorn_class_set_type_load_failure(klass, "%s", "");
            return false;
        }
        vorn_class_setup_vtable(element);
        if (vorn_class_has_failure(element)) {
            vorn_class_set_type_load_failure(klass, "%s", "");
            return false;
        }
    }
    if (vorn_class_is_nullable(klass) && klass->cast_class && klass->cast_class->is_byreflike) {
        char *name = vorn_type_get_full_name(klass->cast_class);
        vorn_class_set_type_load_failure(klass, "Unexpected Nullable<%s> - generic type instantiated with IsByRefLike type",
                                         name);
        vorneg_g_free(name);
        return false;
    }
    vorn_class_setup_vtable(klass);
    vorn_class_has_finalizer(klass);
    // The descriptor walk is where an undescribable field makes the class (or, for an array,
    // its element class) a type-load failure: before anything is allocated.
    vorn_class_compute_gc_descriptor(klass);
    if (klass->rank && vorn_class_has_failure(klass->element_class) && !vorn_class_has_failure(klass))
        vorn_class_set_type_load_failure(klass, "%s", "");
    return !vorn_class_has_failure(klass);
}

static uint8_t vtable_flags(VornClass *klass)
{
    uint8_t flags = 0;
    if (klass->rank || klass == vorn_defaults.string_class)
        flags |= VORN_VT_FLAG_ARRAY_OR_STRING;
    if (klass->has_references)
        flags |= VORN_VT_FLAG_HAS_REFERENCES;
    if (klass->rank && vorn_type_is_primitive(m_class_get_byval_arg(klass->element_class)))
        flags |= VORN_VT_FLAG_ARRAY_IS_PRIMITIVE;
    return flags;
}

static VornVtable *allocate_vtable(VornClass *klass, bool interpreter)
{
    size_t size = vorn_vtable_alloc_size(klass, interpreter);
    auto *block = static_cast<char *>(m_class_alloc0(klass, size));
    size_t imt = klass->interface_offsets_count ? VORN_IMT_SIZE * sizeof(void *) * (interpreter ? 2 : 1) : 0;
    auto *vt = reinterpret_cast<VornVtable *>(block + imt);
    g_assert(!((uintptr_t)vt & 7));
    vt->klass = klass;
    vt->rank = klass->rank;
    vt->domain = vorn_get_root_domain();
    vt->flags = vtable_flags(klass);
    if (imt && interpreter)
        vt->flags2 |= VORN_VT_FLAG2_INTERP_IMT;
    return vt;
}

static void set_gc_bits(VornVtable *vt)
{
    vt->gc_descr = vt->klass->gc_descr;
    uint32_t gc_bits = vorn_gc_get_vtable_bits(vt->klass);
    g_assert(!(gc_bits & ~((1 << VORN_VTABLE_AVAILABLE_GC_BITS) - 1)));
    vt->flags2 |= (uint8_t)(gc_bits << VORN_VTABLE_GC_BITS_SHIFT);
}

static bool allocate_static_data(VornVtable *vt)
{
    VornClass *klass = vt->klass;
    int32_t size = vorn_class_data_size(klass);
    void *data;
    if (klass->has_static_refs) {
        uintptr_t default_bitmap[4] = {};
        int max_set = 0;
        uintptr_t *bitmap = compute_class_bitmap(klass, default_bitmap, (int)sizeof(default_bitmap) * 8, 0, &max_set, true);
        bool failed = vorn_class_has_failure(klass);
        SgenRootDescriptor descr = failed ? 0 : vorn_gc_make_descr_from_bitmap(bitmap, max_set + 1);
        if (bitmap != default_bitmap)
            vorneg_g_free(bitmap);
        if (failed)
            return false;
        data = vorn_gc_alloc_fixed((size_t)size, descr, VORN_ROOT_SOURCE_STATIC, vt, "Static Fields");
    } else {
        data = m_class_alloc0(klass, (size_t)size);
    }
    vt->vtable[klass->vtable_size] = data;
    vt->flags2 |= VORN_VT_FLAG2_HAS_STATIC_FIELDS;
    return true;
}

// Copies a static field's RVA data into its storage: the value size of a value type, the full
// pointer of a pointer-typed field (the type system has checked that the image holds that many
// bytes at the RVA; prepare_class has refused every other kind of field).
static void copy_rva_data(VornVtable *vt, VornClassField *field)
{
    const char *data = vorn_field_get_rva(field, 1);
    if (!data)
        return;
    auto *storage = static_cast<char *>(vorn_vtable_get_static_field_data(vt)) + field->offset;
    VornClass *fklass = vorn_class_from_vorn_type_internal(field->type);
    if (m_class_is_valuetype(fklass)) {
        memcpy(storage, data, (size_t)vorn_class_value_size(fklass, nullptr));
        return;
    }
    memcpy(storage, data, sizeof(void *));
}

static void init_static_fields(VornVtable *vt)
{
    void *iter = nullptr;
    while (VornClassField *field = vorn_class_get_fields_internal(vt->klass, &iter)) {
        uint16_t attrs = field->type->attrs;
        if (!(attrs & FIELD_ATTRIBUTE_STATIC) || (attrs & FIELD_ATTRIBUTE_LITERAL) || m_field_is_from_update(field))
            continue;
        if (field->offset < 0)
            continue;
        if ((attrs & FIELD_ATTRIBUTE_HAS_FIELD_RVA) && vorn_vtable_get_static_field_data(vt))
            copy_rva_data(vt, field);
    }
}

static bool fill_method_slots(VornVtable *vt, VornError *error)
{
    VornClass *klass = vt->klass;
    for (int32_t i = 0; i < klass->vtable_size; i++) {
        void *code = vorn_runtime_callback_get_vtable_trampoline(vt, i);
        if (!code && klass->vtable && klass->vtable[i]) {
            code = vorn_runtime_callback_create_jit_trampoline(klass->vtable[i], error);
            if (!is_ok(error))
                return false;
        }
        vt->vtable[i] = code;
    }
    if (klass->interface_offsets_count) {
        void **imt = vorn_vtable_imt(vt);
        for (int i = 0; i < VORN_IMT_SIZE; i++)
            imt[i] = vorn_runtime_callback_get_imt_trampoline(vt, i);
    }
    return true;
}

// RuntimeType's own type object is an instance of RuntimeType, so its vtable gets it only after
// the vtable is published; every other class gets it before.
static bool set_type_object(VornVtable *vt, bool published, VornError *error)
{
    if (vorn_runtime_get_no_exec() || published != (vt->klass == vorn_defaults.runtimetype_class))
        return true;
    VornObject *type = vorn_reflection_object_hooks()->type_get_object(m_class_get_byval_arg(vt->klass), error);
    if (!type || !is_ok(error))
        return false;
    vt->type = type;
    if (type->vtable->klass != vorn_defaults.runtimetype_class && vorn_gc_is_moving())
        vorn_gc_register_root(reinterpret_cast<char *>(&vt->type), sizeof(void *),
                                       vorn_gc_make_root_descr_all_refs(1), VORN_ROOT_SOURCE_REFLECTION_TYPE, vt,
                                       "Reflection Type Object");
    return true;
}

// The memory manager keeps every vtable it holds.
static void add_to_mem_manager(VornVtable *vt)
{
    VornMemManager *mm = m_class_get_mem_manager(vt->klass);
    vorn_mem_manager_lock(mm);
    vorneg_g_ptr_array_add(mm->vtable_list, vt);
    vorn_mem_manager_unlock(mm);
}

// Fills an allocated vtable and publishes it; false leaves the partly built record behind.
static bool fill_and_publish(VornVtable *vt, VornError *error)
{
    VornClass *klass = vt->klass;
    set_gc_bits(vt);
    if (!vorn_vtable_reserve_special_statics(vt) || (has_static_data(klass) && !allocate_static_data(vt))) {
        vorn_error_set_for_class_failure(error, klass);
        return false;
    }
    init_static_fields(vt);
    vt->max_interface_id = klass->max_interface_id;
    vt->interface_bitmap = klass->interface_bitmap;
    if (!fill_method_slots(vt, error) || !set_type_object(vt, false, error))
        return false;
    add_to_mem_manager(vt);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    vorn_class_set_runtime_vtable(klass, vt);
    return set_type_object(vt, true, error);
}

static VornVtable *create_locked(VornClass *klass, VornError *error)
{
    if (!prepare_class(klass)) {
        vorn_error_set_for_class_failure(error, klass);
        return nullptr;
    }
    VornVtable *vt = allocate_vtable(klass, vorn_runtime_callback_is_interpreter_enabled());
    if (vorn_profiler_counters.vtable_loading_count)
        vorn_profiler_raise_vtable_loading(vt);
    if (fill_and_publish(vt, error))
        return vt;
    if (vorn_profiler_counters.vtable_failed_count)
        vorn_profiler_raise_vtable_failed(vt);
    return nullptr;
}

VornVtable *vorn_class_vtable_checked(VornClass *klass, VornError *error)
{
    g_assert(klass);
    error_init(error);
    if (vorn_class_has_failure(klass)) {
        vorn_error_set_for_class_failure(error, klass);
        return nullptr;
    }
    if (VornVtable *vt = vorn_class_try_get_vtable(klass))
        return vt;
    VornHandleFrame frame;
    vorn_loader_lock();
    VornVtable *vt = vorn_class_try_get_vtable(klass);
    bool created = !vt;
    if (created)
        vt = create_locked(klass, error);
    vorn_loader_unlock();
    if (!vt)
        return nullptr;
    // The parent's vtable follows; its failure is reported through error, this one stands.
    if (klass->parent)
        vorn_class_vtable_checked(klass->parent, error);
    if (created && vorn_profiler_counters.vtable_loaded_count)
        vorn_profiler_raise_vtable_loaded(vt);
    return vt;
}

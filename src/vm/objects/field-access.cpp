// Field values: typed stores with the collector's barriers, instance and static fields. See
// field-access.h.
#include "vm/objects/field-access.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/image/metadata-update.h"
#include "vm/tables/gc-services.h"
#include "vm/threads/thread-static-fields.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"


// Moves typed values between raw addresses and the storage of fields. The accessors first find the
// field's address, then hand it to vorn_copy_value, which picks the store by the field's type:
// plain bytes for primitives, a plain word for pointers, write barriers for references and struct
// copies. Setters pass the address as destination, the instance getter as source. An instance
// offset counts only once the class has laid out its fields, and the static offsets -1 and -2 are
// markers, not positions.
static void copy_bytes(void *dest, const void *value, size_t size)
{
    if (value)
        memcpy(dest, value, size);
    else
        memset(dest, 0, size);
}

// A struct may hold references, so its copy goes through the barrier, which takes the class along.
// Zeroing brings in no new reference, so a memset of the value size is enough.
static void copy_struct(VornClass *klass, void *dest, void *value)
{
    int32_t size = vorn_class_value_size(klass, nullptr);
    if (value)
        vorn_gc_wbarrier_value_copy_internal(dest, value, 1, klass);
    else
        memset(dest, 0, (size_t)size);
}

void vorn_copy_value(VornType *type, void *dest, void *value, bool deref)
{
    if (type->byref) {
        *(void **)dest = value;
        return;
    }
    // Enums and some generic instances go round again under a simpler type: an enum over int32
    // becomes int32 on the second pass and copies 4 bytes. Each pass returns, replaces type or
    // ends in the fatal default case.
    for (;;) {
        if (vorn_element_is_primitive(type->type))
            return copy_bytes(dest, value, vorn_primitive_value_size(type->type));
        if (vorn_element_is_reference(type->type)) {
            // With deref set, value is the address of a slot holding the reference; without it,
            // value is the object itself. Null stores null either way and is not read through.
            vorn_gc_wbarrier_generic_store_internal(dest, deref ? (value ? *(VornObject **)value : nullptr)
                                                                : (VornObject *)value);
            return;
        }
        if (vorn_element_is_pointer(type->type)) {
            *(void **)dest = deref ? (value ? *(void **)value : nullptr) : value;
            return;
        }
        switch (type->type) {
        case VORN_TYPE_VALUETYPE: {
            VornClass *klass = type->data.klass;
            if (m_class_is_enumtype(klass)) {
                type = vorn_class_enum_basetype(klass);
                continue;
            }
            return copy_struct(klass, dest, value);
        }
        case VORN_TYPE_GENERICINST: {
            VornClass *container = type->data.generic_class->container_class;
            if (!m_class_is_valuetype(container)) {
                type = &container->byval_arg;
                continue;
            }
            if (m_class_is_enumtype(container)) {
                type = vorn_class_enum_basetype(container);
                continue;
            }
            // The size depends on the type arguments, so the inflated class is used, not the
            // container: a Nullable of long needs more room than a Nullable of byte.
            return copy_struct(vorn_class_from_vorn_type_internal(type), dest, value);
        }
        default:
            g_error("got type %x", type->type);
        }
    }
}

static bool is_static(VornClassField *field) { return (field->type->attrs & FIELD_ATTRIBUTE_STATIC) != 0; }

void *vorn_field_get_instance_addr(VornObject *obj, VornClassField *field)
{
    // A field added by a metadata update is found by object and field token instead of by offset.
    // This signature has no way to report an error, so a failed lookup is fatal.
    if (m_field_is_from_update(field)) {
        VornError error;
        error_init(&error);
        void *addr = vorn_metadata_update_added_field_ldflda(obj, field->type, vorn_class_get_field_token(field),
                                                            &error);
        g_assertf(is_ok(&error), "%s", "is_ok (error)");
        return addr;
    }
    g_assertf(m_class_is_fields_inited(m_field_get_parent(field)), "%s",
              "m_class_is_fields_inited (m_field_get_parent (field))");
    return (char *)obj + field->offset;
}

void vorn_field_get_value_internal(VornObject *obj, VornClassField *field, void *value)
{
    g_assertf(obj, "%s", "obj");
    if (is_static(field)) {
        g_critical("%s:%d: assertion '%s' failed\n", __FILE__, __LINE__,
                   "!(field->type->attrs & FIELD_ATTRIBUTE_STATIC)");
        return;
    }
    vorn_copy_value(field->type, value, vorn_field_get_instance_addr(obj, field), true);
}

void *vorn_static_field_get_addr(VornVtable *vtable, VornClassField *field)
{
    g_assertf(is_static(field), "%s", "field->type->attrs & FIELD_ATTRIBUTE_STATIC");
    if (field->offset == -2)
        return nullptr; // collectible classes' statics are not allocated by this runtime
    // An ordinary offset counts from the vtable's static data, so offset 16 gives data + 16. Only
    // -1 goes on to the special lookup, which supplies its own offset.
    if (field->offset != -1) {
        auto *data = (char *)vorn_vtable_get_static_field_data(vtable);
        return data ? data + field->offset : nullptr;
    }
    uint32_t offset = 0;
    if (!vorn_special_static_field_offset(field, &offset))
        return nullptr;
    return vorn_get_special_static_data(offset);
}

void vorn_field_static_set_value_internal(VornVtable *vtable, VornClassField *field, void *value)
{
    // A literal's value lives in metadata, so there is no storage to write.
    if (!is_static(field) || (field->type->attrs & FIELD_ATTRIBUTE_LITERAL))
        return;
    void *dest = vorn_static_field_get_addr(vtable, field);
    if (dest)
        vorn_copy_value(field->type, dest, value, true);
}

// A static field is left alone: only instance fields are stored through an object.
void vorn_field_set_value_internal(VornObject *obj, VornClassField *field, void *value)
{
    if (field->type->attrs & FIELD_ATTRIBUTE_STATIC)
        return;
    uint8_t kind = field->type->type;
    // Only pointer kinds arrive here as the address of the value; a reference field is given the
    // object itself and must not be dereferenced.
    vorn_copy_value(field->type, vorn_field_get_instance_addr(obj, field), value,
                    kind == VORN_TYPE_PTR || kind == VORN_TYPE_FNPTR);
}

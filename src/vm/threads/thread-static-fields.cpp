// Thread-static fields. See thread-static-fields.h.
#include "vm/threads/thread-static-fields.h"

#include <cstring>
#include <mutex>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/type-equality.h"
#include "vm/objects/object-services.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"


// Gives thread-static fields their storage offsets when a class's vtable is built and answers
// later lookups. Each such field is found by its attribute, gets space in the thread-static
// chunks, and is entered in a table keyed by the field's address. The lock guards that table and
// its creation on first use; it is not held while space is reserved, which takes the threads
// mutex.
static std::mutex special_static_lock;
static GHashTable *special_static_fields;

bool vorn_class_field_is_special_static(VornClassField *field)
{
    // A literal is a compile-time constant with no storage, so it is ruled out with the instance
    // fields before the costlier attribute lookup.
    uint16_t attrs = field->type->attrs;
    if (!(attrs & FIELD_ATTRIBUTE_STATIC) || (attrs & FIELD_ATTRIBUTE_LITERAL))
        return false;
    if ((attrs & FIELD_ATTRIBUTE_SPECIAL_NAME) && strcmp(field->name, "_Deleted") == 0)
        return false;
    VornError error;
    error_init(&error);
    VornCustomAttrInfo *ainfo = vorn_custom_attrs_from_field_checked(vorn_field_get_parent(field), field, &error);
    // A failure to read the attributes is dropped, and the field then counts as an ordinary
    // static.
    vorn_error_cleanup(&error);
    if (!ainfo)
        return false;
    VornClass *thread_static = vorn_class_try_load_from_name(vorn_defaults.corlib, "System", "ThreadStaticAttribute");
    bool found = thread_static && vorn_custom_attrs_has_attr(ainfo, thread_static);
    vorn_custom_attrs_free(ainfo);
    return found;
}

// The reference bitmap of one thread-static field: a reference is one word, a value type with
// references its own bitmap without the object header.
static uint32_t reserve(VornClassField *field)
{
    int32_t align = 1;
    int32_t size = vorn_type_size(field->type, &align);
    uintptr_t bits[4] = {};
    uintptr_t *bitmap = nullptr;
    int numbits = 0;
    VornClass *fclass = vorn_class_from_vorn_type_internal(field->type);
    if (vorn_type_is_reference(field->type)) {
        bits[0] = 1;
        bitmap = bits;
        numbits = 1;
    } else if (m_class_is_valuetype(fclass) && fclass->has_references) {
        int max_set = 0;
        // numbits is the highest set bit plus one: references in words 0 and 2 give bits 101,
        // max_set 2 and numbits 3.
        bitmap = compute_class_bitmap(fclass, bits, (int)sizeof(bits) * 8, -2, &max_set, false);
        numbits = max_set + 1;
    }
    uint32_t offset = vorn_alloc_special_static_data(SPECIAL_STATIC_THREAD, size, (uint32_t)align, bitmap, numbits);
    // The bitmap may be a separate allocation instead of the local array, and only that one is
    // freed, after the allocator has copied its bits.
    if (bitmap && bitmap != bits)
        vorneg_g_free(bitmap);
    return offset;
}

bool vorn_vtable_reserve_special_statics(VornVtable *vt)
{
    VornClass *klass = vt->klass;
    if (klass->no_special_static_fields)
        return true;
    void *iter = nullptr;
    while (VornClassField *field = vorn_class_get_fields_internal(klass, &iter)) {
        if (m_field_is_from_update(field) || field->offset < 0 || !vorn_class_field_is_special_static(field))
            continue;
        uint32_t offset = reserve(field);
        if (offset == VORN_SPECIAL_STATIC_NONE) {
            vorn_class_set_type_load_failure(klass, "Thread-static field %s is too large", field->name);
            return false;
        }
        std::lock_guard<std::mutex> lock(special_static_lock);
        if (!special_static_fields)
            special_static_fields = vorneg_g_hash_table_new(nullptr, nullptr);
        vorneg_g_hash_table_insert_replace(special_static_fields, field, reinterpret_cast<void *>((uintptr_t)offset), true);
        // Marks the field as living in the table; the offset < 0 test above then keeps a second
        // pass from reserving it again.
        field->offset = -1;
    }
    return true;
}

// Leaves offset unwritten on false. With 8-byte pointers, the first 8-byte field sits at byte 64
// of chunk 0 and is recorded as 64 << 6 = 4096.
bool vorn_special_static_field_offset(VornClassField *field, uint32_t *offset)
{
    std::lock_guard<std::mutex> lock(special_static_lock);
    void *value = nullptr;
    if (!special_static_fields || !vorneg_g_hash_table_lookup_extended(special_static_fields, field, nullptr, &value))
        return false;
    *offset = (uint32_t)reinterpret_cast<uintptr_t>(value);
    return true;
}

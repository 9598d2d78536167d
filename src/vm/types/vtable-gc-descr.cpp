// GC descriptors and reference bitmaps of classes. A bitmap has one bit per pointer-sized word
// of the instance (header included, so bit 2 is the first field) or of the static data; value
// type fields recurse into their class with the offset that drops its header, to a bounded
// depth. A field the walk cannot describe makes the class a type-load failure.
#include "vm/types/vtable.h"

#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/inflate.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"
#include "metadata/types/type-names.h"
#include "vm/tables/gc-services.h"

constexpr int BITS_PER_WORD = (int)sizeof(uintptr_t) * 8;
// Inline arrays longer than this are reported as slow to describe.
constexpr int32_t LARGE_INLINE_ARRAY = 500;

static void set_bit(uintptr_t *bitmap, int bit) { bitmap[bit / BITS_PER_WORD] |= (uintptr_t)1 << (bit % BITS_PER_WORD); }

static bool skip_field(VornClassField *field, bool static_fields)
{
    uint16_t attrs = field->type->attrs;
    if (m_field_is_from_update(field))
        return true;
    if (!static_fields)
        return (attrs & FIELD_ATTRIBUTE_STATIC) || (attrs & FIELD_ATTRIBUTE_HAS_FIELD_RVA);
    return !(attrs & FIELD_ATTRIBUTE_STATIC) || (attrs & FIELD_ATTRIBUTE_LITERAL) || field->offset < 0;
}

static bool is_reference_kind(VornType *type)
{
    if (type->type == VORN_TYPE_GENERICINST)
        return !m_class_is_valuetype(type->data.generic_class->container_class);
    return vorn_element_is_reference(type->type);
}

// The state of one bitmap walk. A field the walk cannot describe (an invalid element type, a
// bit outside the bitmap, value types nested deeper than VORN_BITMAP_MAX_DEPTH) stops it and is
// reported as the class's type-load failure, never as a crash.
struct BitmapWalk {
    uintptr_t *bitmap;
    int capacity_bits;
    int *max_set;
    int depth;
    VornClassField *bad_field;
    int bad_type;
};

constexpr int VORN_BITMAP_MAX_DEPTH = 64;

static bool field_bits(BitmapWalk *walk, VornClassField *field, int32_t byte_offset, int offset);

// Sets the bits of the class's fields (and its parents' for instances); a by-reference field
// ends the walk of the class that declares it. False when the walk failed.
static bool class_bits(BitmapWalk *walk, VornClass *klass, int offset, bool static_fields)
{
    for (VornClass *p = klass; p; p = static_fields ? nullptr : p->parent) {
        void *iter = nullptr;
        while (VornClassField *field = vorn_class_get_fields_internal(p, &iter)) {
            if (skip_field(field, static_fields))
                continue;
            if (field->type->byref)
                break;
            int32_t repeat = p->is_inlinearray ? p->inlinearray_value : 1;
            if (repeat > LARGE_INLINE_ARRAY)
                g_warning("Large number of iterations detected when creating a GC bitmap, might affect performance.");
            int32_t size = repeat > 1 ? vorn_type_size(field->type, nullptr) : 0;
            for (int32_t i = 0; i < repeat; i++)
                if (!field_bits(walk, field, field->offset + i * size, offset))
                    return false;
        }
    }
    return true;
}

static bool invalid_kind(uint8_t type)
{
    return type == VORN_TYPE_BYREF || type == VORN_TYPE_VAR || type == VORN_TYPE_MVAR || type == 0x17 ||
           type == 0x1a || type < VORN_TYPE_BOOLEAN || type > VORN_TYPE_SZARRAY;
}

static bool fail(BitmapWalk *walk, VornClassField *field, int type)
{
    walk->bad_field = field;
    walk->bad_type = type;
    return false;
}

static bool field_bits(BitmapWalk *walk, VornClassField *field, int32_t byte_offset, int offset)
{
    VornType *type = vorn_type_get_underlying_type(field->type);
    int bit = byte_offset / (int)sizeof(void *) + offset;
    if (is_reference_kind(type)) {
        g_assert((byte_offset % (int)sizeof(void *)) == 0);
        if (bit < 0 || bit >= walk->capacity_bits)
            return fail(walk, field, type->type);
        set_bit(walk->bitmap, bit);
        *walk->max_set = bit > *walk->max_set ? bit : *walk->max_set;
        return true;
    }
    if (type->type == VORN_TYPE_VALUETYPE || type->type == VORN_TYPE_GENERICINST) {
        VornClass *fclass = vorn_class_from_vorn_type_internal(type);
        if (!fclass->has_references)
            return true;
        if (walk->depth >= VORN_BITMAP_MAX_DEPTH)
            return fail(walk, field, type->type);
        walk->depth++;
        bool ok = class_bits(walk, fclass, bit - 2, false);
        walk->depth--;
        return ok;
    }
    return invalid_kind(type->type) ? fail(walk, field, type->type) : true;
}

// Walks the class's fields into bitmap; on failure the class gets its type-load failure.
static bool walk_class_bitmap(VornClass *klass, uintptr_t *bitmap, int capacity_bits, int offset, int *max_set,
                              bool static_fields)
{
    BitmapWalk walk = {bitmap, capacity_bits, max_set, 0, nullptr, 0};
    if (class_bits(&walk, klass, offset, static_fields))
        return true;
    vorn_class_set_type_load_failure(klass, "compute_class_bitmap: Invalid type %x for field %s:%s", walk.bad_type,
                                     vorn_field_get_parent(walk.bad_field)->name, walk.bad_field->name);
    return false;
}

uintptr_t *compute_class_bitmap(VornClass *klass, uintptr_t *bitmap, int size, int offset, int *max_set,
                                bool static_fields)
{
    int words = (static_fields ? vorn_class_data_size(klass) : vorn_class_instance_size(klass)) / (int)sizeof(void *);
    *max_set = 0;
    if (words > size) {
        g_assert(offset <= 0);
        bitmap = g_new0(uintptr_t, (size_t)words / BITS_PER_WORD + 1);
        size = (words / BITS_PER_WORD + 1) * BITS_PER_WORD;
    }
    bool ephemeron = !static_fields && vorn_gc_is_moving() && klass->image == vorn_defaults.corlib &&
                     strcmp(klass->name, "Ephemeron") == 0;
    if (!ephemeron)
        walk_class_bitmap(klass, bitmap, size, offset, max_set, static_fields);
    return bitmap;
}

static uintptr_t array_descriptor(VornClass *klass)
{
    VornClass *element = klass->element_class;
    vorn_class_compute_gc_descriptor(element);
    int vector = m_class_get_byval_arg(klass)->type == VORN_TYPE_SZARRAY;
    uintptr_t bitmap[4] = {};
    if (!m_class_is_valuetype(element)) {
        bitmap[0] = 1;
        return vorn_gc_make_descr_for_array(vector, bitmap, 1, sizeof(void *));
    }
    int max_set = 0;
    uintptr_t *bits = compute_class_bitmap(element, bitmap, (int)sizeof(bitmap) * 8, -2, &max_set, false);
    uintptr_t descr = vorn_gc_make_descr_for_array(vector, bits, max_set + 1, (size_t)vorn_array_element_size(klass));
    if (bits != bitmap)
        vorneg_g_free(bits);
    return descr;
}

void vorn_class_compute_gc_descriptor(VornClass *klass)
{
    if (!klass->inited)
        vorn_class_init_internal(klass);
    if (klass->gc_descr_inited)
        return;
    uintptr_t descr;
    if (klass == vorn_defaults.string_class) {
        descr = vorn_gc_make_descr_for_string(nullptr, 0);
    } else if (klass->rank) {
        descr = array_descriptor(klass);
    } else {
        uintptr_t bitmap[4] = {};
        int max_set = 0;
        uintptr_t *bits = compute_class_bitmap(klass, bitmap, (int)sizeof(bitmap) * 8, 0, &max_set, false);
        descr = vorn_gc_make_descr_for_object(bits, max_set + 1, (size_t)vorn_class_instance_size(klass));
        if (bits != bitmap)
            vorneg_g_free(bits);
    }
    if (!vorn_class_has_failure(klass))
        vorn_class_publish_gc_descriptor(klass, descr);
}
